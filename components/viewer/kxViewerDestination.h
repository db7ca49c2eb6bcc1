#pragma once
// Showing a destination in a viewer: its page, fitted or zoomed as the destination says,
// with the point it names at the view's top-left corner (one border width in, as a page
// shown from its top). Used by the outline viewer, and by Open for a document's
// /OpenAction.
#include "components/document/kxDestinationView.h"

namespace pdcomps {

class TkxPDFViewer;

// dtFit and dtFitB fit the page (zoom type sztFitPage), dtFitH and dtFitBH its width
// (sztFitWidth), dtFitV and dtFitBV its height, dtFitR the rectangle; dtXYZ takes its
// zoom when it has one. Then the view moves to the point: an open top is the page's top,
// an open left keeps the horizontal position. A viewer that shows no document only
// takes the page as its current one.
void ShowDestination(TkxPDFViewer& AViewer, const TkxDestinationView& AView);

}  // namespace pdcomps
