/*
 * Runs pdftotext over a page range, scans the HTML it writes line by line and collects the words
 * with their boxes, page by page. The output goes to a temporary folder and is read into memory
 * before parsing. A page line opens a new entry, and the word lines after it go to the newest one,
 * so line order alone ties a word to its page.
 */
#pragma once
// The word boxes that pdftotext -bbox reports for the pages of a file, as the oracle of
// where text stands: top-left origin, points.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace elementstest {

struct TWordBox {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;  // UTF-8, entities undone
};
using TPageWords = std::vector<TWordBox>;

inline std::string Unescape(std::string AText) {
  const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = AText.find(from)) != std::string::npos;) AText.replace(at, std::strlen(from), to);
  return AText;
}

// The search key takes in the equals sign and opening quote, and atof stops at the closing quote:
// xMin="72.5" gives 72.5. A missing attribute gives 0, the same as a real coordinate of 0.
inline double Attribute(const std::string& ALine, const char* AName) {
  const std::string key = std::string(AName) + "=\"";
  const size_t at = ALine.find(key);
  return at == std::string::npos ? 0 : std::atof(ALine.c_str() + at + key.size());
}

// One entry per page from AFirst to ALast (1-based); empty when the tool fails.
inline std::vector<TPageWords> PdfToTextBoxes(const std::filesystem::path& AFile, int AFirst, int ALast) {
  testsupport::TempDir dir;
  const auto out = dir / "words.html";
  std::vector<TPageWords> pages;
  const auto r = testsupport::RunTool({"pdftotext", "-bbox", "-f", std::to_string(AFirst), "-l", std::to_string(ALast),
                                       AFile.string(), out.string()});
  if (r.ExitCode != 0) return pages;
  const std::string html = testsupport::ReadFile(out);
  size_t pos = 0;
  while (pos < html.size()) {
    size_t end = html.find('\n', pos);
    // A last line without a line break still counts; pos then passes the size and ends the loop.
    if (end == std::string::npos) end = html.size();
    const std::string line = html.substr(pos, end - pos);
    pos = end + 1;
    if (line.find("<page ") != std::string::npos) {
      // A page without words keeps its empty entry, so entry i stands for page AFirst + i.
      pages.emplace_back();
    } else if (line.find("<word ") != std::string::npos && !pages.empty()) {
      TWordBox w{Attribute(line, "xMin"), Attribute(line, "yMin"), Attribute(line, "xMax"), Attribute(line, "yMax"), {}};
      const size_t open = line.find('>');
      const size_t close = line.rfind("</word>");
      if (open != std::string::npos && close != std::string::npos && close > open)
        w.Text = Unescape(line.substr(open + 1, close - open - 1));
      pages.back().push_back(std::move(w));
    }
  }
  return pages;
}

}  // namespace elementstest
