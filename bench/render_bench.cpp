// The rendering library against the libraries under it, in one run: glyph-like fills and
// dashed strokes through the graphics layer against the same drawing straight through
// QPainter (Qt's own dashes), and multi-page TIFF output against plain libtiff writing
// the same pages with the same settings.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/render/kxTiffProcessor.h"
#include "platform/gfx/GfxGraphics.h"

namespace {

constexpr int cPageWidth = 1275, cPageHeight = 1650;  // a letter page at 150 dpi
constexpr int cGlyphs = 3000;

// An "o" of 1000 units per em, two contours of four curves each.
gfx::TPath Glyph() {
  gfx::TPath path(gfx::TFillMode::Winding);
  path.AddEllipse(250, 250, 240, 250);
  path.AddEllipse(250, 250, 160, 180);
  // The even-odd rule leaves the inner contour open whichever way it runs; under the winding rule
  // two contours in the same direction would fill solid.
  path.SetFillMode(gfx::TFillMode::Alternate);
  return path;
}

// Twelve points at 150 dpi are 25 pixels per em, so one unit is 0.025 pixels. Glyphs stand 100 to
// a row by integer division: the last, 2999, lands at x = 1228, y = 1490, still on the page.
gfx::TMatrix GlyphPlace(int AIndex) {
  const double size = 12 * 150 / 72.0 / 1000;
  return {size, 0, 0, size, 40.0 + (AIndex % 100) * 12, 40.0 + (AIndex / 100) * 50};
}

void BM_GlyphFillsThroughLayer(benchmark::State& AState) {
  QImage page(cPageWidth, cPageHeight, QImage::Format_ARGB32_Premultiplied);
  // The path and brush are made once outside the loop; clearing the page and setting up the
  // graphics object are timed, as in the QPainter counterpart.
  const gfx::TPath glyph = Glyph();
  const gfx::TBrush brush(gfx::cBlack);
  for (auto _ : AState) {
    page.fill(Qt::white);
    gfx::TGraphics g(page);
    g.SetAntiAlias(true);
    for (int i = 0; i < cGlyphs; ++i) g.FillPath(glyph, brush, GlyphPlace(i));
  }
}
BENCHMARK(BM_GlyphFillsThroughLayer)->Unit(benchmark::kMillisecond);

void BM_GlyphFillsThroughQPainter(benchmark::State& AState) {
  QImage page(cPageWidth, cPageHeight, QImage::Format_ARGB32_Premultiplied);
  const QPainterPath glyph = Glyph().ToQt();
  for (auto _ : AState) {
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int i = 0; i < cGlyphs; ++i) {
      // This replaces the previous transform instead of adding to it, so each glyph is placed from
      // the page origin.
      p.setWorldTransform(GlyphPlace(i).ToQt());
      p.drawPath(glyph);
    }
  }
}
BENCHMARK(BM_GlyphFillsThroughQPainter)->Unit(benchmark::kMillisecond);

// The last line runs from y = 1616 to y = 1456.5, so all lines stay on the page, each with a
// slightly different slope.
constexpr int cLines = 400;

void BM_DashedStrokesThroughLayer(benchmark::State& AState) {
  QImage page(cPageWidth, cPageHeight, QImage::Format_ARGB32_Premultiplied);
  gfx::TPen pen;
  pen.Width = 2;
  // These lengths match the QPen pattern below, which counts in pen widths: 3 and 1.5 times a
  // width of 2 give 6 and 3.
  pen.Dash = {6, 3};
  for (auto _ : AState) {
    page.fill(Qt::white);
    gfx::TGraphics g(page);
    g.SetAntiAlias(true);
    for (int i = 0; i < cLines; ++i) {
      gfx::TPath line;
      line.MoveTo(20, 20 + i * 4);
      line.LineTo(cPageWidth - 20, 60 + i * 3.5);
      g.StrokePath(line, pen);
    }
  }
}
BENCHMARK(BM_DashedStrokesThroughLayer)->Unit(benchmark::kMillisecond);

void BM_DashedStrokesThroughQPen(benchmark::State& AState) {
  QImage page(cPageWidth, cPageHeight, QImage::Format_ARGB32_Premultiplied);
  QPen pen(Qt::black);
  pen.setWidthF(2);
  // Qt's default square cap would extend each dash by half the width at both ends, turning 6 on
  // and 3 off into 8 and 1.
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({3, 1.5});  // in widths
  for (auto _ : AState) {
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    for (int i = 0; i < cLines; ++i) p.drawLine(QPointF(20, 20 + i * 4), QPointF(cPageWidth - 20, 60 + i * 3.5));
  }
}
BENCHMARK(BM_DashedStrokesThroughQPen)->Unit(benchmark::kMillisecond);

constexpr int cTiffPages = 5;

QImage RenderedPage() {
  QImage page(cPageWidth, cPageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::black);
  for (int i = 0; i < cGlyphs; ++i) {
    p.setWorldTransform(GlyphPlace(i).ToQt());
    p.drawPath(Glyph().ToQt());
  }
  // Painting has to end before the image is changed further and handed back.
  p.end();
  // 5906 dots per metre is 150 dpi, rounded from 150 / 0.0254.
  page.setDotsPerMeterX(5906);
  page.setDotsPerMeterY(5906);
  return page;
}

// The process id keeps simultaneous runs from writing to the same file, and the suffix separates
// the two benchmarks.
std::string BenchFile(const char* AName) { return "/tmp/render_bench_" + std::to_string(getpid()) + AName; }

void BM_MultiPageTiffThroughProcessor(benchmark::State& AState) {
  const QImage page = RenderedPage();
  const std::string file = BenchFile("_processor.tiff");
  for (auto _ : AState) {
    // One processor collects all pages of a file, so the save comes after the last page; each pass
    // writes to the same path again.
    pdcore::TkxTiffProcessor processor;
    for (int i = 0; i < cTiffPages; ++i) processor.CreateMultiPageTiff(page, file, i, i + 1);
    processor.SaveMultiPageTiff();
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_MultiPageTiffThroughProcessor)->Unit(benchmark::kMillisecond);

void BM_MultiPageTiffThroughLibtiff(benchmark::State& AState) {
  // The strips below need three packed bytes per pixel; the conversion happens once, outside the
  // timed loop.
  const QImage page = RenderedPage().convertToFormat(QImage::Format_RGB888);
  const std::string file = BenchFile("_libtiff.tiff");
  for (auto _ : AState) {
    TIFF* tiff = TIFFOpen(file.c_str(), "w");
    for (int n = 0; n < cTiffPages; ++n) {
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, cPageWidth);
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, cPageHeight);
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
      // The predictor tag belongs to the LZW codec, so it can be set only after the compression
      // has been chosen.
      TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
      // The strip height is worked out from the row size, so the width, sample and layout tags
      // must already be set.
      const uint32_t rows = TIFFDefaultStripSize(tiff, 0);
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
      std::vector<uint8_t> strip(size_t{cPageWidth} * 3 * rows);
      for (uint32_t first = 0, s = 0; first < cPageHeight; first += rows, ++s) {
        // The last strip holds only the rows that are left, and the write below passes that
        // shorter length.
        const uint32_t count = std::min<uint32_t>(rows, cPageHeight - first);
        // Rows are copied one by one because QImage pads each scan line to a multiple of four
        // bytes: 3825 bytes of pixels occupy 3828, and the padding must not reach the strip.
        for (uint32_t r = 0; r < count; ++r)
          std::copy_n(page.constScanLine(static_cast<int>(first + r)), cPageWidth * 3, strip.data() + r * cPageWidth * 3);
        TIFFWriteEncodedStrip(tiff, s, strip.data(), static_cast<tmsize_t>(count) * cPageWidth * 3);
      }
      // Finishes this page and starts an empty directory, which is why all tags are set again for
      // each page.
      TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_MultiPageTiffThroughLibtiff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
