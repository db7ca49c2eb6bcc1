// The printer query over CUPS: destinations for the printer list, and a destination's
// supported values (media, media-source, sides, orientation-requested, print-color-mode)
// for what it offers.
#include <cups/cups.h>

#include <QString>
#include <algorithm>

#include "components/viewer/kxPrinterQuery.h"

namespace pdcomps {

namespace {

std::u16string Wide(const char* AText) { return QString::fromUtf8(AText ? AText : "").toStdU16String(); }
std::string Utf8(const std::u16string& AText) { return QString::fromStdU16String(AText).toStdString(); }

// The destination list, freed with the object.
class TDestinations {
public:
  TDestinations() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
  ~TDestinations() { cupsFreeDests(FCount, FDests); }
  TDestinations(const TDestinations&) = delete;
  TDestinations& operator=(const TDestinations&) = delete;
  cups_dest_t* begin() const { return FDests; }
  cups_dest_t* end() const { return FDests + std::max(FCount, 0); }

private:
  cups_dest_t* FDests = nullptr;
  int FCount = 0;
};

bool Supports(cups_dest_t* ADest, cups_dinfo_t* AInfo, const char* AOption, const char* AValue) {
  return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, ADest, AInfo, AOption, AValue) != 0;
}

std::vector<std::string> SupportedKeywords(cups_dest_t* ADest, cups_dinfo_t* AInfo, const char* AOption) {
  std::vector<std::string> values;
  ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, ADest, AInfo, AOption);
  for (int i = 0, n = attr ? ippGetCount(attr) : 0; i < n; ++i)
    if (const char* v = ippGetString(attr, i, nullptr)) values.emplace_back(v);
  return values;
}

void ReadMedia(cups_dest_t* ADest, cups_dinfo_t* AInfo, TkxPrinterDescription& AOut) {
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, ADest, AInfo, 0);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, ADest, AInfo, i, 0, &size)) continue;
    const char* shown = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, ADest, AInfo, 0, &size);
    AOut.PaperNames.push_back(Wide(shown ? shown : size.media));
  }
}

void ReadBins(cups_dest_t* ADest, cups_dinfo_t* AInfo, TkxPrinterDescription& AOut) {
  int32_t number = kxFirstDriverBin;
  for (const std::string& keyword : SupportedKeywords(ADest, AInfo, CUPS_MEDIA_SOURCE)) {
    const char* shown = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, ADest, AInfo, CUPS_MEDIA_SOURCE, keyword.c_str());
    AOut.Bins.push_back({Wide(shown ? shown : keyword.c_str()), number++});
    AOut.BinKeywords.push_back(keyword);
  }
}

class TCupsPrinterQuery : public TkxPrinterQuery {
public:
  std::vector<std::u16string> PrinterNames() override {
    std::vector<std::u16string> names;
    for (const cups_dest_t& dest : TDestinations()) names.push_back(Wide(dest.name));
    return names;
  }

  std::u16string DefaultPrinter() override {
    for (const cups_dest_t& dest : TDestinations())
      if (dest.is_default) return Wide(dest.name);
    return {};
  }

  std::optional<TkxPrinterDescription> Describe(const std::u16string& APrinter) override {
    const std::string name = Utf8(APrinter);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (!dest) return std::nullopt;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) {
      cupsFreeDests(1, dest);
      return std::nullopt;
    }
    TkxPrinterDescription out;
    ReadMedia(dest, info, out);
    ReadBins(dest, info, out);
    out.Duplex = Supports(dest, info, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);
    out.Landscape = Supports(dest, info, CUPS_ORIENTATION, CUPS_ORIENTATION_LANDSCAPE);
    out.Color = Supports(dest, info, CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_COLOR);
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return out;
  }
};

}  // namespace

std::unique_ptr<TkxPrinterQuery> MakeCupsPrinterQuery() { return std::make_unique<TCupsPrinterQuery>(); }

}  // namespace pdcomps
