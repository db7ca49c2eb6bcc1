#pragma once
// What the viewer's units share: the enumerations of its settings and reports, the
// standard zoom table and how zoom in and zoom out step along it, the turn of the view
// rotation, and the viewer's texts.
#include <array>
#include <cstdint>
#include <string>

#include "components/document/kxColors.h"
#include "components/document/kxCstPDFDoc.h"

namespace pdcomps {

enum TkxViewerMode { vmHand, vmSelect, vmSnapshot, vmZoom, vmHighlight };
enum TkxStdZoomType { sztActualSize, sztFitPage, sztFitWidth, sztCustom };
// 1-based page numbers of the interface (1..2147483647).
using TPageIndex = int32_t;
// Display resolution in dots per inch (1..32767).
using TResDPI = int32_t;
enum TkxViewerMouseActivity { vmaButtonDown, vmaButtonUp, vmaMoving, vmaSelecting };
enum TkxFormMouseActivity { fmaClick, fmaEnter, fmaExit };
enum TkxSelectionType { stImage, stText };
// Declared only: the viewer always shows one continuous column.
enum TkxViewerPageLayout { plSingle, plContinuous };
enum TkxPageColumns { pcCustom, pcMaxFit };
enum TkxResDPISource { rsUseCustom, rsUseSystem };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TBorderStyle { bsNone, bsSingle };

inline constexpr TColor clSkyBlue = 0xF0CAA6;

// The standard zoom percentages, in stepping order.
inline constexpr std::array<float, 14> cZOOM_STD_VALUES = {1,   5,   10,  25,   50,   75,   100,
                                                          150, 200, 400, 800, 1600, 2400, 3200};
inline constexpr double cMinZoom = 0.25;
inline constexpr double cMaxZoom = 3200;
// No displayed page grows beyond this many pixels on a side.
inline constexpr double cMaxPagePixels = 32767;

// Cursor slot of each tool: 1 to 4 are the viewer's own cursors (open hand, grabbing
// hand, zoom-in and zoom-out magnifiers), negative ones the toolkit's (-4 I-beam,
// -3 cross), 0 the default arrow.
inline constexpr std::array<int, 5> cCursors = {1, -4, -3, 3, 0};

// ---- Zoom stepping. A step that would pass one of the three standard zooms (actual
// size A, fit width W, fit page P) stops on it instead.
struct TkxZoomStep {
  bool Done = false;                    // false: already at the end of the range
  bool UseType = false;                 // true: choose ZoomType, else set Zoom
  TkxStdZoomType ZoomType = sztCustom;  // when UseType
  double Zoom = 0;                      // when not UseType
};
TkxZoomStep GetNextZoom(double AZoom, double AActual, double AFitWidth, double AFitPage);
TkxZoomStep GetPrevZoom(double AZoom, double AActual, double AFitWidth, double AFitPage);

// ---- View rotation
TkxRotationAngle RotateClockwise90(TkxRotationAngle AAngle);
TkxRotationAngle RotateAntiClockwise90(TkxRotationAngle AAngle);
// Degrees, clockwise positive: 0, 90, 180, 270, -90, -180, -270.
int32_t RotationDegrees(TkxRotationAngle AAngle);
// The angle turns the page by a quarter, so its width and height change places.
bool IsQuarterTurn(TkxRotationAngle AAngle);

// ---- Texts
inline constexpr char16_t sScrollToolTipText[] = u"Page: ";
inline constexpr char16_t sRegionSelectorLabelPrefix[] = u"Region ";
inline constexpr char16_t sViewerLoaded[] = u"PDF Viewer loaded Successfully.";
inline constexpr char16_t sViewerVersion[] = u"5.0.0.402";
inline constexpr char16_t sPageRenderFailed[] = u"This page could not be shown.";
inline constexpr char16_t sDocumentHasNoPages[] = u"This document has no pages to show.";
inline constexpr char16_t sImageExportUnavailable[] = u"Image export is not available in this build.";
inline constexpr char16_t sPrintingUnavailable[] = u"Printing is not available in this build.";

}  // namespace pdcomps
