#pragma once
// The child window of the viewer that shows one page. It holds the page's picture
// (from the disk cache, rendered here, or delivered by the rendering thread), plays it
// once into an off-screen image under the view rotation and paints that image; a
// repaint without a change copies the image only. A page that failed to render shows
// an error mark. Mouse and key events go to the viewer.
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "components/document/kxPDFPageElements.h"
#include "components/viewer/kxPageManager.h"
#include "components/viewer/kxViewerWidget.h"
#include "platform/gfx/GfxPicture.h"

namespace pdcomps {

class TkxAnnotationList;
class TkxPDFFormField;
class TkxPDFViewer;

class TkxPageSurface : public QWidget, public IkxPageSurface {
public:
  TkxPageSurface(TkxPDFViewer& AViewer, TPageIndex APage);
  ~TkxPageSurface() override;

  TPageIndex GetConnectedPage() const override { return FConnectedPage; }
  void Place(const TRect& ABounds, TkxRotationAngle AAngle) override;
  TRect GetBounds() const override;

  TkxRotationAngle GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(TkxRotationAngle AValue);
  // The picture: none yet, or one (empty after a failed render).
  bool HasPicture() const { return FPageEMF.has_value(); }
  const std::optional<gfx::TPicture>& GetPageEMF() const { return FPageEMF; }
  // Stores a picture (AFailed: the render failed, the page shows the error mark) and
  // repaints. APlayed, when not null, is the picture already played for AAngle at the
  // surface's size (by the rendering thread); it is kept when the surface still has them.
  void SetPageEMF(gfx::TPicture APicture, bool AFailed, const QImage& APlayed = {}, TkxRotationAngle AAngle = ra0);
  // The picture played into an image of ASize device-independent pixels at ARatio.
  static QImage PlayPicture(const gfx::TPicture& APicture, const QSize& ASize, qreal ARatio, TkxRotationAngle AAngle);
  bool GetRenderFailed() const { return FRenderFailed; }
  // The next paint plays the picture again.
  void MarkRedraw() { FRedraw = true; }
  // How often the picture was played into the off-screen image (tests watch this).
  int GetPlayCount() const { return FPlayCount; }
  // The off-screen image, as the next paint would show it (built when stale).
  QImage GrabPage();

  // ---- Widgets (kxPageSurfaceWidgets.cpp)
  // Builds the page's widgets through the widget manager, in focus order: contents,
  // annotations, then the visible form fields (with InteractiveForms).
  void CreateWidgets();
  // Gathers the form fields of the page once.
  void GetForms();
  // Places every widget over its element for the view's zoom and rotation.
  void UpdateWidgets();
  const TkxViewerWidgetList& GetWidgetList() const { return FWidgetList; }
  const std::vector<std::unique_ptr<TkxPDFFormField>>& GetFormList() const { return FFormList; }
  TkxPDFViewerWidget* GetCurrentWidget() const { return FCurrentWidget; }
  // The focus moves among the page's text fields, and on to the neighbouring pages.
  void FocusFirst();
  void FocusLast();
  void FocusNext(TkxPDFViewerWidget* AWidget);
  void FocusPrior(TkxPDFViewerWidget* AWidget);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  bool focusNextPrevChild(bool) override { return false; }

private:
  // Takes the picture from the cache or renders it when the surface renders itself.
  void ObtainPicture();
  void RebuildImage();
  void PaintErrorMark(QPainter& APainter);

  TkxPDFViewer& FViewer;
  TPageIndex FConnectedPage;
  std::optional<gfx::TPicture> FPageEMF;
  bool FRenderFailed = false;
  TkxRotationAngle FRotationAngle = ra0;
  bool FRedraw = true;
  // A redraw request of the document: the cache entry is replaced, not read.
  bool FReplaceCacheEntry = false;
  QImage FBitmap;
  int FPlayCount = 0;
  // The widgets go before the field and annotation objects they stand for.
  std::vector<std::unique_ptr<TkxPDFFormField>> FFormList;
  bool FFormsGathered = false;
  std::unique_ptr<TkxAnnotationList> FAnnotList;
  // The page's image elements in pixels, only with the viewer's AllowImageCopy.
  std::unique_ptr<TkxPDFPageElementList> FPageElements;
  TkxViewerWidgetList FWidgetList;
  TkxPDFViewerWidget* FCurrentWidget = nullptr;
};

}  // namespace pdcomps
