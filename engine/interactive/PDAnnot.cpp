/*
 * Gives typed access to one annotation dictionary of a PDF page, or to plain fields while no
 * dictionary is bound. Getters read an entry into a field and return it: texts, date, actions and
 * page stay cached once found, while colour, kind, flags and border are looked up again on each
 * call. Setters keep the field and the dictionary in step. The rectangle exists twice, in PDF
 * coordinates and with y counted down from the page top, so its conversion depends on finding the
 * page first.
 */
#include "engine/interactive/PDAnnot.h"

#include <algorithm>

#include "engine/document/PDDate.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

// Indexed by TkxPDAnnotType and cast back to it in GetType, so the order must match the
// enumeration: "Link" at index 1 stands for the value 1.
constexpr const char* kSubtypeNames[] = {
    "Text",      "Link",      "FreeText",  "Line",           "Square", "Circle", "Polygon",
    "PolyLine",  "Highlight", "Underline", "Squiggly",       "StrikeOut", "Stamp", "Caret",
    "Ink",       "Popup",     "FileAttachment", "Sound",     "Movie",  "Widget", "Screen",
    "PrinterMark", "TrapNet", "Watermark", "3D"};
constexpr int kSubtypeCount = static_cast<int>(sizeof kSubtypeNames / sizeof kSubtypeNames[0]);
// Catches a name added or removed on one side only; it cannot notice two names in the wrong order.
static_assert(kSubtypeCount == annot3D + 1);

// In the order of TkxAnnotBorderStyle, under the same rule as the subtype names; "B" at index 2 is
// the value 2.
constexpr const char* kBorderStyleNames[] = {"S", "D", "B", "I", "U"};
constexpr int kBorderStyleCount = static_cast<int>(sizeof kBorderStyleNames / sizeof kBorderStyleNames[0]);
static_assert(kBorderStyleCount == absUnderline + 1);

// Marks a side that has no value yet. The comparison is exact, and one such side is enough for
// GetRect to turn to the dictionary.
constexpr double kBlankSide = -1.0;
constexpr double kBlankBorderWidth = 1.0;

bool HasUnsetSide(const TkxPDRect& ARect) {
  return ARect.GetLeft() == kBlankSide || ARect.GetTop() == kBlankSide || ARect.GetRight() == kBlankSide ||
         ARect.GetBottom() == kBlankSide;
}

// The upper y of a PDF box (its Top and Bottom hold the array's two y values).
double UpperY(const TkxPDRect& ABox) { return std::max(ABox.GetTop(), ABox.GetBottom()); }

}  // namespace

// A value outside the table gives an empty text, never null.
const char* AnnotSubtypeName(TkxPDAnnotType AType) {
  const int index = static_cast<int>(AType);
  return index >= 0 && index < kSubtypeCount ? kSubtypeNames[index] : "";
}

// A value outside the table falls back to the solid style, so a writer gets a usable /S name in
// every case.
const char* BorderStyleName(TkxAnnotBorderStyle AStyle) {
  const int index = static_cast<int>(AStyle);
  return index >= 0 && index < kBorderStyleCount ? kBorderStyleNames[index] : kBorderStyleNames[absSolid];
}

// The crop box wins over the media box, and a page with neither gets the default height. For a box
// with y values 0 and 792 the result is 792, whichever comes first. Without a page it is 0.
double AnnotPageTop(TkxPDPage* APage) {
  if (!APage) return 0.0;
  if (TkxPDRect* crop = APage->GetCropBox()) return UpperY(*crop);
  if (TkxPDRect* media = APage->GetMediaBox()) return UpperY(*media);
  return kxDefaultPageHeight;
}

// A new annotation has no dictionary, so it starts with a rectangle object of its own and GetRect
// has something to return.
TkxPDAnnot::TkxPDAnnot()
    : FRect(std::make_unique<TkxPDRect>()), FBorderWidth(kBlankBorderWidth), FOpacity(kxNewOpacity) {}

TkxPDAnnot::TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotText, kxBoundOpacity) {}

// FRect stays null here, which makes the first GetRect read /Rect. The table is bound only when
// the base object is a dictionary, and with that dictionary's own document rather than AParentDoc.
TkxPDAnnot::TkxPDAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject,
                       TkxPDAnnotType AType, double AOpacity)
    : FAnnotType(AType), FOpacity(AOpacity) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  if (auto* dict = AsDictionary(ABaseObject)) BindTable(dict->GetParentDoc());
}

TkxPDAnnot::~TkxPDAnnot() = default;

TkxPDDictionary* TkxPDAnnot::GetDict() const { return FBaseObject ? AsDictionary(GetBaseObject()) : nullptr; }

double TkxPDAnnot::PageTop() { return AnnotPageTop(GetPage()); }

void TkxPDAnnot::Update() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* parent = FParentElement ? FParentElement->GetBaseObject() : nullptr;
  // A reference needs an object number, so a direct parent cannot be named. Widgets are left out
  // because their /Parent links them to their form field, and overwriting it would break the field
  // tree.
  if (!dict || !parent || parent->IsDirectObject() || GetType() == annotWidget) return;
  dict->SetKeyValue("Parent", std::make_unique<TkxPDIndirectRef>(parent->GetObjNumber(), parent->GetGenNumber()));
}

bool TkxPDAnnot::IsValid() const {
  if (!TkxPDElement::IsValid()) return false;
  TkxPDDictionary* dict = GetDict();
  if (!dict) return false;
  TkxPDBaseObject* type = dict->LookUp("Type");
  TkxPDBaseObject* rect = dict->LookUp("Rect");
  // Only the presence of the /Rect array is tested, not its length or contents.
  return type && type->IsName("Annot") && rect && rect->IsArray();
}

// ---- Rectangle

TkxPDArray* TkxPDAnnot::RectArray(TkxPDDictionary& ADict) {
  // An entry of the annotation's own decides alone: if /Rect is there but is no array, the kids
  // are not searched.
  if (TkxPDBaseObject* rect = ADict.LookUp("Rect")) return rect->IsArray() ? static_cast<TkxPDArray*>(rect) : nullptr;
  TkxPDArray* kids = LookUpArray(&ADict, "Kids");
  if (!kids) return nullptr;
  // A field whose widgets are its kids: the last kid on this page.
  TkxPDPage* page = GetPage();
  TkxPDBaseObject* pageDict = page ? page->GetBaseObject() : nullptr;
  for (int32_t i = kids->GetLength() - 1; i >= 0; --i) {
    TkxPDDictionary* kid = AsDictionary(kids->Get(i));
    if (!kid) continue;
    if (TkxPDBaseObject* p = kid->LookupRefObj("P")) {
      // Pages are compared by object number. A kid that names a page is skipped when this
      // annotation's page is unknown; a kid without /P is accepted as it is.
      if (!pageDict || p->GetObjNumber() != pageDict->GetObjNumber()) continue;
    }
    if (TkxPDArray* rect = LookUpArray(kid, "Rect")) return rect;
  }
  return nullptr;
}

TkxPDRect* TkxPDAnnot::GetRect() {
  TkxPDDictionary* dict = GetDict();
  // A complete rectangle is served from the field, so later changes to /Rect in the dictionary are
  // not seen.
  if (!dict || (FRect && !HasUnsetSide(*FRect))) return FRect.get();
  TkxPDArray* array = RectArray(*dict);
  if (!array) return FRect.get();
  FPDFRect = std::make_unique<TkxPDRect>(array);
  // PDF counts y upwards from the bottom, FRect downwards from the page top: with a top of 792, a
  // y of 720 becomes 72 and a y of 700 becomes 92.
  const double top = PageTop();
  const double left = FPDFRect->GetLeft(), upper = top - FPDFRect->GetTop();
  const double right = FPDFRect->GetRight(), lower = top - FPDFRect->GetBottom();
  // A rectangle handed out before stays the one the caller holds.
  if (FRect)
    FRect->SetValues(left, upper, right, lower);
  else
    FRect = std::make_unique<TkxPDRect>(left, upper, right, lower);
  return FRect.get();
}

void TkxPDAnnot::SetRect(const TkxPDRect& AValue) {
  // The sides are copied before either rectangle changes, so AValue may be the very object that
  // GetRect returned.
  const double left = AValue.GetLeft(), top = AValue.GetTop(), right = AValue.GetRight();
  const double bottom = AValue.GetBottom();
  if (FPDFRect) {
    if (TkxPDPage* page = GetPage()) {
      // The same subtraction undoes the one in GetRect: with a top of 792, 72 becomes 720 again.
      const double pageTop = AnnotPageTop(page);
      FPDFRect->SetValues(left, pageTop - top, right, pageTop - bottom);
    } else {
      FPDFRect->SetValues(left, top, right, bottom);
    }
    if (TkxPDDictionary* dict = GetDict()) dict->SetIsChanged(true);
  } else {
    FPDFRect = std::make_unique<TkxPDRect>(left, top, right, bottom);
  }
  if (FRect)
    FRect->SetValues(left, top, right, bottom);
  else
    FRect = std::make_unique<TkxPDRect>(left, top, right, bottom);
}

// ---- Texts

const std::string& TkxPDAnnot::TextEntry(const char* AKey, std::string& AField) {
  // An empty field means "not read yet", so an absent or empty entry is looked up again on each
  // call. A value that is no string leaves the field empty without an error.
  if (!AField.empty()) return AField;
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* value = dict->LookUp(AKey); value && value->IsString())
      AField = DecodeTextStringAnsi(static_cast<TkxPDString&>(*value));
  return AField;
}

const std::string& TkxPDAnnot::GetContents() { return TextEntry("Contents", FContents); }

void TkxPDAnnot::SetContents(const std::string& AValue) {
  // GetDict may be null here and is passed on unchecked, as in the other setters that hand it
  // straight to a write helper. The field then carries the value alone.
  WriteLiteralEntry(GetDict(), "Contents", AValue);
  FContents = AValue;
}

const std::string& TkxPDAnnot::GetName() { return TextEntry("NM", FName); }

void TkxPDAnnot::SetName(const std::string& AValue) {
  WriteLiteralEntry(GetDict(), "NM", AValue);
  FName = AValue;
}

const std::string& TkxPDAnnot::GetTitle() {
  // Stricter than the other texts: a /T of another type throws. The test is skipped once a title
  // is cached.
  if (FTitle.empty())
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* title = dict->LookUp("T"); title && !title->IsString())
        throw PDModelException::ExBadAnnotation();
  return TextEntry("T", FTitle);
}

void TkxPDAnnot::SetTitle(const std::string& AValue) {
  WriteLiteralEntry(GetDict(), "T", AValue);
  FTitle = AValue;
}

TkxPDDate* TkxPDAnnot::GetDate() {
  // Parsed once and owned by the annotation. While /M is missing or no string the result is null,
  // and the next call tries again.
  if (!FDate)
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* date = dict->LookUp("M"); date && date->IsString())
        FDate = std::make_unique<TkxPDDate>(DecodeTextStringAnsi(static_cast<TkxPDString&>(*date)));
  return FDate.get();
}

// ---- Colour, kind, flags, border

TkxPDColorValue TkxPDAnnot::GetColor() {
  if (TkxPDDictionary* dict = GetDict()) ReadColorArray(dict->LookUp("C"), FColor);
  return FColor;
}

void TkxPDAnnot::SetColor(const TkxPDColorValue& AValue) {
  if (TkxPDDictionary* dict = GetDict()) WriteColorEntry(*dict, "C", AValue, true);
  FColor = AValue;
}

TkxPDDictionary* TkxPDAnnot::GetOCMD() {
  if (!FOCMD)
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* oc = dict->LookUp("OC")) {
        if (!oc->IsDict()) throw PDModelException::ExBadAnnotation();
        // Borrowed from the object model, not owned: the pointer is good only as long as that
        // dictionary lives.
        FOCMD = static_cast<TkxPDDictionary*>(oc);
      }
  return FOCMD;
}

TkxPDAnnotType TkxPDAnnot::GetType() {
  std::string subtype;
  // A missing or unknown /Subtype keeps the kind held so far, at first the one given to the
  // constructor.
  if (!ReadNameEntry(GetDict(), "Subtype", subtype)) return FAnnotType;
  for (int i = 0; i < kSubtypeCount; ++i)
    if (subtype == kSubtypeNames[i]) {
      FAnnotType = static_cast<TkxPDAnnotType>(i);
      break;
    }
  return FAnnotType;
}

TkxPDAnnotFlags TkxPDAnnot::GetFlags() {
  int32_t flags = 0;
  // The cast to unsigned comes before the mask, so a negative /F is cut down bit by bit. Without a
  // readable /F the last flags stay.
  if (ReadIntegerEntry(GetDict(), "F", flags))
    FFlags = TkxPDAnnotFlags::FromBits(static_cast<uint32_t>(flags) & kxAnnotFlagBits);
  return FFlags;
}

void TkxPDAnnot::SetFlags(TkxPDAnnotFlags AValue) {
  FFlags = AValue;
  // Bits outside the mask are not written, though the field keeps AValue as given.
  WriteIntegerEntry(GetDict(), "F", static_cast<int32_t>(AValue.Bits() & kxAnnotFlagBits));
}

TkxAnnotBorderStyle TkxPDAnnot::GetBorderStyle() {
  std::string style;
  // A missing or unknown style name leaves the field's value in force.
  if (ReadNameEntry(LookUpDict(GetDict(), "BS"), "S", style))
    for (int i = 0; i < kBorderStyleCount; ++i)
      if (style == kBorderStyleNames[i]) FBorderStyle = static_cast<TkxAnnotBorderStyle>(i);
  return FBorderStyle;
}

void TkxPDAnnot::SetBorderStyle(TkxAnnotBorderStyle AValue) {
  FBorderStyle = AValue;
  if (TkxPDDictionary* dict = GetDict()) {
    WriteNameEntry(&SubDictionary(*dict, "BS"), "S", BorderStyleName(AValue));
    // The name goes into the nested /BS dictionary, so the annotation's own dictionary is marked
    // as changed separately.
    dict->SetIsChanged(true);
  }
}

double TkxPDAnnot::GetBorderWidth() {
  // Without a /BS dictionary the width held in the field is returned.
  if (TkxPDDictionary* bs = LookUpDict(GetDict(), "BS")) NumberOf(bs->LookUp("W"), FBorderWidth);
  return FBorderWidth;
}

void TkxPDAnnot::SetBorderWidth(double AValue) {
  FBorderWidth = AValue;
  if (TkxPDDictionary* dict = GetDict()) {
    PutRealEntry(SubDictionary(*dict, "BS"), "W", AValue);
    dict->SetIsChanged(true);
  }
}

// ---- Actions and page

TkxPDActionList* TkxPDAnnot::GetActions() {
  if (!FActions) {
    // The list is made even when there is no /A, so callers never get null and the entry is read
    // only once. An action that cannot be made is left out.
    FActions = std::make_unique<TkxPDActionList>();
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* a = dict->LookUp("A"))
        if (std::unique_ptr<TkxPDAction> action = TkxPDAction::MakeAction(FParentDoc, this, a))
          FActions->push_back(std::move(action));
  }
  return FActions.get();
}

TkxPDAction* TkxPDAnnot::GetAdditionalAction() {
  if (!FAdditionalActionRead) {
    // Null is a valid result, so a flag records the attempt. It is set before the action is made,
    // which keeps a failed or nested call from starting the work again.
    FAdditionalActionRead = true;
    if (TkxPDDictionary* dict = GetDict())
      if (TkxPDBaseObject* aa = dict->LookUp("AA")) FAdditionalAction = TkxPDAction::MakeAction(FParentDoc, this, aa);
  }
  return FAdditionalAction.get();
}

TkxPDPage* TkxPDAnnot::GetPage() {
  // Only a page that was found is cached; after a null result the search runs again on the next
  // call.
  if (FPage) return FPage;
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* p = dict->LookupRefObj("P"))
      if (auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc)) FPage = document->GetPageByIndRef(p);
  // A /P that names no page of the document leaves the page the annotation was read
  // from.
  if (!FPage) FPage = dynamic_cast<TkxPDPage*>(FParentElement);
  return FPage;
}

}  // namespace pdcore
