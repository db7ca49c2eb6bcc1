/*
 * Builds the PDF dictionaries of a form field and links them into the form, the page and the
 * document's lists. AddFormField checks the document, turns the field to the page's rotation, has
 * the dictionary for the field's class made, and hands the result to Commit, which numbers and
 * links it. While a dictionary is being built, members collect what Commit must still add: the
 * form dictionary to use, standard fonts for /DR, and whether the field joins the calculation
 * order. Building therefore has to come before Commit.
 */
#include "engine/interactive/PDFieldWriter.h"

#include <algorithm>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/fonts/PDStdFontMap.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDAnnotWriter.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// /F of a new widget always has the print bit.
constexpr int32_t kPrintFlag = 4;
// The annotation flags carried into /F: invisible to toggle-no-view (bits 0 to 8).
constexpr uint32_t kWidgetAnnotFlagBits = 0x1FF;
// /DA sizes are the font's size as the platform measures it, in points.
constexpr double kFontSizeToPoints = 0.75;
// Colour values whose high byte is set name system colours; they are written black.
constexpr uint32_t kSystemColorMask = 0xFF000000u;
// /SigFlags of a form with signatures: signatures exist, appending only.
constexpr int32_t kSigFlags = 3;

// Indexed by the trigger's value in CreateFormFieldAActionDict, so the keys must stand in the
// order of the trigger enumeration. The assertion below checks their number, not their order.
constexpr const char* kTriggerKeys[] = {"E", "X", "D", "U", "Fo", "Bl", "K", "F", "V", "C"};
static_assert(sizeof kTriggerKeys / sizeof kTriggerKeys[0] == fftCalculate + 1);
// Indexed by the orientation value when /MK /R is written; the order must match the enumeration.
constexpr int32_t kOrientationAngles[] = {0, 90, 180, 270};

std::unique_ptr<TkxPDName> Name(const std::string& AName) { return TkxPDName::FromDecoded(AName); }

// The reference copies the object's numbers at the time of the call, so the object must have gone
// through AddNewObject first.
std::unique_ptr<TkxPDIndirectRef> RefTo(const TkxPDBaseObject& AObject) {
  return std::make_unique<TkxPDIndirectRef>(AObject.GetObjNumber(), AObject.GetGenNumber());
}

// The lower left corner of the page's crop box (else media box), from which the rotated
// page's displayed coordinates count.
void PageOrigin(TkxPDPage& APage, double& AX, double& AY) {
  TkxPDRect* box = APage.GetCropBox();
  if (!box) box = APage.GetMediaBox();
  // The smaller of each pair is taken because a page box may name its corners in either order.
  // Without a box the origin is 0, 0.
  AX = box ? std::min(box->GetLeft(), box->GetRight()) : 0.0;
  AY = box ? std::min(box->GetTop(), box->GetBottom()) : 0.0;
}

// Angles other than the listed quarter turns, such as 45 or -90, leave the orientation as it was.
TkxPDFormFieldOrientation OrientationOfRotation(int32_t ARotate, TkxPDFormFieldOrientation ACurrent) {
  switch (ARotate) {
    case 0:
    case 360: return ffo0;
    case 90: return ffo90;
    case 180: return ffo180;
    case 270: return ffo270;
    default: return ACurrent;
  }
}

// The standard font a field font stands for: its name (without blanks) with the style
// suffix, or the name alone, as an alias or a standard name; a Helvetica of the style
// otherwise.
std::string StandardFontOf(const TkxFont& AFont) {
  const bool bold = AFont.GetStyle().Contains(fsBold);
  const bool italic = AFont.GetStyle().Contains(fsItalic);
  const std::string suffix = bold && italic ? ",BoldItalic" : bold ? ",Bold" : italic ? ",Italic" : "";
  std::string name = AFont.GetName();
  // Bold "Courier New" is looked up as "CourierNew,Bold" first and as "CourierNew" second, so a
  // styled face is preferred to the plain one.
  std::erase(name, ' ');
  for (const std::string& candidate : {name + suffix, name})
    if (const TkxStdFontMapEntry* entry = FindStdFontAlias(candidate)) return entry->ProperName;
  return bold && italic ? "Helvetica-BoldOblique" : bold ? "Helvetica-Bold" : italic ? "Helvetica-Oblique" : "Helvetica";
}

}  // namespace

TkxPDFieldWriter::TkxPDFieldWriter(TkxPDPage& APage) : FPage(APage) {}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::NewDict() const {
  return std::make_unique<TkxPDDictionary>(PageBaseDoc(FPage.GetParentDoc()));
}

// ---- Adding a field

void TkxPDFieldWriter::AddFormField(TkxPDFormField& AField) {
  TkxPDDictionary* catalog = CatalogDictOf(FPage.GetParentDoc());
  // Commit uses the catalog and the base document without testing them again, so their absence has
  // to end the call here.
  if (!catalog || !FPage.GetPageDict() || !PageBaseDoc(FPage.GetParentDoc())) throw ExBadFormField(ErrFieldNoDocument);
  // Everything that can refuse comes before any change.
  TkxPDBaseObject* form = catalog->LookUp("AcroForm");
  // A missing form is accepted, since Form() makes one; an /AcroForm of another type is refused.
  if (form && !form->IsDict()) throw ExBadFormField(ErrFieldFormDamaged);
  FForm = static_cast<TkxPDDictionary*>(form);
  if (TkxPDBaseObject* fields = FForm ? FForm->LookUp("Fields") : nullptr; fields && !fields->IsArray())
    throw ExBadFormField(ErrFieldFormDamaged);

  // The page's rotation replaces the orientation the caller gave the field, so AField itself is
  // changed. GetTransformedRect and /MK /R both depend on the value set here.
  const int32_t rotate = FPage.GetRotate();
  AField.SetOrientation(OrientationOfRotation(rotate, AField.GetOrientation()));
  auto* radio = dynamic_cast<TkxPDFormRadioButton*>(&AField);
  // Items lie on the rotated page like their group.
  if (radio)
    for (const auto& item : radio->GetRadioItemList())
      item->SetOrientation(OrientationOfRotation(rotate, item->GetOrientation()));

  // Filled by the Create methods with the font resource the appearances use; left empty, it makes
  // DefaultAppearanceFont choose a standard font. Only a radio group fills the list of kids below.
  std::string fontName;
  std::unique_ptr<TkxPDDictionary> dict;
  std::vector<std::unique_ptr<TkxPDDictionary>> kids;
  // The first matching class decides, so a class derived from one of these is written as its base.
  if (auto* button = dynamic_cast<TkxPDFormPushButton*>(&AField)) dict = CreatePushButtonDict(*button, fontName);
  else if (auto* check = dynamic_cast<TkxPDFormCheckBox*>(&AField)) dict = CreateCheckBoxDict(*check, fontName);
  else if (radio) dict = CreateRadioBtnDict(*radio, fontName, kids);
  else if (auto* text = dynamic_cast<TkxPDFormTextField*>(&AField)) dict = CreateTextFieldDict(*text, fontName);
  else if (auto* combo = dynamic_cast<TkxPDFormComboBox*>(&AField)) dict = CreateComboBoxDict(*combo, fontName);
  else if (auto* list = dynamic_cast<TkxPDFormListBox*>(&AField)) dict = CreateListBoxDict(*list, fontName);
  else if (auto* sig = dynamic_cast<TkxPDSignatureField*>(&AField)) dict = CreateSigFieldDict(*sig, fontName);
  else throw ExBadFormField(ErrFieldNoWriter);
  // From here on the form and the page are changed, which is why the field class and the form's
  // shape were settled before.
  Commit(AField, std::move(dict), std::move(kids), fontName);
}

TkxPDDictionary& TkxPDFieldWriter::Form() {
  // FForm is the catalog's dictionary and wins. Otherwise one dictionary is made on first use and
  // held in FNewForm, so repeated calls give the same object until Commit links it.
  if (FForm) return *FForm;
  if (!FNewForm) FNewForm = std::make_unique<TkxPDDictionary>(PageBaseDoc(FPage.GetParentDoc()));
  return *FNewForm;
}

// The order matters: an object is numbered before a reference to it is made, so the form comes
// before its catalog entry, the field before its kids' /Parent, and each kid before its place in
// /Kids.
void TkxPDFieldWriter::Commit(TkxPDFormField& AField, std::unique_ptr<TkxPDDictionary> ADict,
                              std::vector<std::unique_ptr<TkxPDDictionary>> AKids, const std::string& AFontName) {
  TkxObject* parentDoc = FPage.GetParentDoc();
  TkxPDBaseDoc& doc = *PageBaseDoc(parentDoc);
  TkxPDDictionary& catalog = *CatalogDictOf(parentDoc);
  TkxPDDictionary& form = Form();
  if (FNewForm) {
    // Ownership passes to the document with the move. FForm then keeps a plain pointer, and
    // FNewForm is empty, so the form is not added a second time.
    TkxPDBaseObject* added = AddNewObject(doc, std::move(FNewForm));
    catalog.SetKeyValue("AcroForm", RefTo(*added));
    FForm = static_cast<TkxPDDictionary*>(added);
  }
  const bool signature = dynamic_cast<TkxPDSignatureField*>(&AField) != nullptr;
  // An existing /SigFlags is kept as it is.
  if (signature && !form.LookUp("SigFlags")) form.Add("SigFlags", std::make_unique<TkxPDInteger>(kSigFlags));
  if (!form.LookUp("Fields")) form.Add("Fields", std::make_unique<TkxPDArray>(&doc));
  // A signed form is best left without regeneration by viewers, unless other fields
  // still wait for theirs.
  bool needed = false;
  // The old value has to be read before the entry is overwritten below.
  if (TkxPDBaseObject* need = form.LookUp("NeedAppearances"); need && need->IsBoolean())
    needed = static_cast<TkxPDBoolean*>(need)->GetValue();
  // An opaque signature added to a form whose flag is true keeps true; with false or no entry it
  // writes false. A text field writes true whatever stood there.
  const bool need = !signature || needed || AField.GetTransparent();
  form.SetKeyValue("NeedAppearances", std::make_unique<TkxPDBoolean>(need));

  // The field, then its widgets: the group's kids name it as their parent.
  TkxPDBaseObject* field = AddNewObject(doc, std::move(ADict));
  // Without kids the field's dictionary is also its widget, so the same object goes into both
  // /Fields and /Annots. With kids, only they are put on the page.
  std::vector<TkxPDBaseObject*> widgets;
  if (AKids.empty()) widgets.push_back(field);
  auto kidsArray = std::make_unique<TkxPDArray>(&doc);
  for (auto& kid : AKids) {
    kid->SetKeyValue("Parent", RefTo(*field));
    TkxPDBaseObject* widget = AddNewObject(doc, std::move(kid));
    kidsArray->Add(RefTo(*widget));
    widgets.push_back(widget);
  }
  // The collected references replace the value already under /Kids; for other classes the array is
  // simply dropped.
  auto* fieldDict = static_cast<TkxPDDictionary*>(field);
  if (dynamic_cast<TkxPDFormRadioButton*>(&AField)) {
    // /Kids keeps its place among the group's entries.
    for (int32_t i = 0; i < fieldDict->GetLength(); ++i)
      if (fieldDict->GetKey(i) == "Kids") fieldDict->SetValue(i, std::move(kidsArray));
  }

  // The array exists by now, because a missing one was added above. It may be an indirect object
  // of its own, so it is marked as changed separately from the form.
  auto* fields = LookUpArray(&form, "Fields");
  fields->Add(RefTo(*field));
  fields->SetIsChanged(true);
  TkxPDPageAnnots* annots = FPage.GetAnnots();
  for (TkxPDBaseObject* widget : widgets) AddAnnotReference(FPage, *widget);

  // /DR /Font holds the font /DA names.
  if (!LookUpDict(&form, "DR")) form.SetKeyValue("DR", NewDict());
  // Cannot be null, since the line above has just put a dictionary there if none was found. The
  // same holds for /Font below.
  TkxPDDictionary& resources = *LookUpDict(&form, "DR");
  if (!LookUpDict(&resources, "Font")) resources.SetKeyValue("Font", NewDict());
  TkxPDDictionary& drFonts = *LookUpDict(&resources, "Font");
  if (!AFontName.empty()) {
    // The page's reference is cloned rather than the font, so page and form share one font object.
    // A font already in /DR under that name stays, and one held directly in the page's resources
    // is not carried over.
    TkxPDDictionary* pageFonts = LookUpDict(LookUpDict(FPage.GetPageDict(), "Resources"), "Font");
    if (TkxPDBaseObject* font = pageFonts ? pageFonts->LookupRefObj(AFontName) : nullptr;
        font && font->IsIndirectRef() && !drFonts.LookUp(AFontName))
      drFonts.Add(AFontName, font->Clone());
  }
  // These are the fonts DefaultAppearanceFont noted while /DA was written. A resource name already
  // present in /DR is not replaced.
  for (const auto& [resourceName, fontName] : FStandardFonts) {
    if (drFonts.LookUp(resourceName)) continue;
    auto font = std::make_unique<TkxPDDictionary>(&doc);
    font->Add("Type", Name("Font"));
    font->Add("Subtype", Name("Type1"));
    font->Add("BaseFont", Name(fontName));
    // Symbol and ZapfDingbats have built-in encodings of their own; WinAnsiEncoding would map
    // their codes to the wrong glyphs.
    if (fontName != "Symbol" && fontName != "ZapfDingbats") font->Add("Encoding", Name("WinAnsiEncoding"));
    drFonts.Add(resourceName, RefTo(*AddNewObject(doc, std::move(font))));
  }
  // Emptied so that the next field written by this object starts with its own list.
  FStandardFonts.clear();

  // Set by CreateFormFieldAActionDict while the field was built. It is reset at once, or the next
  // field would join the calculation order without a calculate action.
  if (FCOEntryRequired) {
    FCOEntryRequired = false;
    if (TkxPDBaseObject* order = form.LookUp("CO")) {
      if (order->IsArray()) {
        static_cast<TkxPDArray*>(order)->Add(RefTo(*field));
        order->SetIsChanged(true);
      }
    } else {
      auto co = std::make_unique<TkxPDArray>(&doc);
      co->Add(RefTo(*field));
      form.SetKeyValue("CO", std::move(co));
    }
  }
  MarkFormChanged(parentDoc, form);

  // The document's objects: the catalog's field list (when it has one) and the page's
  // annotation list.
  if (auto* document = dynamic_cast<TkxPDDocument*>(parentDoc); document && document->GetCatalog())
    document->GetCatalog()->AddFormFieldDict(field);
  if (annots)
    for (TkxPDBaseObject* widget : widgets) annots->Append(widget);
}

// ---- Entries every widget has

void TkxPDFieldWriter::GetTransformedRect(const TkxPDRect& ARect, TkxPDFormFieldOrientation AOrientation,
                                          TkxPDRect& AResult) {
  // With left 10, top 20, right 110 and bottom 50, w is 100 and h is 30; the cases below use these
  // numbers.
  const double l = ARect.GetLeft(), t = ARect.GetTop(), r = ARect.GetRight(), b = ARect.GetBottom();
  const double w = r - l, h = b - t;
  double originX = 0, originY = 0;
  PageOrigin(FPage, originX, originY);
  const TkxPageSize size = FPage.GetPageSize();
  switch (AOrientation) {
    case ffo0: {
      // As for annotations: x in user space, y down from the top of the crop box.
      const double top = AnnotPageTop(&FPage);
      // With a page top of 792 the example gives 10, 772, 110, 742. The result is already in user
      // space, so it returns before the origin is added.
      AResult.SetValues(l, top - t, r, top - b);
      return;
    }
    // A quarter turn swaps the axes: the example becomes 20, 110, 50, 10, which is 30 wide and 100
    // high.
    case ffo90: AResult.SetValues(t, l + w, t + h, l); break;
    case ffo180: AResult.SetValues(size.Width - l, t, size.Width - l - w, t + h); break;
    // On a page size of 612 by 792 the example becomes 592, 782, 562, 682, counted back from the
    // far edges.
    case ffo270: AResult.SetValues(size.Width - t, size.Height - l, size.Width - t - h, size.Height - l - w); break;
  }
  // Only the turned cases arrive here. Their results count from the corner of the box, so a crop
  // box starting at 10, 5 moves them by 10 and 5.
  AResult.SetValues(AResult.GetLeft() + originX, AResult.GetTop() + originY, AResult.GetRight() + originX,
                    AResult.GetBottom() + originY);
}

void TkxPDFieldWriter::InsertBSDictEntries(TkxPDFormField& AField, TkxPDDictionary& ADict) {
  auto border = NewDict();
  border->Add("Type", Name("Border"));
  border->Add("S", Name(BorderStyleName(AField.GetBorderStyle())));
  border->Add("W", std::make_unique<TkxPDReal>(AField.GetBorderWidth()));
  ADict.Add("BS", std::move(border));
}

void TkxPDFieldWriter::AddCommonWidgetEntries(TkxPDFormField& AField, TkxPDDictionary& ADict, bool ATitled) {
  ADict.Add("Type", Name("Annot"));
  ADict.Add("Subtype", Name("Widget"));
  const TkxPDRect& rect = *AField.GetRect();
  TkxPDRect placed;
  // A widget without an area (an invisible signature) is written as one.
  if (rect.GetLeft() == rect.GetRight() && rect.GetTop() == rect.GetBottom())
    placed.SetValues(0, 0, 0, 0);
  else
    GetTransformedRect(rect, AField.GetOrientation(), placed);
  // For an unrotated field the second number is larger than the fourth. That is valid, as a PDF
  // rectangle may name any two opposite corners.
  ADict.Add("Rect", RealArray({placed.GetLeft(), placed.GetTop(), placed.GetRight(), placed.GetBottom()}));
  InsertBSDictEntries(AField, ADict);
  if (!ATitled) return;
  ADict.Add("T", TextStringObject(AField.GetFieldNameW()));
  ADict.Add("TU", std::make_unique<TkxPDString>(AField.GetAltFieldName(), false));
}

TkxWidgetFlags TkxPDFieldWriter::SetWidgetFlagBits(TkxPDFormField& AField) {
  TkxWidgetFlags flags;
  // Flag bits above the ninth are dropped and print is added: 0x202 becomes 0x002, then 6.
  flags.Annot = kPrintFlag | static_cast<int32_t>(AField.GetFlags().Bits() & kWidgetAnnotFlagBits);
  // Starts from zero, so a bit is in /Ff only if a call below turns it on.
  uint32_t ff = 0;
  const TkxAcroFieldPreferences preferences = AField.GetPreferences();
  auto set = [&ff](int32_t ABit, bool AOn) {
    ff = AOn ? ff | static_cast<uint32_t>(ABit) : ff & ~static_cast<uint32_t>(ABit);
  };
  // A blank field made read-only through its setter is read-only too.
  set(kxFfReadOnly, preferences.Contains(afpdReadOnly) || AField.GetIsReadOnly());
  set(kxFfRequired, preferences.Contains(afpdRequired));
  set(kxFfNoExport, preferences.Contains(afpdNoExport));
  if (dynamic_cast<TkxPDFormPushButton*>(&AField)) {
    set(kxFfPushButton, true);
  } else if (auto* text = dynamic_cast<TkxPDFormTextField*>(&AField)) {
    set(kxFfPassword, text->GetIsPasswordField());
    set(kxFfMultiLine, text->GetIsMultiLine());
    set(kxFfFileSelect, text->GetIsFileSelect());
    set(kxFfDoNotSpellCheck, text->GetIsDoNotSpellCheck());
    set(kxFfDoNotScroll, text->GetIsDoNotScroll());
    // Comb cells divide the box by the maximum length, so a length is required, and the format
    // rules out comb together with the three flags cleared here. With no length the field keeps
    // its other flags and is written without comb.
    if (text->GetIsComb() && text->GetMaxLength() > 0) {
      set(kxFfMultiLine | kxFfPassword | kxFfFileSelect, false);
      set(kxFfComb, true);
    } else if (!text->GetIsComb()) {
      set(kxFfComb, false);
    }
  } else if (auto* combo = dynamic_cast<TkxPDFormComboBox*>(&AField)) {
    set(kxFfCombo, true);
    // Combo and list boxes are both choice fields; the combo bit, set here and clear for a list
    // box, is what tells them apart.
    if (combo->GetIsSortedList()) set(kxFfSort, true);
    if (combo->GetIsEditable()) set(kxFfEdit, true);
  } else if (auto* list = dynamic_cast<TkxPDFormListBox*>(&AField)) {
    set(kxFfCombo, false);
    if (list->GetIsSortedList()) set(kxFfSort, true);
    if (list->GetIsMultiSelect()) set(kxFfMultiSelect, true);
  }
  flags.Field = static_cast<int32_t>(ff);
  return flags;
}

void TkxPDFieldWriter::InsertMKDictEntries(TkxPDFormField& AField, TkxPDDictionary& AMK) {
  if (AField.GetTransparent()) {
    // An empty colour array means no colour, so the widget has no background. The border colour is
    // written either way.
    AMK.Add("BG", std::make_unique<TkxPDArray>());
  } else {
    AMK.Add("BG", FieldColorArray(AField.GetBackGroundColor()));
  }
  AMK.Add("BC", FieldColorArray(AField.GetBorderColor()));
  // The angle is that of the widget on the page, so it must agree with the orientation used for
  // /Rect.
  AMK.Add("R", std::make_unique<TkxPDInteger>(kOrientationAngles[AField.GetOrientation()]));
  if (auto* button = dynamic_cast<TkxPDFormPushButton*>(&AField)) {
    AMK.Add("AC", TextStringObject(button->GetDownCaptionW()));
    AMK.Add("RC", TextStringObject(button->GetRollOverCaptionW()));
    AMK.Add("CA", TextStringObject(button->GetNormalCaptionW()));
  } else if (auto* check = dynamic_cast<TkxPDFormCheckBox*>(&AField)) {
    // The caption is the character that stands for the symbol in ZapfDingbats, not readable text.
    // Radio groups get no caption from this method.
    AMK.Add("CA", std::make_unique<TkxPDString>(WrittenSymbolCharacter(check->GetSymbol()), false));
  }
}

std::string TkxPDFieldWriter::DefaultAppearanceFont(TkxPDFormField& AField, const std::string& AFontName) {
  if (!AFontName.empty()) return AFontName;
  // Buttons show their symbols in ZapfDingbats.
  const bool symbol =
      dynamic_cast<TkxPDFormCheckBox*>(&AField) || dynamic_cast<TkxPDFormRadioButton*>(&AField);
  // Check boxes and radio buttons ignore the field's own font here, because their captions are
  // symbol codes.
  const std::string font = symbol ? std::string("ZapfDingbats") : StandardFontOf(*AField.GetFont());
  std::string resource = font;
  // The resource name is the font name without hyphens: "Helvetica-Bold" becomes "HelveticaBold".
  // Commit uses the returned name as the key in /DR /Font, so /DA and /DR agree.
  std::erase(resource, '-');
  if (std::none_of(FStandardFonts.begin(), FStandardFonts.end(),
                   [&resource](const auto& AEntry) { return AEntry.first == resource; }))
    FStandardFonts.emplace_back(resource, font);
  return resource;
}

void TkxPDFieldWriter::InsertDADictEntries(TkxPDFormField& AField, TkxPDDictionary& ADict,
                                           const std::string& AFontName) {
  const TkxFont& font = *AField.GetFont();
  // A size of 12 gives 9. Halves go to the even number: 10 gives 7.5 and is written as 8, 14 gives
  // 10.5 and is written as 10.
  const int64_t size = rtl::PascalRound(font.GetSize() * kFontSizeToPoints);
  const auto color = static_cast<uint32_t>(font.GetColor());
  // Red is in the lowest byte: 0x00336699 is red 0x99, green 0x66, blue 0x33. A value such as
  // 0xFF000008 is replaced by 0.
  const uint32_t rgb = (color & kSystemColorMask) ? 0 : color;
  const std::string da = "/" + TkxPDName::GetEncodedName(DefaultAppearanceFont(AField, AFontName)) + " " +
                         IntegerToString(size) + " Tf " +
                         ColorToPDFColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF) + " rg";
  ADict.Add("DA", std::make_unique<TkxPDString>(da, false));
}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateFormFieldAActionDict(TkxPDActionList* AActions,
                                                                              const TkxFormFieldTriggers& ATriggers) {
  auto dict = NewDict();
  // Without actions the result is an empty dictionary, not null.
  if (!AActions) return dict;
  for (size_t i = 0; i < AActions->size(); ++i) {
    TkxPDAction* action = (*AActions)[i].get();
    // Actions and triggers are matched by position. With three actions and two triggers, the third
    // action is filed under the enter trigger.
    const TkxFormFieldActionTriggers trigger = i < ATriggers.size() ? ATriggers[i] : fftOnEnter;
    // The range test also guards the key table, which is indexed by the trigger just below.
    if (!action || trigger < fftOnEnter || trigger > fftCalculate) continue;
    // One action per trigger: a later one takes the place of an earlier.
    dict->SetKeyValue(kTriggerKeys[trigger], FPage.CreateActionDict(*action));
    // Only noted here, because the field has no object number yet; Commit makes the /CO reference.
    if (trigger == fftCalculate) FCOEntryRequired = true;
  }
  return dict;
}

}  // namespace pdcore
