/*
 * Passes metadata, blank page and stitching requests on to the engine document FPDDoc. Without one
 * they do nothing, except InsertBlankPageAt, which loads an empty document first. Metadata changes
 * and page creation also need FIsLoaded.
 */
#include "components/document/kxExPDFDoc.h"

#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

TkxExPDFDocument::TkxExPDFDocument(QObject* AOwner) : TkxCustomPDFDocument(AOwner) {}

TkxExPDFDocument::~TkxExPDFDocument() = default;

void TkxExPDFDocument::SetXMLMetadata(const std::u16string& AXMLMetaData) {
  if (FPDDoc && FIsLoaded) FPDDoc->SetXMPMetadata(rtl::WideToUtf8(AXMLMetaData));
}

void TkxExPDFDocument::AddCustomPDFInfo(const TkxCustomPDFInfo& CustomDocInfo) {
  if (!FPDDoc || !FIsLoaded) return;
  // The whole packet is read, extended and written back.
  FPDDoc->SetXMPMetadata(AddCustomXMPProperty(FPDDoc->GetXMPMetadata(), CustomDocInfo));
}

void TkxExPDFDocument::InsertBlankPageAt(int32_t APageNumber, double PageWidth, double PageHeight) {
  // The number is checked before anything is loaded, so a wrong one leaves the component as it
  // was. With 3 pages, 1 to 4 are accepted and 4 appends; without an engine document only 1 is.
  if (!FPDDoc || FIsLoaded) {
    const int32_t last = FPDDoc ? GetPageCount() + 1 : 1;
    if (APageNumber < 1 || APageNumber > last) RaiseInvalidPageNumber(APageNumber);
  }
  if (!FPDDoc) LoadEmptyDocument();
  const pdcore::TkxPDRect box(0, 0, ConvertToPDFUnit(GetMeasurementUnit(), PageWidth),
                              ConvertToPDFUnit(GetMeasurementUnit(), PageHeight));
  // An engine document with nothing loaded gets no page.
  if (FIsLoaded) FPDDoc->CreatePage(APageNumber, box);
}

void TkxExPDFDocument::Stitch(int32_t AStitchToPageNo, int32_t AStitchFromPageNo) {
  if (FPDDoc) FPDDoc->Stitch(AStitchToPageNo, AStitchFromPageNo);
}

void TkxExPDFDocument::StitchSideBySide(int32_t AStitchToPageNo, int32_t AStitchFromPageNo) {
  if (FPDDoc) FPDDoc->StitchPagesSideBySide(AStitchToPageNo, AStitchFromPageNo);
}

}  // namespace pdcomps
