#pragma once
// A glyph outline: an ordered list of drawing instructions (figures of lines and cubic
// curves, closings, and transformed sub-outlines), and the one rule by which devices
// turn it into a fill path.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fonts/FontEngineTypes.h"

namespace pdcore::kxFontEngine {

struct TkxGlyphDrawingInstruction {
  TkxGlyphDrawingCommand Command = otClosePath;
  double Arguments[8] = {};
};

// Arguments by command: otMoveTo 0-1 the point; otLineTo 0-1 start, 2-3 end;
// otCurveTo 0-1 start, 2-3 and 4-5 controls, 6-7 end; otTransform 0-5 the matrix
// m11 m12 m21 m22 dx dy (a point (x, y) goes to (m11 x + m21 y + dx, m12 x + m22 y + dy))
// for the sub-outline ended by the next otAddShape; otClosePath and otAddShape none.
class TkxGlyphDrawingData {
public:
  TkxGlyphDrawingData() = default;

  // Takes the record over.
  void Add(std::unique_ptr<TkxGlyphDrawingInstruction> AValue) { FItems.push_back(*AValue); }
  void Add(const TkxGlyphDrawingInstruction& AValue) { FItems.push_back(AValue); }
  // Appends a copy of every instruction of AValue; AValue is not changed.
  void Add(const TkxGlyphDrawingData& AValue);
  const TkxGlyphDrawingInstruction* Get(size_t AIndex) const { return &FItems[AIndex]; }
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  void Reserve(size_t ACount) { FItems.reserve(ACount); }

  void MoveTo(double AX, double AY);
  void LineTo(double AX0, double AY0, double AX1, double AY1);
  void CurveTo(double AX0, double AY0, double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  void ClosePath();
  void ClosePath(double AX0, double AY0, double AX1, double AY1);
  void Transform(double AM11, double AM12, double AM21, double AM22, double ADx, double ADy);
  void AddShape();

  // A copy with every coordinate multiplied by AScale (matrices keep their 2x2 part,
  // their offsets are scaled).
  std::unique_ptr<TkxGlyphDrawingData> Scaled(double AScale) const;

  const std::vector<TkxGlyphDrawingInstruction>& Items() const { return FItems; }

private:
  std::vector<TkxGlyphDrawingInstruction> FItems;
};

// Receives a glyph's fill path (even-odd rule) figure by figure.
class TkxGlyphPathSink {
public:
  virtual ~TkxGlyphPathSink() = default;
  virtual void MoveTo(double AX, double AY) = 0;
  virtual void LineTo(double AX, double AY) = 0;
  virtual void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) = 0;
  virtual void ClosePath() = 0;
};

// Builds the fill path the way devices do: segments collect into a sub-outline;
// otMoveTo and otClosePath close its current figure; otAddShape applies the pending
// otTransform to the sub-outline and appends it (an otAddShape two places after the
// previous one and right after an otClosePath is ignored); without any effective
// otAddShape the single sub-outline is the path, else what follows the last one is
// not drawn. A figure starts wherever a segment does not continue the previous one.
void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink);

}  // namespace pdcore::kxFontEngine
