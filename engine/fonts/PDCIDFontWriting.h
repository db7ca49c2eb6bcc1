#pragma once
// What a composite font that the engine writes keeps: the glyphs shown with it, each
// with its width and the text it stands for, from which /W and the ToUnicode CMap are
// written, and the measures of its program.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/fonts/PDTextMeasure.h"

namespace pdcore {

class TkxGlyphInfo;

// Whether the cluster of AGlyphs[AStart, AEnd) (shaped glyphs in visual order) lies in a
// right-to-left run.
bool RightToLeftCluster(const std::vector<TkxGlyphInfo>& AGlyphs, size_t AStart, size_t AEnd);
// AOrder (indices of AGlyphs in visual order) in reading order: clusters by their place in
// the text, a right-to-left cluster's glyphs reversed (its letter before its marks).
std::vector<size_t> ReadingOrder(const std::vector<size_t>& AOrder, const std::vector<TkxGlyphInfo>& AGlyphs);

// One CID of a written font: the glyph it shows, its width and the text it stands for.
// A glyph that stands for different texts in different places (a consonant alone, and
// the same consonant inside a syllable that another glyph of the cluster carries) gets a
// CID for each, so that every place reads back its own text.
struct TkxCIDUsedGlyph {
  uint16_t Glyph = 0;
  int32_t Width = 0;     // glyph units
  std::u16string Text;   // empty: the glyph carries no text of its own (inside a cluster)
};

struct TkxCIDFontWriting {
  // The program measured (writing constructor only).
  std::unique_ptr<TkxTextMeasure> Measure;
  // By CID, so /W and the CMap come out sorted. CIDs are glyph indices for CFF outlines
  // (no CIDToGIDMap there), else numbered from 1 in the order met.
  std::map<uint16_t, TkxCIDUsedGlyph> Used;
  std::map<std::pair<uint16_t, std::u16string>, uint16_t> CIDOf;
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
