// The outline side of the TrueType reader: glyf records to outlines in font units (y
// down) that keep the contours' points, cached per glyph and scaled on the way out.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/TTFHandler.h"

namespace pdcore::kxFontEngine {

namespace {

// Composites nest at most this deep (self-reference ends here too).
constexpr int kMaxCompositeDepth = 16;
// Points of one assembled glyph, components included.
constexpr size_t kMaxGlyphPoints = 1u << 18;

struct TPoints {
  std::vector<double> X, Y;
  std::vector<uint8_t> On;
  std::vector<uint16_t> Ends;  // last point of each contour, in this point list
};

}  // namespace

struct TkxTTFHandler::TLoader {
  TkxTTFHandler& Handler;
  std::vector<int32_t> Chain;
  TkxTrueTypeGlyfSimple Simple;  // scratch of the simple glyphs, reused
  TPoints Points;                // the assembled glyph, reused
  std::vector<int32_t> Shifted;  // a simple glyph's x moved by the bearing, reused
  // The component lists of the composites being assembled, one per depth, reused.
  std::vector<TkxTrueTypeGlyfComposite> Components[kMaxCompositeDepth];

  // Appends the glyph's points to AOut, components placed; the glyph's own points
  // begin at AStart (point numbers of point matching count from there).
  bool Load(int32_t AGlyphId, int ADepth, TPoints& AOut, size_t AStart) {
    TkxFontBytes glyph;
    if (!Handler.GlyphBytes(AGlyphId, glyph)) return true;  // an empty glyph adds nothing
    const TkxTrueTypeGlyfInfo info = ReadGlyfHeader(glyph);
    if (info.FNumberOfContour >= 0) {
      TkxTrueTypeGlyfSimple& simple = Simple;
      ReadSimpleGlyph(glyph, info.FNumberOfContour, simple);
      const size_t base = AOut.X.size(), count = simple.FXCoordinates.size();
      if (base + count > kMaxGlyphPoints) return false;
      AOut.X.insert(AOut.X.end(), simple.FXCoordinates.begin(), simple.FXCoordinates.end());
      AOut.Y.insert(AOut.Y.end(), simple.FYCoordinates.begin(), simple.FYCoordinates.end());
      AOut.On.insert(AOut.On.end(), simple.FOnCurve.begin(), simple.FOnCurve.end());
      for (uint16_t e : simple.FEndPtsOfContours) AOut.Ends.push_back(static_cast<uint16_t>(base + e));
      return true;
    }
    if (ADepth >= kMaxCompositeDepth || std::find(Chain.begin(), Chain.end(), AGlyphId) != Chain.end()) return false;
    Chain.push_back(AGlyphId);
    std::vector<TkxTrueTypeGlyfComposite>& components = Components[ADepth];
    components.clear();
    ReadCompositeGlyph(glyph, components);
    for (const TkxTrueTypeGlyfComposite& c : components) {
      // The component's points go to the end of AOut and are placed there.
      const size_t base = AOut.X.size();
      if (!Load(c.FGlyphIndex, ADepth + 1, AOut, base)) return false;
      const size_t count = AOut.X.size() - base;
      double* xs = AOut.X.data() + base;
      double* ys = AOut.Y.data() + base;
      for (size_t i = 0; i < count; ++i) {
        const double x = xs[i], y = ys[i];
        xs[i] = c.FA * x + c.FC * y;
        ys[i] = c.FB * x + c.FD * y;
      }
      double dx, dy;
      if (c.FFlags & kCompArgsAreXY) {
        dx = c.FArg1;
        dy = c.FArg2;
        if ((c.FFlags & kCompScaledOffset) && !(c.FFlags & kCompUnscaledOffset)) {
          dx *= std::hypot(c.FA, c.FC);
          dy *= std::hypot(c.FD, c.FB);
        }
      } else {
        // Point matching: the component's point Arg2 lands on the glyph's point Arg1.
        const size_t parent = AStart + static_cast<size_t>(c.FArg1), child = static_cast<size_t>(c.FArg2);
        if (parent >= base || child >= count) return false;
        dx = AOut.X[parent] - xs[child];
        dy = AOut.Y[parent] - ys[child];
      }
      for (size_t i = 0; i < count; ++i) {
        xs[i] += dx;
        ys[i] += dy;
      }
    }
    Chain.pop_back();
    return true;
  }
};

// Here, where the loader is complete.
TkxTTFHandler::TkxTTFHandler() = default;
TkxTTFHandler::~TkxTTFHandler() = default;

const TkxGlyphDrawingData* TkxTTFHandler::BuildOutline(int32_t AGlyphId) {
  if (!FLoader) FLoader = std::make_unique<TLoader>(TLoader{*this, {}, {}, {}, {}, {}});
  TkxFontBytes glyph;
  if (!GlyphBytes(AGlyphId, glyph)) return nullptr;
  const TkxTrueTypeGlyfInfo header = ReadGlyfHeader(glyph);
  // The origin lies the hmtx bearing left of the glyph's xMin: a font whose bearing and
  // xMin disagree places the glyph by the bearing.
  int32_t bearing;
  const double shift = GetLeftSideBearing(AGlyphId, bearing) ? bearing - header.FXMin : 0.0;
  // The outline keeps the contours' points; room for them as doubles.
  const auto keep = [&](auto AX, auto AY, const uint8_t* AOn, size_t ACount, const std::vector<uint16_t>& AEnds,
                        auto... ANarrow) -> TkxGlyphDrawingData& {
    TkxGlyphDrawingData& out = FCache.Begin(0, 17 * ACount + 2 * AEnds.size());
    try {
      out.SetQuadraticContours(AX, AY, AOn, ACount, AEnds.data(), AEnds.size(), true, ANarrow...);
    } catch (...) {
      FCache.Drop(out);
      throw;
    }
    return out;
  };
  TPoints& points = FLoader->Points;
  TkxGlyphDrawingData* out;
  if (header.FNumberOfContour >= 0) {
    // A simple glyph draws from its record as read, moved by the bearing in integers
    // where they hold it.
    TkxTrueTypeGlyfSimple& simple = FLoader->Simple;
    ReadSimpleGlyph(glyph, header.FNumberOfContour, simple);
    if (simple.FEndPtsOfContours.empty()) return nullptr;
    const size_t count = simple.FXCoordinates.size();
    const auto move = static_cast<int64_t>(shift);
    // The reader's range, moved, tells whether the integers hold the points and whether
    // 16 bits do.
    const int64_t xLow = simple.FXLow + move, xHigh = simple.FXHigh + move;
    const bool whole = xLow >= INT32_MIN && xHigh <= INT32_MAX;
    const bool narrow = xLow >= INT16_MIN && xHigh <= INT16_MAX && simple.FYLow >= INT16_MIN && simple.FYHigh <= INT16_MAX;
    std::vector<int32_t>& xs = FLoader->Shifted;
    if (move && whole) {
      xs.resize(count);
      for (size_t i = 0; i < count; ++i) xs[i] = static_cast<int32_t>(simple.FXCoordinates[i] + move);
    }
    if (whole) {
      out = &keep(move ? xs.data() : simple.FXCoordinates.data(), simple.FYCoordinates.data(),
                  simple.FOnCurve.data(), count, simple.FEndPtsOfContours, std::optional<bool>(narrow));
    } else {
      points.X.resize(count);
      points.Y.assign(simple.FYCoordinates.begin(), simple.FYCoordinates.end());
      for (size_t i = 0; i < count; ++i) points.X[i] = simple.FXCoordinates[i] + shift;
      out = &keep(points.X.data(), points.Y.data(), simple.FOnCurve.data(), count, simple.FEndPtsOfContours);
    }
  } else {
    FLoader->Chain.clear();
    points.X.clear(), points.Y.clear(), points.On.clear(), points.Ends.clear();
    if (!FLoader->Load(AGlyphId, 0, points, 0) || points.Ends.empty()) return nullptr;
    if (shift != 0)
      for (double& x : points.X) x += shift;
    out = &keep(points.X.data(), points.Y.data(), points.On.data(), points.X.size(), points.Ends);
  }
  return FCache.Commit(static_cast<size_t>(AGlyphId), *out);
}

const TkxGlyphDrawingData* TkxTTFHandler::GetUnitOutlineForGlyphIndex(int32_t AGlyphIndex) {
  if (FCFF) return FCFF->GetUnitOutlineForGlyphIndex(AGlyphIndex);
  if (AGlyphIndex < 0 || static_cast<size_t>(AGlyphIndex) >= FCache.Done.size()) return nullptr;
  if (!FCache.Done[AGlyphIndex]) {
    FCache.Done[AGlyphIndex] = 1;
    try {
      BuildOutline(AGlyphIndex);
    } catch (const EStreamError&) {
      // A glyph whose record is damaged draws nothing; the others still draw.
    }
  }
  return FCache.Outlines[AGlyphIndex];
}

const TkxGlyphDrawingData* TkxTTFHandler::GetShapeForGlyphIndex(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                                bool ACanAddShape) {
  const TkxGlyphDrawingData* unit = GetUnitOutlineForGlyphIndex(AGlyphId);
  if (!unit || ACanAddShape || FCFF) return ScaleOut(unit, AFontsize, Adpi);
  // The same outline without its otAddShape marks, made once.
  if (!FComponentCache.Done[AGlyphId]) {
    FComponentCache.Done[AGlyphId] = 1;
    TkxGlyphDrawingData& plain = FComponentCache.Scratch;
    plain.Clear();
    TkxGlyphDrawingReader reader(*unit);
    TkxGlyphDrawingInstruction i;
    while (reader.Next(i))
      if (i.Command != otAddShape) plain.Add(i);
    FComponentCache.Keep(static_cast<size_t>(AGlyphId), plain);
  }
  return ScaleOut(FComponentCache.Outlines[AGlyphId], AFontsize, Adpi);
}

const TkxGlyphDrawingData* TkxTTFHandler::GetOutlineForGlyphID(int32_t AGlyphId, float AFontsize, int32_t Adpi,
                                                               TkxFontEncoding) {
  return GetShapeForGlyphIndex(AGlyphId, AFontsize, Adpi, true);
}

const TkxGlyphDrawingData* TkxTTFHandler::GetOutlineForCharCode(int32_t ACharCode, float AFontsize, int32_t Adpi,
                                                                TkxFontEncoding AEncoding) {
  const int32_t id = GetGlyphID(ACharCode, AEncoding);
  return id > 0 ? GetShapeForGlyphIndex(id, AFontsize, Adpi, true) : nullptr;
}

const TkxGlyphDrawingData* TkxTTFHandler::GetOutlineForGlyphName(const std::string& AGlyphName, float AFontsize,
                                                                 int32_t Adpi, TkxFontEncoding) {
  const int32_t id = GetGlyphID(AGlyphName);
  return id > 0 ? GetShapeForGlyphIndex(id, AFontsize, Adpi, true) : nullptr;
}

}  // namespace pdcore::kxFontEngine
