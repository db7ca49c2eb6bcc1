// libFuzzer target: the annotations of any bytes loaded from memory: every property of
// every annotation of each page, the appearance each widget would show, new annotations
// written into the page, every annotation removed again, then a full save into memory.
#include <cstddef>
#include <cstdint>

#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAppearanceStream.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/interactive/AnnotProbe.h"

using namespace pdcore;
using fuzzdoc::Guarded;

namespace {

// Bounds that keep one input quick; they limit the work, not what the engine accepts.
constexpr size_t kMaxInput = 1 << 20;
constexpr int32_t kMaxPages = 32;

void WalkPage(TkxPDDocument& ADoc, TkxPDPage& APage) {
  if (TkxPDPageAnnots* annots = APage.GetAnnots())
    for (TkxPDAnnot* annot : annots->GetAnnots()) {
      (void)annotprobe::Describe(*annot);
      Guarded([&] {
        TkxPDAppearanceStream appearance(&ADoc, annot->GetBaseObject(), std::string());
        (void)appearance.GetDestRect();
        (void)appearance.GetXObject();
      });
    }
  Guarded([&] {
    TkxPDPolygonAnnot polygon;
    polygon.SetRect(TkxPDRect(10, 20, 30, 40));
    polygon.SetVertices("10,20,30,40,20,10");
    APage.InsertAnnotation(polygon);
    TkxPDMarkUpAnnot highlight(maHighlight);
    highlight.SetQuadPoints(1, 2, 3, 4, 5, 6, 7, 8);
    APage.InsertAnnotation(highlight);
    TkxPDLinkAnnot link;
    const TkxPDRect target(0, 10, 1, 0);
    link.SetAction(std::make_unique<TkxPDGoToAction>(
        std::make_unique<TkxPDDestination>(&ADoc, ADoc.GetPage(1), TkxPageDisplayOptions::FitZoom, &target)));
    APage.InsertAnnotation(link);
  });
  Guarded([&] {
    TkxPDPageAnnots* annots = APage.GetAnnots();
    for (int32_t left = annots ? annots->GetCount() : 0; left > 0 && annots->GetCount() > 0; --left)
      APage.RemoveAnnot(0);
  });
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
        if (TkxPDPage* page = doc.GetPage(n)) WalkPage(doc, *page);
      });
  });
  fuzzdoc::SaveFull(doc);
  return 0;
}
