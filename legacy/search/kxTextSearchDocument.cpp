// What binds the lines and the search to a loaded document: its pages' elements, read
// with fonts of the search's own. Kept apart so that the line builder and the search
// stand on their own.
#include <memory>
#include <utility>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxPageTextLines.h"
#include "legacy/search/kxMeasuringFonts.h"
#include "legacy/search/kxTextSearch.h"

namespace legacy {

std::unique_ptr<TkxPDFTextLines> GetPageTextLines(TkxExProPDFDocument& ADocument, TkxMeasuringFonts& AFonts,
                                                  int32_t APageNumber) {
  AFonts.ClearShown();
  std::unique_ptr<TkxPDFPageElementList> LElements = GetPageElements(ADocument, &AFonts, APageNumber, cElementText);
  AFonts.FillRunWidths(*LElements);
  AFonts.ClearShown();
  return BuildPageTextLines(*LElements);
}

TkxTextSearch::TkxTextSearch(TkxExProPDFDocument& ADocument) {
  FFontsOwner = std::make_unique<TkxMeasuringFonts>();
  FFonts = FFontsOwner.get();
  FPageCount = [&ADocument] { return ADocument.GetPageCount(); };
  FSource = [this, &ADocument](int32_t APage) { return GetPageTextLines(ADocument, *FFontsOwner, APage); };
}

}  // namespace legacy
