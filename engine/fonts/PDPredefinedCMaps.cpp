/*
 * Serves CMaps by name from a sorted table in memory. MakePredefinedCMapParser finds the entry,
 * inflates it, and lets ReadCompiled decode it through a TkxCompiledReader into the content that
 * the new parser takes. The other two functions look at names only and inflate nothing. An unknown
 * name gives null or false, while damaged data raises EDocforge.
 */
#include "engine/fonts/PDPredefinedCMaps.h"

#include <zlib.h>

#include <algorithm>
#include <span>

#include "engine/fonts/FontResStrings.h"
#include "engine/fonts/PDFontTables.h"
#include "engine/objects/kxTypes.h"

namespace pdcore {

namespace {

using fonttables::TkxCompiledCMap;

std::span<const TkxCompiledCMap> Table() { return {fonttables::cPredefinedCMaps, fonttables::cPredefinedCMapCount}; }

// The binary search relies on the table being ordered by bytes, as string_view compares. It stops
// at the first name not less than AName, which may be a different one, hence the final equality
// test.
const TkxCompiledCMap* Find(std::string_view AName) {
  const auto table = Table();
  const auto it = std::lower_bound(table.begin(), table.end(), AName,
                                   [](const TkxCompiledCMap& AEntry, std::string_view AKey) { return AEntry.Name < AKey; });
  return it != table.end() && it->Name == AName ? &*it : nullptr;
}

// The compiled form, written by scripts/gen_font_tables.py, all numbers varints:
//   WMode, Registry, Ordering, Supplement, UseCMap (texts: length, bytes);
//   code-space ranges: count, then per range its byte length, low bytes, high bytes;
//   notdef ranges: count, then low code, high - low, CID;
//   ranges: count, then per range the gap after the previous range's end, high - low,
//     and the target's distance from the previous range's last target (zigzag);
//   codes with several UTF-16 units: count, then code, unit count, units.
class TkxCompiledReader {
public:
  explicit TkxCompiledReader(std::span<const uint8_t> AData) : FData(AData) {}

  // Seven bits per byte, lowest first, with the top bit set on every byte but the last: AC 02
  // gives 0x2C + (2 << 7) = 300. A number still unfinished after ten bytes counts as damage.
  uint64_t Number() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      value |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return value;
    }
    Fail();
  }
  // Zigzag keeps small negative numbers short: 0, 1, 2, 3, 4 stand for 0, -1, 1, -2, 2.
  int64_t Signed() {
    const uint64_t v = Number();
    return (v & 1) ? -int64_t(v >> 1) - 1 : int64_t(v >> 1);
  }
  std::string Text() {
    const uint64_t n = Number();
    // Compared with the bytes left rather than as FPos + n, which could wrap for a huge n. FPos
    // never passes the size, so the subtraction cannot wrap.
    if (n > FData.size() - FPos) Fail();
    std::string s(reinterpret_cast<const char*>(FData.data() + FPos), n);
    FPos += n;
    return s;
  }
  uint8_t Byte() {
    if (FPos >= FData.size()) Fail();
    return FData[FPos++];
  }

private:
  [[noreturn]] static void Fail() { throw EDocforge(ErrCompiledCMapDamaged); }

  std::span<const uint8_t> FData;
  size_t FPos = 0;
};

// The data has no field marks, so the order of the reads is the format: a read added, dropped or
// moved here shifts everything after it and must be matched in the generator.
TkxCMapContent ReadCompiled(std::span<const uint8_t> AData) {
  TkxCompiledReader in(AData);
  TkxCMapContent content;
  content.WMode = static_cast<int32_t>(in.Number());
  content.Registry = in.Text();
  content.Ordering = in.Text();
  content.Supplement = std::to_string(in.Number());
  content.UseCMap = in.Text();
  content.CodeSpace.resize(in.Number());
  for (TkxCodeSpaceRange& range : content.CodeSpace) {
    range.Length = std::min<uint8_t>(in.Byte(), kxMaxCMapCodeBytes);
    for (size_t i = 0; i < range.Length; ++i) range.Low[i] = in.Byte();
    for (size_t i = 0; i < range.Length; ++i) range.High[i] = in.Byte();
  }
  content.NotDef.resize(in.Number());
  for (TkxCIDRange& range : content.NotDef) {
    range.CIDStart = static_cast<uint32_t>(in.Number());
    range.CIDEnd = range.CIDStart + static_cast<uint32_t>(in.Number());
    range.Code = static_cast<int32_t>(in.Number());
  }
  content.Ranges.resize(in.Number());
  // Starting at -1 makes the first gap the first low code itself. Gap 32, length 94 and distance 1
  // give codes 32 to 126 with targets 1 to 95; then gap 0, length 0 and distance 1 give code 127
  // with target 96.
  int64_t end = -1;
  int64_t target = 0;
  for (TkxCIDRange& range : content.Ranges) {
    range.CIDStart = static_cast<uint32_t>(end + 1 + int64_t(in.Number()));
    range.CIDEnd = range.CIDStart + static_cast<uint32_t>(in.Number());
    range.Code = static_cast<int32_t>(target + in.Signed());
    end = range.CIDEnd;
    target = range.Code + int64_t(range.CIDEnd - range.CIDStart);
  }
  content.Codes.resize(in.Number());
  for (TkxCIDCode& code : content.Codes) {
    code.CID = static_cast<uint32_t>(in.Number());
    // The units of all codes share one array, and each code keeps its offset and length in it:
    // after a code of two units at offset 0, the next starts at offset 2. Code repeats the first
    // unit, or is 0 without units.
    code.UniOffset = static_cast<uint32_t>(content.Units.size());
    code.UniLength = static_cast<uint32_t>(in.Number());
    for (uint32_t i = 0; i < code.UniLength; ++i) content.Units.push_back(static_cast<char16_t>(in.Number()));
    code.Code = code.UniLength ? content.Units[code.UniOffset] : 0;
  }
  return content;
}

}  // namespace

std::unique_ptr<TkxPDCMapParser> MakePredefinedCMapParser(std::string_view AName) {
  const TkxCompiledCMap* entry = Find(AName);
  if (!entry) return nullptr;
  std::vector<uint8_t> data(entry->RawSize);
  // On input the room in the buffer, on output the bytes written. A stream that inflates without
  // error but to fewer bytes is refused too, before anything is decoded.
  uLongf size = entry->RawSize;
  if (uncompress(data.data(), &size, reinterpret_cast<const Bytef*>(entry->Data), entry->Size) != Z_OK ||
      size != entry->RawSize)
    throw EDocforge(ErrCompiledCMapDamaged);
  return std::make_unique<TkxPDCMapParser>(ReadCompiled(data));
}

bool IsPredefinedCMap(std::string_view AName) { return Find(AName) != nullptr; }

std::vector<std::string> PredefinedCMapNames() {
  std::vector<std::string> names;
  for (const TkxCompiledCMap& entry : Table()) names.emplace_back(entry.Name);
  return names;
}

}  // namespace pdcore
