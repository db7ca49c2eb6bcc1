/*
 * Carries the settings of a stored device mode over to a QPrinter. Duplex, orientation, colour and
 * paper size go through QPrinter's own setters; the paper bin and print quality travel as CUPS job
 * options through the print engine. The Fields bits decide which settings count, so a setting
 * whose bit is clear leaves the printer as it was.
 */
#include "components/viewer/kxDeviceMode.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include "components/viewer/kxPrinterQuery.h"

namespace pdcomps {

namespace {

// Job options travel to CUPS through this property of Qt's CUPS print engine, as
// name/value pairs (Qt's PPK_CupsOptions, which its headers keep private).
constexpr auto kCupsOptionsProperty = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

// A user size is in tenths of a millimetre: 2100 by 2970 gives 210 by 297 mm. With nullopt the
// caller keeps the printer's present page size.
std::optional<QPageSize> PageSizeOf(const TkxDeviceMode& AMode) {
  switch (AMode.PaperSize) {
    case kxDmPaperLetter: return QPageSize(QPageSize::Letter);
    case kxDmPaperLegal: return QPageSize(QPageSize::Legal);
    case kxDmPaperA3: return QPageSize(QPageSize::A3);
    case kxDmPaperA4: return QPageSize(QPageSize::A4);
    case kxDmPaperA5: return QPageSize(QPageSize::A5);
    case kxDmPaperUser:
      if (AMode.PaperWidth > 0 && AMode.PaperLength > 0)
        return QPageSize(QSizeF(AMode.PaperWidth / 10.0, AMode.PaperLength / 10.0), QPageSize::Millimeter);
      return std::nullopt;
    default: return std::nullopt;
  }
}

// These are the values of the IPP print-quality attribute: 3 draft, 4 normal, 5 high. For other
// input the result is null and no option is added.
const char* QualityOption(int16_t AQuality) {
  switch (AQuality) {
    case kxDmResHigh: return "5";
    case kxDmResMedium: return "4";
    case kxDmResLow:
    case kxDmResDraft: return "3";
    default: return nullptr;
  }
}

// The list is flat, with names at even places and values after them. Adding "media-source" a
// second time overwrites its value in place, so a name already present gets no second pair.
void AddOption(QStringList& AOptions, const QString& AName, const QString& AValue) {
  for (qsizetype i = 0; i + 1 < AOptions.size(); i += 2)
    if (AOptions[i] == AName) {
      AOptions[i + 1] = AValue;
      return;
    }
  AOptions << AName << AValue;
}

void ApplyJobOptions(const TkxDeviceMode& AMode, QPrinter& APrinter) {
  QPrintEngine* engine = APrinter.printEngine();
  // Job options belong to a native print queue; output to a PDF file is left alone.
  if (!engine || APrinter.outputFormat() != QPrinter::NativeFormat) return;
  // Starts from the options already set, so unrelated ones survive.
  QStringList options = engine->property(kCupsOptionsProperty).toStringList();
  const bool hadOptions = !options.isEmpty();
  if (AMode.Fields & kxDmDefaultSource) {
    // Bins are numbered upwards from kxFirstDriverBin in keyword order, so kxFirstDriverBin + 2 is
    // slot 2, the third keyword. A source below that start or past the list adds no option.
    const int64_t slot = static_cast<int64_t>(AMode.DefaultSource) - kxFirstDriverBin;
    if (slot >= 0 && slot < static_cast<int64_t>(AMode.BinKeywords.size()))
      AddOption(options, QStringLiteral("media-source"),
                QString::fromStdString(AMode.BinKeywords[static_cast<size_t>(slot)]));
  }
  if (AMode.Fields & kxDmPrintQuality)
    if (const char* quality = QualityOption(AMode.PrintQuality))
      AddOption(options, QStringLiteral("print-quality"), QString::fromLatin1(quality));
  // With no options before or now, the property stays untouched.
  if (hadOptions || !options.isEmpty()) engine->setProperty(kCupsOptionsProperty, options);
}

}  // namespace

// One value shared by the whole process, empty until assigned; callers get a reference and can
// change it in place.
std::optional<TkxDeviceMode>& SelectedDeviceMode() {
  static std::optional<TkxDeviceMode> mode;
  return mode;
}

// Unrecognised values fall back to no duplex, portrait and colour, while an unknown paper size
// changes nothing.
void ApplyDeviceMode(const TkxDeviceMode& AMode, QPrinter& APrinter) {
  if (AMode.Fields & kxDmDuplex)
    APrinter.setDuplex(AMode.Duplex == kxDmDuplexVertical     ? QPrinter::DuplexLongSide
                       : AMode.Duplex == kxDmDuplexHorizontal ? QPrinter::DuplexShortSide
                                                              : QPrinter::DuplexNone);
  if (AMode.Fields & kxDmOrientation)
    APrinter.setPageOrientation(AMode.Orientation == kxDmOrientLandscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
  if (AMode.Fields & kxDmColor)
    APrinter.setColorMode(AMode.Color == kxDmColorMonochrome ? QPrinter::GrayScale : QPrinter::Color);
  if (AMode.Fields & kxDmPaperSize)
    if (auto size = PageSizeOf(AMode)) APrinter.setPageSize(*size);
  ApplyJobOptions(AMode, APrinter);
}

}  // namespace pdcomps
