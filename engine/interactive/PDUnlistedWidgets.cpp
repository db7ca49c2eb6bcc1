/*
 * Collects the page's widgets that the form's field list misses. Each distinct /Annots entry
 * passes three steps: it must be a widget, it must not resolve to a listed field, and then the
 * catalog either supplies a field for it or a plain annotation is made.
 */
#include "engine/interactive/PDUnlistedWidgets.h"

#include <algorithm>
#include <unordered_set>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxUnlistedWidgets FindUnlistedWidgets(TkxPDPage& APage) {
  TkxUnlistedWidgets found;
  auto* document = dynamic_cast<TkxPDDocument*>(APage.GetParentDoc());
  TkxPDCatalog* catalog = document ? document->GetCatalog() : nullptr;
  TkxPDArray* annots = LookUpArray(APage.GetPageDict(), "Annots");
  if (!catalog || !annots) return found;
  std::unordered_set<const TkxPDFormField*> fields;
  std::unordered_set<uint64_t> widgets;
  // Entries beyond kxMaxPageAnnots are not looked at.
  const int32_t count = std::min(annots->GetLength(), kxMaxPageAnnots);
  for (int32_t i = 0; i < count; ++i) {
    TkxPDDictionary* widget = AsDictionary(annots->Get(i));
    const TkxPDBaseObject* subtype = widget ? widget->LookUp("Subtype") : nullptr;
    // The key is recorded only for widgets, and a repeated one is skipped so that it is not
    // collected twice.
    if (!subtype || !subtype->IsName("Widget") || !widgets.insert(AnnotDictKey(annots->GetRefObj(i))).second) continue;
    if (document->GetFormFieldByRef(annots->GetRefObj(i))) continue;
    if (TkxPDFormField* field = catalog->GetUnlistedField(widget)) {
      // Its rectangle is read on this page, as the page's list does for listed fields.
      field->SetParentElement(&APage);
      // Several widgets can share one field; the set keeps it to a single entry, placed at its
      // first widget.
      if (fields.insert(field).second) found.Fields.push_back(field);
    } else {
      found.Kindless.push_back(std::make_unique<TkxPDAnnot>(document, &APage, widget));
    }
  }
  return found;
}

}  // namespace pdcore
