/*
 * Measures and draws field text with the fonts that shaping picks for it, run by run. Width and
 * Show shape with the same FDescription, so measured and drawn text use the same runs. Show writes
 * each run in a composite font registered with the document, so later appearances reuse it. FFonts
 * collects the tags used, each with its font's object number.
 */
#include "engine/interactive/PDFieldUnicodeText.h"

#include <memory>
#include <numeric>

#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDTextMeasure.h"
#include "engine/fonts/kxShaping.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// One shaped run: its text (the glyphs' clusters index it) and its glyphs in visual order.
struct TShapedRun {
  std::u16string Text;
  std::vector<TkxGlyphInfo> Glyphs;
};

std::vector<TShapedRun> Shape(std::u16string_view AText, const TkxFont& AFont) {
  std::vector<TShapedRun> runs;
  TkxGlyphInfo::StringAnalyze(AText, AFont,
                              [&](const std::u16string& ARunText, int32_t, int32_t, bool, TkxGlyphInfoList& AGlyphs) {
                                // Runs without glyphs are dropped, which lets Show take the first
                                // glyph of a run untested. The text is copied and the glyphs are
                                // moved, so both outlast the callback.
                                if (!AGlyphs.empty()) runs.push_back({ARunText, std::move(AGlyphs)});
                              });
  return runs;
}

// The register key of the composite font of one program, for field appearances.
std::string SharedKey(const TkxGlyphInfo& AGlyph, const TkxFont& AFont) {
  // The zero characters keep the parts apart: file "a1" with face 0 and file "a" with face 10
  // would otherwise both read "a10".
  return std::string("fieldcid") + '\0' + AGlyph.GetFontFileName() + '\0' + std::to_string(AGlyph.GetFaceIndex()) +
         '\0' + AGlyph.GetFontName() + '\0' + std::to_string(AFont.GetStyle().Bits());
}

}  // namespace

TkxFieldUnicodeText::TkxFieldUnicodeText(TkxPDBaseDoc& ADoc, const TkxFont& ADescription)
    : FDoc(ADoc), FDescription(ADescription) {}

bool TkxFieldUnicodeText::FitsCodePage(std::u16string_view AText) {
  // A character the code page lacks does not survive the round trip, so the comparison fails.
  return rtl::AnsiToWide(rtl::WideToAnsi(AText)) == AText;
}

double TkxFieldUnicodeText::Width(std::u16string_view AText, int32_t ASize) {
  // The cache holds advances in thousandths of the font size, so one entry serves every size: 1500
  // units at 12 points give 18 points.
  auto known = FWidths.find(AText);
  if (known == FWidths.end()) {
    double units = 0;
    for (const TShapedRun& run : Shape(AText, FDescription))
      for (const TkxGlyphInfo& glyph : run.Glyphs) units += glyph.GetAdvance();
    known = FWidths.emplace(std::u16string(AText), units).first;
  }
  return known->second * ASize / 1000;
}

std::string TkxFieldUnicodeText::Show(std::u16string_view AText, int32_t ASize) {
  std::string out;
  for (TShapedRun& run : Shape(AText, FDescription)) {
    const TkxGlyphInfo& first = run.Glyphs.front();
    TkxFont font(FDescription);
    // The run's font replaces the described name, while the style stays as described.
    font.SetName(first.GetFontName());
    const std::string key = SharedKey(first, FDescription);
    // The font made for an earlier appearance takes this run's glyphs too; its program
    // is opened again for the CIDs of a CID-keyed one.
    std::unique_ptr<TkxPDCIDFont> cidFont;
    // Declared outside the branch because measure and the face taken from it below point into this
    // object.
    std::unique_ptr<TkxTextMeasure> program;
    if (TkxPDDictionary* dict = FDoc.GetSharedFontDict(key)) {
      cidFont = std::make_unique<TkxPDCIDFont>(&FDoc, nullptr, dict, std::string(), first.GetFontName());
      program = std::make_unique<TkxTextMeasure>(font, first.GetFontFileName(), first.GetFaceIndex());
    } else {
      cidFont = std::make_unique<TkxPDCIDFont>(&FDoc, nullptr, font, first.GetFontFileName(), first.GetFaceIndex());
      // Without a program nothing can show the run.
      if (cidFont->GetName().empty()) continue;
      cidFont->SetTag("FU");
      cidFont->CreateFontDict();
      if (!cidFont->GetFontDict()) continue;
      // Shared only once the dictionary exists, so a failed font is never registered.
      FDoc.ShareFontDict(key, *cidFont->GetFontDict());
    }
    const TkxTextMeasure* measure = program ? program.get() : cidFont->GetMeasure();
    const TkxFontProcessor* processor = measure ? measure->GetProcessor() : nullptr;
    const std::vector<uint16_t> cids =
        cidFont->ProcessUniscribe(run.Text, run.Glyphs, processor ? processor->GetFace() : nullptr);
    const uint32_t number = cidFont->GetFontDict()->GetObjNumber();
    // The object number makes the tag unique per font: object 57 gives /FU57, and a later run in
    // that font gets the same tag.
    const std::string tag = "FU" + std::to_string(number);
    FFonts[tag] = number;
    std::vector<size_t> order(run.Glyphs.size());
    // The glyphs are in visual order already, so the order is simply 0, 1, 2 and so on.
    std::iota(order.begin(), order.end(), size_t{0});
    // Each run sets its own font, as neighbouring runs may differ.
    out += "/" + tag + " " + std::to_string(ASize) + " Tf " +
           ShowCompositeGlyphs(run.Text, order, run.Glyphs, cids, *cidFont, ASize);
  }
  return out;
}

}  // namespace pdcore
