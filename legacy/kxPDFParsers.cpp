/*
 * Turns raw PDF bytes into the legacy object tree by recursive descent over one shared position,
 * FPos. ReadObject looks at the next byte and hands over to the reader for that kind; arrays and
 * dictionaries call back into it, with FDepth bounding the recursion. Numbers, references and "n g
 * obj" headers share one path, which also sets the current object numbers that ReadString needs
 * for decryption. An object with a stream comes back with its dictionary only, the position left
 * at "stream", and ReadStreamData fetches the body in a separate call. The remaining entry points
 * locate the cross-reference offset, the trailer and the header version.
 */
#include "legacy/kxPDFParsers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "legacy/kxPDFCrypt.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

constexpr size_t CEndStreamLength = 9;  // "endstream"

inline bool IsWhite(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; }

// Narrower than IsTokenDelimiter: a zero byte or "%" does not end a name, so "/A%B" is read as one
// name.
inline bool IsNameDelimiter(uint8_t c) {
  switch (c) {
    case 9: case 10: case 13: case 32: case '(': case ')': case '/': case '<': case '>': case '[': case ']':
      return true;
    default:
      return false;
  }
}

// A comment start ends a token too, so that "1 0 R%note" still reads as a reference.
inline bool IsTokenDelimiter(uint8_t c) { return c == 0 || c == '%' || IsNameDelimiter(c); }

std::string ByteText(uint8_t c) { return std::string(1, static_cast<char>(c)); }

// from_chars takes a leading "-" but no "+", so a plus is stepped over first. The whole text has
// to be used up: "12a" fails, as does a value beyond 64 bits.
bool TryInt64(const std::string& AText, int64_t& AValue) {
  const char* LFirst = AText.data();
  const char* LLast = LFirst + AText.size();
  if (LFirst != LLast && *LFirst == '+') ++LFirst;
  if (LFirst == LLast) return false;
  const auto [LPtr, LErr] = std::from_chars(LFirst, LLast, AValue);
  return LErr == std::errc() && LPtr == LLast;
}

// The fixed format refuses exponents: "1.5e3" stops at the "e", the text is not used up and the
// result is false. Forms such as ".5" and "5." pass.
bool TryDouble(const std::string& AText, double& AValue) {
  const char* LFirst = AText.data();
  const char* LLast = LFirst + AText.size();
  if (LFirst != LLast && *LFirst == '+') ++LFirst;
  if (LFirst == LLast) return false;
  const auto [LPtr, LErr] = std::from_chars(LFirst, LLast, AValue, std::chars_format::fixed);
  return LErr == std::errc() && LPtr == LLast;
}

// The class library's StrToInt: a 32-bit decimal or the conversion error.
int32_t StrToInt32(const std::string& AText) {
  int64_t LValue = 0;
  if (!TryInt64(AText, LValue) || LValue < std::numeric_limits<int32_t>::min() ||
      LValue > std::numeric_limits<int32_t>::max())
    throw rtl::EConvertError(rtl::FormatMessage(resstrs::SInvalidIntegerValue, {AText}));
  return static_cast<int32_t>(LValue);
}

// Restores the nesting counter however the container read ends.
class TDepthGuard {
public:
  // Does not increment: it takes over the level that EnterContainer has just added, so it must be
  // created straight after that call.
  explicit TDepthGuard(int& ADepth) : FDepth(ADepth) {}
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
  int& FDepth;
};

}  // namespace

TkxPDFStreamReader::TkxPDFStreamReader(int32_t ADocumentId, rtl::TStream* ASource)
    : TkxRandomAccessFilter(ASource), DocumentId(ADocumentId) {}

// Tests for the word at APos without moving FPos; a word that would run past the end of the data
// is simply no match.
bool TkxPDFStreamReader::Matches(int64_t APos, const char* AWord, size_t ALength) {
  if (APos < 0 || APos + static_cast<int64_t>(ALength) > FSize) return false;
  for (size_t i = 0; i < ALength; ++i)
    if (ByteAt(APos + static_cast<int64_t>(i)) != static_cast<uint8_t>(AWord[i])) return false;
  return true;
}

void TkxPDFStreamReader::EnterContainer() {
  // The guard does not exist yet when this throws, so the level is taken back here. Depth 256 is
  // still accepted, the next one raises.
  if (++FDepth > cMaxObjectNestingDepth) {
    --FDepth;
    throw EArrayReadError(
        rtl::FormatMessage(resstrs::SObjectsNestedTooDeeply, {std::to_string(cMaxObjectNestingDepth)}));
  }
}

void TkxPDFStreamReader::SkipWhitespace() {
  while (FPos < FSize) {
    const uint8_t c = ByteAt(FPos);
    if (c == '%') {
      // A comment runs to the next line end, which stays for the white-space skip.
      while (FPos < FSize) {
        const uint8_t d = ByteAt(FPos);
        if (d == 10 || d == 13) break;
        ++FPos;
      }
    } else if (IsWhite(c)) {
      ++FPos;
    } else {
      return;
    }
  }
}

bool TkxPDFStreamReader::IsAtLineEnd() {
  const uint8_t c = PeekChar();
  return FPos < FSize && (c == 10 || c == 13);
}

// Does not skip leading white space. The first byte is taken whatever it is, so a delimiter forms
// the start of a token and the reader moves on: at "]" the token begins with "]", and at
// "%PDF-1.4" the "%" does not count as a comment.
void TkxPDFStreamReader::ReadToken(std::string& AToken) {
  AToken.clear();
  if (FPos < FSize) AToken += static_cast<char>(ByteAt(FPos++));
  while (FPos < FSize) {
    const uint8_t c = ByteAt(FPos);
    if (IsTokenDelimiter(c)) break;
    AToken += static_cast<char>(c);
    ++FPos;
  }
  SkipWhitespace();
}

// Leading white space and comments are consumed for good; only the token itself stays unread. The
// result is empty when a name delimiter comes next.
void TkxPDFStreamReader::PeekToken(std::string& AToken) {
  SkipWhitespace();
  AToken.clear();
  int64_t p = FPos;
  while (p < FSize) {
    const uint8_t c = ByteAt(p);
    if (IsNameDelimiter(c)) break;
    AToken += static_cast<char>(c);
    ++p;
  }
}

std::unique_ptr<TkxPDFNameObject> TkxPDFStreamReader::ReadName() {
  SkipWhitespace();
  const uint8_t c = ReadChar();
  if (c != '/') throw ENameReadError(rtl::FormatMessage(resstrs::SNameReadError, {ByteText(c)}));
  std::string LText = "/";
  while (FPos < FSize) {
    const uint8_t d = ByteAt(FPos);
    if (IsNameDelimiter(d)) {
      // One white-space byte after the name is swallowed; any other delimiter stays, because it
      // opens or closes the next item, as in "/Type/Page" or "/Kids[".
      if (d == 9 || d == 10 || d == 13 || d == 32) ++FPos;
      break;
    }
    LText += static_cast<char>(d);
    ++FPos;
  }
  return std::make_unique<TkxPDFNameObject>(std::move(LText));
}

// Scans to the matching close delimiter, counting nested pairs, and only then unescapes and
// decrypts. For "(a(b)c)" the depth goes 1, 2, 1, 0 and the content is "a(b)c".
std::unique_ptr<TkxPDFStringObject> TkxPDFStreamReader::ReadString() {
  SkipWhitespace();
  const uint8_t LOpen = ReadChar();
  if (LOpen != '(' && LOpen != '<')
    throw EStringReadError(rtl::FormatMessage(resstrs::SStringReadError, {ByteText(LOpen)}));
  const bool LHex = LOpen == '<';
  const uint8_t LClose = LHex ? '>' : ')';
  std::string LContent;
  int LDepth = 1;
  // An unterminated string ends with the data.
  while (FPos < FSize) {
    const uint8_t c = ByteAt(FPos++);
    // An escaped pair is copied whole, so that the parenthesis in "\)" does not change the depth.
    // Unescaping has to wait until the end has been found.
    if (c == '\\') {
      LContent += static_cast<char>(c);
      if (FPos < FSize) LContent += static_cast<char>(ByteAt(FPos++));
      continue;
    }
    if (c == LOpen) {
      ++LDepth;
    } else if (c == LClose) {
      if (--LDepth == 0) break;
    }
    LContent += static_cast<char>(c);
  }
  bool LIsHex = LHex;
  if (!LHex) {
    LContent = UnescapeLiteralString(LContent);
  }
  // Decryption works on the real bytes: literals are already unescaped, hex digits are converted
  // here. The result is then raw bytes, so a hex string is stored as a literal from this point on.
  // The key numbers are those left by the last "n g obj" header.
  if (Decryptor != nullptr && !LContent.empty()) {
    if (LIsHex) {
      LContent = HexTextToBytes(LContent);
      LIsHex = false;
    }
    Decryptor->DecryptString(LContent, static_cast<uint32_t>(CurrentObjectNumber),
                             static_cast<uint32_t>(CurrentGeneration));
  }
  std::string LText;
  LText.reserve(LContent.size() + 2);
  LText += LIsHex ? '<' : '(';
  LText += LContent;
  LText += LIsHex ? '>' : ')';
  return std::make_unique<TkxPDFStringObject>(std::move(LText), LIsHex);
}

std::unique_ptr<TkxPDFArrayObject> TkxPDFStreamReader::ReadArray() {
  SkipWhitespace();
  const uint8_t c = ReadChar();
  if (c != '[') throw EArrayReadError(rtl::FormatMessage(resstrs::SArrayReadError, {ByteText(c)}));
  EnterContainer();
  TDepthGuard LGuard(FDepth);
  auto LArray = std::make_unique<TkxPDFArrayObject>();
  SkipWhitespace();
  while (FPos < FSize && ByteAt(FPos) != ']') {
    auto LItem = ReadObject();
    // ReadObject answers nil at a closing byte without consuming it. The ReadChar after the loop
    // takes that byte, just as it takes the normal "]".
    if (!LItem) break;
    LArray->Add(std::move(LItem));
    SkipWhitespace();
  }
  ReadChar();
  return LArray;
}

std::unique_ptr<TkxPDFDictObject> TkxPDFStreamReader::ReadDictionary() {
  SkipWhitespace();
  const uint8_t c1 = ReadChar();
  if (c1 != '<') throw EDictionaryReadError(rtl::FormatMessage(resstrs::SDictionaryReadError, {ByteText(c1)}));
  const uint8_t c2 = ReadChar();
  if (c2 != '<') throw EDictionaryReadError(rtl::FormatMessage(resstrs::SDictionaryReadError, {ByteText(c2)}));
  EnterContainer();
  TDepthGuard LGuard(FDepth);
  auto LDict = std::make_unique<TkxPDFDictObject>();
  for (;;) {
    SkipWhitespace();
    if (FPos < FSize && ByteAt(FPos) == '>') {
      // Steps over both characters of ">>", clamped so that a single ">" at the very end does not
      // push the position past the data.
      FPos = std::min(FPos + 2, FSize);
      break;
    }
    auto LKey = ReadName();
    // For a key directly followed by ">>" ReadObject returns nil and stays on the ">", so the key
    // is added with a nil value and the next round ends the dictionary.
    auto LValue = ReadObject();
    LDict->Add(std::move(LKey), std::move(LValue));
  }
  return LDict;
}

std::unique_ptr<TkxPDFObject> TkxPDFStreamReader::ReadObject() {
  SkipWhitespace();
  const uint8_t c = PeekChar();
  if (FPos >= FSize) return ReadNumberOrReference();  // raises the conversion error
  switch (c) {
    case '[': return ReadArray();
    case '/': return ReadName();
    case '(': return ReadString();
    case '<':
      // A single "<" opens a hex string, so the two-byte test has to come first.
      if (Matches(FPos, "<<", 2)) return ReadDictionary();
      return ReadString();
    case ')': case '>': case ']': case '}':
      return nullptr;
    case 't':
      if (!Matches(FPos, "true", 4)) throw EBooleanError(rtl::FormatMessage(resstrs::SBooleanError, {"true"}));
      FPos += 4;
      return std::make_unique<TkxPDFBooleanObject>(true);
    case 'f':
      if (!Matches(FPos, "false", 5)) throw EBooleanError(rtl::FormatMessage(resstrs::SBooleanError, {"false"}));
      FPos += 5;
      return std::make_unique<TkxPDFBooleanObject>(false);
    case 'n':
      if (!Matches(FPos, "null", 4)) throw ENullObjectError(resstrs::SNullObjectError);
      FPos += 4;
      return std::make_unique<TkxPDFNullObject>();
    default:
      return ReadNumberOrReference();
  }
}

// Reads three tokens ahead and decides by the third: "R" makes a reference, "obj" in any letter
// case an indirect object. Otherwise only the first token counts and the position goes back behind
// it. In "[1 2 3]" the first call reads 1, 2 and 3, returns the integer 1 and leaves the reader at
// 2.
std::unique_ptr<TkxPDFObject> TkxPDFStreamReader::ReadNumberOrReference() {
  SkipWhitespace();
  std::string T1, T2, T3;
  ReadToken(T1);
  const int64_t LAfterFirst = FPos;
  ReadToken(T2);
  ReadToken(T3);
  if (T3 == "R") {
    const int32_t LNumber = StrToInt32(T1);
    const int32_t LGeneration = StrToInt32(T2);
    return std::make_unique<TkxPDFIndirectReference>(DocumentId, LNumber, static_cast<uint16_t>(LGeneration));
  }
  if (T3.size() == 3 && (T3[0] | 0x20) == 'o' && (T3[1] | 0x20) == 'b' && (T3[2] | 0x20) == 'j') {
    const int32_t LNumber = StrToInt32(T1);
    const int32_t LGeneration = StrToInt32(T2);
    // Must be set before the value is read, since ReadString passes these numbers to the decryptor
    // for strings inside it.
    CurrentObjectNumber = LNumber;
    CurrentGeneration = LGeneration;
    auto LValue = ReadObject();
    std::string LNext;
    PeekToken(LNext);
    if (LNext == "stream") {
      auto* LDict = AsKind<TkxPDFDictObject>(LValue.get());
      if (LDict == nullptr) throw EInvalidCast();
      // Ownership is released only after the kind check, so that a value of the wrong kind is
      // still freed when the cast error is raised.
      LValue.release();
      LValue = std::make_unique<TkxPDFStreamObject>(std::unique_ptr<TkxPDFDictObject>(LDict));
    }
    return std::make_unique<TkxPDFIndirectObject>(DocumentId, LNumber, static_cast<uint16_t>(LGeneration),
                                                  std::move(LValue));
  }
  FPos = LAfterFirst;
  if (T1.find('.') != std::string::npos) {
    double LReal = 0;
    if (TryDouble(T1, LReal)) return std::make_unique<TkxPDFRealObject>(LReal);
    // A token with a dot that is no plain decimal, such as "1.2.3", becomes a string object
    // holding the raw token instead of raising an error.
    return std::make_unique<TkxPDFStringObject>(T1);
  }
  int64_t LValue = 0;
  if (!TryInt64(T1, LValue)) throw rtl::Exception(rtl::FormatMessage(resstrs::SInvalidIntegerValue, {T1}));
  // The smallest fitting kind is chosen: 2147483647 gives an integer object, 2147483648 a 64-bit
  // one.
  if (LValue >= std::numeric_limits<int32_t>::min() && LValue <= std::numeric_limits<int32_t>::max())
    return std::make_unique<TkxPDFIntegerObject>(static_cast<int32_t>(LValue));
  return std::make_unique<TkxPDFInt64Object>(LValue);
}

// Expects the position at "stream", where reading the indirect object left it. The declared length
// is tried first; only if no "endstream" follows it does the search through the indexed positions
// begin.
std::unique_ptr<rtl::TMemoryStream> TkxPDFStreamReader::ReadStreamData(int64_t ALength, int32_t AObjectNumber,
                                                                       int32_t AGeneration) {
  SkipWhitespace();
  if (!Matches(FPos, "stream", 6)) throw EStreamReadError(resstrs::SStreamReadError);
  FPos += 6;
  auto LResult = std::make_unique<rtl::TMemoryStream>();
  if (ALength == 0) {
    SkipWhitespace();
  } else {
    while (FPos < FSize && (ByteAt(FPos) == ' ' || ByteAt(FPos) == 9)) ++FPos;
    // Accepts CR, LF or CR LF after the keyword and takes no more than one line end, because
    // further bytes already belong to the data.
    if (FPos < FSize && ByteAt(FPos) == 13) ++FPos;
    if (FPos < FSize && ByteAt(FPos) == 10) ++FPos;
    const int64_t S = FPos;
    int64_t LFound = -1;
    const int64_t LEnd = S + ALength;  // ALength is a 32-bit value: no overflow
    if (ALength > 0 && LEnd <= FSize) {
      FPos = LEnd;
      SkipWhitespace();
      if (Matches(FPos, "endstream", CEndStreamLength)) LFound = ALength;
    }
    // Being a static of the same type, it lets the conditional below bind by reference; a
    // temporary would copy the whole index. EndStreams is not called, and the data not scanned,
    // while the declared length holds.
    static const std::vector<int64_t> CNone;
    const auto& LEnds = LFound < 0 ? EndStreams() : CNone;
    if (LFound < 0 && ALength > 0 && LEnd <= FSize) {
      // A length too large: the nearest "endstream" before its end.
      auto it = std::lower_bound(LEnds.begin(), LEnds.end(), LEnd);
      // With data at 100, a length of 60 and "endstream" at 150, the last position below 160 is
      // 150 and the length becomes 50.
      if (it != LEnds.begin() && *std::prev(it) > S) LFound = *std::prev(it) - S;
    }
    if (LFound < 0) {
      // A length too small, or one past the end of the data (searched from the data
      // start, so that an absurd length never swallows the rest of the file).
      const int64_t LFrom = (ALength > 0 && LEnd <= FSize) ? LEnd + 1 : S;
      auto it = std::lower_bound(LEnds.begin(), LEnds.end(), LFrom);
      if (it != LEnds.end()) LFound = *it - S;
    }
    // Checking the declared length moved the position, so it returns to the data start before the
    // copy.
    FPos = S;
    if (LFound > 0 && !(LFound == 1 && Matches(S, "endstream", CEndStreamLength))) {
      LResult->SetSize(LFound);
      Read(LResult->GetMemory(), LFound);
      LResult->SetPosition(0);
      if (Decryptor != nullptr)
        Decryptor->DecryptStream(*LResult, static_cast<uint32_t>(AObjectNumber), static_cast<uint32_t>(AGeneration));
    }
  }
  SkipWhitespace();
  if (!Matches(FPos, "endstream", CEndStreamLength)) throw EEndStreamError(resstrs::SEndStreamError);
  FPos += CEndStreamLength;
  return LResult;
}

// Scanning upwards leaves the positions sorted, which the binary searches in ReadStreamData depend
// on. The separate flag keeps data without any "endstream" from being scanned again.
const std::vector<int64_t>& TkxPDFStreamReader::EndStreams() {
  if (!FEndStreamsIndexed) {
    FEndStreamsIndexed = true;
    for (int64_t p = 0; p + static_cast<int64_t>(CEndStreamLength) <= FSize; ++p)
      if (ByteAt(p) == 'e' && Matches(p, "endstream", CEndStreamLength)) FEndStreams.push_back(p);
  }
  return FEndStreams;
}

int32_t TkxPDFStreamReader::FindStartXRef() {
  auto* LMemory = dynamic_cast<rtl::TMemoryStream*>(FSource);
  if (LMemory == nullptr && dynamic_cast<rtl::TFileStream*>(FSource) == nullptr)
    throw rtl::Exception(resstrs::SUnexpectedStreamType);
  // The filter reads memory streams in place and file streams through its buffer, so the
  // search runs over the filter's own bytes either way.
  static constexpr char CWord[] = "startxref";
  constexpr int64_t CLen = sizeof CWord - 1;
  auto LIsWordByte = [](uint8_t c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
  int64_t LMatch = -1;
  // Runs backwards from the end, so the first hit is the last occurrence in the data. Setting bit
  // 0x20 makes the comparison ignore letter case.
  for (int64_t p = FSize - CLen; p >= 0; --p) {
    bool LEqual = true;
    for (int64_t i = 0; i < CLen && LEqual; ++i) LEqual = (ByteAt(p + i) | 0x20) == static_cast<uint8_t>(CWord[i]);
    if (!LEqual) continue;
    // The keyword must stand alone: a letter or digit directly before or after it, as in
    // "startxref2", rejects the hit and the search goes on towards the start.
    if (p > 0 && LIsWordByte(ByteAt(p - 1))) continue;
    if (p + CLen < FSize && LIsWordByte(ByteAt(p + CLen))) continue;
    LMatch = p;
    break;
  }
  if (LMatch < 0) throw rtl::Exception(resstrs::SInvalidPDFFile);
  int64_t p = LMatch + CLen;
  while (p < FSize && !(ByteAt(p) >= '0' && ByteAt(p) <= '9')) ++p;
  if (p >= FSize) throw EOffsetError(resstrs::SOffsetError);
  int64_t LValue = 0;
  while (p < FSize && ByteAt(p) >= '0' && ByteAt(p) <= '9') {
    LValue = LValue * 10 + (ByteAt(p) - '0');
    // Checked after each digit, so the 64-bit accumulator cannot overflow however long the digit
    // run is.
    if (LValue > std::numeric_limits<int32_t>::max()) throw EOffsetError(resstrs::SOffsetError);
    ++p;
  }
  return static_cast<int32_t>(LValue);
}

// The scan stops at the first "t" and demands "trailer" there, so it must start where no other "t"
// precedes the keyword.
std::unique_ptr<TkxPDFDictObject> TkxPDFStreamReader::ReadTrailer() {
  while (FPos < FSize && ByteAt(FPos) != 't') ++FPos;
  if (!Matches(FPos, "trailer", 7)) throw ETrailerError(resstrs::STrailerError);
  FPos += 7;
  // Anything but a direct dictionary, including nil at a closing byte, ends in EInvalidCast.
  auto LValue = ReadObject();
  auto* LDict = AsKind<TkxPDFDictObject>(LValue.get());
  if (LDict == nullptr) throw EInvalidCast();
  LValue.release();
  return std::unique_ptr<TkxPDFDictObject>(LDict);
}

TkxPDFVersion TkxPDFStreamReader::ReadHeader() {
  SetPosition(0);
  std::string LToken;
  ReadToken(LToken);
  if (LToken.compare(0, 7, "%PDF-1.") != 0 || LToken.size() < 7)
    throw EInvalidHeader(rtl::FormatMessage(resstrs::SInvalidHeader, {LToken.substr(0, 7)}));
  // Only one digit after "1." is looked at, and it serves directly as the enum ordinal: "%PDF-1.4"
  // gives 4, which is pvPDF14, while "%PDF-1.7" raises EUnsupportedVersion.
  const std::string LDigit = LToken.size() > 7 ? LToken.substr(7, 1) : std::string();
  const int32_t LVersion = StrToInt32(LDigit);
  if (LVersion < 0 || LVersion > 6)
    throw EUnsupportedVersion(rtl::FormatMessage(resstrs::SUnsupportedVersion, {LToken}));
  return static_cast<TkxPDFVersion>(LVersion);
}

}  // namespace legacy
