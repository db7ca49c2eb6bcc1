#pragma once
// Splits a text into items of one bidirectional level and one script and gives their
// visual order, over ICU, in place of the system's script itemizer. The paragraph
// direction is left to right.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fonts {

struct TTextItem {
  size_t Start = 0;   // in UTF-16 units of the text
  size_t Length = 0;
  uint8_t Level = 0;  // odd: right to left
  uint32_t Script = 0;  // ISO 15924 tag as four bytes, 'Arab', 'Latn'; 'Zyyy' for common text
  // The item needs more than one glyph per character in order: a right-to-left item,
  // or a script whose glyphs join, reorder or stack.
  bool Complex = false;
  bool RightToLeft() const { return (Level & 1) != 0; }
};

// AItems in logical order; AVisualOrder[v] is the item shown at visual position v.
// Empty for an empty text.
void ItemizeText(std::u16string_view AText, std::vector<TTextItem>& AItems, std::vector<size_t>& AVisualOrder);

// The code point at AIndex of a UTF-16 text, AIndex moved past it; a lone surrogate
// stands for itself.
inline char32_t NextCodePoint(std::u16string_view AText, size_t& AIndex) {
  const char32_t c = AText[AIndex++];
  if (c >= 0xD800 && c < 0xDC00 && AIndex < AText.size() && AText[AIndex] >= 0xDC00 && AText[AIndex] < 0xE000)
    return 0x10000 + ((c - 0xD800) << 10) + (AText[AIndex++] - 0xDC00);
  return c;
}

// Code points that no font draws (controls, format characters, default ignorables),
// which never ask for another font.
bool IsInvisibleCodePoint(char32_t ACodePoint);
// A combining or enclosing mark, which stays in the font of the character it is on.
bool IsMarkCodePoint(char32_t ACodePoint);

}  // namespace fonts
