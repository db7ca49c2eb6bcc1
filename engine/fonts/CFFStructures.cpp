/*
 * Decodes the parts of a CFF program from a byte reader that is passed in and advanced, so a call
 * starts where the reader stands. An INDEX keeps its offsets and a pointer into the font bytes,
 * and copies an object only when asked for its bytes. DICT data become entries of operands with a
 * named operator, which are then found by name. The encoding needs the SIDs of the glyphs, so the
 * charset has to be known first.
 */
#include "engine/fonts/CFFStructures.h"

#include <algorithm>

#include "engine/fonts/CFFStandardData.h"
#include "engine/objects/kxMethods.h"

namespace pdcore::kxFontEngine {

namespace {

// A real operand's text longer than this is damage, not a number.
constexpr size_t kMaxRealDigits = 64;
// Operands of one DICT entry (the format's own stack limit is 48).
constexpr size_t kMaxDictOperands = 48;

}  // namespace

// ---- INDEX

bool TkxCFFIndex::Span(int32_t AIndex, const uint8_t*& AData, size_t& ASize) const {
  // Object i ends where object i + 1 begins, so there must be one more offset than objects. An
  // empty INDEX has no offsets and fails here, before front() is called.
  if (AIndex < 0 || AIndex >= Fcount || static_cast<size_t>(AIndex) + 1 >= FOffset.size()) return false;
  // Offsets out of order or outside the data make the object absent.
  const uint32_t first = FOffset.front(), start = FOffset[AIndex], end = FOffset[AIndex + 1];
  // The offsets are unsigned, so the order tests must come before the subtractions, which could
  // otherwise wrap to a huge size. With offsets 1, 4, 9, object 1 starts three bytes into the data
  // and has 5 bytes.
  if (start < first || end < start || end - first > FDataSize) return false;
  AData = FData + (start - first);
  ASize = end - start;
  return true;
}

TkxBytes TkxCFFIndex::GetBytes(int32_t AIndex) const {
  const uint8_t* p;
  size_t n;
  if (!Span(AIndex, p, n)) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  return TkxBytes(p, p + n);
}

TkxBytes TkxCFFIndex::GetBytes1(int32_t AIndex) const {
  const uint8_t* p;
  size_t n;
  return Span(AIndex, p, n) ? TkxBytes(p, p + n) : TkxBytes();
}

// ---- Operators

const std::vector<TkxCFFCommands>& TkxCFFCommands::Table() {
  static const std::vector<TkxCFFCommands> table = {
      {0, "version"}, {1, "Notice"}, {120, "Copyright"}, {2, "FullName"}, {3, "FamilyName"}, {4, "Weight"},
      {121, "isFixedPitch"}, {122, "ItalicAngle"}, {123, "UnderlinePosition"}, {124, "UnderlineThickness"},
      {125, "PaintType"}, {126, "CharstringType"}, {127, "FontMatrix"}, {13, "UniqueID"}, {5, "FontBBox"},
      {128, "StrokeWidth"}, {14, "XUID"}, {15, "charset"}, {16, "Encoding"}, {17, "Charstrings"}, {18, "Private"},
      {1220, "SyntheticBase"}, {1221, "PostScript"}, {1222, "BaseFontName"}, {1223, "BaseFontBlend"},
      {1230, "ROS"}, {1231, "CIDFontVersion"}, {1232, "CIDFontRevision"}, {1233, "CIDFontType"},
      {1234, "CIDCount"}, {1235, "UIDBase"}, {1236, "FDArray"}, {1237, "FDSelect"}, {1238, "FontName"},
      {6, "BlueValues"}, {7, "OtherBlues"}, {8, "FamilyBlues"}, {9, "FamilyOtherBlues"}, {129, "BlueScale"},
      {1210, "BlueShift"}, {1211, "BlueFuzz"}, {10, "StdHW"}, {11, "StdVW"}, {1212, "StemSnapH"},
      {1213, "StemSnapV"}, {1214, "ForceBold"}, {1217, "LanguageGroup"}, {1218, "ExpansionFactor"},
      {1219, "initialRandomSeed"}, {19, "Subrs"}, {20, "defaultWidthX"}, {21, "nominalWidthX"}};
  return table;
}

TkxCFFCommands TkxCFFCommands::GetOperator(int32_t AKey) {
  for (const TkxCFFCommands& c : Table())
    if (c.FCommandValue == AKey) return c;
  // An unknown operator keeps its key, so ReadEntry can finish the entry and go on with the rest
  // of the DICT.
  return {AKey, ""};
}

TkxCFFCommands TkxCFFCommands::GetOperator(const std::string& AName) {
  for (const TkxCFFCommands& c : Table())
    if (c.FCommandName == AName) return c;
  return {};
}

double TkxCFFDictEntry::GetNumber(size_t AIndex) const {
  if (AIndex >= FOperands.size()) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  return FOperands[AIndex];
}

const TkxCFFDictEntry* TkxCFFData::GetEntry(const std::string& AName) const {
  // Operators that the table lacks have an empty name, so an empty search would match the last of
  // them.
  if (AName.empty()) return nullptr;
  for (auto it = FDictEntries.rbegin(); it != FDictEntries.rend(); ++it)
    if (it->FOperators.FCommandName == AName) return &*it;
  return nullptr;
}

// ---- Header, INDEX and DICT decoding

namespace TkxCFFHeaderAndIndexReader {

TkxCFFHeader ReadHeader(TkxByteArrayReader& AReader) {
  TkxCFFHeader h;
  h.FMajor = AReader.ReadCard8();
  h.FMinor = AReader.ReadCard8();
  h.FHdrsize = AReader.ReadCard8();
  h.FOffsize = AReader.ReadOffSize();
  return h;
}

TkxCFFIndex ReadIndexData(TkxByteArrayReader& AReader) {
  TkxCFFIndex index;
  const int32_t count = AReader.ReadCard16();
  if (count < 0) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  index.Fcount = count;
  // An empty INDEX consists of its count alone; reading an offset size here would take a byte of
  // the next structure.
  if (count == 0) return index;
  index.FOffsize = AReader.ReadOffSize();
  if (index.FOffsize < 1 || index.FOffsize > 4) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  // Three objects with 2-byte offsets need (3 + 1) * 2 = 8 bytes. A count too large for the data
  // is refused before memory is taken for its offsets.
  const int64_t offsetBytes = (int64_t{count} + 1) * index.FOffsize;
  if (AReader.GetFilePointer() + offsetBytes > AReader.ALength()) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  index.FOffset.resize(static_cast<size_t>(count) + 1);
  for (uint32_t& o : index.FOffset) o = AReader.ReadOffset(index.FOffsize);
  const uint32_t first = index.FOffset.front(), last = index.FOffset.back();
  const int64_t dataStart = AReader.GetFilePointer();
  // Offsets count from the byte before the data, so the first must be at least 1; 1, 4, 9 mean 8
  // bytes of data.
  const int64_t size = last > first ? int64_t{last} - first : 0;
  if (first < 1 || dataStart + size > AReader.ALength()) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  // Object bytes are checked against the data again when taken.
  index.SetData(AReader.Data() + dataStart, static_cast<size_t>(size));
  // Leaves the reader behind the last object, where a following structure can be read directly.
  AReader.SetFilePointer(dataStart + size);
  return index;
}

// Ab0 has already been read. One byte covers -107 to 107, with 139 as 0; two bytes cover 108 to
// 1131 and -1131 to -108. For example, 247 followed by 10 gives 0 + 10 + 108 = 118.
int32_t ReadIntegerNumber(TkxByteArrayReader& AReader, int32_t Ab0) {
  if (Ab0 == 28) return AReader.ReadShort();
  if (Ab0 == 29) return AReader.ReadInt();
  if (Ab0 >= 32 && Ab0 <= 246) return Ab0 - 139;
  if (Ab0 >= 247 && Ab0 <= 250) return (Ab0 - 247) * 256 + AReader.ReadCard8() + 108;
  if (Ab0 >= 251 && Ab0 <= 254) return -(Ab0 - 251) * 256 - AReader.ReadCard8() - 108;
  return 0;
}

// A byte holds two 4-bit symbols, the high one first, and 15 ends the number. The bytes E3 A5 FF
// give "-3", ".5" and the end, so -3.5. Running out of data ends the number too.
double ReadRealNumber(TkxByteArrayReader& AReader) {
  static const char* const kNibbles[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", ".", "E", "E-", "", "-", ""};
  std::string text;
  for (;;) {
    const int32_t b = AReader.Read();
    if (b < 0) break;
    const int hi = b >> 4, lo = b & 15;
    if (hi != 15) text += kNibbles[hi];
    if (hi == 15 || lo == 15) break;
    text += kNibbles[lo];
    if (text.size() > kMaxRealDigits) throw EArgumentException(SFontDataDamaged);
  }
  // A real without digits (nothing but its end, or a sign) is 0, as other readers take it.
  if (text.find_first_of("0123456789") == std::string::npos) return 0;
  try {
    return StringToFloatLocale(text);
  } catch (const rtl::EConvertError&) {
    throw EArgumentException(SFontDataDamaged);
  }
}

int32_t ReadOperatorKey(TkxByteArrayReader& AReader, int32_t Ab0) {
  if (Ab0 != 12) return Ab0;
  const int32_t x = AReader.ReadCard8();
  return x <= 9 ? 120 + x : 1200 + x;
}

TkxCFFDictEntry ReadEntry(TkxByteArrayReader& AReader) {
  TkxCFFDictEntry entry;
  while (AReader.HasRemaining()) {
    const int32_t b0 = AReader.Read();
    if (b0 <= 21) {
      entry.FOperators = TkxCFFCommands::GetOperator(ReadOperatorKey(AReader, b0));
      return entry;
    }
    // Bytes that start no number (22 to 27, 31 and 255) still take an operand place, with the
    // value 0.
    double value = 0;
    if (b0 == 30)
      value = ReadRealNumber(AReader);
    else if (b0 == 28 || b0 == 29 || (b0 >= 32 && b0 <= 254))
      value = ReadIntegerNumber(AReader, b0);
    if (entry.FOperands.size() >= kMaxDictOperands) throw EArgumentOutOfRangeException(SFontLimitExceeded);
    entry.FOperands.push_back(value);
  }
  // Operands at the end of the data without an operator: an entry without operator.
  return entry;
}

TkxCFFData ReadDictData(TkxByteArrayReader& AReader) {
  TkxCFFData dict;
  while (AReader.HasRemaining()) dict.FDictEntries.push_back(ReadEntry(AReader));
  return dict;
}

}  // namespace TkxCFFHeaderAndIndexReader

// ---- Encodings

int32_t TkxCFFEncoding::GetSID(int32_t ACode) const {
  // The predefined encodings hold a pair for each of the 256 codes, so a code without a glyph
  // gives 0 there, not -1.
  for (auto it = FEncodingPairs.rbegin(); it != FEncodingPairs.rend(); ++it)
    if (it->FEncodingCode == ACode) return it->FEncodingSID;
  return -1;
}

int32_t TkxCFFEncoding::GetCode(int32_t ASid) const {
  for (auto it = FEncodingPairs.rbegin(); it != FEncodingPairs.rend(); ++it)
    if (it->FEncodingSID == ASid) return it->FEncodingCode;
  return -1;
}

TkxCFFEncoding TkxCFFEncoding::Standard() {
  TkxCFFEncoding e;
  for (int c = 0; c < 256; ++c) e.Add(c, CFFStandardEncodingSIDs()[c]);
  return e;
}

TkxCFFEncoding TkxCFFEncoding::Expert() {
  TkxCFFEncoding e;
  for (int c = 0; c < 256; ++c) e.Add(c, CFFExpertEncodingSIDs()[c]);
  return e;
}

TkxCFFEncoding ReadEncoding(TkxByteArrayReader& AReader, const std::vector<int32_t>& AGlyphSIDs) {
  TkxCFFEncoding e;
  const int32_t formatByte = AReader.ReadCard8();
  // The top bit tells that supplements follow: 0x81 is format 1 with supplements.
  e.FFormat = formatByte & 0x7F;
  // Element 0 of AGlyphSIDs belongs to glyph 1; a glyph beyond the list gets SID 0.
  auto sidOf = [&](size_t AGlyph) { return AGlyph >= 1 && AGlyph <= AGlyphSIDs.size() ? AGlyphSIDs[AGlyph - 1] : 0; };
  if (e.FFormat == 0) {
    const int32_t n = AReader.ReadCard8();
    for (int32_t i = 0; i < n; ++i) e.Add(AReader.ReadCard8(), sidOf(static_cast<size_t>(i) + 1));
  } else if (e.FFormat == 1) {
    const int32_t ranges = AReader.ReadCard8();
    // The glyph number runs on across ranges: first 65 with left 2 gives codes 65 to 67 to glyphs
    // 1 to 3, and the next range begins with glyph 4.
    size_t glyph = 1;
    for (int32_t r = 0; r < ranges; ++r) {
      const int32_t first = AReader.ReadCard8(), left = AReader.ReadCard8();
      for (int32_t k = 0; k <= left; ++k) e.Add(first + k, sidOf(glyph++));
    }
  } else {
    throw EFileNotSupportedExceptions(SUnableToReadEncoding);
  }
  // Supplements are kept apart from the pairs, so GetSID and GetCode do not see them. FGlyph
  // receives the SID read here, not a glyph index.
  if (formatByte & 0x80) {
    const int32_t n = AReader.ReadCard8();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t code = AReader.ReadCard8();
      e.FSupplement.push_back({code, AReader.ReadSID()});
    }
  }
  return e;
}

// ---- Charsets

void TkxCFFCharset::Add(int32_t ASid, std::string AName) {
  const int32_t index = static_cast<int32_t>(FCharsetPairs.size());
  FBySid[ASid] = index;
  // The name map must take its copy of AName before the pair below moves the string away.
  FByName.emplace(AName, index);
  FCharsetPairs.push_back({ASid, std::move(AName)});
}

int32_t TkxCFFCharset::GetSID(const std::string& AName) const {
  auto it = FByName.find(AName);
  return it == FByName.end() ? -1 : FCharsetPairs[it->second].FCharsetSID;
}

std::string TkxCFFCharset::GetName(int32_t ASid) const {
  auto it = FBySid.find(ASid);
  return it == FBySid.end() ? std::string() : FCharsetPairs[it->second].FCharsetName;
}

int32_t TkxCFFCharset::GetGlyph(int32_t ASid) const {
  auto it = FBySid.find(ASid);
  // Pair 0 is glyph 1, hence the + 1. The 0 for an absent SID is the index of .notdef.
  return it == FBySid.end() ? 0 : it->second + 1;
}

TkxCFFCharset ReadCharset(TkxByteArrayReader& AReader, int32_t AnGlyphs, const TkxCFFStringLookup& AReadString) {
  TkxCFFCharset charset;
  charset.FFormat = AReader.ReadCard8();
  // Glyph 0 is not stored, so a font of 4 glyphs needs 3 pairs.
  const int32_t needed = AnGlyphs - 1;
  auto name = [&](int32_t ASid) {
    std::string n = AReadString(ASid);
    // Without a string, SID 500 is named "glyph500", so unnamed glyphs with different SIDs do not
    // share one empty name.
    return n.empty() ? "glyph" + std::to_string(ASid) : n;
  };
  if (charset.FFormat == 0) {
    for (int32_t i = 0; i < needed && AReader.HasRemaining(); ++i) {
      const int32_t sid = AReader.ReadSID();
      charset.Add(sid, name(sid));
    }
  } else if (charset.FFormat == 1 || charset.FFormat == 2) {
    int32_t covered = 0;
    while (covered < needed && AReader.HasRemaining()) {
      const int32_t first = AReader.ReadSID();
      const int32_t left = charset.FFormat == 1 ? AReader.ReadCard8() : AReader.ReadCard16();
      if (left < 0) break;
      // With 3 pairs needed, a range of first 10 and left 4 adds SIDs 10, 11 and 12 and is cut
      // there.
      for (int32_t k = 0; k <= left && covered < needed; ++k, ++covered) charset.Add(first + k, name(first + k));
    }
  }
  // Data that end early give a shorter charset, and an unknown format gives one without pairs;
  // ReadEncoding throws for an unknown format.
  return charset;
}

}  // namespace pdcore::kxFontEngine
