/*
 * Decodes the operand of a text-showing operator into UTF-16 text, keeping for each character the
 * code or CID behind it and the spacing number that follows it. DecodeToken strips the token
 * syntax, AppendBytes cuts the bytes into codes as the font's code width asks, and MapCode finds
 * the text of one code. MapCode tries the font's ToUnicode map first, then hands over to MapSimple
 * or MapComposite, which go through their sources until one gives text. The decoder only points to
 * the font, which must outlive it; the texts of simple fonts' codes are cached in the font.
 */
#include "legacy/search/kxFontDecoder.h"

#include "legacy/kxUtils.h"
#include "legacy/search/kxCharCollection.h"
#include "legacy/search/kxGlyphList.h"

namespace legacy {

namespace {

// These are PDF's six white-space characters, NUL among them.
bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// AValue stays as it was when c is no hex digit; HexStringBytes skips such characters on the false
// result.
bool HexValue(char c, uint8_t& AValue) {
  if (c >= '0' && c <= '9') AValue = static_cast<uint8_t>(c - '0');
  else if (c >= 'a' && c <= 'f') AValue = static_cast<uint8_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') AValue = static_cast<uint8_t>(c - 'A' + 10);
  else return false;
  return true;
}

// The end of a literal string that starts at APos ('('), nested parentheses and escapes
// kept: the position after its ')' (or the end of the text).
size_t LiteralEnd(std::string_view AText, size_t APos) {
  int32_t depth = 0;
  for (size_t i = APos; i < AText.size(); ++i) {
    const char c = AText[i];
    // The character after a backslash is jumped over, so an escaped parenthesis leaves the depth
    // alone.
    if (c == '\\') ++i;
    else if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) return i + 1;
  }
  return AText.size();
}

// A character from the Unicode cmap or a glyph name, private-use values left out.
bool Usable(char32_t AValue) { return AValue >= 0x20 && !(AValue >= 0xE000 && AValue <= 0xF8FF) && AValue != 0xFFFD; }

void AppendCodePoint(rtl::WideString& AText, char32_t AValue) {
  // Above U+FFFF two units are needed: U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D
  // and whose lower ten bits 0x200 give 0xDE00.
  if (AValue >= 0x10000) {
    AValue -= 0x10000;
    AText.push_back(static_cast<char16_t>(0xD800 + (AValue >> 10)));
    AText.push_back(static_cast<char16_t>(0xDC00 + (AValue & 0x3FF)));
  } else {
    AText.push_back(static_cast<char16_t>(AValue));
  }
}

// Only the first unit is tested. Surrogates lie below 0xE000, so a character above U+FFFF passes.
bool StartsWithUsable(const rtl::WideString& AText) { return !AText.empty() && Usable(AText[0]); }

}  // namespace

std::string LiteralStringBytes(std::string_view AInner) {
  std::string out;
  out.reserve(AInner.size());
  for (size_t i = 0; i < AInner.size(); ++i) {
    const char c = AInner[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash with nothing after it is dropped.
    if (++i >= AInner.size()) break;
    const char e = AInner[i];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case '\r':  // a line continuation
        if (i + 1 < AInner.size() && AInner[i + 1] == '\n') ++i;
        break;
      case '\n': break;
      default:
        if (e >= '0' && e <= '7') {
          // At most three digits belong to the escape: \1014 is octal 101, the byte 65, followed
          // by a plain '4'.
          uint32_t v = 0;
          size_t n = 0;
          while (n < 3 && i < AInner.size() && AInner[i] >= '0' && AInner[i] <= '7') {
            v = v * 8 + static_cast<uint32_t>(AInner[i] - '0');
            ++i;
            ++n;
          }
          // The digit loop stops one past the last digit; stepping back lets the outer ++i land on
          // the next character.
          --i;
          // Three digits can exceed a byte: \777 is 511, of which 255 is kept.
          out.push_back(static_cast<char>(v & 0xFF));
        } else {
          out.push_back(e);  // \( \) \\ and any other character stand for themselves
        }
    }
  }
  return out;
}

std::string HexStringBytes(std::string_view ADigits) {
  std::string bytes;
  bytes.reserve(ADigits.size() / 2);
  // The first digit of a pair waits in high while half is set: "4 1 5" gives 0x41, then 0x50 for
  // the lone 5.
  uint8_t high = 0;
  bool half = false;
  for (const char c : ADigits) {
    uint8_t v = 0;
    if (!HexValue(c, v)) continue;
    if (half) bytes.push_back(static_cast<char>((high << 4) | v));
    else high = v;
    half = !half;
  }
  if (half) bytes.push_back(static_cast<char>(high << 4));
  return bytes;
}

// ---------------------------------------------------------------- one code

rtl::WideString TkxFontDecoder::FromProgram(uint32_t AGlyph) const {
  // Glyph 0 is the missing-glyph shape and says nothing about the character, so the caller moves
  // on to its next source.
  if (!FFont || !FFont->Program || AGlyph == 0) return {};
  const std::string name = FFont->Program->GlyphName(AGlyph);
  if (!name.empty()) {
    rtl::WideString text = GlyphNameToUnicode(name);
    if (StartsWithUsable(text)) return text;
  }
  rtl::WideString text;
  // Reached when the glyph has no name or its name gives no usable text: the program is asked for
  // the character that leads to this glyph.
  if (const char32_t u = FFont->Program->UnicodeOfGlyph(AGlyph); Usable(u)) AppendCodePoint(text, u);
  return text;
}

rtl::WideString TkxFontDecoder::MapSimple(uint8_t AByte) const {
  // FFont must be set here; MapCode deals with the nil font before it calls this.
  const TkxPDFFontObject& f = *FFont;
  bool named = false;
  if (f.HasDifferences) {
    if (const auto it = f.Differences.find(AByte); it != f.Differences.end()) {
      named = true;
      rtl::WideString text = GlyphNameToUnicode(it->second);
      if (!text.empty()) return text;
    }
  }
  // The program's own encoding: for a font that names no encoding, a symbolic font, and
  // a code whose /Differences name the glyph list does not know.
  if (f.Program && (named || !f.HasEncodingName || f.Symbolic)) {
    rtl::WideString text = FromProgram(f.Program->GlyphOfCode(AByte));
    if (!text.empty()) return text;
  }
  TkxEncodingKind encoding = f.BaseEncoding;
  // With neither a program nor a named encoding, only the font's name shows that its codes follow
  // one of the two symbol sets.
  if (!f.HasEncodingName && !f.Program) {
    if (f.BaseName == "Symbol") encoding = TkxEncodingKind::ekSymbol;
    else if (f.BaseName == "ZapfDingbats") encoding = TkxEncodingKind::ekZapfDingbats;
  }
  if (const std::string_view name = EncodingGlyphName(encoding, AByte); !name.empty()) {
    rtl::WideString text = GlyphNameToUnicode(name);
    if (!text.empty()) return text;
  }
  // The last resort reads the byte in the system code page.
  const char byte = static_cast<char>(AByte);
  return rtl::AnsiToWide(std::string_view(&byte, 1));
}

rtl::WideString TkxFontDecoder::MapComposite(uint32_t ACode, uint32_t& ACID) const {
  const TkxPDFFontObject& f = *FFont;
  ACID = ACode;
  // Under a CMap, a code without an entry becomes CID 0; with two-byte codes the CID is the code
  // itself.
  if (f.CodeWidth == TkxCodeWidth::cwCMap && !f.EncodingCIDs.Find(ACode, ACID)) ACID = 0;
  rtl::WideString text;
  // The UCS-2 and UTF-16 CMaps code Unicode itself.
  if (f.CodeWidth != TkxCodeWidth::cwCMap &&
      (f.EncodingName.find("UCS2") != std::string::npos || f.EncodingName.find("UTF16") != std::string::npos)) {
    // A UTF-16 surrogate pair arrives as two codes; each half is appended as one unit and the pair
    // is whole again in the output. An unusable code gives no text, without trying other sources.
    if (Usable(ACode)) AppendCodePoint(text, static_cast<char32_t>(ACode));
    return text;
  }
  TkxCharCollection collection{};
  if (CollectionOfName(f.CollectionName, collection) && collection != TkxCharCollection::ccIdentity) {
    if (const char16_t u = LoadCIDMap(collection).UnicodeOfCID(ACID); u != 0) return rtl::WideString(1, u);
  }
  if (f.Program) {
    uint32_t gid = ACID;
    // An empty table means glyph and CID are equal. A CID past the end of a table becomes glyph 0,
    // for which FromProgram gives nothing.
    if (!f.CIDToGID.empty()) gid = ACID < f.CIDToGID.size() ? f.CIDToGID[ACID] : 0;
    text = FromProgram(gid);
    if (!text.empty()) return text;
  }
  // Nothing tells what the code stands for: the code itself.
  if (ACode <= 0xFFFF) text.push_back(static_cast<char16_t>(ACode));
  return text;
}

rtl::WideString TkxFontDecoder::MapCode(const TkxCharCode& ACode, uint32_t& ACID) const {
  ACID = ACode.Code;
  if (!FFont) {
    const char byte = static_cast<char>(ACode.Code & 0xFF);
    return rtl::AnsiToWide(std::string_view(&byte, 1));
  }
  if (const rtl::WideString* mapped = FFont->ToUnicode.Find(ACode.Code); mapped && !mapped->empty()) {
    if (FFont->Composite()) {
      // The text is already known, but AppendBytes records the CID, so it still has to be looked
      // up.
      if (FFont->CodeWidth == TkxCodeWidth::cwCMap && !FFont->EncodingCIDs.Find(ACode.Code, ACID)) ACID = 0;
    }
    // A map to U+0000 or to nothing printable is as good as no entry.
    if ((*mapped)[0] != u'\0') return *mapped;
  }
  if (FFont->Composite()) return MapComposite(ACode.Code, ACID);
  const uint8_t byte = static_cast<uint8_t>(ACode.Code & 0xFF);
  // The cache is filled through mutable members of the const font, so decoders of one font share
  // it and must not fill it from two threads at once. The separate flags let an empty text count
  // as worked out.
  if (FFont->SimpleCodeKnown.empty()) {
    FFont->SimpleCodeKnown.assign(256, false);
    FFont->SimpleCodeTexts.resize(256);
  }
  if (!FFont->SimpleCodeKnown[byte]) {
    FFont->SimpleCodeTexts[byte] = MapSimple(byte);
    FFont->SimpleCodeKnown[byte] = true;
  }
  return FFont->SimpleCodeTexts[byte];
}

// ---------------------------------------------------------------- strings

void TkxFontDecoder::AppendBytes(std::string_view ABytes, TkxDecodedText& AText) const {
  TkxCodeSpace identity;
  const TkxCodeSpace* space = nullptr;
  bool twoBytes = false;
  if (FFont && FFont->Composite()) {
    // A CMap without code space ranges cannot tell how long a code is, so such a font is read in
    // two-byte codes too.
    if (FFont->CodeWidth == TkxCodeWidth::cwCMap && !FFont->CodeSpace.Empty()) space = &FFont->CodeSpace;
    else twoBytes = true;
  }
  size_t pos = 0;
  // The limit counts all of AText, so the strings of one array share it.
  while (pos < ABytes.size() && AText.Text.size() < cMaxDecodedChars) {
    TkxCharCode code;
    if (space) {
      code = space->Next(ABytes, pos);
    } else if (twoBytes) {
      code.Code = static_cast<uint8_t>(ABytes[pos]) << 8;
      // A lone last byte becomes the high half of its code: 0x41 at the end reads as 0x4100.
      code.Code |= pos + 1 < ABytes.size() ? static_cast<uint8_t>(ABytes[pos + 1]) : 0u;
      code.Length = 2;
      pos += 2;
    } else {
      code.Code = static_cast<uint8_t>(ABytes[pos++]);
    }
    uint32_t cid = 0;
    const rtl::WideString text = MapCode(code, cid);
    const uint32_t key = FFont && FFont->Composite() ? cid : code.Code;
    // A ligature code that maps to "fi" adds two characters, its key on the 'f' and the
    // continuation mark on the 'i'. Codes stays as long as Text.
    for (size_t k = 0; k < text.size(); ++k) {
      AText.Text.push_back(text[k]);
      AText.Codes.push_back(k == 0 ? key : cContinuationCode);
    }
  }
}

TkxDecodedText TkxFontDecoder::DecodeToken(std::string_view AToken) const {
  TkxDecodedText result;
  if (AToken.empty()) return result;
  const char first = AToken[0];
  if (first == '(' || first == '<') {
    std::string bytes;
    if (first == '(') {
      std::string_view inner = AToken.substr(1);
      if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
      bytes = LiteralStringBytes(inner);
    } else {
      std::string_view digits = AToken.substr(1);
      if (const size_t end = digits.find('>'); end != std::string_view::npos) digits = digits.substr(0, end);
      bytes = HexStringBytes(digits);
    }
    AppendBytes(bytes, result);
    result.Adjustments.assign(result.Text.size() + 1, 0.0);
    return result;
  }
  if (first != '[') return result;
  // Example: [(AB) -120 (C)] gives the text ABC and the adjustments 10, 0, -120, 0; the number
  // lands in entry 2, behind the B.
  result.Adjustments.push_back(cTJLeadingEntry);
  size_t pos = 1;
  while (pos < AToken.size()) {
    const char c = AToken[pos];
    if (IsWhite(c)) {
      ++pos;
    } else if (c == ']') {
      break;
    } else if (c == '(') {
      const size_t end = LiteralEnd(AToken, pos);
      std::string_view inner = AToken.substr(pos + 1, end - pos - 1);
      if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
      AppendBytes(LiteralStringBytes(inner), result);
      pos = end;
    } else if (c == '<') {
      size_t end = AToken.find('>', pos);
      if (end == std::string_view::npos) end = AToken.size();
      AppendBytes(HexStringBytes(AToken.substr(pos + 1, end - pos - 1)), result);
      pos = end + 1;
    } else {
      size_t end = pos;
      // The current character is none of those that end the run, so end moves at least one place
      // and the outer loop always advances.
      while (end < AToken.size() && !IsWhite(AToken[end]) && AToken[end] != '(' && AToken[end] != '<' && AToken[end] != ']')
        ++end;
      double value = 0;
      // A number that does not read as one moves nothing; the text is still wanted.
      if (TryStrToFloatDot(AToken.substr(pos, end - pos), value) && !result.Text.empty()) {
        result.Adjustments.resize(result.Text.size() + 1, 0.0);
        // Several numbers in a row add up behind the same character. A number before any text has
        // no character to belong to and is dropped.
        result.Adjustments.back() += value;
      }
      pos = end;
    }
    // Each string is followed by zeros up to its last character, which keeps Adjustments one entry
    // longer than Text.
    if (result.Adjustments.size() < result.Text.size() + 1) result.Adjustments.resize(result.Text.size() + 1, 0.0);
  }
  result.Adjustments.resize(result.Text.size() + 1, 0.0);
  return result;
}

}  // namespace legacy
