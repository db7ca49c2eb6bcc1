/*
 * Turns hex text into bytes and bytes into lower-case hex, so results can be compared as text.
 */
#pragma once
// Hex helpers for the crypto tests' known-answer vectors.
#include <cstdint>
#include <string>
#include <vector>

namespace cryptotest {

// Digits are not checked and an odd last one is dropped. "2b" gives 2 * 16 + 11 = 43.
inline std::vector<uint8_t> FromHex(const std::string& AHex) {
  std::vector<uint8_t> LOut;
  auto LNibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    LOut.push_back(static_cast<uint8_t>(LNibble(AHex[i]) * 16 + LNibble(AHex[i + 1])));
  return LOut;
}

template <typename TBytes>
std::string ToHex(const TBytes& ABytes) {
  static const char* CDigits = "0123456789abcdef";
  std::string LOut;
  for (uint8_t b : ABytes) {
    LOut += CDigits[b >> 4];
    LOut += CDigits[b & 15];
  }
  return LOut;
}

}  // namespace cryptotest
