#pragma once
// Sends every wheel turn to the viewer under the mouse cursor, whichever widget has the
// keyboard focus: one application-wide event filter, installed anew by each viewer made.
namespace pdcomps {

void CreateMouseWheelHook();
void DestroyMouseWheelHook();
bool MouseWheelHookInstalled();

}  // namespace pdcomps
