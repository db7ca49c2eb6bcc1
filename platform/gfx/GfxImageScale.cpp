#include "platform/gfx/GfxImageScale.h"

#include <algorithm>
#include <vector>

namespace gfx {
namespace {

// Weights in 1/4096: a target pixel's source values, up to 255 each, add up to at most
// 255 × 4096 along a row, and those sums times the weights down a column to less than
// 2^32.
constexpr uint32_t cWeightBits = 12;
constexpr uint32_t cWeightOne = 1u << cWeightBits;

// The weights along one side. Target pixel i covers [i S, (i + 1) S) and source pixel j
// covers [j T, (j + 1) T) (S source pixels, T target pixels); each target's weights are
// the overlaps over S, in 1/4096, the rounding taken up by the largest so that they add
// up to exactly 4096.
struct TAxis {
  std::vector<int32_t> First;   // the first source pixel of each target pixel
  std::vector<uint32_t> Start;  // where each target's weights begin in Weight (one more at the end)
  std::vector<uint32_t> Weight;
};

TAxis MakeAxis(int32_t ASource, int32_t ATarget) {
  TAxis axis;
  axis.First.resize(static_cast<size_t>(ATarget));
  axis.Start.resize(static_cast<size_t>(ATarget) + 1);
  const int64_t s = ASource, t = ATarget;
  for (int64_t i = 0; i < t; ++i) {
    const int64_t lo = i * s, hi = (i + 1) * s;
    const int64_t first = lo / t, last = (hi - 1) / t;
    axis.First[static_cast<size_t>(i)] = static_cast<int32_t>(first);
    const size_t start = axis.Weight.size();
    axis.Start[static_cast<size_t>(i)] = static_cast<uint32_t>(start);
    uint32_t sum = 0;
    size_t largest = start;
    for (int64_t j = first; j <= last; ++j) {
      const int64_t overlap = std::min(hi, (j + 1) * t) - std::max(lo, j * t);
      const auto w = static_cast<uint32_t>((overlap * cWeightOne + s / 2) / s);
      axis.Weight.push_back(w);
      sum += w;
      if (w > axis.Weight[largest]) largest = axis.Weight.size() - 1;
    }
    axis.Weight[largest] += cWeightOne - sum;
  }
  axis.Start.back() = static_cast<uint32_t>(axis.Weight.size());
  return axis;
}

// One source row averaged along the row: each target pixel's premultiplied B, G, R, A
// in 1/4096.
template <TPixelFormat AFormat>
void AverageRow(const uint8_t* ARow, const TAxis& AAxis, uint32_t* AOut) {
  const size_t width = AAxis.First.size();
  for (size_t i = 0; i < width; ++i, AOut += 4) {
    const uint8_t* p = ARow + static_cast<size_t>(AAxis.First[i]) * 4;
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (uint32_t k = AAxis.Start[i]; k < AAxis.Start[i + 1]; ++k, p += 4) {
      const uint32_t w = AAxis.Weight[k];
      uint32_t pb = p[0], pg = p[1], pr = p[2], pa = AFormat == TPixelFormat::Bgrx ? 255 : p[3];
      if (AFormat == TPixelFormat::Bgra && pa != 255) {
        pb = (pb * pa + 127) / 255;
        pg = (pg * pa + 127) / 255;
        pr = (pr * pa + 127) / 255;
      }
      b += w * pb;
      g += w * pg;
      r += w * pr;
      a += w * pa;
    }
    AOut[0] = b;
    AOut[1] = g;
    AOut[2] = r;
    AOut[3] = a;
  }
}

void AverageRow(const TImageView& AImage, int32_t ARow, const TAxis& AAxis, uint32_t* AOut) {
  const uint8_t* row = AImage.Bits + static_cast<size_t>(ARow) * static_cast<size_t>(AImage.Stride);
  switch (AImage.Format) {
    case TPixelFormat::Bgrx: return AverageRow<TPixelFormat::Bgrx>(row, AAxis, AOut);
    case TPixelFormat::Bgra: return AverageRow<TPixelFormat::Bgra>(row, AAxis, AOut);
    case TPixelFormat::BgraPremultiplied: return AverageRow<TPixelFormat::BgraPremultiplied>(row, AAxis, AOut);
  }
}

}  // namespace

QImage AreaAverage(const TImageView& AImage, int32_t AWidth, int32_t AHeight) {
  if (!AImage.IsValid()) return {};
  const int32_t width = std::clamp(AWidth, 1, AImage.Width), height = std::clamp(AHeight, 1, AImage.Height);
  const bool opaque = AImage.Format == TPixelFormat::Bgrx;
  QImage result(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return {};
  const TAxis across = MakeAxis(AImage.Width, width), down = MakeAxis(AImage.Height, height);
  const size_t values = static_cast<size_t>(width) * 4;
  std::vector<uint32_t> row(values), sum(values);
  // Neighbouring target rows share at most one source row: the last one averaged is kept.
  int32_t averaged = -1;
  for (int32_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    int32_t source = down.First[static_cast<size_t>(y)];
    for (uint32_t k = down.Start[static_cast<size_t>(y)]; k < down.Start[static_cast<size_t>(y) + 1]; ++k, ++source) {
      if (source != averaged) {
        AverageRow(AImage, source, across, row.data());
        averaged = source;
      }
      const uint32_t w = down.Weight[k];
      for (size_t i = 0; i < values; ++i) sum[i] += w * row[i];
    }
    uint8_t* out = result.scanLine(y);
    constexpr uint32_t half = 1u << (2 * cWeightBits - 1);
    for (size_t i = 0; i < values; ++i) out[i] = static_cast<uint8_t>((sum[i] + half) >> (2 * cWeightBits));
  }
  return result;
}

}  // namespace gfx
