// A program of a user of the installed document component's content side: extracts the
// sample's text, searches a word of it and saves its first page as a bitmap.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "engine/objects/kxWidestrings.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QGuiApplication app(argc, argv);
  const std::u16string in = QString::fromLocal8Bit(argv[1]).toStdU16String() + u"/sample.pdf";
  pdcomps::TkxPDFDocument doc;
  if (!doc.LoadFromFile(in, u"")) return 1;
  const std::unique_ptr<pdcore::TkxWideStringList> text = doc.ExtractText(u"1", false);
  std::u16string all;
  for (int i = 0; text && i < text->GetCount(); ++i) all += text->Get(i) + u"\n";
  pdcomps::TkxSearchStringList hits;
  doc.SearchAll(u"Line", {}, hits, 1);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  doc.SaveAsImage(u"1", pdcomps::itBitmap, folder.toStdU16String(), u"page", nullptr);
  const QStringList images = QDir(folder).entryList({"*.bmp"}, QDir::Files);
  const QImage bitmap = images.isEmpty() ? QImage() : QImage(folder + "/" + images.front());
  std::printf("%zu characters of text, %d hits, %d image(s) of %dx%d\n", all.size(), hits.GetCount(),
              static_cast<int>(images.size()), bitmap.width(), bitmap.height());
  return all.find(u"Line number") != std::u16string::npos && hits.GetCount() > 0 && !bitmap.isNull() ? 0 : 1;
}
