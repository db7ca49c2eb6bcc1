#pragma once
// Composite (Type 0) fonts, reading side: the descendant CIDFont with its system info,
// descriptor, widths and CIDToGIDMap, the /Encoding CMap that splits shown strings into
// codes and maps them to CIDs, and the ToUnicode CMap.
#include <memory>
#include <vector>

#include "engine/fonts/PDCIDWidths.h"
#include "engine/fonts/PDFont.h"

namespace pdcore {

class TkxPDCIDFont : public TkxPDFont {
public:
  TkxPDCIDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict, std::string ATag,
               std::string AName);
  ~TkxPDCIDFont() override;

  bool IsCIDFont() const override { return true; }
  // The CMap's writing mode (Identity-V and the predefined "-V" CMaps are vertical).
  TkxWritingMode WritingMode() const override;
  void DecodeChar(const uint8_t* AData, size_t ASize, size_t APos, TkxShownChar& AChar) override;
  // The horizontal advance of a CID; 0 without a CMap or with a vertical one.
  double GetCharWidth(int32_t ACharCode) const override;

  // The first /DescendantFonts dictionary; null when there is none.
  TkxPDDictionary* GetDescendantFont() const;
  // The /Encoding CMap; null when none could be made.
  const TkxPDCMap* GetCMap() const { return FCMap.get(); }
  const TCIDWidths& GetWidths() const { return FWidths; }
  // The glyph index of each CID (/CIDToGIDMap); empty for Identity or none.
  const std::vector<uint16_t>& GetCIDToGID() const { return FCIDToGID; }
  // The glyph index of a CID through the map: the CID itself without a map, 0 past
  // its end.
  uint32_t CIDToGID(uint32_t ACID) const;
  // Registry-Ordering-UCS2 of /CIDSystemInfo; empty without one.
  const std::string& GetCollection() const { return FCollection; }

protected:
  bool GetFallbackUnicode(uint32_t ACode, std::u16string& AText) override;

private:
  void ReadEncoding(TkxPDDictionary* AFontDict);
  void ReadMetrics(TkxPDDictionary* ADescendant);
  void ReadCIDToGIDMap(TkxPDDictionary* ADescendant);
  // The CID-to-Unicode CMap of the font's character collection (the CMap's companion,
  // else the collection's own); null when there is none.
  const TkxPDCMapParser* CollectionUnicode();

  std::unique_ptr<TkxPDCMap> FCMap;
  TCIDWidths FWidths;
  std::vector<uint16_t> FCIDToGID;
  bool FHasCIDToGID = false;
  bool FHasProgram = false;
  std::string FCollection;
  std::unique_ptr<TkxPDCMapParser> FCollectionUCS;
  bool FCollectionUCSRead = false;
};

}  // namespace pdcore
