#pragma once
// The document as the viewer reaches it: the services of the document component that the
// viewer, its page surfaces, its rendering thread, its cache and its commands use, and
// nothing else. TkxComponentViewerDocument (kxComponentViewerDocument.h) provides them
// over a document component and the engine's page rendering; tests give a fake.
//
// Page pictures are the engine's recorded pages (GfxPicture.h), shared, never copied.
//
// Every call that works in the engine document (page count and sizes, hashes, saving,
// rendering) takes the one viewer document lock (ViewerDocumentLock), so the rendering
// thread of a viewer and the user-interface thread never work in a document at the same
// time, whichever viewer or document they come from. Calls on the component's own state
// (loaded flag, redraw flags, linked controls, status, unit) take no lock: the rendering
// thread never makes them, and painting and scrolling must not wait for a render.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <mutex>
#include <string>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxImageExport.h"
#include "components/document/kxPDFTypes.h"
#include "platform/gfx/GfxPicture.h"
#include "components/viewer/kxPageManager.h"
#include "engine/render/PDDocumentRender.h"

class QPainter;

namespace pdcore {
class TkxPDPage;
}

namespace pdcomps {

// The lock every viewer call into a document takes: the component's document lock, which
// its loads, resets, saves and destruction take too.
std::recursive_mutex& ViewerDocumentLock();

// Identifies a document's content for the disk cache: the SHA-256 of the loaded source,
// as 64 lowercase hex digits. Cacheable is false when the document must not reach the
// disk (it was opened with a password) or cannot be told apart from others (no source
// file to hash, or one that changed since it was loaded).
struct TkxDocumentKey {
  std::string Digest;
  bool Cacheable = false;
  bool operator==(const TkxDocumentKey&) const = default;
};

class TkxViewerDocument {
public:
  virtual ~TkxViewerDocument() = default;

  bool IsLoaded();
  int32_t GetPageCount();
  // EInvalidPageError outside 1..GetPageCount.
  TkxPageSize GetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit);
  TkxMeasurementUnit GetMeasurementUnit();
  void SetMeasurementUnit(TkxMeasurementUnit AUnit);
  uint32_t GetDocumentHash();
  TkxDocumentKey GetDocumentKey();
  // Where the page's user space lies on the page as shown. EInvalidPageError outside
  // 1..GetPageCount.
  TkxPageGeometry GetPageGeometry(int32_t PageNo);
  // The page's needs-redraw flag; a page beyond the flags is not flagged.
  bool GetNeedsRedraw(int32_t PageNo);
  void ClearNeedsRedraw(int32_t PageNo);
  // Hands the text to the document's OnStatusMessage.
  void StatusMessage(const std::u16string& AText);
  void RegisterLinkedControl(IkxLinkedControl* AControl);
  void UnRegisterLinkedControl(IkxLinkedControl* AControl);
  void SaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload);

  // The page picture at the rounded width and height in pixels; rotation in degrees.
  // For printing (true) or the screen (false, or the screen with its widgets drawn).
  // Errors reach the caller.
  gfx::TPicture RenderToStream(int32_t aPageNum, double aWidth, double aHeight, double axDPI, double ayDPI,
                               int32_t aRotationAngle, bool aAntiAliasing, pdcore::TkxRenderUse aUse);
  // The page picture at its pixel size × DPI / 72, anti-aliased, as the screen shows it
  // with the widgets drawn.
  gfx::TPicture GetMetaFile(int32_t aPageNumber, double axDPI, double ayDPI, int32_t aRotationAngle);
  // Renders the page straight onto the painter, AWidth × AHeight device pixels.
  void RenderToDC(QPainter& aDC, int32_t aWidth, int32_t aHeight, int32_t aPageNum, double axDPI, double ayDPI,
                  int32_t aRotationAngle, bool aAntiAliasing, bool aForPrinting);
  // The part of the page at 72 dpi that starts at (Left, Top) and is Right wide and
  // Bottom high; the caller puts it on the clipboard.
  QImage RenderToClipBoard(int32_t aPageNumber, const TRect& aRegion);

  // One image file per page of the range text: ALocation + "/" + AFileNamePrefix + "_" +
  // page number + the type's extension. The document component's image export is not in
  // this build yet: ENotAvailableError.
  void SaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype, const std::u16string& aLocation,
                   const std::u16string& aFileNamePrefix);

  // The component behind it, when there is one (the printer and the image export take it).
  virtual TkxCustomPDFDocument* GetComponent() { return nullptr; }
  // The engine's page behind it (widgets read their annotation dictionaries there, as
  // they read the component's fields and annotations); null without one.
  virtual pdcore::TkxPDPage* GetEnginePage(int32_t /*APageNo*/) { return nullptr; }

  // Plays a picture onto the painter at (0, 0, AWidth, AHeight), turned by the angle
  // (degrees, clockwise positive); no picture paints white. Needs no document.
  static void RenderImageToCanvas(QPainter& DC, const gfx::TPicture& APicture, int32_t AWidth, int32_t AHeight,
                                  int32_t ARotationAngle);

protected:
  virtual bool DoIsLoaded() = 0;
  virtual int32_t DoGetPageCount() = 0;
  virtual TkxPageSize DoGetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) = 0;
  // By default a page of its size in points whose user space starts at its bottom left.
  virtual TkxPageGeometry DoGetPageGeometry(int32_t PageNo);
  virtual TkxMeasurementUnit DoGetMeasurementUnit() = 0;
  virtual void DoSetMeasurementUnit(TkxMeasurementUnit AUnit) = 0;
  virtual uint32_t DoGetDocumentHash() = 0;
  virtual TkxDocumentKey DoGetDocumentKey() = 0;
  virtual bool DoGetNeedsRedraw(int32_t PageNo) = 0;
  virtual void DoClearNeedsRedraw(int32_t PageNo) = 0;
  virtual void DoStatusMessage(const std::u16string& AText) = 0;
  virtual void DoRegisterLinkedControl(IkxLinkedControl* AControl) = 0;
  virtual void DoUnRegisterLinkedControl(IkxLinkedControl* AControl) = 0;
  virtual void DoSaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) = 0;
  // The page's picture, unturned, at the resolutions.
  virtual void DoSaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                             const std::u16string& aLocation, const std::u16string& aFileNamePrefix);
  virtual gfx::TPicture DoRenderPage(int32_t APageNum, double AxDPI, double AyDPI, bool AAntiAliasing,
                                     pdcore::TkxRenderUse AUse) = 0;
};

}  // namespace pdcomps
