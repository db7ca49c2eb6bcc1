/*
 * Splits the bytes of a shown string into character codes and maps each code to a CID. The
 * factories build either an identity CMap, recognised by its empty FChain, or a chain of parsers
 * in which a CMap comes before the ones it is based on. MakeOver completes the chain, then the
 * code space, then the first-byte index, each step needing the one before. A query runs from
 * GetNextCode through CodeToCID, and for a font that is not embedded GetCID passes the CID on
 * through the companion CMap, if there is one.
 */
#include "engine/fonts/PDCMap.h"

#include <algorithm>

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/PDCMapFolder.h"
#include "engine/fonts/PDPredefinedCMaps.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

bool IsIdentityName(std::string_view AName) {
  return AName == "Identity" || AName == "Identity-H" || AName == "Identity-V";
}

// A named CMap: a file of the folder first, then the compiled-in one.
std::unique_ptr<TkxPDCMapParser> LoadNamed(std::string_view AName, const std::string& AFolder) {
  // Checked before the name takes part in a file read, since it can come from a UseCMap entry.
  if (!IsSafeCMapName(AName)) return nullptr;
  std::vector<uint8_t> data;
  if (ReadCMapFile(AFolder, AName, data)) return std::make_unique<TkxPDCMapParser>(data.data(), data.size());
  return MakePredefinedCMapParser(AName);
}

// The code space an identity base contributes: every two-byte code from 0000 to FFFF.
constexpr TkxCodeSpaceRange cTwoByteCodes = {2, {0x00, 0x00}, {0xFF, 0xFF}};

}  // namespace

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeCMap(const std::string& aCollection, const std::string& acMapName,
                                               const std::string& acMapPath) {
  const std::string name = acMapName == "IdentityH" ? "Identity-H" : acMapName;
  // Must come before LoadNamed: a folder file with an identity name is used as the companion, not
  // as the CMap itself.
  if (IsIdentityName(name)) return MakeIdentity(aCollection, name, acMapPath);
  auto parser = LoadNamed(name, acMapPath);
  if (!parser) return nullptr;
  auto cmap = MakeOver(std::move(parser), aCollection, name, acMapPath, {});
  // The companion is named after the collection the CMap itself declares.
  for (const auto& p : cmap->FChain) {
    if (p->GetRegistry().empty() && p->GetOrdering().empty()) continue;
    // Adobe and Japan1 give Adobe-Japan1-UCS2. If that cannot be loaded, FUCSParser stays null and
    // GetCID returns CIDs unconverted.
    cmap->FUCSParser = LoadNamed(p->GetRegistry() + "-" + p->GetOrdering() + "-UCS2", acMapPath);
    break;
  }
  return cmap;
}

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeCMap(const std::string& aCollection, const std::string& acMapName,
                                               const std::u16string& acMapPath) {
  return MakeCMap(aCollection, acMapName, CMapFolderPath(acMapPath));
}

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeCMapFromStream(TkxPDStream* AStream, const std::string& aCollection,
                                                         const std::string& acMapName, const std::string& acMapPath) {
  // A null stream is treated as empty data, so the caller still gets a CMap object rather than
  // null.
  const std::string data = AStream ? ReadStreamData(*AStream) : std::string();
  std::string use;
  if (const TkxPDDictionary* dict = AStream ? AStream->GetDict() : nullptr)
    if (const TkxPDBaseObject* name = dict->LookUp("UseCMap"); name && name->IsName())
      use = static_cast<const TkxPDName*>(name)->GetValue();
  return MakeCMapFromData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), aCollection, acMapName,
                          acMapPath, use);
}

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeCMapFromData(const uint8_t* AData, size_t ASize,
                                                       const std::string& aCollection, const std::string& acMapName,
                                                       const std::string& acMapPath, const std::string& AUseCMap) {
  return MakeOver(std::make_unique<TkxPDCMapParser>(AData, ASize), aCollection, acMapName, acMapPath, AUseCMap);
}

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeIdentity(const std::string& ACollection, const std::string& AName,
                                                   const std::string& AFolder) {
  // FChain stays empty here, which GetNextCode and CodeToCID take as the sign of two-byte codes
  // that are their own CIDs.
  std::unique_ptr<TkxPDCMap> cmap(new TkxPDCMap(ACollection, AName));
  cmap->FWMode = AName == "Identity-V" ? wmVertical : wmHorizontal;
  // A file named like the identity CMap in the folder serves as its companion.
  std::vector<uint8_t> data;
  if (!ACollection.empty() && ReadCMapFile(AFolder, AName, data))
    cmap->FUCSParser = std::make_unique<TkxPDCMapParser>(data.data(), data.size());
  return cmap;
}

std::unique_ptr<TkxPDCMap> TkxPDCMap::MakeOver(std::unique_ptr<TkxPDCMapParser> AParser, const std::string& ACollection,
                                               const std::string& AName, const std::string& AFolder,
                                               const std::string& AUseCMap) {
  std::unique_ptr<TkxPDCMap> cmap(new TkxPDCMap(ACollection, AName));
  // The writing mode comes from the top CMap alone; those it is based on are not asked.
  cmap->FWMode = AParser->GetWMode() == 1 ? wmVertical : wmHorizontal;
  // A base named inside the CMap data wins over the one the caller passes.
  std::string use = AParser->GetUseCMap().empty() ? AUseCMap : AParser->GetUseCMap();
  cmap->FChain.push_back(std::move(AParser));
  cmap->FollowUseCMap(AFolder, std::move(use));
  for (const auto& p : cmap->FChain)
    for (const TkxCodeSpaceRange& range : p->GetCodeSpace())
      if (cmap->FCodeSpace.size() < kxMaxCodeSpaceRanges) cmap->FCodeSpace.push_back(range);
  if (cmap->FIdentityBase && cmap->FCodeSpace.size() < kxMaxCodeSpaceRanges) cmap->FCodeSpace.push_back(cTwoByteCodes);
  // Must follow the last change to FCodeSpace, or GetNextCode would use stale lengths.
  cmap->IndexCodeSpace();
  return cmap;
}

void TkxPDCMap::IndexCodeSpace() {
  // Starts at the upper bound so that the loop can lower it; with no ranges at all, codes are one
  // byte long.
  uint8_t shortest = FCodeSpace.empty() ? 1 : kxMaxCMapCodeBytes;
  for (const TkxCodeSpaceRange& range : FCodeSpace) shortest = std::min(shortest, range.Length);
  // Stores the code length each first byte implies, or 0 when ranges of different lengths share
  // it. With one-byte codes 00-80 and two-byte codes starting 81-9F, byte 20 gives 1, 85 gives 2
  // and FF gives the shortest, 1.
  for (int b = 0; b < 256; ++b) {
    uint8_t length = 0;
    bool unique = true;
    for (const TkxCodeSpaceRange& range : FCodeSpace) {
      if (b < range.Low[0] || b > range.High[0]) continue;
      unique = unique && (length == 0 || length == range.Length);
      length = range.Length;
    }
    // No range starts with the byte: MatchCodeSpace takes the shortest length.
    FLengthByFirstByte[b] = !unique ? 0 : length ? length : shortest;
  }
}

void TkxPDCMap::FollowUseCMap(const std::string& AFolder, std::string AName) {
  // Seeded with this CMap's own name, so that a CMap based on itself, directly or through others,
  // ends the walk.
  std::vector<std::string> seen = {FcMapName};
  for (int depth = 0; depth < kxMaxUseCMapDepth && !AName.empty(); ++depth) {
    if (std::find(seen.begin(), seen.end(), AName) != seen.end()) return;
    if (IsIdentityName(AName)) {
      FIdentityBase = true;
      return;
    }
    auto parser = LoadNamed(AName, AFolder);
    // A base that cannot be loaded ends the walk, and the parsers gathered so far remain in use.
    if (!parser) return;
    seen.push_back(std::move(AName));
    AName = parser->GetUseCMap();
    FChain.push_back(std::move(parser));
  }
}

uint32_t TkxPDCMap::GetNextCode(const uint8_t* AData, size_t ASize, size_t APos, int32_t& AProcessed) const {
  // Even at the end of the data one byte is reported, so a caller advancing by AProcessed does not
  // stall.
  AProcessed = 1;
  if (APos >= ASize) return 0;
  const uint8_t* p = AData + APos;
  const size_t left = ASize - APos;
  if (FChain.empty()) {
    AProcessed = 2;
    return left >= 2 ? uint32_t(p[0]) << 8 | p[1] : p[0];
  }
  size_t length = FLengthByFirstByte[p[0]];
  // The first byte does not settle the length, so the following bytes are matched against the full
  // ranges.
  if (length == 0) {
    bool inRange;
    length = MatchCodeSpace(FCodeSpace, p, left, inRange);
  }
  // A code cut off by the end of the data is made from the bytes that are left.
  length = std::min(length, left);
  uint32_t code = 0;
  // The first byte is the most significant: 82 A0 becomes 0x82A0.
  for (size_t i = 0; i < length; ++i) code = code << 8 | p[i];
  AProcessed = static_cast<int32_t>(length);
  return code;
}

uint16_t TkxPDCMap::CodeToCID(uint32_t ACode) const {
  if (FChain.empty()) return static_cast<uint16_t>(ACode);
  // The nearest CMap wins, so its own mappings override those of its bases.
  for (const auto& p : FChain)
    if (const int32_t cid = p->GetCode(ACode); cid >= 0) return static_cast<uint16_t>(cid);
  // An identity base maps every code, so the notdef ranges below are reached only without one.
  if (FIdentityBase) return static_cast<uint16_t>(ACode);
  // Asked only after all ordinary mappings have failed; otherwise a notdef range of the top CMap
  // would hide a mapping in a base.
  for (const auto& p : FChain)
    if (const int32_t cid = p->GetNotDefCID(ACode); cid >= 0) return static_cast<uint16_t>(cid);
  return 0;
}

uint16_t TkxPDCMap::GetCID(const uint8_t* AData, size_t ASize, size_t APos, int32_t& AProcessed,
                           bool AIsEmbeded) const {
  uint16_t c = CodeToCID(GetNextCode(AData, ASize, APos, AProcessed));
  if (!AIsEmbeded && FUCSParser) {
    const int32_t value = FUCSParser->GetCode(c);
    // A CID the companion does not map becomes 0 instead of passing through unconverted.
    c = value >= 0 ? static_cast<uint16_t>(value) : 0;
  }
  return c;
}

uint16_t TkxPDCMap::GetCID(const std::u16string& AStr, int32_t AIndex, int32_t& AProcessed, bool AIsEmbeded) const {
  // AIndex is 1-based; a code takes at most four characters, each one byte.
  if (AIndex < 1 || static_cast<size_t>(AIndex) > AStr.size()) {
    AProcessed = 1;
    return 0;
  }
  uint8_t bytes[kxMaxCMapCodeBytes];
  const size_t count = std::min(kxMaxCMapCodeBytes, AStr.size() - static_cast<size_t>(AIndex - 1));
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = AStr[AIndex - 1 + i];
    // A character with no ANSI counterpart contributes its low byte.
    if (!rtl::WideCharToAnsi(c, bytes[i])) bytes[i] = static_cast<uint8_t>(c);
  }
  // Since each character became one byte, AProcessed also counts characters of AStr.
  return GetCID(bytes, count, 0, AProcessed, AIsEmbeded);
}

}  // namespace pdcore
