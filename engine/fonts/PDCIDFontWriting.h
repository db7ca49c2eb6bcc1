#pragma once
// What a composite font that the engine writes keeps: the glyphs shown with it, each
// with its width and the text it stands for, from which /W and the ToUnicode CMap are
// written, and the measures of its program.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/fonts/PDTextMeasure.h"

namespace pdcore {

struct TkxCIDUsedGlyph {
  int32_t Width = 0;     // glyph units
  std::u16string Text;   // empty: the glyph carries no text of its own (inside a cluster)
};

struct TkxCIDFontWriting {
  // The program measured (writing constructor only).
  std::unique_ptr<TkxTextMeasure> Measure;
  // By glyph index, so /W and the CMap come out sorted.
  std::map<uint16_t, TkxCIDUsedGlyph> Used;
  // Used holds what the dictionary had before this object recorded glyphs.
  bool Seeded = false;
  // Glyphs recorded since /W and the CMap were last written.
  bool Pending = false;
  // What the writing constructor was given: the program's file and face, the name.
  std::string FileName;
  int32_t FaceIndex = 0;
  std::string RequestedName;
};

}  // namespace pdcore
