/*
 * Edits and reads the page dictionary's /AA entry. Adding and removing work on the dictionary
 * directly and find their entry through TriggerKey, so an unknown trigger or a page without a
 * dictionary changes nothing. Reading instead builds an action object from /AA on first use and
 * keeps it until FreeAction; a null result is not kept, so the next call looks again.
 */
#include "engine/document/PDPageAction.h"

#include "engine/document/PDAction.h"
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// The /AA key of a trigger; null outside the two triggers.
const char* TriggerKey(TkxPageActionTrigger ATrigger) {
  switch (ATrigger) {
    case atBeforePageOpen: return "O";
    case atAfterPageClose: return "C";
  }
  return nullptr;
}

}  // namespace

TkxPDPageAction::TkxPDPageAction(TkxPDPage* APage) : FPage(APage) {}

// Defined here, where TkxPDAction is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete it.
TkxPDPageAction::~TkxPDPageAction() = default;

void TkxPDPageAction::AddAction(TkxPDAction& AAction, TkxPageActionTrigger ATriggerType) {
  TkxPDDictionary* page = FPage->GetPageDict();
  const char* key = TriggerKey(ATriggerType);
  if (!page || !key) return;
  auto actionDict = TkxPDActionWriter::CreateActionDict(AAction, advPage, FPage, page->GetParentDoc());
  TkxPDBaseObject* aa = page->LookUp("AA");
  // An /AA that is not a dictionary falls through and is replaced by a fresh one.
  if (aa && aa->IsDict()) {
    static_cast<TkxPDDictionary*>(aa)->SetKeyValue(key, std::move(actionDict));
    page->SetIsChanged(true);
    return;
  }
  auto fresh = std::make_unique<TkxPDDictionary>(page->GetParentDoc());
  fresh->Add(key, std::move(actionDict));
  page->SetKeyValue("AA", std::move(fresh));
}

TkxPDAction* TkxPDPageAction::GetActions() {
  if (!FAdditionalAction)
    if (TkxPDDictionary* page = FPage->GetPageDict())
      if (TkxPDBaseObject* aa = page->LookUp("AA"))
        FAdditionalAction = TkxPDAction::MakeAction(FPage->GetParentDoc(), FPage, aa);
  return FAdditionalAction.get();
}

void TkxPDPageAction::RemoveAction(TkxPageActionTrigger ATriggerType) {
  TkxPDDictionary* page = FPage->GetPageDict();
  const char* key = TriggerKey(ATriggerType);
  TkxPDBaseObject* aa = page && key ? page->LookUp("AA") : nullptr;
  if (!aa || !aa->IsDict()) return;
  static_cast<TkxPDDictionary*>(aa)->Remove(key);
  page->SetIsChanged(true);
}

void TkxPDPageAction::FreeAction() { FAdditionalAction.reset(); }

}  // namespace pdcore
