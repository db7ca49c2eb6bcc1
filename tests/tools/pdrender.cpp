// Test driver of the render device: draws pages of a PDF into PNG files.
//
//   pdrender IN [--password P] [--dpi N] [--first A] [--last B] [--rotate DEG] [--picture]
//            [--annots] --out PREFIX
//
// Writes PREFIX-<page>.png for every page from A (default 1) to B (default the last
// page) at N dots per inch (default 72), turned clockwise by DEG (a multiple of 90) on top
// of the page's own /Rotate. The page box is the crop box, as other renderers show it.
// --picture records each page as a picture and replays it into the image, instead of
// painting straight into the image. Pages are drawn as the screen shows them (their
// annotations as their flags allow there); --annots draws them as printed, widgets too.
// Exit status: 0 on success, 2 on any failure (the exception's class and message on
// standard error), for a page that gives no picture and for bad arguments.
#include <cxxabi.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/rtl/Classes.h"
#include "tests/tools/PngFile.h"

using namespace pdcore;

namespace {

constexpr int kExitFailure = 2;
// The resolutions the driver accepts.
constexpr double kMinDpi = 1, kMaxDpi = 4800;

struct TOptions {
  std::string Input, Password, Out;
  double Dpi = 72;
  int First = 1, Last = -1, Rotate = 0;
  bool Picture = false, Annots = false;
};

[[noreturn]] void Usage(const std::string& AWhy) {
  std::fprintf(stderr,
               "pdrender: %s\nusage: pdrender IN [--password P] [--dpi N] [--first A] [--last B] [--rotate DEG] "
               "[--picture] [--annots] --out PREFIX\n",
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
    if (arg == "--password") options.Password = value();
    else if (arg == "--dpi") {
      char* end = nullptr;
      options.Dpi = std::strtod(value(), &end);
      if (!end || *end || !(options.Dpi >= kMinDpi && options.Dpi <= kMaxDpi)) Usage("bad resolution");
    } else if (arg == "--first") options.First = IntArg(value(), arg);
    else if (arg == "--last") options.Last = IntArg(value(), arg);
    else if (arg == "--rotate") options.Rotate = IntArg(value(), arg);
    else if (arg == "--picture") options.Picture = true;
    else if (arg == "--annots") options.Annots = true;
    else if (arg == "--out") options.Out = value();
    else if (!arg.empty() && arg[0] == '-') Usage("unknown option " + arg);
    else if (options.Input.empty()) options.Input = arg;
    else Usage("more than one input");
  }
  if (options.Input.empty() || options.Out.empty()) Usage("IN and --out are needed");
  if (options.Rotate % 90 != 0) Usage("the rotation is a multiple of 90");
  return options;
}

// The page recorded unturned and replayed, turned, into an image of the turned size.
QImage ThroughPicture(TkxPDDocument& ADoc, int APage, const TOptions& AOptions) {
  rtl::TMemoryStream stream;
  RenderToMetafile(ADoc, stream, APage, 0, 0, AOptions.Dpi, AOptions.Dpi, 0, true, AOptions.Annots, false);
  QByteArray bytes(static_cast<qsizetype>(stream.GetSize()), 0);
  stream.ReadBuffer(bytes.data(), bytes.size());
  QPicture picture;
  if (!gfx::LoadPicture(bytes, picture)) return {};
  const int angle = ((AOptions.Rotate % 360) + 360) % 360;
  const QSize frame = picture.boundingRect().size();
  const QSize size = angle % 180 ? frame.transposed() : frame;
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  gfx::ReplayPicture(painter, picture, angle, size.width(), size.height());
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = Parse(argc, argv);
  // Drawing into an image needs no application object (and its start-up: the platform
  // plugin, the font database); recording a picture does.
  std::unique_ptr<QGuiApplication> app;
  if (options.Picture) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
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
      const std::string name = options.Out + "-" + std::to_string(page) + ".png";
      if (!pngfile::WriteRgb(image, name)) {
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
