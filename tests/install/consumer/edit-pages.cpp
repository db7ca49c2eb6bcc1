// A program of a user of the installed engine: loads the sample, turns its first page,
// adds a page at the end, saves, and checks both in the saved file.
#include <cstdio>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string out = std::string(argv[2]) + ".pdf";
  pdcore::TkxPDDocument doc;
  doc.LoadDocument(std::string(argv[1]) + "/sample.pdf", false);
  const int pages = doc.GetPageCount();
  doc.GetPage(1)->SetRotate(90);
  doc.CreatePage(pages, pdcore::TkxPDRect(0, 0, 300, 400));
  pdcore::TkxPDSaveFlags flags;
  flags.Full = true;
  doc.SaveDocument(out, flags);

  pdcore::TkxPDDocument saved;
  saved.LoadDocument(out, false);
  std::printf("pages %d -> %d, rotation %d\n", pages, saved.GetPageCount(), saved.GetPage(1)->GetRotate());
  return saved.GetPageCount() == pages + 1 && saved.GetPage(1)->GetRotate() == 90 ? 0 : 1;
}
