// Which pages get rendered, where and when: in the user-interface thread mode a page
// renders where it is painted while that is quick, else the worker renders it and the
// page shows white meanwhile; with background rendering the worker renders every live
// page. Either way pages in view go first.
#include <algorithm>
#include <mutex>

#include "components/viewer/kxPDFCacheManager.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxRenderingThread.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// Two frames: a block of the event loop up to this long goes unnoticed while scrolling.
constexpr double kxRenderBudgetMs = 33;
// Pages render where they are painted again only once they take less than a frame: a
// page near the budget there would block a little longer than on the worker.
constexpr double kxRenderQuickMs = 16;

// A slow page raises the estimate at once; quick ones bring it down over a few pages.
constexpr double kxEstimateDecay = 0.75;

}  // namespace

bool TkxPDFViewer::DefersRendering() const { return !FBackgroundRendering && FDocument && FDefersRendering; }

void TkxPDFViewer::NoteRenderTime(double AMilliseconds) {
  FRenderEstimateMs = std::max(AMilliseconds, FRenderEstimateMs * kxEstimateDecay);
  if (FRenderEstimateMs > kxRenderBudgetMs) FDefersRendering = true;
  if (FRenderEstimateMs < kxRenderQuickMs) FDefersRendering = false;
}

void TkxPDFViewer::RequestRender(TkxPageSurface& /*ASurface*/) {
  if (!FDocument) return;
  if (!FRenderingPool) FRenderingPool = std::make_unique<TkxRenderingQueue>(*FDocument, *this, false);
  FRenderingPool->SurfacesChanged();
}

bool TkxPDFViewer::ShowsSurface(const TkxPageSurface& ASurface) const {
  return ASurface.isVisible() && ASurface.geometry().intersects(viewport()->rect());
}

TkxRenderJob TkxPDFViewer::PrepareRenderJob(TkxPageSurface& ASurface) {
  TkxRenderJob job;
  job.Surface = &ASurface;
  job.Page = ASurface.GetConnectedPage();
  job.Size = ASurface.size();
  job.Ratio = ASurface.devicePixelRatioF();
  job.Angle = ASurface.GetRotationAngle();
  TkxViewerDocument& document = *FDocument;
  const TPageIndex page = job.Page;
  if (!FRenderingPool || FRenderingPool->GetRendersAll()) {
    job.Render = [&document, page] { return document.GetMetaFile(page, 72, 72, 0); };
    return job;
  }
  // The user-interface thread mode's picture, as the surface obtains it itself: from the
  // disk cache, else rendered at the page's pixel size and stored there. The worker does
  // all three, so the event loop waits neither for the document nor for the disk.
  const TkxPageRenderKind kind{!FInteractiveForms, CPixelsPerInch};
  if (FCacheResources) {
    if (!ASurface.GetReplaceCacheEntry())
      job.Lookup = [&document, page, kind]() -> std::optional<gfx::TPicture> {
        const std::lock_guard<std::mutex> guard(PageCacheLock());
        TkxPDFCacheManager* cache = PDFCacheManager();
        // A cached entry that does not read back whole is a miss: the page is rendered again.
        gfx::TPicture picture;
        if (std::optional<QByteArray> cached = cache ? cache->LookupPage(document, page, kind) : std::nullopt;
            cached && gfx::LoadPicture(*cached, picture))
          return picture;
        return std::nullopt;
      };
    job.Store = [&document, page, kind](const gfx::TPicture& APicture) {
      const std::lock_guard<std::mutex> guard(PageCacheLock());
      if (TkxPDFCacheManager* cache = PDFCacheManager(); cache && !APicture.IsEmpty())
        cache->Push(document, page, gfx::SavePicture(APicture), kind);
    };
  }
  const double dpi = CPixelsPerInch;
  // Without interactive forms the page draws its fields itself; annotations show as on any
  // screen, never by their print flags.
  const pdcore::TkxRenderUse use =
      FInteractiveForms ? pdcore::TkxRenderUse(false) : pdcore::TkxRenderUse::ScreenWithWidgets();
  job.Render = [&document, page, dpi, use] {
    const TkxPageSize size = document.GetPageSize(page, muPixels);
    return document.RenderToStream(page, size.Width, size.Height, dpi, dpi, 0, true, use);
  };
  job.Delivered = [this](TkxRenderJob& AJob) {
    NoteRenderTime(AJob.Milliseconds);
    if (AJob.Failed) ReportError(AJob.Page, AJob.Error.empty() ? sPageRenderFailed : rtl::Utf8ToWide(AJob.Error));
  };
  return job;
}

void TkxPDFViewer::BuildPendingWidgets() {
  for (size_t i = 0; i < FPageManager->GetVisiblePageCount(); ++i) {
    auto& surface = static_cast<TkxPageSurface&>(FPageManager->GetVisiblePage(i));
    if (!surface.GetWidgetsPending()) continue;
    // Another viewer's worker may hold the document still: then at the next pause.
    std::unique_lock<std::recursive_mutex> lock(ViewerDocumentLock(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    surface.CreateWidgets();
    UpdateWidgets(static_cast<IkxPageSurface&>(surface));
  }
}

}  // namespace pdcomps
