// The rendering queue and its worker.
#include "components/viewer/kxRenderingThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>

#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"

namespace pdcomps {

// The worker sleeps this long when every live page has its picture.
constexpr auto kIdleWait = std::chrono::milliseconds(1000);

namespace {

// The workers alive, known to the user-interface thread only. A synchronised call posts a
// call that carries nothing and runs whatever the workers wait for: the call and its
// data pass through the worker's own mutex, never through the toolkit's event queue.
std::vector<TkxRenderingThread*>& Workers() {
  static std::vector<TkxRenderingThread*> workers;
  return workers;
}

}  // namespace

TkxRenderingThread::TkxRenderingThread(TkxViewerDocument& ADocument, TkxRenderingQueue& AQueue)
    : FPDFDoc(ADocument), FQueue(AQueue) {
  Workers().push_back(this);
  FThread = std::thread([this] { Execute(); });
}

TkxRenderingThread::~TkxRenderingThread() {
  Stop();
  if (FThread.joinable()) FThread.join();
  std::erase(Workers(), this);
}

void TkxRenderingThread::RunPendingCalls() {
  // A copy: a call may end a worker (none does today).
  const std::vector<TkxRenderingThread*> workers = Workers();
  for (TkxRenderingThread* worker : workers)
    if (std::find(Workers().begin(), Workers().end(), worker) != Workers().end()) worker->RunPending();
}

void TkxRenderingThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(FSyncMutex);
    FStop = true;
  }
  FSyncCondition.notify_all();
}

void TkxRenderingThread::Wake() {
  {
    std::lock_guard<std::mutex> guard(FSyncMutex);
    FWake = true;
  }
  FSyncCondition.notify_all();
}

bool TkxRenderingThread::Synchronize(const std::function<void()>& AAction) {
  std::unique_lock<std::mutex> guard(FSyncMutex);
  if (FStop) return false;
  FPending = AAction;
  FPendingDone = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { RunPendingCalls(); }, Qt::QueuedConnection);
  FSyncCondition.wait(guard, [this] { return FPendingDone || FStop; });
  const bool done = FPendingDone;
  FPending = nullptr;
  return done;
}

void TkxRenderingThread::RunPending() {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> guard(FSyncMutex);
    if (FStop || !FPending || FPendingDone) return;
    action = FPending;
  }
  // The worker waits meanwhile, so the action has the viewer to itself.
  action();
  {
    std::lock_guard<std::mutex> guard(FSyncMutex);
    FPendingDone = true;
  }
  FSyncCondition.notify_all();
}

void TkxRenderingThread::Execute() {
  while (!FStop) {
    if (!FreeToRender) break;
    TkxPageSurface* surface = nullptr;
    TPageIndex page = 0;
    if (!Synchronize([&] {
          surface = FQueue.Pop();
          if (!surface) return;
          page = surface->GetConnectedPage();
          FTargetSize = surface->size();
          FTargetRatio = surface->devicePixelRatioF();
          FTargetAngle = surface->GetRotationAngle();
        }))
      break;
    if (!surface) {
      std::unique_lock<std::mutex> guard(FSyncMutex);
      FSyncCondition.wait_for(guard, kIdleWait, [this] { return FStop || FWake; });
      FWake = false;
      continue;
    }
    FreeToRender = false;
    // A page that cannot be rendered gets the error mark; the others go on.
    try {
      FOutStream = FPDFDoc.GetMetaFile(page, 72, 72, 0);
      FOutFailed = false;
    } catch (...) {
      FOutStream = {};
      FOutFailed = true;
    }
    // Playing needs no document: it runs here, outside the lock.
    FOutImage = FOutFailed || FOutStream.IsEmpty()
                    ? QImage()
                    : TkxPageSurface::PlayPicture(FOutStream, FTargetSize, FTargetRatio, FTargetAngle);
    if (!Synchronize([&] { DoVisualDraw(surface, page); })) break;
  }
  FOutStream = {};
  FOutImage = QImage();
}

void TkxRenderingThread::DoVisualDraw(TkxPageSurface* ASurface, TPageIndex APage) {
  // The surface may have gone with a rebuild of the live surfaces: it is compared, never
  // used, until it is found live again for its page.
  if (!FStop && ASurface == FQueue.GetViewer().GetPageSurfaceOf(APage))
    ASurface->SetPageEMF(std::move(FOutStream), FOutFailed, FOutImage, FTargetAngle);
  else
    FQueue.NoteDropped();
  FOutStream = {};
  FOutImage = QImage();
  FreeToRender = true;
}

TkxRenderingQueue::TkxRenderingQueue(TkxViewerDocument& ADocument, TkxPDFViewer& AViewer)
    : FViewer(AViewer), FRenderingThread(std::make_unique<TkxRenderingThread>(ADocument, *this)) {}

TkxRenderingQueue::~TkxRenderingQueue() { FRenderingThread.reset(); }

void TkxRenderingQueue::SurfacesChanged() {
  FChanged = true;
  if (FRenderingThread) FRenderingThread->Wake();
}

void TkxRenderingQueue::UpdateVisiblePages() {
  FVisiblePages.clear();
  TkxPageManager& manager = FViewer.GetPageManager();
  for (size_t i = manager.GetVisiblePageCount(); i-- > 0;)
    FVisiblePages.push_back(static_cast<TkxPageSurface*>(&manager.GetVisiblePage(i)));
  manager.SetVisiblePagesChanged(false);
  FChanged = false;
}

TkxPageSurface* TkxRenderingQueue::Pop() {
  if (FChanged || FViewer.GetPageManager().GetVisiblePagesChanged()) UpdateVisiblePages();
  TkxPageSurface* next = nullptr;
  for (TkxPageSurface* surface : FVisiblePages)
    if (!surface->HasPicture()) next = surface;
  return next;
}

}  // namespace pdcomps
