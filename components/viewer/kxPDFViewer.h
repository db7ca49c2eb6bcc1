#pragma once
// The viewer control: a widget that shows a document as one vertical column of pages,
// scrolled with its own scroll bars, zoomed and turned. It links itself to a document
// (a document component, or any TkxViewerDocument), reacts to the document's
// notifications, and leaves layout, zoom and scrolling to its page manager. Each page
// in view is a page surface; pages render on the user-interface thread (through the
// disk cache) or, with BackgroundRendering, on a rendering thread. Where they render
// slowly on the user-interface thread, the pages in view go to a rendering thread too
// and show white until their pictures arrive (kxViewerRenderJobs.cpp).
#include <QCursor>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "components/document/kxFont.h"
#include "components/document/kxPDFTypes.h"
#include "components/viewer/kxPageManager.h"
#include "components/viewer/kxRegions.h"
#include "components/viewer/kxRenderingThread.h"
#include "components/viewer/kxScrollingPanel.h"
#include "components/viewer/kxViewerDocument.h"
#include "components/viewer/kxViewerTypes.h"

class QLabel;
class QMenu;
class QPicture;
class QRubberBand;
class QSettings;

namespace pdcomps {

class TkxPDFViewer;
class TkxPageSurface;
class TkxRenderingQueue;

using TkxViewerPageChangeEvent = std::function<void(TkxPDFViewer* Sender, TPageIndex CurrentPageIndex)>;
using TkxViewerZoomChangeEvent = std::function<void(TkxPDFViewer* Sender, double Zoom)>;
using TkxViewerNotifyEvent = std::function<void(TkxPDFViewer* Sender)>;
using TkxViewerMouseActivityEvent =
    std::function<void(TkxPDFViewer* Sender, Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons,
                       TkxViewerMouseActivity MouseActivity, int32_t PageNumber, int32_t X, int32_t Y,
                       int32_t SelectionWidth, int32_t SelectionHeight)>;
using TkxViewerMarqueeSelectEvent =
    std::function<void(TkxPDFViewer* Sender, Qt::KeyboardModifiers Shift, const TRect& RegionRect, QFont& LabelFont,
                       TColor& LabelColor, std::u16string& LabelText, TPageIndex PageNumber)>;
using TkxViewerRegionMouseActivityEvent =
    std::function<void(TkxPDFViewer* Sender, Qt::KeyboardModifiers Shift, TkxViewerMouseActivity MouseActivity,
                       int32_t PageNumber, int32_t X, int32_t Y, TkxRegion* RegionObj, QObject* AssociatedObj)>;
// Rect: Left and Top the corner in page space, Right and Bottom the width and height.
using TkxBeforeSnapshotEvent =
    std::function<void(TkxPDFViewer* Sender, int32_t PageNumber, const TRect& Rect, bool& UserHandled)>;
class TkxPDFFormField;
// The form widgets' events: X and Y are the mouse position on the screen.
using TkxFormMouseActivityEvent =
    std::function<void(TkxPDFViewer* Sender, Qt::KeyboardModifiers Shift, TkxFormMouseActivity MouseActivity,
                       int32_t PageNumber, int32_t X, int32_t Y, TkxPDFFormField* FormField)>;
using TkxFormFieldEvent = std::function<void(TkxPDFViewer* Sender, TkxPDFFormField* FormField)>;
// The document refused the value the user left in a field (AValue); AReason is its
// message. The field keeps its value, and its input shows it again.
using TkxFormFieldRefusedEvent = std::function<void(TkxPDFViewer* Sender, TkxPDFFormField* FormField,
                                                    const std::u16string& AValue, const std::u16string& AReason)>;
// Something of the document cannot be shown: a page (its surface shows the error mark),
// or with PageNumber 0 the document as a whole (it has no page, or its pages cannot be
// read). The viewer goes on with the rest.
using TkxViewerErrorEvent =
    std::function<void(TkxPDFViewer* Sender, int32_t PageNumber, const std::u16string& Message)>;
// The printer component is not part of this build; printing calls name it only.
class TkxPDFPrinter;

// Styling of form fields, for the application: the viewer neither makes nor reads one.
struct TkxFormFieldProperty {
  TColor HighlightColor = clSkyBlue;
  TBorderStyle BorderStyle = bsNone;
  TFont Font;
};

// The display resolution of a viewer.
class TkxDisplaySettings {
public:
  TkxResDPISource GetResDPISource() const { return FResDPISource; }
  void SetResDPISource(TkxResDPISource AValue);
  TResDPI GetResDPICustom() const { return FResDPICustom; }
  void SetResDPICustom(TResDPI AValue);
  // CPixelsPerInch rounded for rsUseSystem, else the custom value; at least 1.
  TResDPI GetResDPIEffective() const;
  std::function<void()> OnChange;

private:
  TkxResDPISource FResDPISource = rsUseCustom;
  TResDPI FResDPICustom = 96;
};

// The published cache settings; each setter forwards to the viewer.
class TkxCachingOptions {
public:
  explicit TkxCachingOptions(TkxPDFViewer& AViewer) : FViewer(AViewer) {}
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  const std::u16string& GetFolderPath() const { return FCachePath; }
  void SetFolderPath(const std::u16string& AValue);
  int32_t GetDocumentCount() const { return FCacheDocumentCount; }
  void SetDocumentCount(int32_t AValue);

private:
  friend class TkxPDFViewer;
  TkxPDFViewer& FViewer;
  bool FEnabled = false;
  std::u16string FCachePath;
  int32_t FCacheDocumentCount = 10;
};

class TkxPDFViewer : public TkxScrollingPanel, public IkxLinkedControl, private IkxPageManagerHost {
  Q_OBJECT
  // What Designer's property editor offers, over the getters and setters below. Forms
  // set them by name (their setters are not Qt's setX), which Qt's form writer says of
  // booleans and reals but not of integers: so none is an integer.
  Q_PROPERTY(bool InteractiveForms READ GetInteractiveForms WRITE SetInteractiveForms)
  Q_PROPERTY(bool InteractiveAnnots READ GetInteractiveAnnots WRITE SetInteractiveAnnots)
  Q_PROPERTY(bool AllowImageCopy READ GetAllowImageCopy WRITE SetAllowImageCopy)
  Q_PROPERTY(bool HighlightFormFields READ GetHighlightFormFields WRITE SetHighlightFormFields)
  Q_PROPERTY(bool BackgroundRendering READ GetBackgroundRendering WRITE SetBackgroundRendering)
  Q_PROPERTY(double Zoom READ GetZoom WRITE SetZoom)

public:
  explicit TkxPDFViewer(QWidget* AParent = nullptr);
  ~TkxPDFViewer() override;

  // ---- Linking a document (neither is owned)
  TkxCustomPDFDocument* GetPDFDocument() const;
  void SetPDFDocument(TkxCustomPDFDocument* AValue);
  TkxViewerDocument* GetViewerDocument() const override { return FDocument; }
  void SetViewerDocument(TkxViewerDocument* AValue);
  void PDFDocumentMessage(TCMPDFDocumentChanged& AMessage) override;

  // ---- Properties
  const std::u16string& GetStatus() const { return FStatus; }
  void SetStatus(const std::u16string& AValue);
  bool GetActive() const { return FActive; }
  void SetActive(bool AValue);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  int32_t GetBorderWidth() const override { return FBorderWidth; }
  void SetBorderWidth(int32_t AValue);
  TPageIndex GetCurrentPageIndex() const { return FPageManager->GetCurrentPageIndex(); }
  void SetCurrentPageIndex(TPageIndex AValue) { FPageManager->SetCurrentPageIndex(AValue); }
  TPageIndex GetPageNo() const { return GetCurrentPageIndex(); }
  void SetPageNo(TPageIndex AValue) { SetCurrentPageIndex(AValue); }
  TkxRotationAngle GetRotationAngle() const { return FPageManager->GetRotationAngle(); }
  void SetRotationAngle(TkxRotationAngle AValue) { FPageManager->SetRotationAngle(AValue); }
  TColor GetSearchHighlightColor() const { return FSearchHighlightColor; }
  void SetSearchHighlightColor(TColor AValue) { FSearchHighlightColor = AValue; }
  std::u16string GetVersion() const { return sViewerVersion; }
  void SetVersion(const std::u16string&) {}
  double GetZoom() const { return FPageManager->GetZoom(); }
  void SetZoom(double AValue) { FPageManager->SetZoom(AValue); }
  TkxStdZoomType GetZoomType() const { return FPageManager->GetZoomType(); }
  void SetZoomType(TkxStdZoomType AValue) { FPageManager->SetZoomType(AValue); }
  TkxViewerMode GetViewerMode() const { return FViewerMode; }
  void SetViewerMode(TkxViewerMode AValue);
  // The three take effect on a shown document at once: its widgets are built again
  // (and, for the forms, its pages drawn again with or without the fields).
  bool GetInteractiveForms() const { return FInteractiveForms; }
  void SetInteractiveForms(bool AValue);
  bool GetInteractiveAnnots() const { return FInteractiveAnnots; }
  void SetInteractiveAnnots(bool AValue);
  bool GetAllowImageCopy() const { return FImageCopy; }
  void SetAllowImageCopy(bool AValue);
  TColor GetSelectedRegionColor() const { return FSelectedRegionColor; }
  void SetSelectedRegionColor(TColor AValue) { FSelectedRegionColor = AValue; }
  TColor GetHighlightRegionColor() const { return FHighLightRegionColor; }
  void SetHighlightRegionColor(TColor AValue) { FHighLightRegionColor = AValue; }
  TShapeType GetHighlightRegionShape() const { return FHighlightRegionShape; }
  void SetHighlightRegionShape(TShapeType AValue) { FHighlightRegionShape = AValue; }
  bool GetBackgroundRendering() const { return FBackgroundRendering; }
  // Takes effect at the next activation.
  void SetBackgroundRendering(bool AValue) { FBackgroundRendering = AValue; }
  TkxCachingOptions& GetCaching() { return *FCachingOption; }
  TColor GetFormHighlightColor() const { return FFormHighlightColor; }
  void SetFormHighlightColor(TColor AValue) { FFormHighlightColor = AValue; }
  TColor GetFormTextColor() const { return FFormTextColor; }
  void SetFormTextColor(TColor AValue) { FFormTextColor = AValue; }
  bool GetHighlightFormFields() const { return FHighlightFormFields; }
  void SetHighlightFormFields(bool AValue) { FHighlightFormFields = AValue; }
  TkxDisplaySettings& GetDisplaySettings() { return FDisplaySettings; }
  bool GetIsFirst() const { return GetCurrentPageIndex() == 1; }
  bool GetIsLast() const { return GetCurrentPageIndex() == PageCount(); }
  int32_t GetHScrollPos() const override { return GetHorzScrollBar().GetPosition(); }
  void SetHScrollPos(int32_t AValue) override { GetHorzScrollBar().SetPosition(AValue); }
  int32_t GetVScrollPos() const override { return GetVertScrollBar().GetPosition(); }
  // Lays the view out at the position.
  void SetVScrollPosition(int32_t AValue) { FPageManager->ScrollViewer(AValue, 1); }

  // Writes the published settings that differ from a new viewer's, and reads them back.
  void SaveSettings(QSettings& ASettings) const;
  void LoadSettings(QSettings& ASettings);

  // ---- Events (called only when set)
  TkxViewerNotifyEvent OnChange;
  TkxViewerPageChangeEvent OnPageChange;
  TkxViewerZoomChangeEvent OnZoomChange;
  TkxViewerMouseActivityEvent OnMouseActivity;
  TkxViewerMarqueeSelectEvent OnMarqueeSelect;
  TkxViewerRegionMouseActivityEvent OnRegionMouseActivity;
  TkxBeforeSnapshotEvent BeforeSnapshot;
  TkxBeforeSnapshotEvent AfterSnapshot;
  TkxFormMouseActivityEvent OnFormMouseActivity;
  TkxFormFieldEvent OnFormFieldFocus;
  TkxFormFieldEvent OnFormFieldValueChanged;
  TkxFormFieldRefusedEvent OnFormFieldValueRefused;
  TkxViewerErrorEvent OnError;

  // ---- Regions (page space)
  const TkxSelectedRegionList& GetSelectedRegions() const { return FSelectedRegions; }
  const TkxHighlightedRegionList& GetHighlightedRegions() const { return FHighlightedRegions; }
  int32_t GetSelectedRegionsCount() const { return static_cast<int32_t>(FSelectedRegions.size()); }
  int32_t HighlightRegion(const TRect& ARegion, TPageIndex APageIndex, const std::u16string& AHint,
                          TColor AHighlightColor, bool AInteractive, QObject* AAssociatedObj, bool ATransparent);
  // Shows the search hit; with AGotoRegion its top comes two borders below the view's top.
  void InternalHighlightRegion(const TRect& ARegion, TPageIndex APageIndex, bool AGotoRegion);
  void ClearHighlightRegions();
  void ClearSelectedRegions();
  void ClearInternalHighlightRegions();
  void ClearAllRegions() override;
  TkxHighlightWidget& GetSearchHighlighter() { return *FSearchHighlighter; }

  // ---- The default menu, printing and the current view
  QMenu* GetDefaultMenu();
  void SetDefaultMenu(QMenu*) {}
  // The application's popup menu (not owned); the surfaces show the default menu without one.
  QMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* AValue) { FPopupMenu = AValue; }
  // Printing goes through the printer component, which is not in this build: these raise
  // ENotAvailableError, and leave the document's MeasurementUnit as it was.
  virtual void PrintDoc(bool AShowPrintDialog);
  virtual void PrintDoc(TkxPDFPrinter* APrinter);
  void PrintCurrentView(TkxPDFPrinter* APrinter);
  // What is visible of the live pages, in page space, one under the other.
  QSize GetCurrentViewImageSize();
  void DrawCurrentView(gfx::TDrawTarget& ATarget, const QSize& ASize);
  // The visible parts of the pages, one below the other, as one picture.
  gfx::TPicture GetCurrentViewPicture();
  // The caller owns the picture.
  std::unique_ptr<QPicture> GetCurrentViewMetafile();
  // Saves the current page through the document's image export: into AFileName's folder,
  // with AFileName's name (extension included) as the prefix, so "shot.bmp" on page 3
  // writes "shot.bmp_3.bmp". Errors reach the caller.
  void ExportToImage(const std::u16string& AFileName, TkxImageType AImageType);
  // The menu item: asks for the file, then ExportToImage.
  void ExportToImageClick();
  // A surface is going: overlays placed on it are detached so they can come back.
  void SurfaceDestroying(TkxPageSurface& ASurface);
  // The menu's tool items checked after the mode.
  void UpdateViewerModeOnPopupMenu();

  // ---- Commands
  void First();
  void Last();
  void Next();
  void Prior();
  TPageIndex GoToPage(TPageIndex APageIndex, int32_t ATop = 0, int32_t ALeft = 0) {
    return FPageManager->GoToPage(APageIndex, ATop, ALeft);
  }
  int32_t GetScrollPosFromPageIndex(TPageIndex APageIndex) const {
    return FPageManager->GetScrollPosFromPageIndex(APageIndex);
  }
  TPoint GetTransformedPoint(const TPoint& APoint, TPageIndex AConnectedPage) const {
    return FPageManager->GetTransformedPoint(APoint, AConnectedPage);
  }
  TPoint GetActualPoint(const TPoint& APoint, TPageIndex APageIndex) const {
    return FPageManager->GetActualPoint(APoint, APageIndex);
  }
  TRect GetOriginalRect(const TRect& ATransformedRect, TPageIndex APageNum) const {
    return FPageManager->GetOriginalRect(ATransformedRect, APageNum);
  }
  double GetStandardZoomValue(TkxStdZoomType AZoomType) const { return FPageManager->GetStandardZoomValue(AZoomType); }
  bool ZoomIn();
  bool ZoomOut();
  TkxRotationAngle RotateClockwise90();
  TkxRotationAngle RotateAntiClockwise90();
  void ScrollUp(int32_t AScrollValue);
  void ScrollDown(int32_t AScrollValue);
  void ScrollLeft(int32_t AScrollValue);
  void ScrollRight(int32_t AScrollValue);
  // Every live surface plays its picture again and repaints.
  void Update();
  // Every live surface builds its widgets again (AReCreate) and places them.
  void UpdateWidgets(bool AReCreate);
  // Every widget of every live surface drops its input focus.
  void RemoveWidgetsFocus() { FPageManager->RemoveWidgetsFocus(); }
  // Tells OnError (once per page and message while a document is shown).
  void ReportError(TPageIndex APage, const std::u16string& AMessage) override;
  // The document is shown but has no page: the viewer says so in its view.
  bool GetShowsNoPages() const;
  void SaveToFile(const std::u16string& AFileName);
  void Reset() { SetViewerDocument(nullptr); }
  // The screen's resolution changed: take the monitor's and lay out again.
  void DPIChanged();

  TkxPageManager& GetPageManager() { return *FPageManager; }
  TkxPageSurface* GetPageSurfaceOf(TPageIndex APageIndex) const;
  bool IsAllReadyToView() const override;
  // The key table, acted on when a key is released on a page.
  void ProcessKeyInput(int AKey, Qt::KeyboardModifiers AShift);
  // Wheel: scrolls, or with Ctrl zooms; always handled.
  bool DoMouseWheel(Qt::KeyboardModifiers AShift, int AWheelDelta, const QPoint& AMousePos);

  // ---- Page surfaces' routes into the viewer
  void PageKeyDown(TkxPageSurface& ASurface, QKeyEvent& AEvent);
  void PageKeyUp(TkxPageSurface& ASurface, QKeyEvent& AEvent);
  void PageMouseDown(TkxPageSurface& ASurface, QMouseEvent& AEvent);
  void PageMouseMove(TkxPageSurface& ASurface, QMouseEvent& AEvent);
  void PageMouseUp(TkxPageSurface& ASurface, QMouseEvent& AEvent);
  // The picture of a page as the surface obtains it itself: from the cache, else
  // rendered here (and stored in the cache). AFailed reports a failed render.
  gfx::TPicture ObtainPagePicture(TPageIndex APage, bool AReplaceCacheEntry, bool& AFailed);
  bool GetCacheResources() const { return FCacheResources; }

  // ---- Scheduling the pages' rendering (kxViewerRenderJobs.cpp)
  // In the user-interface thread mode a page renders where it is painted while pages
  // take no longer than a frame or two (kxRenderBudgetMs); past that a page in view shows
  // white at once and the worker renders it, as background rendering does.
  bool DefersRendering() const;
  // How long a page took to render and play; the estimate falls back slowly.
  void NoteRenderTime(double AMilliseconds);
  double GetRenderEstimate() const { return FRenderEstimateMs; }
  // A page in view asks the worker for its picture (the user-interface thread mode).
  void RequestRender(TkxPageSurface& ASurface);
  // Whether some of the surface is in the view.
  bool ShowsSurface(const TkxPageSurface& ASurface) const;
  // The queue's next page, as its mode renders it (user-interface thread, synchronised).
  TkxRenderJob PrepareRenderJob(TkxPageSurface& ASurface);
  // Builds the widgets of surfaces made while the worker rendered (synchronised).
  void BuildPendingWidgets();
  // The worker of the shown document, when one runs (tests watch it).
  TkxRenderingQueue* GetRenderingQueue() const { return FRenderingPool.get(); }

protected:
  std::u16string GetScrollHintText() override;
  void VerticalScrolled(int32_t AOldPosition) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  bool focusNextPrevChild(bool ANext) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

private:
  friend class TkxCachingOptions;
  friend class TkxRenderingQueue;

  // ---- IkxPageManagerHost
  int32_t GetClientWidth() const override { return TkxScrollingPanel::GetClientWidth(); }
  int32_t GetClientHeight() const override { return TkxScrollingPanel::GetClientHeight(); }
  double GetResDPIEffective() const override { return FDisplaySettings.GetResDPIEffective(); }
  int32_t GetHScrollRange() const override { return GetHorzScrollBar().GetRange(); }
  void SetVScrollPos(int32_t AValue) override { GetVertScrollBar().SetPosition(AValue); }
  void SetHScrollRange(int32_t AValue) override { GetHorzScrollBar().SetRange(AValue); }
  void SetVScrollRange(int32_t AValue) override { GetVertScrollBar().SetRange(AValue); }
  void DoOnPageChange() override;
  void DoOnZoomChange() override;
  std::unique_ptr<IkxPageSurface> CreatePageSurface(TPageIndex APage) override;
  void LiveSurfacesChanged() override;
  void UpdateWidgets(IkxPageSurface& ASurface) override;
  void StartBackgroundRendering() override;
  void StopBackgroundRendering() override;
  void Activated(IkxPageSurface* AFirst) override;

  void DoOnChange();
  void Activate();
  void Deactivate();
  // Runs a viewer operation that reads the document so that none of its errors leaves
  // the viewer (most come from Qt's event loop): they are reported through OnError.
  void Guarded(const std::function<void()>& AOperation);
  void ShowNoPagesNote(bool AShow);
  int32_t PageCount() const;
  void SetCacheResources(bool AValue);
  void SetCacheFolder(const std::u16string& AFolderPath);
  void SetCacheDocumentCount(int32_t AValue);
  void ApplyModeCursor();
  TkxRegion& CreateRegion(std::unique_ptr<TkxRegion> ARegion, std::unique_ptr<TkxHighlightWidget> AWidget,
                          const TRect& ARect, TPageIndex APageIndex, const std::u16string& AHint, TColor AColor,
                          bool ARectIsActual, bool AInteractive, QObject* AAssociatedObj, bool ATransparent,
                          TShapeType AShape);
  // Puts an overlay on its page's live surface (or nowhere) at its page-space place.
  void ResetWidgetBounds(TkxHighlightWidget& AWidget, bool AInteractive);
  void DoOnMouseActivity(Qt::KeyboardModifiers AShift, Qt::MouseButtons AButtons, TPageIndex APage);
  void Lasso(TkxPageSurface& ASurface, const QPoint& APoint, bool AFinal);
  void MarqueeRegion(TkxPageSurface& ASurface, Qt::KeyboardModifiers AShift);
  void Snapshot(TkxPageSurface& ASurface);
  void SetModeCursor(int ASlot, TkxPageSurface* ASurface);

  std::unique_ptr<TkxPageManager> FPageManager;
  TkxViewerDocument* FDocument = nullptr;
  // The services over a linked document component.
  std::unique_ptr<TkxViewerDocument> FComponentDocument;
  bool FActive = false;
  TBorderStyle FBorderStyle = bsNone;
  int32_t FBorderWidth = 6;
  bool FBackgroundRendering = false;
  bool FInteractiveAnnots = false;
  TkxDisplaySettings FDisplaySettings;
  TColor FSelectedRegionColor = clSkyBlue;
  TColor FHighLightRegionColor = clYellow;
  std::u16string FStatus;
  TkxViewerMode FViewerMode = vmHand;
  bool FInteractiveForms = true;
  bool FImageCopy = false;
  bool FCacheResources = true;
  std::u16string FCacheFolder;
  int32_t FCacheDocumentCount = 10;
  std::unique_ptr<TkxCachingOptions> FCachingOption;
  TColor FFormHighlightColor = clSkyBlue;
  TColor FFormTextColor = clBlack;
  bool FHighlightFormFields = false;
  TShapeType FHighlightRegionShape = stRectangle;
  TColor FSearchHighlightColor = clGray;
  std::unique_ptr<TkxRenderingQueue> FRenderingPool;
  // What a page of the shown document takes to render and play, in milliseconds.
  double FRenderEstimateMs = 0;
  bool FDefersRendering = false;
  TkxSelectedRegionList FSelectedRegions;
  TkxHighlightedRegionList FHighlightedRegions;
  std::unique_ptr<TkxHighlightWidget> FSearchHighlighter;
  // Snapshot-mode overlays and plain clicks in select mode belong to no list: they live
  // until their page's surface goes.
  std::vector<std::unique_ptr<TkxRegion>> FLooseRegions;
  // Mouse state, in surface pixels of the page under the mouse.
  QPoint FMouseOrigin;
  QPoint FMouseDest;
  TkxViewerMouseActivity FMouseActivity = vmaMoving;
  Qt::MouseButton FPrevButton = Qt::NoButton;
  // The hand tool: the pointer on the screen and the scroll positions at the press.
  QPoint FHandPress;
  int32_t FHandPressV = 0;
  int32_t FHandPressH = 0;
  bool FMarqueeDrawOn = false;
  // The highlight-drag shape (a child of its surface) and the marquee band.
  QWidget* FHighLighter = nullptr;
  QRubberBand* FRubberBand = nullptr;
  std::unique_ptr<QMenu> FDefaultMenu;
  QMenu* FPopupMenu = nullptr;
  // What was reported while the document is shown, so that surfaces made again do not
  // report it again.
  std::set<std::pair<TPageIndex, std::u16string>> FReported;
  // The empty-document picture: a note in the middle of the view.
  QLabel* FNoPagesNote = nullptr;
};

}  // namespace pdcomps
