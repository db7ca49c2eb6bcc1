/*
 * Assembles the PDF as one string, numbering objects by the order in which they are appended. The
 * references written into them hold only while that order stays, and the recorded byte offsets go
 * to the shared helper that ends the file.
 */
#pragma once
// A PDF written by hand for the viewer-side tests: one page per content stream, all of
// one size, sharing one resource dictionary.
#include <string>
#include <vector>

#include "tests/platform/gfx/GfxOracle.h"

namespace pdcomps::testing {

inline std::string PagesPdf(const std::vector<std::string>& AContents, double AWidth, double AHeight,
                            const std::string& AResources = "<< >>") {
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& ABody) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + ABody + "\nendobj\n";
  };
  const size_t n = AContents.size();
  std::string kids;
  // Catalog, page tree and resources take 1 to 3, then page k is 4 + 2k and its stream 5 + 2k: two
  // pages give kids 4 and 6.
  for (size_t k = 0; k < n; ++k) kids += std::to_string(4 + 2 * k) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  object(AResources);
  for (size_t k = 0; k < n; ++k) {
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(AWidth) + " " + std::to_string(AHeight) +
           "] /Contents " + std::to_string(5 + 2 * k) + " 0 R /Resources 3 0 R >>");
    object("<< /Length " + std::to_string(AContents[k].size()) + " >>\nstream\n" + AContents[k] + "\nendstream");
  }
  gfxtest::TPdfFile::EndWithXref(out, offsets);
  return out;
}

}  // namespace pdcomps::testing
