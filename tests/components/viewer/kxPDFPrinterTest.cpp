// The printer component: capabilities and advanced settings through a printer query
// that stands in for CUPS, and real jobs printed to PDF files and read back by poppler.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <QPrinter>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxDeviceMode.h"
#include "components/viewer/kxPDFPrinter.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxServiceStatus.h"
#include "tests/components/viewer/PagesFixture.h"
#include "tests/components/viewer/PrintedBoxes.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/platform/gfx/GfxOracle.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

namespace fs = std::filesystem;

// Three printers: "Office" (duplex, colour, two bins, no landscape), "office" (nothing)
// and "Lab" (the default: landscape, monochrome).
class TFakeQuery : public TkxPrinterQuery {
public:
  // Index 0 is "Office", 1 is "office" and 2 is "Lab". The first two differ only in case, so a
  // lookup that ignored case would pick the wrong one.
  std::vector<std::u16string> PrinterNames() override { return {u"Office", u"office", u"Lab"}; }
  std::u16string DefaultPrinter() override { return u"Lab"; }
  // Returning no description for "office" makes it a printer that is listed and can be selected
  // but reports no capabilities.
  std::optional<TkxPrinterDescription> Describe(const std::u16string& APrinter) override {
    TkxPrinterDescription d;
    if (APrinter == u"Office") {
      d.PaperNames = {u"A4", u"Letter"};
      // The bin numbers 256 and 257 differ from the list positions 0 and 1, so a test can tell
      // which of the two was written.
      d.Bins = {{u"Upper tray", 256}, {u"Manual feed", 257}};
      d.BinKeywords = {"tray-1", "manual"};
      d.Duplex = true;
      d.Color = true;
    } else if (APrinter == u"Lab") {
      d.PaperNames = {u"A3"};
      d.Landscape = true;
      d.Color = false;
    } else {
      return std::nullopt;
    }
    return d;
  }
};

// The query is set through a free function and not through the printer, so it must be in place
// before a test body constructs its TkxPDFPrinter, which reads the default printer at once.
// TearDown takes the fake away again so that it does not reach the job tests below.
class PrinterSettingsTest : public ::testing::Test {
protected:
  void SetUp() override { SetPrinterQuery(std::make_unique<TFakeQuery>()); }
  void TearDown() override { SetPrinterQuery(nullptr); }
};

TEST_F(PrinterSettingsTest, ReadsTheDefaultPrinterAndSelectsByIndexOrExactName) {
  TkxPDFPrinter printer;
  // "office" is counted although it cannot be described: the list comes from the names alone.
  EXPECT_EQ(printer.GetInstalledPrinters().size(), 3u);
  // The default printer's capabilities are read at construction.
  EXPECT_TRUE(printer.GetPrinterCapabilities().GetLandscape());
  EXPECT_FALSE(printer.GetPrinterCapabilities().GetColor());
  EXPECT_TRUE(printer.SelectPrinterByName(u"Office"));
  EXPECT_TRUE(printer.GetPrinterCapabilities().GetDuplex());
  EXPECT_EQ(printer.GetPrinterCapabilities().GetBinNames().size(), 2u);
  EXPECT_EQ(printer.GetPrinterCapabilities().GetPaperNames(), (std::vector<std::u16string>{u"A4", u"Letter"}));
  // "office" is another printer, which cannot be asked: it offers nothing.
  EXPECT_TRUE(printer.SelectPrinterByName(u"office"));
  EXPECT_FALSE(printer.GetPrinterCapabilities().GetDuplex());
  EXPECT_TRUE(printer.GetPrinterCapabilities().GetBinNames().empty());
  // The match is exact, so this spelling finds neither "Office" nor "office".
  EXPECT_FALSE(printer.SelectPrinterByName(u"OFFICE"));
  // -1 stands for the default printer. Landscape tells that it is Lab again, since neither of the
  // other two offers it.
  EXPECT_TRUE(printer.SelectPrinterByIndex(-1));
  EXPECT_TRUE(printer.GetPrinterCapabilities().GetLandscape());
  // With three printers the valid positions are 0 to 2, so 3 is the first one past the end, and -2
  // lies just below the special value -1.
  EXPECT_FALSE(printer.SelectPrinterByIndex(3));
  EXPECT_FALSE(printer.SelectPrinterByIndex(-2));
}

TEST_F(PrinterSettingsTest, SettingsTakeOnlyWhatThePrinterOffers) {
  TkxPDFPrinter printer;
  ASSERT_TRUE(printer.SelectPrinterByName(u"Office"));
  TkxAdvancedPrinterSettings& settings = *printer.GetAdvancedPrinterSettings();
  // This refers to the device mode of the printer selected now. After the switch to Lab further
  // down, the test calls SelectedDeviceMode() again and does not use this reference.
  TkxDeviceMode& mode = *SelectedDeviceMode();

  settings.SetOrientation(potLandScape);  // Office has no landscape
  // A refused value changes neither the setting nor the Fields bit, and that bit is what marks a
  // member of the device mode as set.
  EXPECT_EQ(settings.GetOrientation(), potPortrait);
  EXPECT_FALSE(mode.Fields & kxDmOrientation);
  settings.SetOrientation(potPortrait);  // always taken
  EXPECT_EQ(mode.Orientation, kxDmOrientPortrait);
  EXPECT_TRUE(mode.Fields & kxDmOrientation);

  settings.SetBinName(u"Nowhere");
  EXPECT_TRUE(settings.GetBinName().empty());
  EXPECT_FALSE(mode.Fields & kxDmDefaultSource);
  settings.SetBinName(u"Manual feed");  // writes the bin's number, not its index
  EXPECT_EQ(settings.GetBinName(), u"Manual feed");
  EXPECT_EQ(mode.DefaultSource, 257);
  // The setter takes a position in the bin list while the getter returns the bin's number, so 0
  // goes in and 256 comes out.
  settings.SetBinIndex(0);
  EXPECT_EQ(settings.GetBinIndex(), 256);
  EXPECT_EQ(mode.DefaultSource, 256);
  // Office has bins at positions 0 and 1 only. Position 2 is ignored and the upper tray chosen
  // before stays selected.
  settings.SetBinIndex(2);
  EXPECT_EQ(settings.GetBinIndex(), 256);

  settings.SetDuplexPrintingMode(dpmHorizontal);
  EXPECT_EQ(mode.Duplex, kxDmDuplexHorizontal);
  settings.SetColor(cmMonochrome);
  EXPECT_EQ(mode.Color, kxDmColorMonochrome);
  settings.SetPrintQuality(pqDraft);
  EXPECT_EQ(mode.PrintQuality, kxDmResDraft);

  ASSERT_TRUE(printer.SelectPrinterByName(u"Lab"));  // monochrome, simplex
  // Lab has no colour, so the monochrome chosen for Office remains.
  settings.SetColor(cmColor);
  EXPECT_EQ(settings.GetColor(), cmMonochrome);
  settings.SetDuplexPrintingMode(dpmVertical);
  // The value kept in the settings outlives the change of printer: dpmHorizontal was set for
  // Office and dpmVertical is refused here. The device mode for Lab has no duplex bit, so the old
  // choice is not passed on to it.
  EXPECT_EQ(settings.GetDuplexPrintingMode(), dpmHorizontal);
  EXPECT_FALSE(SelectedDeviceMode()->Fields & kxDmDuplex);
  settings.SetOrientation(potLandScape);
  EXPECT_EQ(SelectedDeviceMode()->Orientation, kxDmOrientLandscape);
}

TEST_F(PrinterSettingsTest, WithoutADeviceModeOnlyTheGatedValuesAreKept) {
  TkxPDFPrinter printer;
  // The device mode is dropped after construction, so the calls below have nowhere to write.
  SelectedDeviceMode().reset();
  printer.GetAdvancedPrinterSettings()->SetPrintQuality(pqLow);
  // pqLow had no device mode to go into, so the getter answers pqHigh, and the paper size likewise
  // reads as 0.
  EXPECT_EQ(printer.GetAdvancedPrinterSettings()->GetPrintQuality(), pqHigh);
  EXPECT_EQ(printer.GetPrinterCapabilities().GetPaperSize(), 0);
  printer.GetPrinterCapabilities().SetPaperWidth(8.5);
  // A setter must not create a device mode as a side effect.
  EXPECT_FALSE(SelectedDeviceMode());
}

TEST_F(PrinterSettingsTest, UserPaperSidesAreWrittenOnlyForTheUserSize) {
  TkxPDFPrinter printer;
  TkxPrinterCapabilities& caps = printer.GetPrinterCapabilities();
  // With a named paper size the sides follow from the name, so the width given next is ignored and
  // PaperWidth stays 0.
  caps.SetPaperSize(kxDmPaperA4);
  caps.SetPaperWidth(8.5);
  EXPECT_EQ(SelectedDeviceMode()->PaperWidth, 0);
  // The user size has to be chosen before the sides, because each side is checked against the
  // paper size in force when it is set.
  caps.SetPaperSize(kxDmPaperUser);
  caps.SetPaperWidth(8.5);
  caps.SetPaperHeight(11);
  // The sides go in as inches and are stored in tenths of a millimetre: 8.5 x 254 = 2159 and 11 x
  // 254 = 2794.
  EXPECT_EQ(SelectedDeviceMode()->PaperWidth, 2159);
  EXPECT_EQ(SelectedDeviceMode()->PaperLength, 2794);
  EXPECT_EQ(caps.GetPaperSize(), kxDmPaperUser);
  // The mask leaves out other bits that may be set and checks that size, width and length are all
  // marked.
  EXPECT_EQ(SelectedDeviceMode()->Fields & (kxDmPaperSize | kxDmPaperWidth | kxDmPaperLength),
            kxDmPaperSize | kxDmPaperWidth | kxDmPaperLength);
}

TEST(ServiceStatus, AsksOnlyForPlainUnitNamesOfThisMachine) {
  // A leading dash would be read by systemctl as an option. Spaces, slashes and shell characters
  // have no place in a plain name, and an empty name is refused too.
  for (const char16_t* bad : {u"", u"-H", u"--help", u"a b", u"cups;reboot", u"a/b", u"$(x)"})
    EXPECT_FALSE(IsPlainUnitName(bad)) << QString::fromStdU16String(bad).toStdString();
  // The dot, the at sign, the underscore, the colon and a dash after the first character are all
  // allowed, as real unit names use them.
  for (const char16_t* good : {u"cups", u"cups.service", u"getty@tty1.service", u"a_b-c:d"})
    EXPECT_TRUE(IsPlainUnitName(good));
  // Another machine's name gives "stopped" whatever the unit is. A refused name and a unit that
  // does not exist give the same answer, so a caller cannot tell these cases apart.
  EXPECT_EQ(QueryServiceState(u"elsewhere", u"cups"), kxServiceStopped);
  EXPECT_EQ(QueryServiceState(u"", u"--version"), kxServiceStopped);
  EXPECT_EQ(QueryServiceState(u"", u"no-such-unit-here-12345"), kxServiceStopped);
  // Several words share a state: reloading counts as active, while failed and an empty word count
  // as inactive.
  const std::map<std::string, int32_t> states = {{"active", 4}, {"reloading", 4}, {"activating", 2},
                                                 {"deactivating", 3}, {"inactive", 1}, {"failed", 1}, {"", 1}};
  for (const auto& [word, state] : states) EXPECT_EQ(ServiceStateOfActiveState(word), state) << word;
}

// A systemctl planted where PATH or the current folder would find it first never runs.
TEST(ServiceStatus, RunsOnlyTheSystemsSystemctl) {
  testsupport::TempDir dir;
  const fs::path marker = dir / "planted-systemctl-ran";
  const fs::path planted = dir / "systemctl";
  // The script leaves two traces if it runs: the marker file, and the word "active", which would
  // turn the answer into something other than stopped.
  testsupport::WriteFile(planted, "#!/bin/sh\ntouch '" + marker.string() + "'\necho active\n");
  // Without the execute permission the script could not run at all and the test would pass for the
  // wrong reason.
  fs::permissions(planted, fs::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  const fs::path folder = fs::current_path();
  struct TPlace {
    const char* Name;
    QByteArray Path;
  };
  // The second place works because the current folder is changed to the planted one. The third
  // leaves PATH with no folder to search.
  for (const TPlace& place : {TPlace{"first on PATH", QByteArray(dir.Path().c_str()) + ":" + path},
                              TPlace{"the current folder on PATH", "."}, TPlace{"PATH empty", ""}}) {
    SCOPED_TRACE(place.Name);
    qputenv("PATH", place.Path);
    fs::current_path(dir.Path());
    const int32_t state = QueryServiceState(u"", u"no-such-unit-here-12345.service");
    // PATH and the current folder belong to the whole process, so both are put back right after
    // the query, before the checks and the next round.
    fs::current_path(folder);
    qputenv("PATH", path);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(state, kxServiceStopped);
  }
}

// ---- Jobs printed to PDF files

constexpr int kPageCount = 10;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// A PDF of APages pages of AWidth x AHeight points; page k has a black bar, 100 to 400
// points from the top, whose left edge is 40 + 50 (k - 1) points from the left, so a
// printed sheet tells its page.
std::string NumberedPages(int APages, double AWidth, double AHeight) {
  // PDF measures y from the bottom, so a bar starting at AHeight - 400 and 300 high ends 100
  // points below the top. On a letter page it spans y 392 to 692. The grey strip along the bottom
  // edge shows which way up the page is.
  std::vector<std::string> contents;
  for (int k = 0; k < APages; ++k)
    contents.push_back("0.5 g 10 10 " + std::to_string(AWidth - 20) + " 40 re f 0 g " + std::to_string(40 + 50 * k) +
                       " " + std::to_string(AHeight - 400) + " 40 300 re f");
  return testing::PagesPdf(contents, AWidth, AHeight);
}

// Each test gets a loaded document of ten pages and a printer that writes to a PDF file without
// asking. A test changes the range, copies or layout, calls PrintDoc and then inspects the file
// named by Printed.
class PrintJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("pdftoppm");
    PD_SKIP_WITHOUT_TOOL("pdfinfo");
    Source = Dir / "numbered.pdf";
    testsupport::WriteFile(Source, NumberedPages(kPageCount, kLetterWidth, kLetterHeight));
    ASSERT_TRUE(Document.LoadFromFile(Source.u16string(), std::u16string()));
    Printer.SetPDFDocument(&Document);
    // The tests run unattended, and a dialog would wait for someone to answer it.
    Printer.SetShowSetupDialog(false);
    QPrinter& qt = Printer.GetPrinter();
    qt.setOutputFormat(QPrinter::PdfFormat);
    qt.setOutputFileName(QString::fromStdString(Printed.string()));
    // At 72 dots per inch one device unit is one point. Together with the zero margins this puts a
    // letter page on the sheet at its own size, which PrintedPages relies on to find the bars.
    qt.setResolution(72);
    qt.setPageSize(QPageSize(QPageSize::Letter));
    qt.setPageMargins(QMarginsF(0, 0, 0, 0));
  }

  // The page each printed sheet shows, from where its square stands.
  std::vector<int> PrintedPages() {
    // pdftoppm adds the page number to this prefix, padded with zeros to equal length, so sorting
    // by name gives the order of the sheets.
    const fs::path prefix = Dir / "sheet";
    const testsupport::ToolResult r = testsupport::RunTool({"pdftoppm", "-r", "18", "-gray", "-png",
                                                            Printed.string(), prefix.string()});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(Dir.Path()))
      if (entry.path().filename().string().rfind("sheet", 0) == 0) sheets.push_back(entry.path());
    // A directory iterator promises no order.
    std::sort(sheets.begin(), sheets.end());
    std::vector<int> pages;
    for (const fs::path& sheet : sheets) {
      const QImage image(QString::fromStdString(sheet.string()));
      // At 18 dots per inch a pixel covers 4 points: 250 points down is 62.5, cut to row 62, well
      // inside the bar from 100 to 400 points.
      const int y = static_cast<int>(250 * 18 / 72.0);  // inside the bar, from the top
      int found = 0;
      for (int k = 1; k <= kPageCount; ++k) {
        // The sample is taken in the middle of the 40 point wide bar. For page 3 that is 40 + 100
        // + 20 = 160 points, or column 40.
        const int x = static_cast<int>((40 + 50 * (k - 1) + 20) * 18 / 72.0);
        // A sheet with no bar yields 0 and one with several bars yields -1. Neither is a page
        // number, so a blank or overprinted sheet cannot pass as a page.
        if (qGray(image.pixel(x, y)) < 64) found = found ? -1 : k;
      }
      pages.push_back(found);
    }
    return pages;
  }

  // The order of these members matters. Dir comes first because Printed is built from it, and
  // Printer comes last so that it is destroyed before the Document it points to.
  testsupport::TempDir Dir;
  fs::path Source, Printed = Dir / "printed.pdf";
  TkxPDFDocument Document;
  TkxPDFPrinter Printer;
};

struct TRangeCase {
  const char* Name;
  TkxPrintRange Range;
  int From, To, Copies;
  bool Collate;
  // The source page expected on each printed sheet, in printing order, with copies written out.
  std::vector<int> Sheets;
};

class PrintRangeTest : public PrintJobTest, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(PrintRangeTest, PrintsThePagesInOrder) {
  const TRangeCase& c = GetParam();
  Printer.SetPrintRange(c.Range);
  Printer.SetFromPage(c.From);
  Printer.SetToPage(c.To);
  Printer.SetCopies(c.Copies);
  Printer.SetCollate(c.Collate);
  Printer.PrintDoc();
  EXPECT_EQ(PrintedPages(), c.Sheets) << c.Name;
  // Copies are made by repeating pages within the job, so the printer's own count must end at 1 or
  // the sheets would be multiplied again.
  EXPECT_EQ(Printer.GetCopies(), 1) << "the driver printed one copy of each sheet";
}

// The cases also fix the edges: 5 to 2 prints only page 2, 9 to 50 stops at page 10, and a copy
// count of 0 still prints one copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRangeTest,
    ::testing::Values(TRangeCase{"collated copies", prPageNums, 1, 3, 2, true, {1, 2, 3, 1, 2, 3}},
                      TRangeCase{"uncollated copies", prPageNums, 1, 3, 2, false, {1, 1, 2, 2, 3, 3}},
                      TRangeCase{"from after to prints the to page", prPageNums, 5, 2, 1, true, {2}},
                      TRangeCase{"to beyond the end stops at the last page", prPageNums, 9, 50, 1, true, {9, 10}},
                      TRangeCase{"from 0 starts at page 1", prPageNums, 0, 2, 0, true, {1, 2}},
                      TRangeCase{"all pages ignores the range", prAllPages, 4, 4, 1, true,
                                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// Renders one page at 72 dots per inch, so a pixel is a point and a letter page becomes 612 x 792.
// With -singlefile the tool adds only ".png" to the name, and the common pixel format makes two
// renderings comparable.
QImage Render(const fs::path& APdf, int APage, const fs::path& AOut) {
  const std::string page = std::to_string(APage);
  const testsupport::ToolResult r = testsupport::RunTool(
      {"pdftoppm", "-r", "72", "-f", page, "-l", page, "-png", "-singlefile", APdf.string(), AOut.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return QImage(QString::fromStdString(AOut.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

TEST_F(PrintJobTest, PrintedPageEqualsThePageAndKeepsTheCallersUnit) {
  // A unit other than points shows that printing puts back whatever the caller had set.
  Document.SetMeasurementUnit(muMM);
  Printer.SetPrintRange(prPageNums);
  Printer.SetFromPage(3);
  Printer.SetToPage(3);
  Printer.PrintDoc();
  EXPECT_EQ(Document.GetMeasurementUnit(), muMM);
  // The job holds a single sheet, so source page 3 is page 1 of the printed file.
  const QImage printed = Render(Printed, 1, Dir / "printed-3");
  const QImage source = Render(Source, 3, Dir / "source-3");
  EXPECT_GE(gfxtest::Agreement(printed, source), gfxtest::cAgreeShare);
  // The counter-check: page 4 differs mainly by a bar 50 points further right, and the threshold
  // must be strict enough to notice that.
  EXPECT_LT(gfxtest::Agreement(printed, Render(Source, 4, Dir / "source-4")), gfxtest::cAgreeShare);
  const testsupport::ToolResult info = testsupport::RunTool({"pdfinfo", Printed.string()});
  // The job's title names the file, not the folders it lies in.
  EXPECT_NE(info.Output.find("Lorvane PDFPrinter - numbered.pdf"), std::string::npos) << info.Output;
  EXPECT_EQ(info.Output.find(Dir.Path().string()), std::string::npos) << info.Output;
}

// Each printed page holds the source page fitted once into the printable area the
// printer reports, at its corner: whatever the margins and the paper, within 1 pt.
struct TBoxCase {
  const char* Name;
  QPageSize::PageSizeId Paper;
  std::optional<QMarginsF> Margins;  // points; none: the printer's own
  double PageWidth, PageHeight;      // the source page, points
  bool AutoRotate;
  TkxPDFPageScaling Scaling;
};

class PrintedBoxTest : public PrintJobTest, public ::testing::WithParamInterface<TBoxCase> {};

TEST_P(PrintedBoxTest, ThePrintedPageIsTheSourceFittedToThePrintableArea) {
  PD_SKIP_WITHOUT_TOOL("gs");
  const TBoxCase& c = GetParam();
  const fs::path source = Dir / "filled.pdf";
  testsupport::WriteFile(source, testing::PagesPdf({printtest::FilledPageContent(c.PageWidth, c.PageHeight)},
                                                   c.PageWidth, c.PageHeight));
  // The printer still points to the fixture's Document, so loading another file into it changes
  // what is printed.
  ASSERT_TRUE(Document.LoadFromFile(source.u16string(), std::u16string()));
  QPrinter& qt = Printer.GetPrinter();
  // At 1200 dots per inch a point is about 16.7 device units, so rounding to whole units stays far
  // below the tolerance of one point.
  qt.setResolution(1200);
  qt.setPageSize(QPageSize(c.Paper));
  // The fixture has set its printer's margins to zero, so Qt's own margins are read from a fresh
  // printer with the same output format.
  QPrinter fresh(QPrinter::HighResolution);
  fresh.setOutputFormat(QPrinter::PdfFormat);
  qt.setPageMargins(c.Margins.value_or(fresh.pageLayout().margins(QPageLayout::Point)), QPageLayout::Point);
  // For Qt's own margins the left one must be above 0, or the case would test nothing. For given
  // margins the limit of -1 lets 0 through.
  ASSERT_GT(qt.pageLayout().margins(QPageLayout::Point).left(), c.Margins ? -1 : 0) << "Qt's PDF output has margins";
  Printer.SetAutoRotate(c.AutoRotate);
  Printer.SetScaling(c.Scaling);
  Printer.PrintDoc();
  const std::vector<printtest::TBox> boxes = printtest::InkBoxes(Printed);
  ASSERT_EQ(boxes.size(), 1u);
  // Only a page wider than it is high is turned. For 792 x 612 the expected box is then computed
  // from 612 x 792.
  const bool turned = c.AutoRotate && c.PageWidth > c.PageHeight;
  const printtest::TBox fitted =
      printtest::FittedBox(turned ? c.PageHeight : c.PageWidth, turned ? c.PageWidth : c.PageHeight, qt);
  printtest::ExpectSameBox(boxes[0], fitted, 1.0, c.Name);
}

// Margins are given as left, top, right, bottom. The small page shows the fitting: A4 is 595 x
// 842, less the margins 535 x 762, so 300 x 200 grows by 535 / 300, about 1.78, to 535 x 357. The
// psNone case expects an oversized page to be shrunk in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedBoxTest,
    ::testing::Values(
        TBoxCase{"Qt's own margins, letter on letter", QPageSize::Letter, std::nullopt, 612, 792, false, psFitPage},
        TBoxCase{"uneven margins, letter on A4", QPageSize::A4, QMarginsF(36, 18, 9, 54), 612, 792, false, psFitPage},
        TBoxCase{"no margins, A4 on letter", QPageSize::Letter, QMarginsF(0, 0, 0, 0), 595, 842, false, psFitPage},
        TBoxCase{"a small page enlarged", QPageSize::A4, QMarginsF(20, 30, 40, 50), 300, 200, false, psFitPage},
        TBoxCase{"a large page shrunk without fitting", QPageSize::A4, QMarginsF(25, 25, 25, 25), 1224, 1584, false,
                 psNone},
        TBoxCase{"a wide page turned onto the paper", QPageSize::Letter, QMarginsF(10, 20, 30, 40), 792, 612, true,
                 psFitPage}),
    testsupport::TNamedCase());

TEST_F(PrintJobTest, LandscapePageTurnsOntoPortraitPaper) {
  const fs::path wide = Dir / "wide.pdf";
  // Height and width are swapped on purpose to make pages of 792 x 612.
  testsupport::WriteFile(wide, NumberedPages(2, kLetterHeight, kLetterWidth));
  ASSERT_TRUE(Document.LoadFromFile(wide.u16string(), std::u16string()));
  Printer.SetAutoRotate(true);
  Printer.SetTitle(u"Turned");
  Printer.PrintDoc();
  const QImage printed = Render(Printed, 2, Dir / "printed-wide");
  ASSERT_EQ(printed.size(), QSize(612, 792));
  const QImage source = Render(wide, 2, Dir / "source-wide");
  // QTransform turns clockwise for positive angles, so 270 is a quarter turn to the left. The
  // opposite quarter turn must not match, which the off-centre bar and the strip at one edge make
  // visible.
  EXPECT_GE(gfxtest::Agreement(printed, source.transformed(QTransform().rotate(270))), gfxtest::cAgreeShare);
  EXPECT_LT(gfxtest::Agreement(printed, source.transformed(QTransform().rotate(90))), gfxtest::cAgreeShare);
  EXPECT_NE(testsupport::RunTool({"pdfinfo", Printed.string()}).Output.find("Turned"), std::string::npos);
}

TEST_F(PrintJobTest, APagePicturePrintsItsCopies) {
  const std::unique_ptr<rtl::TMemoryStream> picture = Document.GetMetaFile(2, 96, 96, 0);
  // This QByteArray constructor copies the data, so the bytes do not depend on the stream's
  // buffer.
  const QByteArray bytes(reinterpret_cast<const char*>(picture->GetMemory()), static_cast<qsizetype>(picture->GetSize()));
  Printer.SetCopies(3);
  Printer.PrintDoc(&bytes);
  // The picture was taken from page 2 and is printed in place of the document's pages, once for
  // each copy.
  EXPECT_EQ(PrintedPages(), (std::vector<int>{2, 2, 2}));
}

TEST_F(PrintJobTest, TheViewerPrintsItsDocumentOnTheGivenPrinter) {
  TkxPDFViewer viewer;
  viewer.SetPDFDocument(&Document);
  Document.SetMeasurementUnit(muInches);
  Printer.SetPrintRange(prPageNums);
  Printer.SetFromPage(6);
  Printer.SetToPage(7);
  // The page range comes from the printer passed in, while the document is the viewer's own.
  viewer.PrintDoc(&Printer);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{6, 7}));
  EXPECT_EQ(Document.GetMeasurementUnit(), muInches);
}

TEST_F(PrintJobTest, NothingPrintsWithoutALoadedDocument) {
  TkxPDFPrinter idle;
  idle.SetShowSetupDialog(false);
  idle.PrintDoc();
  idle.PrintDoc(nullptr);
  // This document is declared after the printer and so destroyed before it. That relies on the
  // printer forgetting a destroyed document, as the next test checks.
  TkxPDFDocument empty;
  idle.SetPDFDocument(&empty);
  idle.PrintDoc();
  EXPECT_FALSE(fs::exists(Printed));
}

TEST_F(PrintJobTest, ADestroyedDocumentIsForgotten) {
  auto doc = std::make_unique<TkxPDFDocument>();
  Printer.SetPDFDocument(doc.get());
  doc.reset();
  EXPECT_EQ(Printer.GetPDFDocument(), nullptr);
  // With the document gone this call must return without touching the old pointer.
  Printer.PrintDoc();
}

}  // namespace
}  // namespace pdcomps
