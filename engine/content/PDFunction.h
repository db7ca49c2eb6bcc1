#pragma once
// PDF functions: m inputs to n outputs, read from a function dictionary or stream.
// MakeFunction builds the function of a PDF object: identity, sampled (type 0),
// exponential (type 2), stitching (type 3) or PostScript calculator (type 4).
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDBaseObject;
class TkxPDDictionary;

inline constexpr int32_t kxMaxFunctionComps = 32;
// Functions inside functions (stitching) deeper than this give no function: a function
// that names itself cannot recurse without end.
inline constexpr int32_t kxMaxFunctionNesting = 16;

enum TkxFunctionType { ftIdentity, ftSampled, ftExponential, ftStitching, ftPostScript };

using TkxDoubleArray = std::array<double, kxMaxFunctionComps>;
using TkxArrayOfDouble = std::vector<double>;

class TkxPDFunction : public TkxObject {
public:
  ~TkxPDFunction() override = default;

  // The function AFuncObj describes, or null when it describes no usable one; the
  // caller owns it. A malformed function raises nothing. ADepth counts the functions
  // being built around this one.
  static std::unique_ptr<TkxPDFunction> MakeFunction(TkxPDBaseObject* AFuncObj, int32_t ADepth = 0);

  virtual std::unique_ptr<TkxPDFunction> Copy() const { return nullptr; }
  virtual TkxFunctionType GetType() const { return ftIdentity; }
  // Inputs in the first m elements, outputs in the first n. PDBaseExceptions::
  // ExInvalidObject once the object table the function was read from is gone.
  virtual void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const {}
  virtual bool IsOk() const { return false; }

  // /Domain and /Range into the base fields; false when malformed.
  bool Init(const TkxPDDictionary* ADict);
  int32_t GetInputSize() const { return FM; }
  int32_t GetOutputSize() const { return FN; }
  double GetDomainMin(int32_t I) const { return FDomain[static_cast<size_t>(I)].first; }
  double GetDomainMax(int32_t I) const { return FDomain[static_cast<size_t>(I)].second; }
  double GetRangeMin(int32_t I) const { return FRange[static_cast<size_t>(I)].first; }
  double GetRangeMax(int32_t I) const { return FRange[static_cast<size_t>(I)].second; }
  bool HasRange() const { return FHasRange; }

  // Element 0: Ax mapped linearly from [AXmin, AXmax] onto [AYmin, AYmax] (AYmin for an
  // empty interval); the others 0.
  static TkxDoubleArray Interpolate(double Ax, double AXmin, double AXmax, double AYmin, double AYmax);
  static double Lerp(double Ax, double AXmin, double AXmax, double AYmin, double AYmax);

protected:
  TkxPDFunction() = default;
  // Binds the function to the object table of the object it is read from.
  void Bind(const TkxPDDictionary* ADict);
  void CheckValid() const;
  // AValue clipped to Range[I] when the function has a range.
  double ClipToRange(double AValue, int32_t I) const;

  int32_t FM = 0;
  int32_t FN = 0;
  std::array<std::pair<double, double>, kxMaxFunctionComps> FDomain{};
  std::array<std::pair<double, double>, kxMaxFunctionComps> FRange{};
  bool FHasRange = false;

private:
  TkxObjectTableToken FTableToken;
};

}  // namespace pdcore
