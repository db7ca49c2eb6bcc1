#pragma once
// The charstring interpreter of Type 1 and Type 2 (CFF) glyph programs. Hints are not
// applied; subroutines run on a bounded call stack; the operand stack, the nesting and
// the work per glyph are bounded, and a glyph that passes a bound fails with
// EStreamError (its handler then draws it as empty).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/CFFStructures.h"
#include "engine/fonts/GlyphDrawingData.h"

namespace pdcore::kxFontEngine {

// The interpreter hands the glyph's path to a TkxGlyphPathSink in font units, y up, and
// closes its figures explicitly.
using TkxCharstringSink = TkxGlyphPathSink;

// Builds the outline form in font units, y pointing down.
// A font matrix as a map of font units into units of which AUnitsPerEm make an em
// (x' = A x + C y + E, y' = B x + D y + F): the identity for [1/upem 0 0 1/upem 0 0], a
// slant, a narrower or wider em otherwise. The identity for matrices that are not six
// finite numbers or flatten the glyphs.
struct TkxUnitMap {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
};
TkxUnitMap UnitMapOf(const std::vector<double>& AMatrix, double AUnitsPerEm);
// The matrix of AFirst followed by ASecond (glyph space through both).
std::vector<double> ConcatFontMatrices(const std::vector<double>& AFirst, const std::vector<double>& ASecond);
// What a font without /FontMatrix takes.
inline const std::vector<double> kxDefaultFontMatrix{0.001, 0, 0, 0.001, 0, 0};

class TkxOutlineSink : public TkxCharstringSink {
public:
  explicit TkxOutlineSink(TkxGlyphDrawingData& AOut, double AScale = 1.0) : FOut(AOut) {
    FMap.A = FMap.D = AScale;
  }
  TkxOutlineSink(TkxGlyphDrawingData& AOut, const TkxUnitMap& AMap) : FOut(AOut), FMap(AMap) {}
  void MoveTo(double AX, double AY) override;
  void LineTo(double AX, double AY) override;
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) override;
  void ClosePath() override;

private:
  // Font units to outline units, y turned down.
  double X(double AX, double AY) const { return FMap.A * AX + FMap.C * AY + FMap.E; }
  double Y(double AX, double AY) const { return -(FMap.B * AX + FMap.D * AY + FMap.F); }

  TkxGlyphDrawingData& FOut;
  TkxUnitMap FMap;
  double FX = 0, FY = 0, FSX = 0, FSY = 0;
};

struct TkxCharstringContext {
  bool IsCFF = false;  // Type 2 charstrings
  // Type 1: the Subrs, decrypted, with LenIV leading bytes still in front.
  const std::vector<TkxBytes>* Subrs = nullptr;
  int32_t LenIV = 4;
  // Type 2 subroutines.
  const TkxCFFIndex* LocalSubrs = nullptr;
  const TkxCFFIndex* GlobalSubrs = nullptr;
  // Accented characters: the charstring of the glyph that a StandardEncoding code names
  // (with LenIV bytes in front for Type 1); false when there is none.
  std::function<bool(int32_t ACode, const uint8_t*& AData, size_t& ASize)> StandardGlyph;
};

// Operand stack slots of each format, nesting of subroutine calls, and the work one
// glyph may take (bytes decoded, subroutines included).
inline constexpr int kType1StackSlots = 24;
inline constexpr int kType2StackSlots = 48;
inline constexpr int kMaxSubrDepth = 10;
inline constexpr int64_t kMaxCharstringWork = 1 << 20;

class TkxType1Glyphs {
public:
  explicit TkxType1Glyphs(const TkxCharstringContext& AContext) : FContext(AContext) {}

  // Interprets one charstring (its LenIV bytes already dropped).
  void Run(const uint8_t* AData, size_t ASize, TkxCharstringSink& ASink);

  // The two-list form: command names ("moveto", "lineto", "curveto", "closepath") and
  // coordinates in font units, y up (two per point); returns the number of commands.
  int32_t GetTwoArrLists(std::vector<float>& ACoordinates, std::vector<std::string>& ACommands,
                         const uint8_t* AData, size_t ASize);
  // The two lists as an outline in which one em measures AFontsize (y down).
  static std::unique_ptr<TkxGlyphDrawingData> GetGraphicsPath(float AFontsize, const std::vector<float>& ACoordinates,
                                                              const std::vector<std::string>& ACommands,
                                                              float AFntUnit);

private:
  struct TState;
  void Execute(TState& AState, const uint8_t* AData, size_t ASize, int ADepth);
  void Seac(TState& AState, double AAsb, double AAdx, double AAdy, int32_t ABase, int32_t AAccent);
  static void Flex(TState& AState, int AOp);
  static bool Arithmetic(TState& AState, int AOp);

  const TkxCharstringContext& FContext;
};

// Type 1 charstring decryption (r = 4330); the lenIV bytes stay in front.
TkxBytes DecryptCharstring(const uint8_t* AData, size_t ASize);

}  // namespace pdcore::kxFontEngine
