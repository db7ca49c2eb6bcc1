// libFuzzer target: the text collector and its line analysis. The input's first byte
// chooses plain or formatting mode; the rest is a page's content stream, shown with a
// standard font (measured through an installed substitute), a Type 3 font and a Type 0
// font over Identity-H, through the text export device. The lines are then read back
// through the line readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/PDTextExport.h"
#include "engine/document/PDDocument.h"
#include "fuzz/FuzzDocument.h"

using namespace pdcore;

namespace {

constexpr size_t kMaxInput = 1 << 16;

std::string Document(const std::string& AContent) {
  return fuzzdoc::Document({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources 5 0 R /Contents 4 0 R >>",
      fuzzdoc::Stream("", AContent),
      "<< /Font << /F 6 0 R /T 7 0 R /C 9 0 R >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 800 800] "
      "/CharProcs << /a 8 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] >>",
      fuzzdoc::Stream("", "1000 0 0 0 800 800 d1 0 0 800 800 re f"),
      "<< /Type /Font /Subtype /Type0 /BaseFont /Fuzz /Encoding /Identity-H /DescendantFonts [10 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Fuzz /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Identity) /Supplement 0 >> /DW 500 >>",
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1 || ASize > kMaxInput) return 0;
  const bool formatted = (AData[0] & 1) != 0;
  const std::string content(reinterpret_cast<const char*>(AData + 1), ASize - 1);
  fuzzdoc::LoadAndRun(Document(content), [&](TkxPDDocument& ADoc) {
    std::unique_ptr<TkxWideStringList> lines = newLines();
    {
      TkxTextExport device(lines.get(), formatted);
      ADoc.DisplayPage(&device, 1, 72, 72, 0, true, true, false, false);
    }
    for (int32_t i = 0; i < linesGetCount(lines.get()); ++i) {
      const std::u16string text = linesGetText(lines.get(), i);
      TkxIntRect rect;
      for (int32_t c = 0; c <= static_cast<int32_t>(text.size()) + 1; ++c) lineGetCharRect(lines.get(), i, c, rect);
    }
    freeLines(lines);
  });
  return 0;
}
