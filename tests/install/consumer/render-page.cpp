// A program of a user of the installed rendering library: draws the sample's first page
// at 96 dpi into a PNG file and reads the file back.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QGuiApplication app(argc, argv);
  const std::string out = std::string(argv[2]) + ".png";
  pdcore::TkxPDDocument doc;
  doc.LoadDocument(std::string(argv[1]) + "/sample.pdf", false);
  QImage page;
  pdcore::RenderToBitmap(doc, page, 1, 96, 96, 0, true, false);
  if (page.isNull() || !page.save(QString::fromStdString(out), "PNG")) return 1;
  const QImage read(QString::fromStdString(out));
  std::printf("page 1: %dx%d\n", read.width(), read.height());
  // Something was drawn: not every pixel is the white of the paper.
  bool drawn = false;
  for (int y = 0; y < read.height() && !drawn; ++y)
    for (int x = 0; x < read.width() && !drawn; ++x) drawn = read.pixel(x, y) != qRgb(255, 255, 255);
  return read.size() == page.size() && drawn ? 0 : 1;
}
