/*
 * Converts tint colours to gray, RGB or CMYK in two steps: the tints become a colour of the
 * alternate space, which then does the final conversion. The constructor sets up that space and
 * the tint function, and a null alternate marks a colour space that could not be read.
 */
#include "engine/content/PDSeparationColorSpace.h"

#include <string_view>

#include "engine/content/PDICCBasedColorSpace.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"

namespace pdcore {

namespace {

// The index doubles as the component's position in a CMYK colour, so "Yellow" gives 2; the match
// is case-sensitive.
int32_t ProcessComponent(const std::string& AName) {
  static constexpr std::string_view kProcess[] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int32_t i = 0; i < 4; ++i)
    if (AName == kProcess[i]) return i;
  return -1;
}

}  // namespace

void TintToAlternate(const TkxPDFunction* AFunc, const TkxPDColorSpace& AAlt, const std::string* ANames,
                     const double* AValues, int32_t ACount, TkxColor& AResult) {
  const int32_t comps = AAlt.GetNoOfComps();
  if (AFunc) {
    TkxDoubleArray input{};
    TkxDoubleArray output{};
    // Inputs past kxMaxFunctionComps are dropped, and unused ones stay 0.
    for (int32_t i = 0; i < ACount && i < kxMaxFunctionComps; ++i) input[static_cast<size_t>(i)] = AValues[i];
    AFunc->Transform(input, output);
    for (int32_t i = 0; i < comps && i < kxMaxFunctionComps; ++i)
      AResult.Comps[static_cast<size_t>(i)] = DblToCol(output[static_cast<size_t>(i)]);
    return;
  }
  // Without a function, names can be matched to components only in CMYK; other spaces get their
  // default colour, whatever the tints.
  if (AAlt.GetMode() != csDeviceCMYK) {
    AAlt.GetDefaultColor(AResult);
    return;
  }
  // No ink but the process colorants named.
  for (int32_t i = 0; i < 4; ++i) AResult.Comps[static_cast<size_t>(i)] = 0;
  // "Magenta" at 0.5 gives 0, 0.5, 0, 0; other names add nothing, and a repeated name keeps its
  // last value.
  for (int32_t i = 0; i < ACount; ++i) {
    const int32_t component = ProcessComponent(ANames[i]);
    if (component >= 0) AResult.Comps[static_cast<size_t>(component)] = DblToCol(AValues[i]);
  }
}

TkxPDTintColorSpace::~TkxPDTintColorSpace() = default;

void TkxPDTintColorSpace::GetGray(const TkxColor& AColor, int32_t& AGray) const {
  // ToAlternate dereferences FAlt, so this test has to come first.
  if (!FAlt) return NoSpaceGray(AGray);
  TkxColor alt{};
  ToAlternate(AColor, alt);
  FAlt->GetGray(alt, AGray);
}

void TkxPDTintColorSpace::GetRGB(const TkxColor& AColor, TkxRGB& ARGB) const {
  if (!FAlt) return NoSpaceRGB(ARGB);
  TkxColor alt{};
  ToAlternate(AColor, alt);
  FAlt->GetRGB(alt, ARGB);
}

void TkxPDTintColorSpace::GetCMYK(const TkxColor& AColor, TkxCMYK& ACMYK) const {
  if (!FAlt) return NoSpaceCMYK(ACMYK);
  TkxColor alt{};
  ToAlternate(AColor, alt);
  FAlt->GetCMYK(alt, ACMYK);
}

TkxPDSeparationColorSpace::TkxPDSeparationColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth)
    : TkxPDTintColorSpace(AArray, std::move(ATagName)) {
  // Each early return leaves FAlt null, which sends the getters to their NoSpace fallbacks.
  if (AArray->GetLength() != 4) return;
  TkxPDBaseObject* name = AArray->Get(1);
  if (!name || !name->IsName()) return;
  FName = static_cast<TkxPDName*>(name)->GetValue();
  // The depth grows with each nested alternate space.
  FAlt = MakeColorSpace(AArray->Get(2), "", ADepth + 1);
  if (!FAlt) return;
  FIsNonMarking = FName == "None";
  // A null function is accepted here, as TintToAlternate then goes by the colorant's name.
  FFunc = TkxPDFunction::MakeFunction(AArray->Get(3));
}

void TkxPDSeparationColorSpace::GetDefaultColor(TkxColor& AColor) const {
  if (!FFunc && FAlt && FAlt->GetMode() == csDeviceCMYK && ProcessComponent(FName) >= 0) {
    FAlt->GetDefaultColor(AColor);
    return;
  }
  // The initial colour is full tint.
  AColor.Comps[0] = kxColorOne;
}

void TkxPDSeparationColorSpace::ToAlternate(const TkxColor& AColor, TkxColor& AAltColor) const {
  const double tint = ColToDbl(AColor.Comps[0]);
  TintToAlternate(FFunc.get(), *FAlt, &FName, &tint, 1, AAltColor);
}

}  // namespace pdcore
