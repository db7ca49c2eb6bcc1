#pragma once
// The standard viewer commands as actions: open and save a document, print, the three
// zoom types, page navigation, zoom in and out, rotation and the five mouse modes. Each
// action works on the viewer it is bound to or, unbound, on the viewer that has the
// focus (or holds the focused widget); it is enabled while that viewer takes it.
#include <QAction>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

// The category the actions are listed under.
inline constexpr const char* kxViewerActionsCategory = "Lorvane Folioworks Viewer";

class TkxPDFVieweractions : public QAction {
public:
  explicit TkxPDFVieweractions(QObject* AParent = nullptr);

  TkxPDFViewer* GetPDFViewer() const { return FPDFViewer.data(); }
  // A destroyed viewer is forgotten; the action then follows the focus.
  void SetViewer(TkxPDFViewer* AValue);
  // The viewer the action would work on now: the bound one, else the focused one.
  TkxPDFViewer* CurrentTarget() const;
  // The bound viewer (or, unbound, any viewer) with a document component.
  virtual bool HandlesTarget(QObject* ATarget) const;
  virtual void UpdateTarget(QObject* ATarget);
  virtual void ExecuteTarget(QObject* ATarget) = 0;
  // Enables the action for the current target (also on each change of focus, and
  // whenever the event loop goes idle).
  void UpdateState();

protected:
  static TkxPDFViewer* GetViewer(QObject* ATarget);

private:
  void Run();

  QPointer<TkxPDFViewer> FPDFViewer;
};

// The file dialogs of Open and Save As, replaceable (tests): AFilter is the dialog's
// filter; an empty result means cancelled.
using TkxFileDialogHook = std::function<QString(bool ASave, const QString& AFilter)>;
void SetViewerFileDialogHook(TkxFileDialogHook AHook);
// How the print action prints a viewer's document, replaceable (tests).
using TkxPrintHook = std::function<void(TkxPDFViewer& AViewer)>;
void SetViewerPrintHook(TkxPrintHook AHook);

class TkxPDFViewerFileOpen : public TkxPDFVieweractions {
public:
  using TkxPDFVieweractions::TkxPDFVieweractions;
  // Any viewer, with or without a document component.
  bool HandlesTarget(QObject* ATarget) const override;
  void ExecuteTarget(QObject* ATarget) override;
};

class TkxPDFViewerFileSaveAs : public TkxPDFVieweractions {
public:
  using TkxPDFVieweractions::TkxPDFVieweractions;
  void ExecuteTarget(QObject* ATarget) override;
};

class TkxPDFViewerPrintDoc : public TkxPDFVieweractions {
public:
  using TkxPDFVieweractions::TkxPDFVieweractions;
  void ExecuteTarget(QObject* ATarget) override;
};

// An action that runs one viewer command.
class TkxPDFViewerCommandAction : public TkxPDFVieweractions {
public:
  TkxPDFViewerCommandAction(QObject* AParent, std::function<void(TkxPDFViewer&)> ACommand);
  void ExecuteTarget(QObject* ATarget) override;

private:
  std::function<void(TkxPDFViewer&)> FCommand;
};

#define PDCOMPS_VIEWER_ACTION(AName)                                           \
  class AName : public TkxPDFViewerCommandAction {                             \
  public:                                                                      \
    explicit AName(QObject* AParent = nullptr);                                \
  }
PDCOMPS_VIEWER_ACTION(TkxPDFViewerActualSize);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFitWidth);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFitPage);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerFirst);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerPrior);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerNext);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerLast);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomIn);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomOut);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerRotateClockwise90);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerRotateAntiClockwise90);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerSelectMode);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerHandMode);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerZoomMode);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerSnapshotMode);
PDCOMPS_VIEWER_ACTION(TkxPDFViewerHighlightMode);
#undef PDCOMPS_VIEWER_ACTION

// One action of each class, in the standard order, with the standard captions, the
// category and the names kxPDFViewerFileOpen1 ... kxPDFViewerHighlightMode1.
class TkxStandardPDFViewerActions : public QObject {
public:
  explicit TkxStandardPDFViewerActions(QObject* AParent = nullptr);
  const std::vector<TkxPDFVieweractions*>& Actions() const { return FActions; }

private:
  std::vector<TkxPDFVieweractions*> FActions;  // children of this object
};

}  // namespace pdcomps
