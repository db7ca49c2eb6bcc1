// Merging and page transfer: whole documents merged before the first page, selected
// pages appended, inserted or extracted, pages deleted and moved. The engine copies the
// pages (with everything they use) into this document's object table.
#include <algorithm>
#include <climits>
#include <filesystem>

#include "components/document/kxBlankDocument.h"
#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxPDFResStrs.h"
#include "engine/document/PDDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"

namespace pdcomps {

namespace {

// A merged document's pages go before the first page: they are pages 1 to n, so its
// outline items keep their page numbers.
constexpr int32_t kMergedPagesOffset = 0;

// Keeps only the last part of the path for status messages, so "docs/a.pdf" shows as "a.pdf".
std::string FilePart(const std::u16string& AFileName) {
  return rtl::WideToUtf8(std::filesystem::path(AFileName).filename().u16string());
}

template <typename T>
int32_t ListCount(const std::vector<T>& AList) {
  // Page and progress numbers are int32_t, so a longer list is cut to INT32_MAX rather than
  // wrapping.
  return static_cast<int32_t>(std::min<size_t>(AList.size(), INT32_MAX));
}

std::string MergingFile(const std::string& AName) {
  return rtl::FormatMessage(kxPDFResStrs::SMergingFile, {AName});
}

}  // namespace

// ---- Shared steps

void TkxCustomPDFDocument::LoadEmptyDocument() {
  // Goes through a normal load of a one-page document, so that the component's state is set as for
  // a real file, and then deletes that page. What remains is a loaded document with no pages,
  // ready for insertion.
  const std::string blank = BlankOnePageDocument();
  rtl::TMemoryStream stream;
  stream.WriteBuffer(blank.data(), static_cast<int64_t>(blank.size()));
  // LoadFromStream rewinds the stream and copies it, so the local one needs no seek and may end
  // with this method.
  LoadFromStream(stream, std::u16string());
  FPDDoc->DeletePage(1);
}

void TkxCustomPDFDocument::MergeStart(int32_t ACount, const std::u16string& AFirstName) {
  Status(MergingFile(FilePart(AFirstName)));
  Progress(opMerge, 1, ACount);
}

void TkxCustomPDFDocument::InsertAllPagesFrom(TkxCustomPDFDocument& ASource) {
  // Position 0 puts the pages before the first one. A source that did not load adds nothing, which
  // is why the merge loops need not test the result of each load.
  if (ASource.FIsLoaded && ASource.FPDDoc)
    FPDDoc->InsertPages(0, ASource.FPDDoc, 1, ASource.FPDDoc->GetPageCount(), pdcore::InsertAll);
}

void TkxCustomPDFDocument::MergeOutline(TkxCustomPDFDocument& ASource, const std::u16string& AFileName) {
  // Defaults offered to the OnBookmarkMerge handler, which may replace the title, action and
  // attribute. If the title stays empty, the source's items are added directly; otherwise they go
  // under a new item with that title.
  TkxPDFGoToAction firstPage(1, dtFit);
  TkxBookmarkAttribute plain;
  std::u16string fileName = AFileName;
  std::u16string title;
  TkxPDFAction* action = &firstPage;
  TkxBookmarkAttribute* attribute = &plain;
  if (OnBookmarkMerge) OnBookmarkMerge(this, fileName, title, action, attribute);
  // The merged pages came before the pages already here: so do their outline items.
  TkxPDFOutline* root = GetBookmarkRoot();
  // The first child is looked up for each merge, so every source's items land ahead of those
  // merged before it, as its pages do. A null here, when the outline is empty, makes CopyOutline
  // add the items at the end of the root.
  CopyOutline(ASource, kMergedPagesOffset, title, action, attribute, root ? root->GetChild() : nullptr);
}

// ---- Merging

void TkxCustomPDFDocument::MergeDocs(const std::vector<std::u16string>& DocList) {
  EngineDocument();
  const int32_t count = ListCount(DocList);
  if (count == 0) return;
  // Works from the last file to the first, since each one is put before the pages already here.
  // For A, B and C the document grows as C, then B C, then A B C.
  int32_t start = count - 1;
  if (!FIsLoaded) {
    // The last file is the base; when it does not load, nothing is merged.
    if (!LoadFromFile(DocList[static_cast<size_t>(count - 1)], std::u16string())) return;
    --start;
  }
  MergeStart(count, DocList.front());
  for (int32_t i = start; i >= 0; --i) {
    const std::u16string& name = DocList[static_cast<size_t>(i)];
    Status(MergingFile(FilePart(name)));
    // The list member owns the source, so it outlives this call.
    FMergeObjectList.push_back(std::make_unique<TkxCustomPDFDocument>());
    TkxCustomPDFDocument& source = *FMergeObjectList.back();
    // Protected files ask through the same handler as this document.
    source.OnPassword = OnPassword;
    source.LoadFromFile(name, std::u16string());
    InsertAllPagesFrom(source);
    if (FMergeOptions.Contains(moIncludeOutlines)) MergeOutline(source, source.GetFileName());
    Progress(opMerge, i + 1, count);
  }
  Status(rtl::FormatMessage(kxPDFResStrs::SNDocumentsMerged, {std::to_string(count)}));
}

void TkxCustomPDFDocument::MergeDocs(const std::vector<TkxMergeItem>& DocList) {
  EngineDocument();
  const int32_t count = ListCount(DocList);
  if (count == 0) return;
  int32_t start = count - 1;
  if (!FIsLoaded) {
    const TkxMergeItem& last = DocList[static_cast<size_t>(count - 1)];
    // The last item becomes the base if it can: a stream is loaded, and a loaded document is
    // adopted. A stream that does not open ends the merge. A null item or an unloaded document
    // leaves start unchanged, and the loop then looks for a base among the items.
    if (auto* stream = std::get_if<rtl::TStream*>(&last); stream && *stream) {
      if (!LoadFromStream(**stream, std::u16string())) return;
      --start;
    } else if (auto* document = std::get_if<TkxCustomPDFDocument*>(&last);
               document && *document && (*document)->FIsLoaded) {
      AdoptSharedDocument(**document);
      --start;
    }
  }
  MergeStart(count, std::u16string());
  for (int32_t i = start; i >= 0; --i) {
    const TkxMergeItem& item = DocList[static_cast<size_t>(i)];
    Status(MergingFile(std::string()));
    TkxCustomPDFDocument* merged = nullptr;
    if (auto* stream = std::get_if<rtl::TStream*>(&item); stream && *stream) {
      FMergeObjectList.push_back(std::make_unique<TkxCustomPDFDocument>());
      merged = FMergeObjectList.back().get();
      merged->OnPassword = OnPassword;
      merged->LoadFromStream(**stream, std::u16string());
    } else if (auto* document = std::get_if<TkxCustomPDFDocument*>(&item); document && *document) {
      // A document passed in stays the caller's; only those made from streams enter
      // FMergeObjectList.
      merged = *document;
    }
    if (!merged || !merged->FIsLoaded) continue;
    // The first document that loads is the base of a component that had none.
    if (!FIsLoaded) {
      // Reached when the last item could not serve as the base. With A, B and a null item, B is
      // adopted here and A is then inserted before it.
      AdoptSharedDocument(*merged);
      continue;
    }
    InsertAllPagesFrom(*merged);
    if (FMergeOptions.Contains(moIncludeOutlines)) MergeOutline(*merged, std::u16string());
    Progress(opMerge, i + 1, count);
  }
  Status(rtl::FormatMessage(kxPDFResStrs::SNDocumentsMerged, {std::to_string(count)}));
}

// ---- Appending and inserting pages

void TkxCustomPDFDocument::AppendPages(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages) {
  Status(kxPDFResStrs::SAppendingPages);
  // Needs an engine document already in place; both AppendPagesFrom methods see to that by loading
  // an empty one first.
  CopyPagesIn(ASource, APages, FPDDoc->GetPageCount(), opAppend);
}

void TkxCustomPDFDocument::CopyPagesIn(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages,
                                       int32_t AInsertAfterPage, TkxOperation AOperation) {
  // One engine call for all the pages: what they share is copied once.
  FPDDoc->InsertPageList(AInsertAfterPage, ASource, APages,
                         [&](int32_t ADone, int32_t ATotal) { Progress(AOperation, ADone, ATotal); });
}

void TkxCustomPDFDocument::AppendPagesFrom(TkxCustomPDFDocument& Document, const std::u16string& PageRange) {
  // The range counts the source's pages, not those of this document.
  const TkxPageNumbers pages = GetPages(PageRange, Document.GetPageCount());
  if (!FIsLoaded) LoadEmptyDocument();
  // Pages are listed only from a loaded document.
  AppendPages(Document.FPDDoc, pages);
}

void TkxCustomPDFDocument::AppendPagesFrom(const std::u16string& FileName, const std::u16string& PageRange) {
  // Held by the member list instead of a local, so the source document lives on after the pages
  // are copied.
  FAppendPagesObjList.push_back(std::make_unique<pdcore::TkxPDDocument>());
  pdcore::TkxPDDocument& source = *FAppendPagesObjList.back();
  // Opened by the engine directly, not through LoadFromFile, so OnPassword is not asked for this
  // file.
  source.LoadDocument(rtl::WideToUtf8(FileName), false);
  const TkxPageNumbers pages = GetPages(PageRange, source.GetPageCount());
  // Comes after the source has opened, so a file that fails to load with an exception does not
  // leave an empty document here.
  if (!FIsLoaded) LoadEmptyDocument();
  AppendPages(&source, pages);
}

void TkxCustomPDFDocument::InsertPages(pdcore::TkxPDDocument* ASource, const TkxPageNumbers& APages,
                                       int32_t AInsertAfterPage) {
  CopyPagesIn(ASource, APages, AInsertAfterPage, opInsert);
}

void TkxCustomPDFDocument::InsertPagesFrom(const std::u16string& FileName, const std::u16string& Pages,
                                           int32_t InsertAfterPage) {
  if (!FPDDoc || !FIsLoaded) return;
  // 0 inserts before the first page and the page count inserts after the last. The check precedes
  // the opening of the file, so a bad position adds no source to the list.
  if (InsertAfterPage < 0 || InsertAfterPage > GetPageCount()) RaiseInvalidPageNumber(InsertAfterPage);
  Status(kxPDFResStrs::SInsertingPages);
  FInsertDocObjList.push_back(std::make_unique<pdcore::TkxPDDocument>());
  pdcore::TkxPDDocument& source = *FInsertDocObjList.back();
  source.LoadDocument(rtl::WideToUtf8(FileName), false);
  InsertPages(&source, GetPages(Pages, source.GetPageCount()), InsertAfterPage);
}

void TkxCustomPDFDocument::InsertPagesFrom(TkxCustomPDFDocument& Document, const std::u16string& Pages,
                                           int32_t InsertAfterPage) {
  if (!FPDDoc || !FIsLoaded) return;
  // The position refers to this document, while the range below refers to the other one.
  if (InsertAfterPage < 0 || InsertAfterPage > GetPageCount()) RaiseInvalidPageNumber(InsertAfterPage);
  const TkxPageNumbers pages = GetPages(Pages, Document.GetPageCount());
  Status(kxPDFResStrs::SInsertingPages);
  InsertPages(Document.FPDDoc, pages, InsertAfterPage);
}

// ---- Extracting, deleting and moving pages

void TkxCustomPDFDocument::ExtractPagesTo(TkxCustomPDFDocument& Document, const std::u16string& PageRange) {
  if (!FPDDoc || !FIsLoaded) return;
  // Loading the target would reset the source.
  if (&Document == this) throw EPDFException(kxPDFResStrs::SExtractIntoItself);
  const TkxPageNumbers pages = GetPages(PageRange, GetPageCount());
  Status(kxPDFResStrs::SExtractingPages);
  // Replaces whatever the target held, so it ends up with the extracted pages alone.
  Document.LoadEmptyDocument();
  // Progress is reported through this document, not through the target.
  Document.FPDDoc->InsertPageList(Document.FPDDoc->GetPageCount(), FPDDoc, pages,
                                  [&](int32_t ADone, int32_t ATotal) { Progress(opExtract, ADone, ATotal); });
}

void TkxCustomPDFDocument::ExtractPagesTo(const std::u16string& FileName, const std::u16string& PageRange) {
  if (!FPDDoc || !FIsLoaded) return;
  // A temporary component holds the pages just long enough to be saved.
  TkxCustomPDFDocument extracted;
  ExtractPagesTo(extracted, PageRange);
  extracted.SaveToFile(FileName, false, false);
}

void TkxCustomPDFDocument::DeletePages(const std::u16string& PageRange) {
  if (!FPDDoc) return;
  const TkxPageNumbers pages = GetPages(PageRange, GetPageCount());
  // Wrappers must be retired before their pages go; a range that selects no page leaves them
  // usable.
  if (!pages.empty()) RetirePageObjects();
  // Goes from the back so that the numbers still to come stay right. For pages 2 and 4, deleting 2
  // first would turn the old page 5 into page 4. This relies on the list being in ascending order.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) FPDDoc->DeletePage(*it);
  Status(rtl::FormatMessage(kxPDFResStrs::SNPagesDeleted, {std::to_string(pages.size())}));
}

// MoveToPageNumber is the number the page has afterwards: moving page 2 of five to 4 gives the
// order 1, 3, 4, 2, 5.
void TkxCustomPDFDocument::MovePage(int32_t PageToMove, int32_t MoveToPageNumber) {
  if (!FPDDoc) return;
  const int32_t count = GetPageCount();
  if (PageToMove < 1 || PageToMove > count) RaiseInvalidPageNumber(PageToMove);
  if (MoveToPageNumber < 1 || MoveToPageNumber > count) RaiseInvalidPageNumber(MoveToPageNumber);
  // The engine puts the page after page MoveToPageNumber - 1 of the list without it.
  FPDDoc->MovePage(MoveToPageNumber - 1, PageToMove);
}

}  // namespace pdcomps
