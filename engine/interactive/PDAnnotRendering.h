#pragma once
// Drawing a page's annotations after its content streams, in /Annots order: widgets by
// their own rules (PDWidgetRendering: all of them, merged signatures only, or none),
// and, on devices that show the page as a viewer does, every other annotation by its
// normal appearance, as its flags allow.
#include <cstdint>

namespace pdcore {

class TkxPDDictionary;
class TkxPDExportDevice;
class TkxPDPage;

enum class TkxWidgetDrawing { None, Signatures, All };

struct TkxAnnotDrawing {
  TkxWidgetDrawing Widgets = TkxWidgetDrawing::All;
  // Annotations that are no widgets, by their normal appearance.
  bool Others = false;
  // For print: only annotations with the print flag; on screen: none with no-view.
  bool Printing = false;
  // The page's clockwise turn on the device in degrees, which appearances with the
  // no-rotate flag undo.
  int32_t Rotate = 0;
};

// Whether the flags of AAnnot (an annotation that is no widget) let it be drawn: never
// when hidden, nor when invisible and of a kind outside the standard ones; when printing
// only with the print flag, on screen only without the no-view flag.
bool AnnotFlagsAllowDrawing(const TkxPDDictionary& AAnnot, bool APrinting);

// Whether the page's picture draws AAnnot (no widget) itself: it is no pop-up (which
// has no appearance of its own to draw), its flags allow it and it has a normal
// appearance (a stream, or the state its /AS names).
bool DrawsAnnotAppearance(const TkxPDDictionary& AAnnot, bool APrinting);

// Draws the annotations of APage's /Annots that AWhat asks for, in order.
void RenderPageAnnotations(TkxPDPage& APage, TkxPDExportDevice& ADevice, const TkxAnnotDrawing& AWhat);

}  // namespace pdcore
