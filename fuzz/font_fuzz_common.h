#pragma once
// Shared body of the font reader fuzz targets: one reader over the input, every glyph
// asked for; the engine's own exception is the only way out.
#include <cstddef>
#include <cstdint>

#include "engine/fonts/FontEngineExceptions.h"
#include "engine/fonts/FontHandler.h"
#include "platform/rtl/Classes.h"

template <typename THandler>
int FuzzFontReader(const uint8_t* AData, size_t ASize) {
  using namespace pdcore::kxFontEngine;
  rtl::TMemoryStream stream;
  stream.Write(AData, static_cast<int64_t>(ASize));
  stream.SetPosition(0);
  THandler handler;
  try {
    if (!handler.Check(&stream)) return 0;
  } catch (const TkxXFEException&) {
    return 0;
  }
  const int32_t count = handler.GetGlyphCount() < 4096 ? handler.GetGlyphCount() : 4096;
  for (int32_t g = 0; g < count; ++g) handler.GetOutlineForGlyphIndex(g, 12, 72);
  for (int32_t c = 0; c < 256; ++c) {
    handler.GetOutlineForCharCode(c, 10, 96, None);
    handler.GetOutlineForGlyphID(c, 10, 96, None);
  }
  handler.GetGlyphIdNameDict();
  handler.GetAllProperties();
  return 0;
}
