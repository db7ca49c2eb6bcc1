/*
 * Turns the raw bytes of single font tables into the structs of the header. ReadTableDirectory
 * lists where the tables lie; the other readers get one table's bytes, walk them in stored order,
 * mostly with a TCursor, and return a filled struct by value. Some need a number from another
 * table: the loca format from head, the count of long metrics from hhea or vhea, the glyph count
 * from maxp. No state is kept between calls. Several counted arrays are checked with Need before
 * their elements are read, so a wrong count raises EStreamError early.
 */
#include "engine/fonts/TTFTables.h"

#include <algorithm>
#include <cstring>

namespace pdcore::kxFontEngine {

namespace {

// Entries a table directory may list: the tag space is far smaller, so more is damage.
constexpr uint16_t kMaxTableEntries = 1024;
// post format 2 lists at most one name index per glyph id.
constexpr uint32_t kMaxPostGlyphs = 65536;

// Sequential reads over one table. A lenient cursor reads 0 past the table's end (for
// tables whose later fields depend on their version); a strict one raises EStreamError.
class TCursor {
public:
  explicit TCursor(const TkxFontBytes& AView, bool ALenient = false) : FView(AView), FLenient(ALenient) {}
  uint8_t U8() { return Take(1) ? FView.U8(FPos - 1) : 0; }
  uint16_t U16() { return Take(2) ? FView.U16(FPos - 2) : 0; }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() { return Take(4) ? FView.U32(FPos - 4) : 0; }
  // Reads a signed 16.16 number: the whole part is signed, the fraction is always added. The bytes
  // FF FE 80 00 give -2 + 0.5 = -1.5. The whole part is read in a statement of its own because C++
  // does not fix the order in which the two sides of + are evaluated.
  float Fixed() {
    const int16_t whole = S16();
    return static_cast<float>(whole + U16() / 65536.0);
  }
  template <size_t N>
  void Bytes(std::array<uint8_t, N>& AOut) {
    for (uint8_t& b : AOut) b = U8();
  }
  size_t Pos() const { return FPos; }
  // Sets the position unchecked; a position past the end shows up at the next read, in Take.
  void SetPos(size_t APos) { FPos = APos; }

private:
  // Checks the range and then moves FPos past it, which is why the read methods look back by their
  // own size. On a lenient miss FPos goes to the end, so the reads after it give 0 too: in a
  // 7-byte table a U16 at 6 reads 0, and a following U8 does not pick up the leftover byte.
  bool Take(size_t ACount) {
    if (!FView.Contains(FPos, ACount)) {
      if (!FLenient) throw EStreamError(SReadPastEnd);
      FPos = FView.Size();
      return false;
    }
    FPos += ACount;
    return true;
  }
  TkxFontBytes FView;
  bool FLenient;
  size_t FPos = 0;
};

// Reduces a stored string to ASCII: zero bytes are dropped and bytes above 127 become '?'.
// Two-byte text such as 00 41 00 42 thus comes out as "AB". A range outside the table raises
// EStreamError, which ReadNameTable catches per record.
std::string NameText(const TkxFontBytes& AView, size_t AOffset, size_t ALength) {
  std::string out;
  const TkxFontBytes bytes = AView.Sub(AOffset, ALength);
  AView.Need(AOffset, ALength);
  out.reserve(bytes.Size());
  for (size_t i = 0; i < bytes.Size(); ++i) {
    const uint8_t b = bytes.Data()[i];
    if (b == 0) continue;
    out += b > 127 ? '?' : static_cast<char>(b);
  }
  return out;
}

// Control characters count as blanks too. Without the cast, bytes above 127 would be negative
// where char is signed and would be trimmed as well.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(std::string AText) {
  size_t b = 0, e = AText.size();
  while (b < e && IsTrimmed(AText[b])) ++b;
  while (e > b && IsTrimmed(AText[e - 1])) --e;
  return AText.substr(b, e - b);
}

// The search starts again at the front after each removal, so a part formed by joining the remains
// goes too: removing "#0" from "##00" leaves nothing. APart must not be empty, since an empty part
// is found again without end.
std::string RemoveAll(std::string AText, const std::string& APart) {
  for (size_t p; (p = AText.find(APart)) != std::string::npos;) AText.erase(p, APart.size());
  return AText;
}

}  // namespace

// Compares all four characters of the tag, so a short tag needs its padding, as in "cvt ". When a
// tag is listed twice the first entry wins.
const TkxTruetypeTableDirectoryEntry* TkxTrueTypeTableDirectory::Find(const char* ATag) const {
  for (const auto& e : FTableEntries)
    if (e.FTag == ATag) return &e;
  return nullptr;
}

// Splits the coverage word: the low four bits are flags and the high byte is the subtable format.
// 0x0201 gives a horizontal subtable of format 2.
void TkxTrueTypeKernSubTable::SetCoverage(uint16_t ACoverage) {
  FCoverage = ACoverage;
  isHorizontal = ACoverage & 1;
  isMinimum = ACoverage & 2;
  isCrossStream = ACoverage & 4;
  isOverride = ACoverage & 8;
  Format = static_cast<uint8_t>(ACoverage >> 8);
}

// Reads the 12-byte header and then 16 bytes per entry. Offsets and lengths are stored as found,
// without a check against the font's size.
TkxTrueTypeTableDirectory ReadTableDirectory(const TkxFontBytes& AData) {
  TCursor c(AData);
  TkxTrueTypeTableDirectory d;
  d.FSfntVersion = c.Fixed();
  d.FNumTables = c.U16();
  d.FSearchRange = c.U16();
  d.FEntrySelector = c.U16();
  d.FRangeShift = c.U16();
  // Checked before the loop, so a damaged count does not fill the entry list first.
  if (d.FNumTables > kMaxTableEntries) throw EStreamError(SFontLimitExceeded);
  for (uint16_t i = 0; i < d.FNumTables; ++i) {
    TkxTruetypeTableDirectoryEntry e;
    for (int k = 0; k < 4; ++k) e.FTag += static_cast<char>(c.U8());
    e.FCheckSum = c.U32();
    e.FOffset = c.U32();
    e.FLength = c.U32();
    d.FTableEntries.push_back(e);
  }
  return d;
}

// The order of the reads is the layout of the table, so no line may move. FIndexToLocFormat is the
// value that ReadLocaTable needs later.
TkxTrueTypeHeadTable ReadHeadTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeHeadTable t;
  t.FVersion = c.Fixed();
  t.FFontRevision = c.Fixed();
  t.FCheckSumAdjustment = c.U32();
  t.FMagicNumber = c.U32();
  t.FFlags = c.U16();
  t.FUnitsPerEm = c.U16();
  c.Bytes(t.FCreated);
  c.Bytes(t.FModified);
  t.FXMin = c.S16();
  t.FYMin = c.S16();
  t.FXMax = c.S16();
  t.FYMax = c.S16();
  t.FMacStyle = c.U16();
  t.FLowestRecPPEM = c.U16();
  t.FFontDirectionHint = c.S16();
  t.FIndexToLocFormat = c.S16();
  t.FGlyphDataFormat = c.S16();
  return t;
}

// The pointer list names the fields in stored order; changing that order would put values into the
// wrong fields without any error. The metric count stands apart because it is unsigned.
TkxTrueTypeHheaTable ReadHheaTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeHheaTable t;
  t.FVersion = c.Fixed();
  for (int16_t* f : {&t.FAscender, &t.FDescender, &t.FLineGap, &t.FAdvanceWidthMax, &t.FMinLeftSideBearing,
                     &t.FMinRightSideBearing, &t.FXMaxExtent, &t.FCaretSlopeRise, &t.FCaretSlopeRun, &t.FReserved1,
                     &t.FReserved2, &t.FReserved3, &t.FReserved4, &t.FReserved5, &t.FMetricDataFormat})
    *f = c.S16();
  t.FNumberOfHMetrics = c.U16();
  return t;
}

// Works like ReadHheaTable, with a list of its own: here a caret offset follows the caret slope,
// and four reserved fields come after it instead of five.
TkxTrueTypeVheaTable ReadVheaTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeVheaTable t;
  t.FVersion = c.Fixed();
  for (int16_t* f : {&t.FAscent, &t.FDescent, &t.FLineGap, &t.FAdvanceHeightMax, &t.FMinTopSideBearing,
                     &t.FMinBottomSideBearing, &t.FYMaxExtent, &t.FCaretSlopeRise, &t.FCaretSlopeRun, &t.FCaretOffset,
                     &t.FReserved1, &t.FReserved2, &t.FReserved3, &t.FReserved4, &t.FMetricDataFormat})
    *f = c.S16();
  t.FNumOfLongVerMetrics = c.U16();
  return t;
}

TkxTrueTypeMaxpTable ReadMaxpTable(const TkxFontBytes& ATable) {
  // A version 0.5 table ends after the glyph count: the later fields stay 0.
  TCursor c(ATable, true);
  TkxTrueTypeMaxpTable t;
  // The lenient cursor would hide a table cut before its glyph count, so the first six bytes,
  // version and count, are demanded here.
  ATable.Need(0, 6);
  // Version 0.5 is stored as 00 00 50 00 and therefore reads as 0.3125, not as 0.5.
  t.FVersion = c.Fixed();
  for (uint16_t* f : {&t.FNumOfGlyphs, &t.FMaxPoints, &t.FMaxContours, &t.FMaxCompositePoints,
                      &t.FMaxCompositeContours, &t.FMaxZones, &t.FMaxTwilightPoints, &t.FMaxStorage,
                      &t.FMaxFunctionDefs, &t.FMaxInstructionDefs, &t.FMaxStackElements, &t.FMaxSizeOfInstructions,
                      &t.FMaxComponentElements, &t.FMaxComponentDepth})
    *f = c.U16();
  return t;
}

// Reads pairs of width and bearing, then bare bearings. With 3 long metrics and 5 glyphs, the
// first 12 bytes hold the pairs and the next 4 the bearings of glyphs 3 and 4. A table that ends
// early gives a shorter bearing list and no error.
TkxTrueTypeHmtxTable ReadHmtxTable(const TkxFontBytes& ATable, uint16_t ANumberOfHMetrics, int32_t AGlyphCount) {
  TCursor c(ATable);
  TkxTrueTypeHmtxTable t;
  ATable.Need(0, size_t{ANumberOfHMetrics} * 4);
  t.FHMetrics.resize(ANumberOfHMetrics);
  for (auto& m : t.FHMetrics) {
    m.FAdvanceWidth = c.U16();
    m.FLeftSideBearing = c.S16();
  }
  // Bearings of the glyphs after the long metrics, as far as the table holds them.
  for (int32_t g = ANumberOfHMetrics; g < AGlyphCount && ATable.Contains(c.Pos(), 2); ++g)
    t.FLeftSideBearing.push_back(c.S16());
  return t;
}

// Same layout as hmtx, but stricter: when AGlyphCount exceeds ANumLong, the bearings of all
// remaining glyphs must be present, or the whole table is refused.
TkxTrueTypeVmtxTable ReadVmtxTable(const TkxFontBytes& ATable, uint16_t ANumLong, int32_t AGlyphCount) {
  TCursor c(ATable);
  TkxTrueTypeVmtxTable t;
  ATable.Need(0, size_t{ANumLong} * 4);
  t.FVMetrics.resize(ANumLong);
  for (auto& m : t.FVMetrics) {
    m.FAdvanceHeight = c.U16();
    m.FTopSideBearing = c.U16();
  }
  if (AGlyphCount > ANumLong) {
    const size_t extra = static_cast<size_t>(AGlyphCount - ANumLong);
    ATable.Need(c.Pos(), extra * 2);
    t.FTopSideBearing.resize(extra);
    for (int16_t& v : t.FTopSideBearing) v = c.S16();
  }
  return t;
}

// The entry count comes from the table's size and not from maxp; odd bytes at the end are ignored.
// Format 0 means 16-bit entries, and every other value is read as 32-bit.
TkxTrueTypeLocaTable ReadLocaTable(const TkxFontBytes& ATable, int16_t AIndexToLocFormat) {
  TkxTrueTypeLocaTable t;
  const bool shortForm = AIndexToLocFormat == 0;
  const size_t count = ATable.Size() / (shortForm ? 2 : 4);
  t.FRaw.resize(count);
  // Short entries hold half the offset, so a stored 50 means byte 100. The value is widened before
  // doubling, so it can't overflow 16 bits.
  for (size_t i = 0; i < count; ++i) t.FRaw[i] = shortForm ? uint32_t{ATable.U16(2 * i)} * 2 : ATable.U32(4 * i);
  t.FOffsets.assign(t.FRaw.begin(), t.FRaw.end());
  // Short entries 0, 50, 50 give FRaw 0, 100, 100 and FOffsets 0, -1, 100: glyph 1 is empty. FRaw
  // is compared because FOffsets is being changed in the same loop.
  for (size_t i = 1; i < count; ++i)
    if (t.FRaw[i] == t.FRaw[i - 1]) t.FOffsets[i - 1] = -1;
  return t;
}

// Reads the records in stored order and resolves each text at once. A Macintosh text can therefore
// replace texts of later records, but not of earlier ones.
TkxTrueTypeNameTable ReadNameTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeNameTable t;
  t.FFormat = c.U16();
  t.FNumOfNameRecords = c.U16();
  t.FOffset = c.U16();
  // The whole record array must lie in the table; its strings are checked one by one below.
  ATable.Need(6, size_t{t.FNumOfNameRecords} * 12);
  // Macintosh texts of name IDs 1, 3 and 4, which records of language 1028 take over.
  std::string macText[5];
  bool sawMac = false;
  for (uint16_t i = 0; i < t.FNumOfNameRecords; ++i) {
    TkxTrueTypeNameRecord r;
    r.FPlatformID = c.U16();
    r.FSpecificEncodingID = c.U16();
    r.FLanguageID = c.U16();
    r.FNameID = c.U16();
    r.FLength = c.U16();
    r.FOffset = c.U16();
    if (!EncodingOfPlatform(r.FPlatformID, r.FSpecificEncodingID, r.FEncoding)) r.FEncoding = Unicode_1_0;
    const bool keyName = r.FNameID == 1 || r.FNameID == 3 || r.FNameID == 4;
    std::string text;
    try {
      // A record's offset counts from the string area at t.FOffset. The sum is made in size_t, so
      // two large 16-bit offsets do not wrap.
      text = NameText(ATable, size_t{t.FOffset} + r.FOffset, r.FLength);
    } catch (const EStreamError&) {
      // A string outside the table leaves this record empty, not the whole table.
    }
    if (r.FPlatformID == 1 && keyName) {
      macText[r.FNameID] = Trim(RemoveAll(text, "#0"));
      sawMac = true;
    }
    if (r.FLanguageID == 1028 && keyName && sawMac) text = macText[r.FNameID];
    // FData may be shorter than r.FLength, which keeps the stored byte count.
    r.FData = Trim(text);
    t.FNameRecords.push_back(std::move(r));
  }
  return t;
}

// Reads the common header, then builds one name list per format: 1 copies the standard order, 2
// resolves stored indices, 3 makes up names. Other formats leave the glyph count at 0 and the
// names empty.
TkxTrueTypePostTable ReadPostTable(const TkxFontBytes& ATable, int32_t AGlyphCount) {
  TCursor c(ATable);
  TkxTrueTypePostTable t;
  t.FFormat = c.Fixed();
  t.FItalicAngle = c.Fixed();
  t.FUnderlinePosition = c.S16();
  t.FUnderlineThickness = c.S16();
  for (uint32_t* f : {&t.FFixedPitch, &t.FMinMemType42, &t.FMaxMemType42, &t.FMinMemType1, &t.FMaxMemType1})
    *f = c.U32();
  // Comparing floats for equality works here, since a 16.16 value of 2 becomes exactly 2.0.
  if (t.FFormat == 2.0f) {
    t.FNumOfGlyphs = c.U16();
    t.FGlyphNameIndex.resize(t.FNumOfGlyphs);
    ATable.Need(c.Pos(), size_t{t.FNumOfGlyphs} * 2);
    for (uint16_t& v : t.FGlyphNameIndex) v = c.U16();
    // Index 258 stands for the first stored string, 259 for the second. With a highest index of
    // 260 the loop below reads three strings and then stops, whatever follows in the table.
    std::vector<std::string> strings;
    const uint16_t maxIndex =
        t.FGlyphNameIndex.empty() ? 0 : *std::max_element(t.FGlyphNameIndex.begin(), t.FGlyphNameIndex.end());
    // The strings needed by the indices above 257; a table that ends early keeps those read.
    while (maxIndex >= 258 + strings.size() && c.Pos() < ATable.Size()) {
      const uint8_t len = c.U8();
      // Each string is a length byte and its characters. A length that runs past the table ends
      // the reading, but the strings before it stay usable.
      if (!ATable.Contains(c.Pos(), len)) break;
      strings.emplace_back(reinterpret_cast<const char*>(ATable.Data() + c.Pos()), len);
      c.SetPos(c.Pos() + len);
    }
    t.FGlyphNames.resize(t.FNumOfGlyphs);
    // Indices below 258 pick a standard name directly. A glyph whose string was not read keeps an
    // empty name, so FGlyphNames still lines up with the glyph ids.
    for (uint16_t k = 0; k < t.FNumOfGlyphs; ++k) {
      const uint16_t index = t.FGlyphNameIndex[k];
      if (index < 258)
        t.FGlyphNames[k] = macglyphorder[index];
      else if (index - 258u < strings.size())
        t.FGlyphNames[k] = strings[index - 258];
    }
  } else if (t.FFormat == 3.0f) {
    // Capped at 65535, so the count fits its 16 bits: 70000 glyphs give 65535 names.
    t.FNumOfGlyphs = static_cast<uint16_t>(std::min<int32_t>(AGlyphCount, kMaxPostGlyphs - 1));
    t.FGlyphNames.resize(t.FNumOfGlyphs);
    for (uint16_t k = 0; k < t.FNumOfGlyphs; ++k) t.FGlyphNames[k] = "Glyph" + std::to_string(k);
  } else if (t.FFormat == 1.0f) {
    // The standard Macintosh order itself.
    t.FNumOfGlyphs = static_cast<uint16_t>(macglyphorder.size());
    t.FGlyphNames.assign(macglyphorder.begin(), macglyphorder.end());
  }
  return t;
}

TkxTrueTypeOS2Table ReadOS2Table(const TkxFontBytes& ATable) {
  // Fields of later versions read as 0 when an earlier version's table ends.
  TCursor c(ATable, true);
  // At least the version must be there; everything after it may be missing.
  ATable.Need(0, 2);
  TkxTrueTypeOS2Table t;
  t.FVersion = c.U16();
  t.FAvgCharWidth = c.U16();
  t.FWeightClass = c.U16();
  t.FWidthClass = c.U16();
  for (int16_t* f : {&t.FType, &t.FSubscriptXSize, &t.FSubscriptYSize, &t.FSubscriptXOffset, &t.FSubscriptYOffset,
                     &t.FSuperscriptXSize, &t.FSuperscriptYSize, &t.FSuperscriptXOffset, &t.FSuperscriptYOffset,
                     &t.FStrikeoutSize, &t.FStrikeoutPosition, &t.FFamilyClass})
    *f = c.S16();
  c.Bytes(t.FPanose);
  for (uint32_t* f : {&t.FUnicodeRange1, &t.FUnicodeRange2, &t.FUnicodeRange3, &t.FUnicodeRange4}) *f = c.U32();
  c.Bytes(t.FVendID);
  for (uint16_t* f : {&t.FSelection, &t.FFirstCharIndex, &t.FLastCharIndex, &t.FTypoAscender, &t.FTypoDescender,
                      &t.FTypoLineGap, &t.FWinAscent, &t.FWinDescent})
    *f = c.U16();
  t.FCodePageRange1 = c.U32();
  t.FCodePageRange2 = c.U32();
  return t;
}

// The value count is the table's size halved, so an odd last byte is dropped.
TkxTrueTypeCvtTable ReadCvtTable(const TkxFontBytes& ATable) {
  TkxTrueTypeCvtTable t;
  t.FControlValues.resize(ATable.Size() / 2);
  for (size_t i = 0; i < t.FControlValues.size(); ++i) t.FControlValues[i] = ATable.S16(2 * i);
  return t;
}

TkxTrueTypeInstructionsTable ReadInstructionsTable(const TkxFontBytes& ATable) {
  TkxTrueTypeInstructionsTable t;
  t.FInstructions.assign(ATable.Data(), ATable.Data() + ATable.Size());
  return t;
}

// A 4-byte header is followed by 4 bytes per range; the ranges keep their stored order.
TkxTrueTypeGaspTable ReadGaspTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeGaspTable t;
  t.FVersion = c.U16();
  t.FNumRanges = c.U16();
  ATable.Need(4, size_t{t.FNumRanges} * 4);
  t.FGaspRange.resize(t.FNumRanges);
  for (auto& r : t.FGaspRange) {
    r.FRangeMaxPPEM = c.U16();
    r.FRangeGaspBehavior = c.U16();
  }
  return t;
}

TkxTrueTypeHdmxTable ReadHdmxTable(const TkxFontBytes& ATable, int32_t AGlyphCount) {
  TCursor c(ATable);
  TkxTrueTypeHdmxTable t;
  t.FVersion = c.U16();
  t.FNumOfDeviceRecords = c.S16();
  t.FSizeOfDeviceRecord = static_cast<int32_t>(c.U32());
  for (int16_t i = 0; i < t.FNumOfDeviceRecords; ++i) {
    // Records start after the 8-byte header and are spaced by the stored record size, which may
    // include padding. With 5 glyphs a record uses 7 bytes; at a size of 8 the second one starts
    // at 16. The cast to uint32_t prevents sign extension.
    const size_t start = 8 + static_cast<size_t>(i) * static_cast<uint32_t>(t.FSizeOfDeviceRecord);
    TkxTrueTypeDeviceRecord r;
    r.FPixelSize = ATable.U8(start);
    r.FMaximumWidth = ATable.U8(start + 1);
    ATable.Need(start + 2, static_cast<size_t>(AGlyphCount));
    r.Fwidths.assign(ATable.Data() + start + 2, ATable.Data() + start + 2 + AGlyphCount);
    t.FDeviceRecords.push_back(std::move(r));
  }
  return t;
}

// Steps from subtable to subtable by their stored lengths, starting after the 4-byte header. For
// format 0 the pair count and search fields are read, but the pairs themselves are not kept.
TkxTrueTypeKernTable ReadKernTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeKernTable t;
  t.FVersion = c.U16();
  t.FNumOfSubTables = c.U16();
  size_t pos = 4;
  for (uint16_t i = 0; i < t.FNumOfSubTables; ++i) {
    c.SetPos(pos);
    TkxTrueTypeKernSubTable s;
    s.Version = c.U16();
    s.Length = c.U16();
    s.SetCoverage(c.U16());
    if (s.Format == 0) {
      s.FNumOfKerningPairs = c.U16();
      s.FSearchRange = c.U16();
      s.FEntrySelector = c.U16();
      s.FRangeShift = c.U16();
    }
    t.KernSubTables.push_back(s);
    // A length below the 6-byte subtable header can't lead to a next subtable; a length of 0 would
    // read the same bytes again for each remaining count. The subtable just read is kept.
    if (s.Length < 6) break;
    pos += static_cast<size_t>(s.Length);
  }
  return t;
}

TkxTrueTypeLtshTable ReadLtshTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypeLtshTable t;
  t.FVersion = c.U16();
  t.FNumOfGlyphs = c.U16();
  // One byte per glyph follows the two header words.
  ATable.Need(4, t.FNumOfGlyphs);
  t.FYPels.assign(ATable.Data() + 4, ATable.Data() + 4 + t.FNumOfGlyphs);
  return t;
}

// Stops after FSymbolSet; the bytes that follow it in the table are not read.
TkxTrueTypePcltTable ReadPcltTable(const TkxFontBytes& ATable) {
  TCursor c(ATable);
  TkxTrueTypePcltTable t;
  t.FVersion = c.Fixed();
  t.FFontNumber = c.U32();
  for (uint16_t* f : {&t.FPitch, &t.FXHeight, &t.FStyle, &t.FTypeFamily, &t.FCapHeight, &t.FSymbolSet}) *f = c.U16();
  return t;
}

}  // namespace pdcore::kxFontEngine
