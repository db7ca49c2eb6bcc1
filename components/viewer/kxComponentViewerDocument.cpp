// The viewer's document services over a document component and the engine's rendering.
#include "components/viewer/kxComponentViewerDocument.h"

#include <QString>

#include "components/document/kxExProPDFDoc.h"
#include "components/document/kxPDFExceptions.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"

namespace pdcomps {

namespace {

// The engine document is the component's own business; the viewer only renders from it.
struct TkxEngineAccess : TkxCustomPDFDocument {
  static pdcore::TkxPDDocument* Get(TkxCustomPDFDocument& ADocument) {
    return ADocument.*(&TkxEngineAccess::FPDDoc);
  }
};

}  // namespace

TkxComponentViewerDocument::TkxComponentViewerDocument(TkxCustomPDFDocument& ADocument) : FDocument(ADocument) {}

bool TkxComponentViewerDocument::DoIsLoaded() { return FDocument.GetIsLoaded(); }

int32_t TkxComponentViewerDocument::DoGetPageCount() { return FDocument.GetPageCount(); }

TkxPageSize TkxComponentViewerDocument::DoGetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) {
  return FDocument.GetPageSize(PageNo, MMUnit);
}

pdcore::TkxPDPage* TkxComponentViewerDocument::GetEnginePage(int32_t APageNo) {
  pdcore::TkxPDDocument* engine = TkxEngineAccess::Get(FDocument);
  return engine && FDocument.GetIsLoaded() ? engine->GetPage(APageNo) : nullptr;
}

TkxPageGeometry TkxComponentViewerDocument::DoGetPageGeometry(int32_t PageNo) {
  pdcore::TkxPDPage* page = GetEnginePage(PageNo);
  if (!page) RaiseInvalidPageNumber(PageNo);
  // The box every reader of the page takes (rendering and text positions too).
  const std::unique_ptr<pdcore::TkxPDRect> box = page->GetVisibleBox();
  TkxPageGeometry geometry;
  geometry.Left = box->GetLeft();
  geometry.Bottom = box->GetTop();
  geometry.Right = box->GetRight();
  geometry.Top = box->GetBottom();
  geometry.UserUnit = page->GetUserUnit();
  geometry.Rotate = (page->GetRotate() % 360 + 360) % 360;
  // A turn that is no quarter counts as none, as the page is drawn.
  if (geometry.Rotate % 90 != 0) geometry.Rotate = 0;
  return geometry;
}

TkxMeasurementUnit TkxComponentViewerDocument::DoGetMeasurementUnit() { return FDocument.GetMeasurementUnit(); }

void TkxComponentViewerDocument::DoSetMeasurementUnit(TkxMeasurementUnit AUnit) {
  FDocument.SetMeasurementUnit(AUnit);
}

uint32_t TkxComponentViewerDocument::DoGetDocumentHash() { return FDocument.GetDocumentHash(); }

TkxDocumentKey TkxComponentViewerDocument::DoGetDocumentKey() {
  // Encrypted pages stay in memory; a document loaded from a stream is not cached.
  if (!FDocument.GetIsLoaded() || FDocument.GetIsEncrypted() || FDocument.GetFileName().empty()) return {};
  try {
    return {FDocument.GetSourceDigest(), true};
  } catch (const std::exception&) {
    // A source that changed since its load is another document than the one shown.
    return {};
  }
}

bool TkxComponentViewerDocument::DoGetNeedsRedraw(int32_t PageNo) { return FDocument.GetNeedsRedraw(PageNo); }

void TkxComponentViewerDocument::DoClearNeedsRedraw(int32_t PageNo) { FDocument.ClearNeedsRedraw(PageNo); }

void TkxComponentViewerDocument::DoStatusMessage(const std::u16string& AText) {
  if (FDocument.OnStatusMessage) FDocument.OnStatusMessage(&FDocument, AText);
}

void TkxComponentViewerDocument::DoRegisterLinkedControl(IkxLinkedControl* AControl) {
  FDocument.RegisterLinkedControl(AControl);
}

void TkxComponentViewerDocument::DoUnRegisterLinkedControl(IkxLinkedControl* AControl) {
  FDocument.UnRegisterLinkedControl(AControl);
}

void TkxComponentViewerDocument::DoSaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) {
  FDocument.SaveToFile(FileName, aIncremental, AutoReload);
}

void TkxComponentViewerDocument::DoSaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype,
                                               const std::u16string& aLocation,
                                               const std::u16string& aFileNamePrefix) {
  auto* document = dynamic_cast<TkxExProPDFDocument*>(&FDocument);
  if (!document) return TkxViewerDocument::DoSaveAsImage(aPageRange, aImagetype, aLocation, aFileNamePrefix);
  document->SaveAsImage(aPageRange, aImagetype, aLocation, aFileNamePrefix, nullptr);
}

gfx::TPicture TkxComponentViewerDocument::DoRenderPage(int32_t APageNum, double AxDPI, double AyDPI,
                                                       bool AAntiAliasing, pdcore::TkxRenderUse AUse) {
  pdcore::TkxPDDocument* engine = TkxEngineAccess::Get(FDocument);
  if (!engine || !FDocument.GetIsLoaded()) return {};
  if (APageNum < 1 || APageNum > FDocument.GetPageCount())
    RaiseInvalidPageNumber(APageNum);
  // The page as shown, cut to its crop box: the surface has the crop box's size.
  return pdcore::RecordPage(*engine, APageNum, AxDPI, AyDPI, AAntiAliasing, AUse, /*AUseMediaBox=*/false);
}

}  // namespace pdcomps
