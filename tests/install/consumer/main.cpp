// A program of a user of the installed toolkit: makes a blank document, saves it, loads
// the file again and prints its page count.
#include <cstdio>

#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  pdcore::TkxPDDocument made;
  made.NewDocument(pdcore::TkxPDRect(0, 0, 595, 842));
  pdcore::TkxPDSaveFlags flags;
  flags.Full = true;
  made.SaveDocument(argv[1], flags);
  pdcore::TkxPDDocument loaded;
  loaded.LoadDocument(argv[1], false);
  std::printf("pages %d\n", loaded.GetPageCount());
  return loaded.GetPageCount() == 1 ? 0 : 1;
}
