#pragma once
// The selected printer's device mode: the settings a print job takes from the printer
// component (duplex, paper bin, orientation, colour, quality, paper size), each with its
// bit in the field mask once written. One per process, shared by every printer
// component; empty until a printer's capabilities are read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace pdcomps {

// Field-mask bits.
inline constexpr uint32_t kxDmOrientation = 0x00000001;
inline constexpr uint32_t kxDmPaperSize = 0x00000002;
inline constexpr uint32_t kxDmPaperLength = 0x00000004;
inline constexpr uint32_t kxDmPaperWidth = 0x00000008;
inline constexpr uint32_t kxDmDefaultSource = 0x00000200;
inline constexpr uint32_t kxDmPrintQuality = 0x00000400;
inline constexpr uint32_t kxDmColor = 0x00000800;
inline constexpr uint32_t kxDmDuplex = 0x00001000;

// Field values.
inline constexpr int16_t kxDmDuplexSimplex = 1, kxDmDuplexVertical = 2, kxDmDuplexHorizontal = 3;
inline constexpr int16_t kxDmOrientPortrait = 1, kxDmOrientLandscape = 2;
inline constexpr int16_t kxDmColorMonochrome = 1, kxDmColorColor = 2;
inline constexpr int16_t kxDmResHigh = -4, kxDmResMedium = -3, kxDmResLow = -2, kxDmResDraft = -1;
inline constexpr int16_t kxDmPaperLetter = 1, kxDmPaperLegal = 5, kxDmPaperA3 = 8, kxDmPaperA4 = 9, kxDmPaperA5 = 11;
inline constexpr int16_t kxDmPaperUser = 256;

struct TkxDeviceMode {
  uint32_t Fields = 0;
  int16_t Orientation = kxDmOrientPortrait;
  int16_t PaperSize = 0;
  int16_t PaperLength = 0;  // tenths of a millimetre
  int16_t PaperWidth = 0;
  int16_t DefaultSource = 0;
  int16_t PrintQuality = 0;
  int16_t Color = kxDmColorColor;
  int16_t Duplex = kxDmDuplexSimplex;
  // The printer it belongs to, and its bins' keywords from kxFirstDriverBin on.
  std::u16string Printer;
  std::vector<std::string> BinKeywords;
};

// The process's device mode; empty before a printer was read.
std::optional<TkxDeviceMode>& SelectedDeviceMode();

// Puts the fields the mask names into APrinter's settings (and, for the bin and the
// quality, the printing system's job options).
void ApplyDeviceMode(const TkxDeviceMode& AMode, QPrinter& APrinter);

}  // namespace pdcomps
