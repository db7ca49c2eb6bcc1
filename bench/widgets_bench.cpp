// Drawing widget appearances: every page of a form-heavy file (PD_WIDGETS_BENCH_FILE,
// which bench/widgets_bench.sh generates) displayed with its annotations into a device
// that draws nothing and runs form XObjects, and without them, so that the difference
// is the widgets' cost. bench/widgets_bench.sh compares with MuPDF's trace of the pages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/document/PDDocument.h"
#include "tests/support/NullDevice.h"

using namespace pdcore;

namespace {

bool BenchFile(benchmark::State& AState, std::filesystem::path& AFile) {
  const char* file = std::getenv("PD_WIDGETS_BENCH_FILE");
  if (file && std::filesystem::exists(file)) {
    AFile = file;
    return true;
  }
  AState.SkipWithError("set PD_WIDGETS_BENCH_FILE to a file (bench/widgets_bench.sh makes one)");
  return false;
}

void DisplayAll(TkxPDDocument& ADoc, bool AAnnots) {
  testsupport::TNullDevice device;
  ADoc.DisplayPages(&device, 1, ADoc.GetPageCount(), 72, 72, 0, false, true, false, AAnnots);
}

// The document loaded once; each iteration displays all pages. Argument: annotations.
void BM_DisplayAllPages(benchmark::State& AState) {
  std::filesystem::path file;
  if (!BenchFile(AState, file)) return;
  TkxPDDocument doc;
  doc.LoadDocument(file.string(), false);
  for (auto _ : AState) DisplayAll(doc, AState.range(0) != 0);
  AState.counters["pages"] = doc.GetPageCount();
}

// Loading (and freeing), with every page displayed with its annotations (argument 1),
// as one run of a tool over the file does, or without (0), which is not drawing.
void BM_Load(benchmark::State& AState) {
  std::filesystem::path file;
  if (!BenchFile(AState, file)) return;
  for (auto _ : AState) {
    TkxPDDocument doc;
    doc.LoadDocument(file.string(), false);
    if (AState.range(0) != 0) DisplayAll(doc, true);
    benchmark::DoNotOptimize(doc.GetPageCount());
  }
}

}  // namespace

BENCHMARK(BM_DisplayAllPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
