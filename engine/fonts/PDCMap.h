#pragma once
// The CMap of a composite font's /Encoding: a predefined CMap (from the CMap folder, or
// compiled in), an embedded CMap stream, or an identity CMap. It splits shown strings into
// codes by the CMap's code-space ranges and maps codes to CIDs; for fonts without an
// embedded program a companion CMap (Registry-Ordering-UCS2) turns the CIDs into Unicode.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/PDCMapParser.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDStream;

enum TkxWritingMode { wmHorizontal, wmVertical };

// Chains of usecmap are followed this deep.
inline constexpr int kxMaxUseCMapDepth = 8;

class TkxPDCMap : public TkxObject {
public:
  // The CMap of that name, or null when there is none. "IdentityH" is read as "Identity-H";
  // "Identity", "Identity-H" and "Identity-V" give identity CMaps. Other names are looked
  // up first as files of the folder acMapPath (when not empty; see PDCMapFolder.h), then
  // among the compiled-in CMaps; usecmap is followed the same way. rtl::EConvertError
  // when a folder file is no valid CMap program.
  static std::unique_ptr<TkxPDCMap> MakeCMap(const std::string& aCollection, const std::string& acMapName,
                                             const std::string& acMapPath);
  // The same with the document's CMap folder as it stores it (CMapFolderPath).
  static std::unique_ptr<TkxPDCMap> MakeCMap(const std::string& aCollection, const std::string& acMapName,
                                             const std::u16string& acMapPath);
  // Over the decoded data of an embedded CMap stream object. The CMap it uses, named by
  // its usecmap operator or else by the stream's /UseCMap, is looked up as MakeCMap looks
  // names up (/UseCMap given as a stream is not followed). rtl::EConvertError for an
  // invalid program.
  static std::unique_ptr<TkxPDCMap> MakeCMapFromStream(TkxPDStream* AStream, const std::string& aCollection,
                                                       const std::string& acMapName, const std::string& acMapPath = {});
  // The same over bytes, AUseCMap standing for /UseCMap.
  static std::unique_ptr<TkxPDCMap> MakeCMapFromData(const uint8_t* AData, size_t ASize,
                                                     const std::string& aCollection, const std::string& acMapName,
                                                     const std::string& acMapPath = {},
                                                     const std::string& AUseCMap = {});

  const std::string& GetCollection() const { return FCollection; }
  const std::string& GetcMapName() const { return FcMapName; }
  TkxWritingMode GetWMode() const { return FWMode; }
  bool IsIdentity() const { return FChain.empty(); }
  // The CMap's own parser (null for identity CMaps) and the companion (or null).
  const TkxPDCMapParser* GetCMapParser() const { return FChain.empty() ? nullptr : FChain.front().get(); }
  const TkxPDCMapParser* GetUCSParser() const { return FUCSParser.get(); }

  // The code at APos (0-based) of AData, split off by the code-space ranges (identity
  // CMaps: two bytes); AProcessed gets the bytes it took, at least 1. Of an identity CMap
  // a last single byte is its own code, reported as two bytes.
  uint32_t GetNextCode(const uint8_t* AData, size_t ASize, size_t APos, int32_t& AProcessed) const;
  // The CID of a code: the CMap's own single codes and ranges, then those of the CMaps it
  // uses; unmapped codes take the CID of their notdef range, else 0.
  uint16_t CodeToCID(uint32_t ACode) const;
  // Decodes the code at APos: its CID, or for a font without an embedded program
  // (AIsEmbeded False) and a CMap with a companion the companion's Unicode value (0 when
  // the companion has none).
  uint16_t GetCID(const uint8_t* AData, size_t ASize, size_t APos, int32_t& AProcessed, bool AIsEmbeded) const;
  // The same over a shown string widened through the code page, at the 1-based AIndex.
  uint16_t GetCID(const std::u16string& AStr, int32_t AIndex, int32_t& AProcessed, bool AIsEmbeded) const;

private:
  TkxPDCMap(std::string ACollection, std::string AName) : FcMapName(std::move(AName)), FCollection(std::move(ACollection)) {}
  static std::unique_ptr<TkxPDCMap> MakeIdentity(const std::string& ACollection, const std::string& AName,
                                                 const std::string& AFolder);
  static std::unique_ptr<TkxPDCMap> MakeOver(std::unique_ptr<TkxPDCMapParser> AParser, const std::string& ACollection,
                                             const std::string& AName, const std::string& AFolder,
                                             const std::string& AUseCMap);
  void FollowUseCMap(const std::string& AFolder, std::string AName);
  void IndexCodeSpace();

  std::string FcMapName;
  std::string FCollection;
  TkxWritingMode FWMode = wmHorizontal;
  // The CMap's parser and those of the CMaps it uses, in look-up order; empty for identity.
  std::vector<std::unique_ptr<TkxPDCMapParser>> FChain;
  // A CMap that uses an identity CMap maps its other codes to themselves.
  bool FIdentityBase = false;
  std::vector<TkxCodeSpaceRange> FCodeSpace;
  // The code length that a first byte decides alone (every range it can start has that
  // length); 0 where MatchCodeSpace must look further.
  uint8_t FLengthByFirstByte[256] = {};
  std::unique_ptr<TkxPDCMapParser> FUCSParser;
};

}  // namespace pdcore
