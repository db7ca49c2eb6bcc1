/*
 * Keeps a copy of what one printer offers and edits the paper fields of the device mode that
 * SelectedDeviceMode hands out. Assign replaces the whole copy. The paper methods store nothing in
 * the object but go to the shared mode on each call, and without a mode the setters do nothing.
 */
#include "components/viewer/kxPrinterCapabilities.h"

#include "components/viewer/kxDeviceMode.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

void SetUserPaperSide(double AInches, int16_t TkxDeviceMode::*ASide) {
  auto& mode = SelectedDeviceMode();
  // A side is taken only while the mode already has the user-defined size, so SetPaperSize must
  // come first.
  if (!mode || mode->PaperSize != kxDmPaperUser) return;
  // 8.5 inches is written as 8.5 * 254 = 2159; the 16-bit field holds sides up to about 129
  // inches.
  mode->Fields |= kxDmPaperSize | kxDmPaperLength | kxDmPaperWidth;
  (*mode).*ASide = static_cast<int16_t>(rtl::PascalRound(TkxPrinterCapabilities::GetInchesInTenthOfaMM(AInches)));
}

}  // namespace

int32_t TkxPrinterCapabilities::GetPaperSize() const {
  const auto& mode = SelectedDeviceMode();
  return mode ? mode->PaperSize : 0;
}

void TkxPrinterCapabilities::SetPaperSize(int32_t AValue) {
  auto& mode = SelectedDeviceMode();
  if (!mode) return;
  mode->PaperSize = static_cast<int16_t>(AValue);
  mode->Fields |= kxDmPaperSize;
}

void TkxPrinterCapabilities::SetPaperWidth(double AInches) { SetUserPaperSide(AInches, &TkxDeviceMode::PaperWidth); }

void TkxPrinterCapabilities::SetPaperHeight(double AInches) { SetUserPaperSide(AInches, &TkxDeviceMode::PaperLength); }

void TkxPrinterCapabilities::Assign(const TkxPrinterDescription& ADescription) {
  FPaperNames = ADescription.PaperNames;
  FLandscape = ADescription.Landscape;
  FDuplex = ADescription.Duplex;
  // A colour setting that could not be read counts as no colour.
  FColor = ADescription.Color.value_or(false);
  FBinNames = ADescription.Bins;
}

void TkxPrinterCapabilities::Clear() { Assign(TkxPrinterDescription()); }

int32_t TkxPrinterCapabilities::IndexOfBin(const std::u16string& AName) const {
  for (size_t i = 0; i < FBinNames.size(); ++i)
    if (FBinNames[i].Name == AName) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace pdcomps
