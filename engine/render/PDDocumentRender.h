#pragma once
// The engine document's pages as pictures: painted straight into a bitmap, recorded as
// a page picture (GfxPicture.h; into a stream in its binary form), or drawn onto any
// painter (a widget, a printer, an image), turned by a multiple of a quarter turn. These
// live beside the document, in the rendering library, so that the document model itself
// needs no Qt Gui.
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "platform/gfx/GfxPicture.h"

namespace rtl {
class TStream;
}

namespace pdcore {

class TkxPDDocument;

// What a page is drawn for. The printer draws the widgets and the annotations with the
// print flag; the screen draws the annotations without the no-view flag, and the widgets
// only where asked (pictures that stand for the screen: a viewer that shows no fields of
// its own, bitmaps, exports). Merged signatures are always drawn. A bool is the printer
// (true) or the screen without widgets (false).
struct TkxRenderUse {
  bool Widgets = false;
  bool Printing = false;
  constexpr TkxRenderUse(bool APrinting) : Widgets(APrinting), Printing(APrinting) {}  // NOLINT: as a bool reads
  static constexpr TkxRenderUse ScreenWithWidgets() {
    TkxRenderUse use(false);
    use.Widgets = true;
    return use;
  }
};

// Page APageNum (1-based) at the resolutions, turned by ARotate on top of the page's own
// /Rotate, into ABitmap (sized to the page). The page box is the media box clipped to
// the crop box (AUseMediaBox) or the crop box. Annotations as AUse asks. A page number
// the document lacks leaves ABitmap null.
void RenderToBitmap(TkxPDDocument& ADoc, QImage& ABitmap, int32_t APageNum, double AXDPI, double AYDPI,
                    int32_t ARotate, bool AAntiAliasing, TkxRenderUse AUse, bool AUseMediaBox = true);
// The unturned page's picture at the resolutions (annotations as for RenderToBitmap).
gfx::TPicture RecordPage(TkxPDDocument& ADoc, int32_t APageNum, double AxDPI, double AyDPI, bool AAntiAliasing,
                         TkxRenderUse AUse, bool AUseMediaBox = true);
// Records the unturned page into AStream, in the picture's binary form; AWidth, AHeight
// and the angle change nothing. The stream is left at position 0.
void RenderToMetafile(TkxPDDocument& ADoc, rtl::TStream& AStream, int32_t APageNum, int32_t AWidth, int32_t AHeight,
                      double AxDPI, double AyDPI, int32_t ARotationAngle, bool AAntiAliasing, TkxRenderUse AUse,
                      bool AUseMediaBox = true);
// Records the page and draws it onto the painter's (0, 0, AWidth, AHeight), white first,
// turned clockwise by the angle (0, ±90, ±180, ±270; any other angle: white only).
void RenderToCanvas(TkxPDDocument& ADoc, QPainter& ACanvas, int32_t APageNum, int32_t AWidth, int32_t AHeight,
                    double AxDPI, double AyDPI, int32_t ARotationAngle, bool AAntiAliasing, TkxRenderUse AUse,
                    bool AUseMediaBox = true);
// Draws a recording read from AStream's position on the same way; the resolutions and
// flags are not used. Bytes that are no intact recording draw the white only.
void RenderImageToDC(rtl::TStream& AStream, QPainter& ACanvas, int32_t AWidth, int32_t AHeight, double AxDPI,
                     double AyDPI, int32_t ARotationAngle, bool AAntiAliasing, bool APrinting);
// The installed-font list of the document (name without blanks = name), built once.
void GetFonts(TkxPDDocument& ADoc);

}  // namespace pdcore
