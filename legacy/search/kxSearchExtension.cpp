#include "legacy/search/kxSearchExtension.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "legacy/search/kxElementBuilder.h"
#include "legacy/search/kxFontObject.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/Exception.h"

namespace legacy {

TkxSearchExtension::TkxSearchExtension(TkxCustomPDFDocument& ADocument, IkxContentExtension* AFonts)
    : FDocument(ADocument), FFonts(AFonts), FXObjects(ADocument, this) {}

void TkxSearchExtension::LoadPageFonts(TkxPDFContentStreamParser& AParser, TkxPDFDictObject* AFonts) {
  if (FFonts) FFonts->LoadPageFonts(AParser, AFonts);
}

void TkxSearchExtension::SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AResourceName,
                                    double ASize) {
  if (FFonts) FFonts->SelectFont(AParser, AResourceName, ASize);
}

rtl::WideString TkxSearchExtension::DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) {
  return FFonts ? FFonts->DecodeText(AParser, AToken) : rtl::WideString();
}

bool TkxSearchExtension::HasGlyphWidths(TkxPDFContentStreamParser& AParser) {
  return FFonts ? FFonts->HasGlyphWidths(AParser) : !AParser.DifferencesInEffect && !AParser.Widths.empty();
}

bool TkxSearchExtension::ElementGlyphWidths(TkxPDFContentStreamParser& AParser) {
  // The two rules that give a font standard widths (a non-embedded Type 1 font, a subset
  // whose program is not available) hold here as well; only the fall-back for a font
  // without widths is left out.
  const bool standardType1 = AParser.FontSubtype == "/Type1" && !AParser.FontEmbeddedSubset;
  const bool unavailableSubset = AParser.FontEmbeddedSubset && !AParser.FontInstalled;
  if (!standardType1 && !unavailableSubset && AParser.Widths.empty()) return !AParser.DifferencesInEffect;
  return HasGlyphWidths(AParser);
}

std::vector<int32_t> TkxSearchExtension::ShownCharWidths(TkxPDFContentStreamParser& AParser,
                                                         const rtl::WideString& AText, bool& AOneByteCodes) {
  // The widths a drawn string would use, standard widths included.
  HasGlyphWidths(AParser);
  std::vector<int32_t> widths;
  AOneByteCodes = true;
  if (auto* fonts = dynamic_cast<TkxSearchFonts*>(FFonts)) {
    widths = fonts->LastCharWidths(AParser);
    if (const TkxPDFFontObject* font = fonts->CurrentFont(AParser)) AOneByteCodes = !font->Composite();
  }
  if (widths.size() != AText.size()) {
    widths.clear();
    const std::string bytes = rtl::WideToAnsi(AText);
    for (size_t k = 0; k < AText.size(); ++k) {
      const uint8_t b = k < bytes.size() ? static_cast<uint8_t>(bytes[k]) : 0;
      const size_t i = static_cast<size_t>(std::abs(static_cast<int32_t>(b) - AParser.FirstCode));
      widths.push_back(i < AParser.Widths.size() ? AParser.Widths[i] : AParser.DefaultWidth);
    }
  }
  return widths;
}

double TkxSearchExtension::TextAdvance(const TkxPDFContentStreamParser& AParser, const rtl::WideString& AText,
                                       const std::vector<int32_t>& AWidths, bool AOneByteCodes) {
  const double size = AParser.NegativeFontSize ? -AParser.Font.EmSize : AParser.Font.EmSize;
  double advance = 0;
  for (size_t k = 0; k < AText.size() && k < AWidths.size(); ++k) {
    // Entry k + 1 of the adjustments follows character k.
    const double adjustment = k + 1 < AParser.TJAdjustments.size() ? AParser.TJAdjustments[k + 1] : 0.0;
    advance += (AWidths[k] - adjustment) / 1000.0 * size + AParser.CharSpacing;
    if (AOneByteCodes && AText[k] == u' ') advance += AParser.WordSpacing;
  }
  return advance;
}

int32_t TkxSearchExtension::ParseSerial(const TkxPDFContentStreamParser& AParser) {
  auto [at, added] = FParseSerials.try_emplace(&AParser, FLastParseSerial + 1);
  if (added) ++FLastParseSerial;
  return at->second;
}

bool TkxSearchExtension::HandleOperator(TkxPDFContentStreamParser& AParser, TkxContentOp AOp, bool APageLoop) {
  using enum TkxContentOp;
  switch (AOp) {
    case opXObject: DoXObject(AParser, APageLoop); return true;
    case opShowText: case opShowTextArray: case opNextLineShowText: case opNextLineShowTextSpaced:
      BuildTextElement(AParser, *this, AOp);
      return true;
    case opLineTo: BuildLineElement(AParser); return true;
    case opCurveTo: case opCurveToInitial: BuildCurveElement(AParser, AOp); return true;
    case opRectangle: BuildRectangleElement(AParser); return true;
    default: return false;
  }
}

void TkxSearchExtension::EndParse(TkxPDFContentStreamParser& AParser) {
  // A parser made later at the same address is another parse.
  FParseSerials.erase(&AParser);
  if (FFonts) FFonts->EndParse(AParser);
}

void TkxSearchExtension::DoXObject(TkxPDFContentStreamParser& AParser, bool APageLoop) {
  const std::string name = AParser.PopOperand();
  const bool elementMode = APageLoop && !AParser.ElementsDisabled && (AParser.ElementKinds & cElementImages) != 0;
  std::unique_ptr<TkxPDFImageItem> item;
  try {
    const std::unique_ptr<TkxPDFObject> xobject = FXObjects.FindForDo(AParser, name);
    item = FXObjects.LoadXObjectImage(AParser, name, xobject.get(), elementMode);
  } catch (const rtl::Exception&) {
    // An XObject that is no stream (or whose resources are of the wrong kind) draws
    // nothing; the rest of the page, and of the document, is still read.
    return;
  }
  if (elementMode) {
    BuildImageElement(AParser, std::move(item));
    return;
  }
  // Drawing: the surface only counts what it is given, so the image is not decoded.
  if (item && item->Kind != 0) AParser.Surface().DrawImage();
}

}  // namespace legacy
