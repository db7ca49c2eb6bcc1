// Test driver of the render device: draws pages of a PDF into PNG (or PPM) files.
//
//   pdrender IN [--password P] [--dpi N] [--first A] [--last B] [--rotate DEG] [--picture]
//            [--record-dpi R] [--stream] [--annots] [--ppm] --out PREFIX
//
// Writes PREFIX-<page>.png for every page from A (default 1) to B (default the last
// page) at N dots per inch (default 72), turned clockwise by DEG (a multiple of 90) on top
// of the page's own /Rotate. The page box is the crop box, as other renderers show it.
// --picture records each page as a page picture at R dots per inch (default N) and plays
// it into the image, instead of painting straight into the image; with --stream the
// picture goes through its binary form on the way. Pages are drawn as the screen shows
// them (their annotations as their flags allow there); --annots draws them as printed,
// widgets too. --ppm writes PREFIX-<page>.ppm files (binary RGB pixmaps) in place of PNG.
// Exit status: 0 on success, 2 on any failure (the exception's class and message on
// standard error), for a page that gives no picture and for bad arguments.
#include <cxxabi.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/render/PDDocumentRender.h"
#include "engine/render/PDImageDev.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/Classes.h"
#include "tests/tools/PngFile.h"
#include "tests/tools/PpmFile.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
// The resolutions the driver accepts.
constexpr double kMinDpi = 1, kMaxDpi = 4800;

struct TOptions {
  std::string Input, Password, Out;
  double Dpi = 72, RecordDpi = 0;
  int First = 1, Last = -1, Rotate = 0;
  bool Picture = false, Stream = false, Annots = false, Ppm = false;
};

[[noreturn]] void Usage(const std::string& AWhy) {
  std::fprintf(stderr,
               "pdrender: %s\nusage: pdrender IN [--password P] [--dpi N] [--first A] [--last B] [--rotate DEG] "
               "[--picture] [--record-dpi R] [--stream] [--annots] [--ppm] --out PREFIX\n",
               AWhy.c_str());
  std::exit(kExitFailure);
}

int IntArg(const char* AText, const std::string& AName) {
  char* end = nullptr;
  const long value = std::strtol(AText, &end, 10);
  if (!end || *end || value < -1000000 || value > 1000000) Usage("bad value for " + AName);
  return static_cast<int>(value);
}

TOptions Parse(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    auto resolution = [&]() {
      char* end = nullptr;
      const double dpi = std::strtod(value(), &end);
      if (!end || *end || !(dpi >= kMinDpi && dpi <= kMaxDpi)) Usage("bad resolution");
      return dpi;
    };
    if (arg == "--password") options.Password = value();
    else if (arg == "--dpi") options.Dpi = resolution();
    else if (arg == "--record-dpi") options.RecordDpi = resolution();
    else if (arg == "--stream") options.Stream = true;
    else if (arg == "--first") options.First = IntArg(value(), arg);
    else if (arg == "--last") options.Last = IntArg(value(), arg);
    else if (arg == "--rotate") options.Rotate = IntArg(value(), arg);
    else if (arg == "--picture") options.Picture = true;
    else if (arg == "--annots") options.Annots = true;
    else if (arg == "--ppm") options.Ppm = true;
    else if (arg == "--out") options.Out = value();
    else if (!arg.empty() && arg[0] == '-') Usage("unknown option " + arg);
    else if (options.Input.empty()) options.Input = arg;
    else Usage("more than one input");
  }
  if (options.Input.empty() || options.Out.empty()) Usage("IN and --out are needed");
  if (options.Rotate % 90 != 0) Usage("the rotation is a multiple of 90");
  if (options.RecordDpi == 0) options.RecordDpi = options.Dpi;
  return options;
}

// The page recorded unturned and played, turned, into an image of the turned size at
// the output resolution.
QImage ThroughPicture(TkxPDDocument& ADoc, int APage, const TOptions& AOptions) {
  gfx::TPicture picture;
  if (AOptions.Stream) {
    rtl::TMemoryStream stream;
    RenderToMetafile(ADoc, stream, APage, 0, 0, AOptions.RecordDpi, AOptions.RecordDpi, 0, true, AOptions.Annots, false);
    QByteArray bytes(static_cast<qsizetype>(stream.GetSize()), 0);
    stream.ReadBuffer(bytes.data(), bytes.size());
    if (!gfx::LoadPicture(bytes, picture)) return {};
  } else {
    picture = RecordPage(ADoc, APage, AOptions.RecordDpi, AOptions.RecordDpi, true, AOptions.Annots, false);
  }
  if (picture.IsEmpty()) return {};
  const int angle = ((AOptions.Rotate % 360) + 360) % 360;
  // The size the plain render gives the page at the output resolution: its crop box in
  // points, turned by its /Rotate.
  TkxPDPage* page = ADoc.GetPage(APage);
  if (!page) return {};
  const TkxPageSize box = page->GetPageSize();
  const double points = page->GetUserUnit() * AOptions.Dpi / 72;
  const bool turned = ((page->GetRotate() % 180) + 180) % 180 != 0;
  int32_t width = 0, height = 0;
  TkxPDImageDevice::PixelSize((turned ? box.Height : box.Width) * points, (turned ? box.Width : box.Height) * points,
                              width, height);
  const QSize frame(width, height);
  const QSize size = angle % 180 ? frame.transposed() : frame;
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  gfx::ReplayPicture(painter, picture, angle, size.width(), size.height());
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = Parse(argc, argv);
  try {
    TkxPDDocument doc;
    doc.Password = options.Password;
    doc.LoadDocument(options.Input, false);
    const int count = doc.GetPageCount();
    const int last = options.Last < 0 ? count : std::min(options.Last, count);
    bool missing = false;
    for (int page = std::max(1, options.First); page <= last; ++page) {
      const QImage image = options.Picture ? ThroughPicture(doc, page, options)
                                           : [&] {
                                               QImage direct;
                                               RenderToBitmap(doc, direct, page, options.Dpi, options.Dpi,
                                                              options.Rotate, true, options.Annots, false);
                                               return direct;
                                             }();
      if (image.isNull()) {
        // Every page asked for gives a picture: one that does not is a failure.
        std::fprintf(stderr, "pdrender: page %d gave no picture\n", page);
        missing = true;
        continue;
      }
      const std::string name = options.Out + "-" + std::to_string(page) + (options.Ppm ? ".ppm" : ".png");
      if (!(options.Ppm ? ppmfile::WriteRgb(image, name) : pngfile::WriteRgb(image, name))) {
        std::fprintf(stderr, "pdrender: cannot write %s\n", name.c_str());
        return kExitFailure;
      }
    }
    if (missing) return kExitFailure;
  } catch (const std::exception& e) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::fprintf(stderr, "%s: %s\n", status == 0 && name ? name : typeid(e).name(), e.what());
    std::free(name);
    return kExitFailure;
  }
  return 0;
}
