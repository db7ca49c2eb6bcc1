// Decoding the images of a scanned file (PD_IMAGE_BENCH_FILE; bench/image_bench.sh makes
// one of CCITT fax and JPEG pages with img2pdf) into BGRA bitmaps, as a render device
// asks for them: every page displayed, every image drawn converted with SaveToBitmap.
// bench/image_bench.sh compares the time with pdfimages and mutool extract.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDImage.h"
#include "engine/document/PDDocument.h"

using namespace pdcore;

namespace {

class TDecodingDevice : public TkxPDExportDevice {
public:
  // One bitmap serves every image, as a device's scratch bitmap would.
  void DrawImage(TkxPDState*, TkxPDImage* AImage) override {
    AImage->SaveToBitmap(FBitmap);
    Pixels += static_cast<uint64_t>(FBitmap.GetWidth()) * static_cast<uint64_t>(FBitmap.GetHeight());
    ++Images;
  }
  uint64_t Pixels = 0;
  uint64_t Images = 0;

private:
  TkxBitmap FBitmap;
};

void BM_DecodeAllImages(benchmark::State& AState) {
  const char* file = std::getenv("PD_IMAGE_BENCH_FILE");
  if (!file || !std::filesystem::exists(file)) {
    AState.SkipWithError("set PD_IMAGE_BENCH_FILE to a PDF file (bench/image_bench.sh makes one)");
    return;
  }
  uint64_t pixels = 0;
  uint64_t images = 0;
  for (auto _ : AState) {
    TkxPDDocument doc;
    doc.LoadDocument(file, false);
    TDecodingDevice device;
    doc.DisplayPages(&device, 1, doc.GetPageCount(), 72, 72, 0, false, true, false, false);
    pixels = device.Pixels;
    images = device.Images;
  }
  AState.counters["images"] = static_cast<double>(images);
  AState.counters["pixels"] = static_cast<double>(pixels);
  AState.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeAllImages)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
