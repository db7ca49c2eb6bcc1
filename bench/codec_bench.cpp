// Decoding speed of the codecs: the own inflater against zlib's inflate on the same
// data, and ASCII85, ASCIIHex, LZW and the PNG predictor in MB/s of decoded output.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "engine/objects/ASCII85Stream.h"
#include "engine/objects/ASCIIHexStream.h"
#include "engine/objects/FlateStream.h"
#include "engine/objects/LZWStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/engine/objects/LZWTestEncoder.h"

using namespace pdcore;

namespace {

// This is 8,388,608 bytes, the decoded size of both kinds of data, so a pass over either kind does
// the same amount of output.
constexpr size_t kDataSize = 8u << 20;

// The data is generated on the first call with a fixed seed and kept until the program ends, so
// every codec sees the same bytes on every run.
const std::string& Plain() {
  static const std::string data = codectest::MixedData(kDataSize, 42);
  return data;
}

// Words and numbers as in page content: more literals, shorter matches.
const std::string& Text() {
  static const std::string data = [] {
    static const char* kWords[] = {"BT", "ET", "Tf", "Td", "Tj", "TJ", "re", "f", "q", "Q", "cm", "/F1", "/F2",
                                   "(the)", "(quick)", "(brown)", "(fox)", "[(jumps) -250 (over)]", "0 0 1 rg"};
    // The fixed seed makes the text the same on every run; the multiplication below wraps modulo
    // 2^32, which is well defined for unsigned values.
    uint32_t x = 12345;
    std::string t;
    while (t.size() < kDataSize) {
      x = x * 1103515245u + 12345u;
      // One value of x drives every choice, through different bits. The first step gives x =
      // 3554416254, which is divisible by 3, so the text begins with "438.15 ". The 19 in the
      // other branch is the length of kWords and must change with it; a word ends its line when (x
      // >> 20) is a multiple of 5, about one time in five.
      if (x % 3 == 0)
        t += std::to_string((x >> 8) % 1000) + "." + std::to_string((x >> 4) % 100) + " ";
      else
        t += std::string(kWords[(x >> 10) % 19]) + ((x >> 20) % 5 ? " " : "\n");
    }
    // The loop stops only after passing the limit, so the last token is cut to make the length
    // exact.
    t.resize(kDataSize);
    return t;
  }();
  return data;
}

const std::string& Data(int64_t AKind) { return AKind == 0 ? Plain() : Text(); }

// Compresses on first use and keeps the result per kind and level; an empty string marks a slot
// not yet filled. AKind must be 0 or 1 and ALevel 0 to 9, since both index the array directly. The
// benchmarks call it ahead of their timed loops, so compression isn't measured.
const std::string& Deflated(int64_t ALevel, int64_t AKind = 0) {
  static std::string cache[2][10];
  std::string& z = cache[AKind][ALevel];
  if (z.empty()) z = codectest::ZlibCompress(Data(AKind), static_cast<int>(ALevel));
  return z;
}

// Reads a filter stream to its end in blocks, as the stream object's readers do.
size_t Drain(TkxStream& AStream) {
  // All decoders share this buffer and each block overwrites the one before; only the byte count
  // survives.
  static uint8_t buf[64 * 1024];
  size_t total = 0;
  for (uint32_t n; (n = AStream.Read(buf, sizeof buf)) > 0;) total += n;
  return total;
}

// Arguments: compression level, data (0 mixed runs and repeats, 1 content-like text).
void BM_InflateOwn(benchmark::State& AState) {
  const std::string& z = Deflated(AState.range(0), AState.range(1));
  for (auto _ : AState) {
    // Decoding uses the stream up, so each pass builds a new one, and its construction and Reset
    // are part of the measured time.
    TkxFlateStream fs(codectest::NewSource(z), 1, 1, 1, 8, true);
    fs.Reset();
    benchmark::DoNotOptimize(Drain(fs));
  }
  // The rate counts decoded bytes, not compressed ones, so levels with different ratios can be
  // compared.
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * Data(AState.range(1)).size()));
}

// Pays for one call per byte instead of one per block. Its input is that of BM_InflateOwn at level
// 6 with mixed data, so the difference between those two is the cost of reading by character.
void BM_InflateOwnByChar(benchmark::State& AState) {
  const std::string& z = Deflated(6);
  for (auto _ : AState) {
    TkxFlateStream fs(codectest::NewSource(z), 1, 1, 1, 8, true);
    fs.Reset();
    size_t n = 0;
    while (fs.GetChar() >= 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * Plain().size()));
}

void BM_InflateZlib(benchmark::State& AState) {
  const std::string& z = Deflated(AState.range(0), AState.range(1));
  static uint8_t buf[64 * 1024];
  for (auto _ : AState) {
    // Zeroing leaves the allocator fields null, which tells zlib to use its own allocation
    // functions.
    z_stream zs{};
    inflateInit(&zs);
    // The cast is needed because next_in may be declared as a pointer to non-const; inflate only
    // reads the input.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    zs.avail_in = static_cast<uInt>(z.size());
    size_t total = 0;
    int rc;
    do {
      // The same buffer is offered again each round; zlib keeps its own history window, so
      // overwriting earlier output doesn't disturb back references.
      zs.next_out = buf;
      zs.avail_out = sizeof buf;
      rc = inflate(&zs, Z_NO_FLUSH);
      total += sizeof buf - zs.avail_out;
    } while (rc == Z_OK);
    inflateEnd(&zs);
    benchmark::DoNotOptimize(total);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * Data(AState.range(1)).size()));
}

void BM_PNGPredictor(benchmark::State& AState) {
  // 2000-byte rows of Paeth-filtered data.
  static const std::string z = [] {
    std::string rows;
    for (size_t r = 0; rows.size() < kDataSize; ++r) {
      // Every row starts with its filter type, 4 for Paeth, so a row takes 2001 bytes here and
      // 2000 once decoded. The loop makes 4193 rows, which decode to 8,386,000 bytes.
      rows.push_back(4);
      // The modulus keeps the 2000 bytes inside the data: the largest offset is 8,384,607. The
      // first row starts at offset 1 and the second at 2002, as the filter byte is already
      // counted.
      rows.append(Plain(), rows.size() % (kDataSize - 4000), 2000);
    }
    return codectest::ZlibCompress(rows, 6);
  }();
  size_t out = 0;
  for (auto _ : AState) {
    TkxFlateStream fs(codectest::NewSource(z), 12, 2000, 1, 8, true);
    fs.Reset();
    out = Drain(fs);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * out));
}

// Callers name TStream explicitly, which lets their captureless lambdas convert to the function
// pointer. The output size is taken from the last pass, as each pass decodes the same input.
template <typename TStream>
void Decode(benchmark::State& AState, const std::string& AEncoded, TStream* (*AMake)(TkxStream*)) {
  size_t out = 0;
  for (auto _ : AState) {
    std::unique_ptr<TStream> s(AMake(codectest::NewSource(AEncoded)));
    s->Reset();
    out = Drain(*s);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * out));
}

// The class's own encoder makes the input, once. The memory stream is a local, so the text is
// copied out of it before the lambda returns.
void BM_ASCII85(benchmark::State& AState) {
  static const std::string text = [] {
    TkxASCII85Stream enc(codectest::NewSource(Plain()), true);
    rtl::TMemoryStream mem;
    TkxMemoryStream out(&mem, 0, 0, false, false);
    enc.Write(&out, static_cast<uint32_t>(Plain().size()));
    return std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
  }();
  Decode<TkxASCII85Stream>(AState, text, [](TkxStream* s) { return new TkxASCII85Stream(s, true); });
}

void BM_ASCIIHex(benchmark::State& AState) {
  static const std::string text = [] {
    TkxASCIIHexStream enc(codectest::NewSource(Plain()));
    rtl::TMemoryStream mem;
    TkxMemoryStream out(&mem, 0, 0, false, false);
    enc.Write(&out, 0);
    return std::string(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
  }();
  Decode<TkxASCIIHexStream>(AState, text, [](TkxStream* s) { return new TkxASCIIHexStream(s); });
}

void BM_LZW(benchmark::State& AState) {
  // Only the first 2,097,152 bytes are used, a quarter of the other inputs; the rate stays
  // comparable because it is computed from the bytes actually decoded.
  static const std::string packed = codectest::LzwEncode(Plain().substr(0, 2u << 20), 1);
  Decode<TkxLZWStream>(AState, packed, [](TkxStream* s) { return new TkxLZWStream(s, true, 1, 1, 1, 8, 1); });
}

}  // namespace

// Three levels times two kinds give six runs, and the zlib line below uses the same grid so that
// each run has its counterpart.
BENCHMARK(BM_InflateOwn)->ArgsProduct({{1, 6, 9}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->ArgsProduct({{1, 6, 9}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateOwnByChar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGPredictor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ASCII85)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ASCIIHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZW)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
