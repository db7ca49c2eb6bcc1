#pragma once
// An output device that draws nothing and records nothing, but runs form XObjects as a
// drawing device does: what remains is the interpreter's own cost.
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDFormDisplay.h"
#include "engine/content/PDState.h"

namespace testsupport {

class TNullDevice : public pdcore::TkxPDExportDevice {
public:
  void DrawFormXObject(pdcore::TkxPDState* AState, pdcore::TkxPDForm* AForm) override {
    if (AState && AForm && !AState->GetGSSMaskOwned()) pdcore::DisplayFormXObject(*this, *AState, *AForm);
  }
};

}  // namespace testsupport
