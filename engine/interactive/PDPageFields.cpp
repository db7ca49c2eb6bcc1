// The page's form-field operations that belong to the form-field code.
#include "engine/document/PDCatalog.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

void TkxPDPage::AddFormField(TkxPDFormField& AField) { TkxPDFieldWriter(*this).AddFormField(AField); }

// Gives the value, as text, of the field or widget with object number ANumber, searching the
// page's annotations and their direct /Kids; empty when the document has no form dictionary or
// nothing matches.
std::string TkxPDPage::FindInAcroForms(uint32_t ANumber) {
  TkxPDArray* annots = LookUpArray(GetPageDict(), "Annots");
  if (!FormDictOf(FParentDoc) || !annots) return {};
  auto value = [](const TkxPDDictionary& AField) -> std::string {
    // A widget's value is its field's: /V inherited through /Parent.
    const TkxPDDictionary* owner = &AField;
    // The nearest /V wins, as the climb stops at the first dictionary that has one. The depth
    // limit ends a /Parent chain that loops back on itself.
    for (int32_t depth = 0; owner && !owner->LookUp("V") && depth < kxMaxFieldDepth; ++depth)
      owner = LookUpDict(owner, "Parent");
    TkxPDBaseObject* v = owner ? owner->LookUp("V") : nullptr;
    if (v && v->IsString()) return DecodeTextStringAnsi(static_cast<TkxPDString&>(*v));
    if (v && v->IsName()) return static_cast<TkxPDName*>(v)->GetValue();
    return {};
  };
  for (int32_t i = 0; i < annots->GetLength(); ++i) {
    TkxPDDictionary* annot = AsDictionary(annots->Get(i));
    if (!annot) continue;
    if (annot->GetObjNumber() == ANumber) return value(*annot);
    // A match among the kids takes the value from the annotation that lists them, so a /V in the
    // kid itself is not consulted.
    if (TkxPDArray* kids = LookUpArray(annot, "Kids"))
      for (int32_t k = 0; k < kids->GetLength(); ++k)
        if (TkxPDBaseObject* kid = kids->GetRefObj(k); kid && kid->GetObjNumber() == ANumber) return value(*annot);
  }
  return {};
}

}  // namespace pdcore
