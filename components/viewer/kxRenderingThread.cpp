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

std::mutex& PageCacheLock() {
  static std::mutex lock;
  return lock;
}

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
    if (!Synchronize([&] { FJob = FQueue.Pop(); })) break;
    if (!FJob.Surface) {
      std::unique_lock<std::mutex> guard(FSyncMutex);
      FSyncCondition.wait_for(guard, kIdleWait, [this] { return FStop || FWake; });
      FWake = false;
      continue;
    }
    FreeToRender = false;
    const auto started = std::chrono::steady_clock::now();
    // A page that cannot be rendered gets the error mark; the others go on.
    bool rendered = false;
    try {
      if (!FJob.Picture && FJob.Lookup) FJob.Picture = FJob.Lookup();
      rendered = !FJob.Picture;
      if (rendered) FJob.Picture = FJob.Render();
      FJob.Failed = false;
    } catch (const std::exception& e) {
      FJob.Picture = gfx::TPicture();
      FJob.Failed = true;
      FJob.Error = e.what();
    } catch (...) {
      FJob.Picture = gfx::TPicture();
      FJob.Failed = true;
    }
    // Playing needs no document: it runs here, outside the lock.
    if (!FJob.Failed && !FJob.Picture->IsEmpty())
      FJob.Image = TkxPageSurface::PlayPicture(*FJob.Picture, FJob.Size, FJob.Ratio, FJob.Angle);
    FJob.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // The page is shown before its picture goes to the disk.
    const std::function<void(const gfx::TPicture&)> store = rendered && !FJob.Failed ? FJob.Store : nullptr;
    const gfx::TPicture picture = *FJob.Picture;
    if (!Synchronize([&] { DoVisualDraw(); })) break;
    if (store) {
      try {
        store(picture);
      } catch (...) {
        // A failing disk only makes the cache ineffective.
      }
    }
  }
  FJob = TkxRenderJob();
}

void TkxRenderingThread::DoVisualDraw() {
  // The surface may have gone with a rebuild of the live surfaces: it is compared, never
  // used, until it is found live again for its page.
  TkxPageSurface* surface = FJob.Surface;
  if (!FStop && surface == FQueue.GetViewer().GetPageSurfaceOf(FJob.Page)) {
    surface->SetPageEMF(*FJob.Picture, FJob.Failed, FJob.Image, FJob.Angle);
    if (FJob.Delivered) FJob.Delivered(FJob);
  } else {
    FQueue.NoteDropped();
  }
  FJob = TkxRenderJob();
  FreeToRender = true;
}

TkxRenderingQueue::TkxRenderingQueue(TkxViewerDocument& ADocument, TkxPDFViewer& AViewer, bool ARendersAll)
    : FViewer(AViewer),
      FRendersAll(ARendersAll),
      FRenderingThread(std::make_unique<TkxRenderingThread>(ADocument, *this)) {}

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

TkxRenderJob TkxRenderingQueue::Pop() {
  if (FChanged || FViewer.GetPageManager().GetVisiblePagesChanged()) UpdateVisiblePages();
  // The worker waits now, holding no document: what the surfaces could not read while
  // it rendered they read here.
  FViewer.BuildPendingWidgets();
  // The list is in descending order: the last candidate is the lowest page.
  TkxPageSurface* inView = nullptr;
  TkxPageSurface* other = nullptr;
  for (TkxPageSurface* surface : FVisiblePages) {
    if (surface->HasPicture()) continue;
    if (FViewer.ShowsSurface(*surface)) {
      // A page in view that will be painted while the viewer defers need not wait for
      // its paint to ask.
      if (FRendersAll || surface->GetRenderRequested() || FViewer.DefersRendering()) inView = surface;
    } else if (FRendersAll) {
      other = surface;
    }
  }
  TkxPageSurface* next = inView ? inView : other;
  return next ? FViewer.PrepareRenderJob(*next) : TkxRenderJob();
}

}  // namespace pdcomps
