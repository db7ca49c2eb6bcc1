// Colour operators: cs CS sc SC scn SCN g G rg RG k K.
#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDPatternColorSpace.h"
#include "engine/content/PDState.h"
#include "engine/document/PDResource.h"

namespace pdcore {

namespace {

// A colour record from the first ACount operands: numbers give their component, any
// other operand leaves its component at 0.
TkxColor ColorOf(const TkxArgumentList& AArgs, int32_t ACount) {
  TkxColor color;
  // Operands past the 32 components of a colour record are dropped. An integer 1 and a real 1.0
  // both become 65536, and a real 0.5 becomes 32768.
  for (int32_t i = 0; i < ACount && i < kxMaxColorComps; ++i) {
    const TkxOperand& arg = AArgs[static_cast<size_t>(i)];
    if (arg.IsInteger()) color.Comps[static_cast<size_t>(i)] = IntToCol(arg.GetInteger());
    else if (arg.IsReal()) color.Comps[static_cast<size_t>(i)] = RealToCol(arg.GetNumber());
  }
  return color;
}

// The space that a colour-space operator names: the resources' (not owned), else a
// device or pattern space of that name (shared, owned); null for an unknown name.
TkxPDColorSpace* NamedSpace(TkxPDResource* AResources, const std::string& AName, bool& AOwned) {
  AOwned = false;
  // The resources come first, so a page that defines a space under a device name overrides the
  // built-in one.
  if (AResources)
    if (TkxPDColorSpace* space = AResources->LookUpColorSpace(AName)) return space;
  // Also set when the name turns out unknown, so the flag means something only with a non-null
  // result. ReleaseColorSpace spares spaces that report IsShared, whatever this flag says.
  AOwned = true;
  if (AName == "DeviceRGB") return TkxPDDeviceRGBColorSpace::Shared();
  if (AName == "DeviceGray") return TkxPDDeviceGrayColorSpace::Shared();
  if (AName == "DeviceCMYK") return TkxPDDeviceCMYKColorSpace::Shared();
  if (AName == "Pattern") return TkxPDPatternColorSpace::Shared();
  return nullptr;
}

// The space of one side (fill or stroke), told to the device; then, when given, the
// colour, told too.
void SelectSpace(TkxPDState& AState, TkxPDExportDevice& ADevice, bool AFill, TkxPDColorSpace* ASpace, bool AOwned) {
  // The state is updated before the device is told, because the device receives the state itself
  // and must find the new space and its ownership flag there.
  if (AFill) {
    AState.SetFillColorSpace(ASpace);
    AState.SetFillCSOwned(AOwned);
    ADevice.UpdateFillColorSpace(&AState);
  } else {
    AState.SetStrokeColorSpace(ASpace);
    AState.SetStrokeCSOwned(AOwned);
    ADevice.UpdateStrokeColorSpace(&AState);
  }
}

// As with the space, the state is changed first so that the device reads the new colour from it.
void SelectColor(TkxPDState& AState, TkxPDExportDevice& ADevice, bool AFill, const TkxColor& AColor) {
  if (AFill) {
    AState.SetFillColor(AColor);
    ADevice.UpdateFillColor(&AState);
  } else {
    AState.SetStrokeColor(AColor);
    ADevice.UpdateStrokeColor(&AState);
  }
}

// g, G, rg, RG, k, K: the shared device space and ACount components.
void DeviceColor(TkxPDState& AState, TkxPDExportDevice& ADevice, bool AFill, TkxPDColorSpace* ASpace,
                 const TkxArgumentList& AArgs, int32_t ACount) {
  // The space goes first: when the device hears of the colour, the state already holds the space
  // that gives its components their meaning.
  SelectSpace(AState, ADevice, AFill, ASpace, true);
  SelectColor(AState, ADevice, AFill, ColorOf(AArgs, ACount));
}

// cs, CS: the named space and its initial colour (for a fill pattern space, none).
void NamedColorSpace(TkxPDState& AState, TkxPDExportDevice& ADevice, TkxPDResource* AResources, bool AFill,
                     const std::string& AName) {
  bool owned = false;
  TkxPDColorSpace* space = NamedSpace(AResources, AName, owned);
  // An unknown name makes the operator a no-op: the previous space and colour both stay.
  if (!space) return;
  SelectSpace(AState, ADevice, AFill, space, owned);
  // The fill colour stays as it was until a later operator selects a pattern. The stroke side has
  // no such exit and goes on to set a default colour.
  if (AFill && space->GetMode() == csPattern) return;
  TkxColor color;
  space->GetDefaultColor(color);
  SelectColor(AState, ADevice, AFill, color);
}

}  // namespace

// The operand count is ignored in the six device operators: ColorOf reads the fixed number of
// components that the space needs.
void TkxPDContentStream::OpSetFillGray(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, true, TkxPDDeviceGrayColorSpace::Shared(), Args, 1);
}
void TkxPDContentStream::OpSetStrokeGray(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, false, TkxPDDeviceGrayColorSpace::Shared(), Args, 1);
}
// Operands 1 0 0 give the components 65536, 0, 0 in the shared RGB space.
void TkxPDContentStream::OpSetFillRGBColor(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, true, TkxPDDeviceRGBColorSpace::Shared(), Args, 3);
}
void TkxPDContentStream::OpSetStrokeRGBColor(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, false, TkxPDDeviceRGBColorSpace::Shared(), Args, 3);
}
void TkxPDContentStream::OpSetFillCMYKColor(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, true, TkxPDDeviceCMYKColorSpace::Shared(), Args, 4);
}
void TkxPDContentStream::OpSetStrokeCMYKColor(const TkxArgumentList& Args, int32_t) {
  DeviceColor(*FState, *FExportDev, false, TkxPDDeviceCMYKColorSpace::Shared(), Args, 4);
}

// The resources are searched at this moment, so the name is resolved against the page resources in
// force when the operator runs.
void TkxPDContentStream::OpSetFillColorSpace(const TkxArgumentList& Args, int32_t) {
  NamedColorSpace(*FState, *FExportDev, FPageResource, true, Args[0].GetText());
}
void TkxPDContentStream::OpSetStrokeColorSpace(const TkxArgumentList& Args, int32_t) {
  NamedColorSpace(*FState, *FExportDev, FPageResource, false, Args[0].GetText());
}

// ---- Colours in the current space

void TkxPDContentStream::OpSetFillColor(const TkxArgumentList& Args, int32_t NumArgs) {
  // NumArgs decides how many components are taken; the space itself is not changed.
  FState->SetFillColor(ColorOf(Args, NumArgs));
  FExportDev->UpdateFillColor(FState);
}

// A count that does not fit the current space, such as three operands in a CMYK space, drops the
// operator before anything changes. With no space set, any count is accepted. On success the
// stroke pattern is cleared, so the plain colour takes effect.
void TkxPDContentStream::OpSetStrokeColor(const TkxArgumentList& Args, int32_t NumArgs) {
  TkxPDColorSpace* space = FState->GetStrokeColorSpace();
  if (space && NumArgs != space->GetNoOfComps()) return;
  FState->SetStrokePattern(nullptr);
  FState->SetStrokeColor(ColorOf(Args, NumArgs));
  FExportDev->UpdateStrokeColor(FState);
}

// Works in two ways, depending on the current fill space. In a pattern space the last operand
// names the pattern and those before it are its tint; in other spaces all operands are components.
// An unknown pattern name leaves the previous fill in place.
void TkxPDContentStream::OpSetFillColorN(const TkxArgumentList& Args, int32_t NumArgs) {
  TkxPDColorSpace* space = FState->GetFillColorSpace();
  if (space && space->GetMode() == csPattern) {
    if (!FPageResource || NumArgs < 1) return;
    const TkxOperand& name = Args[static_cast<size_t>(NumArgs - 1)];
    TkxPDPattern* pattern = name.IsName() ? FPageResource->LookUpPattern(name.GetText(), ptTiling) : nullptr;
    if (!pattern) return;
    // The tint is stored in the pattern object, not in the state, so the state's fill colour stays
    // the same. With operands 1 0 0 and a name, NumArgs is 4 and three components are taken.
    if (NumArgs >= 2) pattern->SetFillColor(ColorOf(Args, NumArgs - 1));
    pattern->SetIsInnerPattern(FIsPatternStream);
    FState->SetFillPattern(pattern);
    return;
  }
  // Cleared before the count check, so a wrong count still ends the pattern fill while the old
  // colour stays.
  FState->SetFillPattern(nullptr);
  if (space && NumArgs != space->GetNoOfComps()) return;
  FState->SetFillColor(ColorOf(Args, NumArgs));
  FExportDev->UpdateFillColor(FState);
}

void TkxPDContentStream::OpSetStrokeColorN(const TkxArgumentList& Args, int32_t NumArgs) {
  TkxPDColorSpace* space = FState->GetStrokeColorSpace();
  if (!space || space->GetMode() != csPattern) {
    OpSetStrokeColor(Args, NumArgs);
    return;
  }
  if (NumArgs > 1) {
    // The cast relies on the csPattern mode checked above. Tint operands need an underlying space,
    // and their number must match it exactly: over DeviceRGB that is three components plus the
    // name, four in all.
    TkxPDColorSpace* under = static_cast<TkxPDPatternColorSpace*>(space)->GetUnder();
    if (!under || NumArgs != under->GetNoOfComps() + 1) return;
  }
  // The name is not a component, hence the count less one; a lone name gives a colour of zeros.
  // The colour is set before the pattern is looked up, so an unknown pattern changes the colour
  // but keeps the old pattern.
  FState->SetStrokeColor(ColorOf(Args, NumArgs > 0 ? NumArgs - 1 : 0));
  FExportDev->UpdateStrokeColor(FState);
  // Must come before the indexing below, since a count of 0 would turn into a huge unsigned index.
  if (NumArgs < 1 || !FPageResource) return;
  const TkxOperand& name = Args[static_cast<size_t>(NumArgs - 1)];
  if (!name.IsName()) return;
  if (TkxPDPattern* pattern = FPageResource->LookUpPattern(name.GetText(), ptTiling))
    FState->SetStrokePattern(pattern);
}

}  // namespace pdcore
