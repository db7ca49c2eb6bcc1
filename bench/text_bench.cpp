// Showing the text of a large real document (by default source3.pdf of the
// texlive-latex-base-doc package, 1,611 pages; PD_TEXT_BENCH_FILE names another): every
// page displayed into a device that takes each glyph, decodes it through its font and
// asks its Unicode text, and draws nothing; a second case also takes every glyph's
// outline from the font programs. bench/text_bench.sh compares the time with poppler's
// and MuPDF's text extraction of the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_documents.h"
#include "engine/document/PDDocument.h"
#include "tests/support/TextDecodingDevice.h"

using namespace pdcore;

namespace {

void ShowAllPages(benchmark::State& AState, bool AOutlines) {
  const std::filesystem::path file = BenchDocument("PD_TEXT_BENCH_FILE");
  if (!HaveBenchDocument(AState, file, "PD_TEXT_BENCH_FILE")) return;
  size_t glyphs = 0;
  int32_t pages = 0;
  for (auto _ : AState) {
    TkxPDDocument doc;
    doc.LoadDocument(file.string(), false);
    pages = doc.GetPageCount();
    glyphs = 0;
    for (int32_t page = 1; page <= pages; ++page) {
      // One device per page, as devices keep their fonts' programs for a page.
      testsupport::TTextDecodingDevice device(AOutlines);
      doc.DisplayPage(&device, page, 72, 72, 0, false, true, false, false);
      glyphs += device.Glyphs;
    }
  }
  AState.counters["pages"] = pages;
  AState.counters["glyphs"] = static_cast<double>(glyphs);
  AState.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsIterationInvariantRate);
}

// Loading and showing the text of every page, as one run of a tool over the file does.
void BM_LoadAndShowText(benchmark::State& AState) { ShowAllPages(AState, false); }
void BM_LoadAndShowTextWithOutlines(benchmark::State& AState) { ShowAllPages(AState, true); }

}  // namespace

BENCHMARK(BM_LoadAndShowText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadAndShowTextWithOutlines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
