#pragma once
// Rendering off the user-interface thread: a queue of the live page surfaces of one
// viewer and a worker thread that renders, one page at a time, the page's picture and
// plays it for its surface, and hands both to the surface on the user-interface thread.
// Pages in view go first, from the top down. With background rendering every live page
// is rendered (the ones in view, then their neighbours); in the user-interface thread
// mode only the pages in view that asked for it, when rendering them where they are
// painted would block the event loop too long.
//
// The worker touches viewer objects only inside synchronised calls: it waits while the
// user-interface thread runs the call. Its only other work is the job's render, which
// takes the one viewer document lock like every viewer call into a document, and the
// playing, which needs no document. Stopping joins the worker within one render plus a
// wake-up.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "components/viewer/kxViewerTypes.h"
#include "platform/gfx/GfxPicture.h"

namespace pdcomps {

class TkxPDFViewer;
class TkxPageSurface;
class TkxRenderingQueue;
class TkxViewerDocument;

// Held around every use of the process's page cache, which the workers of the
// user-interface thread mode read and write off that thread.
std::mutex& PageCacheLock();

// One page for the worker, made on the user-interface thread when it is popped.
struct TkxRenderJob {
  TkxPageSurface* Surface = nullptr;
  TPageIndex Page = 0;
  // The surface's size and turn, to play the picture for.
  QSize Size;
  qreal Ratio = 1;
  TkxRotationAngle Angle = ra0;
  // Worker: the page's picture from the document (errors are the render's failure). Not
  // set when Picture already holds one (from the disk cache), which is only played.
  std::function<gfx::TPicture()> Render;
  std::optional<gfx::TPicture> Picture;
  // Worker: the disk cache's picture of the page, looked up before rendering, and
  // storing a picture rendered here (either may be unset).
  std::function<std::optional<gfx::TPicture>()> Lookup;
  std::function<void(const gfx::TPicture&)> Store;
  // User-interface thread, after the surface took the picture: what else the way of
  // rendering does with it (the disk cache, the error report).
  std::function<void(TkxRenderJob&)> Delivered;
  // The worker's results.
  bool Failed = false;
  std::string Error;
  QImage Image;
  // How long the render and the playing took.
  double Milliseconds = 0;
};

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
  void DoVisualDraw();

  TkxViewerDocument& FPDFDoc;
  TkxRenderingQueue& FQueue;
  std::atomic<bool> FStop{false};
  bool FreeToRender = true;
  // The page in work: popped, rendered and played here, then handed over.
  TkxRenderJob FJob;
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
  // ARendersAll: background rendering (every live page), else the user-interface thread
  // mode's pages in view that ask.
  TkxRenderingQueue(TkxViewerDocument& ADocument, TkxPDFViewer& AViewer, bool ARendersAll = true);
  ~TkxRenderingQueue();

  // User-interface thread: the page manager rebuilt its live surfaces.
  void SurfacesChanged();
  // User-interface thread (synchronised): refills from the live surfaces, last first.
  void UpdateVisiblePages();
  // User-interface thread (synchronised): the next page to render, or a job without a
  // surface. In view first, from the top; then (background rendering only) the other
  // live pages from the lowest; in the user-interface thread mode only pages in view
  // that asked for their picture.
  TkxRenderJob Pop();
  // Whether the queue renders every live page (background rendering) or only the pages
  // in view that ask (the user-interface thread mode).
  bool GetRendersAll() const { return FRendersAll; }
  TkxPDFViewer& GetViewer() { return FViewer; }
  // How many pictures were dropped because their surface had gone (tests watch this).
  int GetDroppedCount() const { return FDropped; }
  void NoteDropped() { ++FDropped; }

private:
  TkxPDFViewer& FViewer;
  // Descending page order; refilled whenever the live surfaces change.
  std::vector<TkxPageSurface*> FVisiblePages;
  bool FChanged = true;
  bool FRendersAll = true;
  int FDropped = 0;
  std::unique_ptr<TkxRenderingThread> FRenderingThread;
};

}  // namespace pdcomps
