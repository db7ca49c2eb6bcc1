#pragma once
// Shared helpers of the font engine's tests: fontTools through the oracle script,
// FreeType's unhinted outlines in font units, the engine's outlines in the same form,
// and a bounded child process for real-file checks.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fonts/CIDFontHandler.h"
#include "engine/fonts/FontEngine.h"
#include "engine/fonts/Type1Handler.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "tests/support/TestSupport.h"

namespace fonttest {

namespace fs = std::filesystem;
using namespace pdcore::kxFontEngine;

inline std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
inline std::string OracleScript() {
  return (testsupport::SourceDir() / "tests/engine/fonts/fontengine_oracle.py").string();
}

// The oracle script needs Debian's python3 with fontTools (python3-fonttools).
inline bool HaveFontTools() {
  static const bool have = testsupport::RunTool({Python(), "-c", "import fontTools"}).ExitCode == 0;
  return have;
}
#define PD_SKIP_WITHOUT_FONTTOOLS() \
  do { if (!::fonttest::HaveFontTools()) PD_SKIP_OR_FAIL("python3-fonttools is not installed"); } while (0)

inline std::vector<std::string> OracleLines(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args{Python(), OracleScript()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  const testsupport::ToolResult r = testsupport::RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output.substr(0, 2000);
  std::vector<std::string> lines;
  std::istringstream in(r.Output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that a package installs; its absence fails under CI.
inline bool NeedFile(const fs::path& APath) { return fs::exists(APath); }
#define PD_SKIP_WITHOUT_FILE(path) \
  do { if (!::fonttest::NeedFile(path)) PD_SKIP_OR_FAIL((path).string() + " is not installed"); } while (0)

inline const fs::path kTrueTypeDir = "/usr/share/fonts/truetype";
inline const fs::path kUrwType1Dir = "/usr/share/fonts/type1/urw-base35";
inline const fs::path kUrwOpenTypeDir = "/usr/share/fonts/opentype/urw-base35";
inline const fs::path kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// ---- Outlines in one comparable form: font units, y up, figures of lines and cubics.

struct TSegment {
  bool Curve;
  double P[6];  // a line uses P[0..1]; a curve its two controls and end
};
struct TContour {
  double SX, SY;
  std::vector<TSegment> Segments;
};
using TOutline = std::vector<TContour>;

class TOutlineCollector {
public:
  void MoveTo(double AX, double AY) {
    Finish();
    FCurrent = {AX, AY, {}};
    FX = AX, FY = AY;
    FOpen = true;
  }
  void LineTo(double AX, double AY) {
    if (!FOpen) MoveTo(FX, FY);
    // Lines shorter than a unit are left out on both sides: FreeType rounds points to
    // whole units, so that it may drop a line that the engine keeps a fraction long.
    if (std::fabs(AX - FX) >= 1 || std::fabs(AY - FY) >= 1) {
      FCurrent.Segments.push_back({false, {AX, AY}});
    } else if (!FCurrent.Segments.empty()) {
      return;  // the figure goes on from the last kept point
    }
    FX = AX, FY = AY;
  }
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
    if (!FOpen) MoveTo(FX, FY);
    FCurrent.Segments.push_back({true, {AX1, AY1, AX2, AY2, AX3, AY3}});
    FX = AX3, FY = AY3;
  }
  // Closing adds the line back to the start when the figure ends elsewhere.
  void Close() {
    if (FOpen) LineTo(FCurrent.SX, FCurrent.SY);
    Finish();
  }
  TOutline Take() {
    Close();
    return std::move(FOutline);
  }

private:
  void Finish() {
    if (FOpen && !FCurrent.Segments.empty()) FOutline.push_back(FCurrent);
    FOpen = false;
  }
  TOutline FOutline;
  TContour FCurrent{};
  double FX = 0, FY = 0;
  bool FOpen = false;
};

// FreeType's outline of a glyph index, unscaled and unhinted; quadratic segments
// become the exact cubics. With AUnitsPerEm, FreeType scales the glyph to that many
// pixels per em through the font's whole matrix (its slant, width and the CID-keyed
// fonts' Font DICT matrices), and the outline comes in those units.
inline bool FreeTypeOutline(FT_Face AFace, unsigned AGlyph, TOutline& AOut, int AUnitsPerEm = 0) {
  FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  if (AUnitsPerEm > 0) {
    if (FT_Set_Char_Size(AFace, 0, static_cast<FT_F26Dot6>(AUnitsPerEm) * 64, 72, 72)) return false;
  } else {
    flags |= FT_LOAD_NO_SCALE;
  }
  if (FT_Load_Glyph(AFace, AGlyph, flags)) return false;
  if (AFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  struct TState {
    TOutlineCollector C;
    double X = 0, Y = 0, K = 1;
  } state;
  if (AUnitsPerEm > 0) state.K = 1.0 / 64;  // 26.6 pixels
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<TState*>(u);
    s->C.Close();
    s->X = to->x * s->K, s->Y = to->y * s->K;
    s->C.MoveTo(s->X, s->Y);
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<TState*>(u);
    s->X = to->x * s->K, s->Y = to->y * s->K;
    s->C.LineTo(s->X, s->Y);
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* s = static_cast<TState*>(u);
    const double x0 = s->X, y0 = s->Y, qx = c->x * s->K, qy = c->y * s->K, x = to->x * s->K, y = to->y * s->K;
    s->C.CurveTo(x0 + 2.0 / 3.0 * (qx - x0), y0 + 2.0 / 3.0 * (qy - y0), x + 2.0 / 3.0 * (qx - x),
                 y + 2.0 / 3.0 * (qy - y), x, y);
    s->X = x, s->Y = y;
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* s = static_cast<TState*>(u);
    const double k = s->K;
    s->C.CurveTo(c1->x * k, c1->y * k, c2->x * k, c2->y * k, to->x * k, to->y * k);
    s->X = to->x * k, s->Y = to->y * k;
    return 0;
  };
  if (FT_Outline_Decompose(&AFace->glyph->outline, &funcs, &state)) return false;
  AOut = state.C.Take();
  return true;
}

// The engine's outline (font units, y down) in the same form.
inline TOutline EngineOutline(const TkxGlyphDrawingData* AData) {
  if (!AData) return {};
  struct TSink : TkxGlyphPathSink {
    TOutlineCollector C;
    void MoveTo(double AX, double AY) override { C.MoveTo(AX, -AY); }
    void LineTo(double AX, double AY) override { C.LineTo(AX, -AY); }
    void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) override {
      C.CurveTo(AX1, -AY1, AX2, -AY2, AX3, -AY3);
    }
    void ClosePath() override { C.Close(); }
  } sink;
  DecomposeGlyph(*AData, sink);
  return sink.C.Take();
}

// Empty when the outlines agree within ATolerance font units, else where they differ.
inline std::string CompareOutlines(const TOutline& AOurs, const TOutline& ATheirs, double ATolerance) {
  auto near = [&](double a, double b) { return std::fabs(a - b) <= ATolerance; };
  if (AOurs.size() != ATheirs.size())
    return "contours " + std::to_string(AOurs.size()) + " vs " + std::to_string(ATheirs.size());
  for (size_t c = 0; c < AOurs.size(); ++c) {
    const TContour &a = AOurs[c], &b = ATheirs[c];
    if (!near(a.SX, b.SX) || !near(a.SY, b.SY))
      return "contour " + std::to_string(c) + " starts at " + std::to_string(a.SX) + "," + std::to_string(a.SY) +
             " vs " + std::to_string(b.SX) + "," + std::to_string(b.SY);
    if (a.Segments.size() != b.Segments.size())
      return "contour " + std::to_string(c) + " segments " + std::to_string(a.Segments.size()) + " vs " +
             std::to_string(b.Segments.size());
    for (size_t s = 0; s < a.Segments.size(); ++s) {
      const TSegment &x = a.Segments[s], &y = b.Segments[s];
      if (x.Curve != y.Curve) return "contour " + std::to_string(c) + " segment " + std::to_string(s) + " kind";
      for (int k = 0; k < (x.Curve ? 6 : 2); ++k)
        if (!near(x.P[k], y.P[k]))
          return "contour " + std::to_string(c) + " segment " + std::to_string(s) + " value " + std::to_string(k) +
                 ": " + std::to_string(x.P[k]) + " vs " + std::to_string(y.P[k]);
    }
  }
  return {};
}

struct TFreeType {
  FT_Library Library = nullptr;
  TFreeType() { FT_Init_FreeType(&Library); }
  ~TFreeType() { FT_Done_FreeType(Library); }
};

struct TFace {
  FT_Face Face = nullptr;
  TFace(FT_Library ALibrary, const std::vector<uint8_t>& AData) {
    if (FT_New_Memory_Face(ALibrary, AData.data(), static_cast<FT_Long>(AData.size()), 0, &Face)) Face = nullptr;
  }
  ~TFace() {
    if (Face) FT_Done_Face(Face);
  }
};

inline std::vector<uint8_t> ReadBytes(const fs::path& APath) {
  const std::string s = testsupport::ReadFile(APath);
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::unique_ptr<rtl::TMemoryStream> MemoryOf(const std::vector<uint8_t>& ABytes) {
  auto m = std::make_unique<rtl::TMemoryStream>();
  m->Write(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  m->SetPosition(0);
  return m;
}

// The box of all points (ends and controls) of an outline.
inline std::array<double, 4> ControlBox(const TOutline& AOutline) {
  std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
  auto add = [&](double x, double y) {
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
  };
  for (const TContour& c : AOutline) {
    add(c.SX, c.SY);
    for (const TSegment& s : c.Segments)
      for (int k = 0; k < (s.Curve ? 6 : 2); k += 2) add(s.P[k], s.P[k + 1]);
  }
  return box;
}

// Glyph by glyph against FreeType; AOurs gives the engine's unit outline of a FreeType
// glyph index. Returns the number of glyphs compared; failures are reported (at most 10).
// Glyphs for which ABoxOnly holds are compared by their control boxes only.
inline int CompareWithFreeType(const std::vector<uint8_t>& AProgram, double ATolerance,
                               const std::function<const TkxGlyphDrawingData*(FT_Face, unsigned)>& AOurs,
                               const std::string& AWhat, const std::function<bool(unsigned)>& ABoxOnly = {},
                               int AUnitsPerEm = 0) {
  TFreeType ft;
  TFace face(ft.Library, AProgram);
  EXPECT_NE(face.Face, nullptr) << AWhat << ": FreeType cannot open it";
  if (!face.Face) return 0;
  int compared = 0, failures = 0;
  for (FT_Long g = 0; g < face.Face->num_glyphs; ++g) {
    TOutline theirs;
    if (!FreeTypeOutline(face.Face, static_cast<unsigned>(g), theirs, AUnitsPerEm)) continue;
    const TOutline ours = EngineOutline(AOurs(face.Face, static_cast<unsigned>(g)));
    std::string diff;
    if (ABoxOnly && ABoxOnly(static_cast<unsigned>(g))) {
      const auto a = ControlBox(ours), b = ControlBox(theirs);
      for (int k = 0; k < 4 && !theirs.empty(); ++k)
        if (std::fabs(a[k] - b[k]) > ATolerance + 0.5) diff = "control box " + std::to_string(k);
    } else {
      diff = CompareOutlines(ours, theirs, ATolerance);
    }
    ++compared;
    if (!diff.empty() && ++failures <= 10) ADD_FAILURE() << AWhat << " glyph " << g << ": " << diff;
  }
  return compared;
}

// The engine's unit outline of what FreeType calls glyph AGlyph: a glyph name for Type 1,
// a CID for a bare CID-keyed CFF program, else the glyph index.
inline const TkxGlyphDrawingData* EngineGlyph(TkxBaseFontHandler& AHandler, FT_Face AFace, unsigned AGlyph) {
  if (auto* type1 = dynamic_cast<TkxType1PFBHandler*>(&AHandler)) {
    char name[256] = {};
    FT_Get_Glyph_Name(AFace, AGlyph, name, sizeof name);
    return type1->GetUnitOutlineForGlyphName(name);
  }
  if (auto* cid = dynamic_cast<TkxCIDFontHandler*>(&AHandler)) {
    const TkxCFFDataLayout* font = cid->GetInnerReader().FirstFont();
    return font ? cid->GetUnitOutlineForGlyphIndex(AGlyph ? font->FCFFCharset.GetGlyph(static_cast<int32_t>(AGlyph)) : 0)
                : nullptr;
  }
  return AHandler.GetUnitOutlineForGlyphIndex(static_cast<int32_t>(AGlyph));
}

// Runs AWork in a child process bounded in time and memory; true when it exited 0.
inline bool RunBounded(const std::function<int()>& AWork, unsigned ASeconds, size_t AMegabytes, int* AStatus = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
#ifndef __SANITIZE_ADDRESS__
    // (A sanitizer reserves far more address space than any bound of the data.)
    const rlimit memory{AMegabytes << 20, AMegabytes << 20};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)AMegabytes;
#endif
    alarm(ASeconds);
    _exit(AWork());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (AStatus) *AStatus = status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fonttest
