#pragma once
// Character classes of the lexer and the word delimiters of text layout and search.
#include <array>
#include <cstdint>
#include <string_view>

namespace pdcore {

inline constexpr int32_t ccRegular = 0;
inline constexpr int32_t ccWhiteSpace = 1;
inline constexpr int32_t ccDelimiter = 2;

namespace detail {
constexpr std::array<int32_t, 256> MakeSpecialChars() {
  std::array<int32_t, 256> t{};
  for (unsigned char c : std::string_view("\x00\x09\x0A\x0C\x0D\x20", 6)) t[c] = ccWhiteSpace;
  for (unsigned char c : std::string_view("%()/<>[]{}")) t[c] = ccDelimiter;
  return t;
}
}  // namespace detail

// Indexed by byte value: 1 white space, 2 delimiter, 0 regular.
inline constexpr std::array<int32_t, 256> SpecialChars = detail::MakeSpecialChars();

// A set of 8-bit characters.
class TkxCharSet {
public:
  constexpr explicit TkxCharSet(std::string_view AChars) {
    for (unsigned char c : AChars) FBits[c >> 6] |= uint64_t{1} << (c & 63);
  }
  constexpr bool Contains(char AChar) const {
    unsigned char c = static_cast<unsigned char>(AChar);
    return (FBits[c >> 6] >> (c & 63)) & 1;
  }

private:
  std::array<uint64_t, 4> FBits{};
};

// Where form-field text is broken into words and where text search sees word ends.
inline constexpr TkxCharSet C_WordDelimiters{" ,-.:;"};

}  // namespace pdcore
