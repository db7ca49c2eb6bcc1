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
class TkxPDCIDFont;

// Whether the cluster of AGlyphs[AStart, AEnd) (shaped glyphs in visual order) lies in a
// right-to-left run.
bool RightToLeftCluster(const std::vector<TkxGlyphInfo>& AGlyphs, size_t AStart, size_t AEnd);
// AOrder (indices of AGlyphs in visual order) in reading order: clusters by their place in
// the text, a right-to-left cluster's glyphs reversed (its letter before its marks).
std::vector<size_t> ReadingOrder(const std::vector<size_t>& AOrder, const std::vector<TkxGlyphInfo>& AGlyphs);

// The shown string of glyphs in a composite font: each glyph's hexadecimal index,
// with adjustments where its place differs from where /W leaves the pen, and a rise for
// marks placed above or below. The glyphs stand where shaping put them (AOrder is the
// visual order) but are shown in reading order, so that extractors that keep the order
// of the content read right-to-left text as it was written.
// A right-to-left cluster of several glyphs (a letter and its points) is marked with its
// text as /ActualText, so that extractors that order by position keep it whole.
// AGlyphs[i] is shown with ACIDs[i]; AOrder lists the ones to show; the clusters index AText.
std::string ShowCompositeGlyphs(const std::u16string& AText, const std::vector<size_t>& AOrder,
                                const std::vector<TkxGlyphInfo>& AGlyphs, const std::vector<uint16_t>& ACIDs,
                                const TkxPDCIDFont& AFont, int32_t ASize);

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
