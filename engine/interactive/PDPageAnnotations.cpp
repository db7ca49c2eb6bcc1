// The page's annotation operations that belong to the annotation code: inserting,
// embedding files, removing, and drawing widget and annotation appearances.
#include "engine/content/PDExportDevice.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDXFADocument.h"
#include "engine/interactive/PDAnnotRemoval.h"
#include "engine/interactive/PDAnnotRendering.h"
#include "engine/interactive/PDAnnotWriter.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFileSpecWriter.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDWidgetRendering.h"
#include "engine/objects/PDBaseExceptions.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcore {

void TkxPDPage::InsertAnnotation(TkxPDAnnot& AAnnot) { TkxPDAnnotWriter(*this).InsertAnnotation(AAnnot); }

std::unique_ptr<TkxPDIndirectRef> TkxPDPage::CreateFileSpec(TkxPDFileAttachmentAnnot& AAnnot) {
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  if (!doc) throw PDBaseExceptions::ExInvalidObject();
  return pdcore::CreateFileSpec(*doc, AAnnot.GetFileName());
}

void TkxPDPage::RemoveFormField(int32_t AIndex) { RemovePageFormField(*this, GetFormField(AIndex)); }

void TkxPDPage::RemoveFormField(const std::string& AFieldName) {
  TkxPDFormField* field = GetFormField(AFieldName);
  if (!field) return;
  auto* document = dynamic_cast<TkxPDDocument*>(FParentDoc);
  // The XFA data is read first: damaged packets raise before anything has changed.
  TkxPDXFADocument* xfa = document && document->GetCatalog() ? document->GetCatalog()->GetPDXFADoc() : nullptr;
  RemovePageFormField(*this, field);
  if (xfa) {
    const std::string node = AFieldName.substr(0, AFieldName.find('['));
    xfa->DeleteNodeInTemplate(xfa->GetTempRootNode(), node);
    xfa->DeleteNodeInDataSets(xfa->GetDataRootNode(), node);
  }
}

void TkxPDPage::RemoveAnnot(int32_t AAnnotIndex) {
  TkxPDPageAnnots* annots = GetAnnots();
  TkxPDAnnot* annot = annots ? annots->GetAnnot(AAnnotIndex) : nullptr;
  if (!annot)
    throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AAnnotIndex)}));
  RemovePageAnnot(*this, annot);
}

void TkxPDPage::RemoveAnnot(TkxPDAnnot* AAnnotObject) { RemovePageAnnot(*this, AAnnotObject); }

// A copy: the caller may hand over the page's own list, which the removal changes.
void TkxPDPage::RemoveAnnots(const std::vector<TkxPDAnnot*>& AAnnotObjects, bool ARemoveEmptiedParents) {
  RemovePageAnnots(*this, std::vector<TkxPDAnnot*>(AAnnotObjects), ARemoveEmptiedParents);
}

// The resolutions and page rectangle are not used: every widget is drawn in a 72-dpi
// state of its own, placed at its /Rect.
void TkxPDPage::RenderAnnots(TkxPDExportDevice* AOutDev, double, double, TkxPDRect*) {
  if (AOutDev) RenderPageAnnotations(*this, *AOutDev, {TkxWidgetDrawing::All});
}

void TkxPDPage::RenderSign(TkxPDExportDevice* AOutDev, double, double, TkxPDRect*) {
  if (AOutDev) RenderPageAnnotations(*this, *AOutDev, {TkxWidgetDrawing::Signatures});
}

void TkxPDPage::RenderField(TkxPDBaseObject* AAnnotBaseObject, const std::string& AValue,
                            TkxPDExportDevice* AOutDev, double, double, TkxPDRect*) {
  if (AOutDev) RenderWidgetTree(*this, AAnnotBaseObject, AValue, *AOutDev);
}

void TkxPDPage::DrawAnnotations(TkxPDExportDevice* AOutDev, bool AAllWidgets, bool ASignatures, bool APrinting,
                                int32_t ARotate) {
  if (!AOutDev) return;
  const TkxWidgetDrawing widgets = AAllWidgets  ? TkxWidgetDrawing::All
                                   : ASignatures ? TkxWidgetDrawing::Signatures
                                                 : TkxWidgetDrawing::None;
  RenderPageAnnotations(*this, *AOutDev, {widgets, AOutDev->GetShowsAnnotations(), APrinting, ARotate});
}

}  // namespace pdcore
