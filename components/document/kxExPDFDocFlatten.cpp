// Form flattening: a field's text drawn onto its page as a text watermark where the
// field lies, then the field removed; and the export of the field values as FDF.
#include <algorithm>
#include <cmath>

#include "components/document/kxExPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/PDTextMeasure.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDUnlistedWidgets.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

// The size symbols and texts of an automatic (0) font size are drawn at.
constexpr int32_t kAutoFontSize = 8;
// The gap between a field's side and its text, in points.
constexpr double kSideGap = 2;

// A field's or widget's rectangle on the page as shown, top-down points from the shown
// page's top-left corner: what page drawing takes, whatever the page's rotation and
// however its crop box is shifted.
struct TShownRect {
  double X1 = 0, X2 = 0;
  double Upper = 0, Lower = 0;
};

TShownRect ShownRect(pdcore::TkxPDPage& APage, double ALeft, double ABottom, double ARight, double ATop) {
  pdcore::TkxPDRect* box = APage.GetCropBox();
  if (!box) box = APage.GetMediaBox();
  const double left = box ? std::min(box->GetLeft(), box->GetRight()) : 0;
  const double right = box ? std::max(box->GetLeft(), box->GetRight()) : pdcore::kxDefaultPageWidth;
  const double bottom = box ? std::min(box->GetTop(), box->GetBottom()) : 0;
  const double top = box ? std::max(box->GetTop(), box->GetBottom()) : pdcore::kxDefaultPageHeight;
  const int32_t rotate = (APage.GetRotate() % 360 + 360) % 360;
  const double shownHeight = rotate == 90 || rotate == 270 ? right - left : top - bottom;
  // The inverse of the content writer's turn: user space to the shown page, y up.
  auto shown = [&](double AX, double AY, double& AU, double& AV) {
    switch (rotate) {
      case 90: AU = AY - bottom; AV = right - AX; break;
      case 180: AU = right - AX; AV = top - AY; break;
      case 270: AU = top - AY; AV = AX - left; break;
      default: AU = AX - left; AV = AY - bottom; break;
    }
    AV = shownHeight - AV;
  };
  double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  shown(ALeft, ABottom, u1, v1);
  shown(ARight, ATop, u2, v2);
  return {std::min(u1, u2), std::max(u1, u2), std::min(v1, v2), std::max(v1, v2)};
}

// An annotation's /Rect in user space; its top-down rectangle turned back when the
// dictionary has none of its own.
TShownRect AnnotShownRect(pdcore::TkxPDPage& APage, pdcore::TkxPDAnnot& AAnnot) {
  auto* dict = dynamic_cast<pdcore::TkxPDDictionary*>(AAnnot.GetBaseObject());
  if (auto* array = dict ? dynamic_cast<pdcore::TkxPDArray*>(dict->LookUp("Rect")) : nullptr;
      array && array->GetLength() >= 4) {
    const pdcore::TkxPDRect r(array);
    return ShownRect(APage, r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom());
  }
  const pdcore::TkxPDRect* r = AAnnot.GetRect();
  if (!r) return {};
  const double pageTop = pdcore::AnnotPageTop(&APage);
  return ShownRect(APage, r->GetLeft(), pageTop - r->GetTop(), r->GetRight(), pageTop - r->GetBottom());
}

// The width of a text in points: the font program's advances, else the screen's extent.
double TextWidth(const std::u16string& AText, const TFont& AFont) {
  const pdcore::TkxFont font = EngineFont(AFont);
  if (CanMeasure(font)) return MeasuredWidth(font, rtl::WideToAnsi(AText));
  return ConvertToPDFUnit(muPixels, pdcore::TextSize(AText, font).cx);
}

// Line breaks (CR LF) where the running width of the text reaches AWidth, after the
// word delimiter that ended the last word; the width is summed in screen pixels of a
// font two points smaller, which leaves every line room in the field.
std::u16string WrapText(const std::u16string& AText, const TFont& AFont, double AWidth) {
  TFont measuring = AFont;
  measuring.Size = AFont.Size - 2;
  const pdcore::TkxFont font = EngineFont(measuring);
  std::u16string result, word;
  double sum = 0;
  for (char16_t c : AText) {
    word += c;
    sum += pdcore::TextSize(std::u16string(1, c), font).cx;
    const uint8_t low = static_cast<uint8_t>(c & 0xFF);
    if (c == u'\r') {
      result += word;
      word.clear();
      sum = 0;
    } else if (low == ' ' || low == ',' || low == '-' || low == '.' || low == ':' || low == ';') {
      result += word;
      word.clear();
    }
    if (sum >= AWidth) {
      result += u"\r\n" + word;
      word.clear();
      sum = 0;
    }
  }
  return result + word;
}

void UseSymbolFont(TFont& AFont) {
  AFont.Name = u"ZapfDingbats";
  if (AFont.Size == 0) AFont.Size = kAutoFontSize;
}

}  // namespace

void TkxExPDFDocument::FlattenFormField(TkxFormField& AField) {
  FFlag = false;
  TkxScopeExit clearFlag([this] { FFlag = false; });
  pdcore::TkxPDFormField* field = AField.GetPDFormField();
  pdcore::TkxPDPage* page = field && FPDDoc ? FPDDoc->GetPage(AField.GetPageNum()) : nullptr;
  if (!page) return;

  std::u16string text = AField.GetFieldValue();
  const TShownRect r = AnnotShownRect(*page, *field);
  // Beyond the page's height the text goes where the flattening correction puts it.
  const double pageHeightPx = ConvertToMU(muPixels, page->GetRotate() % 180 == 0 ? page->GetPageHeight()
                                                                                 : page->GetPageWidth());
  double upper = r.Upper;
  if (r.Upper > pageHeightPx) {
    FFlag = true;
    upper = pageHeightPx - r.Upper;
  }

  const TkxFontInfo* info = AField.GetDefaultFont();
  TFont font;
  if (!info->Name.empty()) font.Name = info->Name;
  font.Size = static_cast<int32_t>(rtl::PascalRound(info->ActualSize));
  font.Color = info->Font.Color;
  if (const pdcore::TkxFont* own = field->GetFont()) font.Style = own->GetStyle();

  switch (field->GetFormFieldType()) {
    case pdcore::ftText:
      if (font.Size == 0) font.Size = kAutoFontSize;
      if (AField.GetMultiLine() && std::fabs(r.X2 - r.X1) < TextWidth(text, font))
        text = WrapText(text, font, std::fabs(r.X2 - r.X1));
      DrawFieldText(AField, text, font, r.X1, r.X2, upper);
      break;
    case pdcore::ftCheckBox: {
      auto* box = dynamic_cast<pdcore::TkxPDFormCheckBox*>(field);
      if (!box || !box->GetIsChecked()) break;
      UseSymbolFont(font);
      DrawFieldText(AField, rtl::AnsiToWide(pdcore::SymbolCharacter(box->GetSymbol())), font, r.X1, r.X2, upper);
      break;
    }
    case pdcore::ftRadio: {
      // Any group with a choice keeps it, whether or not one item must stay selected.
      auto* group = dynamic_cast<pdcore::TkxPDFormRadioButton*>(field);
      if (!group || text.empty() || text == u"Off") break;
      pdcore::TkxPDRadioItem* item = group->GetRadioItem(group->GetSelectedItemIndex());
      const TShownRect at = item ? AnnotShownRect(*page, *item) : r;
      UseSymbolFont(font);
      DrawFieldText(AField, rtl::AnsiToWide(pdcore::SymbolCharacter(group->GetSymbol())), font, at.X1, at.X2, at.Upper);
      break;
    }
    case pdcore::ftButton:
      if (auto* button = dynamic_cast<pdcore::TkxPDFormPushButton*>(field)) {
        if (font.Size == 0) font.Size = kAutoFontSize;
        DrawFieldText(AField, rtl::AnsiToWide(button->GetNormalCaption()), font, r.X1, r.X2, upper);
      }
      break;
    case pdcore::ftListBox:
    case pdcore::ftComboBox:
      if (font.Size == 0) font.Size = kAutoFontSize;
      DrawFieldText(AField, text, font, r.X1, r.X2, upper);
      break;
    default:
      break;
  }
}

void TkxExPDFDocument::DrawFieldText(TkxFormField& AField, const std::u16string& AText, const TFont& AFont,
                                     double AX1, double AX2, double AUpper) {
  if (AText.empty() || !AField.GetVisible() || AField.GetAdditionalPreferences().Contains(afpHidden)) return;
  TkxTextWatermarkTemplate mark;
  mark.SetOverlay(true);
  mark.SetOpacityStroke(100);
  mark.SetText(AText);
  mark.SetFont(AFont);
  double width = 0;
  std::vector<std::string> lines;
  ProcessControlStrings(rtl::WideToAnsi(AText), lines);
  for (const std::string& line : lines) width = std::max(width, TextWidth(rtl::AnsiToWide(line), AFont));
  switch (AField.GetJustification()) {
    case fjRightJustified: mark.SetX(AX2 - width - kSideGap); break;
    case fjCentered: mark.SetX(AX1 + (AX2 - AX1 - width) / 2); break;
    default: mark.SetX(AX1 + kSideGap); break;
  }
  mark.SetY(std::fabs(AUpper) + AFont.Size / 2.0 - 1);
  const TkxMeasurementUnit unit = GetMeasurementUnit();
  TkxScopeExit restore([&] { SetMeasurementUnit(unit); });
  SetMeasurementUnit(muPoints);
  InsertWatermark(mark, rtl::AnsiToWide(std::to_string(AField.GetPageNum())));
}

void TkxExPDFDocument::FlattenAndRemove(pdcore::TkxPDFormField& AField, int32_t APageNo) {
  {
    TkxFormField wrapper(&AField, APageNo, PageObjectsAlive());
    FlattenFormField(wrapper);
  }
  // The wrappers over the document's fields stand on what the removal frees.
  RetirePageObjects();
  // As RemoveFormField removes it, with the fields above it that it leaves without kids.
  if (pdcore::TkxPDPage* page = FPDDoc->GetPage(APageNo)) page->RemoveAnnots({&AField}, true);
}

void TkxExPDFDocument::FlattenFormFields(int32_t FieldNo) {
  int32_t pageNo = 0;
  pdcore::TkxPDFormField* field = nullptr;
  ForEachFormField([&](int32_t APageNo, int32_t, pdcore::TkxPDFormField& AField, int32_t ANumber) {
    if (ANumber != FieldNo) return false;
    pageNo = APageNo;
    field = &AField;
    return true;
  });
  if (field) FlattenAndRemove(*field, pageNo);
}

void TkxExPDFDocument::FlattenFormFields(const std::u16string& FieldName) {
  if (!FPDDoc) return;
  // The look-up's own rule (EFieldNotFound when no field has the name) picks the field;
  // it is then removed by its place, so the field drawn is the field removed.
  const std::unique_ptr<TkxFormField> found = GetFormField(FieldName);
  pdcore::TkxPDFormField* target = found ? found->GetPDFormField() : nullptr;
  if (!target) return;
  const int32_t pageNo = found->GetPageNum();
  pdcore::TkxPDPage* page = FPDDoc->GetPage(pageNo);
  const int32_t count = page ? page->GetFormFieldCount() : 0;
  for (int32_t i = 1; i <= count; ++i)
    if (page->GetFormField(i) == target) return FlattenAndRemove(*target, pageNo);
}

void TkxExPDFDocument::FlattenFormFieldByPage(int32_t APageNo) {
  if (!FPDDoc) return;
  pdcore::TkxPDPage* page = FPDDoc->GetPage(APageNo);
  if (!page) return;
  // Widgets that /Fields does not reach are no fields of the page's list, but live all
  // the same: each is flattened through a field made for it, after the listed ones.
  pdcore::TkxUnlistedWidgets unlisted = pdcore::FindUnlistedWidgets(*page);
  // Drawn from the last field to the first, then taken off the page together: one walk
  // of the form for the page, not one per field.
  std::vector<pdcore::TkxPDAnnot*> fields;
  BeginSharedOverlay();
  TkxScopeExit unshare([this] { EndSharedOverlay(); });
  auto flatten = [&](pdcore::TkxPDFormField* AField) {
    TkxFormField wrapper(AField, APageNo, PageObjectsAlive());
    FlattenFormField(wrapper);
    fields.push_back(AField);
  };
  for (int32_t k = page->GetFormFieldCount(); k >= 1; --k)
    if (pdcore::TkxPDFormField* field = page->GetFormField(k)) flatten(field);
  for (pdcore::TkxPDFormField* field : unlisted.Fields) flatten(field);
  // A widget of no field kind has nothing to draw; it goes all the same.
  for (const auto& widget : unlisted.Kindless) fields.push_back(widget.get());
  if (fields.empty()) return;
  RetirePageObjects();
  page->RemoveAnnots(fields, true);
}

void TkxExPDFDocument::FlattenFormFieldsOnPage(const std::u16string& APageRange) {
  if (!FPDDoc) return;
  for (int32_t pageNo : GetPages(APageRange, GetPageCount())) FlattenFormFieldByPage(pageNo);
}

void TkxExPDFDocument::ExportFDFDataTo(const std::u16string& AFileName) {
  // File names reach the file system as UTF-8, as every other path of the component.
  if (FPDDoc) FPDDoc->ExportToFDF(rtl::WideToUtf8(AFileName));
}

}  // namespace pdcomps
