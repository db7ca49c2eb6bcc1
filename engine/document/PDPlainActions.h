#pragma once
// The action kinds that carry no behaviour of their own: they wrap their dictionary,
// answer their type from /S and are written with /Type alone.
#include "engine/document/PDAction.h"

namespace pdcore {

#define PDCORE_PLAIN_ACTION(Name)                                                          \
  class Name : public TkxPDAction {                                                        \
  public:                                                                                  \
    Name(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) \
        : TkxPDAction(AParentDoc, AParentElement, ABaseObject) {}                          \
  };
PDCORE_PLAIN_ACTION(TkxPDThreadAction)
PDCORE_PLAIN_ACTION(TkxPDSoundAction)
PDCORE_PLAIN_ACTION(TkxPDMovieAction)
PDCORE_PLAIN_ACTION(TkxPDHideAction)
PDCORE_PLAIN_ACTION(TkxPDNamedAction)
PDCORE_PLAIN_ACTION(TkxPDRenditionAction)
PDCORE_PLAIN_ACTION(TkxPDTransitionAction)
PDCORE_PLAIN_ACTION(TkxPDGoTo3DViewAction)
// The optional-content state action; the factory makes none.
PDCORE_PLAIN_ACTION(TkxPDOCGSateAction)
#undef PDCORE_PLAIN_ACTION

}  // namespace pdcore
