// Every glyph outline of a large TrueType font, a Type 1 font and a CID-keyed CFF font:
// the font engine (open the program, make each glyph's outline at a device size, walk
// its fill path) against FreeType (open the face, load each glyph unscaled and unhinted,
// decompose its outline), in the same run.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/fonts/FontEngine.h"
#include "engine/fonts/GlyphDrawingData.h"

namespace {

using namespace pdcore::kxFontEngine;

std::vector<uint8_t> ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Be32(const std::vector<uint8_t>& AData, size_t AAt) {
  return uint32_t{AData[AAt]} << 24 | uint32_t{AData[AAt + 1]} << 16 | uint32_t{AData[AAt + 2]} << 8 | AData[AAt + 3];
}

// The CFF table of the first face of an OpenType collection: a CID-keyed CFF program.
std::vector<uint8_t> FirstFaceCFF(const std::vector<uint8_t>& ACollection) {
  if (ACollection.size() < 16) return {};
  const size_t face = Be32(ACollection, 12);
  const size_t tables = size_t{ACollection[face + 4]} << 8 | ACollection[face + 5];
  for (size_t i = 0; i < tables; ++i) {
    const size_t e = face + 12 + 16 * i;
    if (std::string(ACollection.begin() + e, ACollection.begin() + e + 4) == "CFF ") {
      const size_t at = Be32(ACollection, e + 8), length = Be32(ACollection, e + 12);
      return std::vector<uint8_t>(ACollection.begin() + at, ACollection.begin() + at + length);
    }
  }
  return {};
}

struct TProgram {
  const char* Name;
  std::vector<uint8_t> Bytes;
};

const std::vector<TProgram>& Programs() {
  static const std::vector<TProgram> programs = {
      {"TrueType DejaVuSans", ReadAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
      {"Type1 NimbusRoman", ReadAll("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1")},
      {"CIDCFF NotoSansCJK", FirstFaceCFF(ReadAll("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))}};
  return programs;
}

struct TCounter : TkxGlyphPathSink {
  size_t Points = 0;
  void MoveTo(double, double) override { ++Points; }
  void LineTo(double, double) override { ++Points; }
  void CurveTo(double, double, double, double, double, double) override { Points += 3; }
  void ClosePath() override {}
};

// AScaled: outlines at a device size (each a scaled copy kept by the handler), else in
// font units as FreeType gives them unscaled.
void EngineRun(benchmark::State& AState, bool AScaled) {
  const TProgram& p = Programs()[AState.range(0)];
  AState.SetLabel(p.Name);
  if (p.Bytes.empty()) {
    AState.SkipWithError("font not installed");
    return;
  }
  // The handler reads a memory stream in place, as FreeType reads its memory face.
  rtl::TMemoryStream stream;
  stream.Write(p.Bytes.data(), static_cast<int64_t>(p.Bytes.size()));
  size_t glyphs = 0;
  for (auto _ : AState) {
    TkxFontEngine engine;
    TkxBaseFontHandler* h = engine.CreateFontFromStream(&stream);
    TCounter counter;
    glyphs = static_cast<size_t>(h->GetGlyphCount());
    for (int32_t g = 0; g < h->GetGlyphCount(); ++g) {
      const TkxGlyphDrawingData* d = AScaled ? h->GetOutlineForGlyphIndex(g, 12, 72) : h->GetUnitOutlineForGlyphIndex(g);
      if (d) DecomposeGlyph(*d, counter);
    }
    benchmark::DoNotOptimize(counter.Points);
  }
  AState.counters["glyphs"] = static_cast<double>(glyphs);
}

void BM_FontEngine(benchmark::State& AState) { EngineRun(AState, false); }
void BM_FontEngineScaled(benchmark::State& AState) { EngineRun(AState, true); }

void BM_FreeType(benchmark::State& AState) {
  const TProgram& p = Programs()[AState.range(0)];
  AState.SetLabel(p.Name);
  if (p.Bytes.empty()) {
    AState.SkipWithError("font not installed");
    return;
  }
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector*, void* u) { return ++*static_cast<size_t*>(u), 0; };
  funcs.line_to = [](const FT_Vector*, void* u) { return ++*static_cast<size_t*>(u), 0; };
  funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void* u) { return *static_cast<size_t*>(u) += 2, 0; };
  funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void* u) {
    return *static_cast<size_t*>(u) += 3, 0;
  };
  size_t glyphs = 0;
  for (auto _ : AState) {
    FT_Face face;
    FT_New_Memory_Face(library, p.Bytes.data(), static_cast<FT_Long>(p.Bytes.size()), 0, &face);
    size_t points = 0;
    glyphs = static_cast<size_t>(face->num_glyphs);
    for (FT_Long g = 0; g < face->num_glyphs; ++g)
      if (!FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &points);
    benchmark::DoNotOptimize(points);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  AState.counters["glyphs"] = static_cast<double>(glyphs);
}

}  // namespace

BENCHMARK(BM_FontEngine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontEngineScaled)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeType)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
