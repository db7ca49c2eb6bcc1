// Test driver of the document component's content side: text, search and image export
// of a PDF through TkxPDFDocument, for the comparison scripts.
//
//   pdcontent IN --text                     ExtractText of every page, to standard output
//   pdcontent IN --search WORD              SearchAll of WORD; prints the number of hits
//   pdcontent IN --images DIR DPI [RANGE [bmp|jpeg|emf|tiff|mtiff]]
//                                           SaveAsImage into DIR (BMP files by default)
//   pdcontent IN --textout MARKUP OUT       TextOut of the UTF-8 mark-up file MARKUP on
//                                           page 1 at (36, 72) points, saved to OUT
//
// Exit status: 0 on success; 2 when the file cannot be loaded or for bad arguments.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: pdcontent IN --text | --search WORD | --images DIR DPI [RANGE [TYPE]] | --textout MARKUP OUT\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Usage();
  QGuiApplication app(argc, argv);
  pdcomps::TkxPDFDocument doc;
  const std::string mode = argv[2];
  try {
    if (!doc.LoadFromFile(rtl::Utf8ToWide(argv[1]), u"")) return 2;
    if (mode == "--text") {
      const auto lines = doc.ExtractText(u"", false, true);
      std::string out;
      for (int i = 0; i < lines->GetCount(); ++i) out += rtl::WideToUtf8(lines->Get(i)) + "\n";
      std::fwrite(out.data(), 1, out.size(), stdout);
    } else if (mode == "--search" && argc >= 4) {
      pdcomps::TkxSearchStringList hits;
      doc.SearchAll(rtl::Utf8ToWide(argv[3]), {}, hits, 1);
      std::printf("%d\n", hits.GetCount());
    } else if (mode == "--images" && argc >= 5) {
      pdcomps::TkxImageProperties properties;
      properties.SetxDPI(std::atoi(argv[4]));
      properties.SetyDPI(std::atoi(argv[4]));
      const std::string type = argc >= 7 ? argv[6] : "bmp";
      const pdcomps::TkxImageType imageType = type == "jpeg"    ? pdcomps::itJPEG
                                              : type == "emf"   ? pdcomps::itEMF
                                              : type == "tiff"  ? pdcomps::itSinglePageTIFF
                                              : type == "mtiff" ? pdcomps::itMultiPageTIFF
                                                                : pdcomps::itBitmap;
      doc.SaveAsImage(argc >= 6 ? rtl::Utf8ToWide(argv[5]) : u"", imageType, rtl::Utf8ToWide(argv[3]), u"p",
                      &properties);
    } else if (mode == "--textout" && argc >= 5) {
      std::ifstream in(argv[3], std::ios::binary);
      const std::string markup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      doc.SetMeasurementUnit(pdcomps::muPoints);
      doc.TextOut(rtl::Utf8ToWide(markup), u"1", 36, 72);
      doc.SaveToFile(rtl::Utf8ToWide(argv[4]), false, false);
    } else {
      Usage();
    }
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "pdcontent: %s\n", e.what());
    return 2;
  }
  return 0;
}
