/*
 * Builds a display font from the interpreter's state, reducing the PDF font name to a family name
 * and turning its style words into style flags.
 */
#include "engine/content/PDRunFont.h"

#include <algorithm>

#include "engine/content/PDState.h"
#include "engine/fonts/PDFont.h"
#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

void EraseFirst(std::string& AText, const char* AWord) {
  if (const size_t at = AText.find(AWord); at != std::string::npos) AText.erase(at, std::char_traits<char>::length(AWord));
}

// Maps 0 to 65536 onto 0 to 255: 16384 gives 63.75, rounded to 64.
int32_t ColorByte(int32_t AComponent) { return static_cast<int32_t>(rtl::PascalRound(AComponent * 255.0 / 65536)); }

}  // namespace

// "ABCDEF+Sample-BoldMT" loses its tag, then the hyphen, then "MT" and "Bold", leaving "Sample".
std::string RunFontName(const std::string& APDFName) {
  std::string name = APDFName;
  if (const size_t plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ',' || c == '-'; }), name.end());
  for (const char* word : {"PS", "MT", "Bold", "Italic"}) EraseFirst(name, word);
  return name;
}

TkxFont GetFontFromState(const TkxPDState& AState) {
  TkxFont font;
  TFontStyles style;
  if (const TkxPDFont* pdfFont = AState.GetFont()) {
    const std::string& name = pdfFont->GetName();
    // Looks at the full PDF name, because RunFontName removes the style words.
    if (pdfFont->IsItalic() || name.find("Italic") != std::string::npos) style.Include(fsItalic);
    if (pdfFont->IsBold() || name.find("Bold") != std::string::npos) style.Include(fsBold);
    font.SetName(RunFontName(name));
  }
  font.SetStyle(style);
  const double size = AState.GetTransformedFontSize();
  // Sizes beyond any page stand for a damaged matrix; they are kept within int range.
  font.SetSize(static_cast<int32_t>(rtl::PascalRound(std::clamp(size, -1e6, 1e6))));
  TkxRGB rgb;
  AState.GetFillRGB(rgb);
  // Red goes into the lowest byte, green into the second and blue into the third.
  font.SetColor(ColorByte(rgb.R) | ColorByte(rgb.G) << 8 | ColorByte(rgb.B) << 16);
  return font;
}

}  // namespace pdcore
