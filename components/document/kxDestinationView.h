#pragma once
// Where a destination takes a viewer: the page, and how the page is shown there (fitted
// whole, fitted across, at a zoom, at a point). Explicit destinations ([page /XYZ ...])
// and named ones (a name or a string, looked up in the catalog's /Dests and its /Names
// /Dests tree) read alike; outline items, links and the document's /OpenAction point to
// either, directly or through a GoTo action.
//
// Coordinates are points from the top-left corner of the page as shown: its visible
// box, turned by the page's own /Rotate, in points of 1/72 inch (the page's /UserUnit
// applied). A side the destination leaves open (null in the file) is absent: the
// viewer keeps what it had.
#include <cstdint>
#include <optional>

#include "components/document/kxPDFDestination.h"

namespace pdcore {
class TkxPDBaseObject;
class TkxPDDictionary;
class TkxPDDocument;
}  // namespace pdcore

namespace pdcomps {

struct TkxDestinationView {
  int32_t PageNo = 0;
  TkxPDFDestinationType Type = dtXYZ;
  // The point of the page at the view's top-left corner (dtXYZ, dtFitH and dtFitV use
  // what they name; dtFitR its first corner).
  std::optional<double> Left;
  std::optional<double> Top;
  // dtFitR: the far corner.
  std::optional<double> Right;
  std::optional<double> Bottom;
  // dtXYZ: the zoom factor (1 is 100 %); absent for null or 0, which keep the zoom.
  std::optional<double> Zoom;
};

// The view of ADest, an explicit or a named destination of ADocument; none when it names
// no page of the document.
std::optional<TkxDestinationView> DestinationView(pdcore::TkxPDDocument& ADocument, pdcore::TkxPDBaseObject* ADest);
// The view of what a dictionary with a target points to (an outline item, a link): its
// /Dest, else the /D of its GoTo action (/A); none for other actions or no target.
std::optional<TkxDestinationView> TargetView(pdcore::TkxPDDocument& ADocument, pdcore::TkxPDDictionary* AItem);
// The view of the catalog's /OpenAction: an explicit or named destination, or a GoTo
// action; none otherwise.
std::optional<TkxDestinationView> OpenActionView(pdcore::TkxPDDocument& ADocument);

}  // namespace pdcomps
