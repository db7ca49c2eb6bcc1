/*
 * Reads a DeviceN array into colorant names, an alternate space and a tint function, then converts
 * colours by turning their components into tints and passing these to TintToAlternate. The
 * constructor reports a malformed array only by leaving FAlt null, and ToAlternate dereferences
 * FAlt, so it may run only after a successful read.
 */
#include "engine/content/PDDeviceNColorSpace.h"

#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"

namespace pdcore {

TkxPDDeviceNColorSpace::TkxPDDeviceNColorSpace(TkxPDArray* AArray, std::string ATagName, int32_t ADepth)
    : TkxPDTintColorSpace(AArray, std::move(ATagName)) {
  const int32_t length = AArray->GetLength();
  if (length != 4 && length != 5) return;
  TkxPDBaseObject* names = AArray->Get(1);
  if (!names || !names->IsArray()) return;
  const auto* list = static_cast<TkxPDArray*>(names);
  // The cap keeps the indexes into FNames and the tints array in bounds.
  FNoOfComps = list->GetLength() > kxMaxColorComps ? kxMaxColorComps : list->GetLength();
  bool allNone = true;
  for (int32_t i = 0; i < FNoOfComps; ++i) {
    TkxPDBaseObject* name = list->Get(i);
    if (!name || !name->IsName()) return;
    FNames[static_cast<size_t>(i)] = static_cast<TkxPDName*>(name)->GetValue();
    allNone &= FNames[static_cast<size_t>(i)] == "None";
  }
  // The alternate is itself a colour space, so the nesting depth is passed on one higher.
  FAlt = MakeColorSpace(AArray->Get(2), "", ADepth + 1);
  if (!FAlt) return;
  FIsNonMarking = allNone;
  // Without a tint transform the alternate stays, so that every colour converts.
  FFunc = TkxPDFunction::MakeFunction(AArray->Get(3));
}

void TkxPDDeviceNColorSpace::GetDefaultColor(TkxColor& AColor) const {
  for (int32_t i = 0; i < FNoOfComps; ++i) AColor.Comps[static_cast<size_t>(i)] = kxColorOne;
}

void TkxPDDeviceNColorSpace::ToAlternate(const TkxColor& AColor, TkxColor& AAltColor) const {
  double tints[kxMaxColorComps];
  for (int32_t i = 0; i < FNoOfComps; ++i) tints[i] = ColToDbl(AColor.Comps[static_cast<size_t>(i)]);
  // FFunc may be null here; only the first FNoOfComps tints are set.
  TintToAlternate(FFunc.get(), *FAlt, FNames.data(), tints, FNoOfComps, AAltColor);
}

}  // namespace pdcore
