// Real damaged and encrypted files through the component: every sampled file either
// loads (and then reports its pages, information, metadata, outline and annotations,
// saves its attachments, gets an annotation, has its first page extracted and the
// whole merged after it, and saves again) or
// raises a clear exception; none crashes or hangs. Each file runs in a child process
// bounded in time and memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <filesystem>

#include "components/document/kxPDFDoc.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace pdcomps;

constexpr const char* kChildFlag = "--component-corpus-child";
constexpr const char* kChildSeconds = "20";
constexpr const char* kChildMemory = "--as=3221225472";
// One file in this many: the engine's own corpus tests read them all.
constexpr size_t kSampleStep = 5;
constexpr int kPagesLooked = 3;
// The address sanitizer reserves its shadow memory up front: no address-space bound then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBoundMemory = false;
#else
constexpr bool kBoundMemory = true;
#endif

// Every item's title, target and children, as an outline panel reads them.
int WalkOutline(TkxPDFOutline* AFirst) {
  int items = 0;
  for (TkxPDFOutline* item = AFirst; item; item = item->GetNext()) {
    ++items;
    item->GetTitle();
    if (TkxPDFDestination* destination = item->GetDestination()) destination->GetTop();
    item->GetAction();
    items += WalkOutline(item->GetChild());
  }
  return items;
}

// The outline, and the first page moved to another component and merged back.
void ExerciseNavigation(TkxPDFDocument& ADoc) {
  TkxPDFOutline* root = ADoc.GetBookmarkRoot();
  std::printf("outline items %d\n", root ? WalkOutline(root->GetChild()) : 0);
  if (ADoc.GetPageCount() < 1) return;
  TkxPDFDocument part;
  part.SetMergeOptions({moIncludeOutlines});
  ADoc.ExtractPagesTo(part, u"1");
  part.MergeDocs(std::vector<TkxMergeItem>{&ADoc});
  std::printf("merged pages %d\n", part.GetPageCount());
}

// The annotations of the first pages as a viewer reads them, the files the document
// carries saved into a folder of its own, and a new annotation on page 1.
void ExerciseAnnotations(TkxPDFDocument& ADoc) {
  int annotations = 0;
  for (int page = 1; page <= std::min(ADoc.GetPageCount(), kPagesLooked); ++page) {
    std::unique_ptr<TkxAnnotationList> list = ADoc.GetAnnotations(page);
    for (int32_t i = 0; list && i < list->GetCount(); ++i, ++annotations) {
      TkxPDFAnnotation& annot = *list->GetAnnotation(i);
      annot.GetRectTop();
      annot.GetContents();
      annot.GetBackgroundColor();
      annot.GetBorderWidth();
      annot.GetOpacity();
      if (auto* link = dynamic_cast<TkxPDFLinkAnnotation*>(&annot)) {
        link->GetAction();
        if (TkxPDFDestination* destination = link->GetDestination()) destination->GetPageNo();
      }
      if (auto* attachment = dynamic_cast<TkxPDFFileAttachment*>(&annot)) {
        attachment->GetFileName();
        rtl::TMemoryStream data;
        attachment->SaveToStream(data);
      }
    }
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kxattachments-" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  ADoc.SaveFileAttachmentTo(folder.u16string());
  const auto saved = std::distance(std::filesystem::directory_iterator(folder), {});
  std::filesystem::remove_all(folder);
  std::printf("annotations %d attachments saved %ld\n", annotations, static_cast<long>(saved));
  if (ADoc.GetPageCount() < 1) return;
  TkxPDFSquareAnnotation square;
  square.SetBounds(10, 10, 50, 50);
  ADoc.InsertAnnotation(square, 1);
}

// Everything a caller of the component would read of a loaded document.
void Exercise(TkxPDFDocument& ADoc) {
  std::printf("pages %d hash %u\n", ADoc.GetPageCount(), ADoc.GetDocumentHash());
  for (int page = 1; page <= std::min(ADoc.GetPageCount(), kPagesLooked); ++page) {
    ADoc.GetPageSize(page, muPixels);
    ADoc.GetPageCropBox(page, muPoints);
    ADoc.GetPageMediaBox(page);
    ADoc.GetPageRotate(page);
  }
  if (TkxPDFInfo* info = ADoc.GetDocInfo()) {
    info->GetTitle();
    info->GetAuthor();
    info->GetProducer();
  }
  if (TkxPDFViewerPreferences* prefs = ADoc.GetViewerPreferences()) prefs->GetHideToolbar();
  ADoc.GetPageMode();
  ADoc.GetPageLayout();
  ADoc.GetXMLMetaData();
  ExerciseAnnotations(ADoc);
  ExerciseNavigation(ADoc);
  rtl::TMemoryStream saved;
  ADoc.SaveToStream(saved, false);
  ADoc.LoadFromStream(saved, u"");
}

int ChildMain(const std::string& AFile) {
  try {
    TkxPDFDocument doc;
    // The corpus's encrypted files mostly open with an empty user password.
    doc.OnPassword = [](TkxCustomPDFDocument*, std::u16string& APassword, bool& AContinue, int32_t ATries) {
      APassword.clear();
      AContinue = ATries == 0;
    };
    if (doc.LoadFromFile(std::filesystem::path(AFile).u16string(), u"")) {
      Exercise(doc);
      std::printf("COMPONENT-RESULT LOADED\n");
    } else {
      std::printf("COMPONENT-RESULT NOTLOADED\n");
    }
  } catch (const rtl::Exception& e) {
    std::printf("COMPONENT-RESULT ERROR %s\n", e.what());
  }
  std::fflush(stdout);
  return 0;
}

// The test program answers the child flag itself, before GoogleTest starts.
struct TChildHook {
  TChildHook() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    if (args.size() >= 3 && args[1] == kChildFlag) std::_Exit(ChildMain(args[2]));
  }
} GChildHook;

std::string SelfPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

TEST(ComponentCorpus, SampledFilesLoadOrRaiseCleanly) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("timeout");
  PD_SKIP_WITHOUT_TOOL("prlimit");
  const std::vector<std::filesystem::path> files = testsupport::CorpusFiles();
  int loaded = 0;
  int sampled = 0;
  for (size_t i = 0; i < files.size(); i += kSampleStep) {
    ++sampled;
    std::vector<std::string> args = {"timeout", "-s", "KILL", kChildSeconds};
    if (kBoundMemory) args.insert(args.end(), {"prlimit", kChildMemory});
    args.insert(args.end(), {SelfPath(), kChildFlag, files[i].string()});
    const testsupport::ToolResult result = testsupport::RunTool(args);
    const size_t mark = result.Output.rfind("COMPONENT-RESULT ");
    EXPECT_TRUE(result.ExitCode == 0 && mark != std::string::npos)
        << files[i] << " exit " << result.ExitCode << "\n" << result.Output.substr(0, 2000);
    if (mark != std::string::npos && result.Output.compare(mark + 17, 6, "LOADED") == 0) ++loaded;
  }
  // Most of the corpus opens: a component that loads nothing fails here.
  EXPECT_GT(loaded, sampled / 2) << loaded << " of " << sampled;
}

}  // namespace
