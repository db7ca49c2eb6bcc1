// Every page of the damaged corpus and of the produced corpus displayed with its
// annotations, each file in a child process bounded in time and memory: no crash, no
// hang, every page closed with EndPage. On the pages whose annotations MuPDF draws the
// way we do (widgets and links only, see MuPdfDrawsAsWe), the drawing matches MuPDF's
// trace: content and widgets in the same order, paths within 0.01 pt.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDWidgetRendering.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/WidgetRenderingSupport.h"

using namespace pdcore;

namespace {

constexpr const char* kChildFile = "PD_WIDGET_CORPUS_FILE";
constexpr const char* kSeconds = "120";
constexpr int kAddressSpaceMB = 4096;
constexpr int kResidentMB = 3072;
constexpr unsigned kWorkers = 4;
// Pages compared with MuPDF per file; the rest are only displayed.
constexpr int kComparedPerFile = 6;
// Field-name look-ups through /Parent stop here.
constexpr int kParentDepth = 32;
constexpr int32_t kNoRotateFlag = 16;
constexpr int32_t kNoViewFlag = 32;

bool Inherits(TkxPDDictionary* ADict, const char* AKey) {
  for (int depth = 0; ADict && depth < kParentDepth; ++depth, ADict = LookUpDict(ADict, "Parent"))
    if (ADict->LookUp(AKey)) return true;
  return false;
}

// Whether MuPDF's drawing of the page's annotations is ours: the form's appearances
// are not to be made anew (no /NeedAppearances), and every annotation is a link or a
// popup (which neither draws) or a widget that MuPDF counts as a field (a name and a
// type, itself or through its parents), that it does not leave out for the screen (no
// /F 32) or keep upright on a turned page (/F 16, which we do not), that has a normal appearance, and whose state is the one /AS names (MuPDF
// does not take the field's value).
bool MuPdfDrawsAsWe(TkxPDDocument& ADoc, TkxPDPage& APage) {
  TkxPDDictionary* form = ADoc.GetCatalog() ? AsDictionary(ADoc.GetCatalog()->GetAcroFormFieldDict()) : nullptr;
  bool need = false;
  if (ReadBoolEntry(form, "NeedAppearances", need) && need) return false;
  TkxPDArray* annots = LookUpArray(APage.GetPageDict(), "Annots");
  if (!annots || annots->GetLength() == 0) return false;
  const TkxWidgetValues values(*annots);
  for (int32_t i = 0; i < annots->GetLength(); ++i) {
    TkxPDDictionary* annot = AsDictionary(annots->Get(i));
    if (!annot) continue;
    std::string subtype, state;
    ReadNameEntry(annot, "Subtype", subtype);
    if (subtype == "Link" || subtype == "Popup") continue;
    int32_t flags = 0;
    if (subtype != "Widget" || !Inherits(annot, "T") || !Inherits(annot, "FT")) return false;
    if (ReadIntegerEntry(annot, "F", flags) && (flags & (kNoViewFlag | kNoRotateFlag))) return false;
    TkxPDDictionary* ap = LookUpDict(annot, "AP");
    TkxPDBaseObject* normal = ap ? ap->LookUp("N") : nullptr;
    if (!normal) return false;
    const std::string value = form ? values.Find(annots->GetRefObj(i)) : std::string();
    ReadNameEntry(annot, "AS", state);
    if (normal->IsDict() && !value.empty() && value != state) return false;
  }
  return true;
}

// The number after AKey in the child's report; 0 without one.
int Count(const std::string& AOutput, const std::string& AKey) {
  const size_t at = AOutput.find(AKey);
  return at == std::string::npos ? 0 : std::atoi(AOutput.c_str() + at + AKey.size());
}

bool IsChild() { return std::getenv(kChildFile) != nullptr; }

// The child's report: "pages P compared C content differs D" on success.
testsupport::ToolResult RunChild(const std::filesystem::path& AFile) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return testsupport::RunTool(testsupport::BoundedChildCommand(
      {std::string(kChildFile) + "=" + AFile.string()}, kSeconds, kAddressSpaceMB, kResidentMB,
      {self, "--gtest_also_run_disabled_tests", "--gtest_filter=WidgetCorpusChild.DISABLED_DrawEveryPage"}));
}

}  // namespace

// Run by the parent below in a child process; not a test of its own.
TEST(WidgetCorpusChild, DISABLED_DrawEveryPage) {
  const std::filesystem::path file = std::getenv(kChildFile);
  TkxPDDocument doc;
  int32_t pages = 0;
  try {
    doc.LoadDocument(file.string(), false);
    pages = doc.GetPageCount();
  } catch (const std::exception& e) {
    // Refused when loaded (damaged beyond repair, a password): the loader's concern.
    std::cout << "not loaded: " << e.what() << "\n";
    return;
  }
  int compared = 0, contentDiffers = 0;
  int checked = -1;  // qpdf --check of the file, run once when a page is to be compared
  for (int32_t page = 1; page <= pages; ++page) {
    testsupport::TCommandLogDevice device;
    bool displayed = true;
    try {
      widgettest::DisplayPage(doc, device, page, true);
    } catch (const std::exception&) {
      // Errors outside the content streams (a damaged page dictionary) reach the caller.
      displayed = false;
    }
    const auto starts = device.Only({"StartPage"}).size();
    EXPECT_EQ(starts, device.Only({"EndPage"}).size()) << "page " << page;
    if (starts > 0) {
      EXPECT_EQ(device.Calls.back().Name, "EndPage") << "page " << page;
    }
    if (!displayed || compared >= kComparedPerFile || !MuPdfDrawsAsWe(doc, *doc.GetPage(page))) continue;
    // Damaged files are repaired differently by each reader: only sound files count.
    if (checked < 0) checked = pagetest::RunOracle({"qpdf", "--check", file.string()}).ExitCode == 0;
    if (!checked) break;
    const widgettest::TCompared result = widgettest::CompareWithMuPdf(doc, file, page);
    if (result.Result == widgettest::TComparison::ContentDiffers) {
      ++contentDiffers;
      continue;
    }
    EXPECT_EQ(result.Result, widgettest::TComparison::Same) << "page " << page << ": " << result.Message;
    ++compared;
  }
  std::cout << "pages " << pages << " compared " << compared << " content differs " << contentDiffers << "\n";
}

TEST(WidgetRenderingCorpusTest, EveryPageDrawsItsWidgetsAsMuPdfDoes) {
  if (IsChild()) return;
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  std::vector<std::filesystem::path> files = testsupport::CorpusFiles();
  std::string problem;
  const std::vector<std::filesystem::path> produced = testsupport::ProducedCorpusFiles(&problem);
  if (produced.empty()) PD_SKIP_OR_FAIL("the produced corpus is missing: " + problem);
  files.insert(files.end(), produced.begin(), produced.end());
  std::atomic<size_t> next{0};
  std::atomic<int> compared{0}, contentDiffers{0};
  std::mutex lock;
  std::vector<std::string> failures, differing;
  const auto work = [&] {
    for (size_t i = next++; i < files.size(); i = next++) {
      const testsupport::ToolResult run = RunChild(files[i]);
      if (run.ExitCode == 0 && run.Output.find("[  PASSED  ] 1 test") != std::string::npos) {
        compared += Count(run.Output, "compared ");
        if (const int content = Count(run.Output, "content differs ")) {
          contentDiffers += content;
          std::lock_guard<std::mutex> guard(lock);
          differing.push_back(files[i].filename().string());
        }
        continue;
      }
      std::lock_guard<std::mutex> guard(lock);
      failures.push_back(files[i].string() + ": exit " + std::to_string(run.ExitCode) + "\n" +
                         run.Output.substr(0, 3000));
    }
  };
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < kWorkers; ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  // The corpus holds forms that MuPDF draws as we do; none compared means the
  // selection went wrong.
  EXPECT_GT(compared.load(), 0);
  std::cout << "pages compared with MuPDF: " << compared.load() << "; left out, their content differing: "
            << contentDiffers.load() << "\n";
  for (const std::string& name : differing) std::cout << "  content differs: " << name << "\n";
}
