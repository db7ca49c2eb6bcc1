/*
 * Converts text between Windows-1252, UTF-16 and UTF-8, one character at a time. The 8-bit
 * direction goes through kHigh for 0x80 to 0x9F and is the identity elsewhere, while the UTF-8
 * direction passes through whole code points, which the two Append helpers encode. Bad input never
 * raises an error; a substitute character takes its place.
 */
#include "platform/rtl/CodePage.h"

#include <array>

namespace rtl {
namespace {

// 0x80..0x9F of Windows-1252; the five undefined positions keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte's high bits tell the length and each later byte carries six bits: 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& AOut, char32_t ACp) {
  if (ACp < 0x80) {
    AOut += static_cast<char>(ACp);
  } else if (ACp < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACp >> 6));
    AOut += static_cast<char>(0x80 | (ACp & 0x3F));
  } else if (ACp < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACp >> 12));
    AOut += static_cast<char>(0x80 | ((ACp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACp & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACp >> 18));
    AOut += static_cast<char>(0x80 | ((ACp >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACp & 0x3F));
  }
}

void AppendUtf16(WideString& AOut, char32_t ACp) {
  if (ACp < 0x10000) {
    AOut += static_cast<char16_t>(ACp);
  } else {
    // The 20 bits left after the subtraction split into two halves of ten: 0x1F600 leaves 0xF600,
    // giving D83D DE00.
    ACp -= 0x10000;
    AOut += static_cast<char16_t>(0xD800 + (ACp >> 10));
    AOut += static_cast<char16_t>(0xDC00 + (ACp & 0x3FF));
  }
}

}  // namespace

char16_t AnsiCharToWide(uint8_t AChar) noexcept {
  if (AChar >= 0x80 && AChar < 0xA0) return kHigh[AChar - 0x80];
  return AChar;
}

bool WideCharToAnsi(char16_t AChar, uint8_t& AByte) noexcept {
  if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF)) {
    AByte = static_cast<uint8_t>(AChar);
    return true;
  }
  // Code units 0x80 to 0x9F also come here, so 0x81 is found at its own place but 0x80 isn't, its
  // slot holding the euro sign. AByte stays untouched on failure.
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == AChar) {
      AByte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

WideString AnsiToWide(std::string_view AText) {
  WideString out;
  out.reserve(AText.size());
  for (char c : AText) out += AnsiCharToWide(static_cast<uint8_t>(c));
  return out;
}

std::string WideToAnsi(std::u16string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (char16_t c : AText) {
    uint8_t b;
    out += WideCharToAnsi(c, b) ? static_cast<char>(b) : '?';
  }
  return out;
}

WideString Utf8ToWide(std::string_view AText) {
  WideString out;
  out.reserve(AText.size());
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n) {
    auto b = static_cast<uint8_t>(AText[i]);
    char32_t cp;
    size_t len;
    if (b < 0x80) { cp = b; len = 1; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
    else { out += u'\uFFFD'; ++i; continue; }
    // A sequence cut off by the end of the text fails here, before any byte beyond it is read.
    bool ok = i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      auto c = static_cast<uint8_t>(AText[i + k]);
      if ((c & 0xC0) != 0x80) ok = false; else cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length, indexed by len; it rejects overlong forms, such as C0
    // 80 for zero.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += u'\uFFFD';
      // Only the lead byte is skipped, so decoding resumes at the very next byte and C0 80 yields
      // two U+FFFD.
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t c = AText[i];
    // A high surrogate counts only with a low one right after it, and the extra step then consumes
    // both; a lone half becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace rtl
