/*
 * Presents one engine annotation to applications with TColor colours, UTF-16 texts and lengths in
 * a chosen unit. Accessors ask GetPDAnnot for the engine object on every call instead of keeping
 * the pointer, so an object whose page annotation has gone falls back to plain defaults and
 * ignores writes. Lengths are stored in points and pass through FromPoints on the way out only.
 * Where the engine's own value differs from what the page states, as with border width and
 * opacity, the getters read the annotation's dictionary directly.
 */
#include "components/document/kxPDFAnnotation.h"

#include <algorithm>

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDTextString.h"
#include "engine/interactive/PDAnnotEntries.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

constexpr double kColorByte = 255.0;
// The border width of an annotation that states none.
constexpr double kDefaultBorderWidth = 1.0;

// A component of 0.2 gives 51, while 1.7 is clamped to 1 and gives 255.
uint8_t ColorByte(double AComponent) {
  // Bad data outside 0..1 must not spill into the next byte.
  return static_cast<uint8_t>(rtl::PascalRound(std::clamp(AComponent, 0.0, 1.0) * kColorByte));
}

}  // namespace

pdcore::TkxPDColorValue AnnotColorValue(TColor AColor) {
  const TColor rgb = ColorToRGB(AColor);
  pdcore::TkxPDColorValue value;
  value.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceRGB;
  // DeviceRGB has three components, so the fourth slot is just filled with 0. A byte of 51 becomes
  // 0.2, which ColorByte turns back into 51.
  value.Value = {GetRValue(rgb) / kColorByte, GetGValue(rgb) / kColorByte, GetBValue(rgb) / kColorByte, 0};
  return value;
}

TColor AnnotColor(const pdcore::TkxPDColorValue& AValue) {
  // This test comes first because the components of a transparent colour would otherwise be read
  // as a real one, with three zeros giving black.
  if (AValue.ColorSpace == pdcore::TkxPDColorSpaceType::Transparent) return clNoColor;
  return RGBToColor(ColorByte(AValue.Value[0]), ColorByte(AValue.Value[1]), ColorByte(AValue.Value[2]));
}

// AValue is a copy, so changing its colour space here leaves the annotation's own colour
// untouched.
TColor AnnotColor(const pdcore::TkxPDAnnot& AAnnot, pdcore::TkxPDColorValue AValue) {
  // A new annotation is written with the components it holds, whatever its colour space.
  if (!AAnnot.GetDict()) AValue.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceRGB;
  return AnnotColor(AValue);
}

// ---- TkxPDFAnnotation

TkxPDFAnnotation::TkxPDFAnnotation() = default;

// FOwned stays empty, so the destructor does not free AObject. FGuarded stays false, so nothing
// here notices when AObject is freed: its owner must keep it for as long as this object is used.
TkxPDFAnnotation::TkxPDFAnnotation(pdcore::TkxPDAnnot* AObject) : FAnnot(AObject), FAnnotIsExternal(true) {}

// FOwned is declared before FAnnot and so is initialised first; swapping the two members would
// make FAnnot read an empty pointer. When OfKind has dropped the object, FAnnot is null and the
// wrapper behaves like a plain one.
TkxPDFAnnotation::TkxPDFAnnotation(TkxPageAnnotation APageAnnotation)
    : FOwned(std::move(APageAnnotation.Object)),
      FAnnot(FOwned.get()),
      FAnnotIsExternal(true),
      FGuarded(true),
      FAlive(std::move(APageAnnotation.Alive)) {}

// FAnnotIsExternal stays false here, which is what makes the first SetMeasurementUnit convert the
// values held.
TkxPDFAnnotation::TkxPDFAnnotation(std::unique_ptr<pdcore::TkxPDAnnot> ANewObject)
    : FOwned(std::move(ANewObject)), FAnnot(FOwned.get()) {
  // The engine starts new annotations at 0, which the page writers copy into /CA: an
  // annotation nobody gave an opacity would never show.
  if (FAnnot) FAnnot->SetOpacity(kxNewAnnotationOpacity);
}

TkxPDFAnnotation::~TkxPDFAnnotation() = default;

pdcore::TkxPDAnnot* TkxPDFAnnotation::GetPDAnnot() const {
  // A weak_ptr that was never set also counts as expired, so the separate flag is needed: without
  // it every unguarded wrapper would look dead. The engine object in FOwned still exists at this
  // point, but the page objects under it do not.
  if (FGuarded && FAlive.expired()) return nullptr;
  return FAnnot;
}

double TkxPDFAnnotation::FromPoints(double AValue) const {
  return FIsSetMeasurementUnit ? ConvertToMU(FMeasurementUnit, AValue) : AValue;
}

// Only the first call on an application's own object converts; later ones just switch the unit
// that FromPoints uses. The flag is captured before anything else because the last line sets it.
void TkxPDFAnnotation::SetMeasurementUnit(TkxMeasurementUnit Value) {
  const bool first = !FIsSetMeasurementUnit;
  FMeasurementUnit = Value;
  // Later calls would turn the points into the unit and back: they stay as they are.
  if (first && !FAnnotIsExternal && GetPDAnnot()) {
    // The subclass's texts of numbers first: a bad one raises before anything changed.
    ConvertOwnCoordinates(Value);
    const auto points = [Value](double AValue) { return ConvertToPDFUnit(Value, AValue); };
    // FIsSetMeasurementUnit is still false here, so the getters return the raw numbers the
    // application set. Setting it earlier would convert them to the unit first and undo the step.
    // All four sides are read before SetBounds replaces the rectangle.
    SetBounds(points(GetRectLeft()), points(GetRectTop()), points(GetRectRight()), points(GetRectBottom()));
    SetBorderWidth(points(GetBorderWidth()));
  }
  FIsSetMeasurementUnit = true;
}

pdcore::TkxPDAnnot* TkxPDFAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return nullptr; }

// ---- Texts

std::u16string TkxPDFAnnotation::GetContents() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // A PDF text string can be in PDFDocEncoding or UTF-16, so the raw bytes of the entry are
  // fetched and decoded here, the reverse of EncodeTextString in the setter.
  return annot ? pdcore::DecodeTextBytes(annot->GetTextBytes("Contents")) : std::u16string();
}

void TkxPDFAnnotation::SetContents(const std::u16string& AValue) {
  if (pdcore::TkxPDAnnot* annot = GetPDAnnot()) annot->SetContents(pdcore::EncodeTextString(AValue));
}

std::u16string TkxPDFAnnotation::GetAnnotTitle() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  if (annot) (void)annot->GetTitle();  // ExBadAnnotation for a title that is no string
  return annot ? pdcore::DecodeTextBytes(annot->GetTextBytes("T")) : std::u16string();
}

void TkxPDFAnnotation::SetAnnotTitle(const std::u16string& AValue) {
  if (pdcore::TkxPDAnnot* annot = GetPDAnnot()) annot->SetTitle(pdcore::EncodeTextString(AValue));
}

std::u16string TkxPDFAnnotation::GetName() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  return annot ? pdcore::DecodeTextBytes(annot->GetTextBytes("NM")) : std::u16string();
}

void TkxPDFAnnotation::SetName(const std::u16string& AValue) {
  if (pdcore::TkxPDAnnot* annot = GetPDAnnot()) annot->SetName(pdcore::EncodeTextString(AValue));
}

// ---- Rectangle

double TkxPDFAnnotation::Side(int ASide) const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  pdcore::TkxPDRect* rect = annot ? annot->GetRect() : nullptr;
  if (!rect) return 0;
  // ASide indexes this array directly, so it must be 0 to 3, and the order must match the one in
  // SetSide.
  const double sides[] = {rect->GetLeft(), rect->GetTop(), rect->GetRight(), rect->GetBottom()};
  return FromPoints(sides[ASide]);
}

void TkxPDFAnnotation::SetSide(int ASide, double AValue) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  pdcore::TkxPDRect* rect = annot ? annot->GetRect() : nullptr;
  if (!rect) return;
  // The sides come from the engine rectangle and not from the getters, which may convert: writing
  // converted values back would store units as points. With sides 10, 20, 110, 70, setting side 2
  // to 200 stores 10, 20, 200, 70.
  double sides[] = {rect->GetLeft(), rect->GetTop(), rect->GetRight(), rect->GetBottom()};
  sides[ASide] = AValue;
  annot->SetRect(pdcore::TkxPDRect(sides[0], sides[1], sides[2], sides[3]));
}

double TkxPDFAnnotation::GetRectLeft() const { return Side(0); }
double TkxPDFAnnotation::GetRectTop() const { return Side(1); }
double TkxPDFAnnotation::GetRectRight() const { return Side(2); }
double TkxPDFAnnotation::GetRectBottom() const { return Side(3); }
void TkxPDFAnnotation::SetRectLeft(double AValue) { SetSide(0, AValue); }
void TkxPDFAnnotation::SetRectTop(double AValue) { SetSide(1, AValue); }
void TkxPDFAnnotation::SetRectRight(double AValue) { SetSide(2, AValue); }
void TkxPDFAnnotation::SetRectBottom(double AValue) { SetSide(3, AValue); }

void TkxPDFAnnotation::SetBounds(double ALeft, double ATop, double ARight, double ABottom) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // GetRect reads /Rect first, so that SetRect writes into it.
  if (annot && annot->GetRect()) annot->SetRect(pdcore::TkxPDRect(ALeft, ATop, ARight, ABottom));
}

// ---- Appearance

TColor TkxPDFAnnotation::GetBackgroundColor() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  return annot ? AnnotColor(*annot, annot->GetColor()) : clNoColor;
}

void TkxPDFAnnotation::SetBackgroundColor(TColor AValue) {
  if (pdcore::TkxPDAnnot* annot = GetPDAnnot()) annot->SetColor(AnnotColorValue(AValue));
}

// The width comes from one of three places: the engine's value for a new annotation or when /BS
// has a /W, then the third element of /Border, then the default.
double TkxPDFAnnotation::GetBorderWidth() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  if (!annot) return 0;
  pdcore::TkxPDDictionary* dict = annot->GetDict();
  const pdcore::TkxPDDictionary* style = pdcore::LookUpDict(dict, "BS");
  if (!dict || (style && style->LookUp("W"))) return FromPoints(annot->GetBorderWidth());
  // The engine reads /BS only: without it the width is that of /Border, else 1.
  double width = kDefaultBorderWidth;
  // The first two elements of /Border are corner radii and the third is the width, so [0 0 3]
  // gives 3 points. A shorter array leaves the default of 1.
  if (const pdcore::TkxPDArray* border = pdcore::LookUpArray(dict, "Border"); border && border->GetLength() >= 3)
    pdcore::NumberOf(border->Get(2), width);
  return FromPoints(width);
}

void TkxPDFAnnotation::SetBorderWidth(double AValue) {
  if (pdcore::TkxPDAnnot* annot = GetPDAnnot()) annot->SetBorderWidth(AValue);
}

TkxAnnotBorderStyle TkxPDFAnnotation::GetBorderStyle() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // The style crosses between the two enumerations as a number, here and in SetBorderStyle, so
  // both must keep the same order.
  const int style = annot ? static_cast<int>(annot->GetBorderStyle()) : bsSolid;
  return style >= bsSolid && style <= bsUnderline ? static_cast<TkxAnnotBorderStyle>(style) : bsSolid;
}

void TkxPDFAnnotation::SetBorderStyle(TkxAnnotBorderStyle AValue) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // A value out of range keeps the present style, whereas the getter replaces one with bsSolid.
  if (annot && AValue >= bsSolid && AValue <= bsUnderline)
    annot->SetBorderStyle(static_cast<pdcore::TkxAnnotBorderStyle>(AValue));
}

TkxPDAnnotType TkxPDFAnnotation::GetAnnotType() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  // An object without an engine annotation also reads annotText, so the type alone does not tell
  // it from a real text annotation.
  const TkxPDAnnotType type = annot ? annot->GetType() : annotText;
  return type >= annotText && type <= annot3D ? type : annotText;
}

double TkxPDFAnnotation::GetOpacity() const {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  if (!annot) return 0;
  // The engine holds 100 for every annotation read from a page: the entry is what the
  // page says.
  if (pdcore::TkxPDDictionary* dict = annot->GetDict()) {
    double opacity = kxNewAnnotationOpacity;
    pdcore::NumberOf(dict->LookUp("CA"), opacity);
    return opacity;
  }
  // Without a dictionary there is no /CA to read, so the value given to the engine object by the
  // constructor or SetOpacity counts.
  return annot->GetOpacity();
}

void TkxPDFAnnotation::SetOpacity(double AValue) {
  pdcore::TkxPDAnnot* annot = GetPDAnnot();
  if (!annot) return;
  annot->SetOpacity(AValue);
  // GetOpacity reads /CA whenever there is a dictionary, so without this entry a page's annotation
  // would go on returning its old opacity.
  if (pdcore::TkxPDDictionary* dict = annot->GetDict()) pdcore::PutRealEntry(*dict, "CA", AValue);
}

// ---- TkxAnnotationList

TkxPDFAnnotation* TkxAnnotationList::GetAnnotation(int32_t I) const {
  return I >= 0 && I < GetCount() ? FItems[static_cast<size_t>(I)].get() : nullptr;
}

}  // namespace pdcomps
