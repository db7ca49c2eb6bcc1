/*
 * Reads a CFF font program, bare or inside a PostScript wrapper, and answers for its metrics,
 * names and glyph outlines. Check has to succeed first: it finds the data start, reads the header
 * and the four leading INDEXes, and has ParseFont build one layout for each font, with ReadPrivate
 * adding local subroutines, widths and hints. Offsets in the Top DICT count from FPointerAfterDSC,
 * so they go through SubReader, which adds it. The query methods then use the first font; outlines
 * are interpreted on first request and kept in FCache.
 */
#include "engine/fonts/CFFHandler.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/fonts/CFFStandardData.h"
#include "engine/fonts/Type1Glyphs.h"
#include "engine/objects/kxMethods.h"

namespace pdcore::kxFontEngine {

namespace {

namespace R = TkxCFFHeaderAndIndexReader;

// Font DICTs of one CID-keyed font (FDSelect stores an 8-bit index).
constexpr int32_t kMaxFontDicts = 256;

double Number(const TkxCFFData& ADict, const char* AName, double ADefault) {
  const TkxCFFDictEntry* e = ADict.GetEntry(AName);
  return e && !e->FOperands.empty() ? e->FOperands[0] : ADefault;
}

bool Has(const TkxCFFData& ADict, const char* AName) { return ADict.GetEntry(AName) != nullptr; }

double UnitsPerEmOf(const std::vector<double>& AMatrix) {
  if (AMatrix.size() < 4) return 1000;
  // The small amount taken off lets a value that was rounded slightly up still floor to the
  // intended number: 0.00100000001 alone gives 999.99999 and so 999, while after the subtraction
  // it gives 1000.00009 and so 1000. Results that are zero, negative or not finite fall back to
  // 1000.
  const double d = AMatrix[3] - 1e-10;
  const double upem = d != 0 ? std::floor(1.0 / d) : 0;
  return upem > 0 && std::isfinite(upem) ? upem : 1000;
}

std::string NumberText(double AValue) { return FloatToString(AValue); }

std::string ListText(const std::vector<double>& AValues) {
  std::string out;
  for (double v : AValues) out += (out.empty() ? "" : ", ") + NumberText(v);
  return out;
}

}  // namespace

// Returns 0 for a bare font, the offset of the binary data for a wrapped one, and -1 when the
// wrapper has no StartData. Only the first line is tested for the wrapper, so the same words later
// in a font do not count.
int64_t CFFDataStart(const TkxFontBytes& AData) {
  const std::string_view text(reinterpret_cast<const char*>(AData.Data()), AData.Size());
  const size_t lineEnd = text.find_first_of("\r\n");
  if (text.substr(0, lineEnd).find("%!PS-Adobe-3.0 Resource-FontSet") == std::string_view::npos) return 0;
  const size_t at = text.find("StartData");
  if (at == std::string_view::npos) return -1;
  // The binary data follow the single blank or line end after StartData.
  size_t start = at + 9;
  // StartData at 120 gives 129; one blank or line feed makes it 130, a carriage return with a line
  // feed 131. Nothing more may be skipped, as the next byte already belongs to the font.
  if (start < text.size() && text[start] == '\r') ++start;
  if (start < text.size() && (text[start] == ' ' || text[start] == '\n')) ++start;
  return static_cast<int64_t>(start);
}

TkxType1CFFHandler::~TkxType1CFFHandler() = default;

bool TkxType1CFFHandler::Check(rtl::TStream* AStream) {
  FStream = AStream;
  FBytes = StreamBytes(AStream, FOwnedBytes);
  if (AStream) AStream->SetPosition(0);
  if (FBytes.Size() == 0) return false;
  TkxByteArrayReader reader(FBytes.Data(), FBytes.Size());
  const bool accepted = Check(reader);
  if (AStream) AStream->SetPosition(0);
  return accepted;
}

// False means that the data are not a font this handler takes. Damage that ParseFont finds comes
// out as an exception instead, so callers must expect both.
bool TkxType1CFFHandler::Check(TkxByteArrayReader& AReader) {
  FBytes = TkxFontBytes(AReader.Data(), static_cast<size_t>(AReader.ALength()));
  FPointerAfterDSC = CFFDataStart(FBytes);
  if (FPointerAfterDSC < 0 || FPointerAfterDSC >= AReader.ALength()) return false;
  AReader.Seek(FPointerAfterDSC);
  FHeader = R::ReadHeader(AReader);
  if (FHeader.FMajor != 1 || FHeader.FHdrsize < 4 || FHeader.FOffsize > 4) return false;
  FTypeOfFont1 = ftCFF;
  FInput = std::make_unique<TkxByteArrayReader>(FBytes.Data(), FBytes.Size());
  FInput->Seek(FPointerAfterDSC + FHeader.FHdrsize);
  // These four INDEXes have no stored offsets: each begins where the one before it ends, so the
  // order of the reads is fixed and none may be left out.
  FNameIndex = R::ReadIndexData(*FInput);
  FTopDictIndex = R::ReadIndexData(*FInput);
  FStringIndex = R::ReadIndexData(*FInput);
  FGlobalsubrindex = R::ReadIndexData(*FInput);
  for (int32_t i = 0; i < FNameIndex.Fcount; ++i) {
    std::unique_ptr<TkxCFFDataLayout> font = ParseFont(i);
    if (!font) {
      FListCFFDataLayout.clear();
      return false;
    }
    // The layout points at the handler's own member, so it is valid only as long as this handler
    // stays in place.
    font->FGlobalsubrindex = &FGlobalsubrindex;
    FListCFFDataLayout.push_back(std::move(font));
  }
  if (FListCFFDataLayout.empty()) return false;
  // The cache is sized by charstrings, not by names, because outlines are asked for by glyph
  // index; GetUnitOutlineForGlyphIndex takes this size as its upper bound.
  FCache.Resize(static_cast<size_t>(FListCFFDataLayout.front()->FCharStrings.Fcount));
  FNumGlyphs = NumGlyphs();
  FUnits_per_em = static_cast<int32_t>(Units_per_em());
  return true;
}

// With a data start of 130, an offset of 500 and a size of 40 the reader covers bytes 630 to 669
// of FBytes. DICT operands are doubles, so the arguments can be negative, NaN or, for the offset,
// fractional; each of these throws, and the negated comparisons are what catches NaN.
TkxByteArrayReader TkxType1CFFHandler::SubReader(double AOffset, double ASize) const {
  const double start = static_cast<double>(FPointerAfterDSC) + AOffset;
  if (!(AOffset >= 0) || !(ASize >= 0) || start + ASize > static_cast<double>(FBytes.Size()) ||
      AOffset != std::floor(AOffset))
    throw EArgumentOutOfRangeException(SIndexOutOfRange);
  return TkxByteArrayReader(FBytes.Data() + static_cast<size_t>(start), static_cast<size_t>(std::llround(ASize)));
}

// SIDs below kCFFStandardStringCount name the standard strings; the next SID is entry 0 of the
// font's String INDEX, hence the subtraction. A SID without an entry gives an empty string.
std::string TkxType1CFFHandler::ReadString(int32_t ASid) const {
  if (ASid >= 0 && ASid < kCFFStandardStringCount) return CFFStandardStrings[ASid];
  const uint8_t* p;
  size_t n;
  if (!FStringIndex.Span(ASid - kCFFStandardStringCount, p, n)) return {};
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Serves two callers. For a CID-keyed font AFontDict is given, AFont may be null, and only
// subroutines and widths are kept; otherwise AFont must be set and takes the hint values too.
void TkxType1CFFHandler::ReadPrivate(TkxByteArrayReader& AReader, double ASize, double AOffset,
                                     TkxCFFDataLayout* AFont, TkxCFFFontDict* AFontDict) {
  (void)AReader;
  TkxByteArrayReader dictReader = SubReader(std::round(AOffset), std::round(ASize));
  const TkxCFFData priv = R::ReadDictData(dictReader);
  TkxCFFIndex subrs;
  const double subrsOffset = Number(priv, "Subrs", 0);
  if (subrsOffset != 0) {
    TkxByteArrayReader all(FBytes.Data(), FBytes.Size());
    // The Subrs offset counts from the start of the Private DICT, not of the CFF data: with a data
    // start of 130, a Private offset of 2000 and Subrs 60 the INDEX is at 2190. An offset of 0
    // stands for no local subroutines.
    const double at = static_cast<double>(FPointerAfterDSC) + std::round(AOffset) + subrsOffset;
    if (!(at >= 0) || at >= static_cast<double>(FBytes.Size())) throw EArgumentOutOfRangeException(SIndexOutOfRange);
    all.Seek(static_cast<int64_t>(at));
    subrs = R::ReadIndexData(all);
  }
  if (AFontDict) {
    AFontDict->FLocalsubrindex = subrs;
    AFontDict->FDefaultWidthX = Number(priv, "defaultWidthX", 0);
    AFontDict->FNominalWidthX = Number(priv, "nominalWidthX", 0);
    return;
  }
  AFont->FLocalsubrindex = subrs;
  for (const char* key : {"BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StemSnapH", "StemSnapV"})
    if (const TkxCFFDictEntry* e = priv.GetEntry(key)) AFont->AddValueToPrivateDictOfObjects(key, e->FOperands);
  const std::pair<const char*, double> numbers[] = {
      {"BlueScale", 0.039625}, {"BlueShift", 7},       {"BlueFuzz", 1},           {"StdHW", 0},
      {"StdVW", 0},            {"LanguageGroup", 0},   {"ExpansionFactor", 0},    {"initialRandomSeed", 0},
      {"defaultWidthX", 0},    {"nominalWidthX", 0}};
  for (const auto& [key, def] : numbers) AFont->AddValueToPrivateDictOfPrimitives(key, Number(priv, key, def));
  AFont->AddValueToPrivateDictOfPrimitives("ForceBold", Number(priv, "ForceBold", 0) == 1);
}

// Returns null only for a CID-keyed font while FisCID1 is off; a font without charstrings or
// without the DICTs it needs throws.
std::unique_ptr<TkxCFFDataLayout> TkxType1CFFHandler::ParseFont(int32_t AIndex) {
  auto font = std::make_unique<TkxCFFDataLayout>();
  const TkxBytes name = FNameIndex.GetBytes1(AIndex);
  font->FFontName.assign(name.begin(), name.end());
  const uint8_t* topData;
  size_t topSize;
  if (!FTopDictIndex.Span(AIndex, topData, topSize)) throw EArgumentOutOfRangeException(SIndexOutOfRange);
  TkxByteArrayReader topReader(topData, topSize);
  const TkxCFFData top = R::ReadDictData(topReader);
  font->FIsCID = Has(top, "ROS");
  if (font->FIsCID && !FisCID1) return nullptr;

  for (const char* key : {"version", "Notice", "Copyright", "FullName", "FamilyName", "Weight"}) {
    const TkxCFFDictEntry* e = top.GetEntry(key);
    font->AddValueToTopDictOfPrimitives(
        key, e && !e->FOperands.empty() ? ReadString(static_cast<int32_t>(std::lround(e->FOperands[0]))) : "");
  }
  font->AddValueToTopDictOfPrimitives("isFixedPitch", Number(top, "isFixedPitch", 0) == 1);
  const std::pair<const char*, std::pair<const char*, double>> numbers[] = {
      {"ItalicAngle", {"ItalicAngle", 0}},          {"UnderLinePosition", {"UnderlinePosition", -100}},
      {"UnderLineThickness", {"UnderlineThickness", 50}}, {"PaintType", {"PaintType", 0}},
      {"CharstringType", {"CharstringType", 2}},    {"UniqueID", {"UniqueID", 0}},
      {"StrokeWidth", {"StrokeWidth", 0}}};
  for (const auto& [key, op] : numbers) font->AddValueToTopDictOfPrimitives(key, Number(top, op.first, op.second));
  const TkxCFFDictEntry* matrix = top.GetEntry("FontMatrix");
  font->AddValueToTopDictOfObjects("FontMatrix", matrix ? matrix->FOperands : kxDefaultFontMatrix);
  const TkxCFFDictEntry* bbox = top.GetEntry("FontBBox");
  font->AddValueToTopDictOfObjects("FontBBox", bbox ? bbox->FOperands : std::vector<double>{0, 0, 0, 0});
  if (const TkxCFFDictEntry* xuid = top.GetEntry("XUID")) font->AddValueToTopDictOfObjects("XUID", xuid->FOperands);

  // CharStrings: a font without them cannot be drawn.
  if (!Has(top, "Charstrings")) throw EFileNotSupportedExceptions(SFontDataDamaged);
  {
    const double at = Number(top, "Charstrings", 0);
    TkxByteArrayReader r = SubReader(at, static_cast<double>(FBytes.Size()) - FPointerAfterDSC - at);
    font->FCharStrings = R::ReadIndexData(r);
  }
  const int32_t nGlyphs = font->FCharStrings.Fcount;
  // Charset values 0, 1 and 2 are ids of predefined charsets and not offsets; an absent operator
  // means 0.
  const double charsetOffset = Number(top, "charset", 0);
  const auto predefined = [&](const std::vector<uint16_t>& ASids) {
    TkxCFFCharset c;
    for (uint16_t sid : ASids) c.Add(sid, ReadString(sid));
    return c;
  };
  if (charsetOffset == 0)
    font->FCFFCharset = predefined(CFFISOAdobeCharsetSIDs());
  else if (charsetOffset == 1)
    font->FCFFCharset = predefined(CFFExpertCharsetSIDs());
  else if (charsetOffset == 2)
    font->FCFFCharset = predefined(CFFExpertSubsetCharsetSIDs());
  else {
    TkxByteArrayReader r = SubReader(charsetOffset, static_cast<double>(FBytes.Size()) - FPointerAfterDSC - charsetOffset);
    font->FCFFCharset = ReadCharset(r, nGlyphs, [this](int32_t ASid) { return ReadString(ASid); });
  }
  // Glyph 0 is .notdef and is not in the charset list, so glyph g takes pairs[g - 1]: glyph 1
  // takes pairs[0]. emplace keeps the first glyph when a name occurs twice, and a charset shorter
  // than the charstrings leaves the remaining glyphs without a name.
  if (nGlyphs > 0) font->FCharStringDict.emplace(".notdef", 0);
  std::vector<int32_t> glyphSids;
  const auto& pairs = font->FCFFCharset.GetSIDNamePairs();
  for (int32_t g = 1; g < nGlyphs && static_cast<size_t>(g - 1) < pairs.size(); ++g) {
    glyphSids.push_back(pairs[g - 1].FCharsetSID);
    font->FCharStringDict.emplace(pairs[g - 1].FCharsetName, g);
  }
  // Encoding values 0 and 1 are ids in the same way. A custom encoding is read with glyphSids,
  // which starts at glyph 1, so the charset has to be complete by now.
  const double encodingOffset = Number(top, "Encoding", 0);
  if (encodingOffset == 0)
    font->FCFFEncoding = TkxCFFEncoding::Standard();
  else if (encodingOffset == 1)
    font->FCFFEncoding = TkxCFFEncoding::Expert();
  else {
    TkxByteArrayReader r =
        SubReader(encodingOffset, static_cast<double>(FBytes.Size()) - FPointerAfterDSC - encodingOffset);
    font->FCFFEncoding = ReadEncoding(r, glyphSids);
  }

  if (font->FIsCID) {
    // Each Font DICT with its own Private DICT (local subroutines, widths) and matrix.
    const double fdArray = std::round(Number(top, "FDArray", -1));
    if (fdArray < 0) throw EFileNotSupportedExceptions(SFontDataDamaged);
    TkxByteArrayReader r = SubReader(fdArray, static_cast<double>(FBytes.Size()) - FPointerAfterDSC - fdArray);
    const TkxCFFIndex fds = R::ReadIndexData(r);
    if (fds.Fcount > kMaxFontDicts) throw EArgumentOutOfRangeException(SFontLimitExceeded);
    for (int32_t i = 0; i < fds.Fcount; ++i) {
      const uint8_t* p;
      size_t n;
      if (!fds.Span(i, p, n)) throw EArgumentOutOfRangeException(SIndexOutOfRange);
      TkxByteArrayReader fdReader(p, n);
      const TkxCFFData fd = R::ReadDictData(fdReader);
      TkxCFFFontDict dict;
      // A Font DICT's matrix comes before the Top DICT's, not in place of it.
      const std::vector<double>& topMatrix = matrix ? matrix->FOperands : kxDefaultFontMatrix;
      const TkxCFFDictEntry* fdMatrix = fd.GetEntry("FontMatrix");
      dict.FMatrix = fdMatrix ? ConcatFontMatrices(fdMatrix->FOperands, topMatrix) : topMatrix;
      // The first Font DICT's matrix replaces the stored one, so Units_per_em is derived from it.
      // topMatrix refers to the parsed DICT and not to this stored value, so later Font DICTs are
      // still joined with the Top DICT matrix.
      if (i == 0) font->AddValueToTopDictOfObjects("FontMatrix", dict.FMatrix);
      if (const TkxCFFDictEntry* priv = fd.GetEntry("Private"); priv && priv->FOperands.size() >= 2)
        ReadPrivate(fdReader, priv->FOperands[0], priv->FOperands[1], nullptr, &dict);
      font->FFontDicts.push_back(std::move(dict));
    }
    // Zeroed first, so glyphs use Font DICT 0 when FDSelect is absent, has another format or
    // covers fewer glyphs.
    font->FFDSelect.assign(static_cast<size_t>(std::max(nGlyphs, 0)), 0);
    const double fdSelect = Number(top, "FDSelect", -1);
    if (fdSelect >= 0) {
      TkxByteArrayReader s = SubReader(fdSelect, static_cast<double>(FBytes.Size()) - FPointerAfterDSC - fdSelect);
      const int32_t format = s.ReadCard8();
      if (format == 0) {
        for (int32_t g = 0; g < nGlyphs; ++g) font->FFDSelect[g] = static_cast<uint8_t>(std::max(s.ReadCard8(), 0));
      } else if (format == 3) {
        const int32_t ranges = s.ReadCard16();
        int32_t first = s.ReadCard16();
        for (int32_t k = 0; k < ranges && first >= 0; ++k) {
          // next is both the end of this range and the start of the following one. With first 0,
          // then DICT 0 up to 5 and DICT 1 up to 12, glyphs 0 to 4 get 0 and 5 to 11 get 1. The
          // limit nGlyphs keeps a range from writing past FFDSelect.
          const int32_t fd = s.ReadCard8(), next = s.ReadCard16();
          for (int32_t g = first; g < next && g < nGlyphs; ++g) font->FFDSelect[g] = static_cast<uint8_t>(std::max(fd, 0));
          first = next;
        }
      }
    }
    // A glyph naming a Font DICT that does not exist uses the first one.
    for (uint8_t& fd : font->FFDSelect)
      if (fd >= font->FFontDicts.size()) fd = 0;
    // At least one Font DICT must exist, because GetUnitOutlineForGlyphIndex indexes the list
    // without a check.
    if (font->FFontDicts.empty()) font->FFontDicts.emplace_back();
    return font;
  }

  if (const TkxCFFDictEntry* priv = top.GetEntry("Private"); priv && priv->FOperands.size() >= 2)
    ReadPrivate(topReader, priv->FOperands[0], priv->FOperands[1], font.get(), nullptr);
  else
    throw EFileNotSupportedExceptions(SFontDataDamaged);
  return font;
}

// Counts distinct glyph names, so it can be lower than GetGlyphCount: .notdef and two glyphs both
// named A give 2 here and 3 there.
int32_t TkxType1CFFHandler::NumGlyphs() const {
  const TkxCFFDataLayout* f = FirstFont();
  return f ? static_cast<int32_t>(f->FCharStringDict.size()) : 0;
}

int32_t TkxType1CFFHandler::GetGlyphCount() {
  const TkxCFFDataLayout* f = FirstFont();
  return f ? f->FCharStrings.Fcount : 0;
}

std::string TkxType1CFFHandler::FontName() const {
  const TkxCFFDataLayout* f = FirstFont();
  return f ? f->FFontName : std::string();
}

double TkxType1CFFHandler::Units_per_em() const {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return 1000;
  auto it = f->FTopDictOfObjects.find("FontMatrix");
  return it == f->FTopDictOfObjects.end() ? 1000 : UnitsPerEmOf(it->second);
}

// Fractions are cut toward zero: -217.5 becomes -217.
std::vector<int32_t> TkxType1CFFHandler::Bbox() const {
  std::vector<int32_t> out;
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return out;
  auto it = f->FTopDictOfObjects.find("FontBBox");
  if (it != f->FTopDictOfObjects.end())
    for (double v : it->second) out.push_back(static_cast<int32_t>(std::trunc(v)));
  return out;
}

// The box is left, bottom, right, top, so the ascender is entry 3 and the descender entry 1. A
// font without FontBBox has a stored box of zeros and gives 0; -1 means that the box is too short
// or no font is loaded.
int32_t TkxType1CFFHandler::Ascender() const {
  const std::vector<int32_t> box = Bbox();
  return box.size() >= 4 ? box[3] : -1;
}

int32_t TkxType1CFFHandler::Descender() const {
  const std::vector<int32_t> box = Bbox();
  return box.size() >= 2 ? box[1] : -1;
}

int32_t TkxType1CFFHandler::GlyphIndexOfName(const std::string& AGlyphName) const {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return -1;
  auto it = f->FCharStringDict.find(AGlyphName);
  return it == f->FCharStringDict.end() ? -1 : it->second;
}

// AKey is a SID of the charset, as in GetOutlineForCharCode, and not a glyph index. A charset name
// that no glyph of the font carries comes back empty.
std::string TkxType1CFFHandler::GetGlyphName(int32_t AKey) const {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return {};
  const std::string name = f->FCFFCharset.GetName(AKey);
  return f->FCharStringDict.count(name) ? name : std::string();
}

const TkxGlyphDrawingData* TkxType1CFFHandler::GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f || AGlyphIndex < 0 || static_cast<size_t>(AGlyphIndex) >= FCache.Done.size()) return nullptr;
  if (!FCache.Done[AGlyphIndex]) {
    // Marked before the run, so a damaged glyph is not interpreted again on each request.
    FCache.Done[AGlyphIndex] = 1;
    TkxGlyphDrawingData& out = FCache.Scratch;
    out.Clear();
    TkxCharstringContext context;
    context.IsCFF = true;
    context.GlobalSubrs = f->FGlobalsubrindex;
    context.LocalSubrs = &f->FLocalsubrindex;
    // Outlines come out through the glyph's whole font matrix, in the units of an em of
    // the font's first matrix.
    const std::vector<double>* glyphMatrix = nullptr;
    if (f->FIsCID) {
      const TkxCFFFontDict& fd = f->FFontDicts[f->FFDSelect[AGlyphIndex]];
      context.LocalSubrs = &fd.FLocalsubrindex;
      glyphMatrix = &fd.FMatrix;
    } else if (auto it = f->FTopDictOfObjects.find("FontMatrix"); it != f->FTopDictOfObjects.end()) {
      glyphMatrix = &it->second;
    }
    const TkxUnitMap map = glyphMatrix ? UnitMapOf(*glyphMatrix, Units_per_em()) : TkxUnitMap{};
    // Lets a charstring that builds an accented glyph from two others fetch them. They are given
    // as StandardEncoding codes, so the code leads to a name, the name to a glyph of this font,
    // and the glyph to its charstring bytes.
    context.StandardGlyph = [this, f](int32_t ACode, const uint8_t*& AData, size_t& ASize) {
      const int32_t glyph = GlyphIndexOfName(StandardEncodingName(ACode));
      return glyph >= 0 && f->FCharStrings.Span(glyph, AData, ASize);
    };
    const uint8_t* cs;
    size_t size;
    try {
      if (f->FCharStrings.Span(AGlyphIndex, cs, size)) {
        TkxType1Glyphs glyphs(context);
        TkxOutlineSink sink(out, map);
        glyphs.Run(cs, size, sink);
      }
    } catch (const TkxXFEException&) {
      // A glyph whose charstring is damaged or passes a bound draws nothing.
      out.Clear();
    }
    FCache.Keep(static_cast<size_t>(AGlyphIndex), out);
  }
  return FCache.Outlines[AGlyphIndex];
}

const TkxGlyphDrawingData* TkxType1CFFHandler::GetUnitOutlineForGlyphName(const std::string& AGlyphName) {
  const int32_t glyph = AGlyphName.empty() ? -1 : GlyphIndexOfName(AGlyphName);
  if (glyph >= 0) return GetUnitOutlineForGlyphIndex(glyph);
  return EmptyOutline();
}

const TkxGlyphDrawingData* TkxType1CFFHandler::GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                                     TkxFontEncoding AEncoding) {
  const TkxCFFDataLayout* f = FirstFont();
  const std::string name = f ? f->FCFFCharset.GetName(f->FCFFEncoding.GetSID(ACharCode)) : std::string();
  return GetOutlineForGlyphName(name, AFontsize, Adpi, AEncoding);
}

const TkxGlyphDrawingData* TkxType1CFFHandler::GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                                    TkxFontEncoding AEncoding) {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return GetOutlineForGlyphName({}, AFontsize, Adpi, AEncoding);
  // A CID-keyed charset holds CIDs; a bare font under a CIDFontType0 takes the CID as
  // the glyph index.
  const int32_t glyph = f->FIsCID ? f->FCFFCharset.GetGlyph(AGlyphId) : AGlyphId < GetGlyphCount() ? AGlyphId : -1;
  // Glyph 0, .notdef, is treated like a missing glyph: both go on with an empty name.
  if (glyph <= 0) return GetOutlineForGlyphName({}, AFontsize, Adpi, AEncoding);
  return ScaleOut(GetUnitOutlineForGlyphIndex(glyph), AFontsize, Adpi);
}

bool TkxType1CFFHandler::IsCharCodeAvailable(int32_t ACharCode, TkxFontEncoding) {
  const TkxCFFDataLayout* f = FirstFont();
  // Greater than 0 excludes both -1 for no glyph and 0 for .notdef.
  return f && GlyphIndexOfName(f->FCFFCharset.GetName(f->FCFFEncoding.GetSID(ACharCode))) > 0;
}

// The keys are SIDs from the charset, not glyph indexes, and are what GetGlyphName takes.
std::map<int32_t, std::string> TkxType1CFFHandler::GetGlyphIdNameDict() {
  std::map<int32_t, std::string> out;
  if (const TkxCFFDataLayout* f = FirstFont())
    for (const auto& [name, glyph] : f->FCharStringDict) out[f->FCFFCharset.GetSID(name)] = name;
  return out;
}

// Looks in single values before lists, and in each kind in the Top DICT before the Private DICT; a
// key found nowhere gives an empty string.
std::string TkxType1CFFHandler::PropertyText(const std::string& AKey) const {
  const TkxCFFDataLayout* f = FirstFont();
  if (!f) return {};
  for (const auto* values : {&f->FTopDictOfPrimitives, &f->FPrivatedictOfPrimitives}) {
    auto it = values->find(AKey);
    if (it == values->end()) continue;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    // A true flag is written as -1, so readers of the properties must not test for 1.
    if (const auto* b = std::get_if<bool>(&it->second)) return *b ? "-1" : "0";
    return NumberText(std::get<double>(it->second));
  }
  for (const auto* lists : {&f->FTopDictOfObjects, &f->FPrivatedictOfObjects}) {
    auto it = lists->find(AKey);
    if (it != lists->end()) return ListText(it->second);
  }
  return {};
}

// Each listed key is put in the map, with an empty text when the font has no value for it, so a
// present key does not prove a present value.
std::map<std::string, std::string> TkxType1CFFHandler::GetAllProperties() {
  std::map<std::string, std::string> p;
  for (const char* key :
       {"Notice", "Weight", "ItalicAngle", "PaintType", "CharstringType", "FontMatrix", "UniqueID", "StrokeWidth",
        "XUID", "BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "BlueScale", "BlueShift", "BlueFuzz",
        "StdHW", "StdVW", "StemSnapH", "StemSnapV", "ForceBold", "LanguageGroup", "Copyright", "FullName"})
    p[key] = PropertyText(key);
  p["Version"] = PropertyText("version");
  p["Glyph Count"] = std::to_string(NumGlyphs());
  p["FontName"] = FontName();
  p["Ascender"] = std::to_string(Ascender());
  p["Descender"] = std::to_string(Descender());
  p["Units_per_em"] = NumberText(Units_per_em());
  return p;
}

}  // namespace pdcore::kxFontEngine
