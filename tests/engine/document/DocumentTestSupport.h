#pragma once
// Fixtures of the engine-document tests: generated files with inherited attributes and
// fonts, and flat files of many pages.
#include <string>
#include <vector>

#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace doctest {

// Three pages under an intermediate /Pages node that carries the font resources, the
// media box and a rotation; page 2 has its own crop box, page 3 its own rotation. Each
// page draws AWords[i] in font /F1 (AFont) and /F2 (Courier). ACatalogEntries go into
// the catalog.
inline std::string InheritingPdf(const std::vector<std::string>& AWords, const std::string& AFont = "Helvetica",
                                 const std::string& ACatalogEntries = "") {
  const std::string kids = "4 0 R 5 0 R 6 0 R";
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R " + ACatalogEntries + " >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 3 /MediaBox [0 0 595 842] >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [" + kids +
          "] /Count 3 /Rotate 90 /Resources << /Font << /F1 10 0 R /F2 11 0 R >> >> >>",
      "<< /Type /Page /Parent 3 0 R /Contents 7 0 R >>",
      "<< /Type /Page /Parent 3 0 R /Contents 8 0 R /CropBox [10 20 500 800] >>",
      "<< /Type /Page /Parent 3 0 R /Contents 9 0 R /Rotate 180 /MediaBox [0 0 300 400] >>",
      pagetest::TextStream(AWords.at(0)),
      pagetest::TextStream(AWords.at(1)),
      pagetest::TextStream(AWords.at(2)),
      "<< /Type /Font /Subtype /Type1 /BaseFont /" + AFont + " >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
  });
}

// ACount flat pages of US Letter, page i drawing APrefix and i.
inline std::string FlatPdf(int ACount, const std::string& APrefix) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  const int font = 3;
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
  for (int i = 1; i <= ACount; ++i) {
    const int page = static_cast<int>(objects.size()) + 1;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                      " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    objects.push_back(pagetest::TextStream(APrefix + " " + std::to_string(i)));
    kids += std::to_string(page) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(ACount) + " >>";
  return pagetest::BuildPdf(objects);
}

}  // namespace doctest
