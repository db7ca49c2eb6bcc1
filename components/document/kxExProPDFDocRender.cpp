// Rendering pages to recordings, bitmaps, painters and the clipboard.
#include <QClipboard>
#include <QGuiApplication>

#include "components/document/kxExProPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

namespace {

int32_t RoundToPixels(double AValue) { return static_cast<int32_t>(rtl::PascalRound(AValue)); }

// Pages are drawn as shown: cut to the crop box within the media box, the box whose
// size GetPageSize reports, so that a picture fills its frame without being squeezed.
constexpr bool kxWholeMediaBox = false;

}  // namespace

TkxExProPDFDocument::TkxExProPDFDocument(QObject* AOwner) : TkxExPDFDocument(AOwner) {}

TkxExProPDFDocument::~TkxExProPDFDocument() = default;

void TkxExProPDFDocument::RenderToStream(rtl::TStream& aEMFPlusStream, int32_t aPageNum, double aWidth,
                                         double aHeight, double axDPI, double ayDPI, int32_t aRotationAngle,
                                         bool aAntiAliasing, bool aForPrinting) {
  if (!FPDDoc) return;
  CheckedPage(aPageNum);
  pdcore::RenderToMetafile(*FPDDoc, aEMFPlusStream, aPageNum, RoundToPixels(aWidth), RoundToPixels(aHeight), axDPI,
                           ayDPI, aRotationAngle, aAntiAliasing, aForPrinting, kxWholeMediaBox);
}

gfx::TPicture TkxExProPDFDocument::GetPagePicture(int32_t aPageNum, double axDPI, double ayDPI, bool aAntiAliasing,
                                                  pdcore::TkxRenderUse aUse) {
  if (!FPDDoc) return {};
  CheckedPage(aPageNum);
  return pdcore::RecordPage(*FPDDoc, aPageNum, axDPI, ayDPI, aAntiAliasing, aUse, kxWholeMediaBox);
}

std::unique_ptr<rtl::TMemoryStream> TkxExProPDFDocument::GetMetaFile(int32_t aPageNumber, int32_t axDPI,
                                                                     int32_t ayDPI, int32_t aRotationAngle) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  if (!FPDDoc) return stream;
  // The size a picture of the page has at these resolutions (points x dpi / 72).
  const TkxPageSize size = GetPageSize(aPageNumber, muPoints);
  CheckedPage(aPageNumber);
  pdcore::RenderToMetafile(*FPDDoc, *stream, aPageNumber, RoundToPixels(size.Width * axDPI / 72.0),
                           RoundToPixels(size.Height * ayDPI / 72.0), axDPI, ayDPI, aRotationAngle, true,
                           pdcore::TkxRenderUse::ScreenWithWidgets(), kxWholeMediaBox);
  return stream;
}

std::unique_ptr<QImage> TkxExProPDFDocument::GetBitmap(int32_t aPageNumber, int32_t axDPI, int32_t ayDPI,
                                                       int32_t aRotationAngle) {
  auto bitmap = std::make_unique<QImage>();
  if (!FPDDoc) return bitmap;
  CheckedPage(aPageNumber);
  // Painted straight at the resolution: the page's points x dpi / 72 in each direction.
  pdcore::RenderToBitmap(*FPDDoc, *bitmap, aPageNumber, axDPI, ayDPI, aRotationAngle, true,
                         pdcore::TkxRenderUse::ScreenWithWidgets(), kxWholeMediaBox);
  SetBmpDPI(*bitmap, axDPI, ayDPI);
  return bitmap;
}

void TkxExProPDFDocument::RenderToDC(QPainter& aDC, uint32_t aWidth, uint32_t aHeight, int32_t aPageNum,
                                     double axDPI, double ayDPI, int32_t aRotationAngle, bool aAntiAliasing,
                                     bool aForPrinting) {
  if (!FPDDoc) return;
  CheckedPage(aPageNum);
  pdcore::RenderToCanvas(*FPDDoc, aDC, aPageNum, static_cast<int32_t>(std::min<uint32_t>(aWidth, INT32_MAX)),
                         static_cast<int32_t>(std::min<uint32_t>(aHeight, INT32_MAX)), axDPI, ayDPI, aRotationAngle,
                         aAntiAliasing, aForPrinting, kxWholeMediaBox);
}

void TkxExProPDFDocument::RenderToCanvas(int32_t PageNo, QPainter& ACanvas, TkxTextOutputPrecision /*aTextPrecision*/,
                                         int32_t RotationAngle) {
  if (!FPDDoc) return;
  const TkxPageSize size = GetPageSize(PageNo, muPixels);
  pdcore::RenderToCanvas(*FPDDoc, ACanvas, PageNo, RoundToPixels(size.Width), RoundToPixels(size.Height), 72, 72,
                         RotationAngle, true, false, kxWholeMediaBox);
}

void TkxExProPDFDocument::RenderImageToCanvas(QPainter& ADC, rtl::TStream& AMetaFile, uint32_t AWidth,
                                              uint32_t AHeight, int32_t ARotation) {
  pdcore::RenderImageToDC(AMetaFile, ADC, static_cast<int32_t>(std::min<uint32_t>(AWidth, INT32_MAX)),
                          static_cast<int32_t>(std::min<uint32_t>(AHeight, INT32_MAX)), 72, 72, ARotation, true,
                          false);
}

void TkxExProPDFDocument::RenderToClipBoard(int32_t aPageNumber) { RenderToClipBoard(aPageNumber, TRect{}); }

void TkxExProPDFDocument::RenderToClipBoard(int32_t aPageNumber, const TRect& aRegion) {
  if (!FPDDoc) return;
  CheckedPage(aPageNumber);
  // The page at the interface's pixels, as the screen shows it (not as printed).
  QImage page;
  pdcore::RenderToBitmap(*FPDDoc, page, aPageNumber, kxInterfacePixelsPerInch, kxInterfacePixelsPerInch, 0, true,
                         false, kxWholeMediaBox);
  // The region's Right and Bottom are its width and height; an empty one is the page.
  if (aRegion.Right > 0 && aRegion.Bottom > 0)
    page = page.copy(aRegion.Left, aRegion.Top, aRegion.Right, aRegion.Bottom);
  if (QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr)
    clipboard->setImage(page);
}

}  // namespace pdcomps
