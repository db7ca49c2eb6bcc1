#pragma once
// What the printer selected last offers: paper names, paper bins (each with its number),
// duplex, landscape and colour; and the paper size of its device mode.
#include <cstdint>
#include <string>
#include <vector>

#include "components/viewer/kxPrinterQuery.h"

namespace pdcomps {

class TkxPrinterCapabilities {
public:
  bool GetDuplex() const { return FDuplex; }
  const std::vector<TkxPrinterBin>& GetBinNames() const { return FBinNames; }
  bool GetColor() const { return FColor; }
  bool GetLandscape() const { return FLandscape; }
  const std::vector<std::u16string>& GetPaperNames() const { return FPaperNames; }
  // The device mode's paper size (0 without one); written with its field bit.
  int32_t GetPaperSize() const;
  void SetPaperSize(int32_t AValue);
  // Inches, written in tenths of a millimetre, only for the user-defined paper size.
  void SetPaperWidth(double AInches);
  void SetPaperHeight(double AInches);
  static double GetInchesInTenthOfaMM(double AInches) { return AInches * 254; }

  // Takes what the printer offers (an unreadable printer offers nothing).
  void Assign(const TkxPrinterDescription& ADescription);
  void Clear();
  // The bin's position in BinNames, or -1.
  int32_t IndexOfBin(const std::u16string& AName) const;

private:
  bool FColor = false;
  std::vector<TkxPrinterBin> FBinNames;
  bool FDuplex = false;
  bool FLandscape = false;
  std::vector<std::u16string> FPaperNames;
};

}  // namespace pdcomps
