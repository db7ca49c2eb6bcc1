// The one exported symbol of the text services library: its table. Everything else in
// the library is hidden, so that its functions never bind to the engine's entry points of
// the same names.
#include "platform/fonts/TextServices.h"
#include "platform/fonts/text/TextLibrary.h"

namespace {

const fonts::TInstalledFonts& InstalledFonts() { return fonts::TInstalledFonts::Get(); }

bool Covers(const fonts::TInstalledFonts& AFonts, size_t AIndex, std::u32string_view ACodePoints) {
  return AFonts.Covers(AIndex, ACodePoints);
}

size_t NextCovering(const fonts::TInstalledFonts& AFonts, size_t AFrom, std::u32string_view ACodePoints) {
  return AFonts.NextCovering(AFrom, ACodePoints);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const fonts::TTextServices* pd_text_services() {
  static const fonts::TTextServices table = {
      fonts::cTextServicesVersion, &fonts::FindFont,         &fonts::ItemizeText,
      &fonts::IsInvisibleCodePoint, &fonts::IsMarkCodePoint, &InstalledFonts,
      &Covers,                      &NextCovering,           &fonts::text::CreateShapingFont,
      &fonts::text::DestroyShapingFont, &fonts::text::ShapeText, &fonts::text::GlyphInkExtents,
  };
  return &table;
}
