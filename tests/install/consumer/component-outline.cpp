// A program of a user of the installed document component: opens the sample, adds a
// bookmark to its last page, saves, and finds the bookmark in the saved file.
#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFOutline.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QGuiApplication app(argc, argv);
  const std::u16string in = QString::fromLocal8Bit(argv[1]).toStdU16String() + u"/sample.pdf";
  const std::u16string out = QString::fromLocal8Bit(argv[2]).toStdU16String() + u".pdf";
  pdcomps::TkxPDFDocument doc;
  if (!doc.LoadFromFile(in, u"")) return 1;
  const int last = doc.GetPageCount();
  pdcomps::TkxPDFDestination target(last, pdcomps::dtFit);
  if (!doc.GetBookmarkRoot()->AddChild(u"Last page \u00e9", &target, nullptr)) return 1;
  doc.SaveToFile(out, false, false);

  pdcomps::TkxPDFDocument saved;
  if (!saved.LoadFromFile(out, u"")) return 1;
  pdcomps::TkxPDFOutline* first = saved.GetBookmarkRoot()->GetChild();
  pdcomps::TkxPDFOutline* found =
      first ? first->GetByTitle(u"Last page \u00e9", pdcomps::bttDepthFirst, pdcomps::btdFullSubTree) : nullptr;
  const int page = found && found->GetDestination() ? found->GetDestination()->GetPageNo() : 0;
  std::printf("bookmark to page %d of %d\n", page, last);
  return page == last ? 0 : 1;
}
