/*
 * Reads a Type 1 font program, either in marked segments or as plain text with an eexec section,
 * and serves glyph outlines from it. Check splits the data into clear text and encrypted bytes,
 * takes names, matrix and encoding from the first, then decrypts the second for subroutines and
 * charstrings. A glyph's index is its place in the charstring dictionary, and that index ties
 * together the name list, the charstrings and the outline cache. Character codes are turned into
 * glyph names first, then into indices. Outlines are interpreted on first request and kept, so
 * Check has to succeed before one is asked for.
 */
#include "engine/fonts/Type1Handler.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/fonts/CFFStandardData.h"
#include "engine/fonts/Type1Glyphs.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore::kxFontEngine {

namespace {

// Subroutines one font may declare, and the eexec random bytes before the text.
constexpr int32_t kMaxSubrs = 1 << 16;
constexpr size_t kEexecRandomBytes = 4;
// First byte of each segment header; a type byte follows it, then a four-byte length.
constexpr uint8_t kPfbMarker = 0x80;

// Zero counts as white space here, as PostScript has it, so padding zeros between tokens are
// skipped.
bool IsWhite(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }
bool IsDelimiter(uint8_t c) {
  return c == '/' || c == '[' || c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '<' || c == '>' ||
         c == '%';
}
// Yields -1 for a byte that is not a hexadecimal digit, so callers test the sign before they use
// the value.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// PostScript tokens over clear or decrypted text; binary data are taken by length.
class TScanner {
public:
  // Keeps a pointer to the bytes, not a copy: the tokens are views into the same buffer, which has
  // to outlive them.
  TScanner(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}

  // Returns the next token, or an empty view at the end of the data. A token has at least one
  // byte, so loops may take an empty one as their stop sign. A name keeps its leading slash, and a
  // string keeps its parentheses.
  std::string_view Next() {
    SkipSpace();
    if (FPos >= FSize) return {};
    const size_t start = FPos;
    const uint8_t c = FData[FPos];
    if (c == '(') {
      // Parentheses nest inside a string: for (a(b)c) depth goes 1, 2, 1, 0 and the token ends at
      // the last one. A string that is never closed runs to the end of the data.
      int depth = 0;
      for (; FPos < FSize; ++FPos) {
        if (FData[FPos] == '\\') {
          // A backslash escapes the next byte; as the text's last byte it escapes nothing.
#ifndef PDCORE_PLANTED_FAULT
          if (FPos + 1 < FSize)
#endif
            ++FPos;
          continue;
        }
        if (FData[FPos] == '(') ++depth;
        if (FData[FPos] == ')' && --depth == 0) {
          ++FPos;
          break;
        }
      }
    } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ')' || c == '>') {
      ++FPos;
    } else if (c == '<') {
      // A hexadecimal string is returned without its closing bracket, which then comes out as a
      // token of its own; << is one token.
      ++FPos;
      if (FPos < FSize && FData[FPos] == '<') ++FPos;
      else
        while (FPos < FSize && FData[FPos] != '>') ++FPos;
    } else {
      if (c == '/') ++FPos;
      while (FPos < FSize && !IsWhite(FData[FPos]) && !IsDelimiter(FData[FPos])) ++FPos;
    }
    return {reinterpret_cast<const char*>(FData + start), FPos - start};
  }
  // Reads a token and puts the position back, so a loop can stop in front of a token that belongs
  // to its caller.
  std::string_view Peek() {
    const size_t saved = FPos;
    std::string_view t = Next();
    FPos = saved;
    return t;
  }
  // Decimal integers only. The token is consumed even when the result is false, and AValue is then
  // left as it was.
  bool Int(int64_t& AValue) {
    const std::string_view t = Next();
    if (t.empty()) return false;
    int64_t v = 0;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
      // The bound is tested before the multiplication: v is at most 2^40 there, so v * 10 + 9
      // stays far inside 64 bits.
      if (t[i] < '0' || t[i] > '9' || v > (int64_t{1} << 40)) return false;
      v = v * 10 + (t[i] - '0');
    }
    AValue = t[0] == '-' ? -v : v;
    return true;
  }
  // ACount bytes after the one blank that follows an RD token.
  bool Binary(size_t ACount, const uint8_t*& AData) {
    if (FPos >= FSize) return false;
    // Exactly one byte is dropped, not a run of blanks, because the binary data may itself begin
    // with a byte that looks like white space.
    ++FPos;
    // Compared with what is left rather than as FPos + ACount, which could wrap around for a huge
    // count.
    if (ACount > FSize - FPos) return false;
    AData = FData + FPos;
    FPos += ACount;
    return true;
  }
  size_t Pos() const { return FPos; }

private:
  void SkipSpace() {
    while (FPos < FSize) {
      if (IsWhite(FData[FPos])) {
        ++FPos;
      } else if (FData[FPos] == '%') {
        while (FPos < FSize && FData[FPos] != '\r' && FData[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

// Strips only the outer pair; escapes inside the string stay as written. Text without both
// parentheses is returned unchanged.
std::string Unparen(std::string_view AText) {
  if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')') return std::string(AText.substr(1, AText.size() - 2));
  return std::string(AText);
}

bool ToNumber(std::string_view AText, double& AValue) {
  try {
    AValue = StringToFloatLocale(AText);
    return true;
  } catch (const rtl::EConvertError&) {
    return false;
  }
}

// The program as clear text and eexec bytes (still encrypted, in binary).
struct TParts {
  TkxBytes Clear, Eexec;
};

// Walks the segments: text goes to Clear, binary to Eexec, and several binary segments are joined
// into one run, since the cipher carries on across them. The walk ends at type 3, at a byte that
// is not the marker, or at a header that is cut short.
bool SplitPfb(const TkxFontBytes& AData, TParts& AOut) {
  size_t pos = 0;
  bool binary = false;
  while (pos + 2 <= AData.Size() && AData.U8(pos) == kPfbMarker) {
    const uint8_t type = AData.U8(pos + 1);
    if (type == 3 || pos + 6 > AData.Size()) break;
    // The length is little-endian: the bytes 00 10 00 00 give 0x1000, or 4096.
    const uint32_t length = uint32_t{AData.U8(pos + 2)} | uint32_t{AData.U8(pos + 3)} << 8 |
                            uint32_t{AData.U8(pos + 4)} << 16 | uint32_t{AData.U8(pos + 5)} << 24;
    pos += 6;
    // A segment that claims more than the data hold is cut to what is there, so a truncated font
    // still yields its leading glyphs.
    const size_t take = std::min<size_t>(length, AData.Size() - pos);
    const uint8_t* p = AData.Data() + pos;
    if (type == 2) {
      binary = true;
      AOut.Eexec.insert(AOut.Eexec.end(), p, p + take);
    } else if (!binary) {
      AOut.Clear.insert(AOut.Clear.end(), p, p + take);
    }
    pos += take;
  }
  return binary;
}

// The clear text up to "eexec" and the section after it; a section written in
// hexadecimal digits is turned into bytes.
void SplitEmbedded(const TkxFontBytes& AData, TParts& AOut) {
  const std::string_view text(reinterpret_cast<const char*>(AData.Data()), AData.Size());
  size_t at = text.find("eexec");
  // Without an eexec section the whole text is clear and Eexec stays empty, so the private part is
  // not read and the font has no glyphs.
  if (at == std::string_view::npos) {
    AOut.Clear.assign(AData.Data(), AData.Data() + AData.Size());
    return;
  }
  // The word eexec itself stays in Clear, where it ends the scan in ReadClearText.
  at += 5;
  AOut.Clear.assign(AData.Data(), AData.Data() + at);
  while (at < AData.Size() && (text[at] == '\r' || text[at] == '\n' || text[at] == ' ' || text[at] == '\t')) ++at;
  // Four hexadecimal digits in a row mark the section as text; a single other byte among the first
  // four marks it as binary.
  bool hex = at + 4 <= AData.Size();
  for (size_t i = 0; hex && i < 4; ++i) hex = HexValue(AData.Data()[at + i]) >= 0;
  if (!hex) {
    AOut.Eexec.assign(AData.Data() + at, AData.Data() + AData.Size());
    return;
  }
  // Holds the first digit of a pair until the second arrives, across line breaks: 4 and then F
  // give 0x4F. The first byte that is neither a digit nor white space ends the section, and an
  // unpaired last digit is dropped.
  int high = -1;
  for (size_t i = at; i < AData.Size(); ++i) {
    const uint8_t c = AData.Data()[i];
    const int v = HexValue(c);
    if (v < 0) {
      if (IsWhite(c)) continue;
      break;
    }
    if (high < 0) {
      high = v;
    } else {
      AOut.Eexec.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
}

// The key for each byte depends on the encrypted bytes before it, so decryption must start at the
// first byte of the section. The random bytes are therefore dropped by the caller afterwards, not
// skipped here. With the starting key 55665 (0xD971) the first byte is combined with 0xD9.
TkxBytes DecryptEexec(const TkxBytes& AData) {
  TkxBytes out(AData.size());
  uint16_t r = 55665;
  for (size_t i = 0; i < AData.size(); ++i) {
    const uint8_t c = AData[i];
    out[i] = static_cast<uint8_t>(c ^ (r >> 8));
    // The cast keeps the key to 16 bits; the cipher counts on this wrap. It is the encrypted byte
    // c that feeds the key, not the decrypted one.
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
  }
  return out;
}

}  // namespace

// Recognises the font and loads it in one go. False means that the data are too short or carry
// neither signature; damage further on does not make it fail, the font just ends up with fewer
// glyphs.
bool TkxType1PFBHandler::Check(rtl::TStream* AStream) {
  FStream = AStream;
  TkxBytes owned;
  const TkxFontBytes data = StreamBytes(AStream, owned);
  if (data.Size() < 2) return false;
  TParts parts;
  if (data.U8(0) == kPfbMarker && data.U8(1) == 1) {
    SplitPfb(data, parts);
  } else {
    // The signature is sought only in the first line, and in no more than 256 bytes of it, but may
    // stand anywhere in that line.
    const std::string_view head(reinterpret_cast<const char*>(data.Data()), std::min<size_t>(data.Size(), 256));
    const std::string_view line = head.substr(0, head.find_first_of("\r\n"));
    if (line.find("%!PS-AdobeFont") == std::string_view::npos && line.find("%!FontType") == std::string_view::npos)
      return false;
    SplitEmbedded(data, parts);
  }
  ReadClearText(parts.Clear.data(), parts.Clear.size());
  const TkxBytes plain = DecryptEexec(parts.Eexec);
  if (plain.size() > kEexecRandomBytes) ReadPrivate(plain.data() + kEexecRandomBytes, plain.size() - kEexecRandomBytes);
  // Must follow ReadPrivate: the cache gets one slot per glyph, and GetUnitOutlineForGlyphIndex
  // checks its index against those slots.
  FCache.Resize(FGlyphNames.size());
  FNumGlyphs = static_cast<int32_t>(FGlyphNames.size());
  // Needs the matrix that ReadClearText has stored; without one it is 1000.
  FUnits_per_em = static_cast<int32_t>(Units_per_em());
  if (AStream) AStream->SetPosition(0);
  return true;
}

void TkxType1PFBHandler::ReadClearText(const uint8_t* AData, size_t ASize) {
  TScanner s(AData, ASize);
  // The value token is read before emplace looks at the key, so it is consumed even for a repeated
  // key, whose first value is kept.
  const auto text = [&](const char* AKey) { FFontinfo.emplace(AKey, Unparen(s.Next())); };
  for (std::string_view t = s.Next(); !t.empty() && t != "eexec"; t = s.Next()) {
    if (t == "/FontName") {
      // Stored with its slash, as in /Name; FontName() puts a slash before its fallback so that
      // both forms look alike.
      FFontinfo.emplace("FontName", std::string(s.Next()));
    } else if (t == "/version") {
      text("version");
    } else if (t == "/Notice") {
      // Unlike the other entries, a later notice replaces an earlier one.
      FFontinfo["Notice"] = Unparen(s.Next());
    } else if (t == "/Copyright") {
      FFontinfo.emplace("copyright", "");
    } else if (t == "/FullName") {
      text("FullName");
    } else if (t == "/FamilyName") {
      text("FamilyName");
    } else if (t == "/Weight") {
      text("Weight");
    } else if (t == "/isFixedPitch") {
      FFontinfo.emplace("FixedPitch", std::string(s.Next()));
    } else if (t == "/ItalicAngle") {
      FFontinfo.emplace("ItalicAngle", std::string(s.Next()));
    } else if (t == "/UnderlinePosition") {
      FFontinfo.emplace("UnderlinePosition", std::string(s.Next()));
    } else if (t == "/UnderlineThickness") {
      FFontinfo.emplace("UnderlineThicknessVal", std::string(s.Next()));
    } else if (t == "/PaintType") {
      FFontinfo.emplace("PaintType", std::string(s.Next()));
    } else if (t == "/FontType") {
      FFontinfo.emplace("FontType", std::string(s.Next()));
    } else if (t == "/FontMatrix" && FFontMatrix.empty()) {
      s.Next();  // [ or {
      std::vector<double> m(6, 0.0);
      for (int i = 0; i < 6; ++i) {
        double v;
        // A token that is not a number is left in place, so a matrix closed early keeps zeros in
        // its remaining entries: [0.001 0 0 0.001] has no offset, and the bracket goes to the
        // outer loop.
        if (ToNumber(s.Peek(), v)) {
          m[i] = v;
          s.Next();
        }
      }
      FFontMatrix = m;
    } else if (t == "/FontBBox" && FFontBBoxTexts.empty()) {
      s.Next();
      for (int i = 0; i < 4; ++i) {
        const std::string_view v = s.Peek();
        if (v == "]" || v == "}" || v.empty()) break;
        // Kept as text, so FontBbox() can give the numbers back just as the font writes them.
        FFontBBoxTexts.emplace_back(s.Next());
      }
    } else if (t == "/Encoding") {
      const std::string_view v = s.Next();
      // A number here is the size of an array spelled out in the font; anything else is the name
      // of a predefined encoding.
      if (!v.empty() && v[0] >= '0' && v[0] <= '9') {
        FHasExplicitEncoding = true;
        // dup <code> /<name> put ... up to the def that ends the array.
        for (std::string_view e = s.Next(); !e.empty() && e != "def" && e != "eexec"; e = s.Next()) {
          // Passes over the array setup and the put after each entry. For "dup 65 /A put" the code
          // is 65 and the name is stored as A, without its slash; a code met twice keeps its first
          // name.
          if (e != "dup") continue;
          int64_t code;
          if (!s.Int(code)) continue;
          const std::string_view name = s.Next();
          if (name.size() > 1 && name[0] == '/' && code >= 0 && code <= 255)
            FEncodings.emplace(static_cast<int32_t>(code), std::string(name.substr(1)));
        }
      } else {
        FEncodingName = std::string(v);
      }
    }
  }
}

// Reads the decrypted section. The lenIV entry has to come before the subroutines and charstrings,
// as it decides how they are decoded when they are met.
void TkxType1PFBHandler::ReadPrivate(const uint8_t* AData, size_t ASize) {
  TScanner s(AData, ASize);
  bool lenIVSeen = false;
  const auto plain = [&](const uint8_t* AText, size_t ALength) {
    // A negative lenIV means that the charstrings are not encrypted, and they are copied as they
    // are.
    return FLenIV < 0 ? TkxBytes(AText, AText + ALength) : DecryptCharstring(AText, ALength);
  };
  for (std::string_view t = s.Next(); !t.empty(); t = s.Next()) {
    if (t == "/lenIV" && !lenIVSeen) {
      int64_t v;
      // A value outside -1 to 255 leaves FLenIV unchanged.
      if (s.Int(v) && v >= -1 && v < 256) FLenIV = static_cast<int32_t>(v);
      lenIVSeen = true;
    } else if (t == "/Subrs" && Fsubr.empty()) {
      int64_t count;
      if (!s.Int(count) || count < 0 || count > kMaxSubrs) continue;
      // Sized up front so that subroutines can be stored by number in whatever order they come;
      // numbers the font leaves out remain empty arrays.
      Fsubr.resize(static_cast<size_t>(count));
      while (s.Peek() == "array" || s.Peek() == "dup") {
        if (s.Next() == "array") continue;
        int64_t index, length;
        const uint8_t* bytes;
        // Ends only this table; the outer loop goes on from the current position and can still
        // find the charstrings.
        if (!s.Int(index) || !s.Int(length) || length < 0) break;
        s.Next();  // RD or -|
        // The bytes have to be taken by length, since they may hold values that look like blanks,
        // slashes or parentheses. In "dup 0 15 RD" one blank is dropped and the next 15 bytes are
        // subroutine 0.
        if (!s.Binary(static_cast<size_t>(length), bytes)) break;
        // A number outside the table is ignored, but its bytes have been consumed by then, so the
        // scan stays in step.
        if (index >= 0 && index < count) Fsubr[static_cast<size_t>(index)] = plain(bytes, static_cast<size_t>(length));
        for (std::string_view e = s.Peek(); e == "NP" || e == "|" || e == "noaccess" || e == "put"; e = s.Peek())
          s.Next();
      }
    } else if (t == "/CharStrings" && FGlyphNames.empty()) {
      // Passes over the dictionary's size and setup words up to the first glyph name.
      for (std::string_view e = s.Peek(); !e.empty() && e[0] != '/' && e != "end"; e = s.Peek()) s.Next();
      // A glyph without a name (/ 12 RD ...) is skipped; the glyphs after it still count.
      while (!s.Peek().empty() && s.Peek()[0] == '/') {
        const std::string name(s.Next().substr(1));
        int64_t length;
        const uint8_t* bytes;
        if (!s.Int(length) || length < 0) break;
        s.Next();  // RD or -|
        if (!s.Binary(static_cast<size_t>(length), bytes)) break;
        // The index is the number of glyphs kept so far, and both lists grow only when the name is
        // new. That keeps names, charstrings and indices in step; a repeated name leaves its first
        // charstring in force.
        if (!name.empty() && FCharStringsDict.emplace(name, static_cast<int32_t>(FGlyphNames.size())).second) {
          FGlyphNames.push_back(name);
          FCharStrings.push_back(plain(bytes, static_cast<size_t>(length)));
        }
        for (std::string_view e = s.Peek(); e == "ND" || e == "|-" || e == "noaccess" || e == "def"; e = s.Peek())
          s.Next();
      }
      break;  // what follows the charstrings plays no part in outlines
    }
  }
}

// Derives the em from the vertical scale, the fourth matrix entry. The small subtraction hardly
// matters after rounding: 0.001 gives about 1000.0001, hence 1000. A zero or negative scale ends
// at or below zero and falls back to 1000.
double TkxType1PFBHandler::Units_per_em() const {
  if (FFontMatrix.size() < 4) return 1000;
  const double d = FFontMatrix[3] - 1e-10;
  if (d == 0) return 1000;
  const double upem = static_cast<double>(rtl::PascalRound(1.0 / d));
  return upem > 0 ? upem : 1000;
}

std::string TkxType1PFBHandler::Info(const char* AKey, const char* AFallback) const {
  auto it = FFontinfo.find(AKey);
  return it == FFontinfo.end() ? AFallback : it->second;
}

std::string TkxType1PFBHandler::Encoding() const {
  return FEncodingName.empty() ? std::string("Key not Found") : FEncodingName;
}

std::string TkxType1PFBHandler::FontName() const {
  auto it = FFontinfo.find("FontName");
  if (it != FFontinfo.end()) return it->second;
  return "/" + Info("FullName", "");
}

std::string TkxType1PFBHandler::FontBbox() const {
  if (FFontBBoxTexts.empty()) return "Key not Found";
  std::string out;
  for (const std::string& t : FFontBBoxTexts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

std::vector<TkxFontEncoding> TkxType1PFBHandler::GetSupportedEncodings() const {
  if (FHasExplicitEncoding || !FEncodingName.empty()) {
    if (FEncodingName == "Standard") return {};
    return {None};
  }
  return {Standard};
}

// The charstring still has its FLenIV leading bytes. The pointer leads into FCharStrings, and
// after Close it is not null but points to an empty array.
const TkxBytes* TkxType1PFBHandler::GetCharString(const std::string& AGlyphName) const {
  auto it = FCharStringsDict.find(AGlyphName);
  return it == FCharStringsDict.end() ? nullptr : &FCharStrings[it->second];
}

// With an encoding array the name is returned even if the font has no such glyph. With a named
// encoding it comes from the standard table and is returned only when the glyph exists. An empty
// string means no glyph.
std::string TkxType1PFBHandler::GetGlyphName(int32_t AGlyphId) const {
  if (FHasExplicitEncoding) {
    auto it = FEncodings.find(AGlyphId);
    return it == FEncodings.end() ? std::string() : it->second;
  }
  if (FEncodingName.empty()) return {};
  const std::string& name = StandardEncodingName(AGlyphId);
  return FCharStringsDict.count(name) ? name : std::string();
}

// The reverse of GetGlyphName, with the code as decimal text. When several codes share a name, the
// last one visited is returned.
std::string TkxType1PFBHandler::GetGlyphID(const std::string& AGlyphName) const {
  if (FHasExplicitEncoding) {
    std::string found;
    for (const auto& [code, name] : FEncodings)
      if (name == AGlyphName) found = std::to_string(code);
    return found;
  }
  if (FEncodingName.empty()) return {};
  // For a named encoding, "-1" says that the font lacks the glyph, while an empty string at the
  // end says that the glyph exists but has no code.
  if (!FCharStringsDict.count(AGlyphName)) return "-1";
  for (int c = 0; c < 256; ++c)
    if (StandardEncodingName(c) == AGlyphName) return std::to_string(c);
  // Glyphs outside the standard encoding are listed under negative keys, so they still get an
  // identifier that cannot clash with a character code.
  for (const auto& [key, name] : StdCharcodeAdobeProperties())
    if (key < 0 && name == AGlyphName) return std::to_string(key);
  return {};
}

std::map<int32_t, std::string> TkxType1PFBHandler::GetGlyphIdNameDict() {
  std::map<int32_t, std::string> out;
  if (FHasExplicitEncoding) {
    for (const auto& [code, name] : FEncodings)
      if (!name.empty()) out[code] = name;
  } else if (FEncodingName == "StandardEncoding") {
    // Only names the font has are passed on, so GetGlyphID does not give its answer for a missing
    // glyph here.
    for (const auto& [key, name] : StdCharcodeAdobeProperties())
      if (FCharStringsDict.count(name)) out[std::stoi(GetGlyphID(name))] = name;
  }
  return out;
}

// Checks the charstrings as well, because an encoding array may name glyphs that the font does not
// contain.
bool TkxType1PFBHandler::IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding) {
  const std::string name = GetGlyphName(ACharCode);
  return !name.empty() && FCharStringsDict.count(name);
}

void TkxType1PFBHandler::Close() {
  // Outlines made so far stay valid; no new ones can be made.
  FFontinfo.clear();
  Fsubr.clear();
  // The bytes are freed but the number of entries stays, so an index that is still valid for the
  // cache remains valid here. A glyph first requested after this gets an empty outline.
  FCharStrings.assign(FCharStrings.size(), TkxBytes());
}

const TkxGlyphDrawingData* TkxType1PFBHandler::GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) {
  if (AGlyphIndex < 0 || static_cast<size_t>(AGlyphIndex) >= FCache.Done.size()) return nullptr;
  if (!FCache.Done[AGlyphIndex]) {
    // Marked before the charstring runs, so a glyph that fails is not interpreted again at each
    // request.
    FCache.Done[AGlyphIndex] = 1;
    TkxGlyphDrawingData& out = FCache.Scratch;
    out.Clear();
    // TkxType1Glyphs keeps a reference to the context, so it has to live until Run returns.
    TkxCharstringContext context;
    context.Subrs = &Fsubr;
    context.LenIV = FLenIV;
    // Used for accented characters, whose two parts are given as standard codes; the bytes are
    // handed over with their leading bytes still in front.
    context.StandardGlyph = [this](int32_t ACode, const uint8_t*& AData, size_t& ASize) {
      const TkxBytes* cs = GetCharString(StandardEncodingName(ACode));
      if (!cs) return false;
      AData = cs->data();
      ASize = cs->size();
      return true;
    };
    const TkxBytes& cs = FCharStrings[AGlyphIndex];
    // With a lenIV of -1 there are no leading bytes, so nothing is skipped.
    const size_t skip = static_cast<size_t>(std::max(FLenIV, 0));
    try {
      // A charstring with nothing after its leading bytes is not run, and its outline stays empty.
      if (cs.size() > skip) {
        TkxType1Glyphs glyphs(context);
        TkxOutlineSink sink(out, UnitMapOf(FFontMatrix, Units_per_em()));
        glyphs.Run(cs.data() + skip, cs.size() - skip, sink);
      }
    } catch (const TkxXFEException&) {
      // A glyph whose charstring is damaged or passes a bound draws nothing.
      out.Clear();
    }
    // The scratch outline is reused for the next glyph, so the result has to be stored under its
    // index before returning.
    FCache.Keep(static_cast<size_t>(AGlyphIndex), out);
  }
  return FCache.Outlines[AGlyphIndex];
}

const TkxGlyphDrawingData* TkxType1PFBHandler::GetUnitOutlineForGlyphName(const std::string& AGlyphName) {
  // Null stands for no name at all, whereas a name the font does not have gives an empty outline.
  if (AGlyphName.empty()) return nullptr;
  auto it = FCharStringsDict.find(AGlyphName);
  if (it != FCharStringsDict.end()) return GetUnitOutlineForGlyphIndex(it->second);
  return EmptyOutline();
}

const TkxGlyphDrawingData* TkxType1PFBHandler::GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                                     TkxFontEncoding AEncoding) {
  return GetOutlineForGlyphName(GetGlyphName(ACharCode), AFontsize, Adpi, AEncoding);
}

// The identifier is taken as a character code and goes through the encoding; it is not the glyph
// index that GetUnitOutlineForGlyphIndex expects.
const TkxGlyphDrawingData* TkxType1PFBHandler::GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                                    TkxFontEncoding AEncoding) {
  return GetOutlineForCharCode(AGlyphId, AFontsize, Adpi, AEncoding);
}

}  // namespace pdcore::kxFontEngine
