/*
 * Opens one font program and turns it into descriptor metrics, character widths, embeddable bytes
 * and glyph outlines. A face comes from a file name, from stream bytes or from a font description,
 * and LoadFontDetails then copies its metrics into the fields that the getters return. Text
 * outlines run from a DecomposeOutlineGlyph overload through DecomposeText, GlyphFor and
 * DecomposeGlyph to the caller's callback. These calls share the font size, the pen position, the
 * previous glyph and the gathered kerning as fields, so one call can affect the next and the
 * object is stateful even where it only seems to measure.
 */
#include "engine/fonts/FontProcessor.h"

#include <cmath>
#include <cstdlib>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatch.h"
#include "platform/fonts/TextItemizer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// PDF font descriptor flags that the processor sets.
constexpr int32_t cFlagFixedPitch = 1;
constexpr int32_t cFlagSerif = 2;
constexpr int32_t cFlagNonsymbolic = 32;
constexpr int32_t cFlagForceBold = 0x40000;

// The inclusive code range that GetGlyphWidths measures: 224 codes, stored at their own index
// after 32 zero entries.
constexpr uint32_t cFirstWidthCode = 32, cLastWidthCode = 255;
// The letter H gives the cap height and the digit 1 gives the estimated stem width in
// LoadFontDetails.
constexpr uint32_t cCapitalH = 72, cDigitOne = 49;

std::vector<uint8_t> StreamBytes(rtl::TStream& AStream) {
  const int64_t size = AStream.GetSize();
  std::vector<uint8_t> bytes;
  // An empty, oversized or unsized stream gives an empty vector, which callers report as
  // kxFontErrNoFontData.
  if (size <= 0 || size > fonts::cMaxFontFileSize) return bytes;
  bytes.resize(static_cast<size_t>(size));
  AStream.SetPosition(0);
  // The second resize trims the buffer to what Read delivered, so a short read leaves no zero
  // bytes at the end of the program.
  bytes.resize(static_cast<size_t>(AStream.Read(bytes.data(), size)));
  return bytes;
}

// Moves every point of outline records: x + ADx, y × AYScale + ADy.
void TransformRecords(TkxPointsList& ARecords, double ADx, double AYScale, double ADy) {
  // Records have different lengths, so the operation number decides how many points to step over.
  // With ADx 5, AYScale -1 and ADy 0 the record 1 100 700 becomes 1 105 -700. The inner bound also
  // stops at a record that ends too early.
  for (size_t i = 0; i < ARecords.size();) {
    const auto op = static_cast<int>(ARecords[i++]);
    const size_t points = op == fonts::opCubicTo ? 3 : op == fonts::opConicTo ? 2 : 1;
    for (size_t p = 0; p < points && i + 1 < ARecords.size(); ++p, i += 2) {
      ARecords[i] += ADx;
      ARecords[i + 1] = ARecords[i + 1] * AYScale + ADy;
    }
  }
}

}  // namespace

// Looks for a program in a fixed order: the font's file, then its stream, then an installed font.
// Only the last can be a substitute, so there AFamilyFound takes FindFace's answer, while a file
// or stream that loads counts as found. A font error thrown by the platform is turned into a null
// face and kxFontErrInvalidFace.
rtl::RefPtr<fonts::TFontFace> TkxFontProcessor::FaceOf(const TkxFont& AFont, int32_t& AError, bool* AFamilyFound) {
  AError = kxFontErrNone;
  if (AFamilyFound) *AFamilyFound = false;
  rtl::RefPtr<fonts::TFontFace> face;
  try {
    if (!AFont.GetFileName().empty()) {
      face = fonts::SharedFace(AFont.GetFileName(), 0);
    } else if (AFont.GetStream()) {
      std::vector<uint8_t> bytes = StreamBytes(*AFont.GetStream());
      if (bytes.empty()) {
        AError = kxFontErrNoFontData;
        return {};
      }
      face = fonts::TFontFace::LoadFromMemory(std::move(bytes));
    } else {
      fonts::TFontRequest request;
      request.Family = AFont.GetName();
      request.Bold = AFont.GetStyle().Contains(fsBold);
      request.Italic = AFont.GetStyle().Contains(fsItalic);
      bool familyFound = false;
      face = fonts::FindFace(request, nullptr, &familyFound);
      if (!face) {
        AError = kxFontErrNoFontData;
        return {};
      }
      // This branch returns early because the common ending below would set AFamilyFound to true
      // even for a substitute.
      if (AFamilyFound) *AFamilyFound = familyFound;
      return face;
    }
  } catch (const fonts::EFontError&) {
    face = {};
  }
  if (!face) AError = kxFontErrInvalidFace;
  if (face && AFamilyFound) *AFamilyFound = true;
  return face;
}

// The size loses its sign through 64 bits because the absolute value of the lowest int32_t does
// not fit in 32 signed bits. InitFace(0) runs in the body, once the file name it needs is in
// place.
TkxFontProcessor::TkxFontProcessor(const std::string& AFileName, int32_t ASize, uint32_t AHorzRes,
                                   uint32_t AVertRes, int32_t& AErrorCode)
    : FFontFileName(AFileName), FHorzRes(AHorzRes), FVertRes(AVertRes),
      FFontSize(static_cast<uint32_t>(std::abs(static_cast<int64_t>(ASize)))) {
  FFamilyFound = true;
  AErrorCode = InitFace(0);
}

// Only copies the bytes. FFaceCount stays 0 until InitFace succeeds, which is what lets
// OperationFace open face 0 on demand.
TkxFontProcessor::TkxFontProcessor(rtl::TStream& AStream, int32_t ASize, uint32_t AHorzRes, uint32_t AVertRes,
                                   int32_t& AErrorCode)
    : FFontStreamArray(StreamBytes(AStream)), FHorzRes(AHorzRes), FVertRes(AVertRes),
      FFontSize(static_cast<uint32_t>(std::abs(static_cast<int64_t>(ASize)))) {
  FFamilyFound = true;
  AErrorCode = FFontStreamArray.empty() ? kxFontErrNoFontData : kxFontErrNone;
}

TkxFontProcessor::TkxFontProcessor(const TkxFont& AFont, int32_t& AError)
    : FFontSize(static_cast<uint32_t>(std::abs(static_cast<int64_t>(AFont.GetSize())))) {
  // FaceOf sets AError in every case, so the success path below has nothing left to assign.
  FFace = FaceOf(AFont, AError, &FFamilyFound);
  if (!FFace) return;
  // The program counts as given in bytes, so that it can be embedded.
  if (FFace->FontData().empty()) {
    FFace = {};
    AError = kxFontErrNoFontData;
    return;
  }
  LoadFontDetails();
}

TkxFontProcessor::~TkxFontProcessor() = default;

// Replaces FFace, leaving it null if the platform throws. The stream bytes are passed without
// std::move so that they remain for opening another index. With neither a file name nor bytes,
// FFace is untouched and the result only tells whether there is one.
bool TkxFontProcessor::OpenFace(int32_t AIndex) {
  try {
    if (!FFontFileName.empty())
      FFace = fonts::SharedFace(FFontFileName, AIndex);
    else if (!FFontStreamArray.empty())
      FFace = fonts::TFontFace::LoadFromMemory(FFontStreamArray, AIndex);
  } catch (const fonts::EFontError&) {
    FFace = {};
  }
  return static_cast<bool>(FFace);
}

// The face that measuring and outlines work on: the one whose details were loaded, or
// the program's first face for a stream processor before InitFace.
const fonts::TFontFace* TkxFontProcessor::OperationFace() {
  // The count test limits the late opening to a processor that has not loaded details yet. After a
  // failed InitFace on a program already read, the count is positive and the face stays null
  // instead of silently becoming face 0.
  if (!FFace && FFaceCount == 0) OpenFace(0);
  return FFace.Get();
}

// Returns kxFontErrInvalidFace for an index out of range or a face that does not open. The range
// test comes before the clearing, so an index it rejects leaves the loaded details as they were; a
// later failure leaves them cleared.
int32_t TkxFontProcessor::InitFace(int32_t AIndex) {
  // The face count is known once a face was read; an index equal to it is beyond it too.
  if (AIndex < 0 || (FFaceCount > 0 && AIndex >= FFaceCount)) return kxFontErrInvalidFace;
  ClearFontDetails();
  // The TkxFont constructor keeps neither file name nor bytes, so its processors come here even
  // when the font named a file. There is nothing to reopen, and only the index that the face
  // already has is accepted.
  if (FFontFileName.empty() && FFontStreamArray.empty() && FFace) {
    // An installed font: its face is chosen by the platform.
    if (AIndex != FFace->FaceIndex()) return kxFontErrInvalidFace;
  } else if (!OpenFace(AIndex)) {
    return kxFontErrInvalidFace;
  }
  LoadFontDetails();
  return kxFontErrNone;
}

// Leaves FFaceCount alone, since InitFace's range test relies on it from one call to the next.
void TkxFontProcessor::ClearFontDetails() {
  FFamilyName.clear();
  FpsName.clear();
  FstyleName.clear();
  FunitsPerEm = 0;
  FAscent = FDescent = FLeading = 0;
  FunderscorePosition = FunderscoreSize = 0;
}

// Needs a non-null FFace, which both callers check first. Order matters inside: FunitsPerEm must
// be set before the stem and the widths are computed, as they divide by it and are skipped while
// it is 0.
void TkxFontProcessor::LoadFontDetails() {
  const fonts::TFontFace& face = *FFace;
  const fonts::TFontMetrics& m = face.Metrics();
  FpsName = face.PostScriptName();
  FstyleName = face.StyleName();
  FFamilyName = face.FamilyName();
  FFaceCount = face.FaceCount();
  FCharMapCount = face.CharmapCount();
  if (face.IsScalable()) {
    // Font units per thousandth of an em, so dividing by it gives the 1000-unit measures of a PDF
    // descriptor. With 2048 units per em it is 2.048, and an ascender of 1900 becomes 927.7,
    // rounded to 928.
    FunitsPerEm = m.UnitsPerEm / 1000.0;
    FAscent = static_cast<double>(rtl::PascalRound(face.HheaAscender() / FunitsPerEm));
    FDescent = static_cast<double>(rtl::PascalRound(face.HheaDescender() / FunitsPerEm));
    FLeading = face.LineSpacing();
    FMaxWidth = static_cast<int32_t>(rtl::PascalRound(m.MaxAdvance / FunitsPerEm));
    FAvgWidth = static_cast<double>(rtl::PascalRound(m.AvgCharWidth / FunitsPerEm));
    // Pixels of the screen at the processor's size: the text writers turn them into
    // points with 72 / 96, as they do every other screen measure.
    const double pixels = static_cast<double>(FFontSize) * kxScreenPixelsPerInch / 72.0 / m.UnitsPerEm;
    // For size 12 and 2048 units per em, one unit is 12 * 96 / 72 / 2048 = 0.0078125 pixels, so a
    // position of -150 units becomes about -1.17.
    FunderscorePosition = m.UnderlinePosition * pixels;
    FunderscoreSize = m.UnderlineThickness * pixels;
    FBBox = kxRect(static_cast<double>(rtl::PascalRound(m.XMin / FunitsPerEm)),
                   static_cast<double>(rtl::PascalRound(m.YMin / FunitsPerEm)),
                   static_cast<double>(rtl::PascalRound(m.XMax / FunitsPerEm)),
                   static_cast<double>(rtl::PascalRound(m.YMax / FunitsPerEm)));
  }
  FEncodingType = face.DefaultEncoding();
  FGlyphCount = m.NumGlyphs;

  // One box serves two measurements: H at the processor's size for the cap height, then the digit
  // 1 in font units for the stem. With 2048 units per em, a digit reaching from 256 to 768 gives
  // 375 - 125 = 250. Without that glyph the stem falls back to 15 percent of the font's XMax.
  fonts::TGlyphOutline box;
  uint32_t glyph = 0;
  FCapHeight = 0;
  // The order of the conditions matters: SetCharmap fills in glyph before GlyphMetrics uses it. A
  // size of 0 or a font without H leaves the cap height at 0.
  if (FFontSize > 0 && SetCharmap(cCapitalH, glyph) == kxFontErrNone && face.GlyphMetrics(glyph, FFontSize, true, box) == 0)
    FCapHeight = box.YMax - box.YMin;
  // The stem is estimated from the digit one's width, in the 1000-unit em of the
  // descriptor that it is written to.
  if (FunitsPerEm > 0 && SetCharmap(cDigitOne, glyph) == kxFontErrNone && face.GlyphMetrics(glyph, 0, false, box) == 0)
    FStemV = static_cast<double>(rtl::PascalRound(box.XMax / FunitsPerEm - box.XMin / FunitsPerEm));
  else if (FunitsPerEm > 0)
    FStemV = static_cast<double>(rtl::PascalRound(m.XMax * 0.15 / FunitsPerEm));

  // SetFlagBit only adds bits, so the flags restart from 0; otherwise a second InitFace would keep
  // those of the face before. A proportional face without forced bold ends with 2 + 32 = 34, a
  // fixed-pitch one with 35.
  FFlag = 0;
  if (m.FixedPitch) SetFlagBit(cFlagFixedPitch);
  SetFlagBit(cFlagSerif);
  SetFlagBit(cFlagNonsymbolic);
  if (face.ForceBold()) SetFlagBit(cFlagForceBold);
  FItalicAngle = 0;
  GetGlyphWidths();
}

// Fills the list so that a code is its own index, 256 entries in all. It stays at the 32 leading
// zeros when there is no face, no scalable em, or no glyph for code 32.
void TkxFontProcessor::GetGlyphWidths() {
  FFirstCharCode = static_cast<int32_t>(cFirstWidthCode);
  FLastCharCode = static_cast<int32_t>(cLastWidthCode);
  FGlyphWidths.assign(cFirstWidthCode, 0);
  const fonts::TFontFace* face = OperationFace();
  uint32_t glyph = 0;
  if (!face || FunitsPerEm <= 0 || SetCharmap(cFirstWidthCode, glyph) != kxFontErrNone) return;
  for (uint32_t c = cFirstWidthCode; c <= cLastWidthCode; ++c) {
    // A code that no charmap maps measures as glyph 0, the missing glyph.
    FGlyphWidths.push_back(static_cast<double>(rtl::PascalRound(face->AdvanceWidth(glyph) / FunitsPerEm)));
    // Looks up the glyph for the next round. A failure is ignored on purpose because it sets glyph
    // to 0, and the lookup of 256 in the last round goes unused.
    SetCharmap(c + 1, glyph);
  }
}

int32_t TkxFontProcessor::SetCharmap(uint32_t ACode, uint32_t& AGlyphIndex) const {
  AGlyphIndex = FFace ? FFace->CharmapGlyphIndex(ACode) : 0;
  return AGlyphIndex != 0 ? kxFontErrNone : kxFontErrNoGlyph;
}

// Adds whole font units and scales once at the end, so no rounding gathers over a long text.
// Advances of 1024 and 1126 units at size 12 with 2048 units per em give 2150 * 12 / 2048, about
// 12.6 points. NextCodePoint moves i forward, which is why the loop has no step of its own.
double TkxFontProcessor::GetTextWidth(std::u16string_view AText) const {
  if (!FFace || AText.empty()) return 0;
  int64_t units = 0;
  for (size_t i = 0; i < AText.size();) {
    const char32_t c = fonts::NextCodePoint(AText, i);
    uint32_t glyph = FFace->GlyphIndex(c);
    if (glyph == 0) glyph = FFace->CharmapGlyphIndex(c);
    if (glyph != 0) units += FFace->AdvanceWidth(glyph);
  }
  return static_cast<double>(units) * FFontSize / FFace->Metrics().UnitsPerEm;
}

// Returns zeros for both measures when the face, the glyph, the size or the metrics are missing,
// so a caller cannot tell a failure from a zero advance.
TGlyphMetrics TkxFontProcessor::GetCharSize(uint32_t ACode) const {
  uint32_t glyph = 0;
  fonts::TGlyphOutline metrics;
  if (!FFace || SetCharmap(ACode, glyph) != kxFontErrNone || FFontSize == 0 ||
      FFace->GlyphMetrics(glyph, FFontSize, true, metrics) != 0)
    return {};
  return {static_cast<int32_t>(rtl::PascalRound(metrics.AdvanceX)),
          static_cast<int32_t>(rtl::PascalRound(metrics.VertAdvance))};
}

double TkxFontProcessor::GetTextHeight(std::string_view AText) const {
  if (AText.empty()) return 0;
  // The cast keeps a byte above 127 from being sign-extended where char is signed: 0xE9 must
  // become code 233, not 4294967273.
  return GetCharSize(static_cast<uint8_t>(AText[0])).Height;
}

// Builds the stream once and rewinds it on each successful call, so two users of the pointer share
// one position. The face's own data goes before the raw stream bytes. The caller must not delete
// the result.
rtl::TMemoryStream* TkxFontProcessor::GetFontStream() {
  if (!FFontStream) {
    if (!FFontFileName.empty()) return nullptr;
    const std::vector<uint8_t>* bytes = &FFontStreamArray;
    if (FFace && !FFace->FontData().empty()) bytes = &FFace->FontData();
    if (bytes->empty()) return nullptr;
    FFontStream = std::make_unique<rtl::TMemoryStream>();
    FFontStream->Write(bytes->data(), static_cast<int64_t>(bytes->size()));
  }
  FFontStream->SetPosition(0);
  return FFontStream.get();
}

int32_t TkxFontProcessor::DecomposeGlyph(uint32_t AGlyphIndex, TkxPointsList& AGlyphPoints, double& AAdvanceWidth,
                                         double& AAdvanceHeight, bool& AEvenOddFill, bool& AReverseFill) {
  AGlyphPoints.clear();
  AAdvanceWidth = AAdvanceHeight = 0;
  AEvenOddFill = AReverseFill = false;
  const fonts::TFontFace* face = OperationFace();
  if (!face) return kxFontErrInvalidFace;
  // The advance widths handed out do not include kerning, so the pen knows nothing of it. The
  // adjustments are summed here instead: -0.5 and then -0.2 shift the following glyph by -0.7.
  if (FUseKerning && FPreviousGlyphIndex != 0 && AGlyphIndex != 0)
    FKerningValue += face->Kerning(FPreviousGlyphIndex, AGlyphIndex, FFontSize);
  // Recorded before the outline is loaded, so a glyph that fails still counts as the left
  // neighbour of the next one.
  FPreviousGlyphIndex = AGlyphIndex;
  fonts::TGlyphOutline outline;
  const int result = face->GlyphOutline(AGlyphIndex, FFontSize, true, outline);
  if (result == fonts::cGlyphNotOutline) return kxFontErrNotOutline;
  if (result == fonts::cGlyphNotLoaded) return kxFontErrNoGlyph;
  // Other codes pass through unchanged to the caller.
  if (result != 0) return result;
  // y grows downwards in the records; x carries the kerning gathered so far.
  AGlyphPoints = std::move(outline.Records);
  TransformRecords(AGlyphPoints, FKerningValue, -1, 0);
  AAdvanceWidth = outline.AdvanceX;
  AAdvanceHeight = outline.AdvanceY;
  AEvenOddFill = outline.EvenOdd;
  AReverseFill = outline.Reverse;
  return kxFontErrNone;
}

// An index given directly is accepted as it stands, even 0, while a name or a character code that
// leads to glyph 0 is an error. Character codes are looked up with FEncodingType, so
// set_EncodingType changes what they find.
int32_t TkxFontProcessor::GlyphFor(uint32_t ACharCode, uint32_t AGlyphIndex, const std::string& AGlyphName,
                                   TGlyphType AGlyphType, uint32_t& AGlyph) {
  const fonts::TFontFace* face = OperationFace();
  if (!face) return kxFontErrInvalidFace;
  switch (AGlyphType) {
    case kxGlyphIndex: AGlyph = AGlyphIndex; return kxFontErrNone;
    case kxGlyphName: AGlyph = face->GlyphIndexByName(AGlyphName); break;
    case kxCharacterCode: AGlyph = face->CharmapGlyphIndex(ACharCode, FEncodingType); break;
  }
  return AGlyph != 0 ? kxFontErrNone : kxFontErrNoGlyph;
}

int32_t TkxFontProcessor::DecomposeOutlineGlyph(uint32_t ACharCode, uint32_t AGlyphIndex,
                                                const std::string& AGlyphName, int32_t ASize,
                                                TkxPointsList& AGlyphPoints, double& AAdvanceWidth,
                                                double& AAdvanceHeight, bool& AEvenOddFill, bool& AReverseFill,
                                                TGlyphType AGlyphType) {
  // The size is stored, not just used: later measuring with GetTextWidth or GetCharSize works at
  // the size of the last outline request.
  FFontSize = static_cast<uint32_t>(std::abs(static_cast<int64_t>(ASize)));
  // Cleared here as well as in DecomposeGlyph, because a failing GlyphFor returns before that call
  // and would leave the caller with the previous glyph.
  AGlyphPoints.clear();
  AAdvanceWidth = AAdvanceHeight = 0;
  AEvenOddFill = AReverseFill = false;
  uint32_t glyph = 0;
  if (const int32_t error = GlyphFor(ACharCode, AGlyphIndex, AGlyphName, AGlyphType, glyph); error != kxFontErrNone)
    return error;
  return DecomposeGlyph(glyph, AGlyphPoints, AAdvanceWidth, AAdvanceHeight, AEvenOddFill, AReverseFill);
}

// Decomposes the characters of AText (or the first only) from APenX: each glyph's
// records are moved to the pen, handed to the callback, and the pen advances.
int32_t TkxFontProcessor::DecomposeText(std::u16string_view AText, int32_t ASize, double& APenX, double APenY,
                                        const TkxOnDrawChar& AOnDrawChar, TGlyphType AGlyphType, bool AFirstOnly) {
  // An empty text returns this value. Otherwise the result is that of the last character tried, so
  // an earlier failure in a longer text does not show in it.
  int32_t result = kxFontErrNoGlyph;
  TkxPointsList points;
  double advanceWidth = 0, advanceHeight = 0;
  bool evenOdd = false, reverse = false;
  const std::string wholeName = AFirstOnly && AGlyphType == kxGlyphName ? rtl::WideToAnsi(AText) : std::string();
  for (size_t i = 0; i < AText.size();) {
    const size_t start = i;
    const char32_t c = fonts::NextCodePoint(AText, i);
    const std::string name = AFirstOnly ? wholeName : rtl::WideToAnsi(AText.substr(start, i - start));
    // The code point goes in as both character code and glyph index; AGlyphType decides which of
    // them, or the name, is used.
    result = DecomposeOutlineGlyph(c, c, name, ASize, points, advanceWidth, advanceHeight, evenOdd, reverse, AGlyphType);
    if (result == kxFontErrNone) {
      // DecomposeGlyph has already turned y downwards, so the vertical scale is 1 here and the
      // records are only moved to the pen.
      TransformRecords(points, APenX, 1, APenY);
      if (AOnDrawChar) AOnDrawChar(points, advanceWidth, advanceHeight, evenOdd, reverse);
      // The pen moves only after a success, so a skipped glyph leaves no gap.
      APenX += advanceWidth;
    }
    if (AFirstOnly) break;
  }
  return result;
}

int32_t TkxFontProcessor::DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, double& APenX,
                                                double& APenY, bool AKerning, const TkxOnDrawChar& AOnDrawChar,
                                                TGlyphType AGlyphType) {
  // Gathered kerning restarts because the caller supplies the pen, but FPreviousGlyphIndex stays,
  // so a character is kerned against the one drawn by the call before. Going through FNextXPos
  // also leaves the new pen position for the overload that continues a running text.
  FUseKerning = AKerning;
  FKerningValue = 0;
  FNextXPos = APenX;
  const int32_t result = DecomposeText(AText, ASize, FNextXPos, APenY, AOnDrawChar, AGlyphType, true);
  APenX = FNextXPos;
  return result;
}

int32_t TkxFontProcessor::DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, bool AKerning,
                                                const TkxOnDrawChar& AOnDrawChar, TGlyphType AGlyphType) {
  // Neither FNextXPos nor FKerningValue is reset, so consecutive calls continue one line, with a
  // baseline at y = 0.
  FUseKerning = AKerning;
  return DecomposeText(AText, ASize, FNextXPos, 0, AOnDrawChar, AGlyphType, false);
}

int32_t TkxFontProcessor::DecomposeOutlineGlyph(std::u16string_view AText, int32_t ASize, double& APenX,
                                                double& APenY, const TkxOnDrawChar& AOnDrawChar) {
  // A local pen keeps FNextXPos out of this call, so a running text elsewhere is not disturbed.
  double pen = APenX;
  const int32_t result = DecomposeText(AText, ASize, pen, APenY, AOnDrawChar, kxCharacterCode, false);
  APenX = pen;
  return result;
}

}  // namespace pdcore
