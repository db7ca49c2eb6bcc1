#pragma once
// CMap programs: a small PostScript tokenizer and the parser that reads a CMap's system
// info, code space, cidrange/cidchar and bfrange/bfchar sections, notdef sections and
// usecmap operator, and answers look-ups in them. The composite fonts' encoding CMaps
// (PDCMap) and every font's ToUnicode CMap are parsers of this kind.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/kxObject.h"

namespace rtl {
class TStream;
}

namespace pdcore {

// The tokenizer's buffer: longer tokens are refused wherever a value is read.
inline constexpr size_t kxMaxCMapTokenLength = 256;
// Codes of a CMap take one to four bytes.
inline constexpr size_t kxMaxCMapCodeBytes = 4;
// Code-space ranges kept per CMap; every shown code is matched against them.
inline constexpr size_t kxMaxCodeSpaceRanges = 256;
// CIDs are 16-bit.
inline constexpr int32_t kxMaxCID = 0xFFFF;

class TkxPSTokenizer {
public:
  // Over bytes that stay alive and unchanged while the tokenizer is used.
  TkxPSTokenizer(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}

  // The next token, valid until the next call; false at the end of the data (AToken is
  // then empty). Comments are skipped; "(...)" and "<...>" are one token each (without
  // the blanks inside "<...>"), "[" and "]" one byte each.
  bool GetNextToken(std::string_view& AToken);
  // The last token was longer than kxMaxCMapTokenLength; it was consumed whole and
  // AToken holds its first bytes.
  bool GetTokenTooLong() const { return FTooLong; }
  // The next byte consumed, or -1 at the end.
  int32_t GetChar() { return FPos < FSize ? FData[FPos++] : -1; }
  // The next byte, or -1 at the end; a NUL that a non-NUL byte follows is skipped.
  int32_t LookChar();

private:
  void Add(int32_t AChar);

  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
  char FToken[kxMaxCMapTokenLength];
  size_t FLength = 0;
  bool FTooLong = false;
};

// Source codes CIDStart to CIDEnd map to Code, Code + 1, ... (for bf sections the source is
// a character code and Code its first UTF-16 unit). A target of several UTF-16 units is
// kept whole in the CMap's unit pool (UniLength > 1); the last unit ascends with the code.
struct TkxCIDRange {
  uint32_t CIDStart = 0;
  uint32_t CIDEnd = 0;
  int32_t Code = 0;
  uint32_t UniOffset = 0;
  uint32_t UniLength = 0;
};

// The source code CID maps to Code.
struct TkxCIDCode {
  uint32_t CID = 0;
  int32_t Code = 0;
  uint32_t UniOffset = 0;
  uint32_t UniLength = 0;
};

// Codes of Length bytes whose every byte lies between the bytes of Low and High.
struct TkxCodeSpaceRange {
  uint8_t Length = 0;
  uint8_t Low[kxMaxCMapCodeBytes] = {};
  uint8_t High[kxMaxCMapCodeBytes] = {};
};

// Everything a CMap program defines.
struct TkxCMapContent {
  std::string Registry;
  std::string Ordering;
  std::string Supplement;
  int32_t WMode = 0;
  // The name given to usecmap, without the slash; empty when none.
  std::string UseCMap;
  std::vector<TkxCodeSpaceRange> CodeSpace;
  std::vector<TkxCIDRange> Ranges;  // cidrange and bfrange lines
  std::vector<TkxCIDCode> Codes;    // cidchar and bfchar lines
  std::vector<TkxCIDRange> NotDef;  // notdefrange and notdefchar lines
  std::u16string Units;             // targets of several UTF-16 units
  bool EndCMap = false;             // "endcmap" was met inside a code section
};

class TkxPDCMapParser : public TkxObject {
public:
  // Parses the stream from its current position to its end. rtl::EConvertError for a
  // value that is not a number, a hexadecimal value of more than eight digits, and a
  // refused overlong token where a value belongs.
  explicit TkxPDCMapParser(rtl::TStream& AStream);
  TkxPDCMapParser(const uint8_t* AData, size_t ASize);
  // Over content read elsewhere (the compiled-in CMaps).
  explicit TkxPDCMapParser(TkxCMapContent AContent);

  const std::string& GetRegistry() const { return FContent.Registry; }
  const std::string& GetOrdering() const { return FContent.Ordering; }
  const std::string& GetSupplement() const { return FContent.Supplement; }
  int32_t GetWMode() const { return FContent.WMode; }
  const std::string& GetUseCMap() const { return FContent.UseCMap; }
  bool GetEndCMap() const { return FContent.EndCMap; }
  std::span<const TkxCodeSpaceRange> GetCodeSpace() const { return FContent.CodeSpace; }
  // Ranges and single codes in the order of the program.
  size_t GetCIDCount() const { return FContent.Ranges.size(); }
  size_t GetCodeCount() const { return FContent.Codes.size(); }
  const TkxCIDRange& GetCIDRange(size_t AIndex) const { return FContent.Ranges.at(AIndex); }
  const TkxCIDCode& GetCIDCode(size_t AIndex) const { return FContent.Codes.at(AIndex); }

  // The target through the ranges (the last range holding the code wins; of a target of
  // several UTF-16 units the first); -1 when none.
  int32_t GetCID(uint32_t ACode) const;
  // The target through the single codes (the last one wins), else through the ranges;
  // -1 when none.
  int32_t GetCode(uint32_t ACode) const;
  // The whole UTF-16 value that a bf line gives the code (ligatures and characters past
  // U+FFFF take several units), found as GetCode finds it; false when none.
  bool GetUnicode(uint32_t ACode, std::u16string& AText) const;
  // The CID of the notdef range holding the code; -1 when none.
  int32_t GetNotDefCID(uint32_t ACode) const;

private:
  struct TkxSpan {
    uint32_t Lo;
    uint32_t Hi;
    uint32_t Index;
  };
  static std::vector<TkxSpan> IndexRanges(const std::vector<TkxCIDRange>& ARanges);
  static const TkxSpan* FindSpan(const std::vector<TkxSpan>& AIndex, uint32_t ACode);
  void BuildIndex();
  const TkxCIDCode* FindCode(uint32_t ACode) const;

  TkxCMapContent FContent;
  // Disjoint spans of codes, each with the range that wins there, ordered by code.
  std::vector<TkxSpan> FRangeIndex;
  std::vector<TkxSpan> FNotDefIndex;
  // (code, index of the last single code with it), ordered by code.
  std::vector<std::pair<uint32_t, uint32_t>> FCodeIndex;
};

// The byte length of the code at the start of AData (ASize > 0) by the code-space
// ranges: the length of the range the bytes fall in, else of the range whose leading
// bytes match the most of them (shortest first), never more than ASize. AInRange tells
// whether a range holds the code. One byte without ranges.
size_t MatchCodeSpace(std::span<const TkxCodeSpaceRange> ASpace, const uint8_t* AData, size_t ASize, bool& AInRange);

}  // namespace pdcore
