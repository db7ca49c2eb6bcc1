#pragma once
// What the document's AddPageLevelAction and AddDocumentLevelAction write: plain
// holders of actions and their triggers, which they neither own nor free.
#include "components/document/kxPDFActions.h"

namespace pdcomps {

// Written as the page's /AA /O and /C.
enum TkxPageActionTriggers { aatBeforePageOpen, aatAfterPageClose };
// Written as the catalog's /AA /WC, /WS, /DS, /WP, /DP, and /OpenAction.
enum TkxDocActionTriggers {
  aatBeforeDocClose, aatBeforeDocSave, aatAfterDocSave, aatBeforeDocPrint, aatAfterDocPrint, aatBeforeDocOpen
};

class TkxPDFPageLevelAction {
public:
  TkxPDFAction* GetAdditionalAction() const { return FAdditionalAction; }
  void SetAdditionalAction(TkxPDFAction* AValue) { FAdditionalAction = AValue; }
  TkxPageActionTriggers GetTriggerType() const { return FTriggerType; }
  void SetTriggerType(TkxPageActionTriggers AValue) { FTriggerType = AValue; }

private:
  TkxPDFAction* FAdditionalAction = nullptr;
  TkxPageActionTriggers FTriggerType = aatBeforePageOpen;
};

// The document's trigger hides the page's.
class TkxPDFDocumentLevelAction : public TkxPDFPageLevelAction {
public:
  TkxPDFAction* GetOpenAction() const { return FOpenAction; }
  void SetOpenAction(TkxPDFAction* AValue) { FOpenAction = AValue; }
  TkxDocActionTriggers GetTriggerType() const { return FTriggerType; }
  void SetTriggerType(TkxDocActionTriggers AValue) { FTriggerType = AValue; }

private:
  TkxPDFAction* FOpenAction = nullptr;
  TkxDocActionTriggers FTriggerType = aatBeforeDocClose;
};

}  // namespace pdcomps
