#pragma once
// Sampled functions (type 0): a table of samples over a grid of m inputs, interpolated
// multilinearly over all inputs.
#include "engine/content/PDFunction.h"

namespace pdcore {

// The most samples (inputs' grid points × outputs) a table may hold.
inline constexpr int64_t kxMaxSampledFunctionSamples = int64_t{1} << 22;
// The most inputs a sampled function may have.
inline constexpr int32_t kxMaxSampledFunctionInputs = 16;

class TkxPDSampledFunction : public TkxPDFunction {
public:
  TkxPDSampledFunction(TkxPDBaseObject* AFunctionObj, const TkxPDDictionary* ADict);
  std::unique_ptr<TkxPDFunction> Copy() const override;
  TkxFunctionType GetType() const override { return ftSampled; }
  void Transform(const TkxDoubleArray& AInput, TkxDoubleArray& AOutput) const override;
  bool IsOk() const override { return FOk; }

  int32_t GetSampleSize(int32_t I) const { return FSampleSize[static_cast<size_t>(I)]; }
  double GetEncodingMin(int32_t I) const { return FEncode[static_cast<size_t>(I)].first; }
  double GetEncodingMax(int32_t I) const { return FEncode[static_cast<size_t>(I)].second; }
  double GetDecodingMin(int32_t I) const { return FDecode[static_cast<size_t>(I)].first; }
  double GetDecodingMax(int32_t I) const { return FDecode[static_cast<size_t>(I)].second; }
  // The samples normalised to [0, 1], output by output for each grid point, the first
  // input varying fastest.
  const TkxArrayOfDouble& GetSamples() const { return FSamples; }

private:
  TkxPDSampledFunction() = default;
  bool Read(TkxPDBaseObject* AFunctionObj, const TkxPDDictionary* ADict);
  bool ReadPairsOrDefault(const TkxPDDictionary* ADict, const char* AKey, int32_t ACount,
                          std::array<std::pair<double, double>, kxMaxFunctionComps>& APairs);

  std::array<int32_t, kxMaxFunctionComps> FSampleSize{};
  std::array<std::pair<double, double>, kxMaxFunctionComps> FEncode{};
  std::array<std::pair<double, double>, kxMaxFunctionComps> FDecode{};
  TkxArrayOfDouble FSamples;
  int64_t FNSamples = 0;
  bool FOk = false;
};

}  // namespace pdcore
