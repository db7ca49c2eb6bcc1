// The appearance dictionaries of form fields: which appearance streams each kind has,
// for the field-side rebuild when a value is set and for the page-side writers of new
// fields, and the form XObjects that draw text fields, combo and list boxes, push
// buttons, (new) check boxes and radio items, and (new) visible signatures.
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/Font.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldContent.h"
#include "engine/interactive/PDFieldUnicodeText.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDRadioItem.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDNameAtom.h"
#include "engine/objects/PDValueSlot.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

namespace pdcore {

namespace {

// Makes one appearance: a stream reference, or a dictionary of states.
using TMake = std::function<std::unique_ptr<TkxPDBaseObject>()>;
using TEntries = std::vector<std::pair<std::string, TMake>>;

// A dictionary of ADoc of the appearances of the given keys and makers (the document's,
// as it refers to streams); null when one of them gives nothing.
std::unique_ptr<TkxPDDictionary> AppearanceDict(TkxPDBaseDoc* ADoc, const TEntries& AEntries) {
  auto dict = std::make_unique<TkxPDDictionary>(ADoc);
  for (const auto& [key, make] : AEntries) {
    std::unique_ptr<TkxPDBaseObject> appearance = make();
    if (!appearance) return nullptr;
    dict->Add(key, std::move(appearance));
  }
  return dict;
}

// The maker of a dictionary of states.
TMake States(TkxPDBaseDoc* ADoc, TEntries AEntries) {
  return [ADoc, AEntries = std::move(AEntries)]() -> std::unique_ptr<TkxPDBaseObject> {
    return AppearanceDict(ADoc, AEntries);
  };
}


// Field font sizes are kept in pixels; appearances are drawn in points.
constexpr double kFontSizeToPoints = 0.75;
// The resource name of the font of an appearance stream (its own resources hold it).
constexpr const char* kAppearanceFontTag = "FHelv";

// The text font of appearance streams, one per document and font description: its
// dictionary is made once and every stream's resources refer to it, and the widths it
// was written with place the text.
struct TkxSharedFieldFont {
  uint32_t ObjNumber = 0;
  const TkxCharWidthArray* Widths = nullptr;
};

// What a field font description writes, measured once for the process: the key of its
// written font and that font's widths. Field descriptions carry no program of their own,
// so their name and style alone choose the written font (its size places nothing here).
struct TkxMeasuredFieldFace {
  std::string Key;
  TkxCharWidthArray Widths{};
};

// The measured face of ADescription, measured with a font of ADoc on first use. Entries
// are never removed, so the reference stays valid; documents may be filled in different
// threads.
const TkxMeasuredFieldFace& MeasuredFieldFace(TkxPDBaseDoc& ADoc, const TkxFont& ADescription) {
  static std::mutex guard;
  static std::unordered_map<std::string, TkxMeasuredFieldFace> faces;
  std::string name = ADescription.GetName();
  name += '\0';
  name += std::to_string(ADescription.GetStyle().Bits());
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (auto known = faces.find(name); known != faces.end()) return known->second;
  }
  TkxMeasuredFieldFace face;
  face.Key = std::string("writer") + '\0' + WrittenFontDictKey(ADescription) + '\0';
  TkxPD8bitFont font(&ADoc, nullptr, ADescription);
  for (size_t c = 0; c < face.Widths.size(); ++c) face.Widths[c] = font.GetWrittenWidth(static_cast<uint8_t>(c));
  const std::lock_guard<std::mutex> lock(guard);
  return faces.try_emplace(std::move(name), std::move(face)).first->second;
}

// The shared text font of ADoc for ADescription, made on first use under ATag; nothing
// when no dictionary can be made. It is registered under the key of the content writer's
// fonts that embed no program (field fonts never do), so that page text and fields in one
// description share one dictionary; the document's table is asked each time, as the
// dictionary may have been replaced since.
std::optional<TkxSharedFieldFont> SharedFieldFont(TkxPDBaseDoc& ADoc, const TkxFont& ADescription, const std::string& ATag) {
  const TkxMeasuredFieldFace& face = MeasuredFieldFace(ADoc, ADescription);
  TkxPDDictionary* dict = ADoc.GetSharedFontDict(face.Key);
  if (!dict) {
    TkxPD8bitFont font(&ADoc, nullptr, ADescription);
    font.SetTag(ATag);
    font.CreateFontDict();
    dict = font.GetFontDict();
    if (!dict) return std::nullopt;
    ADoc.ShareFontDict(face.Key, *dict);
  }
  return TkxSharedFieldFont{dict->GetObjNumber(), &face.Widths};
}

// The font size and colour a default appearance string gives; the last string read in
// this thread is kept, as the fields of a form mostly share one.
bool ParsedDefaultAppearance(const std::string& ADA, int32_t& AFontSize, std::string& AColor) {
  struct TParsed {
    std::string DA;
    bool Found = false;
    int32_t FontSize = 0;
    std::string Color;
  };
  thread_local std::optional<TParsed> last;
  if (!last || last->DA != ADA) {
    TParsed parsed;
    parsed.DA = ADA;
    parsed.Found = fieldcontent::ParseDefaultAppearance(ADA, parsed.FontSize, parsed.Color);
    last = std::move(parsed);
  }
  if (!last->Found) return false;
  AFontSize = last->FontSize;
  if (!last->Color.empty()) AColor = last->Color;
  return true;
}

// The look of AField from its own font and colours; the default appearance string
// ADA, when it names a size, gives the font's size and colour.
TkxFieldLook FieldLook(TkxPDFormField& AField, const std::string& ADA) {
  TkxFieldLook look;
  look.Background = AField.GetBackGroundColor();
  look.Border = AField.GetBorderColor();
  look.FontTag = kAppearanceFontTag;
  look.Justification = static_cast<int32_t>(AField.GetJustification());
  const TkxFont& font = *AField.GetFont();
  if (!ParsedDefaultAppearance(ADA, look.FontSize, look.FontColor)) {
    // Halves to even, as /DA writes it.
    look.FontSize = static_cast<int32_t>(rtl::PascalRound(font.GetSize() * kFontSizeToPoints));
    const auto color = static_cast<uint32_t>(font.GetColor());
    // System colours (high byte set) are drawn black.
    const uint32_t rgb = (color & 0xFF000000u) ? 0 : color;
    look.FontColor = ColorToPDFColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  }
  return look;
}

// The text a kind shows for a state code (0 normal, 1 roll-over, 2 down for buttons).
std::u16string ShownText(TkxPDFormField& AField, int32_t AState) {
  if (auto* button = dynamic_cast<TkxPDFormPushButton*>(&AField)) {
    return AState == 2   ? button->GetDownCaptionW()
           : AState == 1 ? button->GetRollOverCaptionW()
                         : button->GetNormalCaptionW();
  }
  // A password is never written into the file in the clear: its appearance shows stars.
  if (auto* text = dynamic_cast<TkxPDFormTextField*>(&AField); text && text->GetIsPasswordField())
    return std::u16string(AField.GetValue().size(), u'*');
  return AField.GetValue();
}

// The form XObject of AField's appearance for a state code in a widget whose sides on
// the page are APageW by APageH; the content box is the widget as its text reads
// (turned for 90 and 270). Null for kinds drawn elsewhere and for empty widgets.
std::unique_ptr<TkxPDIndirectRef> FieldAppearance(TkxPDBaseDoc* ADoc, TkxPDFormField& AField, double APageW,
                                                 double APageH, int32_t AState, const TkxFieldLook& ALook,
                                                 std::string& AFontTag) {
  const TkxFormFieldType kind = AField.GetFormFieldType();
  const bool symbol = kind == ftCheckBox || kind == ftRadio;
  auto* signature = kind == ftSignature ? dynamic_cast<TkxPDSignatureField*>(&AField) : nullptr;
  const bool drawn = symbol || signature || kind == ftText || kind == ftComboBox || kind == ftListBox ||
                     (kind == ftButton && dynamic_cast<TkxPDFormPushButton*>(&AField));
  if (!ADoc || !drawn || !(APageW > 0) || !(APageH > 0)) return nullptr;
  const TkxPDFormFieldOrientation orientation = AField.GetOrientation();
  const bool turned = orientation == ffo90 || orientation == ffo270;
  const double w = turned ? APageH : APageW, h = turned ? APageW : APageH;

  std::string content;
  std::unique_ptr<TkxPDBaseObject> fontEntry;
  std::unique_ptr<TkxFieldUnicodeText> unicode;
  if (symbol) {
    // The symbol's own font; its glyph is centred by the box, not measured.
    auto dingbats = std::make_unique<TkxPDDictionary>(ADoc);
    dingbats->Add("Type", std::make_unique<TkxPDName>("Font"));
    dingbats->Add("Subtype", std::make_unique<TkxPDName>("Type1"));
    dingbats->Add("BaseFont", std::make_unique<TkxPDName>("ZapfDingbats"));
    fontEntry = std::move(dingbats);
    const TkxSelectionSymbol shown = kind == ftCheckBox ? static_cast<TkxPDFormCheckBox&>(AField).GetSymbol()
                                                        : static_cast<TkxPDFormRadioButton&>(AField).GetSymbol();
    // 0 on, 1 off, 2 the check box's down appearance, which is empty.
    if (AState != 2 || kind == ftRadio)
      content = fieldcontent::Symbol(w, h, ALook, WrittenSymbolCharacter(shown), AState == 0);
  } else {
    // A signature's lines come before any object is made: reading its certificate can
    // fail, and the document is then left as it was.
    if (signature) content = TkxPDFieldWriter::GetSigFormStream(w, h, ALook, AState, *signature);
    // The standard font's widths, as viewers draw them, place the text.
    const TkxFont& fieldFont = *AField.GetFont();
    TkxFont description(fieldFont.GetName().empty() ? std::string(kxDefaultFontName) : fieldFont.GetName(),
                        std::max(1, ALook.FontSize), fieldFont.GetStyle(), fieldFont.GetColor());
    const std::optional<TkxSharedFieldFont> font = SharedFieldFont(*ADoc, description, ALook.FontTag);
    if (!font) return nullptr;
    fontEntry = std::make_unique<TkxPDIndirectRef>(font->ObjNumber, 0);
    TkxFieldMeasure measure = [&widths = *font->Widths](std::u16string_view AText, int32_t ASize) {
      double units = 0;
      for (const char c : rtl::WideToAnsi(AText)) units += widths[static_cast<uint8_t>(c)];
      return units * ASize / 1000;
    };
    const std::u16string text = signature ? std::u16string() : ShownText(AField, AState);
    // Text the simple font cannot encode is shaped and shown in composite fonts.
    TkxFieldLook look = ALook;
    if (!TkxFieldUnicodeText::FitsCodePage(text)) {
      unicode = std::make_unique<TkxFieldUnicodeText>(*ADoc, description);
      measure = [&unicode](std::u16string_view AText, int32_t ASize) { return unicode->Width(AText, ASize); };
      look.Show = [&unicode](std::u16string_view AText, int32_t ASize) { return unicode->Show(AText, ASize); };
    }
    switch (kind) {
      case ftSignature: break;
      case ftText: content = fieldcontent::TextField(w, h, look, text, AState == 0, measure); break;
      case ftComboBox:
      case ftListBox: content = fieldcontent::ChoiceBox(w, h, look, text, kind == ftComboBox, measure); break;
      default: content = fieldcontent::PushButton(w, h, look, text, measure); break;
    }
  }

  // Names and numbers are held in their containers' slots: no object of their own.
  auto reals = [ADoc](std::initializer_list<double> AValues) {
    auto array = std::make_unique<TkxPDArray>(ADoc);
    for (double v : AValues) array->GetStorage()->Add(TkxValueSlot::Real(v));
    array->SetIsChanged(true);
    return array;
  };
  auto name = [](TkxPDDictionary& ADict, std::string_view AKey, std::string_view AName) {
    ADict.GetStorage()->Add(TkxNameAtom(AKey), TkxValueSlot::Name(TkxNameAtom(AName)));
    ADict.SetIsChanged(true);
  };
  std::unique_ptr<TkxPDStream> stream = MakeDataStream(ADoc, 0, content);
  TkxPDDictionary* dict = stream->GetDict();
  name(*dict, "Type", "XObject");
  name(*dict, "Subtype", "Form");
  dict->Add("BBox", reals({0, 0, w, h}));
  switch (orientation) {
    case ffo90: dict->Add("Matrix", reals({0, 1, -1, 0, h, 0})); break;
    case ffo180: dict->Add("Matrix", reals({-1, 0, 0, -1, w, h})); break;
    case ffo270: dict->Add("Matrix", reals({0, -1, 1, 0, 0, w})); break;
    default: dict->Add("Matrix", reals({1, 0, 0, 1, 0, 0})); break;
  }
  auto procSet = std::make_unique<TkxPDArray>(ADoc);
  procSet->GetStorage()->Add(TkxValueSlot::Name(TkxNameAtom("PDF")));
  procSet->GetStorage()->Add(TkxValueSlot::Name(TkxNameAtom("Text")));
  procSet->SetIsChanged(true);
  auto fonts = std::make_unique<TkxPDDictionary>(ADoc);
  fonts->Add(ALook.FontTag, std::move(fontEntry));
  if (unicode)
    for (const auto& [tag, number] : unicode->GetFonts()) fonts->Add(tag, std::make_unique<TkxPDIndirectRef>(number, 0));
  auto resources = std::make_unique<TkxPDDictionary>(ADoc);
  resources->Add("ProcSet", std::move(procSet));
  resources->Add("Font", std::move(fonts));
  dict->Add("Resources", std::move(resources));
  TkxPDBaseObject* added = AddNewObject(*ADoc, std::move(stream));
  AFontTag = ALook.FontTag;
  return std::make_unique<TkxPDIndirectRef>(added->GetObjNumber(), 0);
}

// The sides of a /Rect array on the page; false without four numbers.
bool RectSides(const TkxPDDictionary& ADict, double& AW, double& AH) {
  TkxPDArray* rect = LookUpArray(&ADict, "Rect");
  double v[4];
  if (!rect || rect->GetLength() < 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    // Numbers held in their slots are read there, without making objects of them.
    const TkxValueSlot& slot = rect->GetStorage()->Slot(i);
    if (slot.Kind() == TkxValueSlot::TKind::Integer)
      v[i] = slot.IntegerValue();
    else if (slot.Kind() == TkxValueSlot::TKind::Real)
      v[i] = slot.RealValue();
    else if (!NumberOf(rect->GetRefObj(i), v[i]))
      return false;
  }
  AW = std::fabs(v[2] - v[0]);
  AH = std::fabs(v[3] - v[1]);
  return true;
}

// The default appearance a widget is drawn with: its own, its field's, the form's.
std::string DefaultAppearance(TkxPDDictionary& AWidget, TkxPDDictionary* AField, TkxPDDictionary* AForm) {
  for (TkxPDDictionary* dict : {&AWidget, AField, AForm})
    if (auto* da = dict ? dynamic_cast<TkxPDString*>(dict->LookupRefObj("DA")) : nullptr)
      return DecodeTextStringAnsi(*da);
  return {};
}
}  // namespace

// ---- Field side: a value was set

std::unique_ptr<TkxPDDictionary> TkxPDFormField::CreateAppDict(std::string& AFontName, TkxPDDictionary& AWidget) {
  auto state = [&](int32_t AState) -> TMake {
    return [this, &AFontName, &AWidget, AState] { return CreateAppearanceStream(AFontName, AState, AWidget); };
  };
  TkxPDBaseDoc* doc = AsBaseDoc(FParentDoc);
  switch (FFieldType) {
    case ftButton: return AppearanceDict(doc, {{"N", state(0)}, {"D", state(2)}, {"R", state(1)}});
    case ftListBox:
    case ftComboBox: return AppearanceDict(doc, {{"N", state(0)}});
    case ftText: {
      auto* text = dynamic_cast<TkxPDFormTextField*>(this);
      return AppearanceDict(doc, {{"N", state(text && text->GetIsMultiLine() ? 0 : 1)}});
    }
    default: return nullptr;
  }
}

std::unique_ptr<TkxPDIndirectRef> TkxPDFormField::CreateAppearanceStream(std::string& AFontTag, int32_t AState,
                                                                         TkxPDDictionary& AWidget) {
  double w = 0, h = 0;
  if (!RectSides(AWidget, w, h)) return nullptr;
  const TkxFieldLook look = FieldLook(*this, DefaultAppearance(AWidget, GetDict(), AcroForm()));
  return FieldAppearance(AsBaseDoc(FParentDoc), *this, w, h, AState, look, AFontTag);
}

// ---- Page side: a new field

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateAppDict(TkxPDFormField& AField, std::string& AFontName,
                                                                 TkxPDRadioItem* ARadioItem) {
  auto variant = [&](int32_t AVariant, bool ADown = false) -> TMake {
    return [this, &AField, &AFontName, ARadioItem, AVariant, ADown] {
      return CreateFormObject(AField, AFontName, AVariant, ARadioItem, ADown);
    };
  };
  TkxPDBaseDoc* doc = PageBaseDoc(FPage.GetParentDoc());
  switch (AField.GetFormFieldType()) {
    case ftButton: return AppearanceDict(doc, {{"N", variant(0)}, {"D", variant(2)}, {"R", variant(1)}});
    case ftText: {
      auto* text = dynamic_cast<TkxPDFormTextField*>(&AField);
      return AppearanceDict(doc, {{"N", variant(text && text->GetIsMultiLine() ? 0 : 1)}});
    }
    case ftListBox:
    case ftSignature:
    case ftComboBox: return AppearanceDict(doc, {{"N", variant(0)}});
    case ftCheckBox:
      return AppearanceDict(doc, {{"N", States(doc, {{"Yes", variant(0)}, {"Off", variant(1)}})}, {"D", variant(2)}});
    case ftRadio: {
      if (!ARadioItem) return nullptr;
      const std::string on = rtl::WideToAnsi(ARadioItem->GetValue());
      return AppearanceDict(doc, {{"N", States(doc, {{on, variant(0)}, {"Off", variant(1)}})},
                                    {"D", States(doc, {{on, variant(0, true)}, {"Off", variant(1, true)}})}});
    }
  }
  return nullptr;
}

std::unique_ptr<TkxPDIndirectRef> TkxPDFieldWriter::CreateFormObject(TkxPDFormField& AField, std::string& AFontName,
                                                                     int32_t AVariant, TkxPDRadioItem* ARadioItem,
                                                                     bool) {
  TkxPDRect* rect = ARadioItem ? ARadioItem->GetRect() : AField.GetRect();
  if (!rect) return nullptr;
  TkxPDRect placed;
  GetTransformedRect(*rect, AField.GetOrientation(), placed);
  const double w = std::fabs(placed.GetRight() - placed.GetLeft()), h = std::fabs(placed.GetBottom() - placed.GetTop());
  std::string tag;
  auto appearance = FieldAppearance(PageBaseDoc(FPage.GetParentDoc()), AField, w, h, AVariant, FieldLook(AField, {}), tag);
  // The /DA names the page's font resource, which the appearance does not use.
  (void)AFontName;
  return appearance;
}

}  // namespace pdcore
