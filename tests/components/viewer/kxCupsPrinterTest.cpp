// The printer component against a real CUPS queue with a PDF printer (cups-pdf): the
// test program starts a cupsd of its own, on a socket of its own, with one queue, so
// nothing of the machine's printing is touched. The query reads the queue's printers and papers as
// the queue shows them; job options reach Qt's CUPS engine and the job; printed pages
// come out of the queue as the source pages fitted to the printable area, under a title
// that names the file only. cupsd and cups-pdf need root: elsewhere these tests skip.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxDeviceMode.h"
#include "components/viewer/kxPDFPrinter.h"
#include "components/viewer/kxPrinterQuery.h"
#include "tests/components/viewer/PagesFixture.h"
#include "tests/components/viewer/PrintedBoxes.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace pdcomps {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cups-pdf reads the settings of a queue from here, whoever started cupsd.
constexpr const char* kPdfSettingsFolder = "/etc/cups";

// A cupsd of this test with one cups-pdf queue, the default one; its jobs' PDF files go
// to Output. CUPS_SERVER names its socket for this process and the programs it runs.
class TCupsQueue {
public:
  TCupsQueue() : Name("pdtest" + std::to_string(::getpid())), Output(FDir / "out") {
    fs::create_directories(Output);
    fs::create_directories(FDir / "spool" / "tmp");
    const fs::path socket = FDir / "cups.sock";
    testsupport::WriteFile(FDir / "cupsd.conf", "Listen " + socket.string() +
                                                    "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    testsupport::WriteFile(FDir / "cups-files.conf",
                           "ServerRoot " + FDir.Path().string() + "\nRequestRoot " + (FDir / "spool").string() +
                               "\nTempDir " + (FDir / "spool" / "tmp").string() + "\nCacheDir " +
                               (FDir / "cache").string() + "\nStateDir " + (FDir / "state").string() +
                               "\nErrorLog " + (FDir / "error_log").string() + "\nAccessLog " +
                               (FDir / "access_log").string() + "\nPageLog " + (FDir / "page_log").string() +
                               "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
    const std::string conf = (FDir / "cupsd.conf").string(), files = (FDir / "cups-files.conf").string();
    const char* args[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(&FDaemon, kCupsd, nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
      Problem = "cupsd does not start";
      return;
    }
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(100ms);
    if (!fs::exists(socket)) {
      Problem = "cupsd made no socket: " + testsupport::ReadFile(FDir / "error_log");
      return;
    }
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // Where cups-pdf writes this queue's files, and under which names.
    FSettings = fs::path(kPdfSettingsFolder) / ("cups-pdf-" + Name + ".conf");
    testsupport::WriteFile(FSettings, "Out " + Output.string() + "\nLog " + FDir.Path().string() + "\n");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"lpadmin", "-p", Name, "-E", "-v", "cups-pdf:/" + Name, "-P", kPdfPpd},
          std::vector<std::string>{"lpadmin", "-d", Name}}) {
      const testsupport::ToolResult r = testsupport::RunTool(command);
      if (r.ExitCode != 0) Problem = "lpadmin: " + r.Output;
    }
  }
  ~TCupsQueue() {
    if (FDaemon > 0) {
      ::kill(FDaemon, SIGTERM);
      ::waitpid(FDaemon, nullptr, 0);
    }
    std::error_code error;
    if (!FSettings.empty()) fs::remove(FSettings, error);
    ::unsetenv("CUPS_SERVER");
  }
  TCupsQueue(const TCupsQueue&) = delete;
  TCupsQueue& operator=(const TCupsQueue&) = delete;

  // Forgets the files printed so far.
  void ClearPrinted() const {
    for (const auto& entry : fs::directory_iterator(Output)) fs::remove(entry.path());
  }
  // The PDF files the queue has written, once there are ACount of them (a minute at most).
  std::vector<fs::path> Printed(size_t ACount) const {
    std::vector<fs::path> files;
    for (int i = 0; i < 600 && files.size() < ACount; ++i) {
      std::this_thread::sleep_for(100ms);
      files.clear();
      for (const auto& entry : fs::directory_iterator(Output))
        if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    }
    // cups-pdf writes through ghostscript: a file is whole once its writer is gone.
    std::this_thread::sleep_for(500ms);
    return files;
  }
  // The attributes of the queue's newest job as cupsd holds them, each as text.
  std::map<std::string, std::string> LastJob() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    std::map<std::string, std::string> attributes;
    if (newest == 0) return attributes;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(newest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      char text[1024];
      if (ippGetName(a) && ippAttributeString(a, text, sizeof text) > 0) attributes[ippGetName(a)] = text;
    }
    ippDelete(response);
    return attributes;
  }

  testsupport::TempDir FDir;
  const std::string Name;
  const fs::path Output;
  std::string Problem;

private:
  pid_t FDaemon = -1;
  fs::path FSettings;
};

// One queue for the whole program: the printing system's client reads CUPS_SERVER once.
const TCupsQueue& SharedQueue() {
  static const std::unique_ptr<TCupsQueue> queue = std::make_unique<TCupsQueue>();
  return *queue;
}

class CupsQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "cupsd and its PDF printer run only as root";
    for (const char* needed : {kCupsd, kPdfBackend, kPdfPpd})
      if (!fs::exists(needed)) PD_SKIP_OR_FAIL(std::string(needed) + " is missing (cups, printer-driver-cups-pdf)");
    PD_SKIP_WITHOUT_TOOL("lpadmin");
    Queue = &SharedQueue();
    ASSERT_TRUE(Queue->Problem.empty()) << Queue->Problem;
    Queue->ClearPrinted();
  }

  const TCupsQueue* Queue = nullptr;
};

TEST_F(CupsQueueTest, TheQueryReadsTheQueueAsItShowsIt) {
  const std::unique_ptr<TkxPrinterQuery> query = MakeCupsPrinterQuery();
  EXPECT_EQ(query->PrinterNames(), std::vector<std::u16string>{QString::fromStdString(Queue->Name).toStdU16String()});
  EXPECT_EQ(query->DefaultPrinter(), QString::fromStdString(Queue->Name).toStdU16String());
  const std::optional<TkxPrinterDescription> description =
      query->Describe(QString::fromStdString(Queue->Name).toStdU16String());
  ASSERT_TRUE(description.has_value());
  const std::vector<std::u16string>& papers = description->PaperNames;
  // The names the queue's PPD gives its page sizes, not the printing system's keywords.
  for (const char16_t* shown : {u"A4", u"US Letter"})
    EXPECT_NE(std::find(papers.begin(), papers.end(), shown), papers.end()) << QString::fromStdU16String(shown).toStdString();
  for (const std::u16string& paper : papers)
    EXPECT_EQ(paper.find(u'_'), std::u16string::npos) << QString::fromStdU16String(paper).toStdString();
  EXPECT_FALSE(description->Duplex);
  EXPECT_TRUE(description->Color.has_value());

  TkxPDFPrinter printer;
  EXPECT_EQ(printer.GetInstalledPrinters(), query->PrinterNames());
  EXPECT_EQ(printer.GetPrinterCapabilities().GetPaperNames(), papers);
  EXPECT_FALSE(printer.SelectPrinterByName(u"no-such-queue"));
}

// The queue offers no paper bins, so a stand-in query gives it two; Qt's CUPS engine and
// the job are the real ones.
class TBinsQuery : public TkxPrinterQuery {
public:
  explicit TBinsQuery(std::u16string AQueue) : FQueue(std::move(AQueue)) {}
  std::vector<std::u16string> PrinterNames() override { return {FQueue}; }
  std::u16string DefaultPrinter() override { return FQueue; }
  std::optional<TkxPrinterDescription> Describe(const std::u16string&) override {
    TkxPrinterDescription d;
    d.Bins = {{u"Upper tray", 256}, {u"Manual feed", 257}};
    d.BinKeywords = {"tray-1", "manual"};
    d.Color = true;
    return d;
  }

private:
  std::u16string FQueue;
};

constexpr double kLetterWidth = 612, kLetterHeight = 792;

std::string FilledPages(int ACount) {
  return testing::PagesPdf(std::vector<std::string>(static_cast<size_t>(ACount),
                                                    printtest::FilledPageContent(kLetterWidth, kLetterHeight)),
                           kLetterWidth, kLetterHeight);
}

TEST_F(CupsQueueTest, TrayAndQualityReachTheCupsEngineAndTheJob) {
  SetPrinterQuery(std::make_unique<TBinsQuery>(QString::fromStdString(Queue->Name).toStdU16String()));
  struct TRestore {
    ~TRestore() { SetPrinterQuery(nullptr); }
  } restore;
  TkxPDFPrinter printer;
  ASSERT_TRUE(printer.SelectPrinterByName(QString::fromStdString(Queue->Name).toStdU16String()));
  QPrinter& qt = printer.GetPrinter();
  ASSERT_EQ(qt.outputFormat(), QPrinter::NativeFormat);
  printer.GetAdvancedPrinterSettings()->SetBinName(u"Manual feed");
  printer.GetAdvancedPrinterSettings()->SetPrintQuality(pqDraft);
  ASSERT_TRUE(SelectedDeviceMode().has_value());
  ApplyDeviceMode(*SelectedDeviceMode(), qt);
  // Read back as Qt's CUPS engine holds its job options.
  const QStringList options =
      qt.printEngine()->property(static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00)).toStringList();
  const qsizetype source = options.indexOf("media-source");
  ASSERT_GE(source, 0) << options.join(' ').toStdString();
  EXPECT_EQ(options.value(source + 1), "manual");
  const qsizetype quality = options.indexOf("print-quality");
  ASSERT_GE(quality, 0) << options.join(' ').toStdString();
  EXPECT_EQ(options.value(quality + 1), "3");

  // And they travel with a job.
  testsupport::TempDir dir;
  TkxPDFDocument document;
  testsupport::WriteFile(dir / "tray.pdf", FilledPages(1));
  ASSERT_TRUE(document.LoadFromFile((dir / "tray.pdf").u16string(), u""));
  printer.SetPDFDocument(&document);
  printer.SetShowSetupDialog(false);
  printer.PrintDoc();
  ASSERT_EQ(Queue->Printed(1).size(), 1u);
  const std::map<std::string, std::string> job = Queue->LastJob();
  EXPECT_EQ(job.count("media-source") ? job.at("media-source") : "(none)", "manual");
  EXPECT_EQ(job.count("print-quality") ? job.at("print-quality") : "(none)", "draft");
}

struct TQueueCase {
  const char* Name;
  QPageSize::PageSizeId Paper;
  std::optional<QMarginsF> Margins;  // points; none: the queue's own
};

class CupsPrintTest : public CupsQueueTest, public ::testing::WithParamInterface<TQueueCase> {};

TEST_P(CupsPrintTest, PagesComeOutOfTheQueueFittedToThePrintableArea) {
  PD_SKIP_WITHOUT_TOOL("gs");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  const TQueueCase& c = GetParam();
  testsupport::TempDir dir;
  const fs::path source = dir / "three pages.pdf";
  testsupport::WriteFile(source, FilledPages(3));
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(source.u16string(), u""));
  TkxPDFPrinter printer;
  ASSERT_TRUE(printer.SelectPrinterByName(QString::fromStdString(Queue->Name).toStdU16String()));
  QPrinter& qt = printer.GetPrinter();
  ASSERT_EQ(qt.outputFormat(), QPrinter::NativeFormat);
  qt.setPageSize(QPageSize(c.Paper));
  if (c.Margins) qt.setPageMargins(*c.Margins, QPageLayout::Point);
  printer.SetPDFDocument(&document);
  printer.SetShowSetupDialog(false);
  printer.PrintDoc();
  const std::vector<fs::path> printed = Queue->Printed(1);
  ASSERT_EQ(printed.size(), 1u);
  const testsupport::ToolResult info = testsupport::RunTool({"pdfinfo", printed[0].string()});
  EXPECT_NE(info.Output.find("Pages:           3"), std::string::npos) << info.Output;
  // The job is named after the file, not the folders it lies in.
  const std::map<std::string, std::string> job = Queue->LastJob();
  EXPECT_EQ(job.count("job-name") ? job.at("job-name") : "(none)", "Lorvane PDFPrinter - three pages.pdf");
  const std::vector<printtest::TBox> boxes = printtest::InkBoxes(printed[0]);
  ASSERT_EQ(boxes.size(), 3u);
  const printtest::TBox fitted = printtest::FittedBox(kLetterWidth, kLetterHeight, qt);
  for (size_t page = 0; page < boxes.size(); ++page)
    printtest::ExpectSameBox(boxes[page], fitted, 1.0, std::string(c.Name) + ", page " + std::to_string(page + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CupsPrintTest,
    ::testing::Values(TQueueCase{"the queue's own margins, letter paper", QPageSize::Letter, std::nullopt},
                      TQueueCase{"uneven margins, A4 paper", QPageSize::A4, QMarginsF(36, 18, 9, 54)}),
    testsupport::TNamedCase());

}  // namespace
}  // namespace pdcomps
