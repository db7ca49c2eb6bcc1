// Styled text out and text watermarks: every style of every kind of face is written in
// the font of that face and style (pdffonts), as wide as that font's metrics say
// (pdftotext -bbox against the URW metrics of the standard fonts, and fontTools on the
// embedded programs), bold visibly heavier (pdftoppm), with no letter spacing that
// stretches one font to another's widths, and one font dictionary per description.
#include <gtest/gtest.h>

#include <regex>

#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
namespace fs = std::filesystem;

namespace {

// The tests write short runs through TextOut or InsertWatermark, save the document and read the
// file back with outside programs, so the expected names and widths do not come from the
// component. In the measuring tests the vertical position identifies a case: the top at which a
// run is written is the key by which WordAt finds it again. OracleRows brings the Python script's
// answers in as rows of fields, and FcMatch supplies the expected name where an installed font
// must be used. Tests return early when a tool they need is unavailable.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kWord = "Handgloves";
// TextOut is given no size in these tests, so the width checks also rely on this being its
// default.
constexpr double kSize = 12;

fs::path FontOracle() { return testsupport::SourceDir() / "tests/components/document/oracles/font_programs.py"; }

// "name" or "widths" lines of the oracle, split at "|".
std::vector<std::vector<std::string>> OracleRows(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {kPython, FontOracle().string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  const testsupport::ToolResult r = testsupport::RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // An empty field between two bars is kept, but one after the last bar is lost: "a||b" gives
    // three fields, "a|" only one. Callers therefore check the size or use at().
    for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// fontconfig's own answer for a family and style: "family|postscript name".
std::string FcMatch(const std::string& AFamily, bool ABold, bool AItalic) {
  // For example "Arial:bold:italic".
  const std::string pattern = AFamily + (ABold ? ":bold" : "") + (AItalic ? ":italic" : "");
  // fc-match answers with the nearest font even when the family is not installed, so a caller that
  // needs the family itself must compare the first part.
  return testsupport::RunTool({"fc-match", "-f", "%{family[0]}|%{postscriptname}", pattern}).Output;
}

struct TStyle {
  const char* Name;
  const char* Open;
  const char* Close;
  bool Bold, Italic;
};
// The order matters twice: it is the index into TFace::Standard, and regular must come before
// bold, whose ink is compared with the regular ink recorded earlier.
const TStyle kStyles[] = {{"regular", "", "", false, false},
                          {"bold", "<B>", "</B>", true, false},
                          {"italic", "<I>", "</I>", false, true},
                          {"bold italic", "<B><I>", "</I></B>", true, true}};

// A face and the standard font each style writes; an installed face writes its own
// program, which fontconfig names.
struct TFace {
  const char* Face;
  // Indexed like kStyles. A null entry, as the empty list of DejaVu Serif leaves in all four
  // places, means that an embedded program is expected.
  const char* Standard[4];
};
const TFace kFaces[] = {
    {"Arial", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {"Courier New", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {"Times New Roman", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
    {"DejaVu Serif", {}},
    // No alias and no installed font knows it: Helvetica of the style.
    {"Qzxv Unknown Face", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
};

// Dark pixels inside a word's box.
int Ink(const marktest::TPixels& APixels, const marktest::TWord& AWord) {
  int ink = 0;
  // The box's coordinates serve directly as pixel indexes, so this relies on a rendering of one
  // pixel per point. The + 1 takes in the last, partly covered row or column: a YMax of 42.3
  // includes row 42.
  for (int y = static_cast<int>(AWord.YMin); y < static_cast<int>(AWord.YMax) + 1 && y < APixels.Height; ++y)
    for (int x = static_cast<int>(AWord.XMin); x < static_cast<int>(AWord.XMax) + 1 && x < APixels.Width; ++x) {
      const marktest::TPixels::TRgb p = APixels.At(x, y);
      // Dark means a channel average below 128: a grey of 127 sums to 381 and counts, one of 128
      // sums to 384 and does not.
      ink += p.R + p.G + p.B < 384 ? 1 : 0;
    }
  return ink;
}

// The word on the row of a case: the runs of each case stand on their own line.
marktest::TWord WordAt(const std::vector<marktest::TWord>& AWords, double ATop) {
  // The tolerance of one font size, 12, is smaller than the distance between rows, 28 or 100 in
  // the tests below, so a neighbouring row cannot match.
  for (const marktest::TWord& w : AWords)
    if (w.Text == kWord && std::abs(w.YMin - ATop) < kSize) return w;
  // An empty Text tells the caller that nothing was found.
  return {};
}

class StyledTextTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    Load(pagetest::MakePdf(1));
    // Points, so that the positions given to TextOut compare with pdftotext's boxes without
    // conversion.
    Doc.SetMeasurementUnit(muPoints);
  }
};

TEST_F(StyledTextTest, EveryStyleOfEveryFaceIsWrittenAndMeasuredInItsOwnFont) {
  for (const char* tool : {"pdffonts", "pdftotext", "pdftoppm", "fc-match", kPython})
    if (!testsupport::OracleAvailable(tool)) return;
  struct TCase {
    std::string Face, Style, BaseFont;
    bool Embedded;
    double Top;
  };
  std::vector<TCase> cases;
  for (const TFace& face : kFaces)
    for (size_t s = 0; s < std::size(kStyles); ++s) {
      const TStyle& style = kStyles[s];
      // The null check is needed because a std::string must not be built from a null pointer.
      std::string expected = face.Standard[s] ? face.Standard[s] : "";
      if (expected.empty()) {
        const std::string fc = FcMatch(face.Face, style.Bold, style.Italic);
        // Another family in the answer means fontconfig fell back to a substitute, whose name
        // would be a wrong expectation.
        if (fc.substr(0, fc.find('|')) != face.Face) PD_SKIP_OR_FAIL(std::string(face.Face) + " is not installed");
        expected = fc.substr(fc.find('|') + 1);
      }
      // Taken before the case is added, so the rows start at 30 and the last of the 24 cases
      // stands at 30 + 28 * 23 = 674.
      const double top = 30 + 28 * static_cast<double>(cases.size());
      cases.push_back({face.Face, style.Name, expected, !face.Standard[s], top});
      Doc.TextOut(rtl::AnsiToWide(std::string("<FONT FACE=\"") + face.Face + "\">" + style.Open + kWord + style.Close +
                                  "</FONT>"),
                  u"1", 72, top);
    }
  const fs::path out = Save("styled.pdf");

  const std::vector<marktest::TFontRow> fonts = marktest::Fonts(out);
  const std::vector<marktest::TWord> words = marktest::Words(out, 1);
  std::vector<std::string> pairs = {"widths", out.string(), std::to_string(kSize)};
  // One request per case in the order of cases, so that widths[i] belongs to cases[i] below.
  for (const TCase& c : cases) pairs.push_back(c.BaseFont + ":" + kWord);
  const std::vector<std::vector<std::string>> widths = OracleRows(pairs);
  ASSERT_EQ(widths.size(), cases.size());
  const marktest::TPixels pixels = marktest::Render(out, 1);
  std::map<std::string, int> regularInk;
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Face + " " + c.Style);
    // Several cases share a row here, since Arial, Helvetica and the unknown face expect the same
    // base fonts.
    const auto row = std::find_if(fonts.begin(), fonts.end(), [&](const marktest::TFontRow& f) { return f.Name == c.BaseFont; });
    ASSERT_NE(row, fonts.end()) << marktest::Describe(fonts);
    EXPECT_EQ(row->Type, "TrueType");
    EXPECT_EQ(row->Embedded, c.Embedded);
    // The same word is written for all cases, so only the row tells them apart.
    const marktest::TWord word = WordAt(words, c.Top);
    ASSERT_FALSE(word.Text.empty());
    EXPECT_NEAR(word.XMin, 72, 0.5);
    const double metric = std::stod(widths[i].at(2));
    ASSERT_GT(metric, 0);
    EXPECT_NEAR(word.XMax - word.XMin, metric, 0.01 * metric) << "as wide as the written font's metrics";
    const int ink = Ink(pixels, word);
    if (c.Style == "regular") regularInk[c.Face] = ink;
    if (c.Style == "bold") {
      // Integer arithmetic: with 200 dark pixels in the regular word, bold needs more than 220.
      EXPECT_GT(ink, regularInk[c.Face] * 11 / 10) << "bold is heavier";
    }
  }
  // The embedded programs are the installed faces, under their own names.
  for (const std::vector<std::string>& f : OracleRows({"names", out.string()}))
    if (f.size() >= 7 && f[3] == "yes") {
      // DejaVu Serif is the one face in kFaces without standard names, so another family here
      // would mean a program embedded for a face that should only be named.
      EXPECT_EQ(f[4], "DejaVu Serif");
      EXPECT_EQ(f[6], f[1]) << "the /BaseFont is the program's PostScript name";
    }
}

// Letter spacing would stretch the glyphs of one font to another font's widths.
void ExpectNoLetterSpacing(const fs::path& APdf) {
  testsupport::TempDir dir;
  const fs::path plain = dir / "plain.pdf";
  // The streams are uncompressed so that their operators can be searched as text. A failed
  // assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", APdf.string(), plain.string()}).ExitCode, 0);
  const std::string text = testsupport::ReadFile(plain);
  const std::regex spacing(R"(([-0-9.]+) Tc)");
  int count = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), spacing); it != std::sregex_iterator(); ++it, ++count)
    EXPECT_EQ(std::stod((*it)[1]), 0) << (*it)[0];
  // Without a single Tc operator the loop would have checked nothing and passed.
  EXPECT_GT(count, 0);
}

TEST_F(StyledTextTest, WatermarksWriteTheirFaceWithoutLetterSpacing) {
  for (const char* tool : {"pdffonts", "pdftotext", "qpdf", kPython})
    if (!testsupport::OracleAvailable(tool)) return;
  const std::pair<const char*, const char*> faces[] = {{"Courier New", "Courier"}, {"Times New Roman", "Times-Roman"}};
  double top = 100;
  for (const auto& [face, written] : faces) {
    TkxTextWatermarkTemplate mark;
    mark.SetText(rtl::AnsiToWide(kWord));
    TFont font;
    font.Name = rtl::AnsiToWide(face);
    font.Size = static_cast<int32_t>(kSize);
    mark.SetFont(font);
    // Each mark gets its own row, 100 points below the one before, for WordAt to find.
    mark.SetY(top);
    mark.SetX(72);
    Doc.InsertWatermark(mark, u"1");
    top += 100;
  }
  const fs::path out = Save("marks.pdf");
  ExpectNoLetterSpacing(out);
  const std::vector<marktest::TWord> words = marktest::Words(out, 1);
  // The two requests must stay in the order of faces, because the rows are matched by index.
  const std::vector<std::vector<std::string>> widths = OracleRows(
      {"widths", out.string(), std::to_string(kSize), std::string("Courier:") + kWord, std::string("Times-Roman:") + kWord});
  // Starts again at the first mark's position and walks the same rows.
  top = 100;
  for (size_t i = 0; i < std::size(faces); ++i, top += 100) {
    SCOPED_TRACE(faces[i].first);
    EXPECT_FALSE(marktest::FindWord(words, kWord).Text.empty());
    const marktest::TWord word = WordAt(words, top);
    const double metric = std::stod(widths.at(i).at(2));
    EXPECT_NEAR(word.XMax - word.XMin, metric, 0.01 * metric);
  }
  const std::string described = marktest::Describe(marktest::Fonts(out));
  // The trailing space ends the name, so "Courier-Bold" would not pass for "Courier".
  EXPECT_NE(described.find("Courier "), std::string::npos) << described;
  EXPECT_NE(described.find("Times-Roman "), std::string::npos) << described;
}

TEST_F(StyledTextTest, FullEmbeddingWritesTheInstalledProgramOnceForEveryRunAndPage) {
  for (const char* tool : {"fc-match", kPython})
    if (!testsupport::OracleAvailable(tool)) return;
  // Replaces the single page loaded by SetUp, as sharing across pages is to be tested too.
  Load(pagetest::MakePdf(3));
  Doc.SetMeasurementUnit(muPoints);
  TkxTextWatermarkTemplate mark;
  mark.SetEmbedTrueTypeFonts(tfeFull);
  TFont font;
  font.Name = u"Arial";
  font.Style = pdcore::TFontStyles{pdcore::fsBold};
  mark.SetFont(font);
  for (const char16_t* text : {u"one", u"two", u"three"}) {
    mark.SetText(text);
    // One template is moved and used again, each text 40 points below the last: three texts on
    // three pages make nine runs.
    mark.SetY(mark.GetY() + 40);
    Doc.InsertWatermark(mark, u"1-3");
  }
  const fs::path out = Save("embedded.pdf");
  // Arial's own program, or the installed family fontconfig gives in its place, under
  // its real name.
  const std::string fc = FcMatch("Arial", true, false);
  // Splits the answer at the bar: the family before it, the PostScript name after it.
  const std::string family = fc.substr(0, fc.find('|')), psName = fc.substr(fc.find('|') + 1);
  int dictionaries = 0;
  for (const std::vector<std::string>& f : OracleRows({"names", out.string()})) {
    // Stops before the fields are indexed, as a short row would be read out of bounds.
    ASSERT_GE(f.size(), 7u);
    ++dictionaries;
    EXPECT_EQ(f[1], psName);
    EXPECT_EQ(f[3], "yes");
    EXPECT_EQ(f[4], family);
  }
  EXPECT_EQ(dictionaries, 1) << "one dictionary for three runs on three pages";
}

TEST_F(StyledTextTest, RunsOfOneDescriptionShareOneDictionary) {
  if (!testsupport::OracleAvailable(kPython)) return;
  // Bold is left and entered again within one call, and the second call uses it once more: four
  // bold runs in all, which must share a single dictionary.
  Doc.TextOut(u"<B>a</B> b <B>c</B> d <I>e</I> <B>f</B>", u"1", 72, 72);
  Doc.TextOut(u"<B>again</B>", u"1", 72, 144);
  std::map<std::string, int> count;
  for (const std::vector<std::string>& f : OracleRows({"names", Save("shared.pdf").string()}))
    if (f.size() >= 2) ++count[f[1]];
  const std::map<std::string, int> expected = {{"Helvetica", 1}, {"Helvetica-Bold", 1}, {"Helvetica-Oblique", 1}};
  // Comparing whole maps also catches a font that should not be there, not only a repeated one.
  EXPECT_EQ(count, expected);
}

}  // namespace
