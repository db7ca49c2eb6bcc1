#include "components/document/kxBlankDocument.h"

#include <array>

namespace pdcomps {

std::string BlankOnePageDocument() {
  // The cross-reference offsets are the byte positions of the objects and of "xref",
  // with CR LF line ends and none after the last line.
  static constexpr std::array<const char*, 21> kLines = {
      "%PDF-1.4",
      "1 0 obj",
      "<</Type /Catalog/Pages 2 0 R>>",
      "endobj",
      "2 0 obj",
      "<</Type /Pages/Kids [3 0 R]                       /Count 1>>",
      "endobj",
      "3 0 obj",
      "<</Type /Page/Parent 2 0 R>>",
      "endobj",
      "xref",
      "0 4",
      "0000000000 65535 f",
      "0000000010 00000 n",
      "0000000059 00000 n",
      "0000000138 00000 n",
      "trailer",
      "<</Size 4/Root 1 0 R>>",
      "startxref",
      "185",
      "%%EOF",
  };
  std::string text;
  for (const char* line : kLines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

}  // namespace pdcomps
