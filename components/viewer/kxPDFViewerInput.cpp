// The viewer's regions, mouse tools, default menu, printing and the current view.
#include <QActionGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QRubberBand>
#include <algorithm>

#include "components/document/kxPDFExceptions.h"
#include "components/viewer/kxPDFPrinter.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxViewerCursors.h"

namespace pdcomps {

namespace {

// Sorts two opposite corners, so a drag in any direction gives Left <= Right and Top <= Bottom.
TRect Normalized(const TPoint& A, const TPoint& B) {
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// TRect's right and bottom edges lie just outside the area, while QRect's corner point lies inside
// it, hence the minus one. Left 10 and Right 30 give x from 10 to 29, a width of 20.
QRect ToQRect(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

// Keeps the document's measurement unit across a print: printing works in its own unit
// and gives the caller's setting back, however it ends.
class TkxMeasurementUnitKeeper {
public:
  // With a null document muPixels is only a filler; the destructor tests the pointer and does not
  // write it back.
  explicit TkxMeasurementUnitKeeper(TkxViewerDocument* ADocument)
      : FDocument(ADocument), FUnit(ADocument ? ADocument->GetMeasurementUnit() : muPixels) {}
  ~TkxMeasurementUnitKeeper() {
    if (FDocument) FDocument->SetMeasurementUnit(FUnit);
  }
  // A copy would restore the unit a second time, possibly after it had been changed again on
  // purpose.
  TkxMeasurementUnitKeeper(const TkxMeasurementUnitKeeper&) = delete;
  TkxMeasurementUnitKeeper& operator=(const TkxMeasurementUnitKeeper&) = delete;

private:
  TkxViewerDocument* FDocument;
  TkxMeasurementUnit FUnit;
};

}  // namespace

// ---- Regions

TkxRegion& TkxPDFViewer::CreateRegion(std::unique_ptr<TkxRegion> ARegion, std::unique_ptr<TkxHighlightWidget> AWidget,
                                      const TRect& ARect, TPageIndex APageIndex, const std::u16string& AHint,
                                      TColor AColor, bool ARectIsActual, bool AInteractive, QObject* AAssociatedObj,
                                      bool ATransparent, TShapeType AShape) {
  // The reference is taken first because AWidget is moved into the region further down, which
  // leaves the pointer empty while the widget stays where it is.
  TkxHighlightWidget& widget = *AWidget;
  widget.Transparent = ATransparent;
  widget.Shape = AShape;
  widget.BrushColor = AColor;
  widget.SetHint(AHint);
  widget.AssociatedObj = AAssociatedObj;
  // The coordinates passed on are relative to the overlay, not to the page. The region pointer is
  // read when the event arrives, so it may be filled in after this handler is set.
  widget.OnMouse = [this](TkxHighlightWidget& AOverlay, QMouseEvent& AEvent, TkxViewerMouseActivity AActivity) {
    if (OnRegionMouseActivity && AOverlay.AssociatedRgn)
      OnRegionMouseActivity(this, AEvent.modifiers(), AActivity, AOverlay.PageIndex, AEvent.position().toPoint().x(),
                            AEvent.position().toPoint().y(), AOverlay.AssociatedRgn, AOverlay.AssociatedObj);
  };
  if (ARectIsActual) {
    widget.ActualBoundsRect = ARect;
  } else {
    // A rectangle in surface pixels is converted to page coordinates here, so the overlay can be
    // placed again after a zoom or rotation.
    const TPoint a = GetActualPoint({ARect.Left, ARect.Top}, APageIndex);
    const TPoint b = GetActualPoint({ARect.Right, ARect.Bottom}, APageIndex);
    widget.ActualBoundsRect = {a.X, a.Y, b.X, b.Y};
  }
  widget.PageIndex = APageIndex;
  ARegion->FRegionHighlighter = std::move(AWidget);
  ARegion->FInteractive = AInteractive;
  ARegion->FTransparent = ATransparent;
  widget.AssociatedRgn = ARegion.get();
  // Placement reads ActualBoundsRect and PageIndex, so both must be set before this call.
  ResetWidgetBounds(widget, AInteractive);
  TkxRegion& region = *ARegion;
  // The caller moves the region into its list.
  FLooseRegions.push_back(std::move(ARegion));
  // The reference stays valid when the region changes lists, because moving a unique_ptr does not
  // move the object it owns.
  return region;
}

// Works out the overlay's place from its stored page rectangle each time, so it can be called
// again whenever the surface or the view changes.
void TkxPDFViewer::ResetWidgetBounds(TkxHighlightWidget& AWidget, bool AInteractive) {
  AWidget.SetInteractive(AInteractive);
  TkxPageSurface* surface = GetPageSurfaceOf(AWidget.PageIndex);
  // A page without a live surface has nowhere to show the overlay. It is parked without a parent,
  // and UpdateWidgets places it when the page gets a surface again.
  if (!surface) {
    AWidget.hide();
    AWidget.setParent(nullptr);
    return;
  }
  const TRect& r = AWidget.ActualBoundsRect;
  const TPoint a = GetTransformedPoint({r.Left, r.Top}, AWidget.PageIndex);
  const TPoint b = GetTransformedPoint({r.Right, r.Bottom}, AWidget.PageIndex);
  // Qt hides a widget when its parent changes, so the show call below is needed as well as the new
  // geometry.
  if (AWidget.parentWidget() != surface) AWidget.setParent(surface);
  // After the transformation the two points need not be top left and bottom right any more, so
  // they are sorted first.
  AWidget.setGeometry(ToQRect(Normalized(a, b)));
  AWidget.show();
  AWidget.raise();
}

namespace {

// Moves the region just made from the loose ones into a list.
void Adopt(std::vector<std::unique_ptr<TkxRegion>>& ALoose, std::vector<std::unique_ptr<TkxRegion>>& AList) {
  // Takes the last loose region, so it must follow CreateRegion with no other region made in
  // between.
  AList.push_back(std::move(ALoose.back()));
  ALoose.pop_back();
}

}  // namespace

int32_t TkxPDFViewer::HighlightRegion(const TRect& ARegion, TPageIndex APageIndex, const std::u16string& AHint,
                                      TColor AHighlightColor, bool AInteractive, QObject* AAssociatedObj,
                                      bool ATransparent) {
  CreateRegion(std::make_unique<TkxHighlightedRegion>(), std::make_unique<TkxHighlightWidget>(), ARegion, APageIndex,
               AHint, AHighlightColor, true, AInteractive, AAssociatedObj, ATransparent, stRectangle);
  Adopt(FLooseRegions, FHighlightedRegions);
  // The result is the zero-based position in the list: the first region gives 0. Regions drawn in
  // highlight mode are appended to the same list and take up positions too.
  return static_cast<int32_t>(FHighlightedRegions.size()) - 1;
}

// Reuses one overlay for the search result, so showing a new match moves the old highlight instead
// of adding another.
void TkxPDFViewer::InternalHighlightRegion(const TRect& ARegion, TPageIndex APageIndex, bool AGotoRegion) {
  FPageManager->ShowSearchRegion(ARegion, APageIndex);
  ClearSelectedRegions();
  FSearchHighlighter->ActualBoundsRect = ARegion;
  FSearchHighlighter->PageIndex = APageIndex;
  FSearchHighlighter->BrushColor = FSearchHighlightColor;
  FSearchHighlighter->Transparent = true;
  ResetWidgetBounds(*FSearchHighlighter, false);
  if (AGotoRegion) GoToPage(APageIndex, ARegion.Top, ARegion.Left);
}

void TkxPDFViewer::ClearHighlightRegions() { FHighlightedRegions.clear(); }

void TkxPDFViewer::ClearSelectedRegions() { FSelectedRegions.clear(); }

void TkxPDFViewer::ClearInternalHighlightRegions() {
  FSearchHighlighter->hide();
  FSearchHighlighter->setParent(nullptr);
  // UpdateWidgets asks the page manager whether a search region is shown, so without this call the
  // hidden overlay would return at the next update.
  FPageManager->HideSearchRegion();
}

// Leaves the search highlight and the loose regions alone. The pointer is cleared after the delete
// because Lasso makes a new widget only when it is null.
void TkxPDFViewer::ClearAllRegions() {
  delete FHighLighter;
  FHighLighter = nullptr;
  FSelectedRegions.clear();
  FHighlightedRegions.clear();
}

void TkxPDFViewer::UpdateWidgets(IkxPageSurface& ASurface) {
  static_cast<TkxPageSurface&>(ASurface).UpdateWidgets();
  // Until the view is ready, only the surface's own widgets are updated; the overlays keep their
  // last placement.
  if (!IsAllReadyToView()) return;
  const TPageIndex page = ASurface.GetConnectedPage();
  // Each reset raises its overlay, so the order here is also the stacking order: search result
  // lowest, then selections, then highlights on top.
  if (FPageManager->GetShowSearchRegion() && FSearchHighlighter->PageIndex == page)
    ResetWidgetBounds(*FSearchHighlighter, false);
  for (auto* list : {&FSelectedRegions, &FHighlightedRegions})
    for (const auto& region : *list)
      if (region->GetPageIndex() == page) ResetWidgetBounds(region->GetRegionHighlighter(), region->GetInteractive());
}

void TkxPDFViewer::SurfaceDestroying(TkxPageSurface& ASurface) {
  // The keyboard focus does not go with a page: an input on it gives the focus back to
  // the viewer, so keys and the actions that follow the focus keep their target.
  if (QWidget* focused = window()->focusWidget(); focused && ASurface.isAncestorOf(focused)) setFocus();
  // The drag widgets are children of the surface and Qt deletes them with it, so forgetting the
  // pointers is enough; deleting them here as well is not needed.
  if (FHighLighter && FHighLighter->parentWidget() == &ASurface) FHighLighter = nullptr;
  if (FRubberBand && FRubberBand->parentWidget() == &ASurface) FRubberBand = nullptr;
  // Overlays survive their surface and come back with the page.
  auto detach = [&](TkxHighlightWidget& AWidget) {
    // Regions own their overlays. If one were still a child of the surface, Qt would delete it and
    // leave its region with a dangling pointer.
    if (AWidget.parentWidget() == &ASurface) {
      AWidget.hide();
      AWidget.setParent(nullptr);
    }
  };
  detach(*FSearchHighlighter);
  for (auto* list : {&FSelectedRegions, &FHighlightedRegions})
    for (const auto& region : *list) detach(region->GetRegionHighlighter());
  // A loose overlay goes with its surface.
  std::erase_if(FLooseRegions, [&](const std::unique_ptr<TkxRegion>& ARegion) {
    // Detaching comes before the test because the region and its overlay are destroyed as soon as
    // the predicate returns true.
    detach(ARegion->GetRegionHighlighter());
    return ARegion->GetPageIndex() == ASurface.GetConnectedPage();
  });
}

// ---- Mouse

void TkxPDFViewer::SetModeCursor(int ASlot, TkxPageSurface* ASurface) {
  const QCursor cursor = ModeCursor(ASlot);
  setCursor(cursor);
  // A cursor set on the surface overrides the viewer's while the pointer is over the page, so both
  // get the same one.
  if (ASurface) ASurface->setCursor(cursor);
}

void TkxPDFViewer::DoOnMouseActivity(Qt::KeyboardModifiers AShift, Qt::MouseButtons AButtons, TPageIndex APage) {
  // Pages count from 1, so the page count itself is still valid; anything outside that range is
  // dropped without an event.
  if (APage < 1 || APage > static_cast<int32_t>(FPageManager->GetPageProps().size())) return;
  // The stored mouse points are surface pixels and are converted for this page. The handler gets
  // the press point and absolute sizes: a drag from x 100 to x 60 reports x 100 and width 40.
  const TPoint a = GetActualPoint({FMouseOrigin.x(), FMouseOrigin.y()}, APage);
  const TPoint b = GetActualPoint({FMouseDest.x(), FMouseDest.y()}, APage);
  if (OnMouseActivity)
    OnMouseActivity(this, AShift, AButtons, FMouseActivity, APage, a.X, a.Y, std::abs(b.X - a.X), std::abs(b.Y - a.Y));
}

void TkxPDFViewer::PageMouseDown(TkxPageSurface& ASurface, QMouseEvent& AEvent) {
  // A click on a page gives the viewer the keyboard focus, not the page.
  setFocus(Qt::MouseFocusReason);
  // The right button returns before any drag state is touched, so opening the menu keeps the
  // current selection and search highlight.
  if (AEvent.button() == Qt::RightButton) {
    // The popup menu opens on the press, with the tools checked after the mode.
    UpdateViewerModeOnPopupMenu();
    QMenu* menu = FPopupMenu ? FPopupMenu : GetDefaultMenu();
    menu->popup(AEvent.globalPosition().toPoint());
    return;
  }
  FMouseActivity = vmaButtonDown;
  // Both points start equal, which is how MarqueeRegion later tells a plain click from a drag.
  FMouseOrigin = FMouseDest = AEvent.position().toPoint();
  UpdateViewerModeOnPopupMenu();
  ClearInternalHighlightRegions();
  FPrevButton = AEvent.button();
  // Ctrl adds to the selection.
  if (!(AEvent.modifiers() & Qt::ControlModifier) && FViewerMode != vmHighlight) ClearSelectedRegions();
  // This flag makes the release finish a marquee; in the hand and zoom modes it is not set here.
  if (FViewerMode == vmSelect || FViewerMode == vmSnapshot || FViewerMode == vmHighlight) FMarqueeDrawOn = true;
  if (FViewerMode == vmHand) {
    SetModeCursor(2, &ASurface);
    // The pointer is stored in screen coordinates together with both scroll positions, so each
    // move is measured from the press and rounding does not add up.
    FHandPress = AEvent.globalPosition().toPoint();
    FHandPressV = GetVScrollPos();
    FHandPressH = GetHScrollPos();
  }
  DoOnMouseActivity(AEvent.modifiers(), AEvent.buttons(), ASurface.GetConnectedPage());
}

void TkxPDFViewer::PageMouseMove(TkxPageSurface& ASurface, QMouseEvent& AEvent) {
  const QPoint p = AEvent.position().toPoint();
  if (AEvent.buttons() != Qt::NoButton) {
    if (FViewerMode == vmHand) {
      // The page follows the pointer: the view stands where it stood at the press, moved
      // by the pointer's travel on the screen since (the surface under the pointer moves
      // as the view scrolls, so its own coordinates do not measure the travel).
      if (FMouseActivity == vmaButtonDown || FMouseActivity == vmaSelecting) {
        const QPoint travel = AEvent.globalPosition().toPoint() - FHandPress;
        const int32_t h = FHandPressH - travel.x();
        // Pulling the pointer up by 50 pixels from scroll position 200 gives a travel of -50 and a
        // target of 250, kept within 0 and the scroll range.
        const int32_t v = std::clamp(FHandPressV - travel.y(), 0, GetVertScrollBar().GetCalcRange());
        // The horizontal position is read back after setting it, so the view scrolls only if one
        // of the two positions really differs.
        const int32_t before = GetHScrollPos();
        SetHScrollPos(h);
        if (v != GetVScrollPos() || GetHScrollPos() != before) FPageManager->ScrollViewer(v, 1);
      }
    } else if (FViewerMode != vmZoom) {
      Lasso(ASurface, p, false);
    }
    FMouseActivity = vmaSelecting;
    FMouseDest = p;
  } else {
    FMouseActivity = vmaMoving;
    // With no button held the origin follows the pointer, so move events report a width and height
    // of 0.
    FMouseOrigin = FMouseDest = p;
  }
  DoOnMouseActivity(AEvent.modifiers(), AEvent.buttons(), ASurface.GetConnectedPage());
}

void TkxPDFViewer::Lasso(TkxPageSurface& ASurface, const QPoint& APoint, bool AFinal) {
  // MarqueeRegion and Snapshot read FMouseDest afterwards, so the final call also fixes the end
  // point of the drag.
  FMouseDest = APoint;
  const QRect band = QRect(FMouseOrigin, APoint).normalized();
  if (FViewerMode == vmHighlight) {
    if (!FHighLighter) {
      FHighLighter = new QWidget(&ASurface);
      // The marker sits under the pointer during the drag; without this attribute it would take
      // the mouse events meant for the surface.
      FHighLighter->setAttribute(Qt::WA_TransparentForMouseEvents);
      QPalette palette = FHighLighter->palette();
      QColor colour = ToQColor(FHighLightRegionColor);
      // An alpha of 110 out of 255 is about 43 percent opaque, so the text below stays readable.
      colour.setAlpha(110);
      palette.setColor(QPalette::Window, colour);
      FHighLighter->setPalette(palette);
      FHighLighter->setAutoFillBackground(true);
    }
    if (FHighLighter->parentWidget() != &ASurface) FHighLighter->setParent(&ASurface);
    FHighLighter->setGeometry(band);
    FHighLighter->show();
    return;
  }
  // The band belongs to one surface, so a drag on another page replaces it; on the same surface it
  // is hidden at the end and used again.
  if (!FRubberBand || FRubberBand->parentWidget() != &ASurface) {
    delete FRubberBand;
    FRubberBand = new QRubberBand(QRubberBand::Rectangle, &ASurface);
  }
  if (AFinal) {
    FRubberBand->hide();
    return;
  }
  FRubberBand->setGeometry(band);
  FRubberBand->show();
}

void TkxPDFViewer::PageMouseUp(TkxPageSurface& ASurface, QMouseEvent& AEvent) {
  if (AEvent.button() == Qt::RightButton) return;
  const TPageIndex page = ASurface.GetConnectedPage();
  FMouseActivity = vmaButtonUp;
  DoOnMouseActivity(AEvent.modifiers(), AEvent.buttons(), page);
  if (FViewerMode == vmHighlight) {
    delete FHighLighter;
    FHighLighter = nullptr;
  }
  // The button remembered from the press decides, so only a left click zooms: in by default, out
  // with Ctrl.
  if (FViewerMode == vmZoom && FPrevButton == Qt::LeftButton) {
    if (AEvent.modifiers() & Qt::ControlModifier)
      ZoomOut();
    else
      ZoomIn();
    DoOnZoomChange();
  }
  if (FViewerMode == vmHand) SetModeCursor(1, &ASurface);
  // Hand and zoom modes end here, as does a release without a marquee started by a press.
  if (!FMarqueeDrawOn) return;
  FMarqueeDrawOn = false;
  // This must run before MarqueeRegion, because it stores the release point that the region is
  // built from.
  Lasso(ASurface, AEvent.position().toPoint(), true);
  // On release, buttons() no longer contains the released button, so it is added back to tell the
  // handler which button ended the drag.
  DoOnMouseActivity(AEvent.modifiers(), AEvent.buttons() | AEvent.button(), page);
  MarqueeRegion(ASurface, AEvent.modifiers());
  if (FViewerMode == vmSnapshot && FPrevButton == Qt::LeftButton) Snapshot(ASurface);
  FMouseActivity = vmaButtonUp;
}

void TkxPDFViewer::MarqueeRegion(TkxPageSurface& ASurface, Qt::KeyboardModifiers AShift) {
  const TPageIndex page = ASurface.GetConnectedPage();
  // The corners are unsorted surface pixels, so CreateRegion is called with ARectIsActual false
  // and converts them.
  const TRect r{FMouseOrigin.x(), FMouseOrigin.y(), FMouseDest.x(), FMouseDest.y()};
  const bool moved = FMouseOrigin != FMouseDest;
  if (FViewerMode == vmSelect || FViewerMode == vmSnapshot) {
    TkxRegion& region = CreateRegion(std::make_unique<TkxSelectedRegion>(),
                                     std::make_unique<TkxRegionSelectionWidget>(), r, page, u"", FSelectedRegionColor,
                                     false, true, nullptr, true, stRectangle);
    // A snapshot area or a plain click stays among the loose regions and goes when its page's
    // surface is destroyed; only a real drag in select mode is kept as a selection.
    if (FViewerMode != vmSelect || !moved) return;
    // The number is taken before Adopt adds the region: the first one gets 1, and counting starts
    // again after the selections are cleared.
    std::u16string label =
        sRegionSelectorLabelPrefix + QString::number(FSelectedRegions.size() + 1).toStdU16String();
    Adopt(FLooseRegions, FSelectedRegions);
    TColor labelColour = region.GetRegionHighlighter().LabelColor;
    if (OnMarqueeSelect)
      OnMarqueeSelect(this, AShift, r, region.GetRegionHighlighter().LabelFont, labelColour, label, page);
  } else if (FViewerMode == vmHighlight && moved) {
    update();
    CreateRegion(std::make_unique<TkxSelectedRegion>(), std::make_unique<TkxRegionSelectionWidget>(), r, page, u"",
                 FHighLightRegionColor, false, false, nullptr, true, FHighlightRegionShape);
    // Despite its class the region joins the highlight list, so a later click that clears the
    // selection does not remove it.
    Adopt(FLooseRegions, FHighlightedRegions);
  }
}

void TkxPDFViewer::Snapshot(TkxPageSurface& ASurface) {
  const TPageIndex page = ASurface.GetConnectedPage();
  const TPoint a = GetActualPoint({FMouseOrigin.x(), FMouseOrigin.y()}, page);
  const TPoint b = GetActualPoint({FMouseDest.x(), FMouseDest.y()}, page);
  // A drag from (50, 80) to (20, 30) in page coordinates gives the corners 20, 30, 50, 80, and so
  // a rectangle at (20, 30) that is 30 wide and 50 high.
  const TRect corner = Normalized(a, b);
  // Left and Top the corner, Right and Bottom the width and height.
  const TRect rect{corner.Left, corner.Top, corner.Right - corner.Left, corner.Bottom - corner.Top};
  bool handled = false;
  // The flag starts false, so without a handler the viewer renders the area and puts it on the
  // clipboard itself.
  if (BeforeSnapshot) BeforeSnapshot(this, page, rect, handled);
  if (!handled && FDocument) {
    const QImage part = FDocument->RenderToClipBoard(page, rect);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(part);
  }
  // Runs in both cases; the flag tells the handler whether the built-in copy was skipped.
  if (AfterSnapshot) AfterSnapshot(this, page, rect, handled);
}

// ---- The default menu

QMenu* TkxPDFViewer::GetDefaultMenu() {
  // The menu is built on first use and kept, so later calls return the same object and its
  // actions.
  if (FDefaultMenu) return FDefaultMenu.get();
  FDefaultMenu = std::make_unique<QMenu>();
  // A QActionGroup is exclusive by default, so choosing one tool unchecks the others.
  auto* tools = new QActionGroup(FDefaultMenu.get());
  // The tools must stay the first five entries and in this order, because
  // UpdateViewerModeOnPopupMenu finds them by position.
  const std::pair<const char*, TkxViewerMode> modes[] = {{"Select Tool", vmSelect},
                                                         {"Hand Tool", vmHand},
                                                         {"Zoom Tool", vmZoom},
                                                         {"Snapshot Tool", vmSnapshot},
                                                         {"Highlight Tool", vmHighlight}};
  for (const auto& [caption, mode] : modes) {
    QAction* action = FDefaultMenu->addAction(caption);
    action->setCheckable(true);
    tools->addAction(action);
    // The mode is copied into the lambda, since the array it comes from is gone by the time the
    // entry is clicked.
    QObject::connect(action, &QAction::triggered, this, [this, action, mode = mode] {
      SetViewerMode(mode);
      action->setChecked(true);
    });
  }
  FDefaultMenu->addSeparator();
  QObject::connect(FDefaultMenu->addAction("Reset Viewer"), &QAction::triggered, this, [this] {
    ClearAllRegions();
    SetZoomType(sztActualSize);
    SetRotationAngle(ra0);
    Update();
  });
  QObject::connect(FDefaultMenu->addAction("Rotate Clockwise"), &QAction::triggered, this,
                   [this] { RotateClockwise90(); });
  QObject::connect(FDefaultMenu->addAction("Zoom in"), &QAction::triggered, this, [this] { ZoomIn(); });
  QObject::connect(FDefaultMenu->addAction("Zoom out"), &QAction::triggered, this, [this] { ZoomOut(); });
  FDefaultMenu->addSeparator();
  QObject::connect(FDefaultMenu->addAction("Print"), &QAction::triggered, this, [this] { PrintDoc(true); });
  QObject::connect(FDefaultMenu->addAction("Export to Image"), &QAction::triggered, this,
                   [this] { ExportToImageClick(); });
  return FDefaultMenu.get();
}

void TkxPDFViewer::UpdateViewerModeOnPopupMenu() {
  // A menu supplied by the caller is left as it is; the check marks belong to the default menu
  // only.
  if (FPopupMenu) return;
  const TkxViewerMode order[] = {vmSelect, vmHand, vmZoom, vmSnapshot, vmHighlight};
  const QList<QAction*> actions = GetDefaultMenu()->actions();
  // setChecked does not emit triggered, so marking the current tool does not call SetViewerMode
  // again.
  for (int i = 0; i < 5; ++i) actions[i]->setChecked(FViewerMode == order[i]);
}

// ---- Printing and the current view

namespace {

// A printer made for one call, set up as the viewer prints without a printer of the
// caller's: fitted to the paper, turned as the view is.
std::unique_ptr<TkxPDFPrinter> TemporaryPrinter(TkxRotationAngle AAngle, bool AAutoRotate) {
  auto printer = std::make_unique<TkxPDFPrinter>();
  printer->SetScaling(psFitPage);
  printer->SetAutoRotate(AAutoRotate);
  printer->SetRotationAngle(AAngle);
  return printer;
}

// Casting a null pointer gives null, so a viewer without a document takes the same error path as
// one whose document class cannot print.
TkxExProPDFDocument* PrintableDocument(TkxCustomPDFDocument* ADocument) {
  auto* document = dynamic_cast<TkxExProPDFDocument*>(ADocument);
  if (!document) RaiseNotAvailable("Printing");
  return document;
}

}  // namespace

void TkxPDFViewer::PrintDoc(bool AShowPrintDialog) {
  // Declared first and therefore destroyed last: the unit is restored after the temporary printer
  // is gone, also when an exception leaves the method.
  TkxMeasurementUnitKeeper keep(FDocument);
  // Automatic rotation is on for this overload; the overloads that take a printer build their
  // temporary one with it off.
  std::unique_ptr<TkxPDFPrinter> printer = TemporaryPrinter(GetRotationAngle(), true);
  printer->SetShowSetupDialog(AShowPrintDialog);
  printer->SetPDFDocument(PrintableDocument(GetPDFDocument()));
  printer->PrintDoc();
}

void TkxPDFViewer::PrintDoc(TkxPDFPrinter* APrinter) {
  TkxMeasurementUnitKeeper keep(FDocument);
  // A caller's printer keeps its own scaling and rotation and only gets the document. The
  // temporary one exists just for a null argument, so exactly one of the two is there to
  // dereference below.
  std::unique_ptr<TkxPDFPrinter> temporary = APrinter ? nullptr : TemporaryPrinter(GetRotationAngle(), false);
  TkxPDFPrinter& printer = APrinter ? *APrinter : *temporary;
  printer.SetPDFDocument(PrintableDocument(GetPDFDocument()));
  printer.PrintDoc();
}

void TkxPDFViewer::PrintCurrentView(TkxPDFPrinter* APrinter) {
  TkxMeasurementUnitKeeper keep(FDocument);
  // The view is recorded before any printer is set up, so the printed picture shows the view as it
  // was at the call.
  const gfx::TPicture view = GetCurrentViewPicture();
  std::unique_ptr<TkxPDFPrinter> temporary = APrinter ? nullptr : TemporaryPrinter(GetRotationAngle(), false);
  TkxPDFPrinter& printer = APrinter ? *APrinter : *temporary;
  printer.SetPDFDocument(PrintableDocument(GetPDFDocument()));
  printer.PrintDoc(view);
}

void TkxPDFViewer::ExportToImage(const std::u16string& AFileName, TkxImageType AImageType) {
  if (!FDocument) return;
  // The path is split because SaveAsImage takes folder and file name separately; a relative name
  // is resolved against the current directory.
  const QFileInfo chosen(QString::fromStdU16String(AFileName));
  FDocument->SaveAsImage(QString::number(GetCurrentPageIndex()).toStdU16String(), AImageType,
                         chosen.absolutePath().toStdU16String(), chosen.fileName().toStdU16String());
}

void TkxPDFViewer::ExportToImageClick() {
  QString filter;
  const QString name = QFileDialog::getSaveFileName(
      this, QString(), QString(), QStringLiteral("Bitmap (*.bmp);;JPEG (*.jpeg);;Enhanced Meta File (*.emf);;TIFF (*.tiff)"),
      &filter);
  // Cancelling the dialog gives an empty name and nothing is written.
  if (name.isEmpty()) return;
  // The types and the filter texts are matched by position, and the texts must equal those in the
  // dialog call above.
  const TkxImageType types[] = {itBitmap, itJPEG, itEMF, itSinglePageTIFF};
  const QStringList filters{"Bitmap (*.bmp)", "JPEG (*.jpeg)", "Enhanced Meta File (*.emf)", "TIFF (*.tiff)"};
  // Choosing "TIFF (*.tiff)" finds index 3 and so itSinglePageTIFF. A filter that is not found
  // gives -1, which is raised to 0 and exports a bitmap. The type follows the filter, not the
  // typed extension.
  ExportToImage(name.toStdU16String(), types[std::max<qsizetype>(0, filters.indexOf(filter))]);
}

namespace {

// The part of a live surface inside the view, in the surface's own pixels.
QRect VisiblePart(TkxPageSurface& ASurface, const QWidget& AViewport) {
  // For a 600 by 800 surface at (10, -200) in a 500 by 400 view, the overlap is 490 by 400 at (10,
  // 0), which becomes (0, 200) in surface pixels.
  return ASurface.geometry().intersected(AViewport.rect()).translated(-ASurface.pos());
}

}  // namespace

// Measures the stacked visible page parts; DrawCurrentView walks the same pages in the same order,
// so a change in one method needs the same change in the other.
QSize TkxPDFViewer::GetCurrentViewImageSize() {
  int width = 0, height = 0;
  for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i));
    const QRect part = VisiblePart(surface, *viewport());
    if (part.isEmpty()) continue;
    // QRect's right() and bottom() are the last pixels inside, so one is added to get the outer
    // edges that TRect uses.
    const TRect r = GetOriginalRect({part.left(), part.top(), part.right() + 1, part.bottom() + 1},
                                    surface.GetConnectedPage());
    if (r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0) continue;
    // The border is added only between parts: heights of 300 and 200 with a border of 10 give 510.
    if (height != 0) height += FBorderWidth;
    width = std::max(width, r.Right);
    height += r.Bottom - r.Top;
  }
  return {width, height};
}

void TkxPDFViewer::DrawCurrentView(gfx::TDrawTarget& ATarget, const QSize& ASize) {
  int y = 0;
  for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i));
    const QRect part = VisiblePart(surface, *viewport());
    if (part.isEmpty() || !FDocument) continue;
    const TPageIndex page = surface.GetConnectedPage();
    const TRect a = GetOriginalRect({part.left(), part.top(), part.right() + 1, part.bottom() + 1}, page);
    // The whole page is measured as well as the visible part, because the picture must be scaled
    // to the full page and then clipped.
    const TRect whole = GetOriginalRect({0, 0, surface.width(), surface.height()}, page);
    surface.MarkRedraw();
    // The page at 72 dpi, scaled to the whole page's size; the page point (A.Left,
    // A.Top) lands at ((width - A.Right) / 2, y).
    const gfx::TPicture picture = FDocument->RenderToStream(page, 0, 0, 72, 72, 0, true, false);
    // With a 600 wide target, a part from (0, 100) to (500, 400) and y at 0, the shift is (50,
    // -100): the part is centred and its top edge lands at 0.
    const gfx::TMatrix shift = gfx::TMatrix::Translation((ASize.width() - a.Right) / 2 - a.Left, y - a.Top);
    const gfx::TStateToken token = ATarget.Save();
    ATarget.SetWorldTransform(shift);
    // The clip is given in page coordinates, so it must come after the transform is set; it keeps
    // the rest of the page from drawing over its neighbours.
    ATarget.IntersectClipRect({double(a.Left), double(a.Top), double(a.Right - a.Left), double(a.Bottom - a.Top)});
    const double width = std::abs(whole.Right - whole.Left), height = std::abs(whole.Bottom - whole.Top);
    gfx::TPath area(gfx::TFillMode::Winding);
    // The white sheet covers the full page, so a page whose picture is empty still shows as blank
    // paper.
    area.AddRect({0, 0, width, height});
    ATarget.FillPath(area, gfx::TBrush(gfx::cWhite));
    if (!picture.IsEmpty())
      ATarget.DrawPicture(picture,
                          gfx::TMatrix::Scaling(width / picture.GetContentWidth(), height / picture.GetContentHeight()).Then(shift));
    // Drops this page's transform and clip; otherwise the next page's clip would be cut down by
    // this one.
    ATarget.Restore(token);
    y += a.Bottom - a.Top + FBorderWidth;
  }
}

gfx::TPicture TkxPDFViewer::GetCurrentViewPicture() {
  const QSize size = GetCurrentViewImageSize();
  // With no page part in view there is nothing to record, and callers get an empty picture.
  if (size.isEmpty()) return {};
  gfx::TPictureRecorder recorder(size.width(), size.height());
  DrawCurrentView(recorder, size);
  return recorder.Finish();
}

std::unique_ptr<QPicture> TkxPDFViewer::GetCurrentViewMetafile() {
  // Qt's own picture, for a caller that asks for one: the view's picture played into it.
  auto picture = std::make_unique<QPicture>();
  const QSize size = GetCurrentViewImageSize();
  // The bounding rectangle is set to the measured size, so the picture reports the full view
  // rather than just the area painted.
  picture->setBoundingRect(QRect(QPoint(0, 0), size));
  QPainter painter(picture.get());
  gfx::DrawPicture(painter, 0, 0, GetCurrentViewPicture());
  return picture;
}

}  // namespace pdcomps
