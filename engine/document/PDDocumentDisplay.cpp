// The engine document's display of pages into any output device.
#include "engine/content/PDExportDevice.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"

namespace pdcore {

namespace {

// After a display the page lets go of what the display built, so that showing page
// after page does not keep every page's contents and fonts. A page read from the page
// tree keeps its inherited attributes and what was made before the display.
void ReleaseAfterDisplay(TkxPDPage& APage, const TkxPDPage::TDisplayCaches& ABefore) {
  if (!APage.GetInheritedProp())
    APage.FreeResources();
  else
    APage.FreeDisplayCaches(ABefore);
}

}  // namespace

void TkxPDDocument::DisplayPage(TkxPDExportDevice* ExportDev, int32_t PageNum, double hDPI, double vDPI,
                                int32_t Rotate, bool UseMediaBox, bool Crop, bool Printing, bool RenderAnnots) {
  TkxPDPage* page = GetPage(PageNum);
  if (!page) return;
  const TkxPDPage::TDisplayCaches before = page->GetDisplayCaches();
  try {
    page->Display(ExportDev, hDPI, vDPI, Rotate, UseMediaBox, Crop, Printing, RenderAnnots);
  } catch (...) {
    ReleaseAfterDisplay(*page, before);
    throw;
  }
  ReleaseAfterDisplay(*page, before);
}

void TkxPDDocument::DisplayPages(TkxPDExportDevice* ExportDev, int32_t FirstPage, int32_t LastPage, double hDPI,
                                 double vDPI, int32_t Rotate, bool UseMediaBox, bool Crop, bool Printing,
                                 bool RenderAnnots) {
  for (int32_t page = FirstPage; page <= LastPage; ++page)
    DisplayPage(ExportDev, page, hDPI, vDPI, Rotate, UseMediaBox, Crop, Printing, RenderAnnots);
}

}  // namespace pdcore
