#pragma once
// What the printer component asks of the printing system: the installed printers, the
// default one, and what a printer offers (paper names, paper bins, duplex, landscape,
// colour). The process asks CUPS unless a query was installed in its place (tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdcomps {

struct TkxPrinterBin {
  std::u16string Name;
  // The number a device mode's default source names the bin by.
  int32_t Number = 0;
};

struct TkxPrinterDescription {
  std::vector<std::u16string> PaperNames;
  std::vector<TkxPrinterBin> Bins;
  // The printing system's own name of each bin, in the order of Bins.
  std::vector<std::string> BinKeywords;
  bool Landscape = false;
  bool Duplex = false;
  // Empty when the printer's default settings could not be read.
  std::optional<bool> Color;
};

class TkxPrinterQuery {
public:
  virtual ~TkxPrinterQuery() = default;
  virtual std::vector<std::u16string> PrinterNames() = 0;
  // Empty when there is no default printer.
  virtual std::u16string DefaultPrinter() = 0;
  // Empty when the printer cannot be asked.
  virtual std::optional<TkxPrinterDescription> Describe(const std::u16string& APrinter) = 0;
};

// Bins the printing system names by keyword are numbered from here on, in its order,
// as drivers number the bins of their own.
inline constexpr int32_t kxFirstDriverBin = 256;

// The query in use (CUPS by default); never null.
TkxPrinterQuery& PrinterQuery();
// Installs AQuery in place of CUPS (null restores CUPS).
void SetPrinterQuery(std::unique_ptr<TkxPrinterQuery> AQuery);
std::unique_ptr<TkxPrinterQuery> MakeCupsPrinterQuery();

}  // namespace pdcomps
