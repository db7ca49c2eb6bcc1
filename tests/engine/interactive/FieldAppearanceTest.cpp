// Appearance streams of form fields, field side (a value set on a real form) and page
// side (new fields): with /NeedAppearances removed, pdftotext finds the values in them
// and pdftoppm draws them where the widgets are, frame colours included. Line breaking,
// colour operands and default-appearance parsing are checked on their own.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFieldContent.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDRadioItem.h"
#include "tests/engine/interactive/FormTestSupport.h"
#include "tests/engine/objects/RoundTripSupport.h"

using namespace pdcore;
using annottest::Rgb;
using testsupport::TempDir;

namespace {


// A copy of APath without /NeedAppearances, checked by qpdf; its text as pdftotext
// -layout reads it.
std::filesystem::path Stripped(const std::filesystem::path& APath, const TempDir& ADir, std::string& AText) {
  // The copy is named after the stem, so filled.pdf gives filled-ap.pdf next to it in ADir and the
  // saved file stays as it was. Two inputs with the same stem would share one copy.
  const std::filesystem::path out = ADir / (APath.stem().string() + "-ap.pdf");
  const testsupport::ToolResult stripped = annottest::PythonRun("without_need_appearances.py", {APath.string(), out.string()});
  // The ASSERT macros need a void function and this one returns a path, so a failure is recorded
  // here and the remaining steps still run.
  EXPECT_EQ(stripped.ExitCode, 0) << stripped.Output;
  // qpdf looks at the file as the engine saved it, not at the rewritten copy, whose structure
  // comes from the script.
  EXPECT_EQ(roundtrip::QpdfCheck(APath), 0);
  const testsupport::ToolResult text = annottest::RunBounded({"pdftotext", "-layout", out.string(), "-"});
  EXPECT_EQ(text.ExitCode, 0) << text.Output;
  AText = text.Output;
  return out;
}

// Whether the pixel at (AX, AY) (72 dpi, top-down) is dark, light.
bool Dark(const annottest::TImage& AImage, int AX, int AY) {
  // All three channels must be low, so a saturated colour is not dark: pure blue (0, 0, 255) fails
  // on its last channel. The checks on blue frames below rely on this.
  const uint8_t* p = AImage.At(AX, AY);
  return p[0] < 90 && p[1] < 90 && p[2] < 90;
}
// Not the opposite of Dark: channels from 90 to 200, such as the greys of smoothed glyph edges,
// are neither, so a pixel that is not dark still has to be tested for being light.
bool Light(const annottest::TImage& AImage, int AX, int AY) {
  const uint8_t* p = AImage.At(AX, AY);
  return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

using annottest::DarkPixels;

}  // namespace

// ---- Building blocks

TEST(FieldContentTest, LinesBreakBeforeTheWordThatReachesTheWidth) {
  // Each character is one unit wide, so the widths in the table simply count characters.
  auto unit = [](char16_t) { return 1.0; };
  struct TCase {
    const char16_t* Text;
    double Width;
    // A line that exactly reaches the width is already broken: "b c" is 3 wide, so it stays whole
    // at 4 and is split at 3. The count starts again after a break in the text, the blank before a
    // new break stays on the old line, and a word longer than the width is neither cut nor
    // preceded by an empty line.
    const char16_t* Broken;
  } const cases[] = {
      {u"one two", 6, u"one \r\ntwo"},
      {u"one two three", 9, u"one two \r\nthree"},
      {u"short", 10, u"short"},
      {u"averyverylongword x", 5, u"averyverylongword \r\nx"},
      {u"a\r\nb c", 4, u"a\r\nb c"},
      {u"a\r\nb c", 3, u"a\r\nb \r\nc"},
      {u"", 3, u""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(fieldcontent::InsertLineBreakByWidth(c.Text, c.Width, unit), c.Broken) << (const char*)c.Text;
  // A \r\n pair counts as one break, and a lone \n or \r as one each: a, b, c, d. Taken as two
  // breaks, the pair would give five lines.
  EXPECT_EQ(fieldcontent::SplitLines(u"a\r\nb\nc\rd").size(), 4u);
}

TEST(FieldContentTest, BlackFramesAreDrawnBlackAndTransparentOnesNotAtAll) {
  EXPECT_EQ(fieldcontent::ColorOperands(Rgb(0, 0, 0)), "0 0 0");
  EXPECT_EQ(fieldcontent::ColorOperands(Rgb(0, 0, 1)), "0 0 1");
  // A colour that was never set gives no operands at all, which is how it differs from black,
  // whose operands are three zeros.
  EXPECT_EQ(fieldcontent::ColorOperands(TkxPDColorValue{}), "");
  TkxFieldLook look;
  look.Background = Rgb(0, 0, 0);
  look.FontTag = "F";
  // Half the font size per character: the five characters of the value are 25 wide at size 10. No
  // real font is needed.
  const auto measure = [](std::u16string_view AText, int32_t ASize) { return AText.size() * ASize * 0.5; };
  const std::string content = fieldcontent::TextField(100, 20, look, u"a(b)\\", false, measure);
  // rfind from position 0 can only match at the start, so this demands that the background fill
  // comes first. Drawn later, it would cover the text.
  EXPECT_EQ(content.rfind("0 0 0 rg 0 0 100 20 re f ", 0), 0u) << content;
  // RG sets the stroke colour. The look has no border colour, so none may be written.
  EXPECT_EQ(content.find(" RG"), std::string::npos) << content;
  EXPECT_NE(content.find("(a\\(b\\)\\\\) Tj"), std::string::npos) << content;
}

TEST(FieldContentTest, DefaultAppearancesGiveOnlyNumbers) {
  // Size and colour may come in either order. Fractions of a size are dropped (14.4 gives 14),
  // sizes stop at 1000, and a grey is written as three equal operands held to 1, so "2 g" gives "1
  // 1 1". Size 0 counts as found. Foreign operators are passed over and never reach the results.
  struct TCase {
    const char* DA;
    bool Found;
    int32_t Size;
    const char* Color;
  } const cases[] = {
      {"/Helv 10 Tf 0 g", true, 10, "0 0 0"},
      {"0 0 1 rg /Cour 14.4 Tf", true, 14, "0 0 1"},
      {"/Helv 0 Tf 2 g", true, 0, "1 1 1"},
      {"/Helv 12 Tf (x) Tj ET 0 g", true, 12, "0 0 0"},
      {"/Helv Tf ) Tj ET (", false, -1, "keep"},
      {"/Helv 1e9 Tf", true, 1000, "keep"},
  };
  for (const TCase& c : cases) {
    // Neither start value is a possible result, so a row that expects -1 or "keep" proves that the
    // parser left that output untouched.
    int32_t size = -1;
    std::string color = "keep";
    EXPECT_EQ(fieldcontent::ParseDefaultAppearance(c.DA, size, color), c.Found) << c.DA;
    EXPECT_EQ(size, c.Size) << c.DA;
    EXPECT_EQ(color, c.Color) << c.DA;
  }
}

// ---- Field side: values set on the reportlab form

TEST(FieldAppearanceTest, ValuesSetOnARealFormAreWhatViewersShow) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  TempDir dir;
  const std::filesystem::path source = formtest::IndependentForm(dir, false);
  auto doc = pagetest::Load(source);
  doc->GetFormField(1, "name")->SetValue(u"Zoe (Quill)");
  doc->GetFormField(1, "fruit")->SetValue(u"Banana");
  doc->GetFormField(1, "size")->SetValue(u"L");
  // The field is fetched through page 1, but its value is also looked for on page 2 below, so
  // setting it has to renew the appearance of a widget on another page.
  doc->GetFormField(1, "notes")->SetValue(u"second");
  const std::filesystem::path saved = dir / "filled.pdf";
  pagetest::SaveFull(*doc, saved);

  std::string text;
  const std::filesystem::path shown = Stripped(saved, dir, text);
  for (const char* value : {"Zoe (Quill)", "Banana", "second"}) EXPECT_NE(text.find(value), std::string::npos) << text;
  EXPECT_EQ(text.find("Ann"), std::string::npos) << text;

  // The text field "name" lies at x 72..272, y 700..724 (PDF), top-down 68..92 on 792.
  const annottest::TImage page = annottest::Render(shown, 1, 72, dir);
  ASSERT_GT(page.Width, 0);
  // Its black border is drawn black, its white background white, its value inside.
  EXPECT_TRUE(Dark(page, 72, 80));
  // The top edge of the frame, 792 - 724 = 68; the check before it reads the left edge at x 72.
  EXPECT_TRUE(Dark(page, 150, 68));
  EXPECT_TRUE(Light(page, 260, 80));
  // The area starts two pixels inside the frame, so border pixels cannot pass for text.
  EXPECT_GT(DarkPixels(page, 74, 70, 180, 90), 20);
  // The "notes" widget on page 2 shows the value too.
  const annottest::TImage second = annottest::Render(shown, 2, 72, dir);
  ASSERT_GT(second.Width, 0);
  EXPECT_GT(DarkPixels(second, 74, 70, 180, 90), 20);
}

// ---- Page side: new fields

TEST(FieldAppearanceTest, NewFieldsAreDrawnByTheirAppearances) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792] /Rotate 90"});
  for (int32_t page : {1, 2}) {
    auto single = std::make_unique<TkxPDFormTextField>();
    single->SetFieldName("single" + std::to_string(page));
    // Left, top, right, bottom, measured down from the top of the page. At 72 dpi these are also
    // the pixel positions read further down.
    single->SetRect(TkxPDRect(100, 50, 300, 74));
    single->SetBorderColor(Rgb(0, 0, 0));
    single->SetBackGroundColor(Rgb(1, 1, 1));
    single->GetFont()->SetSize(16);
    single->SetJustification(fjRightJustified);
    single->SetValue(u"Right");
    // get() leaves ownership with the unique_ptr, so the field object is gone at the end of each
    // pass, before the document is saved.
    doc->AddFormField(single.get(), page);

    auto multi = std::make_unique<TkxPDFormTextField>();
    multi->SetFieldName("multi" + std::to_string(page));
    multi->SetRect(TkxPDRect(100, 100, 220, 200));
    multi->SetIsMultiLine(true);
    multi->GetFont()->SetSize(16);
    multi->SetValue(u"alpha beta gamma delta epsilon");
    doc->AddFormField(multi.get(), page);

    auto combo = std::make_unique<TkxPDFormComboBox>();
    combo->SetFieldName("combo" + std::to_string(page));
    combo->SetRect(TkxPDRect(100, 250, 250, 270));
    combo->GetFont()->SetSize(16);
    for (const char* item : {"one", "Zwei"}) combo->AddItem(item);
    // The index counts from zero, so this picks "Zwei", the text looked for on both pages.
    combo->SetSelectedItemIndex(1);
    doc->AddFormField(combo.get(), page);

    auto button = std::make_unique<TkxPDFormPushButton>();
    button->SetFieldName("button" + std::to_string(page));
    button->SetRect(TkxPDRect(300, 250, 400, 280));
    button->GetFont()->SetSize(16);
    button->SetNormalCaption("Press");
    doc->AddFormField(button.get(), page);
  }
  auto password = std::make_unique<TkxPDFormTextField>();
  password->SetFieldName("password");
  password->SetRect(TkxPDRect(100, 300, 300, 324));
  password->SetIsPasswordField(true);
  password->GetFont()->SetSize(16);
  password->SetValue(u"hunter2");
  doc->AddFormField(password.get(), 1);
  for (const bool checked : {true, false}) {
    auto check = std::make_unique<TkxPDFormCheckBox>();
    check->SetFieldName(checked ? "on" : "off");
    const double left = checked ? 400 : 440;
    check->SetRect(TkxPDRect(left, 50, left + 20, 70));
    check->SetBorderColor(Rgb(0, 0, 1));
    check->SetIsChecked(checked);
    doc->AddFormField(check.get(), 1);
  }
  auto radio = std::make_unique<TkxPDFormRadioButton>();
  radio->SetFieldName("radio");
  radio->SetRect(TkxPDRect(400, 100, 460, 120));
  for (const auto& [value, left] : {std::pair{u"x", 400.0}, std::pair{u"y", 440.0}}) {
    auto item = std::make_unique<TkxPDRadioItem>();
    // Item rectangles are in page coordinates too, not relative to the rectangle of the group.
    item->SetRect(TkxPDRect(left, 100, left + 20, 120));
    item->SetValue(value);
    radio->AddRadioItem(std::move(item));
  }
  radio->SetValue(u"y");
  doc->AddFormField(radio.get(), 1);
  const std::filesystem::path saved = dir / "new.pdf";
  pagetest::SaveFull(*doc, saved);

  std::string text;
  const std::filesystem::path shown = Stripped(saved, dir, text);
  for (const char* value : {"Right", "alpha", "epsilon", "Zwei", "Press"}) {
    const size_t first = text.find(value);
    EXPECT_NE(first, std::string::npos) << value << "\n" << text;
    // If the first search failed, first + 1 wraps round to 0 and the whole text is searched again,
    // so this fails as well.
    EXPECT_NE(text.find(value, first + 1), std::string::npos) << "on both pages: " << value << "\n" << text;
  }
  // A password shows as stars.
  EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  // One star for each of the seven characters of the value.
  EXPECT_NE(text.find("*******"), std::string::npos) << text;
  // The multi-line value is broken: its first and last words are on different lines.
  const size_t alpha = text.find("alpha"), epsilon = text.find("epsilon");
  ASSERT_NE(epsilon, std::string::npos);
  EXPECT_NE(text.substr(alpha, epsilon - alpha).find('\n'), std::string::npos) << text;

  const annottest::TImage page = annottest::Render(shown, 1, 72, dir);
  ASSERT_GT(page.Width, 0);
  // Black border drawn black; the right-aligned value sits in the right half.
  EXPECT_TRUE(Dark(page, 100, 62));
  EXPECT_GT(DarkPixels(page, 220, 52, 298, 72), 20);
  EXPECT_EQ(DarkPixels(page, 102, 52, 180, 72), 0);
  EXPECT_GT(DarkPixels(page, 102, 102, 218, 198), 40);
  EXPECT_GT(DarkPixels(page, 302, 252, 398, 278), 20);
  // The checked box shows its symbol, the unchecked one its blue frame only; of the
  // radio items the one that is on.
  EXPECT_GT(DarkPixels(page, 402, 52, 418, 68), 10);
  // The inset leaves out most of the frame, and its blue would not count as dark anyway.
  EXPECT_EQ(DarkPixels(page, 442, 52, 458, 68), 0);
  // The left edge of the unchecked box at half its height. White also has a high blue channel, so
  // red must be low as well.
  const uint8_t* frame = page.At(440, 60);
  EXPECT_TRUE(frame[2] > 150 && frame[0] < 100) << int(frame[0]) << " " << int(frame[2]);
  EXPECT_EQ(DarkPixels(page, 402, 102, 418, 118), 0);
  EXPECT_GT(DarkPixels(page, 442, 102, 458, 118), 10);
}
