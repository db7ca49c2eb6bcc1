// Interpreting a large real text-and-vector document (by default source3.pdf of the
// texlive-latex-base-doc package, 1,611 pages; PD_CONTENT_BENCH_FILE names another) into
// a device that draws nothing and runs form XObjects: every page displayed as the
// document's DisplayPage does it, resources loaded and released per page.
// bench/content_bench.sh compares the time with MuPDF's trace of the same pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_documents.h"
#include "engine/content/PDContentLimits.h"
#include "engine/document/PDDocument.h"
#include "tests/support/NullDevice.h"

using namespace pdcore;

namespace {

std::filesystem::path BenchFile() { return BenchDocument("PD_CONTENT_BENCH_FILE"); }

bool HaveFile(benchmark::State& AState, const std::filesystem::path& AFile) {
  return HaveBenchDocument(AState, AFile, "PD_CONTENT_BENCH_FILE");
}

// Every page into a device that draws nothing; the operators run.
uint64_t DisplayAll(TkxPDDocument& ADoc) {
  const uint64_t before = TkxContentRun::GetThreadOperatorCount();
  testsupport::TNullDevice device;
  ADoc.DisplayPages(&device, 1, ADoc.GetPageCount(), 72, 72, 0, false, true, false, false);
  return TkxContentRun::GetThreadOperatorCount() - before;
}

void Count(benchmark::State& AState, int32_t APages, uint64_t AOperators) {
  AState.counters["pages"] = APages;
  AState.counters["operators"] = static_cast<double>(AOperators);
  AState.counters["operators/s"] =
      benchmark::Counter(static_cast<double>(AOperators), benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["pages/s"] = benchmark::Counter(APages, benchmark::Counter::kIsIterationInvariantRate);
}

// The document loaded once; each iteration displays all pages.
void BM_DisplayAllPages(benchmark::State& AState) {
  const std::filesystem::path file = BenchFile();
  if (!HaveFile(AState, file)) return;
  TkxPDDocument doc;
  doc.LoadDocument(file.string(), false);
  uint64_t operators = 0;
  for (auto _ : AState) operators = DisplayAll(doc);
  Count(AState, doc.GetPageCount(), operators);
}

// Loading and displaying, as one run of a tool over the file does.
void BM_LoadAndDisplayAllPages(benchmark::State& AState) {
  const std::filesystem::path file = BenchFile();
  if (!HaveFile(AState, file)) return;
  int32_t pages = 0;
  uint64_t operators = 0;
  for (auto _ : AState) {
    TkxPDDocument doc;
    doc.LoadDocument(file.string(), false);
    pages = doc.GetPageCount();
    operators = DisplayAll(doc);
  }
  Count(AState, pages, operators);
}

}  // namespace

BENCHMARK(BM_DisplayAllPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadAndDisplayAllPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
