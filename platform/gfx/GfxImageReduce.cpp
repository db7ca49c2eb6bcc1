/*
 * Shrinks a part of an image by area averaging, or copies it out unscaled, into 32-bit pixels.
 * Both ways pull rows through one reader that yields premultiplied ARGB, so the averaging needs no
 * format cases. Shrinking first works out how source pixels share their weight along each axis,
 * then gathers weighted rows in two running sums and divides as each result row completes. Exact
 * halving of a byte-aligned one-bit image takes a separate path through lookup tables.
 */
#include "platform/gfx/GfxImageReduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gfx {
namespace {

// Weights are in 256ths of a source pixel along each axis.
constexpr uint32_t cWhole = 256;

inline uint32_t Premultiply(uint32_t AArgb) {
  const uint32_t a = AArgb >> 24;
  if (a == 255) return AArgb;
  if (a == 0) return 0;
  // Rounded division by 255 without dividing: channel 200 at alpha 128 makes t 25728, and (25728 +
  // 100) >> 8 gives 100, the nearest to 100.39.
  auto mul = [a](uint32_t AC) { const uint32_t t = AC * a + 128; return (t + (t >> 8)) >> 8; };
  return a << 24 | mul((AArgb >> 16) & 0xFF) << 16 | mul((AArgb >> 8) & 0xFF) << 8 | mul(AArgb & 0xFF);
}

// One source row, from column AX0 on, as premultiplied ARGB.
class TRowReader {
public:
  // Formats that Read can decode row by row are kept as they are; others are converted whole,
  // once, so Read's default case can simply copy.
  explicit TRowReader(const QImage& AImage) : FImage(AImage) {
    switch (AImage.format()) {
      case QImage::Format_RGB32:
      case QImage::Format_ARGB32:
      case QImage::Format_ARGB32_Premultiplied:
      case QImage::Format_Grayscale8:
      case QImage::Format_Mono:
      case QImage::Format_MonoLSB:
      case QImage::Format_Indexed8: break;
      default: FImage = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const QList<QRgb> table = FImage.colorTable();
    // Entries past the colour table stay 0, transparent, so an index beyond a short table still
    // reads within the array.
    for (qsizetype i = 0; i < table.size() && i < 256; ++i) FPalette[static_cast<size_t>(i)] = Premultiply(table[i]);
  }

  void Read(int AY, int AX0, int ACount, uint32_t* AOut) const {
    const uchar* line = FImage.constScanLine(AY);
    switch (FImage.format()) {
      case QImage::Format_RGB32: {
        const auto* p = reinterpret_cast<const uint32_t*>(line) + AX0;
        for (int i = 0; i < ACount; ++i) AOut[i] = p[i] | 0xFF000000u;
        break;
      }
      case QImage::Format_ARGB32: {
        const auto* p = reinterpret_cast<const uint32_t*>(line) + AX0;
        for (int i = 0; i < ACount; ++i) AOut[i] = Premultiply(p[i]);
        break;
      }
      case QImage::Format_Grayscale8:
        for (int i = 0; i < ACount; ++i) AOut[i] = 0xFF000000u | uint32_t{line[AX0 + i]} * 0x010101u;
        break;
      case QImage::Format_Indexed8:
        for (int i = 0; i < ACount; ++i) AOut[i] = FPalette[line[AX0 + i]];
        break;
      case QImage::Format_Mono:
        for (int i = 0; i < ACount; ++i) {
          const int x = AX0 + i;
          AOut[i] = FPalette[(line[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
      case QImage::Format_MonoLSB: {
        int i = 0;
        // Single pixels up to a byte boundary, so that the next loop can take whole bytes: from
        // column 3, 20 pixels split into 5 single ones, one byte and 7 left over.
        for (; i < ACount && ((AX0 + i) & 7); ++i) AOut[i] = FPalette[(line[(AX0 + i) >> 3] >> ((AX0 + i) & 7)) & 1];
        // A byte at a time: a page is mostly bytes of one colour.
        for (; i + 8 <= ACount; i += 8) {
          const uint8_t byte = line[(AX0 + i) >> 3];
          if (byte == 0 || byte == 0xFF) {
            std::fill(AOut + i, AOut + i + 8, FPalette[byte & 1]);
            continue;
          }
          for (int b = 0; b < 8; ++b) AOut[i + b] = FPalette[(byte >> b) & 1];
        }
        for (; i < ACount; ++i) AOut[i] = FPalette[(line[(AX0 + i) >> 3] >> ((AX0 + i) & 7)) & 1];
        break;
      }
      default: {
        const auto* p = reinterpret_cast<const uint32_t*>(line) + AX0;
        std::copy(p, p + ACount, AOut);
      }
    }
  }

private:
  QImage FImage;
  std::array<uint32_t, 256> FPalette{};
};

// How the source positions along one axis fall into the result's: each source pixel
// gives its weight to one result pixel, or splits it between two neighbours.
struct TSpan {
  int Target;         // the first result pixel it falls into
  uint32_t First;     // its weight there; the rest (cWhole - First) goes to Target + 1
};

// Needs ATarget no larger than ASource, or a pixel could span more than two targets. Three pixels
// onto two: the middle one covers 0.67 to 1.33 and gives 128 to each side, so both totals are 384.
// ATotals holds the weights as rounded, for an exact division later.
std::vector<TSpan> Spans(int ASource, int ATarget, std::vector<uint32_t>& ATotals) {
  std::vector<TSpan> spans(static_cast<size_t>(ASource));
  ATotals.assign(static_cast<size_t>(ATarget), 0);
  const double scale = double(ATarget) / ASource;
  for (int x = 0; x < ASource; ++x) {
    const double start = x * scale, end = (x + 1) * scale;
    int target = std::min(ATarget - 1, static_cast<int>(start));
    const double boundary = target + 1;
    uint32_t first = cWhole;
    // The last result pixel takes the whole weight even if end rounds just past it, so Target + 1
    // is a valid index whenever First is below cWhole.
    if (end > boundary && target + 1 < ATarget)
      first = static_cast<uint32_t>(std::lround((boundary - start) / (end - start) * cWhole));
    spans[static_cast<size_t>(x)] = {target, first};
    ATotals[static_cast<size_t>(target)] += first;
    if (first < cWhole) ATotals[static_cast<size_t>(target) + 1] += cWhole - first;
  }
  return spans;
}

// A one-bit image halved each way, from a part that starts on a byte and has an even
// size: each result pixel the average of its two by two, through tables of the bits.
QImage HalveMono(const QImage& AImage, const QRect& APart) {
  QImage out(APart.width() / 2, APart.height() / 2,
             AImage.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (out.isNull()) return out;
  const QList<QRgb> table = AImage.colorTable();
  const uint32_t p0 = Premultiply(table.value(0)), p1 = Premultiply(table.value(1));
  uint32_t shades[5];
  for (uint32_t n = 0; n <= 4; ++n) {
    uint32_t pixel = 0;
    // Adding 2 rounds the division: with colour 0 white and colour 1 black, one set bit gives (255
    // × 3 + 2) / 4 = 191.
    for (int c = 0; c < 32; c += 8) pixel |= ((((p0 >> c) & 0xFF) * (4 - n) + ((p1 >> c) & 0xFF) * n + 2) / 4) << c;
    shades[n] = pixel;
  }
  // The bits set in each of a byte's four pairs, first pair lowest.
  static const auto pairs = [] {
    std::array<uint32_t, 256> counts{};
    for (int b = 0; b < 256; ++b)
      for (int j = 0; j < 4; ++j) counts[size_t(b)] |= uint32_t(((b >> (2 * j)) & 1) + ((b >> (2 * j + 1)) & 1)) << (8 * j);
    return counts;
  }();
  const int bytes = APart.width() / 8, rest = (APart.width() % 8) / 2;
  for (int y = 0; y < out.height(); ++y) {
    const uchar* a = AImage.constScanLine(APart.y() + 2 * y) + APart.x() / 8;
    const uchar* b = AImage.constScanLine(APart.y() + 2 * y + 1) + APart.x() / 8;
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int i = 0; i <= bytes; ++i) {
      // One addition counts for four result pixels at once: each byte reaches at most 2 + 2 = 4,
      // so nothing carries into its neighbour.
      const uint32_t counts = pairs[a[i]] + pairs[b[i]];
      for (int j = 0; j < (i < bytes ? 4 : rest); ++j) row[4 * i + j] = shades[(counts >> (8 * j)) & 0xFF];
    }
  }
  return out;
}

}  // namespace

qsizetype ImageBytes(const QImage& AImage) { return AImage.isNull() ? 0 : AImage.sizeInBytes(); }

QImage ExpandImage(const QImage& AImage, const QRect& APart, std::vector<uint32_t>* AScratch) {
  const QRect part = APart.intersected(AImage.rect());
  if (part.isEmpty()) return {};
  const QImage::Format format = AImage.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  QImage out;
  if (AScratch) {
    // The buffer never shrinks, so later calls can reuse it. Each call writes from its start and
    // growth may move it, which is why an earlier result dies with the next use.
    AScratch->resize(std::max(AScratch->size(), static_cast<size_t>(part.width()) * static_cast<size_t>(part.height())));
    out = QImage(reinterpret_cast<uchar*>(AScratch->data()), part.width(), part.height(), part.width() * 4, format);
  } else {
    out = QImage(part.size(), format);
  }
  if (out.isNull()) return out;
  const TRowReader reader(AImage);
  for (int y = 0; y < part.height(); ++y)
    reader.Read(part.y() + y, part.x(), part.width(), reinterpret_cast<uint32_t*>(out.scanLine(y)));
  return out;
}

QImage ReduceImage(const QImage& AImage, const QRect& APart, const QSize& ASize) {
  const QRect part = APart.intersected(AImage.rect());
  if (part.isEmpty() || ASize.isEmpty()) return {};
  const int tw = std::min(ASize.width(), part.width()), th = std::min(ASize.height(), part.height());
  // HalveMono addresses whole bytes and full two by two blocks: a 100 by 60 part at column 8 going
  // to 50 by 30 qualifies, the same part at column 4 does not.
  if (AImage.format() == QImage::Format_MonoLSB && part.x() % 8 == 0 && part.width() % 2 == 0 &&
      part.height() % 2 == 0 && tw == part.width() / 2 && th == part.height() / 2)
    return HalveMono(AImage, part);
  QImage out(tw, th, AImage.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (out.isNull()) return out;
  const TRowReader reader(AImage);
  std::vector<uint32_t> columnTotals, rowTotals;
  const std::vector<TSpan> columns = Spans(part.width(), tw, columnTotals);
  const std::vector<TSpan> rows = Spans(part.height(), th, rowTotals);
  std::vector<uint32_t> source(static_cast<size_t>(part.width()));
  // 64 bits because one source pixel can add 255 × 256 × 256 to a sum; 32 bits would hold only 257
  // of those, too few for strong reductions.
  std::vector<uint64_t> across(static_cast<size_t>(tw) * 4);
  // The result rows still gathering: the current one and the next.
  std::vector<uint64_t> current(static_cast<size_t>(tw) * 4), next(current.size());
  int currentRow = 0;
  // Divides by the weights actually gathered, with half added to round. For a row of 90, 60, 30
  // reduced to two pixels, the first is (90 × 256 + 60 × 128) / 384 = 80 and the second 40; the
  // row weight cancels out.
  auto finishRow = [&](int ARow) {
    auto* line = reinterpret_cast<uint32_t*>(out.scanLine(ARow));
    for (int x = 0; x < tw; ++x) {
      const uint64_t total = uint64_t{columnTotals[static_cast<size_t>(x)]} * rowTotals[static_cast<size_t>(ARow)];
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        const uint64_t v = total ? (current[static_cast<size_t>(x) * 4 + c] + total / 2) / total : 0;
        pixel |= static_cast<uint32_t>(std::min<uint64_t>(v, 255)) << (8 * c);
      }
      line[x] = pixel;
    }
  };
  for (int y = 0; y < part.height(); ++y) {
    reader.Read(part.y() + y, part.x(), part.width(), source.data());
    std::fill(across.begin(), across.end(), 0);
    for (int x = 0; x < part.width(); ++x) {
      const TSpan span = columns[static_cast<size_t>(x)];
      const uint32_t p = source[static_cast<size_t>(x)];
      uint64_t* into = &across[static_cast<size_t>(span.Target) * 4];
      for (int c = 0; c < 4; ++c) into[c] += ((p >> (8 * c)) & 0xFF) * span.First;
      if (span.First < cWhole) {
        const uint32_t rest = cWhole - span.First;
        for (int c = 0; c < 4; ++c) into[4 + c] += ((p >> (8 * c)) & 0xFF) * rest;
      }
    }
    const TSpan span = rows[static_cast<size_t>(y)];
    // Source rows come in order and reach at most Target + 1, so a span starting further down
    // means the current result row is complete. The swap brings up its successor with the shares
    // already split to it, and the cleared buffer gathers the row after.
    while (currentRow < span.Target) {
      finishRow(currentRow++);
      current.swap(next);
      std::fill(next.begin(), next.end(), 0);
    }
    for (size_t i = 0; i < across.size(); ++i) current[i] += across[i] * span.First;
    if (span.First < cWhole)
      for (size_t i = 0; i < across.size(); ++i) next[i] += across[i] * (cWhole - span.First);
  }
  // No later source row pushes out the last result row, so it is finished here.
  while (currentRow < th) {
    finishRow(currentRow++);
    current.swap(next);
    std::fill(next.begin(), next.end(), 0);
  }
  return out;
}

}  // namespace gfx
