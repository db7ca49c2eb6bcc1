// Shaping of mixed text: Latin, Arabic, Hebrew and Devanagari lines, the last through
// font fallback (DejaVu Sans has no Devanagari). `shaping_bench --shape-file FILE` shapes
// each line of a UTF-8 file once and prints the glyph count, for bench/shaping_bench.sh to
// time against hb-shape on the same file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/fonts/kxShaping.h"
#include "platform/rtl/CodePage.h"

namespace {

using namespace pdcore;

constexpr int cLines = 10000;

std::vector<std::u16string> MixedLines() {
  static const char16_t* parts[] = {u"The quick brown fox jumps over the lazy dog, office affine ",
                                    u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ",
                                    u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 2024 ",
                                    u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E "};
  std::vector<std::u16string> lines;
  for (int i = 0; i < cLines; ++i) lines.push_back(std::u16string(parts[i % 4]) + parts[(i + 1) % 4] + u"#" +
                                                   std::u16string(1, char16_t(u'0' + i % 10)));
  return lines;
}

size_t ShapeAll(const std::vector<std::u16string>& ALines) {
  TkxFont font;
  font.SetName("DejaVu Sans");
  size_t glyphs = 0;
  const TkxScriptRunCallback count = [&](const std::u16string&, int32_t, int32_t, bool, TkxGlyphInfoList& AGlyphs) {
    glyphs += AGlyphs.size();
  };
  for (const std::u16string& line : ALines) TkxGlyphInfo::StringAnalyze(line, font, count);
  return glyphs;
}

void BM_StringAnalyzeMixedLines(benchmark::State& AState) {
  const std::vector<std::u16string> lines = MixedLines();
  for (auto _ : AState) benchmark::DoNotOptimize(ShapeAll(lines));
  AState.SetItemsProcessed(AState.iterations() * cLines);
}
BENCHMARK(BM_StringAnalyzeMixedLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--shape-file") == 0) {
    std::ifstream in(argv[2]);
    std::vector<std::u16string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(rtl::Utf8ToWide(line));
    std::cout << ShapeAll(lines) << " glyphs\n";
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--write-lines") == 0) {
    for (const std::u16string& line : MixedLines()) std::cout << rtl::WideToUtf8(line) << '\n';
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
