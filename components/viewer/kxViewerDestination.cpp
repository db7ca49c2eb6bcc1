#include "components/viewer/kxViewerDestination.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "components/document/kxPDFUtils.h"
#include "components/viewer/kxPDFViewer.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

// Points on the shown page to page space (pixels of CPixelsPerInch at zoom 100).
int32_t PageSpace(double APoints) { return static_cast<int32_t>(rtl::PascalRound(APoints * CPixelsPerInch / 72.0)); }

bool QuarterTurned(TkxRotationAngle AAngle) {
  return AAngle == raCW90 || AAngle == raCW270 || AAngle == raACW90 || AAngle == raACW270;
}

// The zoom that makes a span of ASpan displayed pixels (at the current zoom) fill
// AClient pixels less the borders.
double ZoomToFill(TkxPDFViewer& AViewer, double ASpan, int32_t AClient) {
  const double room = AClient - 2.0 * AViewer.GetBorderWidth();
  return ASpan > 0 && room > 0 ? AViewer.GetZoom() * room / ASpan : AViewer.GetZoom();
}

// APoints of the page as displayed at the current zoom, in pixels.
double Displayed(TkxPDFViewer& AViewer, double APoints) {
  return APoints * AViewer.GetDisplaySettings().GetResDPIEffective() / 72.0 * AViewer.GetZoom() / 100.0;
}

void ApplyZoom(TkxPDFViewer& AViewer, const TkxDestinationView& AView, TPageIndex APage) {
  TkxScrollingPanel& panel = AViewer;
  const TkxPageProperties& props = AViewer.GetPageManager().GetPageProps()[static_cast<size_t>(APage - 1)];
  switch (AView.Type) {
    case dtFit:
    case dtFitB: AViewer.SetZoomType(sztFitPage); break;
    case dtFitH:
    case dtFitBH: AViewer.SetZoomType(sztFitWidth); break;
    case dtFitV:
    case dtFitBV: AViewer.SetZoom(ZoomToFill(AViewer, props.GetHeight(), panel.GetClientHeight())); break;
    case dtFitR: {
      if (!AView.Left || !AView.Top || !AView.Right || !AView.Bottom) break;
      double width = Displayed(AViewer, std::abs(*AView.Right - *AView.Left));
      double height = Displayed(AViewer, std::abs(*AView.Bottom - *AView.Top));
      if (QuarterTurned(AViewer.GetRotationAngle())) std::swap(width, height);
      AViewer.SetZoom(std::min(ZoomToFill(AViewer, width, panel.GetClientWidth()),
                               ZoomToFill(AViewer, height, panel.GetClientHeight())));
      break;
    }
    case dtXYZ:
      if (AView.Zoom) AViewer.SetZoom(*AView.Zoom * 100.0);
      break;
  }
}

}  // namespace

void ShowDestination(TkxPDFViewer& AViewer, const TkxDestinationView& AView) {
  if (!AViewer.IsAllReadyToView() || AViewer.GetPageManager().GetPageProps().empty()) {
    AViewer.SetCurrentPageIndex(std::max(1, AView.PageNo));
    return;
  }
  const TPageIndex page = AViewer.GetPageManager().ValidatePageIndex(AView.PageNo);
  ApplyZoom(AViewer, AView, page);
  // The named point on the displayed page; a quarter turn of the view swaps which side
  // of the page gives the view's top.
  const TPoint shown =
      AViewer.GetTransformedPoint({PageSpace(AView.Left.value_or(0)), PageSpace(AView.Top.value_or(0))}, page);
  const bool turned = QuarterTurned(AViewer.GetRotationAngle());
  const std::optional<double>& downSide = turned ? AView.Left : AView.Top;
  const std::optional<double>& acrossSide = turned ? AView.Top : AView.Left;
  const int32_t top = downSide ? shown.Y : 0;
  if (acrossSide) {
    // Pages stand centred in the wider of the view and the widest page.
    TkxScrollingPanel& panel = AViewer;
    const TkxPageProperties& props = AViewer.GetPageManager().GetPageProps()[static_cast<size_t>(page - 1)];
    const int32_t total = std::max(panel.GetClientWidth(), AViewer.GetPageManager().GetHScrollRange());
    const int32_t width = static_cast<int32_t>(rtl::PascalRound(props.GetWidth()));
    AViewer.SetHScrollPos((total - width) / 2 + shown.X - AViewer.GetBorderWidth());
  }
  AViewer.GetVertScrollBar().SetPosition(AViewer.GetScrollPosFromPageIndex(page) + top);
  AViewer.SetVScrollPosition(AViewer.GetVScrollPos());
}

}  // namespace pdcomps
