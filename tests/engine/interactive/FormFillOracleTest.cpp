// Filling forms that others made: the reportlab form (text, a text field with widgets on
// two pages, check box, radio group of three, combo box with a repeated option, list
// box, and pikepdf's push button), its copy with XFA data, and the form-bearing files of
// the corpus. What the engine reads agrees with qpdf and pypdf; after values are set
// and the file saved (in full and as an update) qpdf and pypdf read those values, the
// XFA data is gone and qpdf --check passes.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFormField.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// The engine's fields by full name, each once.
std::map<std::string, TkxPDFormField*> FieldsByName(TkxPDDocument& ADoc) {
  std::map<std::string, TkxPDFormField*> fields;
  for (int32_t page = 1; page <= ADoc.GetPageCount(); ++page)
    for (int32_t i = 1; i <= ADoc.GetPage(page)->GetFormFieldCount(); ++i) {
      TkxPDFormField* field = ADoc.GetPage(page)->GetFormField(i);
      fields.emplace(field->GetFullQualifiedName(), field);
    }
  return fields;
}

// The kind qpdf's field type and flags name.
TkxFormFieldType KindOf(const formtest::TQpdfWidget& AWidget) {
  const int32_t flags = std::stoi(AWidget.Flags);
  if (AWidget.Type == "/Tx") return ftText;
  if (AWidget.Type == "/Sig") return ftSignature;
  if (AWidget.Type == "/Ch") return (flags & kxFfCombo) ? ftComboBox : ftListBox;
  return (flags & kxFfPushButton) ? ftButton : (flags & kxFfRadio) ? ftRadio : ftCheckBox;
}

// A qpdf value as text: "u:text" and "/Name" without their marks.
std::string QpdfText(const std::string& AValue) {
  if (AValue.rfind("u:", 0) == 0) return AValue.substr(2);
  if (!AValue.empty() && AValue[0] == '/') return AValue.substr(1);
  return AValue;
}

TEST(FormFillOracleTest, TheEngineReadsIndependentFormsAsTheOraclesDo) {
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  const std::filesystem::path form = formtest::IndependentForm(dir, false);
  const formtest::TOracleForm oracle = formtest::ReadForm(form);
  auto doc = pagetest::Load(form);
  const auto fields = FieldsByName(*doc);
  EXPECT_EQ(fields.size(), oracle.Pypdf.size()) << oracle.Output;
  for (const auto& [name, widgets] : oracle.Qpdf) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fields.count(name), 1u);
    TkxPDFormField* field = fields.at(name);
    EXPECT_EQ(field->GetFormFieldType(), KindOf(widgets.front()));
    EXPECT_EQ(rtl::WideToUtf8(field->GetValue()), QpdfText(widgets.front().Value));
    EXPECT_EQ(rtl::WideToUtf8(field->GetValue()), oracle.Pypdf.at(name));
  }
  // Each widget is one of the page's fields: two for "notes", three for "color".
  EXPECT_EQ(oracle.Qpdf.at("notes").size(), 2u);
  EXPECT_EQ(oracle.Qpdf.at("color").size(), 3u);
  EXPECT_EQ(doc->GetPage(1)->GetFormFieldCount(), 6);
  EXPECT_EQ(doc->GetPage(2)->GetFormFieldCount(), 2);
  EXPECT_EQ(doc->GetFormField(1, "notes"), doc->GetFormField(2, "notes"));
}

struct TFillCase {
  const char* Name;
  bool Xfa;
  bool Incremental;
};

class FormFillOracle : public ::testing::TestWithParam<TFillCase> {};

TEST_P(FormFillOracle, ValuesSetReadBackWithQpdfAndPypdf) {
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  const TFillCase& param = GetParam();
  TempDir dir;
  const std::filesystem::path source = formtest::IndependentForm(dir, param.Xfa);
  ASSERT_EQ(formtest::ReadForm(source).Xfa, param.Xfa);
  auto doc = pagetest::Load(source);
  auto fields = FieldsByName(*doc);
  const struct {
    const char* Name;
    std::u16string Value;
    const char* Read;   // as pypdf reads it back
    const char* Shown;  // as MuPDF reports it
  } values[] = {{"name", u"Zo\u00EB (\u20AC)", "Zo\u00EB (\u20AC)", "Zo\u00EB (\u20AC)"},
                {"agree", u"yes", "Yes", "Yes"},
                {"color", u"blue", "blue", "blue"},
                {"fruit", u"Apple", "Apple", "Apple"},
                {"size", u"L", "L", "L"},
                {"notes", u"on both pages", "on both pages", "on both pages"}};
  for (const auto& v : values) fields.at(v.Name)->SetValue(v.Value);
  const std::filesystem::path saved = dir / "filled.pdf";
  if (param.Incremental)
    pagetest::SaveIncremental(*doc, saved);
  else
    pagetest::SaveFull(*doc, saved);
  EXPECT_TRUE(pagetest::QpdfCheckClean(saved));

  const formtest::TOracleForm form = formtest::ReadForm(saved);
  for (const auto& v : values) EXPECT_EQ(form.Pypdf.at(v.Name), v.Read) << v.Name << "\n" << form.Output;
  EXPECT_FALSE(form.Xfa) << "values set, the XFA data goes";
  EXPECT_TRUE(form.NeedAppearances);
  // Only the named kid of the group is on; the check box shows its on state.
  const auto& color = form.Qpdf.at("color");
  ASSERT_EQ(color.size(), 3u);
  EXPECT_EQ(color[0].State, "/Off");
  EXPECT_EQ(color[1].State, "/Off");
  EXPECT_EQ(color[2].State, "/blue");
  EXPECT_EQ(form.Qpdf.at("agree")[0].State, "/Yes");
  for (const auto& widget : form.Qpdf.at("notes")) EXPECT_EQ(widget.Value, "u:on both pages");

  const auto widgets = formtest::MuWidgets(saved);
  for (const auto& v : values)
    for (const auto& widget : widgets.at(v.Name)) EXPECT_EQ(widget.Value, v.Shown) << v.Name;

  // Read again by the engine, the values are the ones set.
  auto reread = pagetest::Load(saved);
  const auto again = FieldsByName(*reread);
  EXPECT_EQ(again.at("name")->GetValue(), u"Zo\u00EB (\u20AC)");
  EXPECT_EQ(again.at("color")->GetValue(), u"blue");
}

INSTANTIATE_TEST_SUITE_P(Saves, FormFillOracle,
                         ::testing::Values(TFillCase{"Full", false, false}, TFillCase{"Update", false, true},
                                           TFillCase{"XfaFull", true, false}, TFillCase{"XfaUpdate", true, true}),
                         [](const ::testing::TestParamInfo<TFillCase>& AInfo) { return std::string(AInfo.param.Name); });

// A value a field cannot take is refused and changes nothing: the saved file reads as
// the source did.
TEST(FormFillOracleTest, RefusedValuesLeaveTheFormAsItWas) {
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  const std::filesystem::path source = formtest::IndependentForm(dir, true);
  auto doc = pagetest::Load(source);
  auto fields = FieldsByName(*doc);
  EXPECT_THROW(fields.at("agree")->SetValue(u"Maybe"), ExBadFormField);
  EXPECT_THROW(fields.at("color")->SetValue(u"purple"), ExBadFormField);
  EXPECT_THROW(fields.at("fruit")->SetValue(u"Cherry"), ExBadFormField);
  EXPECT_THROW(fields.at("size")->SetValue(u"XL"), ExBadFormField);
  const std::filesystem::path saved = dir / "unchanged.pdf";
  pagetest::SaveFull(*doc, saved);
  const formtest::TOracleForm before = formtest::ReadForm(source);
  const formtest::TOracleForm after = formtest::ReadForm(saved);
  EXPECT_EQ(after.Pypdf, before.Pypdf);
  EXPECT_EQ(after.NeedAppearances, before.NeedAppearances);
  EXPECT_TRUE(after.Xfa) << "nothing was set";
  for (const auto& [name, widgets] : before.Qpdf)
    for (size_t i = 0; i < widgets.size(); ++i) EXPECT_EQ(after.Qpdf.at(name)[i].State, widgets[i].State) << name;
}

// The form-bearing files of the corpus, damaged ones included: the pdforms driver fills
// every field and saves, in a child process per file bounded in time and memory. It
// must answer, never crash or hang; the save of a file that passes qpdf --check passes
// it too, and qpdf reads back each value that was set.
TEST(FormFillOracleTest, CorpusFormsFillAndSave) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  if (testsupport::BuiltProgram("pdforms").empty()) PD_SKIP_OR_FAIL("pdforms is not built");
  constexpr const char* kSeconds = "20";
  constexpr const char* kBytes = "2000000000";
  constexpr unsigned kWorkers = 4;
  std::vector<std::filesystem::path> forms;
  for (const auto& file : testsupport::CorpusFiles())
    if (testsupport::ReadFile(file).find("/AcroForm") != std::string::npos) forms.push_back(file);
  ASSERT_FALSE(forms.empty());
  TempDir dir;
  std::atomic<int> filled{0};
  const auto work = [&](size_t i, const std::function<void(std::string)>& fail) {
    const std::filesystem::path& file = forms[i];
    const auto out = dir / (std::to_string(i) + ".pdf");
    const auto fdf = dir / (std::to_string(i) + ".fdf");
    const testsupport::ToolResult run = annottest::BoundedDriver(
        "pdforms", {file.string(), "--fill", "--out", out.string(), "--fdf", fdf.string()}, kSeconds, kBytes);
    if (run.ExitCode == 2) return;  // the file refused with the engine's exception
    if (run.ExitCode != 0) {
      fail(file.string() + ": pdforms exit " + std::to_string(run.ExitCode) + ": " + run.Output.substr(0, 300));
      return;
    }
    if (pagetest::RunOracle({"qpdf", "--check", file.string()}).ExitCode != 0) return;
    const testsupport::ToolResult check = pagetest::RunOracle({"qpdf", "--check", out.string()});
    if (check.ExitCode != 0) fail(file.string() + ": filled save fails qpdf --check: " + check.Output.substr(0, 300));
    // The values set, by field name and the page the driver met the field on; widgets
    // of other pages may be no widgets of the form (qpdf lists those too).
    std::map<std::pair<std::string, int>, std::string> set;
    for (const std::string& line : annottest::Lines(run.Output)) {
      const std::vector<std::string> f = annottest::Fields(line, '|');
      if (f.size() >= 6 && f[5].rfind("filled ", 0) == 0) set[{f[1], std::stoi(f[0])}] = f[5].substr(7);
    }
    const formtest::TOracleForm form = formtest::ReadForm(out);
    for (const auto& [name, widgets] : form.Qpdf)
      for (const auto& widget : widgets) {
        const auto value = set.find({name, widget.Page});
        if (value == set.end()) continue;
        ++filled;
        if (QpdfText(widget.Value) != value->second)
          fail(file.string() + ": " + name + " reads " + widget.Value + ", set " + value->second);
      }
  };
  for (const std::string& problem : annottest::InParallel(forms.size(), kWorkers, work)) ADD_FAILURE() << problem;
  EXPECT_GT(filled.load(), 0);
}

}  // namespace
