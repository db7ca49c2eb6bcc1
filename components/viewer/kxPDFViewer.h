#pragma once
// The viewer control: a widget that shows a document as one vertical column of pages,
// scrolled with its own scroll bars, zoomed and turned. It links itself to a document
// (a document component, or any TkxViewerDocument), reacts to the document's
// notifications, and leaves layout, zoom and scrolling to its page manager. Each page
// in view is a page surface; pages render on the user-interface thread (through the
// disk cache) or, with BackgroundRendering, on a rendering thread.
#include <QCursor>
#include <functional>
#include <memory>
#include <string>

#include "components/document/kxPDFTypes.h"
#include "components/viewer/kxPageManager.h"
#include "components/viewer/kxScrollingPanel.h"
#include "components/viewer/kxViewerDocument.h"
#include "components/viewer/kxViewerTypes.h"

class QSettings;

namespace pdcomps {

class TkxPDFViewer;
class TkxPageSurface;
class TkxRenderingQueue;

using TkxViewerPageChangeEvent = std::function<void(TkxPDFViewer* Sender, TPageIndex CurrentPageIndex)>;
using TkxViewerZoomChangeEvent = std::function<void(TkxPDFViewer* Sender, double Zoom)>;
using TkxViewerNotifyEvent = std::function<void(TkxPDFViewer* Sender)>;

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
  bool GetInteractiveForms() const { return FInteractiveForms; }
  void SetInteractiveForms(bool AValue) { FInteractiveForms = AValue; }
  bool GetInteractiveAnnots() const { return FInteractiveAnnots; }
  void SetInteractiveAnnots(bool AValue) { FInteractiveAnnots = AValue; }
  bool GetAllowImageCopy() const { return FImageCopy; }
  void SetAllowImageCopy(bool AValue) { FImageCopy = AValue; }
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
  QByteArray ObtainPagePicture(TPageIndex APage, bool AReplaceCacheEntry, bool& AFailed);
  bool GetCacheResources() const { return FCacheResources; }

protected:
  std::u16string GetScrollHintText() override;
  void VerticalScrolled(int32_t AOldPosition) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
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
  void StartBackgroundRendering() override;
  void StopBackgroundRendering() override;
  void Activated(IkxPageSurface* AFirst) override;

  void DoOnChange();
  void Activate();
  void Deactivate();
  int32_t PageCount() const;
  void SetCacheResources(bool AValue);
  void SetCacheFolder(const std::u16string& AFolderPath);
  void SetCacheDocumentCount(int32_t AValue);
  void ApplyModeCursor();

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
};

}  // namespace pdcomps
