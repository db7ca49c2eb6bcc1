#pragma once
// Duplex, bin, orientation, colour and quality choices for the selected printer. Each
// setter asks its event whether the printer can do it, and only then stores the value
// and writes it into the process's device mode.
#include <QObject>
#include <string>

#include "components/viewer/kxPrinterTypes.h"

namespace pdcomps {

class TkxAdvancedPrinterSettings {
public:
  TkxDuplexPrintingMode GetDuplexPrintingMode() const { return FDuplexPrintingMode; }
  void SetDuplexPrintingMode(TkxDuplexPrintingMode AValue);
  const std::u16string& GetBinName() const { return FBinName; }
  void SetBinName(const std::u16string& AValue);
  int32_t GetBinIndex() const { return FBinIndex; }
  void SetBinIndex(int32_t AValue);
  TkxColorMode GetColor() const { return FColor; }
  void SetColor(TkxColorMode AValue);
  TkxPrintOrientationType GetOrientation() const { return FOrientation; }
  void SetOrientation(TkxPrintOrientationType AValue);
  TkxPrintQuality GetPrintQuality() const { return FPrintQuality; }
  void SetPrintQuality(TkxPrintQuality AValue);

  // The Sender the events are raised with.
  void SetSender(QObject* ASender) { FSender = ASender; }

  TkxOnDuplexPrintingModeChange OnDuplexmodePrintingChange;
  TkxOnBinSelectionByNameModeChange OnBinSelectionByNameChange;
  TkxOnBinSelectionByIndexModeChange OnBinSelectionByIndexChange;
  TkxOnColorMonoChromePrintingModeChange OnColorMonoChromePrintingChange;
  TkxOnOrientationPrintingChange OnOrientationPrintingChange;

private:
  bool Allowed(const std::function<void(QObject*, bool&)>& AEvent) const;

  TkxDuplexPrintingMode FDuplexPrintingMode = dpmNone;
  std::u16string FBinName;
  int32_t FBinIndex = 0;
  TkxColorMode FColor = cmColor;
  TkxPrintOrientationType FOrientation = potPortrait;
  TkxPrintQuality FPrintQuality = pqHigh;
  QObject* FSender = nullptr;
};

}  // namespace pdcomps
