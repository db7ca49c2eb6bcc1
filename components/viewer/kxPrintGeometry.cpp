#include "components/viewer/kxPrintGeometry.h"

#include <algorithm>

#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

constexpr double kScreenPixelsPerInch = 96;
constexpr int32_t kOnItsSide = 270;

int32_t DevicePixels(double APixels96, double AResolution) {
  return static_cast<int32_t>(rtl::PascalRound(APixels96 * AResolution / kScreenPixelsPerInch));
}

}  // namespace

TkxPagePlacement PlacePagePicture(double AWidth, double AHeight, const TkxPrintArea& AArea, bool AAutoRotate,
                                  TkxPDFPageScaling AScaling) {
  TkxPagePlacement p;
  const bool portraitPage = AHeight > AWidth, landscapePage = AWidth > AHeight;
  if (AAutoRotate && ((portraitPage && AArea.Height < AArea.Width) || (landscapePage && AArea.Height > AArea.Width)))
    p.Rotation = kOnItsSide;
  // A page on its side puts its height across the paper.
  const double across = p.Rotation ? AHeight : AWidth, down = p.Rotation ? AWidth : AHeight;
  p.Width = DevicePixels(across, AArea.XResolution);
  p.Height = DevicePixels(down, AArea.YResolution);
  // Fit-page also enlarges small pages; without it only pages that do not fit shrink.
  const bool scaled = AScaling == psFitPage || p.Height > AArea.Height || p.Width > AArea.Width;
  if (scaled && p.Width > 0 && p.Height > 0) {
    const double f = std::min(static_cast<double>(AArea.Width) / p.Width, static_cast<double>(AArea.Height) / p.Height);
    p.Height = static_cast<int32_t>(rtl::PascalRound(p.Height * f));
    p.Width = static_cast<int32_t>(rtl::PascalRound(p.Width * f));
    p.Scale = f;
  }
  // A turned page that keeps its size stands on the bottom of the printable area.
  if (p.Rotation && !scaled) p.Top = AArea.Height - p.Height;
  return p;
}

}  // namespace pdcomps
