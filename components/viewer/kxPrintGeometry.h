#pragma once
// Where and how large a page picture goes on the paper: the page (or picture) size at
// 96 pixels per inch against the printer's resolution and printable area, turned to the
// paper's orientation when asked, and fitted once into the printable area, keeping its
// proportions. The printer's painter starts at the printable area's corner, so that is
// where the picture goes (a turned page that keeps its size stands on the area's foot);
// the hard margin is already outside the area and is not taken off again.
#include <cstdint>

#include "components/viewer/kxPrinterTypes.h"

namespace pdcomps {

struct TkxPrintArea {
  double XResolution = 0;  // device pixels per inch across
  double YResolution = 0;  // and down
  int32_t Width = 0;       // printable area in device pixels
  int32_t Height = 0;
  int32_t MarginX = 0;     // where the printable area starts on the paper (the printing
  int32_t MarginY = 0;     // offset, or hard margin), in device pixels
};

struct TkxPagePlacement {
  int32_t Rotation = 0;  // 0, or 270 for a page laid on its side
  int32_t Width = 0;     // picture size in device pixels
  int32_t Height = 0;
  int32_t Left = 0;      // where the picture is drawn, from the printable area's corner
  int32_t Top = 0;
  // What fitting made of the page's size at the printer's resolution: the page is drawn
  // at this share of that resolution, so that a large page shrunk is never drawn larger.
  double Scale = 1;
};

// AWidth, AHeight: the page's size in pixels at 96 per inch.
TkxPagePlacement PlacePagePicture(double AWidth, double AHeight, const TkxPrintArea& AArea, bool AAutoRotate,
                                  TkxPDFPageScaling AScaling);

}  // namespace pdcomps
