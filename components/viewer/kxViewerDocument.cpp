// The locked entry points of the viewer's document services.
#include "components/viewer/kxViewerDocument.h"

#include <QPainter>

#include "components/document/kxDocumentLock.h"
#include "components/document/kxPDFExceptions.h"
#include "platform/gfx/GfxPicture.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

std::recursive_mutex& ViewerDocumentLock() { return DocumentLock(); }

namespace {
using TGuard = std::lock_guard<std::recursive_mutex>;
}

// The component's own state (loaded flag, redraw flags, linked controls, status, unit)
// is no engine work: the rendering thread never touches it, so reading it needs no lock
// and the user-interface thread never waits for a render to paint or scroll.

bool TkxViewerDocument::IsLoaded() {
  return DoIsLoaded();
}

int32_t TkxViewerDocument::GetPageCount() {
  TGuard guard(ViewerDocumentLock());
  return DoGetPageCount();
}

TkxPageSize TkxViewerDocument::GetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) {
  TGuard guard(ViewerDocumentLock());
  return DoGetPageSize(PageNo, MMUnit);
}

TkxPageGeometry TkxViewerDocument::GetPageGeometry(int32_t PageNo) {
  TGuard guard(ViewerDocumentLock());
  return DoGetPageGeometry(PageNo);
}

TkxPageGeometry TkxViewerDocument::DoGetPageGeometry(int32_t PageNo) {
  const TkxPageSize size = DoGetPageSize(PageNo, muPoints);
  TkxPageGeometry geometry;
  geometry.Right = size.Width;
  geometry.Top = size.Height;
  return geometry;
}

TkxMeasurementUnit TkxViewerDocument::GetMeasurementUnit() {
  return DoGetMeasurementUnit();
}

void TkxViewerDocument::SetMeasurementUnit(TkxMeasurementUnit AUnit) {
  DoSetMeasurementUnit(AUnit);
}

uint32_t TkxViewerDocument::GetDocumentHash() {
  TGuard guard(ViewerDocumentLock());
  return DoGetDocumentHash();
}

TkxDocumentKey TkxViewerDocument::GetDocumentKey() {
  TGuard guard(ViewerDocumentLock());
  return DoGetDocumentKey();
}

bool TkxViewerDocument::GetNeedsRedraw(int32_t PageNo) {
  return DoGetNeedsRedraw(PageNo);
}

void TkxViewerDocument::ClearNeedsRedraw(int32_t PageNo) {
  DoClearNeedsRedraw(PageNo);
}

void TkxViewerDocument::StatusMessage(const std::u16string& AText) {
  DoStatusMessage(AText);
}

void TkxViewerDocument::RegisterLinkedControl(IkxLinkedControl* AControl) {
  DoRegisterLinkedControl(AControl);
}

void TkxViewerDocument::UnRegisterLinkedControl(IkxLinkedControl* AControl) {
  DoUnRegisterLinkedControl(AControl);
}

// The save tells the linked controls, this viewer among them, which may stop its
// rendering thread and wait for it: the component takes the lock for the engine's part
// only, and nothing here holds it.
void TkxViewerDocument::SaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) {
  DoSaveToFile(FileName, aIncremental, AutoReload);
}

void TkxViewerDocument::SaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                                    const std::u16string& aLocation, const std::u16string& aFileNamePrefix) {
  TGuard guard(ViewerDocumentLock());
  DoSaveAsImage(aPageRange, aImagetype, aLocation, aFileNamePrefix);
}

void TkxViewerDocument::DoSaveAsImage(const std::u16string&, TkxImageType, const std::u16string&,
                                      const std::u16string&) {
  RaiseNotAvailable("Image export");
}

gfx::TPicture TkxViewerDocument::RenderToStream(int32_t aPageNum, double /*aWidth*/, double /*aHeight*/, double axDPI,
                                                double ayDPI, int32_t /*aRotationAngle*/, bool aAntiAliasing,
                                                pdcore::TkxRenderUse aUse) {
  // The picture is recorded unturned at the page's own frame; size and angle are
  // applied when it is played.
  TGuard guard(ViewerDocumentLock());
  return DoRenderPage(aPageNum, axDPI, ayDPI, aAntiAliasing, aUse);
}

gfx::TPicture TkxViewerDocument::GetMetaFile(int32_t aPageNumber, double axDPI, double ayDPI, int32_t aRotationAngle) {
  // The page's pixel size (at CPixelsPerInch) × DPI / 72.
  return RenderToStream(aPageNumber, 0, 0, CPixelsPerInch * axDPI / 72, CPixelsPerInch * ayDPI / 72, aRotationAngle,
                        true, pdcore::TkxRenderUse::ScreenWithWidgets());
}

void TkxViewerDocument::RenderToDC(QPainter& aDC, int32_t aWidth, int32_t aHeight, int32_t aPageNum, double axDPI,
                                   double ayDPI, int32_t aRotationAngle, bool aAntiAliasing, bool aForPrinting) {
  const gfx::TPicture picture = RenderToStream(aPageNum, aWidth, aHeight, axDPI, ayDPI, 0, aAntiAliasing, aForPrinting);
  RenderImageToCanvas(aDC, picture, aWidth, aHeight, aRotationAngle);
}

QImage TkxViewerDocument::RenderToClipBoard(int32_t aPageNumber, const TRect& aRegion) {
  const TkxPageSize size = GetPageSize(aPageNumber, muPixels);
  const int width = static_cast<int>(rtl::PascalRound(size.Width));
  const int height = static_cast<int>(rtl::PascalRound(size.Height));
  if (width < 1 || height < 1) return {};
  QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&page);
    RenderToDC(painter, width, height, aPageNumber, 72, 72, 0, true, false);
  }
  return page.copy(aRegion.Left, aRegion.Top, aRegion.Right, aRegion.Bottom);
}

void TkxViewerDocument::RenderImageToCanvas(QPainter& DC, const gfx::TPicture& APicture, int32_t AWidth,
                                            int32_t AHeight, int32_t ARotationAngle) {
  if (!APicture.IsEmpty()) return gfx::ReplayPicture(DC, APicture, ARotationAngle, AWidth, AHeight);
  DC.fillRect(QRect(0, 0, AWidth, AHeight), Qt::white);
}

}  // namespace pdcomps
