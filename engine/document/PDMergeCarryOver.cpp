/*
 * Joins copied pages to their new document's catalog once TkxPDObjectCopier has made the copies.
 * The pages' annotations first get their /P, then widgets are followed up to their top fields,
 * which are listed in the target's form, and last the copied optional-content groups are listed in
 * the target's layer properties. The copier's map from source to target object numbers links the
 * two documents, so the copier that made the pages must be the one passed in. Target dictionaries
 * and arrays are made on demand.
 */
#include "engine/document/PDMergeCarryOver.h"

#include <set>
#include <string>
#include <unordered_set>

#include "engine/document/PDObjectCopier.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"

namespace pdcore {

namespace {

std::unique_ptr<TkxPDIndirectRef> RefTo(const TkxPDBaseObject& AObject) {
  // Generation 0 matches the copier, which gives every copy that generation.
  return std::make_unique<TkxPDIndirectRef>(AObject.GetObjNumber(), 0);
}

// The array under AKey of ADict, made (empty) when it is missing or no array.
TkxPDArray& EnsureArray(TkxPDDictionary& ADict, const char* AKey) {
  if (TkxPDArray* array = LookUpArray(&ADict, AKey)) return *array;
  ADict.SetKeyValue(AKey, std::make_unique<TkxPDArray>(ADict.GetParentDoc()));
  return *LookUpArray(&ADict, AKey);
}

TkxPDDictionary& EnsureDict(TkxPDDictionary& ADict, const char* AKey) {
  if (TkxPDDictionary* dict = LookUpDict(&ADict, AKey)) return *dict;
  ADict.SetKeyValue(AKey, std::make_unique<TkxPDDictionary>(ADict.GetParentDoc()));
  return *LookUpDict(&ADict, AKey);
}

// Compares the stored references by object number without resolving them; a null array lists
// nothing, and direct elements do not match.
bool ListsNumber(const TkxPDArray* AArray, uint32_t ANumber) {
  if (!AArray) return false;
  for (int32_t i = 0; i < AArray->GetLength(); ++i) {
    const TkxPDBaseObject* stored = AArray->GetRefObj(i);
    if (stored && stored->IsIndirectRef() && stored->GetObjNumber() == ANumber) return true;
  }
  return false;
}

std::string FieldName(const TkxPDDictionary& AField) {
  const TkxPDBaseObject* title = AField.LookUp("T");
  return title && title->IsString() ? static_cast<const TkxPDString*>(title)->GetHexToString() : std::string();
}

// Annotations of the copy point at the copy.
void PointAnnotationsAt(TkxPDDictionary& APage) {
  TkxPDArray* annots = LookUpArray(&APage, "Annots");
  // The copier leaves /P out, so it is set here; a direct page has no object number for the
  // reference to name.
  if (!annots || APage.IsDirectObject()) return;
  for (int32_t i = 0; i < annots->GetLength(); ++i)
    if (TkxPDDictionary* annot = AsDictionary(annots->Get(i))) annot->SetKeyValue("P", RefTo(APage));
}

// /Subtype /Widget, a name held in its slot compared there without becoming an object
// (every copied annotation is asked).
bool IsWidget(const TkxPDDictionary& AAnnot) {
  const TkxDict& storage = *AAnnot.GetStorage();
  const int32_t index = storage.Find("Subtype");
  if (index < 0) return false;
  const TkxValueSlot& slot = storage.GetEntries()[static_cast<size_t>(index)].Value;
  if (slot.IsInline() && slot.Kind() == TkxValueSlot::TKind::Name) return slot.IsNameText("Widget");
  const TkxPDBaseObject* subtype = AAnnot.LookUp("Subtype");
  return subtype && subtype->IsName("Widget");
}

// The top fields of the widgets on APages, each once, in page order.
std::vector<TkxPDDictionary*> TopFields(const std::vector<TkxPDDictionary*>& APages) {
  std::vector<TkxPDDictionary*> result;
  std::unordered_set<const TkxPDDictionary*> seen;
  for (TkxPDDictionary* page : APages) {
    TkxPDArray* annots = LookUpArray(page, "Annots");
    for (int32_t i = 0; annots && i < annots->GetLength(); ++i) {
      TkxPDDictionary* field = AsDictionary(annots->Get(i));
      if (!field) continue;
      if (!IsWidget(*field) && !field->LookUp("FT")) continue;
      // A widget under B under A, where A has no /Parent, yields A. The self-parent test ends the
      // shortest loop, and the depth bound ends longer ones.
      for (int depth = 0; depth < kxMaxFieldDepth; ++depth) {
        TkxPDDictionary* parent = LookUpDict(field, "Parent");
        if (!parent || parent == field) break;
        field = parent;
      }
      // Direct fields are dropped because /Fields receives references by object number; the set
      // makes three buttons under one parent yield a single entry.
      if (!field->IsDirectObject() && seen.insert(field).second) result.push_back(field);
    }
  }
  return result;
}

// The copied fields join the target's form, a top name that is taken already getting a
// number ("name_2", ...), so that no two fields share a full name.
void CarryOverFields(TkxPDObjectCopier& ACopier, const TkxPDDictionary* ASourceCatalog, TkxPDDictionary& ATarget,
                     const std::vector<TkxPDDictionary*>& APages) {
  const std::vector<TkxPDDictionary*> tops = TopFields(APages);
  // Read before EnsureDict below can make the form, since the last step must know whether the
  // target had its own.
  const bool hadForm = LookUpDict(&ATarget, "AcroForm") != nullptr;
  const TkxPDDictionary* sourceForm = ASourceCatalog ? LookUpDict(ASourceCatalog, "AcroForm") : nullptr;
  if (tops.empty()) {
    // The source's form asked viewers to build field appearances; a target without a
    // form of its own keeps that request.
    const TkxPDBaseObject* need = sourceForm ? sourceForm->LookUp("NeedAppearances") : nullptr;
    if (hadForm || !need) return;
    EnsureDict(ATarget, "AcroForm").Add("NeedAppearances", need->Clone());
    ATarget.SetIsChanged(true);
    return;
  }
  TkxPDDictionary& form = EnsureDict(ATarget, "AcroForm");
  TkxPDArray& fields = EnsureArray(form, "Fields");
  std::set<std::string> names;
  for (int32_t i = 0; i < fields.GetLength(); ++i)
    if (const TkxPDDictionary* field = AsDictionary(fields.Get(i))) names.insert(FieldName(*field));
  for (TkxPDDictionary* top : tops) {
    // Must come before the name test: a listed field already has its own name in the set and would
    // be renamed against itself.
    if (ListsNumber(&fields, top->GetObjNumber())) continue;
    const std::string name = FieldName(*top);
    if (!name.empty() && names.count(name)) {
      // With "Total" and "Total_2" taken, the loop settles on "Total_3". Suffixes run from 2 to
      // 9999; when all are taken the field keeps its name.
      for (int n = 2; n < kxMaxFieldRenames; ++n) {
        const std::string renamed = name + "_" + std::to_string(n);
        if (names.count(renamed)) continue;
        top->SetKeyValue("T", std::make_unique<TkxPDString>(renamed, false));
        break;
      }
    }
    // Read again because /T may just have changed; adding it lets the next copied field clash with
    // this one too.
    names.insert(FieldName(*top));
    fields.Add(RefTo(*top));
  }
  // A new form takes what the source's form says about all its fields.
  if (!hadForm && sourceForm) {
    // Copying through ACopier turns what /DR refers to into target objects; a missing key copies
    // to null and is skipped.
    for (const char* key : {"DA", "DR", "NeedAppearances", "Q"})
      if (std::unique_ptr<TkxPDBaseObject> value = ACopier.Copy(sourceForm->LookUp(key))) form.Add(key, std::move(value));
  }
  ATarget.SetIsChanged(true);
}

// The source's groups that the copies use join the target's, with their state and order.
void CarryOverLayers(TkxPDObjectCopier& ACopier, const TkxPDDictionary* ASourceCatalog, TkxPDDictionary& ATarget) {
  const TkxPDDictionary* source = ASourceCatalog ? LookUpDict(ASourceCatalog, "OCProperties") : nullptr;
  const TkxPDArray* groups = source ? LookUpArray(source, "OCGs") : nullptr;
  if (!groups) return;
  const TkxPDDictionary* sourceConfig = LookUpDict(source, "D");
  const TkxPDBaseObject* baseState = sourceConfig ? sourceConfig->LookUp("BaseState") : nullptr;
  const bool baseOff = baseState && baseState->IsName("OFF");
  const TkxPDArray* sourceOn = sourceConfig ? LookUpArray(sourceConfig, "ON") : nullptr;
  const TkxPDArray* sourceOff = sourceConfig ? LookUpArray(sourceConfig, "OFF") : nullptr;
  for (int32_t i = 0; i < groups->GetLength(); ++i) {
    // Taken unresolved, because the copier's map is keyed by the source's object number.
    const TkxPDBaseObject* stored = groups->GetRefObj(i);
    if (!stored || !stored->IsIndirectRef()) continue;
    const uint32_t copied = ACopier.CopiedNumber(stored->GetObjNumber());
    if (copied == 0) continue;  // no copied page uses it
    // Made inside the loop so that a target receives /OCProperties only once a copied group needs
    // it.
    TkxPDDictionary& target = EnsureDict(ATarget, "OCProperties");
    TkxPDArray& targetGroups = EnsureArray(target, "OCGs");
    if (ListsNumber(&targetGroups, copied)) continue;
    targetGroups.Add(std::make_unique<TkxPDIndirectRef>(copied, 0));
    TkxPDDictionary& config = EnsureDict(target, "D");
    // With the base off, groups 12 and 15, and /ON listing 12, group 12 is on and 15 is off; a
    // group listed under /OFF is off whatever the base.
    const bool off = ListsNumber(sourceOff, stored->GetObjNumber()) ||
                     (baseOff && !ListsNumber(sourceOn, stored->GetObjNumber()));
    const TkxPDBaseObject* targetBase = config.LookUp("BaseState");
    const bool targetBaseOff = targetBase && targetBase->IsName("OFF");
    // Only a difference from the target's base state is listed: a group that is off goes into /OFF
    // when the target's base is on, and needs no entry when that base is off.
    if (off && !targetBaseOff) EnsureArray(config, "OFF").Add(std::make_unique<TkxPDIndirectRef>(copied, 0));
    if (!off && targetBaseOff) EnsureArray(config, "ON").Add(std::make_unique<TkxPDIndirectRef>(copied, 0));
    EnsureArray(config, "Order").Add(std::make_unique<TkxPDIndirectRef>(copied, 0));
    ATarget.SetIsChanged(true);
  }
}

}  // namespace

void CarryOverFromSource(TkxPDObjectCopier& ACopier, const TkxPDDictionary* ASourceCatalog,
                         TkxPDDictionary& ATargetCatalog, const std::vector<TkxPDDictionary*>& APages) {
  for (TkxPDDictionary* page : APages)
    if (page) PointAnnotationsAt(*page);
  CarryOverFields(ACopier, ASourceCatalog, ATargetCatalog, APages);
  // Runs after the fields because copying the form's /DR can bring further groups into the
  // copier's map.
  CarryOverLayers(ACopier, ASourceCatalog, ATargetCatalog);
}

}  // namespace pdcore
