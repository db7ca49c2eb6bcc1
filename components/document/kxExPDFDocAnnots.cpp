// The document's annotations and attachments: wrapping a page's annotations, writing
// new ones, removing them, and saving the files the document carries into a folder.
#include <unordered_set>
#include <vector>

#include "components/document/kxAttachmentFiles.h"
#include "components/document/kxExPDFDoc.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDFileDesc.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// Levels of the /EmbeddedFiles name tree that are read; deeper nodes are skipped.
constexpr int32_t kMaxNameTreeDepth = 64;

// The wrapper of a page's annotation by the class of its engine object.
std::unique_ptr<TkxPDFAnnotation> WrapPageAnnotation(TkxPageAnnotation AAnnotation) {
  pdcore::TkxPDAnnot* annot = AAnnotation.Object.get();
  if (dynamic_cast<pdcore::TkxPDFileAttachmentAnnot*>(annot))
    return std::make_unique<TkxPDFFileAttachment>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDTextAnnot*>(annot))
    return std::make_unique<TkxPDFTextAnnotation>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDLinkAnnot*>(annot))
    return std::make_unique<TkxPDFLinkAnnotation>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDFreeTextAnnot*>(annot))
    return std::make_unique<TkxPDFFreeTextAnnotation>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDLineAnnot*>(annot))
    return std::make_unique<TkxPDFLineAnnotation>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDSquareAnnot*>(annot))
    return std::make_unique<TkxPDFSquareAnnotation>(std::move(AAnnotation));
  if (dynamic_cast<pdcore::TkxPDCircleAnnot*>(annot))
    return std::make_unique<TkxPDFCircleAnnotation>(std::move(AAnnotation));
  return std::make_unique<TkxPDFAnnotation>(std::move(AAnnotation));
}

// An engine object of the wrapper's own over the dictionary of a page's annotation.
std::unique_ptr<pdcore::TkxPDAnnot> OwnAnnotObject(pdcore::TkxPDDocument& ADoc, pdcore::TkxPDPage& APage,
                                                   pdcore::TkxPDBaseObject* ADict) {
  pdcore::TkxMadeAnnot made = pdcore::TkxPDAnnot::MakeAnnot(&ADoc, &APage, ADict);
  if (made.Owned) return std::move(made.Owned);
  // A widget: the document's field is the catalog's; a plain object reads its entries.
  auto widget = std::make_unique<pdcore::TkxPDAnnot>(&ADoc, &APage, ADict);
  widget->SetType(pdcore::annotWidget);
  return widget;
}

pdcore::TkxPDArray* AnnotsArray(pdcore::TkxPDPage& APage) {
  pdcore::TkxPDDictionary* dict = APage.GetPageDict();
  return dict ? pdcore::AsArray(dict->LookUp("Annots")) : nullptr;
}

// The dictionary the page's writer has just added, when /Annots grew beyond ABefore.
pdcore::TkxPDDictionary* AddedAnnotDict(pdcore::TkxPDPage& APage, int32_t ABefore) {
  pdcore::TkxPDArray* annots = AnnotsArray(APage);
  if (!annots || annots->GetLength() <= ABefore) return nullptr;
  return pdcore::AsDictionary(annots->Get(annots->GetLength() - 1));
}

std::u16string CounterName(int32_t& ACounter) { return rtl::Utf8ToWide(std::to_string(ACounter++)); }

// AName as a file name, or the next counter name when it makes none.
std::u16string FileNameOrCounter(std::u16string_view AName, int32_t& ACounter) {
  std::u16string name = SafeAttachmentName(AName);
  return name.empty() ? CounterName(ACounter) : name;
}

TkxAttachmentFill CopyOf(pdcore::TkxStream& AData) {
  return [&AData](const pdcore::TkxExtractWriter& AWrite) {
    pdcore::CopyEmbeddedFile(AData, [&AWrite](const char* ABytes, uint32_t ACount) { AWrite(ABytes, ACount); });
  };
}

}  // namespace

std::unique_ptr<TkxAnnotationList> TkxExPDFDocument::GetAnnotations(int32_t PageNum) {
  if (!FPDDoc) return nullptr;
  pdcore::TkxPDPage* page = CheckedPage(PageNum);
  auto list = std::make_unique<TkxAnnotationList>();
  pdcore::TkxPDPageAnnots* annots = page->GetAnnots();
  if (!annots) return list;
  const std::weak_ptr<const void> alive = PageObjectsAlive();
  for (pdcore::TkxPDAnnot* annot : annots->GetAnnots())
    list->Add(WrapPageAnnotation({OwnAnnotObject(*FPDDoc, *page, annot->GetBaseObject()), alive}));
  return list;
}

void TkxExPDFDocument::InsertAnnotation(TkxPDFAnnotation& Annot, int32_t PageNumber) {
  if (!FPDDoc) return;
  pdcore::TkxPDPage* page = CheckedPage(PageNumber);
  pdcore::TkxPDAnnot* annot = Annot.PrepareInsert(*this);
  Annot.SetMeasurementUnit(GetMeasurementUnit());
  if (!annot) return;
  // The writers copy the opacity the engine object holds; a page's annotation reads
  // its own from /CA.
  annot->SetOpacity(Annot.GetOpacity());
  pdcore::TkxPDArray* annots = AnnotsArray(*page);
  const int32_t before = annots ? annots->GetLength() : 0;
  page->InsertAnnotation(*annot);
  if (pdcore::TkxPDDictionary* added = AddedAnnotDict(*page, before)) Annot.FinishInsert(*page, *added);
}

void TkxExPDFDocument::InsertFileAttachment(TkxPDFFileAttachment& AFile, int32_t PageNumber) {
  InsertAnnotation(AFile, PageNumber);
}

void TkxExPDFDocument::RemoveAnnotation(int32_t PageIndex, int32_t AnnotIndex) {
  if (FPDDoc) CheckedPage(PageIndex)->RemoveAnnot(AnnotIndex);
}

void TkxExPDFDocument::RemoveAnnotation(int32_t PageIndex, const TkxPDFAnnotation& AnnotObject) {
  if (!FPDDoc) return;
  pdcore::TkxPDPage* page = CheckedPage(PageIndex);
  pdcore::TkxPDAnnot* annot = AnnotObject.GetPDAnnot();
  pdcore::TkxPDDictionary* dict = annot ? annot->GetDict() : nullptr;
  pdcore::TkxPDPageAnnots* annots = page->GetAnnots();
  if (!dict || !annots) return;
  for (pdcore::TkxPDAnnot* listed : annots->GetAnnots())
    if (listed->GetBaseObject() == dict) return page->RemoveAnnot(listed);
}

// ---- Saving the files

void TkxExPDFDocument::SaveEmbeddedFiles(const std::string& AFolder, int32_t& ANameCounter) {
  pdcore::TkxPDDictionary* catalog = FPDDoc->GetCatalog() ? FPDDoc->GetCatalog()->GetCatalogDict() : nullptr;
  pdcore::TkxPDDictionary* names = pdcore::LookUpDict(catalog, "Names");
  pdcore::TkxPDDictionary* root = pdcore::LookUpDict(names, "EmbeddedFiles");
  if (!root) return;
  // The tree's nodes depth first, in order; each node once, so that no loop of /Kids
  // runs for ever.
  std::vector<std::pair<pdcore::TkxPDDictionary*, int32_t>> pending{{root, 0}};
  std::unordered_set<const pdcore::TkxPDBaseObject*> seen{root};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (pdcore::TkxPDArray* entries = pdcore::LookUpArray(node, "Names")) {
      for (int32_t i = 0; i + 1 < entries->GetLength(); i += 2) {
        pdcore::TkxPDDictionary* spec = pdcore::AsDictionary(entries->Get(i + 1));
        pdcore::TkxStream* data = spec ? pdcore::TkxPDFileSpec(spec).GetEmbeddedFileStream() : nullptr;
        if (!data) continue;
        pdcore::TkxPDBaseObject* key = entries->Get(i);
        const std::u16string name =
            key && key->IsString() ? pdcore::DecodeTextString(static_cast<pdcore::TkxPDString&>(*key)) : u"";
        ReplaceAttachmentFile(AFolder, FileNameOrCounter(name, ANameCounter), CopyOf(*data));
      }
    }
    pdcore::TkxPDArray* kids = depth < kMaxNameTreeDepth ? pdcore::LookUpArray(node, "Kids") : nullptr;
    for (int32_t i = kids ? kids->GetLength() - 1 : -1; i >= 0; --i)
      if (pdcore::TkxPDDictionary* kid = pdcore::AsDictionary(kids->Get(i)); kid && seen.insert(kid).second)
        pending.emplace_back(kid, depth + 1);
  }
}

void TkxExPDFDocument::SaveFileAttachmentTo(const std::u16string& APathName) {
  if (!FPDDoc) return;
  const std::string folder = rtl::WideToUtf8(APathName);
  int32_t nameCounter = 1;
  SaveEmbeddedFiles(folder, nameCounter);
  int32_t copyCounter = 1;
  const std::weak_ptr<const void> alive = PageObjectsAlive();
  for (int32_t number = 1; number <= GetPageCount(); ++number) {
    pdcore::TkxPDPage* page = FPDDoc->GetPage(number);
    // The list is asked for again after each handler, which may have had the page's
    // objects made afresh.
    for (int32_t i = 0; page && page->GetAnnots() && i < page->GetAnnots()->GetCount(); ++i) {
      auto* attachment = dynamic_cast<pdcore::TkxPDFileAttachmentAnnot*>(page->GetAnnots()->GetAnnot(i));
      pdcore::TkxStream* data = attachment ? attachment->GetEmbeddedFile() : nullptr;
      if (!data) continue;
      std::u16string name = FileNameOrCounter(AttachmentFileName(*attachment), nameCounter);
      if (OnAttachmentNameChange) {
        std::u16string newName;
        OnAttachmentNameChange(this, name, newName);
        // A handler that saved or reloaded the document has freed what is left to do.
        if (alive.expired()) return;
        if (!newName.empty()) name = FileNameOrCounter(newName, nameCounter);
      }
      CreateAttachmentFile(folder, name, copyCounter, CopyOf(*data));
    }
  }
}

}  // namespace pdcomps
