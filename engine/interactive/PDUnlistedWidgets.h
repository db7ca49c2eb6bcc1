#pragma once
// The widget annotations of a page that the form's /Fields does not reach (a kid whose
// field is not listed, or a form without /Fields): what flattening must still turn into
// page content, since the page's annotation list leaves them out.
#include <memory>
#include <vector>

namespace pdcore {

class TkxPDAnnot;
class TkxPDFormField;
class TkxPDPage;

struct TkxUnlistedWidgets {
  // One per field, in /Annots order of its first widget: made and owned by the catalog
  // (TkxPDCatalog::GetUnlistedField).
  std::vector<TkxPDFormField*> Fields;
  // Widgets whose field has no kind: plain annotation objects over them.
  std::vector<std::unique_ptr<TkxPDAnnot>> Kindless;
};

TkxUnlistedWidgets FindUnlistedWidgets(TkxPDPage& APage);

}  // namespace pdcore
