#pragma once
// Field appearance text that the field's simple font cannot encode: shaped as page text
// is (right-to-left and complex scripts included), each run in the installed font that
// covers it, shown in composite fonts (Type 0, Identity-H, with ToUnicode). One font
// dictionary per program serves every appearance of a document; each appearance that
// shows more glyphs adds them to its /W and ToUnicode.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fonts/Font.h"

namespace pdcore {

class TkxPDBaseDoc;

class TkxFieldUnicodeText {
public:
  // The text is shaped with ADescription's name and style; its size plays no part.
  TkxFieldUnicodeText(TkxPDBaseDoc& ADoc, const TkxFont& ADescription);

  // Whether every character of AText has a code in the simple fonts' 8-bit code page.
  static bool FitsCodePage(std::u16string_view AText);

  // The width of AText in points at ASize, as shaped.
  double Width(std::u16string_view AText, int32_t ASize);
  // The operators that show AText from the current text position at ASize: a font
  // selection and a TJ per run.
  std::string Show(std::u16string_view AText, int32_t ASize);
  // The fonts Show selected: resource name and font dictionary's object number.
  const std::map<std::string, uint32_t>& GetFonts() const { return FFonts; }

private:
  TkxPDBaseDoc& FDoc;
  TkxFont FDescription;
  std::map<std::string, uint32_t> FFonts;
  // Widths of texts measured before, in glyph units (line breaking asks per character).
  std::map<std::u16string, double, std::less<>> FWidths;
};

}  // namespace pdcore
