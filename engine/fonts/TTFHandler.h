#pragma once
// The TrueType/OpenType reader: recognises the sfnt container, reads its tables, maps
// character codes to glyphs through cmap and draws glyf outlines (composites with
// their components placed, quadratic segments as exact cubics). A CFF-flavoured
// OpenType program draws its glyphs through the CFF reader over its "CFF " table.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/FontHandler.h"
#include "engine/fonts/TTFCmap.h"
#include "engine/fonts/TTFGlyf.h"
#include "engine/fonts/TTFTables.h"

namespace pdcore::kxFontEngine {

class TkxType1CFFHandler;

class TkxTTFHandler : public TkxBaseFontHandler {
public:
  TkxTTFHandler();
  ~TkxTTFHandler() override;

  TkxFontType GetFontType() override { return FTypeOfFont; }
  std::string GetFontName() override { return NameOf(6); }
  bool Check(rtl::TStream* AStream) override;
  bool Check(rtl::TStream* AStream, uint32_t AOffset);
  // The face a TrueType collection is read at (0 unless set before Check; a face the
  // collection lacks reads as face 0).
  void SetFaceIndex(uint32_t AIndex) { FFaceIndex = AIndex; }
  const TkxGlyphDrawingData* GetOutlineForGlyphName(const std::string& AGlyphName, float AFontsize, int32_t Adpi,
                                                    TkxFontEncoding AEncoding) override;
  const TkxGlyphDrawingData* GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                   TkxFontEncoding AEncoding) override;
  const TkxGlyphDrawingData* GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                  TkxFontEncoding AEncoding) override;
  bool IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding AEncoding) override {
    return GetGlyphID(ACharCode, AEncoding) != 0;
  }
  std::map<int32_t, std::string> GetGlyphIdNameDict() override;
  void Close() override {}
  std::map<std::string, std::string> GetAllProperties() override;
  int32_t GetGlyphCount() override { return FMaxpTable ? FMaxpTable->FNumOfGlyphs : 0; }
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) override;
  // By post name; nil when no glyph (other than glyph 0) has it.
  const TkxGlyphDrawingData* GetUnitOutlineForGlyphName(const std::string& AGlyphName) override {
    const int32_t id = GetGlyphID(AGlyphName);
    return id > 0 ? GetUnitOutlineForGlyphIndex(id) : nullptr;
  }
  double GetUnitsPerEm() override;
  // Also false for an em of fewer than 16 or more than 16384 units, which no glyph can
  // be scaled by.
  bool HasOutlines() override;

  // The outline at AFontsize * Adpi / 72 per em, or nil; ACanAddShape ends each contour
  // of a simple glyph with otAddShape.
  const TkxGlyphDrawingData* GetShapeForGlyphIndex(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                   bool ACanAddShape = true);

  // Glyph of a character code, 0 when none.
  int32_t GetGlyphID(int32_t ACharCode, TkxFontEncoding AEncoding);
  // Smallest glyph id with that post name, 0 when none.
  int32_t GetGlyphID(const std::string& AGlyphName);
  TkxTrueTypeGlyfInfo GetGlyfInfo(int32_t AGlyphId);
  const std::vector<TkxFontEncoding>& GetSupportedEncodings();
  int32_t GetTableCount() const { return FTableDirectory.FNumTables; }
  std::string GetAvailableTables() const;
  TkxFontBBox GetBBox() const;

  // The glyph's record as stored (for inspection): false when the glyph is empty or
  // outside the font.
  bool ReadGlyphRecord(int32_t AGlyphId, TkxTrueTypeGlyfInfo& AInfo, TkxTrueTypeGlyfSimple& ASimple,
                       std::vector<TkxTrueTypeGlyfComposite>& AComponents);
  // Left side bearing of hmtx; false when the table has none for the glyph.
  bool GetLeftSideBearing(int32_t AGlyphId, int32_t& ABearing) const;
  // Advance width in font units (the last long metric for glyphs past them).
  int32_t GetAdvanceWidth(int32_t AGlyphId) const;

  // Name strings: the first record of platform 0 or 3 with the name ID.
  std::string GetCopyrightNotice() { return NameOf(0); }
  std::string GetFontFamilyName() { return NameOf(1); }
  std::string GetFontSubFamilyName() { return NameOf(2); }
  std::string GetUniqueFontIdentifier() { return NameOf(3); }
  std::string GetFullFontName() { return NameOf(4); }
  std::string GetVersion() { return NameOf(5); }
  std::string GetPostscriptName() { return NameOf(6); }
  std::string GetTrademark() { return NameOf(7); }
  std::string GetManufacturer() { return NameOf(8); }
  std::string GetDesigner() { return NameOf(9); }
  std::string GetDescription() { return NameOf(10); }
  std::string GetVendorURL() { return NameOf(11); }
  std::string GetDesignerURL() { return NameOf(12); }
  std::string GetLicenseDescription() { return NameOf(13); }
  std::string GetLicenseInfoURL() { return NameOf(14); }
  std::string GetPreferredFamily() { return NameOf(16); }
  std::string GetPreferredSubFamily() { return NameOf(17); }
  std::string GetCompatibleFullName() { return NameOf(18); }
  std::string GetSampleText() { return NameOf(19); }

  // Metrics: the named field of its table, 0 when the table was not read.
#define PDCORE_TT_GETTER(Name, Table, Field) \
  auto Name() const { return Table ? Table->Field : decltype(Table->Field){}; }
  PDCORE_TT_GETTER(GetBbox_xMin, FHeadTable, FXMin)
  PDCORE_TT_GETTER(GetBbox_yMin, FHeadTable, FYMin)
  PDCORE_TT_GETTER(GetBbox_xMax, FHeadTable, FXMax)
  PDCORE_TT_GETTER(GetBbox_yMax, FHeadTable, FYMax)
  PDCORE_TT_GETTER(GetAscender, FHheaTable, FAscender)
  PDCORE_TT_GETTER(GetHorizontalAscent, FHheaTable, FAscender)
  PDCORE_TT_GETTER(GetDescender, FHheaTable, FDescender)
  PDCORE_TT_GETTER(GetHorizontalDescent, FHheaTable, FDescender)
  PDCORE_TT_GETTER(GetHorizontalLineGap, FHheaTable, FLineGap)
  PDCORE_TT_GETTER(GetAdvanceWidthMax, FHheaTable, FAdvanceWidthMax)
  PDCORE_TT_GETTER(GetMinLeftSideBearing, FHheaTable, FMinLeftSideBearing)
  PDCORE_TT_GETTER(GetMinRightSideBearing, FHheaTable, FMinRightSideBearing)
  PDCORE_TT_GETTER(GetXMaxExtent, FHheaTable, FXMaxExtent)
  PDCORE_TT_GETTER(GetHorizontalCaretSlopeRise, FHheaTable, FCaretSlopeRise)
  PDCORE_TT_GETTER(GetHorizontalCaretSlopeRun, FHheaTable, FCaretSlopeRun)
  PDCORE_TT_GETTER(GetVerticalAscent, FVheaTable, FAscent)
  PDCORE_TT_GETTER(GetVerticalDescent, FVheaTable, FDescent)
  PDCORE_TT_GETTER(GetVerticalLineGap, FVheaTable, FLineGap)
  PDCORE_TT_GETTER(GetAdvanceHeightMax, FVheaTable, FAdvanceHeightMax)
  PDCORE_TT_GETTER(GetMinTopSideBearing, FVheaTable, FMinTopSideBearing)
  PDCORE_TT_GETTER(GetMinBottomSideBearing, FVheaTable, FMinBottomSideBearing)
  PDCORE_TT_GETTER(GetYMaxExtent, FVheaTable, FYMaxExtent)
  PDCORE_TT_GETTER(GetVerticalCaretSlopeRise, FVheaTable, FCaretSlopeRise)
  PDCORE_TT_GETTER(GetVerticalCaretSlopeRun, FVheaTable, FCaretSlopeRun)
  PDCORE_TT_GETTER(GetVerticalCaretOffset, FVheaTable, FCaretOffset)
  PDCORE_TT_GETTER(GetNumberOfGlyphs, FMaxpTable, FNumOfGlyphs)
  PDCORE_TT_GETTER(GetMaxPoints, FMaxpTable, FMaxPoints)
  PDCORE_TT_GETTER(GetMaxContours, FMaxpTable, FMaxContours)
  PDCORE_TT_GETTER(GetMaxCompositePoints, FMaxpTable, FMaxCompositePoints)
  PDCORE_TT_GETTER(GetMaxCompositeContours, FMaxpTable, FMaxCompositeContours)
  PDCORE_TT_GETTER(GetMaxZones, FMaxpTable, FMaxZones)
  PDCORE_TT_GETTER(GetMaxTwilightPoints, FMaxpTable, FMaxTwilightPoints)
  PDCORE_TT_GETTER(GetMaxStorage, FMaxpTable, FMaxStorage)
  PDCORE_TT_GETTER(GetMaxFunctionDefs, FMaxpTable, FMaxFunctionDefs)
  PDCORE_TT_GETTER(GetMaxInstructionDefs, FMaxpTable, FMaxInstructionDefs)
  PDCORE_TT_GETTER(GetMaxStackElements, FMaxpTable, FMaxStackElements)
  PDCORE_TT_GETTER(GetMaxSizeOfInstructions, FMaxpTable, FMaxSizeOfInstructions)
  PDCORE_TT_GETTER(GetMaxComponentElements, FMaxpTable, FMaxComponentElements)
  PDCORE_TT_GETTER(GetMaxComponentDepth, FMaxpTable, FMaxComponentDepth)
  PDCORE_TT_GETTER(GetAvgCharWidth, FOs2Table, FAvgCharWidth)
  PDCORE_TT_GETTER(GetWeightClass, FOs2Table, FWeightClass)
  PDCORE_TT_GETTER(GetWidthClass, FOs2Table, FWidthClass)
  PDCORE_TT_GETTER(GetType, FOs2Table, FType)
  PDCORE_TT_GETTER(GetSubscriptXSize, FOs2Table, FSubscriptXSize)
  PDCORE_TT_GETTER(GetSubscriptYSize, FOs2Table, FSubscriptYSize)
  PDCORE_TT_GETTER(GetSubscriptXOffset, FOs2Table, FSubscriptXOffset)
  PDCORE_TT_GETTER(GetSubscriptYOffset, FOs2Table, FSubscriptYOffset)
  PDCORE_TT_GETTER(GetSuperscriptXSize, FOs2Table, FSuperscriptXSize)
  PDCORE_TT_GETTER(GetSuperscriptYSize, FOs2Table, FSuperscriptYSize)
  PDCORE_TT_GETTER(GetSuperscriptXOffset, FOs2Table, FSuperscriptXOffset)
  PDCORE_TT_GETTER(GetSuperscriptYOffset, FOs2Table, FSuperscriptYOffset)
  PDCORE_TT_GETTER(GetStrikeoutSize, FOs2Table, FStrikeoutSize)
  PDCORE_TT_GETTER(GetStrikeoutPosition, FOs2Table, FStrikeoutPosition)
  PDCORE_TT_GETTER(GetFirstCharIndex, FOs2Table, FFirstCharIndex)
  PDCORE_TT_GETTER(GetLastCharIndex, FOs2Table, FLastCharIndex)
  PDCORE_TT_GETTER(GetTypoAscender, FOs2Table, FTypoAscender)
  PDCORE_TT_GETTER(GetTypoDescender, FOs2Table, FTypoDescender)
  PDCORE_TT_GETTER(GetTypoLineGap, FOs2Table, FTypoLineGap)
  PDCORE_TT_GETTER(GetWinAscent, FOs2Table, FWinAscent)
  PDCORE_TT_GETTER(GetWinDescent, FOs2Table, FWinDescent)
  PDCORE_TT_GETTER(GetUnderlinePosition, FPostTable, FUnderlinePosition)
  PDCORE_TT_GETTER(GetUnderlineThickness, FPostTable, FUnderlineThickness)
  PDCORE_TT_GETTER(GetFixedPitch, FPostTable, FFixedPitch)
  PDCORE_TT_GETTER(GetMinMemType42, FPostTable, FMinMemType42)
  PDCORE_TT_GETTER(GetMaxMemType42, FPostTable, FMaxMemType42)
  PDCORE_TT_GETTER(GetMinMemType1, FPostTable, FMinMemType1)
  PDCORE_TT_GETTER(GetMaxMemType1, FPostTable, FMaxMemType1)
#undef PDCORE_TT_GETTER
  double GetItalicAngle() const { return FPostTable ? FPostTable->FItalicAngle : 0.0; }

  // The tables read; nil when absent.
  const TkxTrueTypeTableDirectory& GetTableDirectory() const { return FTableDirectory; }
  const TkxTrueTypeHeadTable* GetHeadTable() const { return FHeadTable.get(); }
  const TkxTrueTypeHheaTable* GetHheaTable() const { return FHheaTable.get(); }
  const TkxTrueTypeMaxpTable* GetMaxpTable() const { return FMaxpTable.get(); }
  const TkxTrueTypeOS2Table* GetOS2Table() const { return FOs2Table.get(); }
  const TkxTrueTypePostTable* GetPostTable() const { return FPostTable.get(); }
  const TkxTrueTypeNameTable* GetNameTable() const { return FNameTable.get(); }
  const TkxTrueTypeCmapTable* GetCmapTable() const { return FCmapTable.get(); }
  const TkxTrueTypeLocaTable* GetLocaTable() const { return FLocaTable.get(); }

private:
  std::string NameOf(uint16_t ANameID) const;
  void ReadTables();
  // The bytes of a directory entry, clipped to the program; empty when it lies outside.
  TkxFontBytes TableBytes(const TkxTruetypeTableDirectoryEntry& AEntry) const;
  // The glyph's bytes in glyf; false for an empty glyph or one outside the data.
  bool GlyphBytes(int32_t AGlyphId, TkxFontBytes& AGlyph) const;
  // Makes and keeps the glyph's outline in font units; nil when it has none.
  const TkxGlyphDrawingData* BuildOutline(int32_t AGlyphId);
  struct TLoader;
  std::unique_ptr<TLoader> FLoader;
  void EnsureGlyfInfos();

  TkxBytes FOwnedBytes;
  TkxFontBytes FData;
  uint32_t FTTCOffset = 0;
  uint32_t FFaceIndex = 0;
  TkxFontType FTypeOfFont = ftTrueType;
  TkxTrueTypeTableDirectory FTableDirectory;
  std::unique_ptr<TkxTrueTypeCmapTable> FCmapTable;
  std::unique_ptr<TkxTrueTypeMaxpTable> FMaxpTable;
  std::map<int32_t, TkxTrueTypeGlyfInfo> FGlyfInfoDictionary;
  std::map<int32_t, std::string> FGlyfIdNameDictionary;
  std::unordered_map<std::string, int32_t> FGlyphIdsByName;  // the lowest glyph of each name
  bool FGlyfInfosMade = false;
  int64_t FGlyfTableOffset = -1;
  TkxFontBytes FGlyf;
  std::unique_ptr<TkxTrueTypePostTable> FPostTable;
  std::unique_ptr<TkxTrueTypeHeadTable> FHeadTable;
  std::unique_ptr<TkxTrueTypeHheaTable> FHheaTable;
  std::unique_ptr<TkxTrueTypeNameTable> FNameTable;
  std::unique_ptr<TkxTrueTypeOS2Table> FOs2Table;
  std::unique_ptr<TkxTrueTypeCvtTable> FCvtTable;
  std::unique_ptr<TkxTrueTypeFpgmTable> FFpgmTable;
  std::unique_ptr<TkxTrueTypeGaspTable> FGaspTable;
  std::unique_ptr<TkxTrueTypeHdmxTable> FHdmxTable;
  std::unique_ptr<TkxTrueTypeKernTable> FKernTable;
  std::unique_ptr<TkxTrueTypeLtshTable> FLtshTable;
  std::unique_ptr<TkxTrueTypePrepTable> FPrepTable;
  std::unique_ptr<TkxTrueTypePcltTable> FPcltTable;
  std::unique_ptr<TkxTrueTypeVheaTable> FVheaTable;
  std::unique_ptr<TkxTrueTypeVmtxTable> FVmtxTable;
  std::unique_ptr<TkxTrueTypeHmtxTable> FHmtxTable;
  std::unique_ptr<TkxTrueTypeLocaTable> FLocaTable;
  std::vector<TkxFontEncoding> FEncodingList;
  // A CFF-flavoured program's outlines.
  TkxBytes FCFFBytes;
  std::unique_ptr<rtl::TMemoryStream> FCFFStream;
  std::unique_ptr<TkxType1CFFHandler> FCFF;
  // Outlines in font units, and the ones asked with otAddShape marks left out.
  TkxUnitCache FCache;
  TkxUnitCache FComponentCache;
};

}  // namespace pdcore::kxFontEngine
