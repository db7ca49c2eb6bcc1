#pragma once
// The predefined data of the Compact Font Format: the 391 standard strings, the
// Standard and Expert encodings and the three predefined charsets, and the Type 1
// standard-encoding glyph-name table derived from them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pdcore::kxFontEngine {

inline constexpr int32_t kCFFStandardStringCount = 391;
extern const std::array<const char*, kCFFStandardStringCount> CFFStandardStrings;
// Code to SID, SID 0 for codes without a glyph.
const std::array<uint16_t, 256>& CFFStandardEncodingSIDs();
const std::array<uint16_t, 256>& CFFExpertEncodingSIDs();
// SIDs of glyphs 1, 2, ... of the predefined charsets.
const std::vector<uint16_t>& CFFISOAdobeCharsetSIDs();
const std::vector<uint16_t>& CFFExpertCharsetSIDs();
const std::vector<uint16_t>& CFFExpertSubsetCharsetSIDs();

// The standard-encoding glyph names: the 149 names of StandardEncoding under their code
// written in octal digits read as decimal ("A" under 101), and 80 more under -1 .. -80.
const std::map<int32_t, std::string>& StdCharcodeAdobeProperties();
// The StandardEncoding name of a code 0..255, empty when it has none.
const std::string& StandardEncodingName(int32_t ACode);
// The octal-digit key of a character code (65 gives 101); a negative code is itself.
int32_t StandardEncodingKey(int32_t ACode);

}  // namespace pdcore::kxFontEngine
