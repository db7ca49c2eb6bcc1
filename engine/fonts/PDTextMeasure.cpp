/*
 * Measures text in points through a font processor and writes font programs into a document. Each
 * TkxTextMeasure builds one processor in its constructor and asks it for every measure; when
 * GetProcessor gives null, the methods return estimates from the font size instead of raising.
 * TextSize wraps a short-lived measure and converts to pixels. The EmbedFontProgram functions
 * stand apart and share no state with the measuring.
 */
#include "engine/fonts/PDTextMeasure.h"

#include "engine/document/PDObjectUtils.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxMethods.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

// Screen pixels to points.
constexpr double kPixelToPoint = 72.0 / kxScreenPixelsPerInch;

}  // namespace

TkxTextMeasure::TkxTextMeasure(const TkxFont& AFont) : FSize(AFont.GetSize()) {
  FProcessor = std::make_unique<TkxFontProcessor>(AFont, FError);
}

TkxTextMeasure::TkxTextMeasure(const TkxFont& AFont, const std::string& AFileName, int32_t AFaceIndex)
    : FSize(AFont.GetSize()) {
  if (AFileName.empty()) {
    FProcessor = std::make_unique<TkxFontProcessor>(AFont, FError);
    return;
  }
  FProcessor = std::make_unique<TkxFontProcessor>(AFileName, AFont.GetSize(), kxScreenPixelsPerInch,
                                                  kxScreenPixelsPerInch, FError);
  // Another face of the file is chosen only once the file has opened without error, so an earlier
  // error code is not overwritten.
  if (FError == 0 && AFaceIndex != 0) FError = FProcessor->InitFace(AFaceIndex);
}

TkxTextMeasure::~TkxTextMeasure() = default;

double TkxTextMeasure::Width(std::u16string_view AText) const {
  const TkxFontProcessor* p = GetProcessor();
  return p ? p->GetTextWidth(AText) : 0;
}

// Ascent and descent are in thousandths of the font size, with the descent negative below the
// baseline: 900 and -200 at size 12 give 1100 * 12 / 1000 = 13.2.
double TkxTextMeasure::Height() const {
  const TkxFontProcessor* p = GetProcessor();
  return p ? (p->GetAscent() - p->GetDescent()) * FSize / 1000.0 : FSize;
}

double TkxTextMeasure::UnderlineThickness() const {
  const TkxFontProcessor* p = GetProcessor();
  return p ? p->GetUnderscoreSize() * kPixelToPoint : FSize / 20.0;
}

double TkxTextMeasure::UnderlinePosition() const {
  const TkxFontProcessor* p = GetProcessor();
  return p ? p->GetUnderscorePosition() * kPixelToPoint : -FSize / 10.0;
}

// Halfway between descent and ascent: 900 and -200 at size 12 give 350 * 12 / 1000 = 4.2 above the
// baseline. Without a processor, size 12 gives 3.
double TkxTextMeasure::StrikeOutPosition() const {
  const TkxFontProcessor* p = GetProcessor();
  return p ? (p->GetAscent() + p->GetDescent()) / 2 * FSize / 1000.0 : FSize / 4.0;
}

// Builds a font processor at every call; to measure many strings in one font, keep a
// TkxTextMeasure instead.
TkxTextSize TextSize(std::u16string_view AText, const TkxFont& AFont) {
  const TkxTextMeasure measure(AFont);
  return {static_cast<int32_t>(rtl::PascalRound(measure.Width(AText) / kPixelToPoint)),
          static_cast<int32_t>(rtl::PascalRound(measure.Height() / kPixelToPoint))};
}

TkxTextSize TextSize(std::string_view AText, const TkxFont& AFont) {
  return TextSize(StringToWideStringEx(AText, 1252), AFont);
}

void EmbedFontProgram(TkxPDBaseDoc& ADoc, TkxPDDictionary& ADescriptor, const std::vector<uint8_t>& AProgram,
                      bool ATrueType) {
  EmbedFontProgram(ADoc, ADescriptor, AProgram, ATrueType ? nullptr : "OpenType");
}

// A null subtype means a TrueType program: it goes under FontFile2 with its unpacked size as
// Length1, while others go under FontFile3 with their Subtype. Key and entry must change together,
// as a reader tells the program's format by them.
void EmbedFontProgram(TkxPDBaseDoc& ADoc, TkxPDDictionary& ADescriptor, const std::vector<uint8_t>& AProgram,
                      const char* AFontFile3Subtype) {
  std::unique_ptr<TkxPDStream> stream =
      MakeDataStream(&ADoc, 0, std::string(AProgram.begin(), AProgram.end()));
  if (AFontFile3Subtype)
    stream->GetDict()->Add("Subtype", std::make_unique<TkxPDName>(AFontFile3Subtype));
  else
    stream->GetDict()->Add("Length1", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AProgram.size())));
  // The stream must join the document before the descriptor is set, because the reference is made
  // from the object's number. The unique_ptr is empty after the move, so only the returned pointer
  // may be used.
  TkxPDBaseObject* program = AddNewObject(ADoc, std::move(stream));
  ADescriptor.SetKeyValue(AFontFile3Subtype ? "FontFile3" : "FontFile2",
                          std::make_unique<TkxPDIndirectRef>(program->GetObjNumber(), program->GetGenNumber()));
}

}  // namespace pdcore
