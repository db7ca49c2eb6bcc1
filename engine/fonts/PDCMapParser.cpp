/*
 * Parses a CMap program into flat lists and answers code look-ups in them by binary search. Bytes
 * go through TkxPSTokenizer to TkxCMapReader, which fills a TkxCMapContent; the parser takes that
 * over and BuildIndex sorts it once. The indexes hold positions in the content's lists, so the
 * lists must not change afterwards. Range and single-code sections raise on a value that is no
 * number, while code-space and notdef sections drop the line. MatchCodeSpace stands apart and
 * works on whatever code-space ranges it is given.
 */
#include "engine/fonts/PDCMapParser.h"

#include <algorithm>
#include <optional>
#include <queue>

#include "engine/objects/CodecChars.h"
#include "engine/objects/kxConstants.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcore {

namespace {

// The PDF character classes.
bool IsWhite(int32_t AChar) { return SpecialChars[static_cast<uint8_t>(AChar)] == ccWhiteSpace; }
bool IsDelimiter(int32_t AChar) { return SpecialChars[static_cast<uint8_t>(AChar)] == ccDelimiter; }
int32_t HexDigit(char AChar) { return kHexDigits[static_cast<uint8_t>(AChar)]; }

[[noreturn]] void InvalidValue(std::string_view AToken) {
  throw rtl::EConvertError(rtl::FormatMessage(rtl::consts::SInvalidInteger, {AToken}));
}

bool IsHex(std::string_view AToken) { return AToken.find('<') != std::string_view::npos; }

// The digits of a hexadecimal token, every "<" and ">" removed, or nothing when another
// byte is among them.
std::optional<std::string_view> HexDigits(std::string_view AToken) {
  size_t first = AToken.find_first_not_of('<');
  size_t last = AToken.find_last_not_of('>');
  // For "<>" first is 1 and last is 0, so the result is an empty view rather than nothing;
  // HexNumber then refuses it.
  if (first == std::string_view::npos || last == std::string_view::npos || last < first) return std::string_view();
  const std::string_view digits = AToken.substr(first, last - first + 1);
  for (const char c : digits)
    if (HexDigit(c) < 0) return std::nullopt;
  return digits;
}

// At most eight digits: codes take four bytes at most.
std::optional<int64_t> HexNumber(std::string_view ADigits) {
  // The digits must have passed HexDigits, since this loop does not check them. Eight of them give
  // at most 0xFFFFFFFF, which the signed 64-bit result holds without turning negative.
  if (ADigits.empty() || ADigits.size() > 8) return std::nullopt;
  int64_t value = 0;
  for (const char c : ADigits) value = value * 16 + HexDigit(c);
  return value;
}

std::optional<int64_t> Decimal(std::string_view AToken) {
  size_t i = 0;
  const bool negative = !AToken.empty() && AToken[0] == '-';
  if (!AToken.empty() && (AToken[0] == '-' || AToken[0] == '+')) i = 1;
  // An empty token and a lone sign both end here. The length limit keeps the sum below far from
  // overflowing 64 bits before the 32-bit range is checked.
  if (i == AToken.size() || AToken.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (; i < AToken.size(); ++i) {
    if (AToken[i] < '0' || AToken[i] > '9') return std::nullopt;
    value = value * 10 + (AToken[i] - '0');
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

// A value token: hexadecimal with a "<", else decimal.
std::optional<int64_t> TryValue(std::string_view AToken) {
  if (!IsHex(AToken)) return Decimal(AToken);
  const auto digits = HexDigits(AToken);
  return digits ? HexNumber(*digits) : std::nullopt;
}

// Besides codes past 32 bits this refuses the -1 that Collect stores for an unreadable value.
bool ValidCode(int64_t ACode) { return ACode >= 0 && ACode <= UINT32_MAX; }

// Reads a CMap program into its content.
class TkxCMapReader {
public:
  TkxCMapReader(const uint8_t* AData, size_t ASize) : FTokenizer(AData, ASize) {}

  TkxCMapContent Read() {
    std::string_view t;
    // Three things end the program: the endcmap token, the end of the data, and the EndCMap flag,
    // which ReadCodes sets when it has consumed that token itself.
    while (!FContent.EndCMap && Next(t) && t != "endcmap") {
      if (t == "/Registry" || t == "/Ordering") {
        std::string& field = t == "/Registry" ? FContent.Registry : FContent.Ordering;
        field = Next(t) ? std::string(t) : std::string();
        // The tokenizer leaves the parentheses on a string, so "(Japan1)" is stored as "Japan1".
        std::erase_if(field, [](char c) { return c == '(' || c == ')'; });
      } else if (t == "/Supplement") {
        FContent.Supplement = Next(t) ? std::string(t) : std::string();
      } else if (t == "/WMode") {
        FContent.WMode = Next(t) ? static_cast<int32_t>(Value(t, false)) : 0;
      } else if (t == "begincidrange" || t == "beginbfrange") {
        ReadRanges(t == "beginbfrange");
      } else if (t == "begincidchar" || t == "beginbfchar") {
        ReadCodes(t == "beginbfchar");
      } else if (t == "usecmap") {
        if (!FLastName.empty()) FContent.UseCMap = FLastName.substr(1);
      } else {
        Collect(t);
      }
      // A name is remembered for one step only, so usecmap takes just the name directly before it.
      // It is copied because the token's bytes are overwritten by the next call of the tokenizer.
      if (!t.empty() && t[0] == '/') FLastName.assign(t);
      else FLastName.clear();
    }
    return std::move(FContent);
  }

private:
  // Only the sections that Collect gathers token by token across calls have a value here; range
  // and code sections run in their own loops and set scNone.
  enum TkxSection { scNone, scCodeSpace, scNotDefRange, scNotDefChar };

  bool Next(std::string_view& AToken) { return FTokenizer.GetNextToken(AToken); }

  // A value that the program needs: refused tokens and non-numbers raise.
  int64_t Value(std::string_view AToken, bool AAllowHex) {
    if (FTokenizer.GetTokenTooLong()) InvalidValue(AToken);
    const auto value = AAllowHex ? TryValue(AToken) : Decimal(AToken);
    if (!value) InvalidValue(AToken);
    return *value;
  }

  // A source code of a code section: of more than two hexadecimal digits an even count.
  int64_t SourceCode(std::string_view AToken) {
    if (FTokenizer.GetTokenTooLong()) InvalidValue(AToken);
    if (!IsHex(AToken)) return Value(AToken, false);
    const auto digits = HexDigits(AToken);
    if (!digits) InvalidValue(AToken);
    // An odd last digit is dropped: "<0A1>" is read as 0A, which is 10. One or two digits are
    // taken as they are, so "<A>" is 10 too.
    const size_t count = digits->size() <= 2 ? digits->size() : digits->size() & ~size_t(1);
    const auto value = HexNumber(digits->substr(0, count));
    if (!value) InvalidValue(AToken);
    return *value;
  }

  // A target: a CID (of a hexadecimal target in a code section the first four digits),
  // or the UTF-16 units of a bf line, whose first unit becomes the code.
  void Target(std::string_view AToken, bool ABf, bool ACodeSection, int32_t& ACode, uint32_t& AOffset,
              uint32_t& ALength) {
    AOffset = ALength = 0;
    // Decimal targets, and hexadecimal ones in a cidrange section, are read as one whole number.
    // UniLength stays 0, which tells the look-ups that Code holds the entire target.
    if (!IsHex(AToken) || (!ABf && !ACodeSection)) {
      ACode = static_cast<int32_t>(Value(AToken, true));
      return;
    }
    // This must come before the cut to four digits, which would accept the start of an overlong
    // token.
    if (FTokenizer.GetTokenTooLong()) InvalidValue(AToken);
    const auto digits = HexDigits(AToken);
    if (!digits) InvalidValue(AToken);
    const auto first = HexNumber(digits->substr(0, 4));
    if (!first) InvalidValue(AToken);
    ACode = static_cast<int32_t>(*first);
    // A target of up to four digits fits in Code and needs no units. "<00660069>" gives Code
    // 0x0066 and also puts both units, 0066 and 0069, in the pool with ALength 2.
    if (!ABf || digits->size() <= 4) return;
    AOffset = static_cast<uint32_t>(FContent.Units.size());
    // Only whole groups of four digits become units, so "<006600>" yields the single unit 0066.
    for (size_t i = 0; i + 4 <= digits->size(); i += 4)
      FContent.Units.push_back(static_cast<char16_t>(*HexNumber(digits->substr(i, 4))));
    ALength = static_cast<uint32_t>(FContent.Units.size()) - AOffset;
  }

  // CIDs stay 16-bit: a range is cut where its CIDs would pass the last one.
  static bool CheckCID(bool ABf, int32_t ACID, int64_t AStart, int64_t& AEnd) {
    if (ABf) return true;
    if (ACID < 0 || ACID > kxMaxCID) return false;
    // With source codes 0 to 100 and a first CID of 65530, the end becomes 0 + (65535 - 65530) =
    // 5, and the codes 6 to 100 stay unmapped by this range.
    AEnd = std::min<int64_t>(AEnd, AStart + (kxMaxCID - ACID));
    return true;
  }

  void AddRange(bool ABf, int64_t AStart, int64_t AEnd, std::string_view ATarget) {
    TkxCIDRange range;
    // The target is read before the range is judged, so a target that is no number raises even
    // where the range itself would be dropped.
    Target(ATarget, ABf, false, range.Code, range.UniOffset, range.UniLength);
    if (!ValidCode(AStart) || !ValidCode(AEnd) || AStart > AEnd || !CheckCID(ABf, range.Code, AStart, AEnd)) return;
    range.CIDStart = static_cast<uint32_t>(AStart);
    range.CIDEnd = static_cast<uint32_t>(AEnd);
    FContent.Ranges.push_back(range);
  }

  void ReadRanges(bool ABf) {
    // Closes a code-space or notdef section left open, together with its half-collected line.
    Open(scNone);
    std::string_view t;
    while (Next(t) && t != "endcidrange" && t != "endbfrange") {
      const int64_t start = Value(t, true);
      // Data that ends in the middle of a line drops that line and keeps the ones before it.
      if (!Next(t)) return;
      const int64_t end = Value(t, true);
      if (!Next(t)) return;
      // An array gives each code a range of its own: "<01> <03> [<0041> <0042>]" adds one for 01
      // and one for 02, and 03 gets none.
      if (t != "[") {
        AddRange(ABf, start, end, t);
        continue;
      }
      // One target per code; targets past the range's end are read and dropped.
      for (int64_t code = start; Next(t) && t != "]"; ++code)
        if (code <= end) AddRange(ABf, code, code, t);
    }
  }

  void ReadCodes(bool ABf) {
    Open(scNone);
    std::string_view t;
    while (Next(t)) {
      // Searched for inside the token, not compared with it, so a keyword with other characters
      // attached still ends the section.
      if (t.find("endcmap") != std::string_view::npos) {
        FContent.EndCMap = true;
        return;
      }
      if (t.find("endcidchar") != std::string_view::npos || t.find("endbfchar") != std::string_view::npos) return;
      const int64_t source = SourceCode(t);
      if (!Next(t)) return;
      TkxCIDCode code;
      Target(t, ABf, true, code.Code, code.UniOffset, code.UniLength);
      // CheckCID wants an end that it may cut, but a single code is never shortened; only its
      // refusal of CIDs outside 0 to 65535 matters here.
      int64_t end = source;
      if (!ValidCode(source) || !CheckCID(ABf, code.Code, source, end)) continue;
      code.CID = static_cast<uint32_t>(source);
      FContent.Codes.push_back(code);
    }
  }

  // Code-space and notdef sections are read leniently: a malformed line is dropped, and
  // the keywords of other sections are seen as before.
  void Collect(std::string_view AToken) {
    if (AToken == "begincodespacerange") return Open(scCodeSpace);
    if (AToken == "beginnotdefrange") return Open(scNotDefRange);
    if (AToken == "beginnotdefchar") return Open(scNotDefChar);
    // Must follow the three exact comparisons, whose keywords also start with "begin".
    if (AToken.substr(0, 3) == "end" || AToken.substr(0, 5) == "begin") return Open(scNone);
    if (FSection == scNone) return;
    if (FSection == scCodeSpace) return CollectCodeSpace(AToken);
    const auto value = FTokenizer.GetTokenTooLong() ? std::nullopt : TryValue(AToken);
    // A bad value still takes its place as -1; otherwise the rest of the section would be grouped
    // one value off. AddNotDef resets the count at two or three values, so the index never passes
    // 2.
    FPending[FPendingCount++] = value.value_or(-1);
    if (FSection == scNotDefChar && FPendingCount == 2) AddNotDef(FPending[0], FPending[0], FPending[1]);
    else if (FSection == scNotDefRange && FPendingCount == 3) AddNotDef(FPending[0], FPending[1], FPending[2]);
  }

  void Open(TkxSection ASection) {
    FSection = ASection;
    FPendingCount = 0;
  }

  void AddNotDef(int64_t ALo, int64_t AHi, int64_t ACID) {
    // Reset before the check, so that a refused line also leaves an empty buffer for the next one.
    FPendingCount = 0;
    if (!ValidCode(ALo) || !ValidCode(AHi) || ALo > AHi || ACID < 0 || ACID > kxMaxCID) return;
    FContent.NotDef.push_back({static_cast<uint32_t>(ALo), static_cast<uint32_t>(AHi), static_cast<int32_t>(ACID), 0, 0});
  }

  // Tokens come in pairs, low then high, and FPendingCount tells which one this is. The bounds are
  // kept as bytes because their length counts: "<8140> <9FFC>" gives Length 2, Low 81 40 and High
  // 9F FC.
  void CollectCodeSpace(std::string_view AToken) {
    const auto digits = IsHex(AToken) && !FTokenizer.GetTokenTooLong() ? HexDigits(AToken) : std::nullopt;
    const bool valid = digits && !digits->empty() && digits->size() % 2 == 0 && digits->size() <= 2 * kxMaxCMapCodeBytes;
    uint8_t* bytes = FPendingCount == 0 ? FRange.Low : FRange.High;
    const size_t length = valid ? digits->size() / 2 : 0;
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(HexDigit((*digits)[2 * i]) * 16 + HexDigit((*digits)[2 * i + 1]));
    if (FPendingCount == 0) {
      FRange.Length = static_cast<uint8_t>(length);
      FPendingCount = 1;
      return;
    }
    FPendingCount = 0;
    // An unreadable bound has length 0 but was still counted as half of its pair, so only this
    // pair is lost. Bounds of different lengths are dropped as well, and so is every range past
    // the limit.
    if (length != 0 && length == FRange.Length && FContent.CodeSpace.size() < kxMaxCodeSpaceRanges)
      FContent.CodeSpace.push_back(FRange);
  }

  TkxPSTokenizer FTokenizer;
  TkxCMapContent FContent;
  std::string FLastName;  // the last token, when it was a name
  TkxSection FSection = scNone;
  int64_t FPending[3] = {};
  int FPendingCount = 0;
  TkxCodeSpaceRange FRange;
};

std::vector<uint8_t> ReadRest(rtl::TStream& AStream) {
  std::vector<uint8_t> data;
  uint8_t buffer[16384];
  for (int64_t n; (n = AStream.Read(buffer, sizeof buffer)) > 0;) data.insert(data.end(), buffer, buffer + n);
  return data;
}

bool AppendUnicode(int64_t AValue, std::u16string& AText) {
  if (AValue < 0 || AValue > 0x10FFFF) return false;
  if (AValue <= 0xFFFF) {
    AText.push_back(static_cast<char16_t>(AValue));
  } else {
    // Values past U+FFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    AText.push_back(static_cast<char16_t>(0xD800 + ((AValue - 0x10000) >> 10)));
    AText.push_back(static_cast<char16_t>(0xDC00 + ((AValue - 0x10000) & 0x3FF)));
  }
  return true;
}

}  // namespace

// ---- Tokenizer

int32_t TkxPSTokenizer::LookChar() {
  if (FPos >= FSize) return -1;
  // Moves FPos itself, so a GetChar or an increment of FPos after this call consumes exactly the
  // byte returned. The bytes 00 41 are thus seen as 41.
  if (FData[FPos] == 0 && FPos + 1 < FSize && FData[FPos + 1] != 0) ++FPos;
  return FData[FPos];
}

void TkxPSTokenizer::Add(int32_t AChar) {
  if (FLength < kxMaxCMapTokenLength) FToken[FLength++] = static_cast<char>(AChar);
  else FTooLong = true;
}

bool TkxPSTokenizer::GetNextToken(std::string_view& AToken) {
  FLength = 0;
  FTooLong = false;
  AToken = {};
  for (int32_t c; (c = LookChar()) >= 0 && (IsWhite(c) || c == '%');) {
    GetChar();
    if (c == '%')
      while ((c = GetChar()) >= 0 && c != '\r' && c != '\n') {}
  }
  const int32_t first = GetChar();
  if (first < 0) return false;
  Add(first);
  switch (first) {
    case '(':
      for (int32_t c; (c = GetChar()) >= 0;) {
        Add(c);
        if (c == ')') break;
        // The byte after a backslash is added without being tested, so an escaped ")" does not end
        // the string. The backslash stays in the token.
        if (c == '\\' && (c = GetChar()) >= 0) Add(c);
      }
      break;
    case '<':
      for (int32_t c; (c = GetChar()) >= 0;) {
        if (IsWhite(c)) continue;
        Add(c);
        if (c == '>') break;
      }
      break;
    case '[':
    case ']':
      break;
    default:
      if (FPos < FSize && FData[FPos] == 0) {
        ++FPos;
        break;
      }
      for (int32_t c; (c = LookChar()) >= 0 && !IsWhite(c) && !IsDelimiter(c);) {
        ++FPos;
        Add(c);
      }
  }
  AToken = {FToken, FLength};
  return true;
}

// ---- Parser

TkxPDCMapParser::TkxPDCMapParser(rtl::TStream& AStream) {
  // The bytes may go when the constructor returns: the reader copies names and numbers into the
  // content and keeps no view of them.
  const std::vector<uint8_t> data = ReadRest(AStream);
  FContent = TkxCMapReader(data.data(), data.size()).Read();
  BuildIndex();
}

TkxPDCMapParser::TkxPDCMapParser(const uint8_t* AData, size_t ASize) : FContent(TkxCMapReader(AData, ASize).Read()) {
  BuildIndex();
}

TkxPDCMapParser::TkxPDCMapParser(TkxCMapContent AContent) : FContent(std::move(AContent)) { BuildIndex(); }

// Disjoint spans where the last range in list order wins: a sweep over the range ends
// with the ranges in force on a heap by list position.
std::vector<TkxPDCMapParser::TkxSpan> TkxPDCMapParser::IndexRanges(const std::vector<TkxCIDRange>& ARanges) {
  std::vector<TkxSpan> spans;
  spans.reserve(ARanges.size());
  // Joins neighbouring pieces of one range that were split only by the edges of a range that lost.
  // With 15 to 17 listed before 10 to 20, the pieces 10 to 14, 15 to 17 and 18 to 20 become one
  // span again. The sum is 64-bit because Hi may be 0xFFFFFFFF.
  const auto emit = [&spans](uint64_t ALo, uint64_t AHi, uint32_t AIndex) {
    if (!spans.empty() && spans.back().Index == AIndex && spans.back().Hi + uint64_t(1) == ALo)
      spans.back().Hi = static_cast<uint32_t>(AHi);
    else
      spans.push_back({static_cast<uint32_t>(ALo), static_cast<uint32_t>(AHi), AIndex});
  };
  bool ordered = true;
  // Ranges that already ascend without overlap are their own spans, so the sweep is skipped.
  for (size_t i = 1; i < ARanges.size() && ordered; ++i) ordered = ARanges[i].CIDStart > ARanges[i - 1].CIDEnd;
  if (ordered) {
    for (uint32_t i = 0; i < ARanges.size(); ++i) spans.push_back({ARanges[i].CIDStart, ARanges[i].CIDEnd, i});
    return spans;
  }
  struct TkxEvent {
    uint64_t Pos;
    uint32_t Index;
    bool Start;
  };
  std::vector<TkxEvent> events;
  events.reserve(2 * ARanges.size());
  for (uint32_t i = 0; i < ARanges.size(); ++i) {
    events.push_back({ARanges[i].CIDStart, i, true});
    // The end event lies one past the last code, in 64 bits so that a range ending at 0xFFFFFFFF
    // does not wrap to 0.
    events.push_back({uint64_t(ARanges[i].CIDEnd) + 1, i, false});
  }
  // The order of events at the same position does not matter, since the sweep applies all of them
  // before it emits again.
  std::sort(events.begin(), events.end(), [](const TkxEvent& A, const TkxEvent& B) { return A.Pos < B.Pos; });
  std::priority_queue<uint32_t> active;
  // A heap can drop only its top, so a range that has ended is merely marked here and popped once
  // it gets there.
  std::vector<bool> alive(ARanges.size());
  uint64_t from = 0;
  for (size_t i = 0; i < events.size();) {
    const uint64_t pos = events[i].Pos;
    while (!active.empty() && !alive[active.top()]) active.pop();
    // Covers the codes from the previous position up to this one, before this position's events
    // apply. For 10 to 20 followed in the list by 15 to 17, it emits 10 to 14 for the first, 15 to
    // 17 for the second and 18 to 20 for the first.
    if (!active.empty() && pos > from) emit(from, pos - 1, active.top());
    for (; i < events.size() && events[i].Pos == pos; ++i) {
      alive[events[i].Index] = events[i].Start;
      if (events[i].Start) active.push(events[i].Index);
    }
    from = pos;
  }
  return spans;
}

void TkxPDCMapParser::BuildIndex() {
  FRangeIndex = IndexRanges(FContent.Ranges);
  FNotDefIndex = IndexRanges(FContent.NotDef);
  FCodeIndex.reserve(FContent.Codes.size());
  for (uint32_t i = 0; i < FContent.Codes.size(); ++i) FCodeIndex.emplace_back(FContent.Codes[i].CID, i);
  // Must be stable: equal codes have to keep the program's order for the loop below to leave the
  // last one.
  std::stable_sort(FCodeIndex.begin(), FCodeIndex.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  // Of equal codes the last one in the program stays.
  auto out = FCodeIndex.begin();
  // Compacts in place. The pairs (3,1), (5,0), (5,2) become (3,1), (5,2), the later entry
  // overwriting the one just kept.
  for (auto it = FCodeIndex.begin(); it != FCodeIndex.end(); ++it) {
    if (out != FCodeIndex.begin() && (out - 1)->first == it->first) *(out - 1) = *it;
    else *out++ = *it;
  }
  FCodeIndex.erase(out, FCodeIndex.end());
}

const TkxPDCMapParser::TkxSpan* TkxPDCMapParser::FindSpan(const std::vector<TkxSpan>& AIndex, uint32_t ACode) {
  // Finds the first span that starts past the code; as spans are disjoint, only the one before it
  // can hold the code. With spans 10 to 14 and 18 to 20, code 16 steps back to the first and fails
  // against its end.
  auto it = std::upper_bound(AIndex.begin(), AIndex.end(), ACode, [](uint32_t AKey, const TkxSpan& S) { return AKey < S.Lo; });
  if (it == AIndex.begin()) return nullptr;
  --it;
  return ACode <= it->Hi ? &*it : nullptr;
}

const TkxCIDCode* TkxPDCMapParser::FindCode(uint32_t ACode) const {
  const auto it = std::lower_bound(FCodeIndex.begin(), FCodeIndex.end(), ACode,
                                   [](const auto& AEntry, uint32_t AKey) { return AEntry.first < AKey; });
  return it != FCodeIndex.end() && it->first == ACode ? &FContent.Codes[it->second] : nullptr;
}

int32_t TkxPDCMapParser::GetCID(uint32_t ACode) const {
  const TkxSpan* span = FindSpan(FRangeIndex, ACode);
  if (!span) return -1;
  const TkxCIDRange& range = FContent.Ranges[span->Index];
  // Of a target of several units only the last ascends; the first stays.
  if (range.UniLength > 1) return range.Code;
  // For a range from 0x20 with Code 1, the code 0x41 gives 1 + 0x21 = 34. The sum is unsigned
  // because signed overflow would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(range.Code) + (ACode - range.CIDStart));
}

int32_t TkxPDCMapParser::GetCode(uint32_t ACode) const {
  if (const TkxCIDCode* code = FindCode(ACode)) return code->Code;
  return GetCID(ACode);
}

bool TkxPDCMapParser::GetUnicode(uint32_t ACode, std::u16string& AText) const {
  AText.clear();
  if (const TkxCIDCode* code = FindCode(ACode)) {
    if (code->UniLength == 0) return AppendUnicode(code->Code, AText);
    AText.assign(FContent.Units, code->UniOffset, code->UniLength);
    return true;
  }
  const TkxSpan* span = FindSpan(FRangeIndex, ACode);
  if (!span) return false;
  const TkxCIDRange& range = FContent.Ranges[span->Index];
  const uint32_t offset = ACode - range.CIDStart;
  if (range.UniLength == 0) return AppendUnicode(int64_t(range.Code) + offset, AText);
  AText.assign(FContent.Units, range.UniOffset, range.UniLength);
  // UniLength is not 0 here, so there is a last unit to raise. If codes 01 to 02 map to 0066 0069,
  // code 02 gives 0066 006A.
  AText.back() = static_cast<char16_t>(AText.back() + offset);
  return true;
}

int32_t TkxPDCMapParser::GetNotDefCID(uint32_t ACode) const {
  const TkxSpan* span = FindSpan(FNotDefIndex, ACode);
  // No offset is added: every code of a notdef range shares the one CID.
  return span ? FContent.NotDef[span->Index].Code : -1;
}

size_t MatchCodeSpace(std::span<const TkxCodeSpaceRange> ASpace, const uint8_t* AData, size_t ASize, bool& AInRange) {
  AInRange = false;
  if (ASpace.empty()) return 1;
  const auto matched = [AData, ASize](const TkxCodeSpaceRange& R) {
    size_t k = 0;
    while (k < R.Length && k < ASize && AData[k] >= R.Low[k] && AData[k] <= R.High[k]) ++k;
    return k;
  };
  // Going by length first lets a shorter full match win over a longer one, whatever their order in
  // the list.
  for (size_t length = 1; length <= kxMaxCMapCodeBytes && length <= ASize; ++length)
    for (const TkxCodeSpaceRange& range : ASpace)
      if (range.Length == length && matched(range) == length) {
        AInRange = true;
        return length;
      }
  size_t best = 0;
  size_t bestLength = 0;
  for (const TkxCodeSpaceRange& range : ASpace) {
    const size_t k = matched(range);
    // The test for 0 lets the first range in even if none of its bytes match. With ranges 00 to 80
    // and 8140 to 9FFC, the bytes 81 20 match no byte of the first and one of the second, so two
    // bytes are taken.
    if (bestLength == 0 || k > best || (k == best && range.Length < bestLength)) {
      best = k;
      bestLength = range.Length;
    }
  }
  // At the end of a string fewer bytes may be left than the chosen range is long: a last lone 81
  // would pick length 2 but is taken as one byte.
  return std::min(bestLength, ASize);
}

}  // namespace pdcore
