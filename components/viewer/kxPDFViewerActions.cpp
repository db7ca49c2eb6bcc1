/*
 * Turns viewer operations into QActions that find their viewer themselves. A trigger goes through
 * Run, which picks the bound or focused viewer, asks HandlesTarget and then calls ExecuteTarget;
 * UpdateState makes the same two checks to enable or disable the action. Open, Save As and Print
 * have their own ExecuteTarget, while the simple commands share one class that holds a function.
 * File names and printing pass through two process-wide hooks, which replace the dialogs when set.
 * The table near the end drives the creation of the full set.
 */
#include "components/viewer/kxPDFViewerActions.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileDialog>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFPrinter.h"
#include "components/viewer/kxViewerDestination.h"

namespace pdcomps {

namespace {

const QString kPdfFilter = QStringLiteral("Adobe PDF Files (*.pdf)");

// The hook lives in a function-local static, so it is built on first use and can be set at any
// time, even during start-up of other code.
TkxFileDialogHook& FileDialogHook() {
  static TkxFileDialogHook hook;
  return hook;
}

TkxPrintHook& PrintHook() {
  static TkxPrintHook hook;
  return hook;
}

QString AskFile(bool ASave) {
  // An empty std::function tests false, so with no hook set the real dialogs below are used.
  if (const TkxFileDialogHook& hook = FileDialogHook()) return hook(ASave, kPdfFilter);
  if (!ASave) return QFileDialog::getOpenFileName(nullptr, QString(), QString(), kPdfFilter);
  // Saving needs a dialog object rather than the static helper, because the default suffix is a
  // property of the object: typing "report" gives "report.pdf".
  QFileDialog dialog(nullptr, QString(), QString(), kPdfFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
}

// The document after the print dialog, on a printer made for the call.
void PrintWithDialog(TkxPDFViewer& AViewer) {
  // A missing document, or one of another class, casts to null and the call ends without printing
  // or raising an error.
  auto* document = dynamic_cast<TkxExProPDFDocument*>(AViewer.GetPDFDocument());
  if (!document) return;
  TkxPDFPrinter printer;
  printer.SetPDFDocument(document);
  printer.SetShowSetupDialog(true);
  printer.PrintDoc();
}

}  // namespace

// Passing an empty function restores the built-in dialogs.
void SetViewerFileDialogHook(TkxFileDialogHook AHook) { FileDialogHook() = std::move(AHook); }
void SetViewerPrintHook(TkxPrintHook AHook) { PrintHook() = std::move(AHook); }

// ---- The base

TkxPDFVieweractions::TkxPDFVieweractions(QObject* AParent) : QAction(AParent) {
  // The lambda calls Run at trigger time, when the derived object is complete, so its
  // ExecuteTarget override is the one reached.
  connect(this, &QAction::triggered, this, [this] { Run(); });
  // Like an idle update cycle: the state is brought up to date whenever the event loop
  // is about to wait, and at once when the focus moves.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { UpdateState(); });
  // The cast gives null when no QApplication exists yet; the focus connection is then left out and
  // not tried again later.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(app, &QApplication::focusChanged, this, [this] { UpdateState(); });
}

void TkxPDFVieweractions::SetViewer(TkxPDFViewer* AValue) {
  if (FPDFViewer == AValue) return;
  FPDFViewer = AValue;
  UpdateState();
}

TkxPDFViewer* TkxPDFVieweractions::GetViewer(QObject* ATarget) { return dynamic_cast<TkxPDFViewer*>(ATarget); }

TkxPDFViewer* TkxPDFVieweractions::CurrentTarget() const {
  // The QPointer turns null when the viewer is destroyed, so a dead viewer is not returned here.
  if (FPDFViewer) return FPDFViewer.data();
  // The walk up the parents lets an input field inside a page still lead to its viewer.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* viewer = dynamic_cast<TkxPDFViewer*>(w)) return viewer;
  return nullptr;
}

bool TkxPDFVieweractions::HandlesTarget(QObject* ATarget) const {
  TkxPDFViewer* viewer = GetViewer(ATarget);
  // A bound action refuses other viewers, even when a caller passes one in directly.
  if (!viewer || (FPDFViewer && viewer != FPDFViewer)) return false;
  return viewer->GetPDFDocument() != nullptr;
}

// UpdateState calls this only after HandlesTarget has agreed, so the base version has nothing left
// to test.
void TkxPDFVieweractions::UpdateTarget(QObject*) { setEnabled(true); }

void TkxPDFVieweractions::UpdateState() {
  TkxPDFViewer* target = CurrentTarget();
  if (target && HandlesTarget(target))
    UpdateTarget(target);
  else
    setEnabled(false);
}

// The target is checked again here because the enabled state dates from the last idle or focus
// update and may be out of date.
void TkxPDFVieweractions::Run() {
  TkxPDFViewer* target = CurrentTarget();
  if (target && HandlesTarget(target)) ExecuteTarget(target);
}

// ---- Open, save, print

bool TkxPDFViewerFileOpen::HandlesTarget(QObject* ATarget) const {
  // Unlike the base check, no document is required; otherwise Open would stay disabled on an empty
  // viewer.
  TkxPDFViewer* viewer = GetViewer(ATarget);
  return viewer && (!GetPDFViewer() || viewer == GetPDFViewer());
}

void TkxPDFViewerFileOpen::ExecuteTarget(QObject* ATarget) {
  TkxPDFViewer* viewer = GetViewer(ATarget);
  const QString file = AskFile(false);
  if (!viewer || file.isEmpty()) return;
  TkxCustomPDFDocument* document = viewer->GetPDFDocument();
  if (document) {
    // An existing document object is reused, so the viewer is made inactive while its content is
    // replaced and made active again below.
    viewer->SetActive(false);
    document->LoadFromFile(file.toStdU16String(), std::u16string());
  } else {
    // The viewer keeps the document it was given: it goes with the viewer.
    auto* created = new TkxPDFDocument(viewer);
    // The file is loaded before the viewer gets the new document, so the viewer is not handed an
    // unloaded one.
    created->LoadFromFile(file.toStdU16String(), std::u16string());
    viewer->SetPDFDocument(created);
    document = created;
  }
  // A new document starts where its /OpenAction points, else at its first page, not at
  // the page the last one was left on.
  const std::optional<TkxDestinationView> start = document->GetOpenActionView();
  // Pages count from 1: an open action on page 5 gives 5, none gives 1. The page is set before
  // activation, and the exact destination is shown after it.
  viewer->SetCurrentPageIndex(start ? start->PageNo : 1);
  viewer->SetActive(true);
  if (start) ShowDestination(*viewer, *start);
}

void TkxPDFViewerFileSaveAs::ExecuteTarget(QObject* ATarget) {
  const QString file = AskFile(true);
  // A cancelled dialog comes back as an empty name and saves nothing.
  if (TkxPDFViewer* viewer = GetViewer(ATarget); viewer && !file.isEmpty()) viewer->SaveToFile(file.toStdU16String());
}

void TkxPDFViewerPrintDoc::ExecuteTarget(QObject* ATarget) {
  TkxPDFViewer* viewer = GetViewer(ATarget);
  if (!viewer) return;
  if (const TkxPrintHook& hook = PrintHook())
    hook(*viewer);
  else
    PrintWithDialog(*viewer);
}

// ---- Viewer commands

TkxPDFViewerCommandAction::TkxPDFViewerCommandAction(QObject* AParent, std::function<void(TkxPDFViewer&)> ACommand)
    : TkxPDFVieweractions(AParent), FCommand(std::move(ACommand)) {}

void TkxPDFViewerCommandAction::ExecuteTarget(QObject* ATarget) {
  if (TkxPDFViewer* viewer = GetViewer(ATarget)) FCommand(*viewer);
}

// ACommand is pasted into the lambda as text, so each row below must call its viewer v.
#define PDCOMPS_VIEWER_ACTION(AName, ACommand) \
  AName::AName(QObject* AParent) : TkxPDFViewerCommandAction(AParent, [](TkxPDFViewer& v) { ACommand; }) {}
PDCOMPS_VIEWER_ACTION(TkxPDFViewerActualSize, v.SetZoomType(sztActualSize))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFitWidth, v.SetZoomType(sztFitWidth))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFitPage, v.SetZoomType(sztFitPage))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFirst, v.First())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerPrior, v.Prior())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerNext, v.Next())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerLast, v.Last())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomIn, v.ZoomIn())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomOut, v.ZoomOut())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerRotateClockwise90, v.RotateClockwise90())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerRotateAntiClockwise90, v.RotateAntiClockwise90())
PDCOMPS_VIEWER_ACTION(TkxPDFViewerSelectMode, v.SetViewerMode(vmSelect))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerHandMode, v.SetViewerMode(vmHand))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomMode, v.SetViewerMode(vmZoom))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerSnapshotMode, v.SetViewerMode(vmSnapshot))
PDCOMPS_VIEWER_ACTION(TkxPDFViewerHighlightMode, v.SetViewerMode(vmHighlight))
#undef PDCOMPS_VIEWER_ACTION

// ---- The standard set

namespace {

struct TStandardAction {
  const char* Name;
  const char* Caption;
  TkxPDFVieweractions* (*Make)(QObject*);
};

// One instance per class gives a plain function pointer, which lets the table below be constexpr.
template <typename T>
TkxPDFVieweractions* Make(QObject* AParent) {
  return new T(AParent);
}

// The row order becomes the order of FActions.
constexpr TStandardAction kStandardActions[] = {
    {"kxPDFViewerFileOpen1", "Open", Make<TkxPDFViewerFileOpen>},
    {"kxPDFViewerFileSaveAs1", "SaveAs", Make<TkxPDFViewerFileSaveAs>},
    {"kxPDFViewerPrintDoc1", "Print", Make<TkxPDFViewerPrintDoc>},
    {"kxPDFViewerActualSize1", "ActualSize", Make<TkxPDFViewerActualSize>},
    {"kxPDFViewerFitWidth1", "FitWidth", Make<TkxPDFViewerFitWidth>},
    {"kxPDFViewerFitPage1", "FitPage", Make<TkxPDFViewerFitPage>},
    {"kxPDFViewerFirst1", "First", Make<TkxPDFViewerFirst>},
    {"kxPDFViewerPrior1", "Prior", Make<TkxPDFViewerPrior>},
    {"kxPDFViewerNext1", "Next", Make<TkxPDFViewerNext>},
    {"kxPDFViewerLast1", "Last", Make<TkxPDFViewerLast>},
    {"kxPDFViewerZoomIn1", "ZoomIn", Make<TkxPDFViewerZoomIn>},
    {"kxPDFViewerZoomOut1", "ZoomOut", Make<TkxPDFViewerZoomOut>},
    {"kxPDFViewerRotateClockwise901", "RotateClockwise", Make<TkxPDFViewerRotateClockwise90>},
    {"kxPDFViewerRotateAntiClockwise901", "RotateAntiClockwise", Make<TkxPDFViewerRotateAntiClockwise90>},
    {"kxPDFViewerSelectMode1", "SelectMode", Make<TkxPDFViewerSelectMode>},
    {"kxPDFViewerHandMode1", "HandMode", Make<TkxPDFViewerHandMode>},
    {"kxPDFViewerZoomMode1", "ZoomMode", Make<TkxPDFViewerZoomMode>},
    {"kxPDFViewerSnapshotMode1", "ViewerSnapshotMode", Make<TkxPDFViewerSnapshotMode>},
    {"kxPDFViewerHighlightMode1", "HighlightMode", Make<TkxPDFViewerHighlightMode>},
};

}  // namespace

TkxStandardPDFViewerActions::TkxStandardPDFViewerActions(QObject* AParent) : QObject(AParent) {
  setObjectName(QStringLiteral("kxStandardPDFViewerActions"));
  for (const TStandardAction& a : kStandardActions) {
    // Each action gets this object as parent and is deleted with it; FActions only lists them.
    TkxPDFVieweractions* action = a.Make(this);
    action->setObjectName(QString::fromLatin1(a.Name));
    action->setText(QString::fromLatin1(a.Caption));
    action->setProperty("category", QString::fromLatin1(kxViewerActionsCategory));
    FActions.push_back(action);
  }
}

}  // namespace pdcomps
