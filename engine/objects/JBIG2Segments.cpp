#include "engine/objects/JBIG2Segments.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

constexpr uint32_t kTypeSymbolDictionary = 0;
constexpr uint32_t kTypeIntermediateText = 4;
constexpr uint32_t kTypeImmediateText = 6;
constexpr uint32_t kTypeImmediateLosslessText = 7;
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
// The region segment information field: width, height, x, y and the combination flags.
constexpr size_t kRegionInfoBytes = 17;

// Big-endian reads that fail at the end of the data.
class TReader {
public:
  explicit TReader(std::span<const uint8_t> AData) : FData(AData) {}
  bool Read(size_t ABytes, uint64_t& AValue) {
    if (ABytes > Left()) return false;
    AValue = 0;
    for (size_t i = 0; i < ABytes; ++i) AValue = (AValue << 8) | FData[FPos++];
    return true;
  }
  bool Skip(size_t ABytes) {
    if (ABytes > Left()) return false;
    FPos += ABytes;
    return true;
  }
  size_t Left() const { return FData.size() - FPos; }
  size_t Position() const { return FPos; }

private:
  std::span<const uint8_t> FData;
  size_t FPos = 0;
};

// What ABytes of coded data can hold at most, one decision (arithmetic) or one bit
// (Huffman) per item.
uint64_t Capacity(size_t ABytes, bool AHuffman) {
  const uint64_t bits = uint64_t{ABytes} * 8;
  return AHuffman ? bits : bits * kxJBIG2MaxDecisionsPerBit;
}

class TWalk {
public:
  // False when the data cannot be walked further; ARefusal is set when it is refused.
  bool Segments(std::span<const uint8_t> AData, std::string& ARefusal) {
    TReader r(AData);
    while (r.Left() > 0) {
      uint64_t number, flags, countByte;
      if (!r.Read(4, number) || !r.Read(1, flags) || !r.Read(1, countByte)) return false;
      uint64_t count = countByte >> 5;
      if (count == 7) {
        uint64_t rest;
        if (!r.Read(3, rest)) return false;
        count = ((countByte << 24) | rest) & 0x1FFFFFFF;
        if (!r.Skip(static_cast<size_t>((count + 8) / 8))) return false;
      } else if (count > 4) {
        return false;
      }
      const size_t referenceBytes = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
      if (count > r.Left() / referenceBytes) return false;
      std::vector<uint32_t> referred(static_cast<size_t>(count));
      for (uint32_t& ref : referred) {
        uint64_t value = 0;
        r.Read(referenceBytes, value);
        ref = static_cast<uint32_t>(value);
      }
      uint64_t page, length;
      if (!r.Read(flags & 0x40 ? 4 : 1, page) || !r.Read(4, length) || length == kUnknownLength) return false;
      // Data cut short is decoded as far as it goes.
      const size_t bytes = static_cast<size_t>(std::min<uint64_t>(length, r.Left()));
      const std::span<const uint8_t> data = AData.subspan(r.Position(), bytes);
      const uint32_t type = static_cast<uint32_t>(flags & 0x3F);
      FSeen.insert(static_cast<uint32_t>(number));
      if (type == kTypeSymbolDictionary)
        ARefusal = SymbolDictionary(static_cast<uint32_t>(number), referred, data);
      else if (type == kTypeIntermediateText || type == kTypeImmediateText || type == kTypeImmediateLosslessText)
        ARefusal = TextRegion(data);
      if (!ARefusal.empty()) return false;
      r.Skip(bytes);
    }
    return true;
  }

private:
  std::string SymbolDictionary(uint32_t ANumber, const std::vector<uint32_t>& AReferred,
                               std::span<const uint8_t> AData) {
    TReader r(AData);
    uint64_t flags, exported, added;
    if (!r.Read(2, flags)) return {};
    const bool huffman = flags & 1;
    const bool refinement = flags & 2;
    const uint64_t atBytes = huffman ? 0 : ((flags >> 10) & 3) == 0 ? 8 : 2;
    const uint64_t refinementAtBytes = refinement && !((flags >> 12) & 1) ? 4 : 0;
    if (!r.Skip(static_cast<size_t>(atBytes + refinementAtBytes)) || !r.Read(4, exported) || !r.Read(4, added))
      return {};
    // The symbols of the dictionaries referred to; unknown when one of them was not walked.
    uint64_t input = 0;
    bool inputKnown = true;
    for (uint32_t ref : AReferred) {
      if (auto found = FExported.find(ref); found != FExported.end()) input += found->second;
      else if (!FSeen.contains(ref)) inputKnown = false;
    }
    // Each new symbol codes its width at least; a dictionary exports only symbols it has.
    if (added > Capacity(r.Left(), huffman) || (inputKnown && exported > input + added)) return ErrJBIG2SymbolsRefused;
    FExported[ANumber] = exported;
    return {};
  }

  static std::string TextRegion(std::span<const uint8_t> AData) {
    TReader r(AData);
    uint64_t width, height, flags, instances;
    if (!r.Read(4, width) || !r.Read(4, height) || !r.Skip(kRegionInfoBytes - 8) || !r.Read(2, flags)) return {};
    const bool huffman = flags & 1;
    const bool refinement = flags & 2;
    if (huffman && !r.Skip(2)) return {};
    if (refinement && !((flags >> 15) & 1) && !r.Skip(4)) return {};
    if (!r.Read(4, instances)) return {};
    // Each instance codes its symbol at least, and stands on a pixel of the region.
    if (instances > width * height || instances > Capacity(r.Left(), huffman)) return ErrJBIG2InstancesRefused;
    return {};
  }

  std::unordered_map<uint32_t, uint64_t> FExported;
  std::unordered_set<uint32_t> FSeen;
};

}  // namespace

std::string TkxJBIG2SegmentCheck::Refusal(std::span<const uint8_t> AGlobals, std::span<const uint8_t> APage) {
  TWalk walk;
  std::string refusal;
  walk.Segments(AGlobals, refusal);
  if (refusal.empty()) walk.Segments(APage, refusal);
  return refusal;
}

}  // namespace pdcore
