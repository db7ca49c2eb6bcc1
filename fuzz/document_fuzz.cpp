// libFuzzer target: the engine document model over any bytes loaded from memory: page
// count, each page's boxes, rotation, actions and annotations, the outline tree, the
// catalog's settings, interactive form and XFA data, then a full save into memory.
#include <cstddef>
#include <cstdint>

#include "engine/document/PDAction.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDXFADocument.h"
#include "engine/interactive/PDPageAnnots.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;
using fuzzdoc::Guarded;

namespace {

// Bounds that keep one input quick; they limit the work, not what the engine accepts.
constexpr size_t kMaxInput = 1 << 20;
constexpr int32_t kMaxPages = 64;
constexpr int32_t kMaxBookmarks = 2048;

void WalkPage(TkxPDPage& APage) {
  (void)APage.GetMediaBox();
  (void)APage.GetCropBox();
  (void)APage.GetBleedBox();
  (void)APage.GetTrimBox();
  (void)APage.GetRotate();
  try {
    (void)APage.GetDuration();
  } catch (const rtl::Exception& e) {
    fuzzdoc::Tolerate(e);
  }
  (void)APage.GetActions();
  (void)APage.GetContents();
  (void)APage.GetResource();
  if (TkxPDPageAnnots* annots = APage.GetAnnots()) {
    (void)annots->GetAnnots();
    (void)annots->GetFormFieldCount();
  }
}

// Depth first, each item's children before its next sibling, with a bound on the items.
void WalkOutline(TkxPDBookmark* AItem, int32_t& ASeen) {
  for (; AItem && ASeen < kMaxBookmarks; AItem = AItem->GetNext()) {
    ++ASeen;
    (void)AItem->GetTitle();
    (void)AItem->GetCount();
    TkxPDColorValue color;
    (void)AItem->GetColor(color);
    (void)AItem->GetDestination();
    (void)AItem->GetAction();
    WalkOutline(AItem->GetFirstChild(), ASeen);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  rtl::TMemoryStream input;
  TkxPDDocument doc;
  if (!fuzzdoc::Load(doc, input, AData, ASize)) return 0;
  Guarded([&] {
    const int32_t count = doc.GetPageCount();
    for (int32_t n = 1; n <= count && n <= kMaxPages; ++n)
      Guarded([&] {
        if (TkxPDPage* page = doc.GetPage(n)) WalkPage(*page);
      });
  });
  Guarded([&] {
    int32_t seen = 0;
    if (TkxPDBookmark* root = doc.GetBookmarkRoot()) WalkOutline(root->GetFirstChild(), seen);
  });
  Guarded([&] {
    (void)doc.GetLayoutMode();
    (void)doc.GetPageMode();
    (void)doc.GetViewerPref();
    (void)doc.GetXMPMetadata();
  });
  Guarded([&] {
    TkxPDCatalog* catalog = doc.GetCatalog();
    if (!catalog) return;
    if (TkxPDBaseObject* form = catalog->GetAcroFormFieldDict()) (void)catalog->GetAcroFormField(form);
    Guarded([&] { (void)catalog->GetPDXFADoc(); });
  });
  Guarded([&] { (void)doc.GetSignatureFieldCount(); });
  fuzzdoc::SaveFull(doc);
  return 0;
}
