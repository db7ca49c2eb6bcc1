#pragma once
// The abstract output device that the content interpreter draws into. Only the part
// the page uses is declared here; the interpreter and the devices (render, text
// position, text export) are not built yet.
#include <cstdint>

#include "engine/objects/kxObject.h"

namespace pdcore {

class TkxPDPage;

class TkxPDExportDevice : public TkxObject {
public:
  ~TkxPDExportDevice() override = default;

  // Whether the device renders this page or slice; false skips it.
  virtual bool CheckPageSlice(TkxPDPage* APage, double AHDPI, double AVDPI, int32_t ARotate, bool AUseMediaBox,
                              bool ACrop, double ASliceX, double ASliceY, double ASliceW, double ASliceH) = 0;
  // The device's y axis points down.
  bool GetUpsideDown() const { return FUpsideDown; }

protected:
  TkxPDExportDevice() = default;
  bool FUpsideDown = false;
};

}  // namespace pdcore
