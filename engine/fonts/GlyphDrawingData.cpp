#include "engine/fonts/GlyphDrawingData.h"

namespace pdcore::kxFontEngine {

namespace {

TkxGlyphDrawingInstruction Make(TkxGlyphDrawingCommand ACommand, std::initializer_list<double> AArgs) {
  TkxGlyphDrawingInstruction r;
  r.Command = ACommand;
  int i = 0;
  for (double a : AArgs) r.Arguments[i++] = a;
  return r;
}

// Points of one sub-outline before its matrix is known.
struct TSegment {
  TkxGlyphDrawingCommand Command;  // otLineTo, otCurveTo, or otClosePath for a figure end
  double P[8];
};

void Apply(const double* AM, double& AX, double& AY) {
  const double x = AX, y = AY;
  AX = AM[0] * x + AM[2] * y + AM[4];
  AY = AM[1] * x + AM[3] * y + AM[5];
}

void Emit(std::vector<TSegment>& ASub, const double* AMatrix, TkxGlyphPathSink& ASink) {
  bool open = false;
  double cx = 0, cy = 0;
  for (TSegment& s : ASub) {
    if (s.Command == otClosePath) {
      if (open) ASink.ClosePath();
      open = false;
      continue;
    }
    const int points = s.Command == otLineTo ? 2 : 4;
    if (AMatrix)
      for (int i = 0; i < points; ++i) Apply(AMatrix, s.P[2 * i], s.P[2 * i + 1]);
    if (!open || s.P[0] != cx || s.P[1] != cy) {
      if (open) ASink.ClosePath();
      ASink.MoveTo(s.P[0], s.P[1]);
      open = true;
    }
    if (s.Command == otLineTo) {
      ASink.LineTo(s.P[2], s.P[3]);
    } else {
      ASink.CurveTo(s.P[2], s.P[3], s.P[4], s.P[5], s.P[6], s.P[7]);
    }
    cx = s.P[2 * points - 2];
    cy = s.P[2 * points - 1];
  }
  if (open) ASink.ClosePath();
  ASub.clear();
}

}  // namespace

void TkxGlyphDrawingData::Add(const TkxGlyphDrawingData& AValue) {
  FItems.insert(FItems.end(), AValue.FItems.begin(), AValue.FItems.end());
}

void TkxGlyphDrawingData::MoveTo(double AX, double AY) { FItems.push_back(Make(otMoveTo, {AX, AY})); }

void TkxGlyphDrawingData::LineTo(double AX0, double AY0, double AX1, double AY1) {
  TkxGlyphDrawingInstruction& i = FItems.emplace_back();
  i.Command = otLineTo;
  i.Arguments[0] = AX0, i.Arguments[1] = AY0, i.Arguments[2] = AX1, i.Arguments[3] = AY1;
}

void TkxGlyphDrawingData::CurveTo(double AX0, double AY0, double AX1, double AY1, double AX2, double AY2,
                                  double AX3, double AY3) {
  TkxGlyphDrawingInstruction& i = FItems.emplace_back();
  i.Command = otCurveTo;
  double* a = i.Arguments;
  a[0] = AX0, a[1] = AY0, a[2] = AX1, a[3] = AY1, a[4] = AX2, a[5] = AY2, a[6] = AX3, a[7] = AY3;
}

void TkxGlyphDrawingData::ClosePath() { FItems.push_back(Make(otClosePath, {})); }

void TkxGlyphDrawingData::ClosePath(double AX0, double AY0, double AX1, double AY1) {
  FItems.push_back(Make(otClosePath, {AX0, AY0, AX1, AY1}));
}

void TkxGlyphDrawingData::Transform(double AM11, double AM12, double AM21, double AM22, double ADx, double ADy) {
  FItems.push_back(Make(otTransform, {AM11, AM12, AM21, AM22, ADx, ADy}));
}

void TkxGlyphDrawingData::AddShape() { FItems.push_back(Make(otAddShape, {})); }

std::unique_ptr<TkxGlyphDrawingData> TkxGlyphDrawingData::Scaled(double AScale) const {
  auto out = std::make_unique<TkxGlyphDrawingData>();
  out->FItems = FItems;
  for (TkxGlyphDrawingInstruction& i : out->FItems) {
    if (i.Command == otTransform) {
      i.Arguments[4] *= AScale;
      i.Arguments[5] *= AScale;
    } else {
      for (double& a : i.Arguments) a *= AScale;
    }
  }
  return out;
}

namespace {

// Without matrices the segments go to the sink as they come, up to the last effective
// otAddShape (or to the end when there is none).
void DecomposePlain(const std::vector<TkxGlyphDrawingInstruction>& AItems, size_t AEnd, TkxGlyphPathSink& ASink) {
  bool open = false;
  double cx = 0, cy = 0;
  for (size_t k = 0; k < AEnd; ++k) {
    const TkxGlyphDrawingInstruction& in = AItems[k];
    if (in.Command != otLineTo && in.Command != otCurveTo) {
      if (open && (in.Command == otMoveTo || in.Command == otClosePath || in.Command == otAddShape)) {
        ASink.ClosePath();
        open = false;
      }
      continue;
    }
    const double* p = in.Arguments;
    if (!open || p[0] != cx || p[1] != cy) {
      if (open) ASink.ClosePath();
      ASink.MoveTo(p[0], p[1]);
      open = true;
    }
    if (in.Command == otLineTo) {
      ASink.LineTo(p[2], p[3]);
      cx = p[2], cy = p[3];
    } else {
      ASink.CurveTo(p[2], p[3], p[4], p[5], p[6], p[7]);
      cx = p[6], cy = p[7];
    }
  }
  if (open) ASink.ClosePath();
}

}  // namespace

void DecomposeGlyph(const TkxGlyphDrawingData& AData, TkxGlyphPathSink& ASink) {
  const auto& all = AData.Items();
  bool transformed = false;
  size_t end = all.size();
  {
    ptrdiff_t lastShape = -2;
    for (size_t k = 0; k < all.size(); ++k) {
      if (all[k].Command == otTransform) transformed = true;
      if (all[k].Command != otAddShape) continue;
      const ptrdiff_t here = static_cast<ptrdiff_t>(k), base = lastShape < 0 ? 0 : lastShape;
      if (here == base + 2 && all[k - 1].Command == otClosePath) continue;
      lastShape = here;
      end = k + 1;
    }
  }
  if (!transformed) return DecomposePlain(all, end, ASink);
  std::vector<TSegment> sub;
  double matrix[6];
  bool haveMatrix = false, anyShape = false;
  // Index of the previous otAddShape; -2 stands for "none yet" so that place 0 counts.
  ptrdiff_t lastShape = -2;
  const auto& items = AData.Items();
  for (size_t k = 0; k < items.size(); ++k) {
    const TkxGlyphDrawingInstruction& in = items[k];
    switch (in.Command) {
      case otMoveTo:
      case otClosePath:
        sub.push_back({otClosePath, {}});
        break;
      case otLineTo:
      case otCurveTo: {
        TSegment s{in.Command, {}};
        for (int i = 0; i < 8; ++i) s.P[i] = in.Arguments[i];
        sub.push_back(s);
        break;
      }
      case otTransform:
        for (int i = 0; i < 6; ++i) matrix[i] = in.Arguments[i];
        haveMatrix = true;
        break;
      case otAddShape: {
        const ptrdiff_t here = static_cast<ptrdiff_t>(k);
        const ptrdiff_t base = lastShape < 0 ? 0 : lastShape;
        if (here == base + 2 && items[k - 1].Command == otClosePath) break;
        anyShape = true;
        lastShape = here;
        Emit(sub, haveMatrix ? matrix : nullptr, ASink);
        haveMatrix = false;
        break;
      }
    }
  }
  if (!anyShape) Emit(sub, nullptr, ASink);
}

}  // namespace pdcore::kxFontEngine
