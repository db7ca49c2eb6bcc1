#pragma once
// Character maps of fonts: a ToUnicode CMap (codes to Unicode text) and the encoding CMap
// of a composite font (how a string splits into codes, and codes to CIDs).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"

namespace legacy {

// Limits on what one CMap may ask for.
inline constexpr int64_t cMaxCMapRangeSize = 65536;      // codes of one range expanded at most
inline constexpr int64_t cMaxCMapEntries = 1 << 20;      // mapped codes of one CMap
inline constexpr size_t cMaxCMapUnicodeLength = 32;      // UTF-16 units of one destination
inline constexpr int32_t cMaxUseCMapDepth = 8;           // usecmap chain followed at most
inline constexpr int32_t cMaxCodeSpaceRanges = 256;

// A code as read from a string: its value and its length in bytes (1 … 4).
struct TkxCharCode {
  uint32_t Code = 0;
  uint8_t Length = 1;
};

// How the bytes of a string split into codes.
class TkxCodeSpace {
public:
  void AddRange(uint32_t ALow, uint32_t AHigh, uint8_t ALength);
  bool Empty() const { return FRanges.empty(); }
  // The next code of AText at APos (advanced); a byte sequence in no range takes the
  // shortest length whose first byte fits, or one byte.
  TkxCharCode Next(std::string_view AText, size_t& APos) const;

private:
  struct TRange {
    uint32_t Low, High;
    uint8_t Length;
  };
  std::vector<TRange> FRanges;
};

// Codes to Unicode text (ToUnicode).
class TkxToUnicodeMap {
public:
  bool Empty() const { return FMap.empty(); }
  size_t Count() const { return FMap.size(); }
  // Nil when the code has no entry.
  const rtl::WideString* Find(uint32_t ACode) const;
  void Set(uint32_t ACode, rtl::WideString AText);
  // The byte length of the source codes: the codespace's when it has one, else that of
  // the first entry; 0 for an empty map.
  uint8_t CodeLength = 0;
  TkxCodeSpace CodeSpace;
  // The last source code read had four hexadecimal digits (what older readers took as
  // the code width).
  bool LastCodeFourDigits = false;

private:
  std::map<uint32_t, rtl::WideString> FMap;
};

// Codes to CIDs (cidchar, cidrange), kept as ranges.
class TkxCIDMap {
public:
  bool Empty() const { return FRanges.empty() && !FBase; }
  void AddRange(uint32_t ALow, uint32_t AHigh, uint32_t AFirstCID);
  // False when the code has no entry.
  bool Find(uint32_t ACode, uint32_t& ACID) const;
  // AOther answers the codes that this map lacks (usecmap: the own entries win).
  void MergeBase(const TkxCIDMap& AOther);

private:
  struct TRange {
    uint32_t Low, High, FirstCID;
  };
  std::map<uint32_t, TRange> FRanges;  // by Low
  std::shared_ptr<TkxCIDMap> FBase;
};

// Reads a ToUnicode CMap's bfchar and bfrange sections (and its codespace).
void ParseToUnicodeCMap(std::string_view AData, TkxToUnicodeMap& AMap);

// Reads an encoding CMap: codespace, cidchar and cidrange. A "usecmap" naming another
// CMap, or the /UseCMap of the stream, is read through AUseCMap (name, or "" for the
// stream's own reference already resolved by the caller), at most cMaxUseCMapDepth deep.
using TkxUseCMapLoader = std::function<bool(std::string_view AName, int32_t ADepth, TkxCodeSpace& ASpace, TkxCIDMap& AMap)>;
void ParseEncodingCMap(std::string_view AData, TkxCodeSpace& ASpace, TkxCIDMap& AMap, int32_t ADepth = 0,
                       const TkxUseCMapLoader& AUseCMap = nullptr);

}  // namespace legacy
