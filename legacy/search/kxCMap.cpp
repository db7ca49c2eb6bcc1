/*
 * Turns the text of a font's CMap into look-up tables. A small tokenizer feeds two parsers, which
 * remember the section they are in and store what the hex tokens there mean. ParseToUnicodeCMap
 * expands ranges into one entry per code, while ParseEncodingCMap keeps CID ranges whole and may
 * pull in a base CMap through the caller's loader. Malformed entries are skipped and reading goes
 * on, so a damaged CMap yields a partial table and no error. Once filled, the code space cuts a
 * string into codes and the Find methods look them up.
 */
#include "legacy/search/kxCMap.h"

#include <charconv>

namespace legacy {

namespace {

enum class TTokenKind : uint8_t { tkEnd, tkHex, tkName, tkNumber, tkKeyword, tkArrayStart, tkArrayEnd, tkOther };

// Text points into the lexer's input, or at a string constant for fixed tokens, so a token must
// not outlive the data being parsed.
struct TToken {
  TTokenKind Kind = TTokenKind::tkEnd;
  std::string_view Text;  // hex digits without brackets, name without slash, number, keyword
};

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

// The PostScript tokens of a CMap, as far as CMaps use them.
class TCMapLexer {
public:
  explicit TCMapLexer(std::string_view AData) : FData(AData) {}

  TToken Next() {
    for (;;) {
      while (FPos < FData.size() && IsWhite(FData[FPos])) ++FPos;
      if (FPos >= FData.size()) return {};
      const char c = FData[FPos];
      if (c == '%') {
        while (FPos < FData.size() && FData[FPos] != '\n' && FData[FPos] != '\r') ++FPos;
        continue;
      }
      if (c == '<') {
        if (FPos + 1 < FData.size() && FData[FPos + 1] == '<') {
          FPos += 2;
          return {TTokenKind::tkOther, "<<"};
        }
        const size_t end = FData.find('>', FPos);
        const size_t stop = end == std::string_view::npos ? FData.size() : end;
        const std::string_view text = FData.substr(FPos + 1, stop - FPos - 1);
        FPos = stop + 1;
        return {TTokenKind::tkHex, text};
      }
      if (c == '(') {
        SkipLiteral();
        return {TTokenKind::tkOther, "()"};
      }
      if (c == '[') return ++FPos, TToken{TTokenKind::tkArrayStart, "["};
      if (c == ']') return ++FPos, TToken{TTokenKind::tkArrayEnd, "]"};
      if (c == '/') {
        const size_t start = ++FPos;
        while (FPos < FData.size() && !IsWhite(FData[FPos]) && !IsDelimiter(FData[FPos])) ++FPos;
        return {TTokenKind::tkName, FData.substr(start, FPos - start)};
      }
      if (IsDelimiter(c)) {
        ++FPos;
        return {TTokenKind::tkOther, FData.substr(FPos - 1, 1)};
      }
      const size_t start = FPos;
      while (FPos < FData.size() && !IsWhite(FData[FPos]) && !IsDelimiter(FData[FPos])) ++FPos;
      const std::string_view text = FData.substr(start, FPos - start);
      // The first character decides, so "12ab" counts as a number here and is refused later by
      // NumberOf, as is a signed value. A lone sign is a keyword.
      const bool number = (text[0] >= '0' && text[0] <= '9') || ((text[0] == '-' || text[0] == '+') && text.size() > 1);
      return {number ? TTokenKind::tkNumber : TTokenKind::tkKeyword, text};
    }
  }

private:
  // Expects FPos on the opening parenthesis, which raises depth to 1; the literal ends when depth
  // is back at 0. An escaped parenthesis is stepped over and does not count. An unclosed literal
  // runs to the end of the input.
  void SkipLiteral() {
    int32_t depth = 0;
    while (FPos < FData.size()) {
      const char c = FData[FPos++];
      if (c == '\\') ++FPos;
      else if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) return;
    }
  }

  std::string_view FData;
  size_t FPos = 0;
};

bool HexDigitValue(char c, uint32_t& AValue) {
  if (c >= '0' && c <= '9') AValue = static_cast<uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'f') AValue = static_cast<uint32_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') AValue = static_cast<uint32_t>(c - 'A' + 10);
  else return false;
  return true;
}

// The hex digits as bytes (white space skipped, an odd last digit padded with 0).
std::string HexBytes(std::string_view AHex) {
  std::string bytes;
  uint32_t high = 0;
  bool half = false;
  for (const char c : AHex) {
    uint32_t v = 0;
    if (!HexDigitValue(c, v)) continue;
    if (half) bytes.push_back(static_cast<char>((high << 4) | v));
    else high = v;
    half = !half;
  }
  // "4E0" gives the bytes 4E 00.
  if (half) bytes.push_back(static_cast<char>(high << 4));
  return bytes;
}

// A source code: at most four bytes.
bool CodeOf(std::string_view AHex, TkxCharCode& ACode, size_t* ADigits = nullptr) {
  const std::string bytes = HexBytes(AHex);
  if (bytes.empty() || bytes.size() > 4) return false;
  ACode.Code = 0;
  for (const char b : bytes) ACode.Code = (ACode.Code << 8) | static_cast<uint8_t>(b);
  // The length is kept beside the value because <41> and <0041> are both 0x41 but take one and two
  // bytes of a string.
  ACode.Length = static_cast<uint8_t>(bytes.size());
  if (ADigits) {
    size_t n = 0;
    for (const char c : AHex) n += !IsWhite(c);
    *ADigits = n;
  }
  return true;
}

// A destination: UTF-16BE.
rtl::WideString UnicodeOf(std::string_view AHex) {
  const std::string bytes = HexBytes(AHex);
  rtl::WideString text;
  // A surrogate pair simply becomes two units. A lone byte is taken as a whole unit below, but the
  // odd third byte of <004142> is dropped.
  for (size_t i = 0; i + 1 < bytes.size() && text.size() < cMaxCMapUnicodeLength; i += 2)
    text.push_back(static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1])));
  if (bytes.size() == 1) text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[0])));
  return text;
}

bool NumberOf(std::string_view AText, uint32_t& AValue) {
  const auto res = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return res.ec == std::errc() && res.ptr == AText.data() + AText.size();
}

}  // namespace

// ---------------------------------------------------------------- code space

void TkxCodeSpace::AddRange(uint32_t ALow, uint32_t AHigh, uint8_t ALength) {
  // Lengths outside 1 to 4 must stay out, since Next derives its shifts from Length. Excess ranges
  // are dropped silently.
  if (ALength < 1 || ALength > 4 || static_cast<int32_t>(FRanges.size()) >= cMaxCodeSpaceRanges) return;
  FRanges.push_back({ALow, AHigh, ALength});
}

// Tries lengths from one byte up, so a short match wins over a longer one. With text left, a call
// takes at least one byte; at the end of the text it returns a default code and leaves APos alone,
// so callers must test APos.
TkxCharCode TkxCodeSpace::Next(std::string_view AText, size_t& APos) const {
  TkxCharCode code;
  if (APos >= AText.size()) return code;
  uint32_t value = 0;
  for (uint8_t len = 1; len <= 4 && APos + len <= AText.size(); ++len) {
    value = (value << 8) | static_cast<uint8_t>(AText[APos + len - 1]);
    for (const TRange& r : FRanges) {
      if (r.Length != len) continue;
      // Each byte of the code lies within the range's bytes at its place.
      bool inside = true;
      for (uint8_t k = 0; k < len && inside; ++k) {
        // For a two-byte code the shifts are 8 and 0. With the range 8140 to 9FFC, 8230 is
        // refused: its value lies between the ends, but its second byte 30 is below 40.
        const uint32_t shift = 8u * (len - 1u - k);
        const uint32_t b = (value >> shift) & 0xFF, lo = (r.Low >> shift) & 0xFF, hi = (r.High >> shift) & 0xFF;
        inside = b >= lo && b <= hi;
      }
      if (inside) {
        APos += len;
        return {value, len};
      }
    }
  }
  // Not in the code space: the shortest length whose ranges take the first byte.
  uint8_t len = 0;
  const uint8_t first = static_cast<uint8_t>(AText[APos]);
  for (const TRange& r : FRanges) {
    const uint32_t shift = 8u * (r.Length - 1u);
    if (first >= ((r.Low >> shift) & 0xFF) && first <= ((r.High >> shift) & 0xFF) && (len == 0 || r.Length < len))
      len = r.Length;
  }
  if (len == 0) len = 1;
  value = 0;
  uint8_t taken = 0;
  // Fewer than len bytes may remain, so the returned length is the number really taken.
  for (; taken < len && APos < AText.size(); ++taken) value = (value << 8) | static_cast<uint8_t>(AText[APos++]);
  return {value, taken};
}

// ---------------------------------------------------------------- ToUnicode

const rtl::WideString* TkxToUnicodeMap::Find(uint32_t ACode) const {
  const auto it = FMap.find(ACode);
  return it == FMap.end() ? nullptr : &it->second;
}

void TkxToUnicodeMap::Set(uint32_t ACode, rtl::WideString AText) {
  // A full map refuses new codes but still lets a known code be overwritten.
  if (static_cast<int64_t>(FMap.size()) >= cMaxCMapEntries && !FMap.contains(ACode)) return;
  FMap[ACode] = std::move(AText);
}

void ParseToUnicodeCMap(std::string_view AData, TkxToUnicodeMap& AMap) {
  TCMapLexer lex(AData);
  enum class TSection : uint8_t { sNone, sCodeSpace, sBfChar, sBfRange } section = TSection::sNone;
  // Codes expanded from ranges at most, whatever the entries they overwrite.
  int64_t budget = 4 * cMaxCMapEntries;
  auto noteLength = [&AMap](const TkxCharCode& ACode, size_t ADigits) {
    if (AMap.CodeLength == 0) AMap.CodeLength = ACode.Length;
    AMap.LastCodeFourDigits = ADigits == 4;
  };
  // The header has no step because the branches leave the next unread token in t. A token that
  // breaks an entry is handed back this way, so an "endbfchar" after a lone code still closes the
  // section.
  for (TToken t = lex.Next(); t.Kind != TTokenKind::tkEnd;) {
    if (t.Kind == TTokenKind::tkKeyword) {
      if (t.Text == "begincodespacerange") section = TSection::sCodeSpace;
      else if (t.Text == "beginbfchar") section = TSection::sBfChar;
      else if (t.Text == "beginbfrange") section = TSection::sBfRange;
      else if (t.Text.starts_with("end")) section = TSection::sNone;
      t = lex.Next();
      continue;
    }
    if (t.Kind != TTokenKind::tkHex || section == TSection::sNone) {
      t = lex.Next();
      continue;
    }
    TkxCharCode lo;
    size_t digits = 0;
    const bool loValid = CodeOf(t.Text, lo, &digits);
    if (section == TSection::sBfChar) {
      const TToken dst = lex.Next();
      if (loValid && dst.Kind == TTokenKind::tkHex) {
        AMap.Set(lo.Code, UnicodeOf(dst.Text));
        noteLength(lo, digits);
      }
      t = dst.Kind == TTokenKind::tkHex ? lex.Next() : dst;
      continue;
    }
    const TToken second = lex.Next();
    if (second.Kind != TTokenKind::tkHex) {
      t = second;
      continue;
    }
    TkxCharCode hi;
    const bool hiValid = CodeOf(second.Text, hi);
    if (section == TSection::sCodeSpace) {
      if (loValid && hiValid && lo.Length == hi.Length) {
        AMap.CodeSpace.AddRange(lo.Code, hi.Code, lo.Length);
        if (AMap.CodeLength == 0) AMap.CodeLength = lo.Length;
      }
      t = lex.Next();
      continue;
    }
    // bfrange: a destination string, or an array of them.
    TToken dst = lex.Next();
    // The size test allows <0000> to <FFFF>, a difference of 65535, but nothing wider. A refused
    // range still has its destination read, so the parser stays in step.
    const bool usable = loValid && hiValid && hi.Code >= lo.Code && int64_t{hi.Code} - lo.Code < cMaxCMapRangeSize;
    if (dst.Kind == TTokenKind::tkHex) {
      if (usable) {
        const rtl::WideString base = UnicodeOf(dst.Text);
        for (uint32_t c = lo.Code; !base.empty() && budget-- > 0; ++c) {
          rtl::WideString text = base;
          // Only the last UTF-16 unit counts up: codes 10 to 12 with <0041> give A, B and C.
          text.back() = static_cast<char16_t>(text.back() + (c - lo.Code));
          AMap.Set(c, std::move(text));
          // Tested before the step, since hi.Code may be FFFFFFFF and c would then wrap to 0.
          if (c == hi.Code) break;
        }
        noteLength(lo, digits);
      }
      t = lex.Next();
    } else if (dst.Kind == TTokenKind::tkArrayStart) {
      // The elements belong to successive codes from lo on. Surplus elements are read and dropped,
      // and codes without an element get no entry.
      uint32_t c = lo.Code;
      for (dst = lex.Next(); dst.Kind == TTokenKind::tkHex; dst = lex.Next(), ++c)
        if (usable && c <= hi.Code && budget-- > 0) AMap.Set(c, UnicodeOf(dst.Text));
      if (usable) noteLength(lo, digits);
      t = dst.Kind == TTokenKind::tkArrayEnd ? lex.Next() : dst;
    } else {
      t = dst;
    }
  }
}

// ---------------------------------------------------------------- CIDs

void TkxCIDMap::AddRange(uint32_t ALow, uint32_t AHigh, uint32_t AFirstCID) {
  if (AHigh < ALow || static_cast<int64_t>(FRanges.size()) >= cMaxCMapEntries) return;
  // Keyed by the first code, so a later range with the same start replaces the earlier one.
  FRanges[ALow] = {ALow, AHigh, AFirstCID};
}

bool TkxCIDMap::Find(uint32_t ACode, uint32_t& ACID) const {
  // upper_bound gives the first range starting above ACode, so the one before it is the only own
  // range tested. With 20 to 7E (hex) starting at CID 1, code 41 gives 1 + 33 = CID 34.
  auto it = FRanges.upper_bound(ACode);
  if (it != FRanges.begin()) {
    --it;
    if (ACode <= it->second.High) {
      ACID = it->second.FirstCID + (ACode - it->second.Low);
      return true;
    }
  }
  return FBase && FBase->Find(ACode, ACID);
}

void TkxCIDMap::MergeBase(const TkxCIDMap& AOther) {
  // An existing base passes the new one down to the end of the chain, so earlier bases take
  // precedence. Otherwise a copy is stored, as the parser's base map is a local.
  if (AOther.Empty() && !AOther.FBase) return;
  // The chain of bases is as long as the usecmap chain, which its reader bounds.
  if (FBase) FBase->MergeBase(AOther);
  else FBase = std::make_shared<TkxCIDMap>(AOther);
}

void ParseEncodingCMap(std::string_view AData, TkxCodeSpace& ASpace, TkxCIDMap& AMap, int32_t ADepth,
                       const TkxUseCMapLoader& AUseCMap) {
  TCMapLexer lex(AData);
  enum class TSection : uint8_t { sNone, sCodeSpace, sCIDChar, sCIDRange } section = TSection::sNone;
  std::string_view lastName;
  // The base is read into its own tables and joined after the loop, so the CMap's own entries win
  // wherever usecmap stands.
  TkxCodeSpace baseSpace;
  TkxCIDMap baseMap;
  bool haveBase = false;
  for (TToken t = lex.Next(); t.Kind != TTokenKind::tkEnd; t = lex.Next()) {
    if (t.Kind == TTokenKind::tkName) {
      lastName = t.Text;
      continue;
    }
    if (t.Kind == TTokenKind::tkKeyword) {
      if (t.Text == "begincodespacerange") section = TSection::sCodeSpace;
      else if (t.Text == "begincidchar") section = TSection::sCIDChar;
      else if (t.Text == "begincidrange") section = TSection::sCIDRange;
      else if (t.Text.starts_with("end")) section = TSection::sNone;
      else if (t.Text == "usecmap" && !lastName.empty() && AUseCMap && ADepth < cMaxUseCMapDepth && !haveBase)
        haveBase = AUseCMap(lastName, ADepth + 1, baseSpace, baseMap);
      continue;
    }
    if (t.Kind != TTokenKind::tkHex || section == TSection::sNone) continue;
    TkxCharCode lo, hi;
    const bool loValid = CodeOf(t.Text, lo);
    if (section == TSection::sCIDChar) {
      const TToken cid = lex.Next();
      uint32_t value = 0;
      if (loValid && cid.Kind == TTokenKind::tkNumber && NumberOf(cid.Text, value)) AMap.AddRange(lo.Code, lo.Code, value);
      continue;
    }
    const TToken second = lex.Next();
    if (second.Kind != TTokenKind::tkHex || !loValid || !CodeOf(second.Text, hi)) continue;
    if (section == TSection::sCodeSpace) {
      if (lo.Length == hi.Length) ASpace.AddRange(lo.Code, hi.Code, lo.Length);
      continue;
    }
    const TToken cid = lex.Next();
    uint32_t value = 0;
    if (cid.Kind == TTokenKind::tkNumber && NumberOf(cid.Text, value)) AMap.AddRange(lo.Code, hi.Code, value);
  }
  if (haveBase) {
    // A code space of its own replaces the base's entirely; the two are not combined.
    if (ASpace.Empty()) ASpace = baseSpace;
    AMap.MergeBase(baseMap);
  }
}

}  // namespace legacy
