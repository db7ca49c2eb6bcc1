// The text export on real files, against pdftotext, each file in a child process of
// pdtext bounded in time and memory: every page of every file of the damaged corpus,
// the produced corpus and the LaTeX manuals is extracted without a crash or a hang
// (exit 0, or 2 for a file the engine refuses), and the words pdftotext finds on the
// sampled pages are found in our text: the LaTeX manuals' and the produced corpus'
// pages 1, 2, the middle one, the last one and every 25th; the damaged corpus' first
// pages. The share found is printed per shard and must reach kMinRecall.
//
// Where the two differ by design, words are compared by these rules:
// - Latin ligatures (U+FB00 to U+FB06) are spelled out and soft hyphens (U+00AD)
//   removed on both sides.
// - Accents are left out on both sides (letters with accents become their base
//   letters; accent characters and combining marks are dropped): TeX draws an accent
//   as a glyph of its own over the letter, which pdftotext composes into one character
//   and our lines keep as two.
// - Words are looked for anywhere in the page's text, not line by line: pdftotext
//   orders lines by its own reading order, and our lines may run two words together
//   where the gap between them is narrower than the screen width of a space.
// - A word hyphenated at the end of a line counts as found when our text holds its
//   parts on two lines ("con-" and "tinued"): pdftotext joins them.
// - Dots set apart by thin spaces (". . .") count as written together: pdftotext keeps
//   them as one word, our lines put a space into every gap wider than a space.
// - Words are compared without punctuation at their ends (.,;:!? brackets, quotes,
//   angle brackets):
//   in plain mode runs share a line only when their first characters' boxes end at the
//   same bottom, so a comma or a bracket whose glyph reaches below the baseline stands
//   on a line of its own.
// - Only words of two characters or more count, and files with an interactive form or
//   annotations on their first page are left out of the damaged corpus: pdftotext adds
//   the text of the annotations' appearances, the text export shows the page's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShards = 16;
constexpr double kMinRecall = 0.995;
// The damaged corpus is judged on its own: its first pages hold few words each, and
// some are damaged in ways that poppler's repair mends and ours does not (a content
// stream missing from the cross-reference table), which a shard's few words feel.
constexpr double kMinDamagedRecall = 0.95;
constexpr int kSampleStep = 25;
const char* const kChildSeconds = "300";
constexpr int kChildAddressSpaceMB = 4096;
constexpr int kChildResidentMB = 3072;

// ---------------------------------------------------------------- the rules

// Latin-1 letters with accents (U+00C0 to U+00FF) and their base letters; 0: none.
constexpr char16_t kBaseLetters[] = u"AAAAAAACEEEEIIII" u"DNOOOOO\0OUUUUY\0s" u"aaaaaaaceeeeiiii" u"dnooooo\0ouuuuy\0y";

bool IsAccent(char16_t AChar) {
  return (AChar >= 0x0300 && AChar <= 0x036F) ||
         std::u16string_view(u"\u00A8\u00B4\u0060\u02C6\u02DC\u00AF\u02D8\u02D9\u02DA\u02DD\u02C7\u00B8\u02DB")
                 .find(AChar) != std::u16string_view::npos;
}

std::u16string Normalised(const std::string& AUtf8) {
  static const char16_t* const kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  std::u16string out;
  for (char16_t c : rtl::Utf8ToWide(AUtf8)) {
    if (c >= 0xFB00 && c <= 0xFB06)
      out += kLigatures[c - 0xFB00];
    else if (c >= 0xC0 && c <= 0xFF && kBaseLetters[c - 0xC0] != 0)
      out += kBaseLetters[c - 0xC0];
    else if (c != 0x00AD && !IsAccent(c))
      out += c;
  }
  return out;
}

bool IsEndPunctuation(char16_t AChar) {
  return std::u16string_view(u".,;:!?()[]{}'\"\u2018\u2019\u201C\u201D\u27E8\u27E9").find(AChar) != std::u16string_view::npos;
}

std::vector<std::u16string> Words(const std::string& APageText) {
  std::vector<std::u16string> words;
  const std::u16string text = Normalised(APageText);
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\n' || text[pos] == u'\t' || text[pos] == u'\r'))
      ++pos;
    size_t end = pos;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\n' && text[end] != u'\t' && text[end] != u'\r')
      ++end;
    size_t first = pos, last = end;
    while (first < last && IsEndPunctuation(text[first])) ++first;
    while (last > first && IsEndPunctuation(text[last - 1])) --last;
    if (last - first >= 2) words.push_back(text.substr(first, last - first));
    pos = end;
  }
  return words;
}

// Our page's text in the two forms a word is looked for in.
struct TOurPage {
  std::u16string Text;
  std::u16string Joined;  // hyphenated line ends joined
};

TOurPage OurPage(const std::string& AUtf8) {
  TOurPage page;
  const std::u16string text = Normalised(AUtf8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u' ' && !page.Text.empty() && page.Text.back() == u'.' && i + 1 < text.size() && text[i + 1] == u'.')
      continue;
    page.Text += text[i];
  }
  for (size_t i = 0; i < page.Text.size(); ++i) {
    if (page.Text[i] == u'-' && i + 1 < page.Text.size() && page.Text[i + 1] == u'\n') {
      ++i;
      continue;
    }
    page.Joined += page.Text[i];
  }
  return page;
}

// ---------------------------------------------------------------- the tools

std::vector<std::string> Pages(const std::string& AOutput) {
  std::vector<std::string> pages;
  std::string::size_type start = 0;
  for (std::string::size_type ff; (ff = AOutput.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(AOutput.substr(start, ff - start));
  return pages;
}

testsupport::ToolResult RunPdText(const fs::path& AFile) {
  return testsupport::RunTool(testsupport::BoundedChildCommand(
      {}, kChildSeconds, kChildAddressSpaceMB, kChildResidentMB, {testsupport::BuiltProgram("pdtext").string(), AFile.string()}));
}

std::string PdfToTextPage(const fs::path& AFile, int APage) {
  const testsupport::ToolResult run = testsupport::RunTool(
      {"timeout", "60", "pdftotext", "-q", "-enc", "UTF-8", "-f", std::to_string(APage), "-l", std::to_string(APage),
       AFile.string(), "-"});
  return run.ExitCode == 0 ? run.Output : std::string();
}

// The file has an interactive form, or its first page annotations (by qpdf and MuPDF).
bool HasFormOrAnnotations(const fs::path& AFile) {
  const testsupport::ToolResult form =
      testsupport::RunTool({"timeout", "60", "qpdf", "--json", "--json-key=acroform", AFile.string()});
  if (form.Output.find("\"hasacroform\": true") != std::string::npos) return true;
  const testsupport::ToolResult annots =
      testsupport::RunTool({"timeout", "60", "mutool", "show", "-g", AFile.string(), "pages/1/Annots"});
  return annots.Output.find('[') != std::string::npos;
}

std::vector<int> SampledPages(int ACount) {
  std::vector<int> pages = {1, 2, (ACount + 1) / 2, ACount};
  for (int p = kSampleStep; p < ACount; p += kSampleStep) pages.push_back(p);
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  pages.erase(std::remove_if(pages.begin(), pages.end(), [&](int p) { return p < 1 || p > ACount; }), pages.end());
  return pages;
}

struct TRecall {
  size_t Words = 0;
  size_t Found = 0;
  std::string Misses;
  void Add(const TRecall& AOther) {
    Words += AOther.Words;
    Found += AOther.Found;
    if (Misses.size() < 2000) Misses += AOther.Misses;
  }
  double Share() const { return Words ? static_cast<double>(Found) / static_cast<double>(Words) : 1.0; }
};

TRecall PageRecall(const std::string& AOurs, const std::string& ATheirs) {
  TRecall recall;
  const TOurPage ours = OurPage(AOurs);
  size_t described = 0;
  for (const std::u16string& word : Words(ATheirs)) {
    ++recall.Words;
    if (ours.Text.find(word) != std::u16string::npos || ours.Joined.find(word) != std::u16string::npos)
      ++recall.Found;
    else if (described++ < 3)
      recall.Misses += rtl::WideToUtf8(word) + " ";
  }
  return recall;
}

// ---------------------------------------------------------------- the runs

class TextExportCorpusTest : public ::testing::TestWithParam<int> {};

TEST_P(TextExportCorpusTest, EveryPageExtractsAndSampledWordsAreFound) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  if (testsupport::BuiltProgram("pdtext").empty()) PD_SKIP_OR_FAIL("pdtext is not built");
  std::string missing;
  const std::vector<fs::path> damaged = testsupport::CorpusFiles();
  std::vector<fs::path> real = testsupport::ProducedCorpusFiles();
  const std::vector<fs::path> latex = testsupport::DocPackageFiles("texlive-latex-base-doc");
  if (damaged.empty() || real.empty() || latex.empty()) PD_SKIP_OR_FAIL("a corpus is missing");
  real.insert(real.end(), latex.begin(), latex.end());

  TRecall realRecall, damagedRecall;
  const auto run = [&](const fs::path& AFile, bool ADamaged) {
    const testsupport::ToolResult ours = RunPdText(AFile);
    EXPECT_TRUE(ours.ExitCode == 0 || ours.ExitCode == 2)
        << AFile << ": exit code " << ours.ExitCode << "\n" << ours.Output.substr(ours.Output.size() > 2000 ? ours.Output.size() - 2000 : 0);
    if (ours.ExitCode != 0) return;
    const std::vector<std::string> pages = Pages(ours.Output);
    if (ADamaged && (pages.empty() || HasFormOrAnnotations(AFile))) return;
    const std::vector<int> sampled = ADamaged ? std::vector<int>{1} : SampledPages(static_cast<int>(pages.size()));
    TRecall file;
    for (int page : sampled) file.Add(PageRecall(pages[static_cast<size_t>(page - 1)], PdfToTextPage(AFile, page)));
    if (file.Found < file.Words) file.Misses = AFile.filename().string() + ": " + file.Misses + "\n";
    (ADamaged ? damagedRecall : realRecall).Add(file);
  };
  const int shard = GetParam();
  for (size_t i = static_cast<size_t>(shard); i < real.size(); i += kShards) run(real[i], false);
  for (size_t i = static_cast<size_t>(shard); i < damaged.size(); i += kShards) run(damaged[i], true);

  std::printf("shard %d: real files %zu of %zu words (%.4f), damaged first pages %zu of %zu (%.4f)\n", shard,
              realRecall.Found, realRecall.Words, realRecall.Share(), damagedRecall.Found, damagedRecall.Words,
              damagedRecall.Share());
  EXPECT_GE(realRecall.Share(), kMinRecall) << realRecall.Misses;
  EXPECT_GE(damagedRecall.Share(), kMinDamagedRecall) << damagedRecall.Misses;
}

INSTANTIATE_TEST_SUITE_P(Shards, TextExportCorpusTest, ::testing::Range(0, kShards));

}  // namespace
