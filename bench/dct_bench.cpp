// The engine's DCT decoder against libjpeg-turbo's decompression, on the same baseline
// and progressive JPEGs, made here with libjpeg from a generated picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/DCTDecoder.h"
#include "engine/objects/kxStream.h"

#if __has_include(<jpeglib.h>)
#include <jpeglib.h>
// The test pictures are encoded with libjpeg, so without its header every benchmark below is left
// out and the program still builds.
#define PD_HAVE_LIBJPEG 1
#endif

using namespace pdcore;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// Fills interleaved samples with a slanted gradient that differs per component, inverted in some
// 40 by 30 tiles, plus noise, so the coder meets smooth areas, hard edges and fine detail.
std::vector<uint8_t> MakePicture(int AComps) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * AComps);
  uint32_t rnd = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < AComps; ++c) {
        rnd = rnd * 1103515245u + 12345u;
        // At x = 80, y = 0, c = 0 this gives 160 / 8 = 20, and the tile test below gives 2, so the
        // value isn't inverted.
        int v = (x * (2 + c) + y * (3 - c)) / 8 % 256;
        if (((x / 40) + (y / 30)) % 3 == 0) v = 255 - v;
        // The top five bits give 0 to 31, so the noise runs from -16 to 15. The low bits of such a
        // generator repeat after short periods and would show as a pattern.
        v += static_cast<int>(rnd >> 27) - 16;
        // With the noise v can reach -16 or 270; without the clamp 270 would wrap to 14 and leave
        // dark specks in bright areas.
        pixels[(static_cast<size_t>(y) * kWidth + x) * AComps + c] =
            static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  return pixels;
}

#ifdef PD_HAVE_LIBJPEG
std::string Encode(int AComps, bool AProgressive) {
  std::vector<uint8_t> pixels = MakePicture(AComps);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The error handler has to be in place before the compressor is created, since creation can
  // already report errors.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // A null buffer with size 0 makes libjpeg allocate and grow the output itself; the caller then
  // owns it and releases it with free.
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = AComps;
  cinfo.in_color_space = AComps == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; quality and progression come
  // after, because this call would reset them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  if (AProgressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.next_scanline) * kWidth * AComps;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress, and the copy must be made
  // before the free.
  std::string out(reinterpret_cast<char*>(buf), size);
  std::free(buf);
  return out;
}

void LibJpegDecode(benchmark::State& AState, const std::string& AJpeg) {
  // Four bytes per pixel leave room for both grey and RGB rows. Every row lands in the same place,
  // so the decoded picture isn't kept.
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 4);
  for (auto _ : AState) {
    jpeg_decompress_struct dinfo;
    jpeg_error_mgr jerr;
    dinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&dinfo);
    jpeg_mem_src(&dinfo, reinterpret_cast<const unsigned char*>(AJpeg.data()), AJpeg.size());
    jpeg_read_header(&dinfo, TRUE);
    jpeg_start_decompress(&dinfo);
    while (dinfo.output_scanline < dinfo.output_height) {
      JSAMPROW r = row.data();
      jpeg_read_scanlines(&dinfo, &r, 1);
    }
    jpeg_finish_decompress(&dinfo);
    jpeg_destroy_decompress(&dinfo);
    benchmark::DoNotOptimize(row.data());
  }
  // An item is one pixel, 1,920,000 per pass, in both decoders, so their rates compare directly.
  AState.SetItemsProcessed(AState.iterations() * kWidth * kHeight);
}
#endif

void OwnDecode(benchmark::State& AState, const std::string& AJpeg) {
  std::vector<uint8_t> buf(64 * 1024);
  size_t total = 0;
  for (auto _ : AState) {
    auto* ms = new rtl::TMemoryStream();
    ms->Write(AJpeg.data(), static_cast<int64_t>(AJpeg.size()));
    TkxDCTStream s(new TkxMemoryStream(ms, 0, static_cast<int64_t>(AJpeg.size()), true, true), true,
                   -1);
    s.Reset();
    // Cleared in each pass, so the check after the loop speaks for the last one.
    total = 0;
    uint32_t n;
    while ((n = s.Read(buf.data(), static_cast<uint32_t>(buf.size()))) > 0) total += n;
    benchmark::DoNotOptimize(buf.data());
  }
  // A decoder that gives up at once would look very fast, so an empty result is reported as an
  // error instead of a speed.
  if (total == 0) AState.SkipWithError("decoded nothing");
  AState.SetItemsProcessed(AState.iterations() * kWidth * kHeight);
}

#ifdef PD_HAVE_LIBJPEG
// Encodes on first use. The slot is chosen by AComps == 3, so Jpeg(3, true) uses cache[1][1];
// component counts other than 3 would share a slot, and the callers pass only 1 or 3. It runs
// while the arguments are evaluated, before any timing.
const std::string& Jpeg(int AComps, bool AProgressive) {
  static std::string cache[2][2];
  std::string& j = cache[AComps == 3][AProgressive];
  if (j.empty()) j = Encode(AComps, AProgressive);
  return j;
}

void BM_OwnBaselineRGB(benchmark::State& S) { OwnDecode(S, Jpeg(3, false)); }
void BM_LibJpegBaselineRGB(benchmark::State& S) { LibJpegDecode(S, Jpeg(3, false)); }
void BM_OwnProgressiveRGB(benchmark::State& S) { OwnDecode(S, Jpeg(3, true)); }
void BM_LibJpegProgressiveRGB(benchmark::State& S) { LibJpegDecode(S, Jpeg(3, true)); }
void BM_OwnBaselineGrey(benchmark::State& S) { OwnDecode(S, Jpeg(1, false)); }
void BM_LibJpegBaselineGrey(benchmark::State& S) { LibJpegDecode(S, Jpeg(1, false)); }

BENCHMARK(BM_OwnBaselineRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibJpegBaselineRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnProgressiveRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibJpegProgressiveRGB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnBaselineGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibJpegBaselineGrey)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
