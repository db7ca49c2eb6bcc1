#pragma once
// How a device that draws form XObjects runs one: the devices call this from their
// DrawFormXObject.
namespace pdcore {

class TkxPDExportDevice;
class TkxPDForm;
class TkxPDState;

// Runs AForm's content on ADevice in a copy of AState with the form's /Matrix
// concatenated (UpdateCTM) and its /BBox as clip (Clip), between SaveState(AState) and
// RestoreState(AState). The copy's path starts empty. Errors of the form's content
// reach the caller after RestoreState, among them PDContentException::ExContentLimit
// for a form that draws itself or forms nested too deeply.
void DisplayFormXObject(TkxPDExportDevice& ADevice, TkxPDState& AState, TkxPDForm& AForm);

}  // namespace pdcore
