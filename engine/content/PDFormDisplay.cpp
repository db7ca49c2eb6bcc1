/*
 * Draws a form between a save and a restore of the device, with the form's matrix, clip and path
 * put into a copy of the caller's state that RunForm drops when it ends.
 */
#include "engine/content/PDFormDisplay.h"

#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDResource.h"

namespace pdcore {

namespace {

void RunForm(TkxPDExportDevice& ADevice, TkxPDState& AState, TkxPDForm& AForm) {
  std::unique_ptr<TkxPDState> state = AState.Copy();
  state->ClearPath();
  if (const TkxPDMatrix* matrix = AForm.GetMatrix()) {
    state->ConcatCTM(*matrix);
    ADevice.UpdateCTM(state.get(), *matrix);
  }
  // The box comes after the matrix because its corners are in form space and must be mapped by the
  // CTM that already includes /Matrix.
  if (const TkxPDRect* box = AForm.GetBBox()) {
    state->MoveTo(box->GetLeft(), box->GetTop());
    state->LineTo(box->GetRight(), box->GetTop());
    state->LineTo(box->GetRight(), box->GetBottom());
    state->LineTo(box->GetLeft(), box->GetBottom());
    state->ClosePath();
    ADevice.Clip(state.get());
    // Without this the box outline would still be the current path when the form's content starts
    // to build its own.
    state->ClearPath();
  }
  TkxPDResource* resources = AForm.GetResources();
  TkxPDContentStream content(AForm.GetParentDoc(), resources, AForm.GetBaseObject());
  content.DispalyObject(&ADevice, state.get(), resources);
}

}  // namespace

void DisplayFormXObject(TkxPDExportDevice& ADevice, TkxPDState& AState, TkxPDForm& AForm) {
  ADevice.SaveState(&AState);
  try {
    RunForm(ADevice, AState, AForm);
  } catch (...) {
    ADevice.RestoreState(&AState);
    throw;
  }
  ADevice.RestoreState(&AState);
}

}  // namespace pdcore
