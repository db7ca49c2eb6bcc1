#pragma once
// Character classes of the text codecs. White space is the lexer's set.
#include <array>
#include <cstdint>

#include "engine/objects/kxConstants.h"

namespace pdcore {

inline bool IsCodecWhiteSpace(int32_t AChar) { return SpecialChars[static_cast<uint8_t>(AChar)] == ccWhiteSpace; }

// Indexed by byte: the value of a hexadecimal digit, -1 for any other character.
inline constexpr std::array<int8_t, 256> kHexDigits = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}();

// The value of a hexadecimal digit; any other character counts as 0.
inline int32_t HexDigitValue(int32_t AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  return 0;
}

}  // namespace pdcore
