#pragma once
// Composite (Type 0) fonts, reading side: the descendant CIDFont with its system info,
// descriptor, widths and CIDToGIDMap, the /Encoding CMap that splits shown strings into
// codes and maps them to CIDs, and the ToUnicode CMap.
#include <memory>
#include <vector>

#include "engine/fonts/PDCIDFontWriting.h"
#include "engine/fonts/PDCIDWidths.h"
#include "engine/fonts/PDFont.h"

namespace fonts {
class TFontFace;
}

namespace pdcore {

class TkxGlyphInfo;

class TkxPDCIDFont : public TkxPDFont {
public:
  TkxPDCIDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AFontDict, std::string ATag,
               std::string AName);
  // The writing constructor: a font for shaped text in face AFaceIndex of AFileName, or
  // in AFont's own program when the name is empty. The name stays empty when no program
  // could be read; such a font is not written.
  TkxPDCIDFont(TkxObject* AParentDoc, TkxPDElement* AParentElement, const TkxFont& AFont,
               const std::string& AFileName = std::string(), int32_t AFaceIndex = 0);
  ~TkxPDCIDFont() override;

  // ---- Writing (PDCIDFontWriter.cpp)

  // A Type 0 font with Identity-H over a CIDFontType2 descendant (CIDFontType0 for CFF
  // outlines) whose CIDs are glyph indices, the descriptor with the embedded program,
  // and the ToUnicode stream. Nothing when the font has a dictionary already.
  void CreateFontDict() override;
  // Records the glyphs of one shaped run (AText is its text, the clusters index it) and
  // gives the CID that shows each; /W, the ToUnicode CMap and the CIDToGIDMap are
  // rewritten when a glyph or text is new to the font. AProgram is the program whose glyph
  // indices the glyphs carry: a CID-keyed CFF one is shown by its charset's CIDs.
  std::vector<uint16_t> ProcessUniscribe(const std::u16string& AText, const std::vector<TkxGlyphInfo>& AGlyphs,
                                         const fonts::TFontFace* AProgram = nullptr);
  // Element update, then UpdateCIDFontDict.
  void Update() override;
  // Writes /W and the ToUnicode CMap from every glyph recorded (and those the
  // dictionary held before).
  void UpdateCIDFontDict();
  // The width that /W gives a CID, in glyph units; -1 when it is not recorded.
  int32_t GetUsedWidth(uint16_t ACID) const;
  // Points at the size of the writing font: text width, line height.
  double GetWidth(std::u16string_view AText) const;
  double GetHeight() const;
  // Null for a font read from a dictionary.
  const TkxTextMeasure* GetMeasure() const { return FWriting ? FWriting->Measure.get() : nullptr; }
  // What the writing constructor was given.
  std::string GetWritingFile() const { return FWriting ? FWriting->FileName : std::string(); }
  int32_t GetWritingFace() const { return FWriting ? FWriting->FaceIndex : 0; }
  std::string GetWritingName() const { return FWriting ? FWriting->RequestedName : std::string(); }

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
  // Writing side; made by the writing constructor or the first recorded run.
  std::unique_ptr<TkxCIDFontWriting> FWriting;
  void SeedFromDictionary();
};

}  // namespace pdcore
