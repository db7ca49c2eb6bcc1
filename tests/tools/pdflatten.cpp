// pdflatten IN OUT [PAGES]: loads IN with the document component, flattens every form
// field of the pages (all pages without PAGES) and saves OUT in full; prints the field
// counts before and after. Exit code 2 on an exception (class and message on stderr).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "components/document/kxPDFDoc.h"
#include "platform/rtl/CodePage.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pdflatten IN OUT [PAGES]\n");
    return 1;
  }
  try {
    pdcomps::TkxPDFDocument doc;
    if (!doc.LoadFromFile(std::filesystem::path(argv[1]).u16string(), u"")) {
      std::fprintf(stderr, "pdflatten: %s needs a password\n", argv[1]);
      return 2;
    }
    const int32_t before = doc.GetFormFieldCount();
    doc.FlattenFormFieldsOnPage(argc > 3 ? rtl::Utf8ToWide(argv[3]) : std::u16string());
    const int32_t after = doc.GetFormFieldCount();
    doc.SaveToFile(std::filesystem::path(argv[2]).u16string(), false, false);
    std::printf("fields %d, after flattening %d\n", before, after);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdflatten: %s\n", e.what());
    return 2;
  }
}
