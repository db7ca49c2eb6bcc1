// The printer query over CUPS: destinations for the printer list, and a destination's
// supported values (media, media-source, sides, orientation-requested, print-color-mode)
// for what it offers. Paper names are those the queue shows: its PPD's page size texts
// ("A4", "US Letter"), or the localized or common names of its media, never the
// printing system's keywords.
#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <ctime>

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

// The page sizes of the queue's PPD by their texts, in its order; false when the queue
// has no PPD. The PPD interface is the one that holds these texts for PPD queues (the
// destination's localization cannot reach them over the local socket).
bool ReadPpdPaperNames(const char* APrinter, TkxPrinterDescription& AOut) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  char file[1024] = "";
  time_t modified = 0;
  if (cupsGetPPD3(CUPS_HTTP_DEFAULT, APrinter, &modified, file, sizeof file) != HTTP_STATUS_OK) {
    if (file[0]) unlink(file);
    return false;
  }
  ppd_file_t* ppd = ppdOpenFile(file);
  unlink(file);
  if (!ppd) return false;
  const ppd_option_t* sizes = ppdFindOption(ppd, "PageSize");
  for (int i = 0; sizes && i < sizes->num_choices; ++i) {
    const ppd_choice_t& choice = sizes->choices[i];
    AOut.PaperNames.push_back(Wide(choice.text[0] ? choice.text : choice.choice));
  }
  ppdClose(ppd);
#pragma GCC diagnostic pop
  return true;
}

// A medium's name for people: the printing system's translation, else the common name
// of its size ("A4", "Letter"), else its keyword.
std::u16string MediaName(cups_dest_t* ADest, cups_dinfo_t* AInfo, cups_size_t& ASize) {
  if (const char* shown = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, ADest, AInfo, 0, &ASize)) return Wide(shown);
  if (const pwg_media_t* media = pwgMediaForPWG(ASize.media); media && media->ppd) return Wide(media->ppd);
  return Wide(ASize.media);
}

void ReadMedia(cups_dest_t* ADest, cups_dinfo_t* AInfo, TkxPrinterDescription& AOut) {
  if (ReadPpdPaperNames(ADest->name, AOut)) return;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, ADest, AInfo, 0);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, ADest, AInfo, i, 0, &size)) continue;
    // Borderless and other variants of one size show as that size, once.
    const std::u16string name = MediaName(ADest, AInfo, size);
    if (std::find(AOut.PaperNames.begin(), AOut.PaperNames.end(), name) == AOut.PaperNames.end())
      AOut.PaperNames.push_back(name);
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
