#pragma once
// Unicode values as the font objects hand them out: UTF-16 text.
#include <cstdint>
#include <string>

namespace pdcore {

// Appends the UTF-16 form of a Unicode scalar value; false (nothing appended) for 0,
// surrogates and values past U+10FFFF.
inline bool AppendScalar(int64_t AValue, std::u16string& AText) {
  if (AValue <= 0 || AValue > 0x10FFFF || (AValue >= 0xD800 && AValue <= 0xDFFF)) return false;
  if (AValue < 0x10000) {
    AText.push_back(static_cast<char16_t>(AValue));
  } else {
    AText.push_back(static_cast<char16_t>(0xD800 + ((AValue - 0x10000) >> 10)));
    AText.push_back(static_cast<char16_t>(0xDC00 + ((AValue - 0x10000) & 0x3FF)));
  }
  return true;
}

}  // namespace pdcore
