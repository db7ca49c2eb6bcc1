// CMap reading and decoding: parsing a large CMap program (bytes per second), making a
// compiled-in predefined CMap (decompressing and indexing it), and decoding shown strings
// code by code through it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/fonts/PDCMap.h"
#include "engine/fonts/PDCMapParser.h"

using namespace pdcore;

namespace {

// A CMap program of the size of a large embedded ToUnicode map: 40,000 bfchar lines and
// 400 bfrange lines, as producers write them.
std::string LargeToUnicode() {
  std::string text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  char line[64];
  for (int block = 0; block < 400; ++block) {
    text += "100 beginbfchar\n";
    for (int i = 0; i < 100; ++i) {
      const int code = block * 100 + i;
      snprintf(line, sizeof line, "<%04X> <%04X>\n", code, 0x4E00 + (code * 7) % 20000);
      text += line;
    }
    text += "endbfchar\n1 beginbfrange\n";
    snprintf(line, sizeof line, "<%04X> <%04X> <%04X>\nendbfrange\n", 40000 + block * 16, 40000 + block * 16 + 15, 0x3041);
    text += line;
  }
  return text + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

void BM_ParseToUnicode(benchmark::State& AState) {
  const std::string text = LargeToUnicode();
  for (auto _ : AState) {
    TkxPDCMapParser parser(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    benchmark::DoNotOptimize(parser.GetCode(100));
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseToUnicode);

void BM_MakePredefinedCMap(benchmark::State& AState) {
  for (auto _ : AState) {
    auto cmap = TkxPDCMap::MakeCMap("", "UniJIS-UCS2-H", "");
    benchmark::DoNotOptimize(cmap.get());
  }
}
BENCHMARK(BM_MakePredefinedCMap);

void BM_DecodeShiftJIS(benchmark::State& AState) {
  const auto cmap = TkxPDCMap::MakeCMap("", "90ms-RKSJ-H", "");
  std::string shown;
  for (int i = 0; i < 4096; ++i) shown += i % 3 ? std::string("\x82\xa0") : std::string("A");
  const auto* data = reinterpret_cast<const uint8_t*>(shown.data());
  for (auto _ : AState) {
    uint32_t sum = 0;
    for (size_t pos = 0; pos < shown.size();) {
      int32_t processed;
      sum += cmap->GetCID(data, shown.size(), pos, processed, true);
      pos += static_cast<size_t>(processed);
    }
    benchmark::DoNotOptimize(sum);
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(shown.size()));
}
BENCHMARK(BM_DecodeShiftJIS);

}  // namespace

BENCHMARK_MAIN();
