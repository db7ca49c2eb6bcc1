#pragma once
// The installed program that is a PDF font's own: the family its /BaseFont names, in its
// PostScript forms too (ArialMT, Arial,Bold, Arial-BoldMT, TimesNewRomanPS-BoldItalicMT,
// a subset prefix), and the style the name or the font's flags give. Only a program of
// that very family and style counts, never a substitute that the font mapper offers.
#include <string>
#include <string_view>

#include "platform/fonts/FontFace.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

struct TkxFontNameParts {
  std::string Family;   // "TimesNewRoman": no subset prefix, style or MT/PS suffix, no blanks
  bool Bold = false;    // the name says Bold
  bool Italic = false;  // the name says Italic or Oblique
};

TkxFontNameParts SplitFontName(std::string_view ABaseFont);

// A program that can be embedded whole: a scalable sfnt font with its data.
bool EmbeddableProgram(const rtl::RefPtr<fonts::TFontFace>& AFace);

// The installed program whose family (or PostScript name) is the font's own, in the
// style the name and the flags ask for; null when only another font is installed.
rtl::RefPtr<fonts::TFontFace> FindOwnProgram(std::string_view ABaseFont, bool ABold, bool AItalic);

}  // namespace pdcore
