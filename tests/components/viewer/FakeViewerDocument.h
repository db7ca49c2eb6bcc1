#pragma once
// A document for the viewer's tests: N pages of given sizes whose pictures show a
// black border, the page number and a marker of its own colour in each corner (red top
// left, green top right, blue bottom left, black bottom right), so a grabbed image
// tells the page and its turn. It counts renders (and those off the thread that made
// it), can hold them at a gate, make them slow, fail one page, and sends the component's
// notifications to its linked controls.
#include <QFont>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "components/viewer/kxViewerDocument.h"
#include "platform/gfx/GfxPictureFile.h"
#include "platform/rtl/Exception.h"

namespace pdcomps::testing {

class TkxFakeViewerDocument : public TkxViewerDocument {
public:
  // Sizes in inches.
  explicit TkxFakeViewerDocument(std::vector<TkxPageSize> APages) : FPages(std::move(APages)) {}
  static std::vector<TkxPageSize> Letter(int ACount) { return std::vector<TkxPageSize>(ACount, {8.5, 11}); }

  bool Loaded = true;
  // Not cacheable unless a test says so, so tests do not meet in the disk cache.
  TkxDocumentKey Key{std::string(64, 'a'), false};
  TkxMeasurementUnit Unit = muPixels;
  std::u16string LastStatus;
  // The last image export asked for: range, location, prefix.
  std::vector<std::u16string> SavedImage;
  // A render of this page raises an exception.
  std::atomic<int> FailPage{0};
  // Each render takes this long: a heavy page.
  std::atomic<int> RenderDelayMs{0};

  int RenderCount() const { return FRenderCount.load(); }
  std::vector<int> RenderedPages() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FRendered;
  }
  // The pages rendered on another thread than the one that made the fake.
  std::vector<int> RenderedElsewhere() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FRenderedElsewhere;
  }
  void ClearRendered() {
    std::lock_guard<std::mutex> guard(FMutex);
    FRendered.clear();
    FRenderedElsewhere.clear();
    FRenderCount = 0;
  }
  // Renders wait at the gate until Unblock.
  void Block() {
    std::lock_guard<std::mutex> guard(FMutex);
    FBlocked = true;
  }
  void Unblock() {
    {
      std::lock_guard<std::mutex> guard(FMutex);
      FBlocked = false;
    }
    FGate.notify_all();
  }
  // A render waits at the gate.
  bool RenderWaiting() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FWaiting > 0;
  }
  void SetNeedsRedraw(int APage) {
    if (static_cast<int>(FRedraw.size()) < APage) FRedraw.resize(static_cast<size_t>(APage));
    FRedraw[static_cast<size_t>(APage - 1)] = true;
  }
  // The component's notification, to the linked controls from the last registered.
  void Send(uint32_t AMsg) {
    std::vector<IkxLinkedControl*> controls = FControls;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      TCMPDFDocumentChanged message{AMsg, nullptr, 0, 0};
      (*it)->PDFDocumentMessage(message);
    }
  }
  size_t LinkedControlCount() const { return FControls.size(); }

  // The fake's picture of a page, as a test expects it, at the resolution.
  static gfx::TPicture Picture(int APage, TkxPageSize AInches, double ADpi) {
    const int w = std::max(1, static_cast<int>(AInches.Width * ADpi + 0.5));
    const int h = std::max(1, static_cast<int>(AInches.Height * ADpi + 0.5));
    gfx::TPictureRecorder picture(w, h);
    picture.SetAntiAlias(true);
    picture.FillDeviceRect({0, 0, double(w), double(h)}, gfx::cWhite);
    const double m = std::max(2, w / 10);
    picture.FillDeviceRect({0, 0, m, m}, gfx::TColor::FromRgb(255, 0, 0));
    picture.FillDeviceRect({w - m, 0, m, m}, gfx::TColor::FromRgb(0, 255, 0));
    picture.FillDeviceRect({0, h - m, m, m}, gfx::TColor::FromRgb(0, 0, 255));
    picture.FillDeviceRect({w - m, h - m, m, m}, gfx::cBlack);
    gfx::TPen pen;
    pen.Width = 2;
    gfx::TPath border;
    border.AddRect({1, 1, w - 2.0, h - 2.0});
    picture.StrokePath(border, pen);
    // The page number, centred.
    QFont font;
    font.setPixelSize(std::max(8, h / 8));
    QPainterPath text;
    text.addText(0, 0, font, QString::number(APage));
    const QRectF box = text.boundingRect();
    picture.SetWorldTransform(gfx::TMatrix::Translation((w - box.width()) / 2 - box.left(), (h - box.height()) / 2 - box.top()));
    picture.FillPath(gfx::TPath::FromQt(text), gfx::cBlack);
    return picture.Finish();
  }
  // The same in the picture's binary form.
  static QByteArray PictureBytes(int APage, TkxPageSize AInches, double ADpi) {
    return gfx::SavePicture(Picture(APage, AInches, ADpi));
  }

protected:
  bool DoIsLoaded() override { return Loaded; }
  int32_t DoGetPageCount() override { return Loaded ? static_cast<int32_t>(FPages.size()) : 0; }
  TkxPageSize DoGetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) override {
    if (PageNo < 1 || PageNo > DoGetPageCount()) throw rtl::Exception("Invalid page number");
    const TkxPageSize inches = FPages[static_cast<size_t>(PageNo - 1)];
    const double factor = MMUnit == muInches ? 1 : MMUnit == muPoints ? 72 : MMUnit == muMM ? 25.4 : 96;
    return {inches.Width * factor, inches.Height * factor};
  }
  TkxMeasurementUnit DoGetMeasurementUnit() override { return Unit; }
  void DoSetMeasurementUnit(TkxMeasurementUnit AUnit) override { Unit = AUnit; }
  uint32_t DoGetDocumentHash() override { return 0x12345678u; }
  TkxDocumentKey DoGetDocumentKey() override { return Key; }
  bool DoGetNeedsRedraw(int32_t PageNo) override {
    return PageNo >= 1 && PageNo <= static_cast<int32_t>(FRedraw.size()) && FRedraw[static_cast<size_t>(PageNo - 1)];
  }
  void DoClearNeedsRedraw(int32_t PageNo) override {
    if (DoGetNeedsRedraw(PageNo)) FRedraw[static_cast<size_t>(PageNo - 1)] = false;
  }
  void DoStatusMessage(const std::u16string& AText) override { LastStatus = AText; }
  void DoRegisterLinkedControl(IkxLinkedControl* AControl) override { FControls.push_back(AControl); }
  void DoUnRegisterLinkedControl(IkxLinkedControl* AControl) override {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  void DoSaveToFile(const std::u16string&, bool, bool) override {}
  void DoSaveAsImage(const std::u16string& ARange, TkxImageType, const std::u16string& ALocation,
                     const std::u16string& APrefix) override {
    SavedImage = {ARange, ALocation, APrefix};
  }
  gfx::TPicture DoRenderPage(int32_t APageNum, double AxDPI, double, bool, pdcore::TkxRenderUse) override {
    {
      std::unique_lock<std::mutex> guard(FMutex);
      ++FRenderCount;
      FRendered.push_back(APageNum);
      if (std::this_thread::get_id() != FMaker) FRenderedElsewhere.push_back(APageNum);
      ++FWaiting;
      FGate.notify_all();
      FGate.wait(guard, [this] { return !FBlocked; });
      --FWaiting;
    }
    if (const int delay = RenderDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (APageNum == FailPage.load()) throw rtl::Exception("The page cannot be drawn");
    if (APageNum < 1 || APageNum > static_cast<int32_t>(FPages.size())) throw rtl::Exception("Invalid page number");
    const TkxPageSize inches = FPages[static_cast<size_t>(APageNum - 1)];
    return Picture(APageNum, inches, AxDPI);
  }

private:
  std::vector<TkxPageSize> FPages;
  std::vector<bool> FRedraw;
  std::vector<IkxLinkedControl*> FControls;
  std::mutex FMutex;
  std::condition_variable FGate;
  bool FBlocked = false;
  int FWaiting = 0;
  std::atomic<int> FRenderCount{0};
  std::vector<int> FRendered;
  std::vector<int> FRenderedElsewhere;
  const std::thread::id FMaker = std::this_thread::get_id();
};

}  // namespace pdcomps::testing
