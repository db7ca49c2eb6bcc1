// The text elements of real manuals against the word boxes of pdftotext -bbox: a run
// whose first word pdftotext has on the page must start where pdftotext's word starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "legacy/kxPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxSearchFonts.h"
#include "tests/legacy/search/kxPdfToTextBoxes.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace legacy;
using namespace elementstest;

namespace {

// Pages compared per file.
constexpr int cPagesPerFile = 12;
// The element's origin against the box of its first word: X at the box's left edge,
// Y (the baseline) between the box's top and bottom, within these points.
constexpr double cXTolerance = 1.5;
constexpr double cYTolerance = 1.5;
// Share of the runs found by pdftotext that must stand where pdftotext has them.
constexpr double cRequiredShare = 0.98;

// Width of a blank at most, in units of the text size.
constexpr double cMaxBlankWidth = 0.6;

int LeadingBlanks(const rtl::WideString& AText) {
  int n = 0;
  while (n < static_cast<int>(AText.size()) && AText[static_cast<size_t>(n)] == u' ') ++n;
  return n;
}

std::string FirstWord(const rtl::WideString& AText) {
  std::string word;
  for (char16_t c : AText) {
    if (c < 128 && std::isalnum(static_cast<unsigned char>(c))) word += static_cast<char>(c);
    else if (!word.empty() || c != u' ') break;
  }
  return word;
}

// The produced corpus without the qpdf rewrites, which hold the same pages.
std::vector<fs::path> Manuals() {
  std::vector<fs::path> files;
  for (const auto& file : testsupport::ProducedCorpusFiles())
    if (file.filename().string().rfind("qpdf-", 0) != 0) files.push_back(file);
  return files;
}

TEST(ElementPositionsCorpus, RunsStandWherePdfToTextHasTheirWords) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("flock");
  const auto files = Manuals();
  if (files.empty()) PD_SKIP_OR_FAIL("the corpus could not be made");
  size_t compared = 0, placed = 0, unknown = 0;
  for (const auto& file : files) {
    TkxPDFDocument doc;
    bool loaded = false;
    try {
      loaded = doc.LoadFromFile(file.string());
    } catch (const std::exception&) {
    }
    if (!loaded) continue;
    const int last = std::min(doc.GetPageCount(), cPagesPerFile);
    const auto pages = PdfToTextBoxes(file, 1, last);
    if (static_cast<int>(pages.size()) != last) continue;
    TkxSearchFonts fonts;
    for (int p = 1; p <= last; ++p) {
      auto list = GetPageElements(doc, &fonts, p, cElementText);
      const TPageWords& words = pages[static_cast<size_t>(p - 1)];
      for (const auto& e : *list) {
        const auto* t = dynamic_cast<const TkxPDFTextElement*>(e.get());
        const std::string word = t ? FirstWord(t->RawText) : std::string();
        if (word.size() < 3) continue;
        bool known = false, at = false;
        for (const auto& w : words) {
          // A word of pdftotext that begins the run's text starts where the run does; one
          // that holds it further in (pdftotext joins punctuation and neighbouring runs:
          // "<family>Times</family>") holds the run's start inside its box.
          const bool starts = !w.Text.empty() && (w.Text.rfind(word, 0) == 0 || word.rfind(w.Text, 0) == 0);
          const bool holds = !starts && w.Text.find(word) != std::string::npos;
          if (!starts && !holds) continue;
          known = true;
          if (t->Y < w.YMin - cYTolerance || t->Y > w.YMax + cYTolerance) continue;
          // Blanks in front of the word move it on by up to a space's width each.
          const double lead = LeadingBlanks(t->RawText) * cMaxBlankWidth * t->Font.Size;
          if (starts ? w.XMin - t->X >= -cXTolerance && w.XMin - t->X <= lead + cXTolerance
                     : t->X >= w.XMin - cXTolerance && t->X <= w.XMax + cXTolerance)
            at = true;
        }
        if (!known) {
          ++unknown;
          continue;
        }
        ++compared;
        if (at) ++placed;
        else if (std::getenv("PD_ELEMENTS_VERBOSE"))
          std::cout << file.filename().string() << " p" << p << " '" << word << "' at " << t->X << "," << t->Y << " ["
                    << rtl::WideToAnsi(t->RawText.substr(0, 24)) << "]\n";
      }
    }
  }
  std::cout << "runs compared " << compared << ", placed " << placed << ", words pdftotext lacks " << unknown << "\n";
  ASSERT_GT(compared, 0u);
  EXPECT_GE(static_cast<double>(placed), cRequiredShare * static_cast<double>(compared));
}

}  // namespace
