#pragma once
// Background rendering: a queue of the live page surfaces of one viewer and a worker
// thread that renders, one page at a time from the lowest live page without a picture,
// the page's picture off the user-interface thread and hands it to its surface there.
//
// The worker touches viewer objects only inside synchronised calls: it waits while the
// user-interface thread runs the call. Its only other work is the document's
// GetMetaFile, which takes the one viewer document lock like every viewer call into a
// document. Stopping joins the worker within one render plus a wake-up.
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "components/viewer/kxViewerTypes.h"
#include "platform/gfx/GfxPicture.h"

namespace pdcomps {

class TkxPDFViewer;
class TkxPageSurface;
class TkxRenderingQueue;
class TkxViewerDocument;

class TkxRenderingThread {
public:
  TkxRenderingThread(TkxViewerDocument& ADocument, TkxRenderingQueue& AQueue);
  // Stops and joins the worker.
  ~TkxRenderingThread();
  TkxRenderingThread(const TkxRenderingThread&) = delete;
  TkxRenderingThread& operator=(const TkxRenderingThread&) = delete;

  bool GetStop() const { return FStop.load(); }
  void Stop();
  // Cuts the worker's idle wait short (the live surfaces changed).
  void Wake();

private:
  void Execute();
  // Runs AAction on the user-interface thread while the worker waits; false when the
  // worker is stopping (the action did not run).
  bool Synchronize(const std::function<void()>& AAction);
  void RunPending();
  // User-interface thread: runs the synchronised call of every worker that waits for one.
  static void RunPendingCalls();
  void DoVisualDraw(TkxPageSurface* ASurface, TPageIndex APage);

  TkxViewerDocument& FPDFDoc;
  TkxRenderingQueue& FQueue;
  std::atomic<bool> FStop{false};
  bool FreeToRender = true;
  gfx::TPicture FOutStream;
  bool FOutFailed = false;
  // The popped surface's size and turn, and the picture played for them here, off the
  // user-interface thread.
  QSize FTargetSize;
  qreal FTargetRatio = 1;
  TkxRotationAngle FTargetAngle = ra0;
  QImage FOutImage;
  // The synchronised call under way.
  std::mutex FSyncMutex;
  std::condition_variable FSyncCondition;
  std::function<void()> FPending;
  bool FPendingDone = false;
  bool FWake = false;
  std::thread FThread;
};

class TkxRenderingQueue {
public:
  TkxRenderingQueue(TkxViewerDocument& ADocument, TkxPDFViewer& AViewer);
  ~TkxRenderingQueue();

  // User-interface thread: the page manager rebuilt its live surfaces.
  void SurfacesChanged();
  // User-interface thread (synchronised): refills from the live surfaces, last first.
  void UpdateVisiblePages();
  // User-interface thread (synchronised): the lowest live page without a picture.
  TkxPageSurface* Pop();
  TkxPDFViewer& GetViewer() { return FViewer; }
  // How many pictures were dropped because their surface had gone (tests watch this).
  int GetDroppedCount() const { return FDropped; }
  void NoteDropped() { ++FDropped; }

private:
  TkxPDFViewer& FViewer;
  // Descending page order; refilled whenever the live surfaces change.
  std::vector<TkxPageSurface*> FVisiblePages;
  bool FChanged = true;
  int FDropped = 0;
  std::unique_ptr<TkxRenderingThread> FRenderingThread;
};

}  // namespace pdcomps
