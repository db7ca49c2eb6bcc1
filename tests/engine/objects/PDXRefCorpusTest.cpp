// Real files made by others: the qpdf test corpus (many of them damaged on purpose) and
// the files that independent producers make in the test setup. Every file opens or fails
// with the engine's exception, and every object fetches without a crash or a hang; where
// qpdf reads a file cleanly, the table agrees with qpdf's entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxTypes.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using namespace xreftest;
namespace fs = std::filesystem;

namespace {

// What qpdf says about a file.
struct TQpdfView {
  bool Clean = false;  // qpdf --check: no error, no warning
  struct TEntry {
    bool Compressed;
    uint32_t OffsetOrStream;
    uint32_t Index;
  };
  std::map<uint32_t, TEntry> Entries;
  uint32_t Root = 0;
  bool Encrypted = false;
};

constexpr const char* kToolTimeout = "30";

TQpdfView AskQpdf(const fs::path& AFile) {
  TQpdfView view;
  const testsupport::ToolResult check =
      testsupport::RunTool({"timeout", kToolTimeout, "qpdf", "--check", AFile.string()});
  view.Clean = check.ExitCode == 0 && check.Output.find("WARNING") == std::string::npos;
  if (!view.Clean) return view;
  const testsupport::ToolResult xref =
      testsupport::RunTool({"timeout", kToolTimeout, "qpdf", "--show-xref", AFile.string()});
  std::istringstream lines(xref.Output);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned num, gen, a, b;
    if (std::sscanf(line.c_str(), "%u/%u: uncompressed; offset = %u", &num, &gen, &a) == 3)
      view.Entries[num] = {false, a, gen};
    else if (std::sscanf(line.c_str(), "%u/%u: compressed; stream = %u, index = %u", &num, &gen, &a, &b) == 4)
      view.Entries[num] = {true, a, b};
  }
  const testsupport::ToolResult trailer =
      testsupport::RunTool({"timeout", kToolTimeout, "qpdf", "--show-object=trailer", AFile.string()});
  const size_t root = trailer.Output.find("/Root ");
  if (root != std::string::npos)
    view.Root = static_cast<uint32_t>(std::strtoul(trailer.Output.c_str() + root + 6, nullptr, 10));
  view.Encrypted = trailer.Output.find("/Encrypt ") != std::string::npos;
  return view;
}

// qpdf's views of many files, asked four at a time and kept for the run.
std::map<fs::path, TQpdfView> AskQpdfAll(const std::vector<fs::path>& AFiles) {
  std::map<fs::path, TQpdfView> views;
  constexpr size_t kWorkers = 4;
  for (size_t i = 0; i < AFiles.size(); i += kWorkers) {
    std::vector<std::future<TQpdfView>> batch;
    for (size_t k = i; k < std::min(AFiles.size(), i + kWorkers); ++k)
      batch.push_back(std::async(std::launch::async, AskQpdf, AFiles[k]));
    for (size_t k = 0; k < batch.size(); ++k) views[AFiles[i + k]] = batch[k].get();
  }
  return views;
}

struct TWalk {
  bool Opened = false;
  bool RepairedOnLoad = false;
  bool Repaired = false;
  std::string Failure;               // the engine's message when it did not open
  std::vector<uint32_t> Unreadable;  // qpdf lists them, we could not fetch them
  std::vector<std::string> Mismatches;
};

std::string EntryText(const TkxPDXRefEntry* AEntry) {
  if (!AEntry) return "none";
  static const char* kTypes[] = {"free", "uncompressed", "compressed"};
  return std::string(kTypes[AEntry->GetEntryType()]) + " " + std::to_string(AEntry->GetOffset()) + "/" +
         std::to_string(AEntry->GetGenNum());
}

// Loads the file, fetches every object the table knows (and what qpdf lists), and
// compares with qpdf's view when qpdf read the file cleanly.
TWalk Walk(const fs::path& AFile, const TQpdfView* AView) {
  TWalk walk;
  TReaderDoc doc;
  try {
    doc.Load(testsupport::ReadFile(AFile));
    walk.Opened = true;
  } catch (const EDocforge& e) {
    walk.Failure = e.what();
    return walk;
  }
  TkxPDXRef* xref = doc.Reader.GetXRef();
  walk.RepairedOnLoad = xref->GetPDFFixer()->GetIsXRefTableReConstructed();
  const bool compare = AView && AView->Clean && !AView->Encrypted;
  if (compare) {
    for (const auto& [num, qpdf] : AView->Entries) {
      const TkxPDXRefEntry* ours = xref->GetEntry(num);
      const bool same =
          ours &&
          (qpdf.Compressed ? ours->GetEntryType() == xeCompressed && ours->GetOffset() == qpdf.OffsetOrStream &&
                                 ours->GetGenNum() == qpdf.Index
                           : ours->GetEntryType() == xeUnCompressed && ours->GetOffset() == qpdf.OffsetOrStream);
      if (!same)
        walk.Mismatches.push_back(std::to_string(num) + ": qpdf " +
                                  (qpdf.Compressed ? "compressed " : "uncompressed ") +
                                  std::to_string(qpdf.OffsetOrStream) + ", ours " + EntryText(ours));
    }
    const TkxPDDictionary* trailer = AsDict(xref->GetTrailorDict());
    TkxPDBaseObject* root = trailer ? trailer->LookupRefObj("Root") : nullptr;
    const uint32_t ourRoot = root && root->IsIndirectRef() ? root->GetObjNumber() : 0;
    if (ourRoot != AView->Root)
      walk.Mismatches.push_back("/Root: qpdf " + std::to_string(AView->Root) + ", ours " + std::to_string(ourRoot));
  }
  const uint32_t size = xref->GetSize();
  for (uint32_t n = 0; n < size; ++n) {
    std::unique_ptr<TkxPDBaseObject> object;
    try {
      object = doc.Reader.Fetch(n);
    } catch (const EDocforge&) {
    }
    if (compare && !object && AView->Entries.count(n)) walk.Unreadable.push_back(n);
  }
  walk.Repaired = xref->GetPDFFixer()->GetIsXRefTableReConstructed();
  return walk;
}

void ExpectAgreement(const fs::path& AFile, const TWalk& AWalk, const TQpdfView& AView) {
  SCOPED_TRACE(AFile.filename().string());
  if (!AView.Clean) return;
  EXPECT_TRUE(AWalk.Opened) << AWalk.Failure;
  if (AView.Encrypted) return;
  // A repair is no failure here: qpdf reads some tables more leniently (text after an
  // entry's keyword) and does not check every entry (those of cross-reference streams
  // themselves); the repaired table has to agree all the same.
  std::string mismatches;
  for (size_t i = 0; i < AWalk.Mismatches.size() && i < 5; ++i) mismatches += AWalk.Mismatches[i] + "\n";
  EXPECT_TRUE(AWalk.Mismatches.empty()) << AWalk.Mismatches.size() << " entries differ from qpdf:\n" << mismatches;
  EXPECT_TRUE(AWalk.Unreadable.empty()) << AWalk.Unreadable.size() << " objects do not fetch, the first "
                                        << (AWalk.Unreadable.empty() ? 0 : AWalk.Unreadable[0]);
}

// ---- The qpdf test corpus

TEST(PDXRefCorpus, EveryFileOpensOrFailsAndAgreesWithQpdf) {
  PD_SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = testsupport::CorpusFiles();
  ASSERT_FALSE(files.empty());
  const bool haveQpdf = testsupport::OracleAvailable("qpdf") && testsupport::OracleAvailable("timeout");
  const std::map<fs::path, TQpdfView> views = haveQpdf ? AskQpdfAll(files) : std::map<fs::path, TQpdfView>{};
  size_t opened = 0, clean = 0, repaired = 0, cleanRepaired = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const fs::path& file : files) {
    const auto one = std::chrono::steady_clock::now();
    auto view = views.find(file);
    const TWalk walk = Walk(file, view == views.end() ? nullptr : &view->second);
    EXPECT_LT(std::chrono::steady_clock::now() - one, std::chrono::seconds(10)) << file;
    opened += walk.Opened;
    repaired += walk.Repaired;
    if (walk.RepairedOnLoad && view != views.end() && view->second.Clean) ++cleanRepaired;
    if (view != views.end()) {
      clean += view->second.Clean;
      ExpectAgreement(file, walk, view->second);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "corpus: %zu files, %zu opened (%zu repaired), %zu clean under qpdf (%zu of them repaired on "
      "load), walked in %.2f s\n",
      files.size(), opened, repaired, clean, cleanRepaired, seconds);
  // The floor: the files opened now (695 of 703) less a margin; a fault that stops real
  // files from opening fails here even where each file fails cleanly.
  constexpr size_t kMinOpenedPercent = 97;
  EXPECT_GE(opened * 100, kMinOpenedPercent * files.size()) << opened << " of " << files.size() << " opened";
}

// ---- Files of independent producers

class PDXRefProducers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testsupport::OracleAvailable("qpdf") || !testsupport::OracleAvailable("timeout")) return;
    const fs::path script = testsupport::SourceDir() / "tests/corpus/make-corpus.sh";
    if (!fs::exists(script)) return;
    Dir = std::make_unique<testsupport::TempDir>();
    testsupport::RunTool({"bash", script.string(), Dir->Path().string()});
    for (const auto& entry : fs::directory_iterator(Dir->Path()))
      if (entry.path().extension() == ".pdf") Files.push_back(entry.path());
    std::sort(Files.begin(), Files.end());
    Views = AskQpdfAll(Files);
  }
  static void TearDownTestSuite() {
    Files.clear();
    Views.clear();
    Dir.reset();
  }

  static std::unique_ptr<testsupport::TempDir> Dir;
  static std::vector<fs::path> Files;
  static std::map<fs::path, TQpdfView> Views;
};

std::unique_ptr<testsupport::TempDir> PDXRefProducers::Dir;
std::vector<fs::path> PDXRefProducers::Files;
std::map<fs::path, TQpdfView> PDXRefProducers::Views;

TEST_F(PDXRefProducers, EveryObjectFetchesAndTablesAgreeWithQpdf) {
  if (!Dir) GTEST_SKIP() << "qpdf or the corpus script is missing";
  ASSERT_FALSE(Files.empty());
  bool sawObjectStreams = false, sawLinearized = false;
  for (const fs::path& file : Files) {
    const TQpdfView& view = Views.at(file);
    const TWalk walk = Walk(file, &view);
    SCOPED_TRACE(file.filename().string());
    EXPECT_TRUE(view.Clean) << "qpdf does not read the producer's file cleanly";
    EXPECT_FALSE(walk.RepairedOnLoad);
    ExpectAgreement(file, walk, view);
    for (const auto& [num, entry] : view.Entries) sawObjectStreams |= entry.Compressed;
    sawLinearized |= file.filename().string().find("linear") != std::string::npos;
  }
  EXPECT_TRUE(sawObjectStreams);
  EXPECT_TRUE(sawLinearized);
}

}  // namespace
