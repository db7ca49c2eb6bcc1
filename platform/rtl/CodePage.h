#pragma once
// UTF-16 strings and the one 8-bit code page of the toolkit: Windows-1252, with its
// five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the same code points,
// so that every byte survives a round trip through UTF-16.
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

using WideString = std::u16string;

// One byte of the code page to its UTF-16 code unit.
char16_t AnsiCharToWide(uint8_t AChar) noexcept;
// One code unit to the code page; false when the page has no byte for it.
bool WideCharToAnsi(char16_t AChar, uint8_t& AByte) noexcept;

WideString AnsiToWide(std::string_view AText);
// Code units without a byte in the code page become '?'.
std::string WideToAnsi(std::u16string_view AText);

// UTF-8 for file names, messages and Qt; invalid sequences become U+FFFD.
WideString Utf8ToWide(std::string_view AText);
std::string WideToUtf8(std::u16string_view AText);

}  // namespace rtl
