// Field values and names in every script, on a form made by pikepdf: each value is set
// on a text field, a multi-line one, a combo box, a list box and shown as a push
// button's caption. Values outside the code page are drawn in composite fonts, so with
// /NeedAppearances removed pdftotext reads them back, MuPDF draws ink in every box and
// pdffonts lists a Type 0 font with a ToUnicode map; Latin-1 keeps the simple font.
// Field names outside the code page are found by name and read back by pypdf.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDPageAnnots.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/content/WriterTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"
#include "tests/engine/objects/RoundTripSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

struct TScriptCase {
  const char* Script;
  std::u16string Value;
};

// U+1FAE8 (a face of Unicode 15) is in no installed font: it is drawn as the missing
// glyph and still reads back.
const TScriptCase kScripts[] = {
    {"Latin-1", u"Zo\u00EB M\u00FCller"},
    {"Greek", u"\u0391\u03B8\u03AE\u03BD\u03B1"},
    {"Cyrillic", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
    {"Arabic", u"\u0645\u0631\u062D\u0628\u0627"},
    {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD"},
    {"Devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947"},
    {"Chinese", u"\u5317\u4EAC"},
    {"Japanese", u"\u3072\u3089\u304C\u306A"},
    {"Emoji", u"ok \U0001FAE8"},
};

// The field kinds of make_unicode_form.py and their top-down boxes.
struct TKind {
  const char* Name;
  int Left, Top, Right, Bottom;
};
const TKind kKinds[] = {{"text", 50, 50, 350, 80},
                        {"multi", 50, 100, 350, 160},
                        {"combo", 50, 180, 350, 210},
                        {"list", 50, 230, 350, 290},
                        {"button", 50, 310, 350, 340}};

// The form of make_unicode_form.py for AValues, with further text fields ANames on page 1.
std::filesystem::path UnicodeForm(const TempDir& ADir, const std::vector<std::u16string>& AValues,
                                  const std::string& ANames) {
  const std::filesystem::path form = ADir / "unicode-form.pdf";
  std::vector<std::string> args = {form.string(), ANames};
  for (const std::u16string& value : AValues) args.push_back(rtl::WideToUtf8(value));
  const testsupport::ToolResult made = annottest::PythonRun("make_unicode_form.py", args);
  EXPECT_EQ(made.ExitCode, 0) << made.Output;
  return form;
}

size_t Occurrences(const std::string& AText, const std::string& AWhat) {
  size_t n = 0;
  for (size_t at = AText.find(AWhat); !AWhat.empty() && at != std::string::npos; at = AText.find(AWhat, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(FieldScriptsTest, ValuesOfEveryScriptShowInEveryKindOfField) {
  for (const char* tool : {"pdftotext", "pdffonts", "mutool", "qpdf"}) PD_SKIP_WITHOUT_TOOL(tool);
  TempDir dir;
  std::vector<std::u16string> values;
  for (const TScriptCase& c : kScripts) values.push_back(c.Value);
  const std::filesystem::path form = UnicodeForm(dir, values, "");
  TkxPDDocument doc;
  doc.LoadDocument(form.string(), false);
  for (int32_t page = 1; page <= doc.GetPageCount(); ++page) {
    const std::u16string& value = values[static_cast<size_t>(page - 1)];
    for (int32_t i = 1; i <= doc.GetPage(page)->GetFormFieldCount(); ++i) {
      TkxPDFormField* field = doc.GetPage(page)->GetFormField(i);
      ASSERT_NE(field, nullptr);
      // A push button shows its caption, which the form gives; setting a value draws it.
      field->SetValue(dynamic_cast<TkxPDFormPushButton*>(field) ? u"" : value);
    }
  }
  const std::filesystem::path filled = dir / "filled.pdf";
  annottest::SaveFull(doc, filled);
  EXPECT_EQ(roundtrip::QpdfCheck(filled), 0);
  const std::filesystem::path shown = dir / "shown.pdf";
  const testsupport::ToolResult stripped =
      annottest::PythonRun("without_need_appearances.py", {filled.string(), shown.string()});
  ASSERT_EQ(stripped.ExitCode, 0) << stripped.Output;

  for (size_t i = 0; i < std::size(kScripts); ++i) {
    const TScriptCase& c = kScripts[i];
    SCOPED_TRACE(c.Script);
    const std::string page = std::to_string(i + 1);
    const std::string expected = writertest::Squeezed(rtl::WideToUtf8(c.Value));
    const std::string text = writertest::Squeezed(
        writertest::ToolOutput({"pdftotext", "-q", "-enc", "UTF-8", "-f", page, "-l", page, shown.string(), "-"}));
    EXPECT_EQ(Occurrences(text, expected), std::size(kKinds)) << text;

    const annottest::TImage image = annottest::MuRender(shown, static_cast<int>(i + 1), 72, dir);
    ASSERT_GT(image.Width, 0);
    for (const TKind& kind : kKinds)
      EXPECT_GT(annottest::DarkPixels(image, kind.Left + 3, kind.Top + 3, kind.Right - 3, kind.Bottom - 3), 15)
          << kind.Name;

    const std::string fonts = writertest::ToolOutput({"pdffonts", "-f", page, "-l", page, shown.string()});
    if (i == 0) {
      // Latin-1 keeps the simple font, and no composite one is made.
      EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(Helvetica\s+TrueType\s+WinAnsi)"))) << fonts;
      EXPECT_EQ(fonts.find("Identity-H"), std::string::npos) << fonts;
    } else {
      // type, encoding, emb, sub, uni
      EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(CID [^\n]*Identity-H\s+yes\s+no\s+yes)"))) << fonts;
    }
  }
}

TEST(FieldScriptsTest, NamesOutsideTheCodePageAreFilledByNameAndReadBack) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  if (testsupport::BuiltProgram("pdforms").empty()) PD_SKIP_OR_FAIL("pdforms is not built");
  TempDir dir;
  const std::string greek = "\u038C\u03BD\u03BF\u03BC\u03B1", chinese = "\u540D\u5B57";
  const std::filesystem::path form = UnicodeForm(dir, {u"x"}, greek + "|" + chinese);
  const std::filesystem::path filled = dir / "named.pdf";
  const testsupport::ToolResult run = annottest::BoundedDriver(
      "pdforms", {form.string(), "--set", greek + "=\u0391\u03B8\u03AE\u03BD\u03B1", "--set", chinese + "=\u5317\u4EAC",
                  "--out", filled.string()},
      annottest::kOracleSeconds, "4000000000");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // The driver lists the fields by their decoded full names.
  EXPECT_NE(run.Output.find("|" + greek + "|text||0|filled"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("|" + chinese + "|text||0|filled"), std::string::npos) << run.Output;

  const testsupport::ToolResult read = annottest::PythonRun("form_fields.py", {filled.string()});
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  EXPECT_NE(read.Output.find("pypdf|" + greek + "|\u0391\u03B8\u03AE\u03BD\u03B1"), std::string::npos) << read.Output;
  EXPECT_NE(read.Output.find("pypdf|" + chinese + "|\u5317\u4EAC"), std::string::npos) << read.Output;

  // Engine look-ups by name compare the decoded names.
  TkxPDDocument doc;
  doc.LoadDocument(filled.string(), false);
  TkxPDFormField* field = doc.GetPage(1)->GetAnnots()->GetFormField(rtl::Utf8ToWide(chinese));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetValue(), u"\u5317\u4EAC");
  EXPECT_EQ(field->GetFullName(), rtl::Utf8ToWide(chinese));
}
