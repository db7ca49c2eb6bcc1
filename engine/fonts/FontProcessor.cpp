#include "engine/fonts/FontProcessor.h"

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatch.h"

namespace pdcore {

TkxFontProcessor::TkxFontProcessor(const TkxFont& AFont, int32_t& AError) {
  AError = kxFontErrNoFontData;
  fonts::TFontRequest request;
  request.Family = AFont.GetName();
  request.Bold = AFont.GetStyle().Contains(fsBold);
  request.Italic = AFont.GetStyle().Contains(fsItalic);
  fonts::TFontMatch match;
  if (!fonts::FindFont(request, match)) return;
  FFamilyFound = match.FamilyFound;
  try {
    FFace = fonts::TFontFace::Load(match.FileName, match.FaceIndex);
  } catch (const fonts::EFontError&) {
    AError = kxFontErrInvalidFace;
    return;
  }
  FFontData = FFace->FontData();
  AError = FFontData.empty() ? kxFontErrNoFontData : 0;
}

TkxFontProcessor::~TkxFontProcessor() = default;

rtl::TMemoryStream* TkxFontProcessor::GetFontStream() {
  if (FFontData.empty()) return nullptr;
  if (!FFontStream) {
    FFontStream = std::make_unique<rtl::TMemoryStream>();
    FFontStream->Write(FFontData.data(), static_cast<int64_t>(FFontData.size()));
  }
  FFontStream->SetPosition(0);
  return FFontStream.get();
}

}  // namespace pdcore
