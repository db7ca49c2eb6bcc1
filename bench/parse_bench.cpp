// Parsing speed over a large synthetic object soup held in memory: indirect objects of
// dictionaries, arrays, literal and hexadecimal strings, names, integers, reals and
// references, as page trees, fonts and annotations look in real files; and saves that
// meet many references to an object the file cannot give.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"

using namespace pdcore;

namespace {

constexpr size_t kSoupBytes = 32u << 20;

std::string MakeSoup() {
  std::mt19937 rng(20261221);
  auto num = [&](int AMax) { return std::to_string(static_cast<int>(rng() % static_cast<unsigned>(AMax))); };
  auto real = [&] { return num(2000) + "." + num(1000); };
  std::string out;
  out.reserve(kSoupBytes + 4096);
  uint32_t obj = 1;
  while (out.size() < kSoupBytes) {
    out += std::to_string(obj++) + " 0 obj\n";
    switch (rng() % 4) {
      case 0:
        out += "<< /Type /Page /Parent " + num(500) + " 0 R /MediaBox [0 0 " + real() + " " + real() +
               "] /Resources << /Font << /F1 " + num(900) + " 0 R /F2 " + num(900) +
               " 0 R >> /ProcSet [/PDF /Text /ImageB] >> /Contents " + num(9000) + " 0 R /Rotate 0 >>";
        break;
      case 1:
        out += "<< /Type /Font /Subtype /TrueType /BaseFont /Helvetica#2DBold /FirstChar 32 /LastChar 126 "
               "/Widths [";
        for (int k = 0; k < 40; ++k) out += num(1000) + " ";
        out += "] /Encoding /WinAnsiEncoding >>";
        break;
      case 2:
        out += "<< /Type /Annot /Subtype /Widget /Rect [" + real() + " " + real() + " " + real() + " " +
               real() + "] /T (Field name " + num(100000) + ") /TU (A tool tip with \\(escaped\\) text\\n) "
               "/V <FEFF00480065006C006C006F> /F 4 /Ff 4096 /DA (/Helv 0 Tf 0 g) "
               "/MK << /BC [0 0 1] /BG [1 1 0.5] >> /P " + num(500) + " 0 R >>";
        break;
      default:
        out += "[";
        for (int k = 0; k < 24; ++k) out += (k % 3 == 0 ? real() : num(100000)) + " ";
        out += "(" + std::string(rng() % 60, 'x') + ") true false null /Name" + num(50) + "]";
        break;
    }
    out += "\nendobj\n";
  }
  return out;
}

const std::string& Soup() {
  static const std::string soup = MakeSoup();
  return soup;
}

std::unique_ptr<TkxMemoryStream> SoupStream() {
  const std::string& soup = Soup();
  auto* mem = new rtl::TMemoryStream();
  mem->Write(soup.data(), static_cast<int64_t>(soup.size()));
  return std::make_unique<TkxMemoryStream>(mem, 0, 0, false, true);
}

void BM_ParseObjectSoup(benchmark::State& state) {
  auto source = SoupStream();
  int64_t objects = 0;
  for (auto _ : state) {
    TkxPDParser parser(nullptr, std::make_unique<TkxPDLexer>(source.get()), false);
    for (;;) {
      std::unique_ptr<TkxPDBaseObject> object = parser.GetObject();
      if (object->IsEOF()) break;
      ++objects;
      benchmark::DoNotOptimize(object.get());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Soup().size()));
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParseObjectSoup)->Unit(benchmark::kMillisecond);

// The lexer alone, through the token form the parser uses.
void BM_LexObjectSoup(benchmark::State& state) {
  auto source = SoupStream();
  TkxPDToken token;
  int64_t tokens = 0;
  for (auto _ : state) {
    source->Reset();
    TkxPDLexer lexer(source.get());
    do {
      lexer.NextToken(token);
      ++tokens;
    } while (!token.IsEOF());
  }
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Soup().size()));
}
BENCHMARK(BM_LexObjectSoup)->Unit(benchmark::kMillisecond);

// The lexer plus one heap object per value token, freed per indirect object, and no
// containers: the share of the time that the object model's allocations take.
void BM_LexAndAllocate(benchmark::State& state) {
  auto source = SoupStream();
  TkxPDToken token;
  std::vector<std::unique_ptr<TkxPDBaseObject>> keep;
  for (auto _ : state) {
    source->Reset();
    TkxPDLexer lexer(source.get());
    do {
      lexer.NextToken(token);
      if (token.Kind != TkxPDTokenKind::tkCommand) keep.push_back(token.TakeObject());
      else if (token.IsCommand("endobj")) keep.clear();
    } while (!token.IsEOF());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Soup().size()));
}
BENCHMARK(BM_LexAndAllocate)->Unit(benchmark::kMillisecond);

// The stream alone: every byte through the inline GetChar.
void BM_GetCharSoup(benchmark::State& state) {
  auto source = SoupStream();
  for (auto _ : state) {
    source->Reset();
    uint32_t sum = 0;
    for (int32_t c; (c = source->GetChar()) >= 0;) sum += static_cast<uint32_t>(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Soup().size()));
}
BENCHMARK(BM_GetCharSoup)->Unit(benchmark::kMillisecond);

// A full save of a file with N references to an object whose table offset points into a
// 200 KB array (tests/engine/objects/XRefTestPdf.h): linear in N, since the failed
// fetch is refused after its header and remembered.
void BM_SaveWithMisplacedReferences(benchmark::State& state) {
  const std::string pdf = xreftest::MisplacedOffsetPdf('[', static_cast<int>(state.range(0)), 200000);
  for (auto _ : state) {
    rtl::TMemoryStream file;
    file.Write(pdf.data(), static_cast<int64_t>(pdf.size()));
    TkxPDBaseDoc doc;
    doc.LoadDocument(&file, "");
    rtl::TMemoryStream out;
    doc.SaveDocument(&out);
    benchmark::DoNotOptimize(out.GetSize());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveWithMisplacedReferences)->RangeMultiplier(10)->Range(1, 10000)->Complexity()->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
