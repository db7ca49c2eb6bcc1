/*
 * Records each string a parser decodes, with its position, size, widths, font and parse number,
 * then copies those details onto the text runs built from the same strings. DecodeText appends
 * records during parsing, and FillRunWidths later walks them in step with the page's elements.
 * ClearShown has to come before a page's parsing, not between parsing and filling, and the
 * recorded fonts must still exist when runs are filled.
 */
#include "legacy/search/kxMeasuringFonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxFontObject.h"
#include "legacy/search/kxStandardWidths.h"

namespace legacy {

std::vector<int32_t> CharWidthsByByte(const TkxPDFFontObject& AFont, const rtl::WideString& AText) {
  if (AFont.Composite()) return {};
  std::vector<int32_t> LFontWidths = AFont.Widths;
  if (LFontWidths.empty()) {
    if (AFont.Subtype == "/Type1" && AFont.EmbeddedKind != 2)
      LFontWidths = StandardWidthsByName(AFont.BaseName, AFont.Bold, AFont.Italic, AFont.FirstChar);
    else if (AFont.EmbeddedKind == 2 && !AFont.Installed)
      LFontWidths = HelveticaWidths(AFont.Bold, AFont.Italic, AFont.FirstChar);
  }
  if (LFontWidths.empty()) return {};
  std::vector<int32_t> LWidths(AText.size(), 0);
  for (size_t c = 0; c < AText.size(); ++c) {
    uint8_t LByte = '?';
    rtl::WideCharToAnsi(AText[c], LByte);
    // The table starts at FirstChar: with FirstChar 32, byte 65 reads entry 33. An index past the
    // table's end takes MissingWidth.
    const auto LIndex = static_cast<size_t>(std::abs(int32_t{LByte} - AFont.FirstChar));
    LWidths[c] = LIndex < LFontWidths.size() ? LFontWidths[LIndex] : AFont.MissingWidth;
  }
  return LWidths;
}

rtl::WideString TkxMeasuringFonts::DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) {
  rtl::WideString LText = TkxSearchFonts::DecodeText(AParser, AToken);
  const QTransform& LWorld = AParser.Surface().GetTransform();
  // Numbers start at 1, leaving 0 to mean unset in a run. A parser already in the map keeps its
  // number, so the counter moves only on insertion.
  auto [LParse, LNew] = FParses.try_emplace(&AParser, FLastParse + 1);
  if (LNew) ++FLastParse;
  if (FShownChars + LText.size() > cMaxShownChars) return LText;
  FShownChars += LText.size();
  FShown.push_back({LWorld.dx(), LWorld.dy(), std::fabs(AParser.Font.EmSize), LText, LastCharWidths(AParser),
                    CurrentFont(AParser), LParse->second});
  return LText;
}

void TkxMeasuringFonts::EndParse(TkxPDFContentStreamParser& AParser) {
  FParses.erase(&AParser);
  TkxSearchFonts::EndParse(AParser);
}

void TkxMeasuringFonts::ClearShown() {
  FShown.clear();
  FParses.clear();
  FLastParse = 0;
  FShownChars = 0;
}

void TkxMeasuringFonts::FillRunWidths(TkxPDFPageElementList& AElements) const {
  // Runs come in the order their strings were shown; strings shown without building a
  // run (drawn inside forms) are passed over.
  size_t LNext = 0;
  for (int32_t i = 0; i < AElements.Count(); ++i) {
    auto* LRun = dynamic_cast<TkxPDFTextElement*>(AElements.GetItem(i));
    if (!LRun) continue;
    // The search resumes after the last match, so identical strings at one place pair up in order.
    // With A, B, C shown and runs A and C, C skips B.
    size_t LAt = LNext;
    while (LAt < FShown.size() &&
           !(FShown[LAt].X == LRun->X && FShown[LAt].Y == LRun->Y && FShown[LAt].Text == LRun->RawText))
      ++LAt;
    // Beyond the strings remembered: the rest are measured from the font list.
    if (LAt == FShown.size()) break;
    LNext = LAt + 1;
    const TShown& LShown = FShown[LAt];
    if (LRun->ParseSerial == 0) LRun->ParseSerial = LShown.Parse;
    if (LRun->FontSize == 0) LRun->FontSize = LShown.Size;
    // Tested only after LNext has advanced, so a run with its own widths still uses up its string.
    if (!LRun->CharWidths.empty()) continue;
    // All zero: the font has no widths of its own (a standard font without /Widths).
    const bool LHasWidths = std::any_of(LShown.Widths.begin(), LShown.Widths.end(), [](int32_t w) { return w != 0; });
    if (LHasWidths && LShown.Widths.size() == LRun->RawText.size())
      LRun->CharWidths = LShown.Widths;
    else if (LShown.Font)
      LRun->CharWidths = CharWidthsByByte(*LShown.Font, LRun->RawText);
  }
}

}  // namespace legacy
