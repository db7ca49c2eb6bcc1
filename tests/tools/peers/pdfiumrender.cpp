// A third peer for the render tests, where poppler and MuPDF part: PDFium through Qt PDF
// draws one page of a file into a PNG file, its size that of the page's crop box at the
// resolution, with its annotations.
//
//   pdfiumrender IN PAGE DPI OUT.png
//
// Exit status: 0 when the picture was written, 2 otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: pdfiumrender IN PAGE DPI OUT.png\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QPdfDocument doc;
  if (doc.load(QString::fromLocal8Bit(argv[1])) != QPdfDocument::Error::None) {
    std::fprintf(stderr, "pdfiumrender: cannot load %s\n", argv[1]);
    return 2;
  }
  const int page = std::atoi(argv[2]) - 1;
  const double dpi = std::atof(argv[3]);
  if (page < 0 || page >= doc.pageCount() || !(dpi > 0)) return 2;
  // The page's size in points, turned by its rotation; pixels rounded up as the peers do.
  const QSizeF points = doc.pagePointSize(page);
  const QSize size(static_cast<int>(std::ceil(points.width() * dpi / 72 - 0.001)),
                   static_cast<int>(std::ceil(points.height() * dpi / 72 - 0.001)));
  QPdfDocumentRenderOptions options;
  options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
  QImage image = doc.render(page, size, options);
  if (image.isNull()) return 2;
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  {
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
  }
  return out.save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 2;
}
