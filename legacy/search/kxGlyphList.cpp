/*
 * Turns a glyph name into UTF-16 text. GlyphNameToUnicode first tries the whole name through
 * SingleName, which asks the compiled-in list by way of FindGlyphUnicode and then the hexadecimal
 * name forms. If that gives nothing, it cuts the suffix and splits at underscores, sending each
 * piece through SingleName again. The list is inflated on first use and is not sorted here, so the
 * binary search relies on the resource being in byte order of its names.
 */
#include "legacy/search/kxGlyphList.h"

#include <algorithm>
#include <charconv>

#include "legacy/search/kxCharCollection.h"

namespace legacy {

namespace {

// Parts of a ligature name taken at most ("f_f_i").
constexpr int32_t cMaxLigatureParts = 8;

std::string_view NameOf(std::string_view ALine) { return ALine.substr(0, ALine.find(';')); }

// Codes above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00.
void AppendCodePoint(rtl::WideString& AText, uint32_t ACode) {
  if (ACode >= 0x10000) {
    ACode -= 0x10000;
    AText.push_back(static_cast<char16_t>(0xD800 + (ACode >> 10)));
    AText.push_back(static_cast<char16_t>(0xDC00 + (ACode & 0x3FF)));
  } else {
    AText.push_back(static_cast<char16_t>(ACode));
  }
}

bool IsUpperHex(std::string_view AText) {
  return !AText.empty() && std::all_of(AText.begin(), AText.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

// Surrogate values are refused because on their own they are not characters.
bool UsableCodePoint(uint32_t ACode) { return ACode <= 0x10FFFF && (ACode < 0xD800 || ACode > 0xDFFF); }

// The hexadecimal values of a line's value part.
rtl::WideString ValuesText(std::string_view AValues) {
  rtl::WideString text;
  size_t pos = 0;
  while (pos < AValues.size()) {
    size_t end = AValues.find(' ', pos);
    if (end == std::string_view::npos) end = AValues.size();
    uint32_t v = 0;
    std::from_chars(AValues.data() + pos, AValues.data() + end, v, 16);
    AppendCodePoint(text, v);
    pos = end + 1;
  }
  return text;
}

rtl::WideString SingleName(std::string_view AName) {
  const std::string found = FindGlyphUnicode(AName);
  if (!found.empty()) return ValuesText(found);
  rtl::WideString text;
  // The digits must fill whole groups of four: "uni00410042" gives "AB". One unusable group voids
  // the entire name.
  if (AName.size() >= 7 && AName.starts_with("uni") && (AName.size() - 3) % 4 == 0 && IsUpperHex(AName.substr(3))) {
    for (size_t i = 3; i < AName.size(); i += 4) {
      uint32_t v = 0;
      std::from_chars(AName.data() + i, AName.data() + i + 4, v, 16);
      if (!UsableCodePoint(v)) return {};
      AppendCodePoint(text, v);
    }
    return text;
  }
  if (AName.size() >= 5 && AName.size() <= 7 && AName[0] == 'u' && IsUpperHex(AName.substr(1))) {
    uint32_t v = 0;
    std::from_chars(AName.data() + 1, AName.data() + AName.size(), v, 16);
    if (UsableCodePoint(v)) AppendCodePoint(text, v);
  }
  return text;
}

}  // namespace

const std::vector<std::string>& GlyphListLines() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> result;
    const std::string text = InflateResource(resources::KXPDFGLYPH, resources::KXPDFGLYPHSize);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      if (end > start) result.emplace_back(text, start, end - start);
      start = end + 2;
    }
    return result;
  }();
  return lines;
}

std::string FindGlyphUnicode(std::string_view AGlyphName) {
  const auto& lines = GlyphListLines();
  // The comparison stops at the semicolon, because comparing whole lines would let that character
  // take part in the order.
  const auto it = std::lower_bound(lines.begin(), lines.end(), AGlyphName,
                                   [](const std::string& ALine, std::string_view AName) { return NameOf(ALine) < AName; });
  if (it == lines.end() || NameOf(*it) != AGlyphName) return {};
  return it->substr(AGlyphName.size() + 1);
}

rtl::WideString GlyphNameToUnicode(std::string_view AGlyphName) {
  rtl::WideString text = SingleName(AGlyphName);
  if (!text.empty()) return text;
  // "a.sc", "one.oldstyle": the part before the first period.
  const size_t dot = AGlyphName.find('.');
  // A period in first place is no suffix mark, so ".notdef" stays whole instead of shrinking to an
  // empty name.
  if (dot != std::string_view::npos && dot > 0) AGlyphName = AGlyphName.substr(0, dot);
  if (AGlyphName.find('_') == std::string_view::npos) return dot != std::string_view::npos ? SingleName(AGlyphName) : text;
  int32_t parts = 0;
  size_t pos = 0;
  // "f_f_i" takes three rounds and gives "ffi". The test includes the end position, so a trailing
  // underscore yields an empty last part, and an empty part voids the result.
  while (pos <= AGlyphName.size() && parts++ < cMaxLigatureParts) {
    size_t end = AGlyphName.find('_', pos);
    if (end == std::string_view::npos) end = AGlyphName.size();
    const rtl::WideString part = SingleName(AGlyphName.substr(pos, end - pos));
    if (part.empty()) return {};
    text += part;
    pos = end + 1;
  }
  return text;
}

}  // namespace legacy
