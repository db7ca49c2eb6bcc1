#pragma once
// An output device that takes text glyph by glyph as a drawing device and a text
// collector do (composite glyphs decoded, Type 3 procedures run, forms run), asks each
// character's Unicode text and, when told to, each glyph's outline from the font
// programs, and draws nothing: what remains is the cost of decoding text.
#include <cstddef>
#include <string>

#include "engine/content/PDState.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/PDFont.h"
#include "engine/fonts/PDGlyphSource.h"
#include "tests/support/NullDevice.h"

namespace testsupport {

class TTextDecodingDevice : public TNullDevice {
public:
  explicit TTextDecodingDevice(bool AOutlines) : FOutlines(AOutlines) {
    FUseDrawChar = true;
    FCIDToGIDNeeded = true;
    FInterpretType3Chars = true;
  }
  size_t Glyphs = 0;
  size_t Characters = 0;
  size_t Outlines = 0;

  void UpdateFont(pdcore::TkxPDState* AState) override {
    if (FOutlines) FSource.SelectFont(*AState->GetFont(), AState->GetFont()->GetTag());
  }
  void DrawChar(pdcore::TkxPDState* AState, double, double, double, double, uint32_t, const std::string&) override {
    ++Glyphs;
    pdcore::TkxPDFont* font = AState->GetFont();
    if (font->GetUnicode(font->GetCurrentChar().RawCode, FText)) Characters += FText.size();
    if (FOutlines && FSource.GetGlyphOutline(50, 72)) ++Outlines;
  }

private:
  bool FOutlines;
  pdcore::TkxPDGlyphSource FSource;
  std::u16string FText;
};

// Every byte value through each font of the page's resources: codes, widths and
// Unicode text. The number of fonts.
inline size_t DecodeEveryByte(pdcore::TkxPDPage& APage) {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i);
  pdcore::TkxPDResource* resources = APage.GetResource();
  pdcore::TkxPDFontList* fonts = resources ? resources->GetFontList() : nullptr;
  if (!fonts) return 0;
  std::u16string text;
  for (const auto& font : *fonts) {
    if (!font) continue;
    pdcore::TkxShownChar shown;
    for (size_t pos = 0; pos < bytes.size(); pos += static_cast<size_t>(shown.Processed > 0 ? shown.Processed : 1)) {
      font->DecodeChar(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pos, shown);
      font->GetUnicode(shown.RawCode, text);
      (void)font->GetCharWidth(shown.Code);
    }
  }
  return fonts->size();
}

}  // namespace testsupport
