#pragma once
// Font choices of the text the legacy generation writes onto pages: embedding mode,
// encoding of simple fonts, and the Windows character-set numbers.
#include <cstdint>

namespace legacy {

enum TkxFontEmbedding : uint8_t { tfeNone = 0, tfeFull = 1, tfeSubset = 2 };
enum TkxFontEncoding : uint8_t {
  feWinAnsiEncoding = 0,
  feMacRomanEncoding = 1,
  feMacExpertEncoding = 2,
  feStandardEncoding = 3,
  fePDFDocEncoding = 4
};
// Its names: FontEncodingNames (kxPDFConsts.h).

// Character sets of the class library's font.
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t MAC_CHARSET = 77;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr uint8_t HANGEUL_CHARSET = 129;
inline constexpr uint8_t JOHAB_CHARSET = 130;
inline constexpr uint8_t GB2312_CHARSET = 134;
inline constexpr uint8_t CHINESEBIG5_CHARSET = 136;
inline constexpr uint8_t GREEK_CHARSET = 161;
inline constexpr uint8_t TURKISH_CHARSET = 162;
inline constexpr uint8_t VIETNAMESE_CHARSET = 163;
inline constexpr uint8_t HEBREW_CHARSET = 177;
inline constexpr uint8_t ARABIC_CHARSET = 178;
inline constexpr uint8_t BALTIC_CHARSET = 186;
inline constexpr uint8_t RUSSIAN_CHARSET = 204;
inline constexpr uint8_t THAI_CHARSET = 222;
inline constexpr uint8_t EASTEUROPE_CHARSET = 238;
inline constexpr uint8_t OEM_CHARSET = 255;

// The class library's font pitch.
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

}  // namespace legacy
