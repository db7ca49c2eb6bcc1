#pragma once
// Small types of the font engine: what a reader read, the character-map encodings of
// TrueType programs, the glyph drawing commands and the TrueType table names.
// The engine's TkxFontEncoding differs from the 8-bit text encoding of the font
// objects, so the engine's types live in their own namespace.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Set.h"

namespace pdcore::kxFontEngine {

enum TkxFontType : uint8_t { ftTrueType, ftTrueTypeCollection, ftType1, ftCFF, ftOpenType };

// The ordinals are part of the outline contract: consumers test them.
enum TkxGlyphDrawingCommand : uint8_t { otMoveTo, otLineTo, otCurveTo, otClosePath, otTransform, otAddShape };

struct TkxPointF {
  float X = 0;
  float Y = 0;
};

struct TkxFontBBox {
  float XMin = 0;
  float YMin = 0;
  float XMax = 0;
  float YMax = 0;
};

// Each of the first 45 values stands for one (platform ID, encoding ID) pair of a
// TrueType cmap subtable or name record; None lets a reader choose.
enum TkxFontEncoding : uint8_t {
  Unicode_1_0, Unicode_1_1, Unicode_ISO_10646_1993, Unicode_2_0_BMPonly, Unicode_2_0_Full,
  Macintosh_Roman, Macintosh_Japanese, Macintosh_Chinese_Traditional, Macintosh_Korean, Macintosh_Arabic,
  Macintosh_Hebrew, Macintosh_Greek, Macintosh_Russian, Macintosh_RSymbol, Macintosh_Devanagari,
  Macintosh_Gurmukhi, Macintosh_Gujarati, Macintosh_Oriya, Macintosh_Bengali, Macintosh_Tamil,
  Macintosh_Telugu, Macintosh_Kannada, Macintosh_Malayalam, Macintosh_Sinhalese, Macintosh_Burmese,
  Macintosh_Khmer, Macintosh_Thai, Macintosh_Laotian, Macintosh_Georgian, Macintosh_Armenian,
  Macintosh_Chinese_Simplified, Macintosh_Tibetan, Macintosh_Mongolian, Macintosh_Geez, Macintosh_Slavic,
  Macintosh_Vietnamese, Macintosh_Sindhi,
  Microsoft_Symbol, Microsoft_Unicode_BMPonly, Microsoft_ShiftJIS, Microsoft_PRC, Microsoft_Big5,
  Microsoft_Wansung, Microsoft_Johab, Microsoft_Unicode_Full,
  Standard, Expert, None
};
using TkxFontEncodings = rtl::Set<TkxFontEncoding>;

using TkxIntArray = std::vector<int32_t>;
using TkxStringArray = std::vector<std::string>;
using TkxDoubleArray = std::vector<double>;
using TkxSingleArray = std::vector<float>;

// The 24 tables the TrueType reader knows.
enum TkxTrueTypeTable : uint8_t {
  cmap, glyf, head, hhea, hmtx, loca, maxp, name, post, OS2, cvt, EBDT, EBLC, EBSC, fpgm, gasp, hdmx, kern,
  LTSH, prep, PCLT, VDMX, vhea, vmtx
};

// (platform, encoding ID) to TkxFontEncoding, per platform.
inline constexpr std::array<uint16_t, 5> FUnicodeEncodingID = {0, 1, 2, 3, 4};
inline constexpr std::array<uint8_t, 5> FUnicodeEncodingIndex = {0, 1, 2, 3, 4};
extern const std::array<uint16_t, 32> FMacintoshEncodingID;
extern const std::array<uint8_t, 32> FMacintoshEncodingIndex;
inline constexpr std::array<uint16_t, 8> FMicrosoftEncodingID = {0, 1, 2, 3, 4, 5, 6, 10};
inline constexpr std::array<uint8_t, 8> FMicrosoftEncodingIndex = {37, 38, 39, 40, 41, 42, 43, 44};

// The table tags in the order the TrueType reader reads them ("cvt " ends with a blank).
extern const std::array<const char*, 24> C_TableNameArray;
// The 258 standard Macintosh glyph names of the post table, ".notdef" to "dcroat".
extern const std::array<const char*, 258> macglyphorder;

// The value's name as spelled in TkxFontEncoding.
const char* FontEncodingName(TkxFontEncoding AEncoding);
// The encoding of a (platform, encoding ID) pair; false when the platform's table lacks it.
bool EncodingOfPlatform(uint16_t APlatformID, uint16_t AEncodingID, TkxFontEncoding& AEncoding);

}  // namespace pdcore::kxFontEngine
