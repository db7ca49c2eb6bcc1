// Document-level actions (the open action and the catalog's triggers) and page-level
// actions (a page's open and close triggers).
#include "components/document/kxExPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDPageAction.h"

namespace pdcomps {

namespace {

// The component's triggers are the engine's, in the same order.
pdcore::TkxDocActionTrigger EngineTrigger(TkxDocActionTriggers ATrigger) {
  return static_cast<pdcore::TkxDocActionTrigger>(ATrigger);
}

// The cast goes by number alone and the compiler checks nothing, so a trigger added or moved in
// one enum needs the same change in the other, here and in the overload above.
pdcore::TkxPageActionTrigger EngineTrigger(TkxPageActionTriggers ATrigger) {
  return static_cast<pdcore::TkxPageActionTrigger>(ATrigger);
}

}  // namespace

// An action object may carry an open action, an additional one or both, and each is handled on its
// own; only the additional one uses the object's trigger type.
void TkxExPDFDocument::AddDocumentLevelAction(const TkxPDFDocumentLevelAction& AAction) {
  if (!FPDDoc) return;
  if (TkxPDFAction* open = AAction.GetOpenAction(); open && open->GetPDAction()) {
    AddDestination(open);
    FPDDoc->AddAction(open->GetPDAction(), pdcore::atBeforeDocOpen);
  }
  if (TkxPDFAction* additional = AAction.GetAdditionalAction(); additional && additional->GetPDAction()) {
    AddDestination(additional);
    FPDDoc->AddAction(additional->GetPDAction(), EngineTrigger(AAction.GetTriggerType()));
  }
}

void TkxExPDFDocument::AddPageLevelAction(const TkxPDFPageLevelAction& AAction, int32_t APageNo) {
  TkxPDFAction* action = AAction.GetAdditionalAction();
  if (!FPDDoc || !action || !action->GetPDAction()) return;
  // The page is resolved ahead of AddDestination, so a page number that CheckedPage throws on
  // leaves no destination behind. Without a document or an engine action the number is not looked
  // at.
  pdcore::TkxPDPage* page = CheckedPage(APageNo);
  AddDestination(action);
  page->AddAction(*action->GetPDAction(), EngineTrigger(AAction.GetTriggerType()));
}

void TkxExPDFDocument::RemoveExistingDocActions(TkxDocActionTriggers ATriggerType) {
  if (FPDDoc) FPDDoc->RemoveAction(EngineTrigger(ATriggerType));
}

void TkxExPDFDocument::RemoveExistingPageActions(int32_t APageNo, TkxPageActionTriggers ATriggerType) {
  if (FPDDoc) CheckedPage(APageNo)->RemoveAction(EngineTrigger(ATriggerType));
}

}  // namespace pdcomps
