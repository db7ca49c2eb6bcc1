/*
 * Prints pages of a linked document, or one given picture, by fitting each to the current paper
 * and drawing it with a painter opened on the printer. A job runs in a fixed order: the optional
 * dialog settles range and copies, BeginJob takes over the copy count and opens the painter, then
 * a loop renders one picture per sheet. Each rendering goes through Place, which records margin
 * and position in FMargin, FLeft and FTop, so these describe the latest picture only. Selecting a
 * printer rebuilds its capabilities and the shared device mode, which BeginJob applies before the
 * painter starts.
 */
#include "components/viewer/kxPDFPrinter.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>

#include "components/document/kxPDFExceptions.h"
#include "components/document/kxPDFInfo.h"
#include "components/viewer/kxDeviceMode.h"
#include "components/viewer/kxPrinterResStrs.h"
#include "components/viewer/kxServiceStatus.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/Format.h"

namespace pdcomps {

namespace {

constexpr double kScreenPixelsPerInch = 96;

QString QStr(const std::u16string& AText) { return QString::fromStdU16String(AText); }

// The first window among the document's owners: kept disabled, with the wait cursor,
// while pages print.
class TBusyForm {
public:
  explicit TBusyForm(QObject* ADocument) {
    // The search starts at the document's parent and climbs the QObject owners; a null document,
    // or one with no window above it, leaves FForm null and the whole object inert.
    for (QObject* owner = ADocument ? ADocument->parent() : nullptr; owner; owner = owner->parent())
      if (auto* widget = qobject_cast<QWidget*>(owner); widget && widget->isWindow()) {
        FForm = widget;
        break;
      }
    if (!FForm) return;
    // Remembered so that a window already disabled before printing is not enabled by the
    // destructor.
    FWasEnabled = FForm->isEnabled();
    FForm->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the disabled state and the cursor appear before the page loop keeps the event loop from
    // running.
    QCoreApplication::processEvents();
  }
  ~TBusyForm() {
    if (!FForm) return;
    QApplication::restoreOverrideCursor();
    FForm->setEnabled(FWasEnabled);
    QCoreApplication::processEvents();
  }
  TBusyForm(const TBusyForm&) = delete;
  TBusyForm& operator=(const TBusyForm&) = delete;

private:
  QPointer<QWidget> FForm;
  bool FWasEnabled = true;
};

// Ends the job however the printing ends.
class TJob {
public:
  explicit TJob(QPainter& APainter) : FPainter(APainter) {}
  // Runs on early returns and exceptions too; isActive guards against ending a painter that has
  // already been ended.
  ~TJob() {
    if (FPainter.isActive()) FPainter.end();
  }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

private:
  QPainter& FPainter;
};

}  // namespace

TkxPDFPrinter::TkxPDFPrinter(QObject* AOwner)
    : TkxPDFBaseComponent(AOwner),
      FAdvancedPrinterSettings(std::make_unique<TkxAdvancedPrinterSettings>()),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  FOptions.Include(poPageNums);
  // The handlers read FPrinterCapabilities only when they are called, so connecting them before
  // PopulateCapability has filled it is fine.
  ConnectSettings();
  FDevice = PrinterQuery().DefaultPrinter();
  // With no default printer the QPrinter stays as Qt made it, and PopulateCapability clears the
  // capabilities because FDevice is empty.
  if (!FDevice.empty()) FPrinter->setPrinterName(QStr(FDevice));
  PopulateCapability();
}

TkxPDFPrinter::~TkxPDFPrinter() = default;

void TkxPDFPrinter::SetPDFDocument(TkxExProPDFDocument* AValue) {
  FPDFDocument = AValue;
  // Linking null or a document that is not loaded leaves the previous limits in place; FFromPage
  // and FToPage are not touched in either case.
  if (AValue && AValue->GetIsLoaded()) {
    FMinPage = 1;
    FMaxPage = AValue->GetPageCount();
  }
}

void TkxPDFPrinter::SetAdvancedPrinterSettings(std::unique_ptr<TkxAdvancedPrinterSettings> AValue) {
  // The earlier settings object is destroyed here, so pointers got from GetAdvancedPrinterSettings
  // before this call no longer hold. A null value is accepted and simply has nothing to connect.
  FAdvancedPrinterSettings = std::move(AValue);
  ConnectSettings();
}

// Each handler answers through its reference arguments and looks at the capabilities at that
// moment, so selecting another printer needs no reconnecting. Capturing this relies on the
// settings being owned by this component.
void TkxPDFPrinter::ConnectSettings() {
  TkxAdvancedPrinterSettings* settings = FAdvancedPrinterSettings.get();
  if (!settings) return;
  settings->SetSender(this);
  settings->OnDuplexmodePrintingChange = [this](QObject*, bool& go) { go = FPrinterCapabilities.GetDuplex(); };
  settings->OnOrientationPrintingChange = [this](QObject*, bool& go) { go = FPrinterCapabilities.GetLandscape(); };
  settings->OnColorMonoChromePrintingChange = [this](QObject*, bool& go) { go = FPrinterCapabilities.GetColor(); };
  settings->OnBinSelectionByNameChange = [this](QObject*, bool& go, const std::u16string& name, int32_t& bin) {
    // IndexOfBin gives a position in the list, while the caller needs the bin's own number: a name
    // found at position 2 whose Number is 15 sets bin to 15. An unknown name leaves bin as it
    // came.
    const int32_t at = FPrinterCapabilities.IndexOfBin(name);
    go = at >= 0;
    if (go) bin = FPrinterCapabilities.GetBinNames()[static_cast<size_t>(at)].Number;
  };
  settings->OnBinSelectionByIndexChange = [this](QObject*, bool& go, int32_t& bin) {
    const auto& bins = FPrinterCapabilities.GetBinNames();
    // Here bin comes in as a list position and goes out as the printer's bin number. The sign is
    // tested before the cast, since a negative value would turn into a huge unsigned one.
    go = bin >= 0 && static_cast<size_t>(bin) < bins.size();
    if (go) bin = bins[static_cast<size_t>(bin)].Number;
  };
}

void TkxPDFPrinter::Reset() {
  if (FPDFDocument && FPDFDocument->GetIsLoaded()) FPDFDocument->Reset();
}

bool TkxPDFPrinter::Execute() {
  QPrintDialog dialog(FPrinter.get());
  dialog.setMinMax(FMinPage, FMaxPage);
  // std::clamp needs its lower bound not to exceed the upper one, hence the inner max: limits of 1
  // and 0 become 1 and 1, and both ends open as 1.
  dialog.setFromTo(std::clamp(FFromPage, FMinPage, std::max(FMinPage, FMaxPage)),
                   std::clamp(FToPage, FMinPage, std::max(FMinPage, FMaxPage)));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, FOptions.Contains(poPageNums));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, FOptions.Contains(poSelection));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, !FOptions.Contains(poDisablePrintToFile));
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  FPrinter->setCopyCount(std::max(FCopies, 1));
  FPrinter->setCollateCopies(FCollate);
  // Cancelling leaves the component's range, copies and collation as they were; only the QPrinter
  // has received the copy settings by then.
  if (dialog.exec() != QDialog::Accepted) return false;
  FPrintRange = dialog.printRange() == QAbstractPrintDialog::PageRange   ? prPageNums
                : dialog.printRange() == QAbstractPrintDialog::Selection ? prSelection
                                                                         : prAllPages;
  FFromPage = dialog.fromPage();
  FToPage = dialog.toPage();
  // The dialog leaves copies and collation in the QPrinter, so they are taken back from there;
  // BeginJob later resets the printer's own count to 1.
  FCopies = FPrinter->copyCount();
  FCollate = FPrinter->collateCopies();
  return true;
}

std::vector<std::u16string> TkxPDFPrinter::GetInstalledPrinters() const { return PrinterQuery().PrinterNames(); }

bool TkxPDFPrinter::SelectPrinterByIndex(int32_t APrinterIndex) {
  const std::vector<std::u16string> printers = GetInstalledPrinters();
  // With three printers installed, -1 to 2 are accepted; a refused index changes nothing.
  if (APrinterIndex < -1 || APrinterIndex >= static_cast<int32_t>(printers.size())) return false;
  const std::u16string name =
      APrinterIndex == -1 ? PrinterQuery().DefaultPrinter() : printers[static_cast<size_t>(APrinterIndex)];
  FDevice = name;
  FPrinter->setPrinterName(QStr(name));
  PopulateCapability();
  return true;
}

bool TkxPDFPrinter::SelectPrinterByName(const std::u16string& APrinterName) {
  const std::vector<std::u16string> printers = GetInstalledPrinters();
  const auto it = std::find(printers.begin(), printers.end(), APrinterName);
  if (it == printers.end()) return false;
  // Going through the index keeps one path that updates FDevice, the QPrinter and the capabilities
  // together.
  return SelectPrinterByIndex(static_cast<int32_t>(it - printers.begin()));
}

int32_t TkxPDFPrinter::ServiceGetStatus(const std::u16string& AMachineName, const std::u16string& AServiceName) {
  return QueryServiceState(AMachineName, AServiceName);
}

void TkxPDFPrinter::PopulateCapability() {
  const std::optional<TkxPrinterDescription> description =
      FDevice.empty() ? std::nullopt : PrinterQuery().Describe(FDevice);
  // A printer that cannot be described clears the capabilities, so that the answers of the one
  // selected before do not linger.
  if (description)
    FPrinterCapabilities.Assign(*description);
  else
    FPrinterCapabilities.Clear();
  // The device mode starts from the printer's own settings.
  TkxDeviceMode mode;
  mode.Printer = FDevice;
  mode.Orientation = FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? kxDmOrientLandscape
                                                                                     : kxDmOrientPortrait;
  mode.Color = FPrinter->colorMode() == QPrinter::GrayScale ? kxDmColorMonochrome : kxDmColorColor;
  if (description) mode.BinKeywords = description->BinKeywords;
  // The mode is replaced as a whole, so changes made to it for the earlier printer are lost; make
  // them after selecting the printer and before printing, when BeginJob applies them.
  SelectedDeviceMode() = mode;
}

// Asked before each picture is rendered, so an abort in mid-job spares the rendering of the
// remaining sheets.
bool TkxPDFPrinter::JobCancelled() const { return FPrinter->printerState() == QPrinter::Aborted; }

TkxPrintArea TkxPDFPrinter::PrintArea() const {
  TkxPrintArea area;
  const int resolution = FPrinter->resolution();
  area.XResolution = FPrinter->logicalDpiX();
  area.YResolution = FPrinter->logicalDpiY();
  // On paper 8.5 inches wide at 600 dots per inch with quarter-inch margins, the full 5100 pixels
  // give a left edge of 150 and a width of 4800.
  const QRect paint = FPrinter->pageLayout().paintRectPixels(resolution);
  area.Width = paint.width();
  area.Height = paint.height();
  // The printable area's offset from the paper's corner: the printer's hard margin.
  area.MarginX = paint.left();
  area.MarginY = paint.top();
  return area;
}

TkxPagePlacement TkxPDFPrinter::Place(double AWidth, double AHeight) {
  const TkxPrintArea area = PrintArea();
  // Worked out afresh for each picture, so a document mixing portrait and landscape pages gets a
  // placement for each.
  const TkxPagePlacement place = PlacePagePicture(AWidth, AHeight, area, FAutoRotate, FScaling);
  FMargin = QPoint(area.MarginX, area.MarginY);
  FLeft = place.Left;
  FTop = place.Top;
  return place;
}

gfx::TPicture TkxPDFPrinter::GeneratePageMetafile(int32_t APageNo) {
  if (JobCancelled() || !FPDFDocument) return {};
  // The size is asked in pixels without changing the caller's measurement unit.
  const TkxPageSize size = FPDFDocument->GetPageSize(APageNo, muPixels);
  // A placement scale of 0.5 on a 600 dpi printer has the page recorded at 300 per inch, so it
  // comes out at its final size and needs no later shrinking.
  const TkxPagePlacement place = Place(size.Width, size.Height);
  // Less than one device pixel either way leaves nothing to draw, so the page is not rendered.
  if (place.Width < 1 || place.Height < 1) return {};
  // Recorded at the printer's resolution shrunk as the page is, as the page is printed
  // (the annotations by their print flags).
  const gfx::TPicture page = FPDFDocument->GetPagePicture(APageNo, FPrinter->logicalDpiX() * place.Scale,
                                                          FPrinter->logicalDpiY() * place.Scale, true,
                                                          pdcore::TkxRenderUse(true));
  // The page is recorded upright and turned only afterwards, which is why the recording above
  // knows nothing of the rotation.
  return gfx::TurnedPicture(page, place.Rotation, place.Width, place.Height);
}

gfx::TPicture TkxPDFPrinter::GeneratePageMetafile(const QByteArray& AMetafile) {
  gfx::TPicture given;
  gfx::LoadPicture(AMetafile, given);
  // Printing from bytes does not come through here: PrintDoc decodes them once and uses the
  // picture overload for every copy. That overload is not virtual, so overriding this one does not
  // alter such a job.
  return GeneratePageMetafile(given);
}

gfx::TPicture TkxPDFPrinter::GeneratePageMetafile(const gfx::TPicture& APicture) {
  if (JobCancelled()) return {};
  // The given picture's frame counts as pixels at 96 per inch.
  const TkxPagePlacement place = Place(APicture.GetWidth(), APicture.GetHeight());
  return gfx::TurnedPicture(APicture, place.Rotation, place.Width, place.Height);
}

// Needs a linked document, which PrintDoc has checked. The first non-empty choice wins: the
// caller's title, the title in the document's information, then a prefix with the file name, so
// "docs/report.pdf" contributes "report.pdf".
std::u16string TkxPDFPrinter::JobTitle() const {
  if (!FTitle.empty()) return FTitle;
  if (TkxPDFInfo* info = FPDFDocument->GetDocInfo(); info && !info->GetTitle().empty()) return info->GetTitle();
  // The file's name only: the folders it lies in are nobody's business in a print queue.
  const std::u16string& path = FPDFDocument->GetFileName();
  const size_t slash = path.find_last_of(u'/');
  return rtl::Utf8ToWide(kxPrinterResStrs::SJobTitlePrefix) + (slash == std::u16string::npos ? path : path.substr(slash + 1));
}

// Hands the number of copies to the caller's loop through ACopies. Everything set on the printer
// comes before begin, because QPrinter refuses such changes while it is active.
void TkxPDFPrinter::BeginJob(QPainter& APainter, int32_t& ACopies) {
  if (FCopies < 1) FCopies = 1;
  if (FIgnoreHardMargin) FMargin = QPoint(PrintArea().MarginX, PrintArea().MarginY);
  // The component repeats the pages itself; the printer prints one copy of each sheet.
  ACopies = FCopies;
  FCopies = 1;
  FPrinter->setCopyCount(1);
  if (const auto& mode = SelectedDeviceMode()) ApplyDeviceMode(*mode, *FPrinter);
  if (!APainter.begin(FPrinter.get()))
    throw EPDFException(rtl::FormatMessage(kxPrinterResStrs::SPrintingNotStarted, {FPrinter->printerName().toStdString()}));
}

void TkxPDFPrinter::PrintDoc() {
  if (!FPDFDocument || !FPDFDocument->GetIsLoaded()) return;
  if (FShowSetupDialog && !Execute()) return;
  const int32_t count = FPDFDocument->GetPageCount();
  if (FCopies < 1) FCopies = 1;
  // The range is written back to the fields, so after printing all pages GetFromPage and GetToPage
  // report what was printed.
  if (FPrintRange == prAllPages) {
    FFromPage = 1;
    FToPage = count;
  }
  // A reversed range shrinks to its last page: 5 to 3 prints page 3 alone. The clamps below then
  // bring both ends into the document, so the untouched 0 to 0 becomes page 1.
  if (FFromPage > FToPage) FFromPage = FToPage;
  if (FToPage < FFromPage) FToPage = FFromPage;
  FFromPage = std::clamp(FFromPage, 1, std::max(count, 1));
  FToPage = std::clamp(FToPage, 1, std::max(count, 1));
  FPrinter->setDocName(QStr(JobTitle()));
  QPainter painter;
  int32_t copies = 1;
  BeginJob(painter, copies);
  // Made only once the painter has begun and declared after it, so the job is ended before the
  // painter itself is destroyed.
  TJob job(painter);
  if (JobCancelled()) return;
  TBusyForm busy(FPDFDocument.data());
  const int32_t pages = FToPage - FFromPage + 1;
  // Widened before multiplying, since pages times copies can exceed 32 bits.
  const int64_t sheets = static_cast<int64_t>(pages) * copies;
  // For pages 4 to 6 in two copies, collating gives 4, 5, 6, 4, 5, 6 (remainder by 3) and not
  // collating gives 4, 4, 5, 5, 6, 6 (quotient by 2).
  for (int64_t sheet = 0; sheet < sheets; ++sheet) {
    // Collated: every page of a copy before the next copy; else each page's copies together.
    const int32_t page = FFromPage + static_cast<int32_t>(FCollate ? sheet % pages : sheet / copies);
    gfx::DrawPicture(painter, FLeft, FTop, GeneratePageMetafile(page));
    // Starting the painter already opened the first sheet, so a new one is asked for only between
    // sheets; one more at the end would leave a blank.
    if (sheet + 1 < sheets) FPrinter->newPage();
  }
}

void TkxPDFPrinter::PrintDoc(const QByteArray* AMetafile) {
  if (!AMetafile) return;
  gfx::TPicture picture;
  gfx::LoadPicture(*AMetafile, picture);
  PrintDoc(picture);
}

// Needs no linked document and ignores the page range; of the dialog's choices only the printer's
// settings and the copies matter here.
void TkxPDFPrinter::PrintDoc(const gfx::TPicture& APicture) {
  if (FShowSetupDialog && !Execute()) return;
  QPainter painter;
  int32_t copies = 1;
  BeginJob(painter, copies);
  TJob job(painter);
  if (JobCancelled()) return;
  for (int32_t copy = 1; copy <= copies; ++copy) {
    gfx::DrawPicture(painter, FLeft, FTop, GeneratePageMetafile(APicture));
    if (copy < copies) FPrinter->newPage();
  }
}

}  // namespace pdcomps
