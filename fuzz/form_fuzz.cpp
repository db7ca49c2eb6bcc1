// libFuzzer target: the form fields of any bytes loaded from memory: every field of each
// page read (names, kind, value, flags, options, colours, orientation), given a new value
// of its kind, new fields of every kind written into the first page, the values exported
// as FDF, then a full save into memory.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "engine/document/PDDocument.h"
#include "engine/document/PDFDFDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;
using fuzzdoc::Guarded;

namespace {

// Bounds that keep one input quick; they limit the work, not what the engine accepts.
constexpr size_t kMaxInput = 1 << 20;
// Only the field walk stops at this page; the export and the final save still get the whole
// document.
constexpr int32_t kMaxPages = 32;
constexpr int32_t kMaxOptions = 64;

// The getters have no guard of their own, so the first one to throw ends the reading of this
// field; the caller's guard catches it and goes on to set a value. The casts after the common
// getters pick out what only one kind of field offers.
void ReadField(TkxPDFormField& AField) {
  (void)AField.GetFieldName();
  (void)AField.GetAltFieldName();
  (void)AField.GetDefaultValue();
  (void)AField.GetValue();
  (void)AField.GetJustification();
  (void)AField.GetPreferences();
  (void)AField.GetOrientation();
  (void)AField.GetRotationAngle();
  (void)AField.GetBorderColor();
  (void)AField.GetBackGroundColor();
  (void)AField.GetTransparent();
  (void)AField.GetNeedAppearances();
  (void)AField.GetRect();
  if (auto* check = dynamic_cast<TkxPDFormCheckBox*>(&AField)) {
    (void)check->GetIsChecked();
    (void)check->GetSymbol();
  } else if (auto* radio = dynamic_cast<TkxPDFormRadioButton*>(&AField)) {
    (void)radio->GetSelectedItemIndex();
    (void)radio->GetSymbol();
    (void)radio->GetAtleastOneSelectedItem();
  } else if (auto* choice = dynamic_cast<TkxPDFormChoiceBox*>(&AField)) {
    for (int32_t i = 0; i < choice->GetOptionCount() && i < kMaxOptions; ++i) (void)choice->GetExportValue(i);
  } else if (auto* button = dynamic_cast<TkxPDFormPushButton*>(&AField)) {
    (void)button->GetNormalCaption();
    (void)button->GetDownCaption();
  } else if (auto* signature = dynamic_cast<TkxPDSignatureField*>(&AField)) {
    (void)signature->GetIsBlank();
    (void)signature->GetSignature();
  }
}

// A value of the field's own kind, or one that it may refuse.
std::u16string NewValue(TkxPDFormField& AField) {
  // The first option is preferred, being a value the field itself lists; the fixed word serves a
  // field without options.
  if (auto* check = dynamic_cast<TkxPDFormCheckBox*>(&AField))
    return check->GetOptionCount() > 0 ? rtl::AnsiToWide(check->GetOption(0)) : u"Yes";
  if (auto* radio = dynamic_cast<TkxPDFormRadioButton*>(&AField))
    return radio->GetOptionCount() > 0 ? rtl::AnsiToWide(radio->GetOptions(0)) : u"Off";
  if (auto* choice = dynamic_cast<TkxPDFormChoiceBox*>(&AField))
    return choice->GetOptionCount() > 0 ? rtl::AnsiToWide(choice->GetOptions(0)) : u"none";
  // Every remaining kind gets this text, push buttons and signatures included. It mixes a
  // non-ASCII letter with parentheses, which delimit literal strings in PDF syntax.
  return u"fuzz (\u00E9)";
}

// Makes a named field 80 wide and 20 high, owned by the caller: ATop 40 gives the rectangle (10,
// 40, 90, 60).
template <typename T>
std::unique_ptr<T> Blank(const std::string& AName, double ATop) {
  auto field = std::make_unique<T>();
  field->SetFieldName(AName);
  field->SetRect(TkxPDRect(10, ATop, 90, ATop + 20));
  return field;
}

// Each kind has its own guard, so a refused field does not keep the later ones from being added.
// AddFormField receives a bare pointer, and the field behind it is destroyed as soon as the step
// ends.
void AddFields(TkxPDDocument& ADoc) {
  Guarded([&] { ADoc.AddFormField(Blank<TkxPDFormTextField>("fuzz.text", 10).get(), 1); });
  Guarded([&] { ADoc.AddFormField(Blank<TkxPDFormCheckBox>("fuzz.check", 40).get(), 1); });
  Guarded([&] {
    auto radio = Blank<TkxPDFormRadioButton>("fuzz.radio", 70);
    for (const char16_t* value : {u"a", u"b"}) {
      auto item = Blank<TkxPDRadioItem>("", 70);
      item->SetValue(value);
      radio->AddRadioItem(std::move(item));
    }
    // Set after both items are in, so that "b" names an existing item, the second.
    radio->SetValue(u"b");
    ADoc.AddFormField(radio.get(), 1);
  });
  Guarded([&] {
    auto combo = Blank<TkxPDFormComboBox>("fuzz.combo", 100);
    combo->AddItem("x");
    combo->AddItem("Why", "y");
    combo->SetIsSortedList(true);
    ADoc.AddFormField(combo.get(), 1);
  });
  Guarded([&] { ADoc.AddFormField(Blank<TkxPDSignatureField>("fuzz.sig", 130).get(), 1); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  // Declared before the document so that it is destroyed after it, since the document reads from
  // this stream.
  rtl::TMemoryStream input;
  TkxPDDocument doc;
  if (!fuzzdoc::Load(doc, input, AData, ASize)) return 0;
  Guarded([&] {
    // Shared by all pages, so a field object met again, on the same page or a later one, is read
    // and changed once only.
    std::unordered_set<TkxPDFormField*> seen;
    const int32_t count = doc.GetPageCount();
    for (int32_t n = 1; n <= count && n <= kMaxPages; ++n)
      Guarded([&] {
        TkxPDPage* page = doc.GetPage(n);
        // Fields count from 1, like pages; a null page ends the loop before it is used.
        for (int32_t i = 1; page && i <= page->GetFormFieldCount(); ++i) {
          TkxPDFormField* field = page->GetFormField(i);
          if (!field || !seen.insert(field).second) continue;
          Guarded([&] { ReadField(*field); });
          // Guarded apart from the read, so a field whose getters throw is still given a value.
          Guarded([&] { field->SetValue(NewValue(*field)); });
        }
      });
  });
  // Runs after the walk, so the walk never meets these fields, and before the export and save,
  // which work on the changed document.
  Guarded([&] { AddFields(doc); });
  Guarded([&] {
    rtl::TMemoryStream fdf;
    TkxPDFDFDocument(&doc, &fdf, false).ExportToFDFDocument();
  });
  fuzzdoc::SaveFull(doc);
  return 0;
}
