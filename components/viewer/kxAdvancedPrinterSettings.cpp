/*
 * Setters end in WriteField, which changes the one shared device mode in place, so two instances
 * write over the same structure. The gate differs by setter: duplex, colour and landscape go
 * through Allowed, the bin setters call their events directly because those also carry a bin
 * number, and quality needs only a selected device mode. Getters answer from the object's own
 * fields and never read the device mode back.
 */
#include "components/viewer/kxAdvancedPrinterSettings.h"

#include "components/viewer/kxDeviceMode.h"

namespace pdcomps {

namespace {

// Writes one field of the device mode, when there is one, with its mask bit.
template <typename F>
void WriteField(uint32_t ABit, F AWrite) {
  auto& mode = SelectedDeviceMode();
  // With no device mode the write is dropped, while the caller's own field keeps the new value.
  if (!mode) return;
  AWrite(*mode);
  // ORing keeps the bits of fields written earlier.
  mode->Fields |= ABit;
}

int16_t DuplexValue(TkxDuplexPrintingMode AMode) {
  switch (AMode) {
    case dpmVertical: return kxDmDuplexVertical;
    case dpmHorizontal: return kxDmDuplexHorizontal;
    default: return kxDmDuplexSimplex;
  }
}

int16_t QualityValue(TkxPrintQuality AQuality) {
  switch (AQuality) {
    case pqHigh: return kxDmResHigh;
    case pqMedium: return kxDmResMedium;
    case pqLow: return kxDmResLow;
    default: return kxDmResDraft;
  }
}

}  // namespace

bool TkxAdvancedPrinterSettings::Allowed(const std::function<void(QObject*, bool&)>& AEvent) const {
  // Starting from false means an unset event, or a handler that leaves the flag alone, refuses the
  // change.
  bool go = false;
  if (AEvent) AEvent(FSender, go);
  return go;
}

void TkxAdvancedPrinterSettings::SetDuplexPrintingMode(TkxDuplexPrintingMode AValue) {
  // Without a handler the mode is kept but the device mode is left as it is.
  if (!OnDuplexmodePrintingChange) {
    FDuplexPrintingMode = AValue;
    return;
  }
  if (!Allowed(OnDuplexmodePrintingChange)) return;
  FDuplexPrintingMode = AValue;
  WriteField(kxDmDuplex, [&](TkxDeviceMode& m) { m.Duplex = DuplexValue(AValue); });
}

void TkxAdvancedPrinterSettings::SetBinName(const std::u16string& AValue) {
  bool go = false;
  int32_t bin = 0;
  if (OnBinSelectionByNameChange) OnBinSelectionByNameChange(FSender, go, AValue, bin);
  if (!go) return;
  FBinName = AValue;
  WriteField(kxDmDefaultSource, [&](TkxDeviceMode& m) { m.DefaultSource = static_cast<int16_t>(bin); });
}

void TkxAdvancedPrinterSettings::SetBinIndex(int32_t AValue) {
  bool go = false;
  // The handler may replace the index: asked for 3 and answering 7, it gets 7 stored and written.
  int32_t bin = AValue;
  if (OnBinSelectionByIndexChange) OnBinSelectionByIndexChange(FSender, go, bin);
  if (!go) return;
  FBinIndex = bin;
  WriteField(kxDmDefaultSource, [&](TkxDeviceMode& m) { m.DefaultSource = static_cast<int16_t>(bin); });
}

void TkxAdvancedPrinterSettings::SetOrientation(TkxPrintOrientationType AValue) {
  // Portrait needs no permission, and the short circuit keeps its handler from being called.
  if (AValue == potLandScape && !Allowed(OnOrientationPrintingChange)) return;
  FOrientation = AValue;
  WriteField(kxDmOrientation, [&](TkxDeviceMode& m) {
    m.Orientation = AValue == potLandScape ? kxDmOrientLandscape : kxDmOrientPortrait;
  });
}

void TkxAdvancedPrinterSettings::SetColor(TkxColorMode AValue) {
  if (!Allowed(OnColorMonoChromePrintingChange)) return;
  FColor = AValue;
  WriteField(kxDmColor, [&](TkxDeviceMode& m) {
    m.Color = AValue == cmMonochrome ? kxDmColorMonochrome : kxDmColorColor;
  });
}

void TkxAdvancedPrinterSettings::SetPrintQuality(TkxPrintQuality AValue) {
  // No event guards quality, so without a device mode the old value stays.
  if (!SelectedDeviceMode()) return;
  FPrintQuality = AValue;
  WriteField(kxDmPrintQuality, [&](TkxDeviceMode& m) { m.PrintQuality = QualityValue(AValue); });
}

}  // namespace pdcomps
