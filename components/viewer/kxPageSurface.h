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
#include <unordered_map>
#include <vector>

#include "components/document/kxPDFPageElements.h"
#include "components/viewer/kxPageManager.h"
#include "components/viewer/kxViewerWidget.h"
#include "platform/gfx/GfxPicture.h"

namespace pdcore {
class TkxPDDictionary;
}

namespace pdcomps {

class TkxAnnotationList;
class TkxPDFAnnotation;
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
  // The picture is obtained again at the next paint (drawn with other settings).
  void DropPicture();
  // How often the picture was played into the off-screen image (tests watch this).
  int GetPlayCount() const { return FPlayCount; }
  // The page was painted without a picture and waits for the worker's.
  bool GetRenderRequested() const { return FRenderRequested; }
  // The picture it waits for replaces the page's cache entry (a redraw request).
  bool GetReplaceCacheEntry() const { return FReplaceCacheEntry; }
  // The widgets wait for the worker's next pause (it rendered when the surface was made).
  bool GetWidgetsPending() const { return FWidgetsPending; }
  void SetWidgetsPending() { FWidgetsPending = true; }
  // The off-screen image, as the next paint would show it (built when stale).
  QImage GrabPage();

  // ---- Geometry (kxPageSurfaceGeometry.cpp)
  // Where the page's user space lies on the page as shown, read when the widgets are
  // built.
  const TkxPageGeometry& GetPageGeometry() const { return FGeometry; }
  // A user-space rectangle (two corners) on the surface, through the transform the
  // picture is drawn with (visible box, the page's turn, the view's turn and zoom), cut
  // to the page.
  TkxRect PlaceUserRect(double AX1, double AY1, double AX2, double AY2) const;
  // An annotation dictionary's /Rect placed so; none without a /Rect of four numbers.
  std::optional<TkxRect> PlaceAnnotRect(const pdcore::TkxPDDictionary* AAnnot) const;
  // The widget annotations of a field on this page, in /Annots order: its kids that are
  // widgets, or the field itself when it is its widget.
  const std::vector<pdcore::TkxPDDictionary*>& GetFieldWidgets(const TkxPDFFormField& AField) const;

  // ---- Link areas (kxPageSurfaceLinks.cpp)
  // Links served by the standard link widget are areas of the surface rather than a
  // widget each, so that a page of any number of links stays a few windows: the
  // surface shows their hint, takes their clicks and follows them.
  int32_t GetLinkAreaCount() const { return static_cast<int32_t>(FLinkAreas.size()); }
  // The link under a point of the surface, or null.
  TkxPDFAnnotation* LinkAreaAt(const QPoint& APoint) const;
  // Follows the link as its widget would.
  void FollowLink(TkxPDFAnnotation& ALink);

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
  void RemoveWidgetsFocus() override;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  bool event(QEvent* AEvent) override;
  bool focusNextPrevChild(bool) override { return false; }

private:
  struct TLinkArea {
    TkxRect PageRect;  // page space
    TkxPDFAnnotation* Link;
  };
  void ReadGeometry();
  void BuildWidgets();
  void GroupFieldWidgets();
  // The link areas are kept apart from the widgets, in the annotations' order.
  bool AddLinkArea(TkxPDFAnnotation& AAnnotation);
  // The mouse over a link area shows the hand; elsewhere the surface's own cursor.
  void TrackLinkCursor(const QPoint& APoint);

  // Takes the picture from the cache or renders it when the surface renders itself;
  // AMayDefer: a page that renders slowly asks the worker instead.
  void ObtainPicture(bool AMayDefer);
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
  bool FRenderRequested = false;
  bool FWidgetsPending = false;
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
  TkxPageGeometry FGeometry;
  std::unordered_map<const pdcore::TkxPDDictionary*, std::vector<pdcore::TkxPDDictionary*>> FFieldWidgets;
  std::vector<TLinkArea> FLinkAreas;
  // The link pressed, followed when the button is released over it.
  TkxPDFAnnotation* FPressedLink = nullptr;
  // The surface shows the link hand in place of the viewer's cursor.
  bool FLinkCursorShown = false;
};

}  // namespace pdcomps
