// The viewer control: properties, linking, activation, navigation, zoom and scroll
// commands, size and resolution changes, keys and the wheel.
#include "components/viewer/kxPDFViewer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRubberBand>
#include <QScreen>
#include <QSettings>
#include <QWheelEvent>
#include <QWindow>

#include "components/viewer/kxComponentViewerDocument.h"
#include "components/viewer/kxMouseWheelRectifier.h"
#include "components/viewer/kxPDFCacheManager.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "components/viewer/kxViewerCursors.h"
#include "components/viewer/kxRenderingThread.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"

namespace pdcomps {

// ---- Display settings and caching options

void TkxDisplaySettings::SetResDPISource(TkxResDPISource AValue) {
  // Equal values stop here, because OnChange makes the viewer lay its whole view out again.
  if (AValue == FResDPISource) return;
  FResDPISource = AValue;
  if (OnChange) OnChange();
}

void TkxDisplaySettings::SetResDPICustom(TResDPI AValue) {
  if (AValue == FResDPICustom) return;
  FResDPICustom = AValue;
  if (OnChange) OnChange();
}

TResDPI TkxDisplaySettings::GetResDPIEffective() const {
  const TResDPI value =
      FResDPISource == rsUseSystem ? static_cast<TResDPI>(rtl::PascalRound(CPixelsPerInch)) : FResDPICustom;
  // Only zero is replaced, so a custom resolution of 0 counts as 1 while GetResDPICustom still
  // answers 0.
  return value == 0 ? 1 : value;
}

void TkxCachingOptions::SetEnabled(bool AValue) {
  // There is no test for an unchanged value: each call reaches the viewer and through it the cache
  // manager, as the viewer's constructor does with true although its own flag already starts as
  // true.
  FEnabled = AValue;
  FViewer.SetCacheResources(AValue);
}

void TkxCachingOptions::SetFolderPath(const std::u16string& AValue) {
  FCachePath = AValue;
  FViewer.SetCacheFolder(AValue);
}

void TkxCachingOptions::SetDocumentCount(int32_t AValue) {
  FCacheDocumentCount = AValue;
  FViewer.SetCacheDocumentCount(AValue);
}

// ---- Life cycle

TkxPDFViewer::TkxPDFViewer(QWidget* AParent) : TkxScrollingPanel(AParent) {
  // Made before anything else, because ApplyModeCursor below and resizeEvent use the page manager
  // without testing the pointer.
  FPageManager = std::make_unique<TkxPageManager>(static_cast<IkxPageManagerHost&>(*this));
  FSearchHighlighter = std::make_unique<TkxHighlightWidget>();
  FSearchHighlighter->hide();
  setAttribute(Qt::WA_NoSystemBackground, false);
  QPalette palette = viewport()->palette();
  // clGray around and between the pages.
  palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  // Window and Base both get the gray, so the automatic fill of the viewport shows it whichever of
  // the two roles it paints with.
  palette.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
  viewport()->setPalette(palette);
  viewport()->setAutoFillBackground(true);
  setFrameShape(QFrame::NoFrame);
  resize(450, 300);
  for (TControlScrollBar* bar : {&GetVertScrollBar(), &GetHorzScrollBar()}) {
    bar->SetSmooth(true);
    bar->SetTracking(true);
    bar->SetStyle(ssHotTrack);
  }
  // The vertical bar keeps its room, so a fit zoom does not change the width it fits.
  GetVertScrollBar().SetKeepsRoom(true);
  // Capturing this is sound as the settings object is a member of the viewer and goes with it.
  FDisplaySettings.OnChange = [this] { FPageManager->RefreshView(); };
  CreateMouseWheelHook();
  FStatus = sViewerLoaded;
  setFocusPolicy(Qt::StrongFocus);
  // No page is live yet, so this sets the cursor of the viewer and its viewport; later surfaces
  // get theirs in CreatePageSurface.
  ApplyModeCursor();
  FCachingOption = std::make_unique<TkxCachingOptions>(*this);
  FCachingOption->SetEnabled(true);
  EnsurePDFCacheManager();
  // The standard page widgets, registered once per process.
  InitWidgetManager();
}

TkxPDFViewer::~TkxPDFViewer() {
  // The worker goes before the surfaces and the document it renders from.
  FRenderingPool.reset();
  // FDocument may point into FComponentDocument, which as a member is still alive while this body
  // runs. Unregistering here keeps the document from notifying a viewer that is gone.
  if (FDocument) FDocument->UnRegisterLinkedControl(this);
  // Done by hand since members are destroyed in reverse order of declaration: FComponentDocument
  // would otherwise be released before the page manager and its surfaces.
  FPageManager->DestroyPages();
  FSelectedRegions.clear();
  FHighlightedRegions.clear();
}

// ---- Linking

TkxCustomPDFDocument* TkxPDFViewer::GetPDFDocument() const { return FDocument ? FDocument->GetComponent() : nullptr; }

// Wraps the component in services of its own and links those. Linking the same component again
// does nothing, while nullptr always goes through and also unlinks a TkxViewerDocument that was
// set directly.
void TkxPDFViewer::SetPDFDocument(TkxCustomPDFDocument* AValue) {
  if (AValue && AValue == GetPDFDocument()) return;
  std::unique_ptr<TkxViewerDocument> services;
  if (AValue) services = std::make_unique<TkxComponentViewerDocument>(*AValue);
  SetViewerDocument(services.get());
  // The old services are released only after the viewer let go of them.
  FComponentDocument = std::move(services);
}

// Swaps the linked document and keeps the viewer's active state. Deactivate leaves FActive as it
// is, so going from document A to B while active takes A's pages down, unregisters from A,
// registers with B and activates again. Linking nullptr is what sets FActive back to false.
void TkxPDFViewer::SetViewerDocument(TkxViewerDocument* AValue) {
  if (FDocument) {
    if (FActive) Deactivate();
    FDocument->UnRegisterLinkedControl(this);
  }
  FDocument = AValue;
  // Regions are tied to page numbers of the old document, so they would mark unrelated places in
  // the new one.
  ClearAllRegions();
  if (FDocument) FDocument->RegisterLinkedControl(this);
  if (!FDocument) {
    FActive = false;
  } else if (FActive) {
    Activate();
  }
}

void TkxPDFViewer::PDFDocumentMessage(TCMPDFDocumentChanged& AMessage) {
  switch (AMessage.Msg) {
    case CM_PDFDOCUMENTCHANGED:
      // The pages are laid out again from the changed document without a Deactivate first; an
      // inactive viewer has nothing to redo.
      if (FActive) Activate();
      break;
    case CM_PDFDOCUMENTDESTROYING:
      // This must come before the reset below: it still calls FDocument to unregister, and
      // FDocument may be the very object that FComponentDocument owns.
      SetViewerDocument(nullptr);
      FComponentDocument.reset();
      break;
    // Repaints the live pages and leaves the layout alone, unlike a changed document.
    case CM_PDFDOCUMENTUPDATED: Update(); break;
    default: break;
  }
}

int32_t TkxPDFViewer::PageCount() const {
  // While pages are shown the layout knows the count without asking the document.
  if (!FPageManager->GetPageProps().empty()) return static_cast<int32_t>(FPageManager->GetPageProps().size());
  // Reached while nothing is laid out, such as before activation; without a document the count is
  // 0.
  return FDocument ? FDocument->GetPageCount() : 0;
}

bool TkxPDFViewer::IsAllReadyToView() const { return FActive && FDocument && FDocument->IsLoaded(); }

// A request that cannot be met, with no document to show or one that is not loaded, is dropped
// without an error. GetActive tells afterwards whether the change took place.
void TkxPDFViewer::SetActive(bool AValue) {
  if (AValue == FActive) return;
  if (AValue && !FDocument) return;
  if (FDocument && !FDocument->IsLoaded()) return;
  // Set before the call, since Activate ends by asking GetShowsNoPages, which answers false as
  // long as FActive is false.
  FActive = AValue;
  if (FActive)
    Activate();
  else
    Deactivate();
}

// Failures are reported under page 0, which stands for the document as a whole. The second handler
// takes whatever is not derived from std::exception and so carries no message of its own.
void TkxPDFViewer::Guarded(const std::function<void()>& AOperation) {
  try {
    AOperation();
  } catch (const std::exception& e) {
    ReportError(0, rtl::Utf8ToWide(e.what()));
  } catch (...) {
    ReportError(0, sPageRenderFailed);
  }
}

void TkxPDFViewer::Activate() {
  // A new activation starts with an empty report set, so a document that was changed and laid out
  // again reports its errors anew.
  FReported.clear();
  ShowNoPagesNote(false);
  // Pages that cannot be read are laid out all the same and show their error mark; what
  // still fails (a file changed under the viewer, say) leaves the viewer with what it
  // could lay out, never an exception for the caller or the event loop.
  Guarded([this] { FPageManager->Activate(); });
  // Also true when the layout failed before it recorded a page. OnError can then be called twice,
  // with the failure's message and with this one, as ReportError drops only equal messages.
  if (GetShowsNoPages()) {
    ShowNoPagesNote(true);
    ReportError(0, sDocumentHasNoPages);
  }
}

void TkxPDFViewer::Deactivate() {
  ShowNoPagesNote(false);
  Guarded([this] { FPageManager->Deactivate(); });
  FReported.clear();
}

bool TkxPDFViewer::GetShowsNoPages() const { return IsAllReadyToView() && FPageManager->GetPageProps().empty(); }

// The label is made at first need and then hidden and shown again. Calling this with true while it
// is visible centres it anew, which is how resizeEvent uses it.
void TkxPDFViewer::ShowNoPagesNote(bool AShow) {
  if (!AShow) {
    if (FNoPagesNote) FNoPagesNote->hide();
    return;
  }
  if (!FNoPagesNote) {
    // The viewport is its parent, so Qt deletes the label with it and the viewer holds a plain
    // pointer.
    FNoPagesNote = new QLabel(QString::fromStdU16String(sDocumentHasNoPages), viewport());
    FNoPagesNote->setAlignment(Qt::AlignCenter);
    FNoPagesNote->setMargin(24);
    FNoPagesNote->setAutoFillBackground(true);
    QPalette palette = FNoPagesNote->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    FNoPagesNote->setPalette(palette);
  }
  // The size has to be settled before the position is worked out: in a viewport 450 wide, a label
  // 250 wide is placed at (450 - 250) / 2 = 100.
  FNoPagesNote->adjustSize();
  FNoPagesNote->move((viewport()->width() - FNoPagesNote->width()) / 2,
                     (viewport()->height() - FNoPagesNote->height()) / 2);
  FNoPagesNote->show();
}

void TkxPDFViewer::ReportError(TPageIndex APage, const std::u16string& AMessage) {
  // The insertion fails for a page and message already in the set, which ends the call. A report
  // is recorded even when no handler is set, so a handler attached later does not hear of it until
  // the set is cleared.
  if (!FReported.insert({APage, AMessage}).second) return;
  if (OnError) OnError(this, APage, AMessage);
}

// The cache key in ObtainPagePicture includes this setting, so a page drawn again does not get the
// picture stored for the opposite value.
void TkxPDFViewer::SetInteractiveForms(bool AValue) {
  if (AValue == FInteractiveForms) return;
  FInteractiveForms = AValue;
  // An inactive viewer just stores the value; the surfaces are made with it later.
  if (!IsAllReadyToView()) return;
  // The fields are drawn into the pictures, or by their widgets: the pictures go too
  // (the rendering thread draws them as printed in any case).
  if (!FBackgroundRendering)
    for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i)
      static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i)).DropPicture();
  UpdateWidgets(true);
}

void TkxPDFViewer::SetInteractiveAnnots(bool AValue) {
  if (AValue == FInteractiveAnnots) return;
  FInteractiveAnnots = AValue;
  if (IsAllReadyToView()) UpdateWidgets(true);
}

void TkxPDFViewer::SetAllowImageCopy(bool AValue) {
  if (AValue == FImageCopy) return;
  FImageCopy = AValue;
  if (IsAllReadyToView()) UpdateWidgets(true);
}

void TkxPDFViewer::UpdateWidgets(bool AReCreate) {
  Guarded([&] {
    for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i) {
      auto& surface = static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i));
      // Without AReCreate the existing widgets are kept and merely placed again.
      if (AReCreate) surface.CreateWidgets();
      UpdateWidgets(static_cast<IkxPageSurface&>(surface));
    }
  });
}

// ---- Properties

void TkxPDFViewer::SetStatus(const std::u16string& AValue) {
  FStatus = AValue;
  // The text is passed on to the linked document as well, if there is one.
  if (FDocument) FDocument->StatusMessage(AValue);
}

void TkxPDFViewer::SetBorderStyle(TBorderStyle AValue) {
  FBorderStyle = AValue;
  setFrameShape(AValue == bsSingle ? QFrame::Box : QFrame::NoFrame);
}

// Unlike the border style, which is the frame around the control, this width is read by the page
// manager through GetBorderWidth, so a change needs a new layout.
void TkxPDFViewer::SetBorderWidth(int32_t AValue) {
  if (AValue == FBorderWidth) return;
  FBorderWidth = AValue;
  FPageManager->RefreshView();
}

void TkxPDFViewer::SetViewerMode(TkxViewerMode AValue) {
  FViewerMode = AValue;
  ApplyModeCursor();
}

// Surfaces carry a cursor of their own, which in Qt overrides the parent's, so setting the viewer
// and the viewport would not change the pages already in view.
void TkxPDFViewer::ApplyModeCursor() {
  QCursor cursor = ModeCursor(cCursors[FViewerMode]);
  setCursor(cursor);
  viewport()->setCursor(cursor);
  for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i)
    static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i)).setCursor(cursor);
}

// ---- Events

void TkxPDFViewer::DoOnChange() {
  if (OnChange) OnChange(this);
}

// The specific event is raised first and the general OnChange after it; DoOnZoomChange keeps the
// same order.
void TkxPDFViewer::DoOnPageChange() {
  if (OnPageChange) OnPageChange(this, GetCurrentPageIndex());
  DoOnChange();
}

void TkxPDFViewer::DoOnZoomChange() {
  if (OnZoomChange) OnZoomChange(this, GetZoom());
  DoOnChange();
}

// ---- Surfaces

std::unique_ptr<IkxPageSurface> TkxPDFViewer::CreatePageSurface(TPageIndex APage) {
  auto surface = std::make_unique<TkxPageSurface>(*this, APage);
  // The viewer keeps the keyboard focus itself: surfaces come and go as the view moves,
  // and a focus on one would go with it.
  surface->setFocusPolicy(Qt::NoFocus);
  surface->setCursor(ModeCursor(cCursors[FViewerMode]));
  // The widgets read the document: while this viewer's worker renders from it they wait
  // for its next pause rather than the event loop for the render.
  std::unique_lock<std::recursive_mutex> lock(ViewerDocumentLock(), std::defer_lock);
  // With no worker running the lock is simply waited for. With one, the attempt below does not
  // block, and a surface that misses the lock is marked so that BuildPendingWidgets can fill it
  // later.
  if (!FRenderingPool) lock.lock();
  // The order of the test matters: calling try_lock on a unique_lock that already owns its mutex
  // throws.
  if (lock.owns_lock() || lock.try_lock())
    surface->CreateWidgets();
  else
    surface->SetWidgetsPending();
  surface->show();
  return surface;
}

TkxPageSurface* TkxPDFViewer::GetPageSurfaceOf(TPageIndex APageIndex) const {
  return static_cast<TkxPageSurface*>(FPageManager->GetPageSurfaceOf(APageIndex));
}

void TkxPDFViewer::LiveSurfacesChanged() {
  if (FRenderingPool) FRenderingPool->SurfacesChanged();
}

void TkxPDFViewer::StartBackgroundRendering() {
  // The old queue is destroyed before the new one is built; assigning over it would have both
  // exist for a moment, with two workers on one document.
  FRenderingPool.reset();
  // The user-interface thread mode starts its worker when a page first renders slowly.
  if (FBackgroundRendering && FDocument)
    FRenderingPool = std::make_unique<TkxRenderingQueue>(*FDocument, *this, true);
}

void TkxPDFViewer::StopBackgroundRendering() { FRenderingPool.reset(); }

void TkxPDFViewer::Activated(IkxPageSurface* AFirst) {
  if (!AFirst) return;
  static_cast<TkxPageSurface*>(AFirst)->update();
}

void TkxPDFViewer::Update() {
  for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i));
    surface.MarkRedraw();
    surface.update();
  }
}

// Looks in the cache, else renders and stores the result. AReplaceCacheEntry skips the lookup but
// not the storing, so a stale entry is overwritten. A failed render returns an empty picture with
// AFailed set and is reported for the page. FDocument must be set.
gfx::TPicture TkxPDFViewer::ObtainPagePicture(TPageIndex APage, bool AReplaceCacheEntry, bool& AFailed) {
  AFailed = false;
  // With caching off for this viewer the pointer is null, and both the lookup and the storing are
  // skipped.
  TkxPDFCacheManager* cache = FCacheResources ? PDFCacheManager() : nullptr;
  // Part of the cache key for lookup and store: a picture with its fields drawn in, or one made at
  // 96 dots per inch, must not be served to a view that needs the other kind or 144.
  const TkxPageRenderKind kind{!FInteractiveForms, CPixelsPerInch};
  // A cached entry that does not read back whole is a miss: the page is rendered again.
  gfx::TPicture picture;
  if (cache && !AReplaceCacheEntry) {
    // The lock covers the lookup and later the storing, but not the render between them, so a slow
    // page does not keep others from the cache.
    const std::lock_guard<std::mutex> guard(PageCacheLock());
    if (std::optional<QByteArray> cached = cache->LookupPage(*FDocument, APage, kind);
        cached && gfx::LoadPicture(*cached, picture))
      return picture;
  }
  try {
    const TkxPageSize size = FDocument->GetPageSize(APage, muPixels);
    // Without interactive forms the page draws its fields itself; annotations show as
    // on any screen, never by their print flags.
    picture = FDocument->RenderToStream(APage, size.Width, size.Height, CPixelsPerInch, CPixelsPerInch, 0, true,
                                        FInteractiveForms ? pdcore::TkxRenderUse(false)
                                                          : pdcore::TkxRenderUse::ScreenWithWidgets());
  } catch (const std::exception& e) {
    AFailed = true;
    ReportError(APage, rtl::Utf8ToWide(e.what()));
    return {};
  } catch (...) {
    AFailed = true;
    ReportError(APage, sPageRenderFailed);
    return {};
  }
  if (cache) {
    try {
      const std::lock_guard<std::mutex> guard(PageCacheLock());
      // An empty picture is not stored, so the page is rendered again at the next request instead
      // of being found blank in the cache.
      if (!picture.IsEmpty()) cache->Push(*FDocument, APage, gfx::SavePicture(picture), kind);
    } catch (...) {
      // A failing disk only makes the cache ineffective.
    }
  }
  return picture;
}

// ---- Navigation and commands

void TkxPDFViewer::First() { SetCurrentPageIndex(1); }

void TkxPDFViewer::Last() { SetCurrentPageIndex(PageCount()); }

// Stops at the last page rather than wrapping round: on page 3 of 3 nothing happens. Prior does
// the same at page 1.
void TkxPDFViewer::Next() {
  if (GetCurrentPageIndex() < PageCount()) SetCurrentPageIndex(GetCurrentPageIndex() + 1);
}

void TkxPDFViewer::Prior() {
  if (GetCurrentPageIndex() > 1) SetCurrentPageIndex(GetCurrentPageIndex() - 1);
}

namespace {

// A step that lands on a named zoom is applied as its type and not as a bare percentage, so
// GetZoomType goes on naming it and SaveSettings stores the type.
void ApplyZoomStep(TkxPageManager& AManager, const TkxZoomStep& AStep) {
  if (AStep.UseType)
    AManager.SetZoomType(AStep.ZoomType);
  else
    AManager.SetZoom(AStep.Zoom);
}

}  // namespace

// The current values of actual size, fit width and fit page are handed in, so that they can serve
// as stops between the fixed steps. False means that there is no further step and the zoom is
// unchanged.
bool TkxPDFViewer::ZoomIn() {
  const TkxZoomStep step = GetNextZoom(GetZoom(), GetStandardZoomValue(sztActualSize),
                                       GetStandardZoomValue(sztFitWidth), GetStandardZoomValue(sztFitPage));
  if (!step.Done) return false;
  ApplyZoomStep(*FPageManager, step);
  return true;
}

bool TkxPDFViewer::ZoomOut() {
  const TkxZoomStep step = GetPrevZoom(GetZoom(), GetStandardZoomValue(sztActualSize),
                                       GetStandardZoomValue(sztFitWidth), GetStandardZoomValue(sztFitPage));
  if (!step.Done) return false;
  ApplyZoomStep(*FPageManager, step);
  return true;
}

TkxRotationAngle TkxPDFViewer::RotateClockwise90() {
  // The namespace must be spelled out: inside the class the plain name finds this method, which
  // hides the free function that computes the next angle.
  SetRotationAngle(pdcomps::RotateClockwise90(GetRotationAngle()));
  return GetRotationAngle();
}

TkxRotationAngle TkxPDFViewer::RotateAntiClockwise90() {
  SetRotationAngle(pdcomps::RotateAntiClockwise90(GetRotationAngle()));
  return GetRotationAngle();
}

void TkxPDFViewer::ScrollDown(int32_t AScrollValue) { FPageManager->ScrollViewer(GetVScrollPos() + AScrollValue, 1); }

void TkxPDFViewer::ScrollUp(int32_t AScrollValue) { FPageManager->ScrollViewer(GetVScrollPos() - AScrollValue, 1); }

void TkxPDFViewer::ScrollRight(int32_t AScrollValue) {
  // ScrollViewer is given a vertical position only, so the horizontal bar moves first and the call
  // then lays the view out at the same height.
  SetHScrollPos(GetHScrollPos() + AScrollValue);
  FPageManager->ScrollViewer(GetVScrollPos(), 1);
}

void TkxPDFViewer::ScrollLeft(int32_t AScrollValue) {
  SetHScrollPos(GetHScrollPos() - AScrollValue);
  FPageManager->ScrollViewer(GetVScrollPos(), 1);
}

void TkxPDFViewer::SaveToFile(const std::u16string& AFileName) {
  if (!FDocument) return;
  // An input still open writes its text first (it does as the focus leaves it), so the
  // file holds what the user sees.
  if (QWidget* focused = window()->focusWidget(); focused && focused != this && isAncestorOf(focused)) setFocus();
  // Not run through Guarded: an error while saving is for the caller, who has to know that the
  // file was not written.
  FDocument->SaveToFile(AFileName, false, true);
}

// ---- Scrolling, size and resolution

std::u16string TkxPDFViewer::GetScrollHintText() {
  // Uses the position the bar is being dragged to, which need not be the position the view is laid
  // out at.
  return sScrollToolTipText +
         QString::number(FPageManager->GetPageIndexFromScrollPos(GetVertScrollBar().GetTrackingPos())).toStdU16String();
}

void TkxPDFViewer::VerticalScrolled(int32_t /*AOldPosition*/) { FPageManager->ScrollViewer(GetVScrollPos(), 1); }

void TkxPDFViewer::resizeEvent(QResizeEvent* AEvent) {
  if (FPageManager->GetPageProps().empty()) {
    // With no pages laid out there is nothing to fit, so the scrolling panel's own handling is
    // passed over and just Qt's base handler runs.
    QAbstractScrollArea::resizeEvent(AEvent);
    if (FNoPagesNote && FNoPagesNote->isVisible()) ShowNoPagesNote(true);
    return;
  }
  // The panel's handling goes in as a callback, so that the page manager decides when it happens
  // within its own work. It refers to AEvent and must therefore be run before ResizeView returns.
  FPageManager->ResizeView([&] { TkxScrollingPanel::resizeEvent(AEvent); });
}

void TkxPDFViewer::DPIChanged() {
  if (QWindow* window = windowHandle(); window && window->screen())
    CPixelsPerInch = window->screen()->logicalDotsPerInch();
  // Follows the new CPixelsPerInch and precedes the layout, which needs the new factors.
  // CPixelsPerInch is no member of the viewer: TkxDisplaySettings reads it too when its source is
  // rsUseSystem.
  ComputeConversionFactors();
  FPageManager->RefreshView();
}

void TkxPDFViewer::changeEvent(QEvent* AEvent) {
  TkxScrollingPanel::changeEvent(AEvent);
  if (AEvent->type() == QEvent::ScreenChangeInternal) DPIChanged();
}

// ---- Keys and the wheel

bool TkxPDFViewer::DoMouseWheel(Qt::KeyboardModifiers AShift, int AWheelDelta, const QPoint& /*AMousePos*/) {
  // Without Ctrl, or while sizing is locked, the delta is taken as a distance: one usual notch of
  // 120 moves the view from 500 to 380. With Ctrl an event makes one zoom step, however large its
  // delta.
  if (!(AShift & Qt::ControlModifier) || FPageManager->GetSizingLocked()) {
    FPageManager->ScrollViewer(GetVScrollPos() - AWheelDelta, 1);
  } else if (AWheelDelta > 0) {
    ZoomIn();
  } else {
    ZoomOut();
  }
  return true;
}

void TkxPDFViewer::wheelEvent(QWheelEvent* AEvent) {
  DoMouseWheel(AEvent->modifiers(), AEvent->angleDelta().y(), AEvent->position().toPoint());
  // Accepting keeps Qt from offering the wheel to a parent, which might scroll as well.
  AEvent->accept();
}

void TkxPDFViewer::ProcessKeyInput(int AKey, Qt::KeyboardModifiers AShift) {
  // Tab moves among the text fields of the current page: on from the field that has the
  // form focus, else to the first one.
  auto tab = [this](bool ANext) {
    TkxPageSurface* surface = GetPageSurfaceOf(GetCurrentPageIndex());
    // The current page may have no live surface; Tab then does nothing.
    if (!surface) return;
    TkxPDFViewerWidget* current = surface->GetCurrentWidget();
    if (!current)
      surface->FocusFirst();
    else if (ANext)
      surface->FocusNext(current);
    else
      surface->FocusPrior(current);
  };
  // Qt usually reports Shift+Tab as Key_Backtab with Shift still held, so this has to precede the
  // Shift branch, which does not know that key.
  if (AKey == Qt::Key_Backtab) {
    tab(false);
    return;
  }
  // Shift is tested before Ctrl.
  if (AShift & Qt::ShiftModifier) {
    // The Shift branch returns for any key, so Ctrl+Shift combinations do not reach the zoom keys
    // below.
    if (AKey == Qt::Key_Down) Last();
    if (AKey == Qt::Key_Up) First();
    if (AKey == Qt::Key_Tab) tab(false);
    return;
  }
  if (AShift & Qt::ControlModifier) {
    switch (AKey) {
      case Qt::Key_Plus:
      // Taken like plus, because on many keyboards plus is Shift and the equals key, and with
      // Shift held the branch above would swallow it.
      case Qt::Key_Equal: ZoomIn(); break;
      case Qt::Key_Minus: ZoomOut(); break;
      case Qt::Key_1: SetZoomType(sztActualSize); break;
      case Qt::Key_2: SetZoomType(sztFitWidth); break;
      case Qt::Key_3: SetZoomType(sztFitPage); break;
      default: break;
    }
    return;
  }
  switch (AKey) {
    case Qt::Key_Down: ScrollDown(40); break;
    case Qt::Key_Up: ScrollUp(40); break;
    case Qt::Key_Right: ScrollRight(40); break;
    case Qt::Key_Left: ScrollLeft(40); break;
    case Qt::Key_PageUp: Prior(); break;
    case Qt::Key_PageDown: Next(); break;
    case Qt::Key_Tab: tab(true); break;
    case Qt::Key_Home:
      First();
      // Raised here in any case, so Home and End tell the application even when the view was
      // already on that page. Shift+Up and Shift+Down leave this out.
      DoOnPageChange();
      break;
    case Qt::Key_End:
      Last();
      DoOnPageChange();
      break;
    default: break;
  }
}

bool TkxPDFViewer::focusNextPrevChild(bool ANext) {
  // With interactive forms Tab stays in the viewer and moves between the fields.
  if (FInteractiveForms) return false;
  // Without interactive forms Tab leaves the viewer as in any Qt window. The false above tells Qt
  // that no focus moved, so the key arrives as an ordinary key event and its release gets to
  // ProcessKeyInput.
  return TkxScrollingPanel::focusNextPrevChild(ANext);
}

void TkxPDFViewer::keyPressEvent(QKeyEvent* AEvent) {
  // Keys act when they are released.
  AEvent->accept();
}

void TkxPDFViewer::keyReleaseEvent(QKeyEvent* AEvent) {
  // A held key produces repeated releases marked as auto-repeat. They are skipped, so one press
  // gives one action: holding Down scrolls by 40 once, on release.
  if (!AEvent->isAutoRepeat()) ProcessKeyInput(AEvent->key(), AEvent->modifiers());
  AEvent->accept();
}

void TkxPDFViewer::PageKeyDown(TkxPageSurface& /*ASurface*/, QKeyEvent& AEvent) { AEvent.accept(); }

void TkxPDFViewer::PageKeyUp(TkxPageSurface& /*ASurface*/, QKeyEvent& AEvent) {
  // The same key table as for the viewer itself. The event is accepted below so that it does not
  // travel on to the viewer, whose keyReleaseEvent would act on the key a second time.
  if (!AEvent.isAutoRepeat()) ProcessKeyInput(AEvent.key(), AEvent.modifiers());
  AEvent.accept();
}

void TkxPDFViewer::mousePressEvent(QMouseEvent* AEvent) {
  // A press beside the pages drops the selection and the search hit.
  TkxScrollingPanel::mousePressEvent(AEvent);
  ClearSelectedRegions();
  ClearInternalHighlightRegions();
  // Page surfaces refuse the focus, so the viewer has to hold it for the keys to arrive.
  setFocus(Qt::MouseFocusReason);
}


// ---- Cache settings

void TkxPDFViewer::SetCacheResources(bool AValue) {
  // This flag decides whether this viewer consults the cache at all, and it is kept even when
  // there is no cache manager to switch.
  FCacheResources = AValue;
  const std::lock_guard<std::mutex> guard(PageCacheLock());
  if (TkxPDFCacheManager* cache = PDFCacheManager()) {
    if (AValue)
      cache->Activate();
    else
      cache->DeActivate();
  }
}

void TkxPDFViewer::SetCacheFolder(const std::u16string& AFolderPath) {
  // An empty path leaves the folder in use as it is.
  if (AFolderPath.empty()) return;
  FCacheFolder = AFolderPath;
  const std::lock_guard<std::mutex> guard(PageCacheLock());
  SetPDFCacheFolder(AFolderPath);
}

void TkxPDFViewer::SetCacheDocumentCount(int32_t AValue) {
  FCacheDocumentCount = AValue;
  const std::lock_guard<std::mutex> guard(PageCacheLock());
  if (TkxPDFCacheManager* cache = PDFCacheManager()) cache->SetMaxDocuments(AValue);
}

// ---- Settings

void TkxPDFViewer::SaveSettings(QSettings& ASettings) const {
  // A value equal to a new viewer's is not written, so reading gives the same viewer.
  auto put = [&](const char* AKey, const QVariant& AValue, const QVariant& ADefault) {
    // A default value is removed rather than skipped, or a value saved earlier would survive and
    // be read back.
    if (AValue != ADefault)
      ASettings.setValue(AKey, AValue);
    else
      ASettings.remove(AKey);
  };
  // The defaults given here must agree with the initial values in the class and with the fallbacks
  // in LoadSettings. If BorderWidth began at 8 but 6 stayed here, a viewer set to 6 would save
  // nothing and a new one would open with 8.
  put("BorderWidth", FBorderWidth, 6);
  put("RotationAngle", static_cast<int>(GetRotationAngle()), static_cast<int>(ra0));
  put("SearchHighlightColor", static_cast<uint>(FSearchHighlightColor), static_cast<uint>(clGray));
  put("ZoomType", static_cast<int>(GetZoomType()), static_cast<int>(sztFitWidth));
  // The number counts only for a custom zoom. For a fit type 100.0 is compared with itself, so the
  // key is removed and a percentage that merely follows the window size is not kept.
  put("Zoom", GetZoomType() == sztCustom ? GetZoom() : 100.0, 100.0);
  put("ViewerMode", static_cast<int>(FViewerMode), static_cast<int>(vmHand));
  put("InteractiveForms", FInteractiveForms, true);
  put("InteractiveAnnots", FInteractiveAnnots, false);
  put("HighlightFormFields", FHighlightFormFields, false);
  put("FormHighlightColor", static_cast<uint>(FFormHighlightColor), static_cast<uint>(clSkyBlue));
  put("FormTextColor", static_cast<uint>(FFormTextColor), static_cast<uint>(clBlack));
  put("BackgroundRendering", FBackgroundRendering, false);
}

void TkxPDFViewer::LoadSettings(QSettings& ASettings) {
  SetBorderWidth(ASettings.value("BorderWidth", 6).toInt());
  SetRotationAngle(static_cast<TkxRotationAngle>(ASettings.value("RotationAngle", 0).toInt()));
  FSearchHighlightColor = static_cast<TColor>(ASettings.value("SearchHighlightColor", clGray).toUInt());
  // The type is read first, since it decides whether the stored percentage is used at all.
  const auto zoomType = static_cast<TkxStdZoomType>(ASettings.value("ZoomType", sztFitWidth).toInt());
  if (zoomType == sztCustom)
    SetZoom(ASettings.value("Zoom", 100.0).toDouble());
  else
    SetZoomType(zoomType);
  SetViewerMode(static_cast<TkxViewerMode>(ASettings.value("ViewerMode", vmHand).toInt()));
  // From here on the fields are assigned directly, without the setters that rebuild widgets and
  // drop pictures, so loading does not by itself redo pages already in view.
  FInteractiveForms = ASettings.value("InteractiveForms", true).toBool();
  FInteractiveAnnots = ASettings.value("InteractiveAnnots", false).toBool();
  FHighlightFormFields = ASettings.value("HighlightFormFields", false).toBool();
  FFormHighlightColor = static_cast<TColor>(ASettings.value("FormHighlightColor", clSkyBlue).toUInt());
  FFormTextColor = static_cast<TColor>(ASettings.value("FormTextColor", clBlack).toUInt());
  FBackgroundRendering = ASettings.value("BackgroundRendering", false).toBool();
}

}  // namespace pdcomps
