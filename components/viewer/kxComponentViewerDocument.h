#pragma once
// The viewer's document services over a document component: sizes, flags, status and
// links go to the component, pictures come from the engine's page rendering.
#include "components/viewer/kxViewerDocument.h"

namespace pdcomps {

class TkxComponentViewerDocument : public TkxViewerDocument {
public:
  // ADocument stays the caller's and must outlive this object.
  explicit TkxComponentViewerDocument(TkxCustomPDFDocument& ADocument);
  TkxCustomPDFDocument* GetComponent() override { return &FDocument; }
  pdcore::TkxPDPage* GetEnginePage(int32_t APageNo) override;

protected:
  bool DoIsLoaded() override;
  int32_t DoGetPageCount() override;
  TkxPageSize DoGetPageSize(int32_t PageNo, TkxMeasurementUnit MMUnit) override;
  TkxPageGeometry DoGetPageGeometry(int32_t PageNo) override;
  TkxMeasurementUnit DoGetMeasurementUnit() override;
  void DoSetMeasurementUnit(TkxMeasurementUnit AUnit) override;
  uint32_t DoGetDocumentHash() override;
  TkxDocumentKey DoGetDocumentKey() override;
  bool DoGetNeedsRedraw(int32_t PageNo) override;
  void DoClearNeedsRedraw(int32_t PageNo) override;
  void DoStatusMessage(const std::u16string& AText) override;
  void DoRegisterLinkedControl(IkxLinkedControl* AControl) override;
  void DoUnRegisterLinkedControl(IkxLinkedControl* AControl) override;
  void DoSaveToFile(const std::u16string& FileName, bool aIncremental, bool AutoReload) override;
  void DoSaveAsImage(const std::u16string& aPageRange, TkxImageType aImagetype, const std::u16string& aLocation,
                     const std::u16string& aFileNamePrefix) override;
  gfx::TPicture DoRenderPage(int32_t APageNum, double AxDPI, double AyDPI, bool AAntiAliasing,
                             pdcore::TkxRenderUse AUse) override;

private:
  TkxCustomPDFDocument& FDocument;
};

}  // namespace pdcomps
