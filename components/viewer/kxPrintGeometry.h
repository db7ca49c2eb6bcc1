#pragma once
// Where and how large a page picture goes on the paper: the page (or picture) size at
// 96 pixels per inch against the printer's resolution and printable area, turned to the
// paper's orientation when asked, scaled to fit, less the printer's hard margin.
#include <cstdint>

#include "components/viewer/kxPrinterTypes.h"

namespace pdcomps {

struct TkxPrintArea {
  double XResolution = 0;  // device pixels per inch across
  double YResolution = 0;  // and down
  int32_t Width = 0;       // printable area in device pixels
  int32_t Height = 0;
  int32_t MarginX = 0;     // printing offset (hard margin) in device pixels
  int32_t MarginY = 0;
};

struct TkxPagePlacement {
  int32_t Rotation = 0;  // 0, or 270 for a page laid on its side
  int32_t Width = 0;     // picture size in device pixels
  int32_t Height = 0;
  int32_t Left = 0;      // where the picture is drawn
  int32_t Top = 0;
};

// AWidth, AHeight: the page's size in pixels at 96 per inch.
TkxPagePlacement PlacePagePicture(double AWidth, double AHeight, const TkxPrintArea& AArea, bool AAutoRotate,
                                  TkxPDFPageScaling AScaling);

}  // namespace pdcomps
