#pragma once
// Documents to stamp on, and looking at stamped output through the oracle tools: text
// per page, fonts, and the ink of a rendered page.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"

namespace legacytest {

// APages pages of the given box, each with one content stream drawing nothing visible
// (so that a stamp is the only ink), or without /Contents when AWithContents is false.
inline std::string StampDocument(int APages, const std::string& ABox = "[0 0 612 792]", bool AWithContents = true,
                                 const std::string& ABoxKey = "/MediaBox") {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string LKids;
  for (int i = 0; i < APages; ++i) LKids += std::to_string(3 + 2 * i) + " 0 R ";
  b.Object(2, "<< /Type /Pages /Kids [ " + LKids + "] /Count " + std::to_string(APages) + " >>");
  for (int i = 0; i < APages; ++i) {
    const int LPage = 3 + 2 * i;
    std::string LDict = "<< /Type /Page /Parent 2 0 R " + ABoxKey + " " + ABox;
    if (ABoxKey != "/MediaBox") LDict += " /MediaBox [0 0 1000 1000]";
    if (AWithContents) LDict += " /Contents " + std::to_string(LPage + 1) + " 0 R";
    b.Object(LPage, LDict + " /Resources << >> >>");
    b.Stream(LPage + 1, "", "1 0 0 rg");
  }
  b.XRef("/Root 1 0 R");
  return b.Data();
}

inline std::string PageText(const std::filesystem::path& APath, int APage) {
  const std::string k = std::to_string(APage);
  return testsupport::RunTool({"pdftotext", "-f", k, "-l", k, "-layout", APath.string(), "-"}).Output;
}

// The text with runs of white space made single blanks, trimmed.
inline std::string Squeezed(const std::string& AText) {
  std::string LOut;
  for (char c : AText) {
    const bool LBlank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (LBlank) {
      if (!LOut.empty() && LOut.back() != ' ') LOut += ' ';
    } else {
      LOut += c;
    }
  }
  while (!LOut.empty() && LOut.back() == ' ') LOut.pop_back();
  return LOut;
}

// Bounding box of the dark pixels of a rendered page, in pixels from the top-left.
struct TInk {
  bool Any = false;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width = 0, Height = 0;  // of the image
};

inline TInk RenderInk(const std::filesystem::path& APdf, int APage, const testsupport::TempDir& ADir) {
  const std::string k = std::to_string(APage);
  const std::filesystem::path LBase = ADir / ("render" + k);
  testsupport::RunTool({"pdftoppm", "-cropbox", "-r", "36", "-gray", "-f", k, "-l", k, "-singlefile", APdf.string(), LBase.string()});
  const std::string LData = testsupport::ReadFile(LBase.string() + ".pgm");
  TInk LInk;
  std::istringstream LIn(LData);
  std::string LMagic;
  int LMax = 0;
  LIn >> LMagic >> LInk.Width >> LInk.Height >> LMax;
  if (LMagic != "P5" || LInk.Width <= 0 || LInk.Height <= 0) return LInk;
  const size_t LStart = LData.size() - static_cast<size_t>(LInk.Width) * static_cast<size_t>(LInk.Height);
  for (int y = 0; y < LInk.Height; ++y)
    for (int x = 0; x < LInk.Width; ++x) {
      const auto v = static_cast<unsigned char>(LData[LStart + static_cast<size_t>(y) * LInk.Width + x]);
      if (v >= 128) continue;
      if (!LInk.Any) {
        LInk = TInk{true, x, y, x, y, LInk.Width, LInk.Height};
        continue;
      }
      LInk.Left = std::min(LInk.Left, x);
      LInk.Right = std::max(LInk.Right, x);
      LInk.Top = std::min(LInk.Top, y);
      LInk.Bottom = std::max(LInk.Bottom, y);
    }
  return LInk;
}

}  // namespace legacytest
