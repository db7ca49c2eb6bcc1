// External objects (Do) and shadings (sh).
#include <exception>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDPattern.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDResource.h"

namespace pdcore {

void TkxPDContentStream::DrawForm(TkxPDForm* AForm) {
  try {
    FExportDev->DrawFormXObject(FState, AForm);
  } catch (const std::exception&) {
    // A broken form ends itself, not the stream that draws it.
  }
}

// The first operand names the entry in the page's resources; without resources, or with a name
// they don't hold, the operator does nothing. A PostScript XObject is accepted but draws nothing.
void TkxPDContentStream::OpXObject(const TkxArgumentList& Args, int32_t) {
  TkxPDXObject* xobject = FPageResource ? FPageResource->LookUpXObject(Args[0].GetText()) : nullptr;
  if (!xobject) return;
  switch (xobject->GetSubType()) {
    case xtImage: {
      auto* image = static_cast<TkxPDImage*>(xobject);
      // The image borrows the graphics state for this one draw; the pointer is cleared once
      // DrawImage returns, so the image doesn't hold on to it.
      image->SetState(FState);
      FExportDev->DrawImage(FState, image);
      image->SetState(nullptr);
      break;
    }
    case xtForm: DrawForm(static_cast<TkxPDForm*>(xobject)); break;
    case xtPostScript: break;
  }
}

void TkxPDContentStream::OpShFill(const TkxArgumentList& Args, int32_t) {
  if (!FPageResource) return;
  TkxPDPattern* shading = FPageResource->LookUpPattern(Args[0].GetText(), ptShading);
  FExportDev->ProcessShadingPattern(FState, shading, FState->GetCTM(), false);
  // DoPathShade is handed only the state, so the shading has to be set there as the fill pattern
  // first.
  FState->SetFillPattern(shading);
  FExportDev->DoPathShade(FState);
}

}  // namespace pdcore
