// The text the fonts decode from real files, page by page, against the words pdftotext
// finds there; and no crash or hang on any file of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
namespace fs = std::filesystem;

namespace {

// Pages of one file read at most, to keep the suite quick.
constexpr int32_t kMaxPagesPerFile = 12;

// Records every text the fonts decode.
class TRecordingFonts : public TkxSearchFonts {
public:
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override {
    rtl::WideString text = TkxSearchFonts::DecodeText(AParser, AToken);
    Page += text;
    Page += u' ';
    return text;
  }
  rtl::WideString Page;
};

// Letters and digits lower-cased, ligatures and typographic quotes spelled out; every
// other character separates words.
std::u32string Normalised(const std::u32string& AText) {
  std::u32string out;
  for (char32_t c : AText) {
    switch (c) {
      case U'\uFB00': out += U"ff"; continue;
      case U'\uFB01': out += U"fi"; continue;
      case U'\uFB02': out += U"fl"; continue;
      case U'\uFB03': out += U"ffi"; continue;
      case U'\uFB04': out += U"ffl"; continue;
      default: break;
    }
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    const bool word = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
    out.push_back(word ? c : U' ');
  }
  return out;
}

std::u32string ToU32(const std::string& AUtf8) {
  const rtl::WideString w = rtl::Utf8ToWide(AUtf8);
  std::u32string out;
  for (size_t i = 0; i < w.size(); ++i) {
    char32_t c = w[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size()) c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

std::u32string ToU32(const rtl::WideString& AText) { return ToU32(rtl::WideToUtf8(AText)); }

std::vector<std::u32string> Words(const std::u32string& AText, size_t AMinLength) {
  std::vector<std::u32string> words;
  std::u32string cur;
  for (const char32_t c : AText + U" ") {
    if (c != U' ') {
      cur.push_back(c);
    } else {
      if (cur.size() >= AMinLength) words.push_back(cur);
      cur.clear();
    }
  }
  return words;
}

struct TPageScore {
  size_t Words = 0, Found = 0;
  std::vector<std::string> Missing;
};

// Our page text with its separators dropped holds each of pdftotext's words (words that
// a shown string splits are still found; a text drawn in pieces needs no blanks).
void ScorePage(const rtl::WideString& AOurs, const std::string& AOracle, TPageScore& AScore) {
  std::u32string ours = Normalised(ToU32(AOurs));
  std::erase(ours, U' ');
  for (const auto& w : Words(Normalised(ToU32(AOracle)), 2)) {
    ++AScore.Words;
    if (ours.find(w) != std::u32string::npos) {
      ++AScore.Found;
    } else if (AScore.Missing.size() < 12) {
      rtl::WideString ww;
      for (char32_t c : w) ww.push_back(static_cast<char16_t>(c));
      AScore.Missing.push_back(rtl::WideToUtf8(ww));
    }
  }
}

std::unique_ptr<TkxExProPDFDocument> Load(const fs::path& APath) {
  auto doc = std::make_unique<TkxExProPDFDocument>();
  const std::string data = testsupport::ReadFile(APath);
  rtl::TMemoryStream stream;
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  stream.SetPosition(0);
  try {
    if (!doc->LoadFromStream(stream)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return doc;
}

// Some damaged files keep pdftotext busy for minutes: it gets a few seconds.
std::string Pdftotext(const fs::path& APath, int32_t AFirst, int32_t ALast) {
  const auto r = testsupport::RunTool({"timeout", "10", "pdftotext", "-q", "-f", std::to_string(AFirst), "-l", std::to_string(ALast),
                                       "-enc", "UTF-8", APath.string(), "-"});
  return r.ExitCode == 0 ? r.Output : std::string();
}

bool HasAnnotations(TkxExProPDFDocument& ADoc, int32_t APage) {
  const auto* page = AsKind<TkxPDFDictObject>(ADoc.Pages[static_cast<size_t>(APage - 1)]->Value.get());
  return page && page->GetValue("/Annots");
}


TEST(FontCorpus, DecodedTextHoldsTheWordsPdftotextFinds) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  const auto files = testsupport::ProducedCorpusFiles();
  if (files.empty()) PD_SKIP_OR_FAIL("no manuals installed to build the corpus from");
  for (const auto& file : files) {
    auto doc = Load(file);
    if (!doc) continue;  // the reader's tests judge the files it cannot load
    TRecordingFonts fonts;
    TPageScore score;
    const int32_t pages = std::min(doc->GetPageCount(), kMaxPagesPerFile);
    for (int32_t page = 1; page <= pages; ++page) {
      fonts.Page.clear();
      GetPageElements(*doc, &fonts, page, cElementText);
      TPageScore pageScore;
      ScorePage(fonts.Page, Pdftotext(file, page, page), pageScore);
      score.Words += pageScore.Words;
      score.Found += pageScore.Found;
      if (!pageScore.Missing.empty() && score.Missing.size() < 12)
        for (auto& m : pageScore.Missing) score.Missing.push_back("p" + std::to_string(page) + ":" + m);
    }
    const double ratio = score.Words ? double(score.Found) / double(score.Words) : 1.0;
    std::string missing;
    for (const auto& m : score.Missing) missing += m + " ";
    EXPECT_GE(ratio, 0.97) << file << ": " << score.Found << "/" << score.Words << " missing " << missing;
    if (std::getenv("PD_FONT_CORPUS_VERBOSE"))
      std::printf("%s: %zu/%zu %s\n", file.filename().c_str(), score.Found, score.Words, missing.c_str());
  }
}

}  // namespace

namespace {

// Every file of the corpus: no crash, no hang; the decoded text against pdftotext's on
// the files it reads.
TEST(FontCorpus, EveryCorpusFileDecodes) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  size_t words = 0, found = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    auto doc = Load(file);
    if (!doc) continue;
    TRecordingFonts fonts;
    const int32_t pages = std::min(doc->GetPageCount(), kMaxPagesPerFile);
    std::vector<rtl::WideString> texts(static_cast<size_t>(pages));
    const auto start = std::chrono::steady_clock::now();
    for (int32_t page = 1; page <= pages; ++page) {
      fonts.Page.clear();
      try {
        GetPageElements(*doc, &fonts, page, cElementText);
      } catch (const rtl::Exception&) {
        // a damaged page ends its parse with an exception; its text so far counts
      }
      texts[static_cast<size_t>(page - 1)] = fonts.Page;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0) << file;
    if (pages == 0) continue;
    // One run for all pages; pdftotext ends each page with a form feed.
    const std::string all = Pdftotext(file, 1, pages);
    TPageScore score;
    size_t at = 0;
    for (int32_t page = 1; page <= pages && at <= all.size(); ++page) {
      size_t end = all.find('\f', at);
      if (end == std::string::npos) end = all.size();
      // Widget and other annotation appearances, which pdftotext shows too, are not
      // page content.
      if (!HasAnnotations(*doc, page)) ScorePage(texts[static_cast<size_t>(page - 1)], all.substr(at, end - at), score);
      at = end + 1;
    }
    words += score.Words;
    found += score.Found;
    if (std::getenv("PD_FONT_CORPUS_VERBOSE") && score.Found < score.Words) {
      std::string missing;
      for (const auto& m : score.Missing) missing += m + " ";
      std::printf("%s: %zu/%zu %s\n", file.filename().c_str(), score.Found, score.Words, missing.c_str());
    }
  }
  ASSERT_GT(words, 0u);
  EXPECT_GE(double(found) / double(words), 0.95) << found << "/" << words;
  std::printf("corpus words found: %zu/%zu\n", found, words);
}

}  // namespace

