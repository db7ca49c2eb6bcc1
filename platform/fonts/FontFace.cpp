/*
 * Turns a font file or a block of memory into a reference-counted TFontFace that answers questions
 * about metrics, glyphs, outlines and character mappings. Open does the eager work: it opens the
 * FreeType face, reads flags and metrics, copies the advances and rebuilds a collection member as
 * a file of its own. The Unicode map and the shaping font are made on first use. Later queries
 * read these stored values, or take the FreeType lock and select the charmap or size they need,
 * because that selection is state shared by all users of the face. SharedFace and FindFace add a
 * process-wide cache on top.
 */
#include "platform/fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_CID_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>

#include "platform/fonts/FontConsts.h"
#include "platform/fonts/TextServices.h"

namespace fonts {

namespace {

// FreeType's library object is not safe for concurrent use: every call goes through
// this one lock.
std::mutex& FreeTypeLock() {
  static std::mutex lock;
  return lock;
}

FT_Library Library() {
  // Initialised on the first call and kept for the life of the process. A failed start stays null,
  // which Open reports as EFontError.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

FT_Face AsFace(void* AFace) { return static_cast<FT_Face>(AFace); }

uint32_t TagOf(std::string_view ATag) {
  uint32_t tag = 0;
  // The first character ends up in the highest byte, and short tags are padded with spaces: "glyf"
  // gives 0x676C7966, and "cvt" is treated as "cvt ".
  for (size_t i = 0; i < 4; ++i) tag = (tag << 8) | static_cast<uint8_t>(i < ATag.size() ? ATag[i] : ' ');
  return tag;
}

void PutU16(std::vector<uint8_t>& AOut, uint32_t AValue) {
  AOut.push_back(static_cast<uint8_t>(AValue >> 8));
  AOut.push_back(static_cast<uint8_t>(AValue));
}
void PutU32(std::vector<uint8_t>& AOut, uint32_t AValue) {
  PutU16(AOut, AValue >> 16);
  PutU16(AOut, AValue & 0xFFFF);
}

TFamilyKind FamilyKindOf(const TT_OS2* AOS2, bool AFixedPitch) {
  // Fixed pitch outranks the classification in the OS/2 table, so a monospaced font with serifs is
  // still Modern. After that PANOSE is asked first, and the family class only when PANOSE gives no
  // answer.
  if (AFixedPitch) return TFamilyKind::Modern;
  if (!AOS2) return TFamilyKind::Unknown;
  const FT_Byte* panose = AOS2->panose;
  switch (panose[0]) {
    case 2:
      if (panose[1] >= 11 && panose[1] <= 15) return TFamilyKind::Swiss;
      if (panose[1] >= 2 && panose[1] <= 10) return TFamilyKind::Roman;
      break;
    case 3: return TFamilyKind::Script;
    case 4:
    case 5: return TFamilyKind::Decorative;
    default: break;
  }
  // The class is the high byte: 0x0801 gives 8 and so Swiss. The cast to unsigned keeps a negative
  // field from shifting in sign bits.
  switch (static_cast<uint16_t>(AOS2->sFamilyClass) >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return TFamilyKind::Roman;
    case 8: return TFamilyKind::Swiss;
    case 10: return TFamilyKind::Script;
    case 9: case 12: return TFamilyKind::Decorative;
    default: return TFamilyKind::Unknown;
  }
}

std::vector<uint8_t> ReadWholeFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary | std::ios::ate);
  if (!in) throw EFontError(std::string(SFontCannotOpen) + AFileName);
  // The stream was opened at its end, so the position is the file size. Checking it before the
  // allocation keeps empty and oversized files from being read at all.
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > cMaxFontFileSize) throw EFontError(std::string(SFontCannotOpen) + AFileName);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw EFontError(std::string(SFontCannotOpen) + AFileName);
  return bytes;
}

const std::vector<uint8_t>& EmptyBytes() {
  static const std::vector<uint8_t> empty;
  return empty;
}

}  // namespace

rtl::RefPtr<TFontFace> TFontFace::Load(const std::string& AFileName, int AFaceIndex) {
  rtl::RefPtr<TFontFace> face(new TFontFace());
  face->FFileName = AFileName;
  face->FFileBytes = ReadWholeFile(AFileName);
  face->Open(AFaceIndex);
  return face;
}

rtl::RefPtr<TFontFace> TFontFace::LoadFromMemory(std::vector<uint8_t> AData, int AFaceIndex) {
  if (AData.empty() || static_cast<int64_t>(AData.size()) > cMaxFontFileSize) throw EFontError(SFontNotParsed);
  rtl::RefPtr<TFontFace> face(new TFontFace());
  face->FFileBytes = std::move(AData);
  face->Open(AFaceIndex);
  return face;
}

TFontFace::~TFontFace() {
  // The shaping font goes first, while the FFileBytes it was created from still exist. Both
  // pointers are tested because a face whose Open threw is destroyed too, with neither of them
  // set.
  if (FShapingFont) TextServices().DestroyShapingFont(FShapingFont);
  if (FFace) {
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Done_Face(AsFace(FFace));
  }
}

void TFontFace::Open(int AFaceIndex) {
  // The lock is held to the end of Open, including ReadMetrics and BuildFontData. It is not
  // recursive, so neither of those may take it again or call a method that does, such as TableData
  // or UnicodeMap.
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (!library || AFaceIndex < 0 ||
      FT_New_Memory_Face(library, FFileBytes.data(), static_cast<FT_Long>(FFileBytes.size()), AFaceIndex, &face) != 0 ||
      !face)
    throw EFontError(SFontNotParsed);
  // FreeType reads from FFileBytes for as long as the face is open, so that vector must not be
  // changed or reallocated from here on. Storing the pointer at once lets the destructor close the
  // face if a later step throws.
  FFace = face;
  FFaceIndex = AFaceIndex;
  FFaceCount = static_cast<int>(std::max<FT_Long>(face->num_faces, 1));
  FCharmapCount = face->num_charmaps;
  FFirstEncoding = face->num_charmaps > 0 ? static_cast<uint32_t>(face->charmaps[0]->encoding) : 0;
  // Recorded now because later lookups select other charmaps on the same face, after which
  // face->charmap no longer shows the default choice.
  FDefaultEncoding = face->charmap ? static_cast<uint32_t>(face->charmap->encoding) : FFirstEncoding;
  FLineSpacing = face->height;
  FHheaAscender = face->ascender;
  FHheaDescender = face->descender;
  PS_PrivateRec privateDict;
  FForceBold = FT_Get_PS_Font_Private(face, &privateDict) == 0 && privateDict.force_bold != 0;
  FSfnt = FT_IS_SFNT(face);
  FScalable = FT_IS_SCALABLE(face);
  if (FSfnt) {
    FT_ULong length = 0;
    // A null buffer with a length of 0 asks FreeType for the table's size only. A font with a
    // non-empty glyph table counts as TrueType; an sfnt with CFF outlines does not.
    FTrueType = FT_Load_Sfnt_Table(face, TagOf("glyf"), 0, nullptr, &length) == 0 && length > 0;
  }
  FFamily = face->family_name ? face->family_name : "";
  FStyle = face->style_name ? face->style_name : "";
  for (int i = 0; i < face->num_charmaps; ++i) {
    if (face->charmaps[i]->encoding == FT_ENCODING_UNICODE) FHasUnicodeMap = true;
    if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) FHasSymbolMap = true;
  }
  // Must follow the charmap loop and the FSfnt test, as ReadMetrics uses all three flags.
  ReadMetrics();
  BuildFontData();
}

void TFontFace::ReadMetrics() {
  FT_Face face = AsFace(FFace);
  TFontMetrics& m = FMetrics;
  // Bitmap-only faces have no em size. The substitute keeps the divisions in TextWidth and
  // LineHeight away from zero.
  m.UnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  m.NumGlyphs = static_cast<int32_t>(std::max<FT_Long>(face->num_glyphs, 0));
  m.XMin = static_cast<int32_t>(face->bbox.xMin);
  m.YMin = static_cast<int32_t>(face->bbox.yMin);
  m.XMax = static_cast<int32_t>(face->bbox.xMax);
  m.YMax = static_cast<int32_t>(face->bbox.yMax);
  m.Ascent = face->ascender;
  // Descent is kept as a positive distance below the baseline, so -200 becomes 200 and LineHeight
  // can simply add it to Ascent.
  m.Descent = face->descender < 0 ? -face->descender : face->descender;
  m.MaxAdvance = face->max_advance_width;
  m.UnderlinePosition = face->underline_position;
  m.UnderlineThickness = face->underline_thickness;
  m.FixedPitch = FT_IS_FIXED_WIDTH(face);
  m.Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  m.Weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
  m.Symbolic = FHasSymbolMap && !FHasUnicodeMap;
  // Estimates for fonts without an OS/2 table; the block below replaces them when there is one.
  m.StrikeoutSize = m.UnderlineThickness;
  m.StrikeoutPosition = m.Ascent / 3;
  const auto* os2 = static_cast<const TT_OS2*>(FSfnt ? FT_Get_Sfnt_Table(face, FT_SFNT_OS2) : nullptr);
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF) {
    // Both values are replaced together, and only if the pair is not all zero; otherwise the
    // general ascender and descender stay.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      m.Ascent = os2->usWinAscent;
      m.Descent = os2->usWinDescent;
    }
    m.AvgCharWidth = os2->xAvgCharWidth;
    m.StrikeoutSize = os2->yStrikeoutSize;
    m.StrikeoutPosition = os2->yStrikeoutPosition;
    m.Weight = os2->usWeightClass > 0 ? os2->usWeightClass : m.Weight;
    // The capital and x-height fields exist only from version 2 of the table on. For older ones
    // CapHeight is measured below.
    if (os2->version >= 2) {
      m.CapHeight = os2->sCapHeight;
      m.XHeight = os2->sxHeight;
    }
  }
  if (const auto* post = static_cast<const TT_Postscript*>(FSfnt ? FT_Get_Sfnt_Table(face, FT_SFNT_POST) : nullptr)) {
    // The angle is a 16.16 fixed-point number: -786432 / 65536 is -12 degrees.
    m.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;
    m.FixedPitch = m.FixedPitch || post->isFixedPitch != 0;
  } else {
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) == 0) m.ItalicAngle = static_cast<double>(info.italic_angle);
  }
  if (m.CapHeight == 0) {
    // Without a stated capital height, the top of an unscaled "H" is used, in font units. If the
    // font has no such glyph, or it measures 0, the ascent stands in.
    const FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (h != 0 && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE) == 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      m.CapHeight = static_cast<int32_t>(box.yMax);
    }
    if (m.CapHeight == 0) m.CapHeight = m.Ascent;
  }
  // Comes after the post table has been read, because that table can still turn FixedPitch on.
  m.FamilyKind = FamilyKindOf(os2, m.FixedPitch);

  // One advance per glyph in font units. The vector is sized even when FreeType cannot deliver the
  // widths, so that AdvanceWidth then returns 0.
  FAdvances.assign(static_cast<size_t>(m.NumGlyphs), 0);
  if (m.NumGlyphs > 0) {
    std::vector<FT_Fixed> advances(static_cast<size_t>(m.NumGlyphs), 0);
    if (FT_Get_Advances(face, 0, static_cast<FT_UInt>(m.NumGlyphs), FT_LOAD_NO_SCALE, advances.data()) == 0)
      for (size_t i = 0; i < advances.size(); ++i) FAdvances[i] = static_cast<int32_t>(advances[i]);
  }
  if (m.AvgCharWidth == 0) {
    // Averages only glyphs that advance, so combining marks of width 0 do not pull the result
    // down: 500, 700 and 0 give 600. With no positive width, half an em is assumed.
    int64_t sum = 0, count = 0;
    for (int32_t a : FAdvances)
      if (a > 0) sum += a, ++count;
    m.AvgCharWidth = count > 0 ? static_cast<int32_t>(sum / count) : m.UnitsPerEm / 2;
  }
}

// A face of a collection becomes a file of its own: the offset table, the directory
// and the tables, each table at a 4-byte boundary.
void TFontFace::BuildFontData() {
  // A file that is not a collection already stands alone. FFontData stays empty then, and FontData
  // hands out FFileBytes.
  if (!FSfnt || FFileBytes.size() < 4 || std::memcmp(FFileBytes.data(), "ttcf", 4) != 0) return;
  FT_Face face = AsFace(FFace);
  std::vector<std::pair<FT_ULong, FT_ULong>> tables;  // tag, length
  FT_ULong count = 0;
  if (FT_Sfnt_Table_Info(face, 0, nullptr, &count) != 0) return;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_ULong tag = 0, length = 0;
    if (FT_Sfnt_Table_Info(face, i, &tag, &length) == 0) tables.emplace_back(tag, length);
  }
  // Readers may search the directory by bisection, so its entries must be in ascending tag order.
  std::sort(tables.begin(), tables.end());
  const auto n = static_cast<uint32_t>(tables.size());
  // Finds the largest power of two not above n, for the search fields of the offset table. With 10
  // tables, power is 8 and log2 is 3, so the fields written below are 10, 128, 3 and 32.
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  std::vector<uint8_t> out;
  // The face keeps its own sfnt version (TrueType or 'OTTO' for CFF outlines), read from
  // its offset table in the collection.
  uint32_t version = 0x00010000;
  // FreeType uses the upper 16 bits of a face index for named instances; the position in the
  // collection is in the lower 16.
  const size_t position = static_cast<size_t>(FFaceIndex & 0xFFFF);
  // The collection header takes 12 bytes and is followed by one 4-byte offset per face. Face 2
  // therefore has its offset at bytes 20 to 23, and the file must hold at least 24 bytes.
  if (FFileBytes.size() >= 16 + 4 * position) {
    const uint8_t* at = FFileBytes.data() + 12 + 4 * position;
    const size_t offset = size_t{at[0]} << 24 | size_t{at[1]} << 16 | size_t{at[2]} << 8 | at[3];
    if (offset + 4 <= FFileBytes.size()) {
      const uint8_t* v = FFileBytes.data() + offset;
      version = uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 | uint32_t{v[2]} << 8 | v[3];
    }
  }
  PutU32(out, version);
  PutU16(out, n);
  PutU16(out, power * 16);
  PutU16(out, log2);
  PutU16(out, n * 16 - power * 16);
  std::vector<uint8_t> body;
  // Table offsets count from the start of the file, so the first table begins after the 12-byte
  // header and 16 bytes per entry: at 172 for 10 tables.
  const size_t dirEnd = 12 + 16 * static_cast<size_t>(n);
  for (const auto& [tag, length] : tables) {
    std::vector<uint8_t> data(length);
    FT_ULong got = length;
    if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, data.data(), &got) != 0) data.clear();
    while (data.size() % 4 != 0) data.push_back(0);
    // The checksum is the sum of big-endian 32-bit words, wrapping on overflow. The zero padding
    // above makes the last word complete, while the directory keeps the unpadded length: a table
    // of 10 bytes takes up 12 but is listed with 10.
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4)
      sum += (uint32_t{data[i]} << 24) | (uint32_t{data[i + 1]} << 16) | (uint32_t{data[i + 2]} << 8) | data[i + 3];
    PutU32(out, static_cast<uint32_t>(tag));
    PutU32(out, sum);
    PutU32(out, static_cast<uint32_t>(dirEnd + body.size()));
    PutU32(out, static_cast<uint32_t>(length));
    body.insert(body.end(), data.begin(), data.end());
  }
  out.insert(out.end(), body.begin(), body.end());
  FFontData = std::move(out);
}

std::string TFontFace::PostScriptName() const {
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  const char* name = FT_Get_Postscript_Name(AsFace(FFace));
  return name ? name : "";
}

const std::vector<uint8_t>& TFontFace::FontData() const {
  // The returned reference points to a member, or to the static empty vector for fonts that are
  // not sfnt, so a caller must keep the face alive while using it.
  if (!FSfnt) return EmptyBytes();
  return FFontData.empty() ? FFileBytes : FFontData;
}

std::vector<uint8_t> TFontFace::TableData(std::string_view ATag) const {
  std::vector<uint8_t> data;
  if (!FSfnt) return data;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_ULong length = 0;
  const FT_ULong tag = TagOf(ATag);
  // The first call only asks for the length, the second fills the buffer. A missing table, an
  // empty one and a failed read all come back as an empty vector.
  if (FT_Load_Sfnt_Table(AsFace(FFace), tag, 0, nullptr, &length) != 0 || length == 0) return data;
  data.resize(length);
  if (FT_Load_Sfnt_Table(AsFace(FFace), tag, 0, data.data(), &length) != 0) data.clear();
  return data;
}

const std::vector<std::pair<char32_t, uint32_t>>& TFontFace::UnicodeMap() const {
  // Built once, on first use; afterwards the map never changes, so it is read without a lock. If
  // the charmap cannot be selected, the map stays empty for good.
  std::call_once(FMapOnce, [this] {
    if (!FHasUnicodeMap) return;
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Face face = AsFace(FFace);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return;
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    // FreeType reports the end of the charmap with glyph 0. Codes arrive in ascending order, which
    // the binary search in GlyphIndex depends on. The size limit bounds the loop.
    while (glyph != 0 && FUnicodeMap.size() < cMaxMappedCharacters) {
      FUnicodeMap.emplace_back(static_cast<char32_t>(code), glyph);
      code = FT_Get_Next_Char(face, code, &glyph);
    }
  });
  return FUnicodeMap;
}

uint32_t TFontFace::GlyphIndex(char32_t ACodePoint) const {
  const auto& map = UnicodeMap();
  auto it = std::lower_bound(map.begin(), map.end(), ACodePoint,
                             [](const std::pair<char32_t, uint32_t>& e, char32_t c) { return e.first < c; });
  return it != map.end() && it->first == ACodePoint ? it->second : 0;
}

uint32_t TFontFace::SymbolGlyphIndex(uint32_t ACode) const {
  if (!FHasSymbolMap) return 0;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  // Selected on each call, since another lookup may have left a different charmap active on the
  // shared face.
  if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return 0;
  FT_UInt glyph = FT_Get_Char_Index(face, ACode);
  // Symbol fonts usually place their characters from 0xF000 upwards, so a byte code such as 0x41
  // that has no glyph is tried again as 0xF041.
  if (glyph == 0 && ACode < 0x100) glyph = FT_Get_Char_Index(face, 0xF000 + ACode);
  return glyph;
}

int32_t TFontFace::AdvanceWidth(uint32_t AGlyph) const {
  // Needs no lock, as FAdvances is filled during Open and only read afterwards. An index outside
  // the font has width 0.
  return AGlyph < FAdvances.size() ? FAdvances[AGlyph] : 0;
}

int32_t TFontFace::OutlinePointCount(uint32_t AGlyph) const {
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  if (AGlyph >= static_cast<uint32_t>(FMetrics.NumGlyphs) || FT_Load_Glyph(face, AGlyph, FT_LOAD_NO_SCALE) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return -1;
  // An empty outline, such as that of a space, gives 0, which stays distinct from the -1 for a
  // glyph that cannot be loaded or is no outline.
  return face->glyph->outline.n_points;
}

namespace {

// FreeType's outline walker hands each segment to these; the records go straight into
// the vector passed as the walker's user data, at the scale chosen by the caller.
struct TOutlineSink {
  std::vector<double>* Records;
  double Scale;
};

void Put(TOutlineSink* ASink, TOutlineOp AOp, std::initializer_list<const FT_Vector*> APoints) {
  // A record is the operation followed by its x, y pairs, all as doubles, so its length follows
  // from the operation: 3 values for a move or line, 5 for a conic and 7 for a cubic curve.
  ASink->Records->push_back(AOp);
  for (const FT_Vector* p : APoints) {
    ASink->Records->push_back(static_cast<double>(p->x) * ASink->Scale);
    ASink->Records->push_back(static_cast<double>(p->y) * ASink->Scale);
  }
}
// The comma yields 0, which tells FreeType to go on; any other value would stop the walk through
// the outline.
int MoveTo(const FT_Vector* ATo, void* AUser) { return Put(static_cast<TOutlineSink*>(AUser), opMoveTo, {ATo}), 0; }
int LineTo(const FT_Vector* ATo, void* AUser) { return Put(static_cast<TOutlineSink*>(AUser), opLineTo, {ATo}), 0; }
int ConicTo(const FT_Vector* AControl, const FT_Vector* ATo, void* AUser) {
  return Put(static_cast<TOutlineSink*>(AUser), opConicTo, {AControl, ATo}), 0;
}
int CubicTo(const FT_Vector* AControl1, const FT_Vector* AControl2, const FT_Vector* ATo, void* AUser) {
  return Put(static_cast<TOutlineSink*>(AUser), opCubicTo, {AControl1, AControl2, ATo}), 0;
}

// Pixel sizes are set in 26.6 units; sizes beyond this are refused as FreeType would
// overflow its scaled metrics.
constexpr double cMaxEmSize = 1 << 20;

}  // namespace

// Setting a size resets the hinting state, so it is done only when the size changes.
// Called under the FreeType lock.
bool TFontFace::SetEmSize(double AEmSize) const {
  if (FSizeSet == AEmSize) return true;
  // Forgets the old size before trying the new one, so that after a failure the next call sets its
  // size again instead of relying on an unknown state.
  FSizeSet = -1;
  // The size is rounded to 1/64 units: 12 becomes 768. At 72 dpi a point equals a pixel, so the em
  // size needs no further conversion.
  if (FT_Set_Char_Size(AsFace(FFace), 0, static_cast<FT_F26Dot6>(AEmSize * 64 + 0.5), 72, 72) != 0) return false;
  FSizeSet = AEmSize;
  return true;
}

int TFontFace::LoadGlyph(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AOutline,
                         bool ARecords) const {
  AOutline = TGlyphOutline();
  // Written as a negated range test so that NaN is refused as well. AOutline was cleared before,
  // so a refused call does not leave the previous glyph's values behind.
  if (!(AEmSize >= 0 && AEmSize <= cMaxEmSize) || AGlyph >= static_cast<uint32_t>(FMetrics.NumGlyphs))
    return cGlyphNotLoaded;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  // An em size of 0 asks for plain font units: nothing is scaled or hinted, and AHinted has no
  // effect. With a real size FreeType delivers 1/64 pixels, so a coordinate of 640 becomes 10.0.
  FT_Int32 flags = FT_LOAD_NO_SCALE;
  double scale = 1;
  if (AEmSize > 0) {
    if (!SetEmSize(AEmSize)) return cGlyphNotLoaded;
    flags = AHinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
    scale = 1.0 / 64;
  }
  if (const FT_Error error = FT_Load_Glyph(face, AGlyph, flags); error != 0) return error;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return cGlyphNotOutline;
  FT_Outline& outline = slot->outline;
  if (ARecords) {
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    TOutlineSink sink{&AOutline.Records, scale};
    if (const FT_Error error = FT_Outline_Decompose(&outline, &funcs, &sink); error != 0) return error;
  }
  FT_BBox box;
  // This is the box around all points, control points included, so it can be larger than the curve
  // itself.
  FT_Outline_Get_CBox(&outline, &box);
  AOutline.XMin = static_cast<double>(box.xMin) * scale;
  AOutline.YMin = static_cast<double>(box.yMin) * scale;
  AOutline.XMax = static_cast<double>(box.xMax) * scale;
  AOutline.YMax = static_cast<double>(box.yMax) * scale;
  AOutline.AdvanceX = static_cast<double>(slot->advance.x) * scale;
  AOutline.AdvanceY = static_cast<double>(slot->advance.y) * scale;
  AOutline.VertAdvance = static_cast<double>(slot->metrics.vertAdvance) * scale;
  AOutline.EvenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
  AOutline.Reverse = (outline.flags & FT_OUTLINE_REVERSE_FILL) != 0;
  return 0;
}

int TFontFace::GlyphOutline(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AOutline) const {
  return LoadGlyph(AGlyph, AEmSize, AHinted, AOutline, true);
}

int TFontFace::GlyphMetrics(uint32_t AGlyph, double AEmSize, bool AHinted, TGlyphOutline& AMetrics) const {
  // Same path as GlyphOutline without the walk over the segments: Records stays empty and the
  // other fields are filled alike.
  return LoadGlyph(AGlyph, AEmSize, AHinted, AMetrics, false);
}

double TFontFace::Kerning(uint32_t ALeft, uint32_t ARight, double AEmSize) const {
  if (!(AEmSize >= 0 && AEmSize <= cMaxEmSize)) return 0;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{0, 0};
  // At size 0 the distance is in font units and is returned as it is; otherwise it is in 1/64
  // pixels and divided by 64 below. Fonts without kerning give 0.
  if (AEmSize == 0) return FT_Get_Kerning(face, ALeft, ARight, FT_KERNING_UNSCALED, &delta) == 0 ? delta.x : 0;
  if (!SetEmSize(AEmSize) || FT_Get_Kerning(face, ALeft, ARight, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return static_cast<double>(delta.x) / 64;
}

uint32_t TFontFace::CharmapGlyphIndex(uint32_t ACode, uint32_t AOnlyEncoding) const {
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  if (face->num_charmaps == 0) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return FT_Get_Char_Index(face, ACode);
  }
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap map = face->charmaps[i];
    // An AOnlyEncoding of 0 accepts all charmaps. Otherwise maps with other encodings are skipped,
    // except the last one, which serves as a fallback: with three maps and no match, only the
    // third is searched.
    if (AOnlyEncoding != 0 && static_cast<uint32_t>(map->encoding) != AOnlyEncoding && i + 1 < face->num_charmaps)
      continue;
    if (FT_Set_Charmap(face, map) != 0) continue;
    if (const FT_UInt glyph = FT_Get_Char_Index(face, ACode); glyph != 0) return glyph;
  }
  return 0;
}

uint32_t TFontFace::GlyphIndexByName(const std::string& AName) const {
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Face face = AsFace(FFace);
  if (!FT_HAS_GLYPH_NAMES(face)) return 0;
  return FT_Get_Name_Index(face, AName.c_str());
}

bool TFontFace::IsCIDKeyed() const {
  if (FTrueType) return false;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Bool keyed = 0;
  return FT_Get_CID_Is_Internally_CID_Keyed(AsFace(FFace), &keyed) == 0 && keyed;
}

uint32_t TFontFace::GlyphCID(uint32_t AGlyph) const {
  if (FTrueType) return AGlyph;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  FT_Bool keyed = 0;
  FT_UInt cid = 0;
  // Outside CID-keyed fonts the glyph index itself is the answer, as it is when the lookup fails,
  // so callers get no separate error signal.
  if (FT_Get_CID_Is_Internally_CID_Keyed(AsFace(FFace), &keyed) != 0 || !keyed ||
      FT_Get_CID_From_Glyph_Index(AsFace(FFace), AGlyph, &cid) != 0)
    return AGlyph;
  return cid;
}

void* TFontFace::ShapingFont() const {
  std::call_once(FShapingOnce, [this] {
    FShapingFont =
        TextServices().CreateShapingFont(FFileBytes.data(), FFileBytes.size(), FFaceIndex, FMetrics.UnitsPerEm);
  });
  return FShapingFont;
}

double TFontFace::TextWidth(std::u32string_view AText, double AEmSize) const {
  // Summed as integers in font units and scaled once at the end, so no rounding builds up.
  // Advances of 500 and 600 at 1000 units per em and size 12 give 13.2. Kerning is not included.
  int64_t units = 0;
  for (char32_t c : AText) {
    uint32_t glyph = GlyphIndex(c);
    if (glyph == 0 && FMetrics.Symbolic) glyph = SymbolGlyphIndex(c);
    units += AdvanceWidth(glyph);
  }
  return static_cast<double>(units) * AEmSize / FMetrics.UnitsPerEm;
}

double TFontFace::LineHeight(double AEmSize) const {
  return static_cast<double>(FMetrics.Ascent + FMetrics.Descent) * AEmSize / FMetrics.UnitsPerEm;
}

namespace {

using TFaceCache = std::map<std::pair<std::string, int>, rtl::RefPtr<TFontFace>>;

// A file that cannot be loaded is remembered as nil, so it is not read again.
rtl::RefPtr<TFontFace> LoadOnce(const std::pair<std::string, int>& AKey) {
  static std::mutex lock;
  static TFaceCache cache;
  // Held during the load as well, so two threads asking for the same face cannot both read it;
  // requests for other faces wait meanwhile. The FreeType lock is taken inside this one, so code
  // holding that lock must not call in here.
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(AKey); it != cache.end()) return it->second;
  rtl::RefPtr<TFontFace> face;
  try {
    face = TFontFace::Load(AKey.first, AKey.second);
  } catch (const EFontError&) {
  }
  cache.emplace(AKey, face);
  return face;
}

}  // namespace

rtl::RefPtr<TFontFace> SharedFace(const std::string& AFileName, int AFaceIndex) {
  return LoadOnce(std::make_pair(AFileName, AFaceIndex));
}

rtl::RefPtr<TFontFace> FindFace(const TFontRequest& ARequest, bool* ACoversLanguage, bool* AFamilyFound) {
  TFontMatch match;
  // Without a match the result is null and both output flags keep the values the caller gave them.
  if (!FindFont(ARequest, match)) return {};
  if (ACoversLanguage) *ACoversLanguage = match.CoversLanguage;
  if (AFamilyFound) *AFamilyFound = match.FamilyFound;
  rtl::RefPtr<TFontFace> face = SharedFace(match.FileName, match.FaceIndex);
  // An installed file that FreeType cannot read gives way to the fallback families.
  for (const char* family : cFallbackFamilies) {
    if (face) break;
    // Only the family is replaced; the rest of the request still applies. The flags are updated
    // only when a fallback really loads, and AFamilyFound then becomes false because the face is
    // not of the requested family.
    TFontRequest fallback = ARequest;
    fallback.Family = family;
    if (!FindFont(fallback, match)) continue;
    face = SharedFace(match.FileName, match.FaceIndex);
    if (face && ACoversLanguage) *ACoversLanguage = match.CoversLanguage;
    if (face && AFamilyFound) *AFamilyFound = false;
  }
  return face;
}

}  // namespace fonts
