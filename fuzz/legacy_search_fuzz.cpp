// libFuzzer target: the text search's page reading over any bytes loaded by the legacy
// document: the elements of the first pages (text, images, paths, widgets) with the
// search fonts, and the text lines built from them with the measuring fonts.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "legacy/kxPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxMeasuringFonts.h"
#include "legacy/search/kxPageTextLines.h"
#include "legacy/search/kxSearchFonts.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr int32_t kMaxPages = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  rtl::TMemoryStream stream;
  stream.WriteBuffer(AData, static_cast<int64_t>(ASize));
  stream.SetPosition(0);
  TkxPDFDocument doc;
  try {
    if (!doc.LoadFromStream(stream)) return 0;
  } catch (const rtl::Exception&) {
    return 0;
  }
  const int32_t pages = std::min(doc.GetPageCount(), kMaxPages);
  TkxSearchFonts fonts;
  for (int32_t page = 1; page <= pages; ++page) {
    try {
      (void)GetPageMediaBox(doc, muPoints, page);
    } catch (const rtl::Exception&) {
    }
    try {
      auto list = GetPageElements(doc, &fonts, page, cElementText | cElementImages | cElementPaths | cElementWidgets);
      auto lines = BuildPageTextLines(*list);
      for (int32_t i = 0; i < lines->Count(); ++i) (void)lines->GetString(i);
    } catch (const rtl::Exception&) {
    }
  }
  TkxMeasuringFonts measuring;
  for (int32_t page = 1; page <= pages; ++page) {
    try {
      auto lines = GetPageTextLines(doc, measuring, page);
      for (int32_t i = 0; i < lines->Count(); ++i) (void)lines->GetString(i);
    } catch (const rtl::Exception&) {
    }
  }
  return 0;
}
