// Test driver of the annotation objects: loads a PDF, reads every property of every
// annotation of every page and prints one line per annotation; optionally removes every
// annotation the pages list and saves in full. --quiet reads and prints nothing (the
// annotations are still made, and removed with --remove-all).
//
//   pdannots IN [--quiet] [--remove-all] [--out OUT]
//
// Exit status: 0 on success; 2 when the file cannot be loaded or saved (an exception of
// the engine or the platform, its message on standard error) or for bad arguments; 3
// for any other exception, which is a fault. A property that raises the engine's or the
// platform's exception is reported in its line and is no failure.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDPageAnnots.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/interactive/AnnotProbe.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
constexpr int kExitFault = 3;

[[noreturn]] void Usage(const std::string& AProblem) {
  std::fprintf(stderr, "pdannots: %s\nusage: pdannots IN [--quiet] [--remove-all] [--out OUT]\n", AProblem.c_str());
  std::exit(kExitFailure);
}

void RemoveAll(TkxPDPage& APage) {
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) APage.RemoveAnnots(annots->GetAnnots());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage("no input file");
  const std::string in = argv[1];
  std::string out;
  bool removeAll = false;
  bool quiet = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--remove-all")
      removeAll = true;
    else if (arg == "--quiet")
      quiet = true;
    else if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else
      Usage("unknown argument " + arg);
  }
  try {
    TkxPDDocument doc;
    doc.LoadDocument(in, false);
    const int32_t pages = doc.GetPageCount();
    for (int32_t number = 1; number <= pages; ++number) {
      TkxPDPage* page = doc.GetPage(number);
      if (!page) continue;
      if (TkxPDPageAnnots* annots = page->GetAnnots(); annots && !quiet)
        for (int32_t i = 0; i < annots->GetCount(); ++i)
          std::printf("%d %d%s\n", number, i, annotprobe::Describe(*annots->GetAnnot(i)).c_str());
      if (removeAll) RemoveAll(*page);
    }
    if (!out.empty()) {
      TkxPDSaveFlags flags;
      flags.Full = true;
      doc.SaveDocument(out, flags);
    }
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "pdannots: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdannots: unexpected: %s\n", e.what());
    return kExitFault;
  }
  return 0;
}
