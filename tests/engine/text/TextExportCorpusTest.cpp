// The text export on real files, against pdftotext and MuPDF, each file in a child
// process of pdtext bounded in time and memory: every page of every file of the damaged
// corpus, the produced corpus (the Debian manuals of bzip2, shared-mime-info, fontconfig,
// valgrind and others, and their rewrites) and the LaTeX manuals is extracted without a
// crash or a hang (exit 0, or 2 for a file the engine refuses). On the sampled pages
// (pages 1, 2, the middle one, the last one and every 25th; the damaged corpus' first
// pages) pdftotext's words are looked for in our text and in MuPDF's (mutool draw -F
// txt) of the same pages, in the same run: whole words, each counted as often as it
// occurs (a multiset), so that "HelloWorld" finds neither word. Our share found must
// reach MuPDF's; each shard prints both.
//
// Words are pdftotext's white-space separated tokens of four letters or more, without
// punctuation at their ends (.,;:!? brackets, quotes, angle brackets). The three texts
// are normalised alike, where the tools differ by design:
// - Latin ligatures (U+FB00 to U+FB06) are spelled out and soft hyphens (U+00AD)
//   removed.
// - Accents are left out (letters with accents become their base letters; accent
//   characters and combining marks are dropped): TeX draws an accent as a glyph of its
//   own over the letter, which pdftotext composes into one character.
// - A word hyphenated at the end of a line counts as found when a text holds its parts
//   at the end of one line and the start of another: pdftotext joins them, and on a
//   page of two columns, which the text export reads row by row, the parts stand on
//   lines apart.
// - Files with an interactive form or annotations on their first page are left out of
//   the damaged corpus: pdftotext adds the text of the annotations' appearances, the
//   text export shows the page's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShards = 16;
constexpr size_t kMinWordLetters = 4;
// The damaged corpus is judged on its own: its first pages hold few words each, and
// some are damaged in ways that poppler's and MuPDF's repairs mend and ours does not (a
// content stream missing from the cross-reference table), which a shard's few words
// feel.
constexpr double kDamagedShareOfMuPdf = 0.95;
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

bool IsBreak(char16_t AChar) { return AChar == u' ' || AChar == u'\n' || AChar == u'\t' || AChar == u'\r' || AChar == u'\f'; }

// The page's text as all three tools' texts are compared: ligatures spelled out,
// accents and soft hyphens left out; with AJoin words hyphenated at a line's end
// joined.
std::u16string Normalised(const std::string& AUtf8, bool AJoin) {
  static const char16_t* const kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  std::u16string out;
  for (char16_t c : rtl::Utf8ToWide(AUtf8)) {
    if (c >= 0xFB00 && c <= 0xFB06)
      out += kLigatures[c - 0xFB00];
    else if (c >= 0xC0 && c <= 0xFF && kBaseLetters[c - 0xC0] != 0)
      out += kBaseLetters[c - 0xC0];
    else if (AJoin && c == u'\n' && !out.empty() && out.back() == u'-')
      out.pop_back();
    else if (c != 0x00AD && !IsAccent(c))
      out += c;
  }
  return out;
}

bool IsEndPunctuation(char16_t AChar) {
  return std::u16string_view(u".,;:!?()[]{}'\"\u2018\u2019\u201C\u201D\u27E8\u27E9").find(AChar) != std::u16string_view::npos;
}

bool IsLetter(char16_t AChar) {
  return (AChar >= u'a' && AChar <= u'z') || (AChar >= u'A' && AChar <= u'Z') || (AChar >= 0xC0 && AChar != 0xD7 && AChar != 0xF7 && AChar < 0x2000);
}

// The page's words of four letters or more, each counted as often as it occurs: the
// white-space separated tokens without punctuation at their ends that are letters only.
// Also the parts of words hyphenated at a line's end: the letters before a hyphen that
// ends a line, and the tokens that begin lines.
using TWords = std::map<std::u16string, size_t>;

struct TPageWords {
  TWords Words;
  TWords Heads;
  TWords Tails;
};

bool Letters(const std::u16string& AText, size_t AFirst, size_t ALast) {
  return std::all_of(AText.begin() + static_cast<std::ptrdiff_t>(AFirst), AText.begin() + static_cast<std::ptrdiff_t>(ALast),
                     IsLetter);
}

TPageWords Words(const std::string& APageText, bool AJoin) {
  TPageWords words;
  const std::u16string text = Normalised(APageText, AJoin);
  size_t pos = 0;
  bool lineStart = true;
  while (pos < text.size()) {
    for (; pos < text.size() && IsBreak(text[pos]); ++pos)
      if (text[pos] == u'\n') lineStart = true;
    size_t end = pos;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    if (end == pos) break;
    size_t first = pos, last = end;
    while (first < last && IsEndPunctuation(text[first])) ++first;
    const bool lineEnd = end == text.size() || text[end] == u'\n';
    if (lineEnd && last - first > 1 && text[last - 1] == u'-' && Letters(text, first, last - 1))
      ++words.Heads[text.substr(first, last - 1 - first)];
    while (last > first && IsEndPunctuation(text[last - 1])) --last;
    if (last > first && Letters(text, first, last)) {
      const std::u16string word = text.substr(first, last - first);
      if (word.size() >= kMinWordLetters) ++words.Words[word];
      if (lineStart) ++words.Tails[word];
    }
    lineStart = false;
    pos = end;
  }
  return words;
}

// How many of pdftotext's words AOurs holds, whole or as the two parts of a word
// hyphenated at a line's end (pdftotext joins those; on a page of two columns, which
// the text export reads row by row, the parts stand on different lines).
// The first few words not found are described in AMisses (when given).
size_t Found(const TWords& ATheirs, TPageWords AOurs, std::string* AMisses = nullptr) {
  size_t found = 0, described = 0;
  for (const auto& [word, count] : ATheirs) {
    size_t left = count;
    if (auto ours = AOurs.Words.find(word); ours != AOurs.Words.end()) left -= std::min(count, ours->second);
    for (size_t split = 1; split < word.size() && left > 0; ++split) {
      auto head = AOurs.Heads.find(word.substr(0, split));
      auto tail = AOurs.Tails.find(word.substr(split));
      while (left > 0 && head != AOurs.Heads.end() && tail != AOurs.Tails.end() && head->second > 0 && tail->second > 0) {
        --head->second;
        --tail->second;
        --left;
      }
    }
    found += count - left;
    if (left > 0 && AMisses && described++ < 3) *AMisses += rtl::WideToUtf8(word) + " ";
  }
  return found;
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

// MuPDF's text of the pages (mutool draw -F txt, one form feed after each page), by
// page; empty texts when it fails.
std::vector<std::string> MuPdfPages(const fs::path& AFile, const std::vector<int>& APages) {
  std::string list;
  for (int page : APages) list += (list.empty() ? "" : ",") + std::to_string(page);
  testsupport::TempDir dir;
  const fs::path out = dir / "mupdf.txt";
  const testsupport::ToolResult run = testsupport::RunTool(
      {"timeout", "120", "mutool", "draw", "-q", "-F", "txt", "-o", out.string(), AFile.string(), list});
  std::vector<std::string> pages = run.ExitCode == 0 ? Pages(testsupport::ReadFile(out)) : std::vector<std::string>();
  pages.resize(APages.size());
  return pages;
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

// pdftotext's words and how many of them our text and MuPDF's hold.
struct TRecall {
  size_t Words = 0;
  size_t Ours = 0;
  size_t MuPdf = 0;
  std::string Misses;
  void Add(const TRecall& AOther) {
    Words += AOther.Words;
    Ours += AOther.Ours;
    MuPdf += AOther.MuPdf;
    if (Misses.size() < 2000) Misses += AOther.Misses;
  }
  static double Share(size_t AFound, size_t AWords) {
    return AWords ? static_cast<double>(AFound) / static_cast<double>(AWords) : 1.0;
  }
};

TRecall PageRecall(const std::string& AOurs, const std::string& AMuPdf, const std::string& APoppler) {
  TRecall recall;
  const TWords theirs = Words(APoppler, true).Words;
  const TPageWords ours = Words(AOurs, false);
  for (const auto& [word, count] : theirs) recall.Words += count;
  recall.Ours = Found(theirs, ours, &recall.Misses);
  recall.MuPdf = Found(theirs, Words(AMuPdf, false));
  return recall;
}

// ---------------------------------------------------------------- the runs

class TextExportCorpusTest : public ::testing::TestWithParam<int> {};

TEST_P(TextExportCorpusTest, EveryPageExtractsAndWordsAreFoundAsOftenAsMuPdfFindsThem) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  if (testsupport::BuiltProgram("pdtext").empty()) PD_SKIP_OR_FAIL("pdtext is not built");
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
    // qpdf's rewrites of the manuals hold the manuals' words: extracting them is checked,
    // their words are those of the originals.
    if (AFile.filename().string().starts_with("qpdf-")) return;
    const std::vector<std::string> pages = Pages(ours.Output);
    if (ADamaged && (pages.empty() || HasFormOrAnnotations(AFile))) return;
    const std::vector<int> sampled = ADamaged ? std::vector<int>{1} : SampledPages(static_cast<int>(pages.size()));
    const std::vector<std::string> mupdf = MuPdfPages(AFile, sampled);
    TRecall file;
    for (size_t i = 0; i < sampled.size(); ++i)
      file.Add(PageRecall(pages[static_cast<size_t>(sampled[i] - 1)], mupdf[i], PdfToTextPage(AFile, sampled[i])));
    if (file.Ours < file.Words) file.Misses = AFile.filename().string() + ": " + file.Misses + "\n";
    (ADamaged ? damagedRecall : realRecall).Add(file);
  };
  const int shard = GetParam();
  for (size_t i = static_cast<size_t>(shard); i < real.size(); i += kShards) run(real[i], false);
  for (size_t i = static_cast<size_t>(shard); i < damaged.size(); i += kShards) run(damaged[i], true);

  const auto describe = [](const TRecall& ARecall) {
    char line[200];
    std::snprintf(line, sizeof line, "%zu words, ours %.4f, MuPDF %.4f, poppler 1 (the reference)", ARecall.Words,
                  TRecall::Share(ARecall.Ours, ARecall.Words), TRecall::Share(ARecall.MuPdf, ARecall.Words));
    return std::string(line);
  };
  std::printf("shard %d: real files: %s; damaged first pages: %s\n", shard, describe(realRecall).c_str(),
              describe(damagedRecall).c_str());
  EXPECT_GE(realRecall.Ours, realRecall.MuPdf) << describe(realRecall) << "\n" << realRecall.Misses;
  EXPECT_GE(TRecall::Share(damagedRecall.Ours, damagedRecall.Words),
            kDamagedShareOfMuPdf * TRecall::Share(damagedRecall.MuPdf, damagedRecall.Words))
      << describe(damagedRecall) << "\n" << damagedRecall.Misses;
}

INSTANTIATE_TEST_SUITE_P(Shards, TextExportCorpusTest, ::testing::Range(0, kShards));

}  // namespace
