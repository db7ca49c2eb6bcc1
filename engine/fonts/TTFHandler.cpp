/*
 * Opens a TrueType or OpenType program, or one face of a collection, and answers glyph, metric,
 * name and property queries from its tables. Check has to succeed first: it locates the table
 * directory and calls ReadTables, which parses the tables in order of dependence and leaves a
 * damaged one null, so the queries test for null and fall back to 0, empty or a default. Glyph
 * records are cut out on demand through loca by GlyphBytes, and the name maps are built at first
 * use. Without glyf data, a CFF table goes to a nested handler, which then answers first for units
 * and glyph names.
 */
#include "engine/fonts/TTFHandler.h"

#include <algorithm>
#include <functional>

#include "engine/fonts/CFFHandler.h"
#include "engine/objects/kxMethods.h"

namespace pdcore::kxFontEngine {

namespace {

// Check wants just one of these in the directory; it tells a font from other data that happens to
// parse as a directory.
constexpr const char* kKeyTables[] = {"name", "hhea", "head", "maxp"};

// Reads one table; a table whose data are cut short or lie outside the program stays absent.
template <typename T, typename F>
void ReadTable(std::unique_ptr<T>& ATable, F&& ARead) {
  try {
    // The pointer is set only once ARead has returned, so a half-read table is not seen. Errors
    // other than EStreamError pass through to the caller.
    ATable = std::make_unique<T>(ARead());
  } catch (const EStreamError&) {
    ATable.reset();
  }
}

}  // namespace




bool TkxTTFHandler::Check(rtl::TStream* AStream) {
  const bool accepted = Check(AStream, 0);
  // Rewound whether or not the program was accepted, so the caller can read the same stream again
  // from its start.
  if (AStream) AStream->SetPosition(0);
  return accepted;
}

bool TkxTTFHandler::Check(rtl::TStream* AStream, uint32_t AOffset) {
  FStream = AStream;
  FTTCOffset = AOffset;
  FData = StreamBytes(AStream, FOwnedBytes);
  if (FData.Size() == 0) return false;
  try {
    // A collection: the face's table directory, whose tables lie after it.
    if (AOffset == 0 && FData.Size() >= 16 && std::memcmp(FData.Data(), "ttcf", 4) == 0) {
      const uint32_t faces = FData.U32(8);
      // A face index past the count falls back to face 0. Face 2 has its offset at byte 20.
      const uint32_t offset = FData.U32(12 + 4 * size_t{FFaceIndex < faces ? FFaceIndex : 0});
      // Offset 0 would lead back to the collection header itself.
      if (offset == 0 || offset >= FData.Size()) return false;
      FTTCOffset = offset;
      // From here FData starts at the face's directory and not at the start of the file, which is
      // why TableBytes has to shift the table offsets.
      FData = FData.Sub(offset, FData.Size() - offset);
    }
    FTableDirectory = ReadTableDirectory(FData);
  } catch (const EStreamError&) {
    return false;
  }
  // A directory that fills the program exactly has no room for tables.
  if (FData.Size() <= 12 + size_t{FTableDirectory.FNumTables} * 16) return false;
  bool keyTable = false;
  for (const char* tag : kKeyTables) keyTable = keyTable || FTableDirectory.Find(tag);
  if (!keyTable) return false;
  // Set before ReadTables, which changes it to ftOpenType when it finds usable CFF outlines.
  FTypeOfFont = ftTrueType;
  ReadTables();
  return true;
}

TkxFontBytes TkxTTFHandler::TableBytes(const TkxTruetypeTableDirectoryEntry& AEntry) const {
  size_t offset = AEntry.FOffset;
  // In a collection the table offsets count from the start of the file, while FData begins at the
  // face's directory. With the directory at 0x100, a table at 0x500 lies at 0x400 in FData.
  if (FTTCOffset && offset >= FTTCOffset) offset -= FTTCOffset;
  // An offset outside the program gives empty bytes instead of an error, so a reader that needs
  // data then fails on its own and only that table is lost.
  if (offset >= FData.Size()) return {};
  return FData.Sub(offset, AEntry.FLength);
}

void TkxTTFHandler::ReadTables() {
  // Runs ARead only for a tag the directory lists; otherwise the table's pointer is not touched.
  const auto table = [&](const char* ATag, auto&& ARead) {
    if (const TkxTruetypeTableDirectoryEntry* e = FTableDirectory.Find(ATag)) {
      const TkxFontBytes bytes = TableBytes(*e);
      ARead(bytes);
    }
  };
  // The order matters: later tables use what earlier ones gave.
  table("head", [&](const TkxFontBytes& b) { ReadTable(FHeadTable, [&] { return ReadHeadTable(b); }); });
  table("hhea", [&](const TkxFontBytes& b) { ReadTable(FHheaTable, [&] { return ReadHheaTable(b); }); });
  table("maxp", [&](const TkxFontBytes& b) { ReadTable(FMaxpTable, [&] { return ReadMaxpTable(b); }); });
  // Without maxp the count is 0, which the cmap reader takes as "no bound" on glyph ids.
  const int32_t glyphs = FMaxpTable ? FMaxpTable->FNumOfGlyphs : 0;
  // The hmtx data do not say how many full metrics they hold. Only hhea gives that count, so
  // without it the table cannot be split.
  if (FHheaTable)
    table("hmtx", [&](const TkxFontBytes& b) {
      ReadTable(FHmtxTable, [&] { return ReadHmtxTable(b, FHheaTable->FNumberOfHMetrics, glyphs); });
    });
  // The entries of loca are either 16 or 32 bits wide, and only head tells which.
  if (FHeadTable)
    table("loca", [&](const TkxFontBytes& b) {
      ReadTable(FLocaTable, [&] { return ReadLocaTable(b, FHeadTable->FIndexToLocFormat); });
    });
  table("name", [&](const TkxFontBytes& b) { ReadTable(FNameTable, [&] { return ReadNameTable(b); }); });
  table("post", [&](const TkxFontBytes& b) { ReadTable(FPostTable, [&] { return ReadPostTable(b, glyphs); }); });
  table("OS/2", [&](const TkxFontBytes& b) { ReadTable(FOs2Table, [&] { return ReadOS2Table(b); }); });
  table("cmap", [&](const TkxFontBytes& b) {
    ReadTable(FCmapTable, [&] {
      TkxTrueTypeCmapTable t;
      t.Read(b, glyphs);
      return t;
    });
  });
  if (const TkxTruetypeTableDirectoryEntry* e = FTableDirectory.Find("glyf")) {
    // Kept as raw bytes and not parsed, since GlyphBytes cuts single records out of it when they
    // are asked for.
    FGlyf = TableBytes(*e);
    // This is the directory's own value, not shifted for a collection as the offset inside
    // TableBytes is.
    FGlyfTableOffset = e->FOffset;
  }
  table("cvt ", [&](const TkxFontBytes& b) { ReadTable(FCvtTable, [&] { return ReadCvtTable(b); }); });
  table("fpgm", [&](const TkxFontBytes& b) { ReadTable(FFpgmTable, [&] { return ReadInstructionsTable(b); }); });
  table("gasp", [&](const TkxFontBytes& b) { ReadTable(FGaspTable, [&] { return ReadGaspTable(b); }); });
  if (FMaxpTable)
    table("hdmx", [&](const TkxFontBytes& b) { ReadTable(FHdmxTable, [&] { return ReadHdmxTable(b, glyphs); }); });
  table("kern", [&](const TkxFontBytes& b) { ReadTable(FKernTable, [&] { return ReadKernTable(b); }); });
  table("LTSH", [&](const TkxFontBytes& b) { ReadTable(FLtshTable, [&] { return ReadLtshTable(b); }); });
  table("prep", [&](const TkxFontBytes& b) { ReadTable(FPrepTable, [&] { return ReadInstructionsTable(b); }); });
  table("PCLT", [&](const TkxFontBytes& b) { ReadTable(FPcltTable, [&] { return ReadPcltTable(b); }); });
  table("vhea", [&](const TkxFontBytes& b) { ReadTable(FVheaTable, [&] { return ReadVheaTable(b); }); });
  // The same dependence as between hmtx and hhea: vhea holds the number of full vertical metrics.
  if (FVheaTable)
    table("vmtx", [&](const TkxFontBytes& b) {
      ReadTable(FVmtxTable, [&] { return ReadVmtxTable(b, FVheaTable->FNumOfLongVerMetrics, glyphs); });
    });
  // A CFF-flavoured program: its glyphs come from the CFF table.
  if (!FGlyf.Size())
    if (const TkxTruetypeTableDirectoryEntry* e = FTableDirectory.Find("CFF ")) {
      const TkxFontBytes b = TableBytes(*e);
      if (b.Size()) {
        // The nested handler reads from a stream, so the table is copied into one of its own. It
        // is a member and so outlives this call together with FCFF.
        FCFFStream = std::make_unique<rtl::TMemoryStream>();
        FCFFStream->Write(b.Data(), static_cast<int64_t>(b.Size()));
        auto cff = std::make_unique<TkxType1CFFHandler>();
        // CID-keyed too: the CJK faces are OpenType over CID-keyed CFF.
        cff->SetIsCID(true);
        try {
          // FCFF is set only after the handler accepted the data. The other methods test it to
          // choose between the two kinds of outlines, so it must not hold a rejected handler.
          if (cff->Check(FCFFStream.get())) FCFF = std::move(cff);
        } catch (const TkxXFEException&) {
          // A damaged CFF table leaves the program without outlines, not unreadable.
        }
        if (FCFF) FTypeOfFont = ftOpenType;
      }
    }
  // Sized last, once the tables and the CFF handler that can bear on the glyph count are in place.
  FCache.Resize(static_cast<size_t>(GetGlyphCount()));
  FComponentCache.Resize(static_cast<size_t>(GetGlyphCount()));
}

std::string TkxTTFHandler::NameOf(uint16_t ANameID) const {
  if (!FNameTable) return {};
  // The first Unicode or Microsoft record with the id wins, whatever its language. Macintosh
  // records are passed over, so a name held only there comes back empty.
  for (const TkxTrueTypeNameRecord& r : FNameTable->FNameRecords)
    if ((r.FPlatformID == 0 || r.FPlatformID == 3) && r.FNameID == ANameID) return r.FData;
  return {};
}

bool TkxTTFHandler::HasOutlines() {
  if (FCFF) return TkxBaseFontHandler::HasOutlines();
  // 16 to 16384 is the range the format allows for units per em; outside it the outlines could not
  // be scaled sensibly.
  if (!FHeadTable || FHeadTable->FUnitsPerEm < 16 || FHeadTable->FUnitsPerEm > 16384) return false;
  // A glyph record within the glyf table is enough; its outline is built when drawn.
  TkxFontBytes glyph;
  // Stops at the first glyph with a record, so the full scan happens only in fonts whose glyphs
  // are all empty.
  for (int32_t id = 0; id < GetGlyphCount(); ++id)
    if (GlyphBytes(id, glyph)) return true;
  return false;
}

double TkxTTFHandler::GetUnitsPerEm() {
  if (FCFF) return FCFF->GetUnitsPerEm();
  // 1000 replaces a missing or zero value, so that dividing by the TrueType result is possible.
  return FHeadTable && FHeadTable->FUnitsPerEm ? FHeadTable->FUnitsPerEm : 1000.0;
}

const std::vector<TkxFontEncoding>& TkxTTFHandler::GetSupportedEncodings() {
  // The list is a member rebuilt on each call, and a reference kept from an earlier call shows the
  // new content. Encodings appear in cmap order and may repeat.
  FEncodingList.clear();
  if (FCmapTable)
    for (const auto& t : FCmapTable->FEncodingTables) FEncodingList.push_back(t.FEncoding);
  return FEncodingList;
}

std::string TkxTTFHandler::GetAvailableTables() const {
  std::string out;
  // Lists the directory's tags, including those of tables that failed to parse. The last tag is
  // followed by a line break too.
  for (const auto& e : FTableDirectory.FTableEntries) out += e.FTag + "\r\n";
  return out;
}

TkxFontBBox TkxTTFHandler::GetBBox() const {
  if (!FHeadTable) return {};
  return {static_cast<float>(FHeadTable->FXMin), static_cast<float>(FHeadTable->FYMin),
          static_cast<float>(FHeadTable->FXMax), static_cast<float>(FHeadTable->FYMax)};
}

int32_t TkxTTFHandler::GetGlyphID(int32_t ACharCode, TkxFontEncoding AEncoding) {
  if (!FCmapTable) return 0;
  // None stands for the first subtable's encoding, whichever that is.
  if (AEncoding == None && !FCmapTable->FEncodingTables.empty()) AEncoding = FCmapTable->FEncodingTables[0].FEncoding;
  int32_t result = 0;
  // There is no early exit: when several subtables share the encoding, the last one that maps the
  // code decides. One that lacks the code leaves the earlier result alone.
  for (const auto& t : FCmapTable->FEncodingTables) {
    if (t.FEncoding != AEncoding) continue;
    uint16_t glyph;
    // Symbol fonts often place their characters from 0xF000 upwards, so a one-byte code that fails
    // is tried again there: 0x41 becomes 0xF041.
    if (t.Lookup(static_cast<uint32_t>(ACharCode), glyph))
      result = glyph;
    else if (AEncoding == Microsoft_Symbol && ACharCode >= 0 && ACharCode <= 255 &&
             t.Lookup(static_cast<uint32_t>(ACharCode) + 0xF000, glyph))
      result = glyph;
  }
  return result;
}

bool TkxTTFHandler::GlyphBytes(int32_t AGlyphId, TkxFontBytes& AGlyph) const {
  // A glyph's record runs from its own loca entry to the next one, so the table needs one entry
  // more than there are glyphs, and the last entry is not a glyph.
  if (!FLocaTable || AGlyphId < 0 || static_cast<size_t>(AGlyphId) + 1 >= FLocaTable->FRaw.size()) return false;
  const uint32_t start = FLocaTable->FRaw[AGlyphId], end = FLocaTable->FRaw[AGlyphId + 1];
  // Equal offsets are how the format marks a glyph without an outline, such as a space. Reversed
  // ones are treated the same way.
  if (end <= start) return false;
  // AGlyph is already overwritten when a short record makes the method return false, so callers
  // must go by the result.
  AGlyph = FGlyf.Sub(start, end - start);
  // A record too short for its header is damage: the glyph is taken as empty.
  return AGlyph.Size() >= 10;
}

TkxTrueTypeGlyfInfo TkxTTFHandler::GetGlyfInfo(int32_t AGlyphId) {
  TkxTrueTypeGlyfInfo info;
  TkxFontBytes glyph;
  // A glyph without a record keeps the zeros of the default header but still gets its id, offset
  // and name below.
  if (GlyphBytes(AGlyphId, glyph)) info = ReadGlyfHeader(glyph);
  // Filled in after the header, because the assignment above replaces the whole structure.
  info.FID = AGlyphId;
  if (FLocaTable && AGlyphId >= 0 && static_cast<size_t>(AGlyphId) < FLocaTable->FRaw.size())
    info.FOffset = FLocaTable->FRaw[AGlyphId];
  // Glyph 12 without a name in post is called "Glyph12", so a lookup by that name works as well.
  if (FPostTable && AGlyphId >= 0 && static_cast<size_t>(AGlyphId) < FPostTable->FGlyphNames.size())
    info.FName = FPostTable->FGlyphNames[AGlyphId];
  else
    info.FName = "Glyph" + std::to_string(AGlyphId);
  return info;
}

void TkxTTFHandler::EnsureGlyfInfos() {
  // Made on first need: most callers never ask for names, and a large font has many glyphs.
  if (FGlyfInfosMade) return;
  // Set before the test below, so a font without glyf data is not examined again. A call ahead of
  // Check would therefore fix the maps as empty.
  FGlyfInfosMade = true;
  if (!FGlyf.Size() || !FMaxpTable) return;
  for (int32_t id = 0; id < FMaxpTable->FNumOfGlyphs; ++id) {
    TkxTrueTypeGlyfInfo info = GetGlyfInfo(id);
    FGlyfIdNameDictionary[id] = info.FName;
    // When several glyphs share a name, emplace keeps the lowest id, while FGlyfIdNameDictionary
    // still holds the name under each id.
    FGlyphIdsByName.emplace(info.FName, id);
    FGlyfInfoDictionary.emplace(id, std::move(info));
  }
}

int32_t TkxTTFHandler::GetGlyphID(const std::string& AGlyphName) {
  // CFF outlines name their glyphs in the charset (the post table of such fonts
  // usually has no names).
  if (FCFF) {
    const int32_t glyph = FCFF->GlyphIndexOfName(AGlyphName);
    // Glyph 0 is the missing glyph and counts as "not found", here as in the final result.
    if (glyph > 0) return glyph;
  }
  EnsureGlyfInfos();
  const auto it = FGlyphIdsByName.find(AGlyphName);
  return it == FGlyphIdsByName.end() ? 0 : it->second;
}

std::map<int32_t, std::string> TkxTTFHandler::GetGlyphIdNameDict() {
  EnsureGlyfInfos();
  return FGlyfIdNameDictionary;
}

bool TkxTTFHandler::ReadGlyphRecord(int32_t AGlyphId, TkxTrueTypeGlyfInfo& AInfo, TkxTrueTypeGlyfSimple& ASimple,
                                    std::vector<TkxTrueTypeGlyfComposite>& AComponents) {
  TkxFontBytes glyph;
  // On false the three outputs are left as they were, so the caller must not read them. Damage
  // inside the record raises EStreamError instead.
  if (!GlyphBytes(AGlyphId, glyph)) return false;
  AInfo = GetGlyfInfo(AGlyphId);
  ASimple = {};
  // Needed because ReadCompositeGlyph appends to the list and counts what is already there towards
  // its limit.
  AComponents.clear();
  if (AInfo.FIsComposite)
    ReadCompositeGlyph(glyph, AComponents);
  else
    ReadSimpleGlyph(glyph, AInfo.FNumberOfContour, ASimple);
  return true;
}

bool TkxTTFHandler::GetLeftSideBearing(int32_t AGlyphId, int32_t& ABearing) const {
  if (!FHmtxTable || AGlyphId < 0) return false;
  // The table stores n full metrics first and then bare bearings for the glyphs after them. With n
  // = 100, glyph 120 takes entry 20 of the second list.
  const size_t g = static_cast<size_t>(AGlyphId), n = FHmtxTable->FHMetrics.size();
  if (g < n) {
    ABearing = FHmtxTable->FHMetrics[g].FLeftSideBearing;
    return true;
  }
  if (g - n < FHmtxTable->FLeftSideBearing.size()) {
    ABearing = FHmtxTable->FLeftSideBearing[g - n];
    return true;
  }
  return false;
}

int32_t TkxTTFHandler::GetAdvanceWidth(int32_t AGlyphId) const {
  if (!FHmtxTable || FHmtxTable->FHMetrics.empty() || AGlyphId < 0) return 0;
  // Glyphs past the full metrics share the last width, which is how fixed-pitch fonts save space:
  // with 3 metrics, glyph 50 uses entry 2.
  const size_t i = std::min(static_cast<size_t>(AGlyphId), FHmtxTable->FHMetrics.size() - 1);
  return FHmtxTable->FHMetrics[i].FAdvanceWidth;
}

std::map<std::string, std::string> TkxTTFHandler::GetAllProperties() {
  using S = std::string;
  auto i = [](auto v) { return std::to_string(v); };
  std::string encodings;
  for (TkxFontEncoding e : GetSupportedEncodings()) encodings += (encodings.empty() ? "" : ", ") + S(FontEncodingName(e));
  const TkxFontBBox box = GetBBox();
  const auto f = [](double v) { return FloatToString(v); };
  // A map orders by key, so a caller that walks the result gets the properties alphabetically and
  // not in the order written here.
  std::map<S, S> p;
  p["FontName"] = GetFontName();
  p["Descender"] = i(GetDescender());
  // Reports the value in head as it stands, 0 without the table, and not the 1000 that
  // GetUnitsPerEm falls back to.
  p["UnitsPerEm"] = i(FHeadTable ? FHeadTable->FUnitsPerEm : 0);
  p["BBox- XMin, YMin, XMax, YMax"] = f(box.XMin) + "," + f(box.YMin) + "," + f(box.XMax) + "," + f(box.YMax);
  p["SupportedEncodings"] = encodings;
  p["TableCount"] = i(GetTableCount());
  p["AvailableTables"] = GetAvailableTables();
  // The getters are wrapped in functions and run in the loop below. They capture this object by
  // reference, so the array must not outlive the call.
  const std::pair<const char*, std::function<S()>> names[] = {
      {"Copyright Notice", [&] { return GetCopyrightNotice(); }}, {"FontFamilyName", [&] { return GetFontFamilyName(); }},
      {"FontSubFamilyName", [&] { return GetFontSubFamilyName(); }},
      {"UniqueFontIdentifier", [&] { return GetUniqueFontIdentifier(); }},
      {"FullFontName", [&] { return GetFullFontName(); }}, {"Version", [&] { return GetVersion(); }},
      {"PostscriptName", [&] { return GetPostscriptName(); }}, {"Trademark", [&] { return GetTrademark(); }},
      {"Manufacturer", [&] { return GetManufacturer(); }}, {"Designer", [&] { return GetDesigner(); }},
      {"Description", [&] { return GetDescription(); }}, {"VendorURL", [&] { return GetVendorURL(); }},
      {"DesignerURL", [&] { return GetDesignerURL(); }},
      {"LicenseDescription", [&] { return GetLicenseDescription(); }},
      {"LicenseInfoURL", [&] { return GetLicenseInfoURL(); }},
      {"PreferredFamily", [&] { return GetPreferredFamily(); }},
      {"PreferredSubFamily", [&] { return GetPreferredSubFamily(); }},
      {"CompatibleFullName", [&] { return GetCompatibleFullName(); }}, {"SampleText", [&] { return GetSampleText(); }}};
  for (const auto& [key, get] : names) p[key] = get();
  // Unlike the names, these values are fetched while the array is built. int64_t holds signed and
  // unsigned 32-bit fields alike without changing their value.
  const std::pair<const char*, int64_t> numbers[] = {
      {"Bbox_xMin", GetBbox_xMin()}, {"Bbox_yMin", GetBbox_yMin()}, {"Bbox_xMax", GetBbox_xMax()},
      {"Bbox_yMax", GetBbox_yMax()}, {"HorizontalAscent", GetHorizontalAscent()},
      {"HorizontalDescent", GetHorizontalDescent()}, {"HorizontalLineGap", GetHorizontalLineGap()},
      {"AdvanceWidthMax", GetAdvanceWidthMax()}, {"MinLeftSideBearing", GetMinLeftSideBearing()},
      {"MinRightSideBearing", GetMinRightSideBearing()}, {"XMaxExtent", GetXMaxExtent()},
      {"HorizontalCaretSlopeRise", GetHorizontalCaretSlopeRise()},
      {"HorizontalCaretSlopeRun", GetHorizontalCaretSlopeRun()}, {"MaxPoints", GetMaxPoints()},
      {"MaxContours", GetMaxContours()}, {"MaxCompositePoints", GetMaxCompositePoints()},
      {"MaxCompositeContours", GetMaxCompositeContours()}, {"MaxZones", GetMaxZones()},
      {"MaxTwilightPoints", GetMaxTwilightPoints()}, {"MaxStorage", GetMaxStorage()},
      {"MaxFunctionDefs", GetMaxFunctionDefs()}, {"MaxInstructionDefs", GetMaxInstructionDefs()},
      {"MaxStackElements", GetMaxStackElements()}, {"MaxSizeOfInstructions", GetMaxSizeOfInstructions()},
      {"MaxComponentElements", GetMaxComponentElements()}, {"MaxComponentDepth", GetMaxComponentDepth()},
      {"AvgCharWidth", static_cast<int16_t>(GetAvgCharWidth())}, {"WeightClass", GetWeightClass()},
      {"WidthClass", GetWidthClass()}, {"Type", GetType()}, {"SubscriptXSize", GetSubscriptXSize()},
      {"SubscriptYSize", GetSubscriptYSize()}, {"SubscriptXOffset", GetSubscriptXOffset()},
      {"SubscriptYOffset", GetSubscriptYOffset()}, {"SuperscriptXSize", GetSuperscriptXSize()},
      {"SuperscriptYSize", GetSuperscriptYSize()}, {"SuperscriptXOffset", GetSuperscriptXOffset()},
      {"SuperscriptYOffset", GetSuperscriptYOffset()}, {"StrikeoutSize", GetStrikeoutSize()},
      {"StrikeoutPosition", GetStrikeoutPosition()}, {"FirstCharIndex", GetFirstCharIndex()},
      {"LastCharIndex", GetLastCharIndex()}, {"TypoAscender", GetTypoAscender()},
      {"TypoDescender", GetTypoDescender()}, {"TypoLineGap", GetTypoLineGap()}, {"WinAscent", GetWinAscent()},
      {"WinDescent", GetWinDescent()}, {"UnderlinePosition", GetUnderlinePosition()},
      {"UnderlineThickness", GetUnderlineThickness()}, {"FixedPitch", static_cast<int32_t>(GetFixedPitch())},
      {"MinMemType42", static_cast<int32_t>(GetMinMemType42())},
      {"MaxMemType42", static_cast<int32_t>(GetMaxMemType42())},
      {"MinMemType1", static_cast<int32_t>(GetMinMemType1())}, {"MaxMemType1", static_cast<int32_t>(GetMaxMemType1())},
      {"VerticalAscent", GetVerticalAscent()}, {"VerticalDescent", GetVerticalDescent()},
      {"VerticalLineGap", GetVerticalLineGap()}, {"AdvanceHeightMax", GetAdvanceHeightMax()},
      {"MinTopSideBearing", GetMinTopSideBearing()}, {"MinBottomSideBearing", GetMinBottomSideBearing()},
      {"YMaxExtent", GetYMaxExtent()}, {"VerticalCaretSlopeRise", GetVerticalCaretSlopeRise()},
      {"VerticalCaretSlopeRun", GetVerticalCaretSlopeRun()}, {"VerticalCaretOffset", GetVerticalCaretOffset()}};
  for (const auto& [key, value] : numbers) p[key] = i(value);
  // Kept out of the integer list because the angle can have a fraction, which std::to_string of an
  // int64_t would lose.
  p["ItalicAngle"] = f(GetItalicAngle());
  return p;
}

}  // namespace pdcore::kxFontEngine
