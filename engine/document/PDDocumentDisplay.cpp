// The engine document's display of pages into any output device.
#include "engine/content/PDExportDevice.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"

namespace pdcore {

void TkxPDDocument::DisplayPage(TkxPDExportDevice* ExportDev, int32_t PageNum, double hDPI, double vDPI,
                                int32_t Rotate, bool UseMediaBox, bool Crop, bool Printing, bool RenderAnnots) {
  TkxPDPage* page = GetPage(PageNum);
  if (!page) return;
  try {
    page->Display(ExportDev, hDPI, vDPI, Rotate, UseMediaBox, Crop, Printing, RenderAnnots);
  } catch (...) {
    if (!page->GetInheritedProp()) page->FreeResources();
    throw;
  }
  if (!page->GetInheritedProp()) page->FreeResources();
}

void TkxPDDocument::DisplayPages(TkxPDExportDevice* ExportDev, int32_t FirstPage, int32_t LastPage, double hDPI,
                                 double vDPI, int32_t Rotate, bool UseMediaBox, bool Crop, bool Printing,
                                 bool RenderAnnots) {
  for (int32_t page = FirstPage; page <= LastPage; ++page)
    DisplayPage(ExportDev, page, hDPI, vDPI, Rotate, UseMediaBox, Crop, Printing, RenderAnnots);
}

}  // namespace pdcore
