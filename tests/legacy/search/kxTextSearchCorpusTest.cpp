// The text search on real files, against pdftotext as the oracle: the lines of a page hold
// the words pdftotext finds on it, and every hit of the search stands where
// `pdftotext -bbox` has the word.
//
// Where the two differ by design, the words are compared by these rules:
// - Characters: our lines are 8-bit (Windows-1252). pdftotext's words are turned into the
//   same bytes: characters the code page lacks become '?', Latin ligatures (U+FB00 to
//   U+FB06) their letters, as our lines do.
// - Line breaks and spaces: words are looked for anywhere in the page's lines, not line
//   by line: pdftotext orders and breaks lines by its own layout, and our lines may run
//   two words together where the gap between runs is small.
// - Hyphens: pdftotext joins a word hyphenated at the end of a line ("con-" / "tinued"
//   gives "continued"); such a word counts as found when both parts are, the first with
//   its hyphen.
//
// Positions: a hit's X is where the word starts, within cToleranceX points of
// pdftotext's xMin; its Y is the baseline, between the box's yMin and yMax give or take
// cToleranceY. Only pages that pdftotext and we measure from the same corner are checked
// (no /Rotate, crop box equal to the media box, media box at the origin).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxExProPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxPageContent.h"
#include "legacy/search/kxPageTextLines.h"
#include "legacy/search/kxMeasuringFonts.h"
#include "legacy/search/kxTextSearch.h"
#include "platform/rtl/CodePage.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

namespace {

namespace fs = std::filesystem;

constexpr int32_t cPagesPerFile = 3;
constexpr int cShards = 8;
constexpr double cToleranceX = 3.0;
// A number before the first string of a TJ array is not kept with the run (its entry 0
// belongs to no character), so a run that follows others at their place starts up to
// that number early: half an em (of the run's text size) more per such run before it.
constexpr double cToleranceXPerChainedRun = 0.5;
constexpr double cToleranceY = 1.0;
// Words of a page whose positions are checked at most, and hits per word.
constexpr size_t cWordsPerPage = 6;
constexpr int cHitsPerWord = 50;
// Share of pdftotext's words (of length 2 and more) that the lines must hold: of all
// files of a shard, and of each file with enough words to judge it alone. The rest are
// words whose characters stand so far apart that the line builder's estimate of 7
// points per character puts spaces into them, or so close to another run that two
// words run together in a way the rules above do not undo.
constexpr double cMinWordShare = 0.98;
constexpr double cMinFileWordShare = 0.95;
constexpr size_t cMinFileWords = 50;

// ---------------------------------------------------------------- the oracle

// Soft hyphens (U+00AD) are left out on both sides: pdftotext keeps them inside the word,
// our lines often show them as runs of their own.
constexpr char cSoftHyphen = '\xAD';

std::string ToLineBytes(const std::string& AUtf8) {
  std::string LBytes;
  for (char16_t c : rtl::Utf8ToWide(AUtf8)) AppendAnsiChar(LBytes, c);
  std::erase(LBytes, cSoftHyphen);
  return LBytes;
}

std::vector<std::string> SplitWords(const std::string& AText) {
  std::vector<std::string> LWords;
  std::string LWord;
  for (char c : AText) {
    if (static_cast<uint8_t>(c) <= 32 || c == '\xA0') {
      if (!LWord.empty()) LWords.push_back(std::move(LWord));
      LWord.clear();
    } else {
      LWord.push_back(c);
    }
  }
  if (!LWord.empty()) LWords.push_back(std::move(LWord));
  return LWords;
}

struct TPageBox {
  double MediaBox[4] = {0, 0, 0, 0};
  double CropBox[4] = {0, 0, 0, 0};
  int Rotation = 0;
  bool SameCorner() const {
    for (int i = 0; i < 4; ++i)
      if (std::fabs(MediaBox[i] - CropBox[i]) > 0.01) return false;
    return Rotation % 360 == 0 && MediaBox[0] == 0 && MediaBox[1] == 0;
  }
};

struct TWordBox {
  std::string Word;  // line bytes
  double XMin, YMin, XMax, YMax;
};

struct TOracle {
  bool Usable = false;
  int32_t Pages = 0;  // pages compared
  std::vector<TPageBox> Boxes;
  std::vector<std::vector<std::string>> Words;
  std::vector<std::vector<TWordBox>> WordBoxes;
};

std::string Unescape(std::string AText) {
  static const std::pair<const char*, const char*> cEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [LFrom, LTo] : cEntities)
    for (size_t at; (at = AText.find(LFrom)) != std::string::npos;) AText.replace(at, std::strlen(LFrom), LTo);
  return AText;
}

// The oracles get this long per file (pdfinfo takes minutes over some damaged files).
constexpr const char* cToolSeconds = "20";

testsupport::ToolResult RunOracle(std::vector<std::string> AArgs) {
  AArgs.insert(AArgs.begin(), {"timeout", cToolSeconds});
  return testsupport::RunTool(AArgs);
}

TOracle ReadOracle(const fs::path& AFile, const testsupport::TempDir& ATemp, bool AWithWords, bool AWithBoxes) {
  TOracle LOracle;
  const auto LInfo = RunOracle({"pdfinfo", "-f", "1", "-l", std::to_string(cPagesPerFile), "-box", AFile.string()});
  if (LInfo.ExitCode != 0) return LOracle;
  std::istringstream LLines(LInfo.Output);
  std::string LLine;
  std::map<int, TPageBox> LBoxes;
  const std::regex LBoxLine(R"(^Page\s+(\d+) (MediaBox|CropBox):\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
  const std::regex LRotLine(R"(^Page\s+(\d+) rot:\s+(-?\d+))");
  std::smatch m;
  while (std::getline(LLines, LLine)) {
    if (std::regex_search(LLine, m, LBoxLine)) {
      double* LBox = m[2] == "MediaBox" ? LBoxes[std::stoi(m[1])].MediaBox : LBoxes[std::stoi(m[1])].CropBox;
      for (int i = 0; i < 4; ++i) LBox[i] = std::stod(m[3 + i]);
    } else if (std::regex_search(LLine, m, LRotLine)) {
      LBoxes[std::stoi(m[1])].Rotation = std::stoi(m[2]);
    }
  }
  LOracle.Pages = static_cast<int32_t>(LBoxes.size());
  if (LOracle.Pages == 0) return LOracle;
  for (int p = 1; p <= LOracle.Pages; ++p) LOracle.Boxes.push_back(LBoxes[p]);

  LOracle.Words.resize(static_cast<size_t>(LOracle.Pages));
  if (AWithWords) {
    const fs::path LText = ATemp / "page.txt";
    fs::remove(LText);
    const auto LRun = RunOracle({"pdftotext", "-q", "-enc", "UTF-8", "-f", "1", "-l", std::to_string(LOracle.Pages),
                                 AFile.string(), LText.string()});
    if (LRun.ExitCode != 0 || !fs::exists(LText)) return LOracle;
    std::string LAll = testsupport::ReadFile(LText);
    size_t LStart = 0;
    for (int p = 0; p < LOracle.Pages; ++p) {
      const size_t LEnd = std::min(LAll.find('\f', LStart), LAll.size());
      LOracle.Words[static_cast<size_t>(p)] = SplitWords(ToLineBytes(LAll.substr(LStart, LEnd - LStart)));
      LStart = std::min(LEnd + 1, LAll.size());
    }
  }

  std::string LBbox;
  if (AWithBoxes) {
    const fs::path LHtml = ATemp / "page.html";
    fs::remove(LHtml);
    const auto LRun = RunOracle({"pdftotext", "-q", "-bbox", "-enc", "UTF-8", "-f", "1", "-l",
                                 std::to_string(LOracle.Pages), AFile.string(), LHtml.string()});
    if (LRun.ExitCode != 0 || !fs::exists(LHtml)) return LOracle;
    LBbox = testsupport::ReadFile(LHtml);
  }
  const std::regex LWord(R"RE(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)RE");
  size_t LPageAt = LBbox.find("<page");
  for (int p = 0; p < LOracle.Pages; ++p) {
    std::vector<TWordBox> LWords;
    if (LPageAt != std::string::npos) {
      const size_t LNext = LBbox.find("<page", LPageAt + 1);
      const std::string LPage = LBbox.substr(LPageAt, LNext == std::string::npos ? std::string::npos : LNext - LPageAt);
      for (auto it = std::sregex_iterator(LPage.begin(), LPage.end(), LWord); it != std::sregex_iterator(); ++it)
        LWords.push_back({ToLineBytes(Unescape((*it)[5])), std::stod((*it)[1]), std::stod((*it)[2]),
                          std::stod((*it)[3]), std::stod((*it)[4])});
      LPageAt = LNext;
    }
    LOracle.WordBoxes.push_back(std::move(LWords));
  }
  LOracle.Usable = true;
  return LOracle;
}

// ---------------------------------------------------------------- the files

const std::vector<fs::path>& Files() {
  static const std::vector<fs::path> LFiles = [] {
    std::vector<fs::path> LAll = testsupport::CorpusFiles();
    // The reader/writer corpus: Debian manuals and what independent producers write from them.
    const std::vector<fs::path> LProduced = testsupport::ProducedCorpusFiles();
    LAll.insert(LAll.end(), LProduced.begin(), LProduced.end());
    return LAll;
  }();
  return LFiles;
}

// The search reads text from a page at all: a one-line page gives its line.
::testing::AssertionResult PageElementsGiveText() {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
              "/Contents 5 0 R >>");
  b.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.Stream(5, "", "BT /F1 12 Tf 72 700 Td (Probe) Tj ET");
  b.XRef("/Root 1 0 R");
  testsupport::TempDir LTemp;
  testsupport::WriteFile(LTemp / "probe.pdf", b.Data());
  TkxExProPDFDocument LDoc;
  if (!LDoc.LoadFromFile((LTemp / "probe.pdf").string())) return ::testing::AssertionFailure() << "the probe did not load";
  TkxMeasuringFonts LFonts;
  const auto LLines = GetPageTextLines(LDoc, LFonts, 1);
  for (int32_t i = 0; i < LLines->Count(); ++i)
    if (LLines->GetString(i).find("Probe") != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "GetPageElements gives no text runs";
}

struct TLoaded {
  std::unique_ptr<TkxExProPDFDocument> Doc = std::make_unique<TkxExProPDFDocument>();
  std::unique_ptr<TkxMeasuringFonts> Fonts = std::make_unique<TkxMeasuringFonts>();
  std::string Problem;
};

TLoaded Load(const fs::path& AFile) {
  TLoaded LLoaded;
  try {
    if (!LLoaded.Doc->LoadFromFile(AFile.string())) LLoaded.Problem = "not loaded (password)";
  } catch (const std::exception& e) {
    LLoaded.Problem = std::string("not loaded: ") + e.what();
  }
  return LLoaded;
}

// APart occurs in AText ending (AAtEnd) or starting a word: next to a byte that is not a
// letter or digit, or to a line end.
bool OccursAtWordEdge(const std::string& AText, const std::string& APart, bool AAtEnd) {
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) {
    const size_t LNeighbour = AAtEnd ? at + APart.size() : at;
    if (AAtEnd ? LNeighbour >= AText.size() : LNeighbour == 0) return true;
    const auto c = static_cast<unsigned char>(AText[AAtEnd ? LNeighbour : LNeighbour - 1]);
    if (!std::isalnum(c)) return true;
  }
  return false;
}

bool WordFound(const std::string& APageText, const std::string& AWord) {
  if (APageText.find(AWord) != std::string::npos) return true;
  // Two parts on lines of their own (a word hyphenated at a line end, a superscript): both
  // found, split where our text has a word edge.
  for (size_t k = 1; k < AWord.size(); ++k) {
    const std::string LFirst = AWord.substr(0, k), LSecond = AWord.substr(k);
    if (APageText.find(LFirst) == std::string::npos || APageText.find(LSecond) == std::string::npos) continue;
    if (OccursAtWordEdge(APageText, LFirst, true) || OccursAtWordEdge(APageText, LSecond, false)) return true;
  }
  return false;
}

// The page has annotations that show something of their own (an appearance stream, a
// form field): pdftotext shows their text, the search reads the page's content only.
bool HasAppearances(TkxExProPDFDocument& ADoc, int32_t APage) {
  auto* LPage = AsKind<TkxPDFDictObject>(ADoc.Pages[static_cast<size_t>(APage - 1)]->Value.get());
  if (!LPage || !LPage->GetValue("/Annots")) return false;
  std::unique_ptr<TkxPDFObject> LOwnedArray;
  const TkxPDFArrayObject* LAnnots = ADoc.ResolveArrayObj(LPage->GetValue("/Annots"), false, LOwnedArray);
  if (!LAnnots) return false;
  for (int32_t i = 0; i < LAnnots->Count(); ++i) {
    std::unique_ptr<TkxPDFObject> LOwned;
    const TkxPDFDictObject* LAnnot = ADoc.ResolveDictObj(LAnnots->GetItem(i), false, LOwned);
    // Form fields too: pdftotext makes the appearance of a field that has none.
    if (LAnnot && (LAnnot->GetValue("/AP") || LAnnot->GetValue("/FT") || LAnnot->GetValue("/Parent"))) return true;
  }
  return false;
}

// Text size times the number of runs shown before, at the same place by the same parse,
// the run that the hit at the 1-based AColumn of the trimmed line starts in.
double ChainedRunsBefore(const TkxPDFTextLine& ALine, int32_t AColumn) {
  const std::string_view LTrimmed = TrimLine(ALine.Text);
  const auto LOffset = static_cast<size_t>(LTrimmed.data() - ALine.Text.data()) + static_cast<size_t>(AColumn) - 1;
  size_t LRun = 0;
  for (size_t i = 0; i < ALine.Runs.size(); ++i)
    if (static_cast<size_t>(ALine.Runs[i].Offset) <= LOffset) LRun = i;
  const TkxPDFTextElement& LHit = *ALine.Runs[LRun].Element;
  double LSizes = 0;
  for (size_t i = LRun; i > 0; --i) {
    const TkxPDFTextElement& LBefore = *ALine.Runs[i - 1].Element;
    if (LBefore.X != LHit.X || LBefore.Y != LHit.Y || LBefore.ParseSerial != LHit.ParseSerial) break;
    LSizes += LBefore.FontSize;
  }
  return LSizes;
}

bool IsAlnumWord(const std::string& AWord) {
  return std::all_of(AWord.begin(), AWord.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

class TextSearchCorpus : public ::testing::TestWithParam<int> {};

TEST_P(TextSearchCorpus, LinesHoldTheWordsOfPdftotext) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  ASSERT_TRUE(PageElementsGiveText());
  const auto& LFiles = Files();
  if (LFiles.empty()) PD_SKIP_OR_FAIL("no corpus files");
  testsupport::TempDir LTemp;
  int LCompared = 0, LNotRead = 0;
  size_t LAllWords = 0, LAllFound = 0;
  for (size_t f = static_cast<size_t>(GetParam()); f < LFiles.size(); f += cShards) {
    const fs::path& LFile = LFiles[f];
    const TOracle LOracle = ReadOracle(LFile, LTemp, true, false);
    if (!LOracle.Usable) continue;
    TLoaded LLoaded = Load(LFile);
    if (!LLoaded.Problem.empty()) {
      // What the legacy reader does not open (versions it rejects, damage it does not
      // repair, encryptions its RC4-only handler does not know) is not searched at all.
      std::cout << "reader: " << LFile.filename() << ": " << LLoaded.Problem << "\n";
      ++LNotRead;
      continue;
    }
    size_t LWords = 0, LFound = 0;
    std::vector<std::string> LMissing;
    for (int32_t p = 1; p <= std::min(LOracle.Pages, LLoaded.Doc->GetPageCount()); ++p) {
      const std::vector<std::string>& LOracleWords = LOracle.Words[static_cast<size_t>(p - 1)];
      std::string LPageText;
      try {
        if (HasAppearances(*LLoaded.Doc, p)) continue;
        if (!LOracleWords.empty() && GetPageContent(*LLoaded.Doc, p)->GetSize() == 0) {
          std::cout << "reader: " << LFile.filename() << " page " << p << ": pdftotext finds " << LOracleWords.size()
                    << " words, but the legacy reader gives the page no content\n";
          ++LNotRead;
          continue;
        }
        const auto LLines = GetPageTextLines(*LLoaded.Doc, *LLoaded.Fonts, p);
        for (int32_t i = 0; i < LLines->Count(); ++i) LPageText += LLines->GetString(i) + "\n";
        std::erase(LPageText, cSoftHyphen);
      } catch (const std::exception& e) {
        // Content that the parser rejects ends the page's search by design; it is
        // no failure of the lines.
        std::cout << LFile.filename() << " page " << p << ": the parse stops: " << e.what() << "\n";
        continue;
      }
      for (const std::string& LWord : LOracleWords) {
        if (LWord.size() < 2) continue;
        ++LWords;
        if (WordFound(LPageText, LWord))
          ++LFound;
        else if (LMissing.size() < 8)
          LMissing.push_back(LWord);
      }
    }
    if (LWords == 0) continue;
    ++LCompared;
    LAllWords += LWords;
    LAllFound += LFound;
    const double LShare = static_cast<double>(LFound) / static_cast<double>(LWords);
    std::string LSample;
    for (const auto& w : LMissing) LSample += " [" + w + "]";
    if (LWords >= cMinFileWords)
      EXPECT_GE(LShare, cMinFileWordShare) << LFile.filename() << ": " << LFound << " of " << LWords
                                           << " words; missing e.g." << LSample;
    else if (LFound < LWords)
      std::cout << LFile.filename() << ": " << LFound << " of " << LWords << " words; missing" << LSample << "\n";
  }
  RecordProperty("files_compared", LCompared);
  RecordProperty("files_or_pages_not_read", LNotRead);
  if (LAllWords > 0) {
    const double LShare = static_cast<double>(LAllFound) / static_cast<double>(LAllWords);
    std::cout << LCompared << " files, " << LAllFound << " of " << LAllWords << " words found\n";
    EXPECT_GE(LShare, cMinWordShare) << LAllFound << " of " << LAllWords << " words in " << LCompared << " files";
  }
}

TEST_P(TextSearchCorpus, HitsStandWherePdftotextHasTheWord) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  ASSERT_TRUE(PageElementsGiveText());
  const auto& LFiles = Files();
  if (LFiles.empty()) PD_SKIP_OR_FAIL("no corpus files");
  testsupport::TempDir LTemp;
  int LHitsChecked = 0;
  for (size_t f = static_cast<size_t>(GetParam()); f < LFiles.size(); f += cShards) {
    const fs::path& LFile = LFiles[f];
    const TOracle LOracle = ReadOracle(LFile, LTemp, false, true);
    if (!LOracle.Usable) continue;
    TLoaded LLoaded = Load(LFile);
    if (!LLoaded.Problem.empty()) continue;  // the word test reports it
    const int32_t LPages = std::min(LOracle.Pages, LLoaded.Doc->GetPageCount());
    TkxExProPDFDocument& LDoc = *LLoaded.Doc;
    TkxMeasuringFonts& LFonts = *LLoaded.Fonts;
    TkxTextSearch LSearch(
        LPages, [&](int32_t APage) { return GetPageTextLines(LDoc, LFonts, APage); }, &LFonts);
    for (int32_t p = 1; p <= LPages; ++p) {
      if (!LOracle.Boxes[static_cast<size_t>(p - 1)].SameCorner()) continue;
      const std::vector<TWordBox>& LBoxes = LOracle.WordBoxes[static_cast<size_t>(p - 1)];
      // Words that pdftotext has on this page only as whole words, so that each of our
      // whole-word hits there has a box to stand in.
      std::vector<std::string> LCandidates;
      std::set<std::string> LSeen;
      for (const TWordBox& LBox : LBoxes) {
        if (LCandidates.size() >= cWordsPerPage) break;
        if (LBox.Word.size() < 3 || !IsAlnumWord(LBox.Word) || !LSeen.insert(LBox.Word).second) continue;
        const bool LOnlyWhole = std::none_of(LBoxes.begin(), LBoxes.end(), [&](const TWordBox& AOther) {
          return AOther.Word != LBox.Word && AOther.Word.find(LBox.Word) != std::string::npos;
        });
        if (LOnlyWhole) LCandidates.push_back(LBox.Word);
      }
      for (const std::string& LWord : LCandidates) {
        TkxPDFTextElement LResult;
        int LHits = 0;
        try {
          for (int32_t r = LSearch.SearchFirst(LWord, LResult, cSearchCaseSensitive | cSearchWholeWord);
               r != 0 && LHits < cHitsPerWord; r = LSearch.SearchNext(LResult), ++LHits) {
            if (LResult.PageNumber != p) continue;
            // pdftotext boxes turned text by its corners; only upright text is compared.
            const TkxPDFTextLine& LLine = LSearch.GetLines()->Line(LSearch.GetHitLine());
            const QTransform& LWorld = LLine.Element->WorldTransform;
            if (LWorld.m12() != 0 || LWorld.m21() != 0 || LWorld.m11() <= 0 || LWorld.m22() <= 0) continue;
            ++LHitsChecked;
            const double LToleranceX = cToleranceX + cToleranceXPerChainedRun * ChainedRunsBefore(LLine, r);
            double LBestDx = 1e300;
            bool LFits = false;
            for (const TWordBox& LBox : LBoxes) {
              if (LBox.Word != LWord) continue;
              const double LDx = std::fabs(LResult.X - LBox.XMin);
              const bool LInY = LResult.Y >= LBox.YMin - cToleranceY && LResult.Y <= LBox.YMax + cToleranceY;
              if (LInY) LBestDx = std::min(LBestDx, LDx);
              LFits = LFits || (LInY && LDx <= LToleranceX);
            }
            EXPECT_TRUE(LFits) << LFile.filename() << " page " << p << ": \"" << LWord << "\" at X = " << LResult.X
                               << ", Y = " << LResult.Y << " in \"" << rtl::WideToAnsi(LResult.Text)
                               << "\"; nearest box on the line " << LBestDx << " points away";
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << LFile.filename() << ": the search failed: " << e.what();
          break;
        }
      }
    }
  }
  RecordProperty("hits_checked", LHitsChecked);
}

INSTANTIATE_TEST_SUITE_P(Shards, TextSearchCorpus, ::testing::Range(0, cShards));

}  // namespace
