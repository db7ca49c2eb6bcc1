/*
 * Walks a page's /Annots array and gives each entry taken a form element, filled only as far as
 * the annotation proves to be a widget. For each widget the kind, name and value are settled
 * first, since the choice of appearance stream and the rectangle handling depend on them. The
 * widget itself, or each of its kids in turn, then writes its geometry into that one element. A
 * kid with a usable appearance stream keeps its rectangle as read; one without /AP is completed
 * from the form-field list or the default appearance. Font resources are loaded in nested scopes
 * (form, widget, kid), and each scope is ended when its holder is destroyed.
 */
#include "legacy/search/kxWidgetElements.h"

#include <unordered_set>

#include "legacy/kxAcroForm.h"
#include "legacy/kxExProPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFTypes.h"
#include "legacy/search/kxContentPath.h"
#include "legacy/search/kxGraphicsTypes.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// Added on each side of the rectangle of a text or choice field without an appearance.
constexpr double cTextFieldInset = 3;

// Dictionary and array values may be references, so the readers below pass them through here
// before testing their kind.
TkxPDFObject* Resolved(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject) {
  return ADocument.Objects ? ADocument.Objects->ResolveDirect(AObject) : AObject;
}

// Null stands for both a missing value and one of another kind, so callers chain lookups with a
// single null test.
TkxPDFDictObject* DictOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject) {
  return AsKind<TkxPDFDictObject>(Resolved(ADocument, AObject));
}

// AValue is left untouched when the object is no number. Callers rely on this: they preset a
// default, usually 0, and may ignore the result.
bool NumberOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject, double& AValue) {
  TkxPDFObject* v = Resolved(ADocument, AObject);
  if (const auto* i = AsKind<TkxPDFIntegerObject>(v)) AValue = i->Value;
  else if (const auto* l = AsKind<TkxPDFInt64Object>(v)) AValue = static_cast<double>(l->Value);
  else if (const auto* r = AsKind<TkxPDFRealObject>(v)) AValue = r->Value;
  else return false;
  return true;
}

// The slash stays in the text, so comparisons are with "/Widget" or "/Btn". An empty result means
// absent or not a name.
std::string NameOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject) {
  const auto* n = AsKind<TkxPDFNameObject>(Resolved(ADocument, AObject));
  return n ? n->Text : std::string();
}

// A string gives its decoded text, a name its text without the slash.
rtl::WideString TextOf(TkxCustomPDFDocument& ADocument, TkxPDFObject* AObject) {
  // Other kinds, such as an array in /V, give empty text, which ReadWidget treats like a missing
  // value.
  TkxPDFObject* v = Resolved(ADocument, AObject);
  if (const auto* s = AsKind<TkxPDFStringObject>(v)) return DecodeTextString(s->Text);
  if (const auto* n = AsKind<TkxPDFNameObject>(v)) return rtl::AnsiToWide(n->NameWithoutSlash());
  return {};
}

int32_t FlagsOf(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AField) {
  double v = 0;
  // The range test is written as a negated "inside" so that NaN fails it too. Converting a value
  // outside the int32 range would be undefined, so such flags count as 0.
  if (!NumberOf(ADocument, AField.GetValue("/Ff"), v) || !(v >= INT32_MIN && v <= INT32_MAX)) return 0;
  return static_cast<int32_t>(v);
}

// The fonts of a resource dictionary's /Font handed to the font side through AHolder.
void LoadResourceFonts(TkxCustomPDFDocument& ADocument, IkxContentExtension* AFonts,
                       TkxPDFContentStreamParser& AHolder, TkxPDFObject* AResources) {
  if (!AFonts) return;
  const TkxPDFDictObject* resources = DictOf(ADocument, AResources);
  if (TkxPDFDictObject* fonts = resources ? DictOf(ADocument, resources->GetValue("/Font")) : nullptr)
    AFonts->LoadPageFonts(AHolder, fonts);
}

// A holder parser whose font scope is given back to the font side when it goes.
class THolder {
public:
  THolder(TkxCustomPDFDocument& ADocument, IkxContentExtension* AFonts) : FFonts(AFonts) {
    Parser.Document = &ADocument;
  }
  // Runs on every way out of the owning scope, early returns and exceptions included. The body
  // executes before the members are destroyed, so Parser is still alive for EndParse.
  ~THolder() {
    if (FFonts) FFonts->EndParse(Parser);
  }
  // A copy would end a parser scope of its own for which no fonts were loaded.
  THolder(const THolder&) = delete;
  THolder& operator=(const THolder&) = delete;
  TkxPDFContentStreamParser Parser;

private:
  IkxContentExtension* FFonts;
};

// The appearance stream of a kid: for check boxes and radio buttons the state named by
// the value (else /Off), for other fields /N itself.
const TkxPDFStreamObject* AppearanceOf(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AKid, uint8_t AKind,
                                       const rtl::WideString& AValue) {
  const TkxPDFDictObject* ap = DictOf(ADocument, AKid.GetValue("/AP"));
  TkxPDFObject* normal = ap ? ap->GetValue("/N") : nullptr;
  if (!normal) return nullptr;
  // Only the two button kinds choose among states. For the others /N must itself be a stream; a
  // dictionary of states gives null.
  if (AKind != cFieldKindRadioButton && AKind != cFieldKindCheckBox) return AsKind<TkxPDFStreamObject>(Resolved(ADocument, normal));
  const TkxPDFDictObject* states = DictOf(ADocument, normal);
  if (!states) return nullptr;
  TkxPDFObject* state = nullptr;
  // The value carries no slash, so it is put back for the lookup: "Yes" finds "/Yes". A state the
  // dictionary lacks falls back to "/Off", and without that the result is null.
  if (!AValue.empty()) state = states->GetValue("/" + rtl::WideToAnsi(AValue));
  if (!state) state = states->GetValue("/Off");
  return AsKind<TkxPDFStreamObject>(Resolved(ADocument, state));
}

void ReadWidgetKid(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts, int32_t APageNumber,
                   int32_t AAnnotIndex, const TkxPDFDictObject& AKid, const rtl::WideString& AValue,
                   TkxPDFFormElement& AElement) {
  // The kind was settled by ReadWidget beforehand; an /FT in the kid itself is not looked at here.
  const uint8_t kind = AElement.FieldKind;
  THolder holder(ADocument, AFonts);
  TkxPDFContentStreamParser& h = holder.Parser;
  if (const auto* rectArray = AsKind<TkxPDFArrayObject>(Resolved(ADocument, AKid.GetValue("/Rect")))) {
    h.CheckBoxMapping = kind == cFieldKindRadioButton || kind == cFieldKindCheckBox;
    const TkxRect r = ReadRect(ADocument, rectArray);
    h.WidgetRect[0] = r.X1;
    h.WidgetRect[1] = r.Y1;
    h.WidgetRect[2] = r.X2;
    h.WidgetRect[3] = r.Y2;
    // The corners are taken as written, neither sorted nor flipped. FillWidgetElement replaces
    // them later for kids without /AP, except for signatures. A kid without a /Rect array leaves
    // the values already in the element.
    AElement.X = r.X1;
    AElement.Y = r.Y1;
    AElement.RectElement->X = r.X1;
    AElement.RectElement->Y = r.Y1;
    AElement.RectElement->X2 = r.X2;
    AElement.RectElement->Y2 = r.Y2;
  }
  if (const TkxPDFStreamObject* appearance = AppearanceOf(ADocument, AKid, kind, AValue)) {
    if (const auto* m = AsKind<TkxPDFArrayObject>(Resolved(ADocument, appearance->Dict->GetValue("/Matrix")))) {
      double v[6] = {0, 0, 0, 0, 0, 0};
      // Entries that are not numbers keep the preset 0.
      for (int32_t i = 0; i < 6; ++i) NumberOf(ADocument, m->GetItem(i), v[i]);
      h.AppearanceMatrix = TkxMatrix6{ToFloat32(v[0]), ToFloat32(v[1]), ToFloat32(v[2]),
                                      ToFloat32(v[3]), ToFloat32(v[4]), ToFloat32(v[5])};
      h.HasAppearanceMatrix = true;
      // Only the four linear entries decide angle and scale; the translation in v[4] and v[5] goes
      // into the parser's matrix alone.
      const TkxDecomposedMatrix d = DecomposeMatrix(v[0], v[1], v[2], v[3]);
      AElement.Angle = d.Angle;
      AElement.ScaleX = d.ScaleX;
      AElement.ScaleY = d.ScaleY;
    }
    // These fonts stay loaded until the holder goes at the end of this kid, so one kid's
    // appearance fonts don't reach into the next.
    LoadResourceFonts(ADocument, AFonts, h, appearance->Dict->GetValue("/Resources"));
    // The appearance content is prepared for interpretation but not run: nothing of it
    // reaches the element, so it is not decoded either.
    h.PageNumber = APageNumber;
    h.ElementsDisabled = false;
    return;
  }
  // The test is for /AP itself, not for a stream found: a check box whose /AP has neither the
  // wanted state nor /Off is left with the rectangle read above.
  if (!AKid.GetValue("/AP") && ADocument.GetFormFields())
    FillWidgetElement(ADocument, APageNumber, AAnnotIndex, AKid, kind, AElement);
}

void ReadWidget(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts, int32_t APageNumber,
                int32_t AAnnotIndex, TkxPDFDictObject& AWidget, TkxPDFFormElement& AElement) {
  // Links, notes and other annotations stop here, so their element keeps just the index and page
  // number set by the caller.
  if (NameOf(ADocument, AWidget.GetValue("/Subtype")) != "/Widget") return;
  rtl::WideString value;
  // A widget with its own /FT is taken as the field itself, and value, name and flags are read
  // from it together. Only without /FT is the parent asked instead.
  const std::string ownType = NameOf(ADocument, AWidget.GetValue("/FT"));
  if (!ownType.empty()) {
    value = TextOf(ADocument, AWidget.GetValue("/V"));
    AElement.FieldName = rtl::WideToAnsi(TextOf(ADocument, AWidget.GetValue("/T")));
    AElement.FieldKind = FieldKindOf(ownType, FlagsOf(ADocument, AWidget));
  } else if (TkxPDFDictObject* parent = DictOf(ADocument, AWidget.GetValue("/Parent"))) {
    value = TextOf(ADocument, parent->GetValue("/V"));
    AElement.FieldName = rtl::WideToAnsi(TextOf(ADocument, parent->GetValue("/T")));
    std::string type = NameOf(ADocument, parent->GetValue("/FT"));
    // The parent was just checked, so the search goes on from its ancestors. If none has a type,
    // the empty text makes FieldKindOf answer choice.
    if (type.empty()) type = FindParentFieldType(ADocument, *parent);
    AElement.FieldKind = FieldKindOf(type, FlagsOf(ADocument, *parent));
  }
  // Stored before the steps below change the variable: the element shows the field's value, while
  // from here on the local value only selects an appearance state.
  AElement.ValueElement->Text = value;
  AElement.ValueElement->RawText = value;
  // The appearance state overrides the field value. The non-empty test also makes substr(1) valid;
  // it drops the slash, so "/Yes" becomes "Yes", the form AppearanceOf expects.
  if (const std::string state = NameOf(ADocument, AWidget.GetValue("/AS")); !state.empty())
    value = rtl::AnsiToWide(state.substr(1));
  if (value.empty()) {
    const auto* selected = AsKind<TkxPDFArrayObject>(Resolved(ADocument, AWidget.GetValue("/I")));
    const auto* options = AsKind<TkxPDFArrayObject>(Resolved(ADocument, AWidget.GetValue("/Opt")));
    // Only the first selected index counts, and it is 0-based: /I [2] takes the third entry of
    // /Opt.
    const auto* index = selected ? AsKind<TkxPDFIntegerObject>(Resolved(ADocument, selected->GetItem(0))) : nullptr;
    if (index && options) {
      TkxPDFObject* option = Resolved(ADocument, options->GetItem(index->Value));
      // An option may be a pair of export value and shown text: the export value names
      // the appearance state.
      if (const auto* pair = AsKind<TkxPDFArrayObject>(option)) option = pair->GetItem(0);
      value = TextOf(ADocument, option);
    }
  }
  // Declared at function level so that the widget's /DR fonts stay loaded while all its kids are
  // read; the kids' own holders end first.
  THolder resources(ADocument, AFonts);
  LoadResourceFonts(ADocument, AFonts, resources.Parser, AWidget.GetValue("/DR"));

  // With a /Kids array the widget's own rectangle and appearance are not read. The kids share one
  // element, so what a later kid sets replaces what an earlier one set.
  if (const auto* kids = AsKind<TkxPDFArrayObject>(Resolved(ADocument, AWidget.GetValue("/Kids")))) {
    const int32_t count = std::min(kids->Count(), cMaxWidgetKids);
    for (int32_t i = 0; i < count; ++i)
      if (const TkxPDFDictObject* kid = DictOf(ADocument, kids->GetItem(i)))
        ReadWidgetKid(ADocument, AFonts, APageNumber, AAnnotIndex, *kid, value, AElement);
  } else {
    // Field and widget merged in one dictionary: the widget serves as its own single kid.
    ReadWidgetKid(ADocument, AFonts, APageNumber, AAnnotIndex, AWidget, value, AElement);
  }
}

}  // namespace

void GetPageWidgetElements(TkxExProPDFDocument& ADocument, IkxContentExtension* AFonts, int32_t APageNumber,
                           TkxPDFPageElementList& AList) {
  // Guards the Pages index below and the one in FillWidgetElement, which does no check of its own.
  // A page out of range adds nothing to the list.
  if (APageNumber < 1 || APageNumber > ADocument.GetPageCount()) return;
  // Must outlive the loop: the form-wide /DR fonts are loaded once, before any widget, and
  // released when the function returns.
  THolder form(ADocument, AFonts);
  if (ADocument.Catalog)
    if (const TkxPDFDictObject* acroForm = DictOf(ADocument, ADocument.Catalog->AcroForm.get()))
      LoadResourceFonts(ADocument, AFonts, form.Parser, acroForm->GetValue("/DR"));

  const TkxPDFIndirectObject* page = ADocument.Pages[static_cast<size_t>(APageNumber - 1)];
  const auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
  const auto* annots = pageDict ? AsKind<TkxPDFArrayObject>(Resolved(ADocument, pageDict->GetValue("/Annots"))) : nullptr;
  if (!annots) return;
  const int32_t count = std::min(annots->Count(), cMaxPageAnnotations);
  for (int32_t k = 0; k < count; ++k) {
    auto* element = AList.Add(std::make_unique<TkxPDFFormElement>());
    // Index is the place in the whole list, not among the annotations: if AList already held 5
    // elements, annotation 0 gets index 5. That is why k is passed separately to ReadWidget.
    element->Index = AList.Count() - 1;
    element->PageNumber = APageNumber;
    // The element was appended before this test, so an entry that is no dictionary still takes its
    // place and later annotations keep their order.
    if (TkxPDFDictObject* widget = DictOf(ADocument, annots->GetItem(k)))
      ReadWidget(ADocument, AFonts, APageNumber, k, *widget, *element);
  }
}

void FillWidgetElement(TkxExProPDFDocument& ADocument, int32_t APageNumber, int32_t AAnnotIndex,
                       const TkxPDFDictObject& AKid, uint8_t AKind, TkxPDFFormElement& AElement) {
  // The text colour and font: by the default appearance when the page's annotation index
  // is beyond the form-field list, else the font description of the field at that index.
  TColor color = 0;
  // Owns a description parsed from /DA for the length of this call. The pointer below only
  // borrows, from here or from the document's field list.
  std::unique_ptr<TkxFontInfo> ownInfo;
  const TkxFontInfo* info = nullptr;
  const TkxAcroFormFields* fields = ADocument.GetFormFields();
  const int32_t fieldCount = fields ? static_cast<int32_t>(fields->size()) : 0;
  // With 3 form fields, annotation 2 uses the entry at index 2, while annotation 3 and beyond go
  // by /DA.
  if (AAnnotIndex >= fieldCount) {
    const auto* da = AsKind<TkxPDFStringObject>(Resolved(ADocument, AKid.GetValue("/DA")));
    const TkxPDFIndirectObject* page = ADocument.Pages[static_cast<size_t>(APageNumber - 1)];
    const auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
    const TkxPDFDictObject* resources = pageDict ? DictOf(ADocument, pageDict->GetValue("/Resources")) : nullptr;
    const TkxPDFDictObject* fonts = resources ? DictOf(ADocument, resources->GetValue("/Font")) : nullptr;
    if (da) ownInfo = ADocument.GetFontInfoFromDA(rtl::WideToAnsi(DecodeTextString(da->Text)), fonts);
    info = ownInfo.get();
    if (info && info->Font) color = info->Font->Color;
  } else if (const TkxFontInfo* fieldInfo = (*fields)[static_cast<size_t>(AAnnotIndex)]->FontInfo.get()) {
    info = fieldInfo;
    // Here the colour comes from the field's colour operator text, in the other branch from the
    // parsed font.
    color = ParseColorOperator(fieldInfo->ColorText);
  }

  // Signatures keep the rectangle that ReadWidgetKid stored.
  if (AKind != cFieldKindSignature) {
    const TkxRect r = ReadRect(ADocument, AsKind<TkxPDFArrayObject>(Resolved(ADocument, AKid.GetValue("/Rect"))));
    // A /Rect may name any two opposite corners, so they are sorted before edges are derived from
    // them.
    double x1 = std::min(r.X1, r.X2), x2 = std::max(r.X1, r.X2);
    const double y1 = std::min(r.Y1, r.Y2), y2 = std::max(r.Y1, r.Y2);
    // Negating y turns upward page coordinates into downward ones, so bottom is now the larger
    // number. For a text field with /Rect [10 20 110 40] the edges start as -20 and -40; the inset
    // then gives x 13 to 113, bottom -17 and top -37, still 100 by 20.
    double bottom = -y1, top = -y2;
    if (AKind == cFieldKindText || AKind == cFieldKindChoice) {
      x1 += cTextFieldInset;
      bottom += cTextFieldInset;
      x2 += cTextFieldInset;
      top += cTextFieldInset;
    }
    AElement.X = x1;
    // The element is anchored at its bottom edge, and in the rectangle Y is the bottom and Y2 the
    // top.
    AElement.Y = bottom;
    AElement.RectElement->X = x1;
    AElement.RectElement->Y = bottom;
    AElement.RectElement->X2 = x2;
    AElement.RectElement->Y2 = top;
  }
  AElement.FieldKind = AKind;
  AElement.ValueElement->Color = color;
  // Without a font description the value element's font is left as it was, and the colour stays 0.
  if (info && info->Font) AElement.ValueElement->Font = *info->Font;
  AElement.PageNumber = APageNumber;
}

uint8_t FieldKindOf(std::string_view AFieldType, int32_t AFlags) {
  if (AFieldType == "/Btn") {
    // Has to come first: -1 has every bit set and would otherwise pass as a push button.
    if (AFlags == -1) return cFieldKindCheckBox;
    // Tested before the radio bit, so a field with both bits set counts as a push button.
    if (AFlags & 0x10000) return cFieldKindPushButton;
    if (AFlags & 0x8000) return cFieldKindRadioButton;
    return cFieldKindCheckBox;
  }
  if (AFieldType == "/Tx") return cFieldKindText;
  if (AFieldType == "/Sig") return cFieldKindSignature;
  // Takes "/Ch" and also unknown or empty types.
  return cFieldKindChoice;
}

std::string FindParentFieldType(TkxCustomPDFDocument& ADocument, const TkxPDFDictObject& AField) {
  // The start is entered too, so a /Parent chain leading back to it ends the search at once.
  std::unordered_set<const TkxPDFDictObject*> seen{&AField};
  const TkxPDFDictObject* field = &AField;
  for (int32_t depth = 0; depth < cMaxParentChain; ++depth) {
    const TkxPDFDictObject* parent = DictOf(ADocument, field->GetValue("/Parent"));
    // A failed insert means the dictionary was visited before: the chain is a loop and holds no
    // type.
    if (!parent || !seen.insert(parent).second) return {};
    if (std::string type = NameOf(ADocument, parent->GetValue("/FT")); !type.empty()) return type;
    field = parent;
  }
  return {};
}

TkxRect ReadRect(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject* ARect) {
  TkxRect r;
  // Without an array the result is a default rectangle. Otherwise the corners come back in file
  // order, so callers needing lower and upper edges must sort them.
  if (!ARect) return r;
  NumberOf(ADocument, ARect->GetItem(0), r.X1);
  NumberOf(ADocument, ARect->GetItem(1), r.Y1);
  NumberOf(ADocument, ARect->GetItem(2), r.X2);
  NumberOf(ADocument, ARect->GetItem(3), r.Y2);
  return r;
}

TColor ColorFromArray(TkxCustomPDFDocument& ADocument, const TkxPDFArrayObject* AColor) {
  if (!AColor) return 0;
  double v[3] = {0, 0, 0};
  if (AColor->Count() == 3) {
    for (int32_t i = 0; i < 3; ++i) NumberOf(ADocument, AColor->GetItem(i), v[i]);
  } else if (AColor->Count() == 1) {
    NumberOf(ADocument, AColor->GetItem(0), v[0]);
    // One number is a grey level, used for all three components.
    v[1] = v[2] = v[0];
  } else {
    return 0;
  }
  // Components go to bits 0, 8 and 16 in array order, so the last of three, blue, lands highest.
  return static_cast<TColor>(uint32_t{ColorComponentByte(v[0])} | (uint32_t{ColorComponentByte(v[1])} << 8) |
                             (uint32_t{ColorComponentByte(v[2])} << 16));
}

// Reads word by word, collecting numbers until an operator ends the text. In "0 0 1 rg" the third
// number is placed at bit 16, and "rg" then returns the colour.
TColor ParseColorOperator(std::string_view AText) {
  uint32_t color = 0;
  int shift = 0;
  size_t i = 0;
  while (i < AText.size()) {
    while (i < AText.size() && static_cast<uint8_t>(AText[i]) <= ' ') ++i;
    const size_t start = i;
    while (i < AText.size() && static_cast<uint8_t>(AText[i]) > ' ') ++i;
    const std::string_view word = AText.substr(start, i - start);
    // Happens when only blanks were left, that is, when the text ran out before an operator.
    if (word.empty()) break;
    if (word == "g" || word == "rg") return static_cast<TColor>(color);
    double value = 0;
    // Any other word ends the reading with 0, so a text starting with a font name, or one closed
    // by "k", gives no colour.
    if (!TryStrToFloatDot(word, value)) return 0;
    // Three colour bytes at most; further numbers (a CMYK colour) are read and dropped.
    if (shift < 24) color |= uint32_t{ColorComponentByte(value)} << shift;
    // Grows for dropped numbers as well, which keeps the test above false for all that follow.
    shift += 8;
  }
  return 0;
}

// Names are compared exactly, without a slash and with case and style suffixes counting; what no
// list holds gets Arial.
std::string MapDAFontFace(std::string_view AName) {
  if (AName == "Times-Roman" || AName == "TimesNewRomanPS" || AName == "TimesNewRomanPSMT") return "Times New Roman";
  if (AName == "Helvetica" || AName == "HelveticaNeue") return "Arial";
  if (AName == "Courier" || AName == "CourierNewPS" || AName == "CourierNewPSMT") return "Courier New";
  if (AName == "SymbolPS" || AName == "SymbolPSMT") return "Symbol";
  return "Arial";
}

}  // namespace legacy
