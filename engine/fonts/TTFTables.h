/*
 * Plain value structs hold the table fields, and values from some tables steer the reading of
 * others. FIndexToLocFormat of head goes to ReadLocaTable, the long metric counts of hhea and vhea
 * go to ReadHmtxTable and ReadVmtxTable, and the glyph count of maxp serves several readers, so
 * those tables have to be read first. Numbers start at 0 and lists empty, which is also how a
 * field looks when its table's version lacks it. Byte data is copied, so a filled struct does not
 * depend on the table's bytes.
 */
#pragma once
// The tables of a TrueType/OpenType program that the TrueType reader keeps, and their
// readers. Each reader sees only its table's bytes: a table cut short raises
// EStreamError, which makes that table absent.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/FontByteReaders.h"
#include "engine/fonts/FontEngineTypes.h"

namespace pdcore::kxFontEngine {

// FTag holds exactly the four stored characters, trailing spaces included. FOffset and FLength are
// unchecked values from the font.
struct TkxTruetypeTableDirectoryEntry {
  std::string FTag;
  uint32_t FCheckSum = 0, FOffset = 0, FLength = 0;
};

struct TkxTrueTypeTableDirectory {
  float FSfntVersion = 0;
  uint16_t FNumTables = 0, FSearchRange = 0, FEntrySelector = 0, FRangeShift = 0;
  std::vector<TkxTruetypeTableDirectoryEntry> FTableEntries;
  // Returns nullptr for an absent tag. The pointer leads into FTableEntries, so it is valid only
  // while that list and its directory stay unchanged.
  const TkxTruetypeTableDirectoryEntry* Find(const char* ATag) const;
};

// The 16.16 numbers are kept as float; the two dates stay as their eight stored bytes.
struct TkxTrueTypeHeadTable {
  float FVersion = 0, FFontRevision = 0;
  uint32_t FCheckSumAdjustment = 0, FMagicNumber = 0;
  uint16_t FFlags = 0, FUnitsPerEm = 0;
  std::array<uint8_t, 8> FCreated{}, FModified{};
  int16_t FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
  uint16_t FMacStyle = 0, FLowestRecPPEM = 0;
  int16_t FFontDirectionHint = 0, FIndexToLocFormat = 0, FGlyphDataFormat = 0;
};

// FNumberOfHMetrics tells how many width and bearing pairs open the hmtx table. Without it that
// table can't be split.
struct TkxTrueTypeHheaTable {
  float FVersion = 0;
  int16_t FAscender = 0, FDescender = 0, FLineGap = 0, FAdvanceWidthMax = 0, FMinLeftSideBearing = 0,
          FMinRightSideBearing = 0, FXMaxExtent = 0, FCaretSlopeRise = 0, FCaretSlopeRun = 0, FReserved1 = 0,
          FReserved2 = 0, FReserved3 = 0, FReserved4 = 0, FReserved5 = 0, FMetricDataFormat = 0;
  uint16_t FNumberOfHMetrics = 0;
};

// The vertical counterpart of hhea; FNumOfLongVerMetrics plays the same part for vmtx.
struct TkxTrueTypeVheaTable {
  float FVersion = 0;
  int16_t FAscent = 0, FDescent = 0, FLineGap = 0, FAdvanceHeightMax = 0, FMinTopSideBearing = 0,
          FMinBottomSideBearing = 0, FYMaxExtent = 0, FCaretSlopeRise = 0, FCaretSlopeRun = 0, FCaretOffset = 0,
          FReserved1 = 0, FReserved2 = 0, FReserved3 = 0, FReserved4 = 0, FMetricDataFormat = 0;
  uint16_t FNumOfLongVerMetrics = 0;
};

// In a short version 0.5 table only FVersion and FNumOfGlyphs carry data.
struct TkxTrueTypeMaxpTable {
  float FVersion = 0;
  uint16_t FNumOfGlyphs = 0, FMaxPoints = 0, FMaxContours = 0, FMaxCompositePoints = 0,
           FMaxCompositeContours = 0, FMaxZones = 0, FMaxTwilightPoints = 0, FMaxStorage = 0,
           FMaxFunctionDefs = 0, FMaxInstructionDefs = 0, FMaxStackElements = 0, FMaxSizeOfInstructions = 0,
           FMaxComponentElements = 0, FMaxComponentDepth = 0;
};

struct TkxTrueTypeHmtxLongHorMetric {
  uint16_t FAdvanceWidth = 0;
  int16_t FLeftSideBearing = 0;
};
// Glyph g below FHMetrics.size() has its pair there. A later glyph's bearing is FLeftSideBearing[g
// - FHMetrics.size()], and that list can be shorter than the glyph count, so check the index.
struct TkxTrueTypeHmtxTable {
  std::vector<TkxTrueTypeHmtxLongHorMetric> FHMetrics;
  std::vector<int16_t> FLeftSideBearing;
};

struct TkxTrueTypeVmtxLongVerMetric {
  uint16_t FAdvanceHeight = 0, FTopSideBearing = 0;
};
// Indexed like the hmtx struct, but here FTopSideBearing covers all glyphs up to the glyph count
// that the reader was given.
struct TkxTrueTypeVmtxTable {
  std::vector<TkxTrueTypeVmtxLongVerMetric> FVMetrics;
  std::vector<int16_t> FTopSideBearing;
};

struct TkxTrueTypeLocaTable {
  // Offsets into glyf; -1 marks an empty glyph (its entry equals the next one).
  std::vector<int64_t> FOffsets;
  // The offsets as stored, one more than the glyph count.
  std::vector<uint32_t> FRaw;
};

// FGlyphNames is indexed by glyph id and may contain empty names. FGlyphNameIndex is filled for
// format 2 alone, so it can't be used to tell how many glyphs have names; FNumOfGlyphs can.
struct TkxTrueTypePostTable {
  float FFormat = 0, FItalicAngle = 0;
  int16_t FUnderlinePosition = 0, FUnderlineThickness = 0;
  uint32_t FFixedPitch = 0, FMinMemType42 = 0, FMaxMemType42 = 0, FMinMemType1 = 0, FMaxMemType1 = 0;
  uint16_t FNumOfGlyphs = 0;
  std::vector<uint16_t> FGlyphNameIndex;
  std::vector<std::string> FGlyphNames;
};

// The code page ranges are 0 when the table ends before them, so 0 does not show whether the font
// stored them.
struct TkxTrueTypeOS2Table {
  uint16_t FVersion = 0, FAvgCharWidth = 0, FWeightClass = 0, FWidthClass = 0;
  int16_t FType = 0, FSubscriptXSize = 0, FSubscriptYSize = 0, FSubscriptXOffset = 0, FSubscriptYOffset = 0,
          FSuperscriptXSize = 0, FSuperscriptYSize = 0, FSuperscriptXOffset = 0, FSuperscriptYOffset = 0,
          FStrikeoutSize = 0, FStrikeoutPosition = 0, FFamilyClass = 0;
  std::array<uint8_t, 10> FPanose{};
  uint32_t FUnicodeRange1 = 0, FUnicodeRange2 = 0, FUnicodeRange3 = 0, FUnicodeRange4 = 0;
  std::array<uint8_t, 4> FVendID{};
  uint16_t FSelection = 0, FFirstCharIndex = 0, FLastCharIndex = 0, FTypoAscender = 0, FTypoDescender = 0,
           FTypoLineGap = 0, FWinAscent = 0, FWinDescent = 0;
  uint32_t FCodePageRange1 = 0, FCodePageRange2 = 0;
};

// FLength and FOffset describe the stored bytes, while FData is the cleaned ASCII text. FData is
// empty when the string lay outside the table.
struct TkxTrueTypeNameRecord {
  TkxFontEncoding FEncoding = Unicode_1_0;
  uint16_t FPlatformID = 0, FSpecificEncodingID = 0, FLanguageID = 0, FNameID = 0, FLength = 0, FOffset = 0;
  std::string FData;
};
struct TkxTrueTypeNameTable {
  uint16_t FFormat = 0, FNumOfNameRecords = 0, FOffset = 0;
  std::vector<TkxTrueTypeNameRecord> FNameRecords;
};

struct TkxTrueTypeCvtTable {
  std::vector<int16_t> FControlValues;
};
// Serves both the fpgm and the prep table, which are unstructured byte runs.
struct TkxTrueTypeInstructionsTable {
  TkxBytes FInstructions;
};
using TkxTrueTypeFpgmTable = TkxTrueTypeInstructionsTable;
using TkxTrueTypePrepTable = TkxTrueTypeInstructionsTable;

struct TkxTrueTypeGaspRangeRecord {
  uint16_t FRangeMaxPPEM = 0, FRangeGaspBehavior = 0;
};
struct TkxTrueTypeGaspTable {
  uint16_t FVersion = 0, FNumRanges = 0;
  std::vector<TkxTrueTypeGaspRangeRecord> FGaspRange;
};

// Fwidths holds one byte per glyph, indexed by glyph id, for the size FPixelSize.
struct TkxTrueTypeDeviceRecord {
  uint8_t FPixelSize = 0, FMaximumWidth = 0;
  TkxBytes Fwidths;
};
struct TkxTrueTypeHdmxTable {
  uint16_t FVersion = 0;
  int16_t FNumOfDeviceRecords = 0;
  int32_t FSizeOfDeviceRecord = 0;
  std::vector<TkxTrueTypeDeviceRecord> FDeviceRecords;
};

// The four flags and Format are derived from FCoverage, so set them together through SetCoverage.
// The pair count and search fields stay 0 unless Format is 0.
struct TkxTrueTypeKernSubTable {
  uint16_t FCoverage = 0;
  int32_t Version = 0, Length = 0;
  bool isHorizontal = false, isMinimum = false, isCrossStream = false, isOverride = false;
  uint8_t Format = 0;
  uint16_t FNumOfKerningPairs = 0, FSearchRange = 0, FEntrySelector = 0, FRangeShift = 0;
  void SetCoverage(uint16_t ACoverage);
};
// KernSubTables can hold fewer entries than FNumOfSubTables says, because reading stops at a
// subtable with a bad length.
struct TkxTrueTypeKernTable {
  uint16_t FVersion = 0, FNumOfSubTables = 0;
  std::vector<TkxTrueTypeKernSubTable> KernSubTables;
};

struct TkxTrueTypeLtshTable {
  uint16_t FVersion = 0, FNumOfGlyphs = 0;
  TkxBytes FYPels;
};

struct TkxTrueTypePcltTable {
  float FVersion = 0;
  uint32_t FFontNumber = 0;
  uint16_t FPitch = 0, FXHeight = 0, FStyle = 0, FTypeFamily = 0, FCapHeight = 0, FSymbolSet = 0;
};

// Readers. ALength is the directory's length of the table; AGlyphCount the maxp count
// where the table depends on it.
TkxTrueTypeTableDirectory ReadTableDirectory(const TkxFontBytes& AData);
TkxTrueTypeHeadTable ReadHeadTable(const TkxFontBytes& ATable);
TkxTrueTypeHheaTable ReadHheaTable(const TkxFontBytes& ATable);
TkxTrueTypeVheaTable ReadVheaTable(const TkxFontBytes& ATable);
// Needed early: its glyph count is an argument of the hmtx, vmtx, post and hdmx readers.
TkxTrueTypeMaxpTable ReadMaxpTable(const TkxFontBytes& ATable);
// The trailing left side bearings are read too, for AGlyphCount glyphs in all.
TkxTrueTypeHmtxTable ReadHmtxTable(const TkxFontBytes& ATable, uint16_t ANumberOfHMetrics, int32_t AGlyphCount);
// Raises EStreamError when trailing bearings are missing, where ReadHmtxTable returns what is
// there.
TkxTrueTypeVmtxTable ReadVmtxTable(const TkxFontBytes& ATable, uint16_t ANumLong, int32_t AGlyphCount);
// AIndexToLocFormat comes from the head table; a wrong value gives wrong offsets rather than an
// error.
TkxTrueTypeLocaTable ReadLocaTable(const TkxFontBytes& ATable, int16_t AIndexToLocFormat);
TkxTrueTypeNameTable ReadNameTable(const TkxFontBytes& ATable);
// AGlyphCount matters for format 3 alone, where it sets how many names are made up.
TkxTrueTypePostTable ReadPostTable(const TkxFontBytes& ATable, int32_t AGlyphCount);
TkxTrueTypeOS2Table ReadOS2Table(const TkxFontBytes& ATable);
TkxTrueTypeCvtTable ReadCvtTable(const TkxFontBytes& ATable);
TkxTrueTypeInstructionsTable ReadInstructionsTable(const TkxFontBytes& ATable);
TkxTrueTypeGaspTable ReadGaspTable(const TkxFontBytes& ATable);
// AGlyphCount is the number of widths taken from each device record, so it has to be the font's
// own count.
TkxTrueTypeHdmxTable ReadHdmxTable(const TkxFontBytes& ATable, int32_t AGlyphCount);
TkxTrueTypeKernTable ReadKernTable(const TkxFontBytes& ATable);
TkxTrueTypeLtshTable ReadLtshTable(const TkxFontBytes& ATable);
TkxTrueTypePcltTable ReadPcltTable(const TkxFontBytes& ATable);

}  // namespace pdcore::kxFontEngine
