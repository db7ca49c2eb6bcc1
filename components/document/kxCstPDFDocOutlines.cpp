// Outlines: the root wrapper, title search, the titles as a list, copying another
// document's outline (merging), and the preparation of go-to actions for writing.
#include <vector>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxEngineDocument.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDDictionary.h"

namespace pdcomps {

namespace {

// An outline item as it is copied: its title, its page here, and its children.
struct TOutlineCopy {
  std::u16string Title;
  int32_t Page = 1;
  std::vector<TOutlineCopy> Children;
};

// AFirst and its later siblings with their subtrees. Pages are the source's plus
// APageOffset (1 for an item without destination); each is checked against this
// document's APageCount before anything is added. The depth is bounded by the engine's
// outline loading.
void TakeOutlineCopy(TkxPDFOutline* AFirst, int32_t APageOffset, int32_t APageCount,
                     std::vector<TOutlineCopy>& AInto) {
  for (TkxPDFOutline* item = AFirst; item; item = item->GetNext()) {
    TOutlineCopy copy;
    copy.Title = item->GetTitle();
    if (TkxPDFDestination* destination = item->GetDestination()) {
      copy.Page = static_cast<int32_t>(static_cast<uint32_t>(APageOffset) + static_cast<uint32_t>(destination->GetPageNo()));
      if (copy.Page < 1 || copy.Page > APageCount) RaiseInvalidPageNumber(copy.Page);
    }
    TakeOutlineCopy(item->GetChild(), APageOffset, APageCount, copy.Children);
    AInto.push_back(std::move(copy));
  }
}

// Each copy goes to the top of its page: dtFitH with the top never set.
void AddOutlineCopy(const std::vector<TOutlineCopy>& ACopies, TkxPDFOutline* ATarget, TkxPDFOutline* ABefore) {
  const TkxBookmarkAttribute attribute;
  for (const TOutlineCopy& copy : ACopies) {
    TkxPDFDestination destination;
    destination.SetDestinationType(dtFitH);
    destination.SetPageNo(copy.Page);
    TkxPDFOutline* added = ABefore ? ABefore->AddPrev(copy.Title, &destination, &attribute)
                                   : ATarget->AddChild(copy.Title, &destination, &attribute);
    if (added) AddOutlineCopy(copy.Children, added, nullptr);
  }
}

}  // namespace

TkxPDFOutline* TkxCustomPDFDocument::GetBookmarkRoot() {
  if (!FPDDoc) return nullptr;
  if (FOutlines && !FOutlines->IsCurrent()) FStaleOutlines.push_back(std::move(FOutlines));
  if (!FOutlines) FOutlines = std::make_unique<TkxPDFOutline>(this, nullptr, FPDDoc->GetBookmarkRoot());
  return FOutlines.get();
}

TkxPDFOutline* TkxCustomPDFDocument::ExistingBookmarkRoot() {
  pdcore::TkxPDCatalog* catalog = FPDDoc && FIsLoaded ? FPDDoc->GetCatalog() : nullptr;
  pdcore::TkxPDDictionary* dict = catalog ? catalog->GetCatalogDict() : nullptr;
  pdcore::TkxPDBaseObject* outlines = dict ? dict->LookUp("Outlines") : nullptr;
  return outlines && outlines->IsDict() ? GetBookmarkRoot() : nullptr;
}

TkxPDFOutline* TkxCustomPDFDocument::GetBookmark(const std::u16string& ATitle, TkxBookmarkTraversalDepth ADepth) {
  TkxPDFOutline* root = GetBookmarkRoot();
  return root ? root->GetByTitle(ATitle, bttDepthFirst, ADepth) : nullptr;
}

std::vector<std::u16string> TkxCustomPDFDocument::GetBookMarkAsString() {
  std::vector<std::u16string> titles;
  TkxPDFOutline* root = GetBookmarkRoot();
  TkxPDFOutline* first = root ? root->GetChild() : nullptr;
  if (first)
    CreateStringList(first, titles);
  else
    titles.emplace_back(u" ");
  return titles;
}

void TkxCustomPDFDocument::CreateStringList(TkxPDFOutline* AOutline, std::vector<std::u16string>& AList) {
  for (TkxPDFOutline* item = AOutline; item; item = item->GetNext()) {
    AList.push_back(item->GetTitle());
    CreateStringList(item->GetChild(), AList);
  }
}

void TkxCustomPDFDocument::MergeBookMark(TkxCustomPDFDocument& ASource, int32_t APageOffset,
                                         const std::u16string& ABookmarkTitle, TkxPDFAction* AAction,
                                         const TkxBookmarkAttribute* AAttribute) {
  CopyOutline(ASource, APageOffset, ABookmarkTitle, AAction, AAttribute, nullptr);
}

void TkxCustomPDFDocument::CreateTree(TkxPDFOutline* ASource, TkxPDFOutline* ATarget, int32_t APageOffset) {
  if (!ATarget || !FPDDoc) return;
  // Taken whole first: the source may hold the target.
  std::vector<TOutlineCopy> copies;
  TakeOutlineCopy(ASource, APageOffset, FPDDoc->GetPageCount(), copies);
  AddOutlineCopy(copies, ATarget, nullptr);
}

void TkxCustomPDFDocument::CopyOutline(TkxCustomPDFDocument& ASource, int32_t APageOffset,
                                       const std::u16string& ABookmarkTitle, TkxPDFAction* AAction,
                                       const TkxBookmarkAttribute* AAttribute, TkxPDFOutline* ABefore) {
  TkxPDFOutline* target = GetBookmarkRoot();
  if (!target) return;
  // The source's outline is read as it is (a source without one gets none made), and
  // taken whole before anything is added: the source may be this very outline.
  TkxPDFOutline* sourceRoot = ASource.ExistingBookmarkRoot();
  std::vector<TOutlineCopy> copies;
  TakeOutlineCopy(sourceRoot ? sourceRoot->GetChild() : nullptr, APageOffset, FPDDoc->GetPageCount(), copies);
  if (ABookmarkTitle.empty()) {
    AddOutlineCopy(copies, target, ABefore);
    return;
  }
  if (copies.empty()) return;
  TkxPDFOutline* parent = ABefore ? ABefore->AddPrev(ABookmarkTitle, AAction, AAttribute)
                                  : target->AddChild(ABookmarkTitle, AAction, AAttribute);
  if (parent) AddOutlineCopy(copies, parent, nullptr);
}

void TkxCustomPDFDocument::AddDestination(TkxPDFAction* AAction) {
  auto* goTo = dynamic_cast<TkxPDFGoToAction*>(AAction);
  pdcore::TkxPDDestination* destination = goTo ? goTo->GetPDDestination() : nullptr;
  if (!FPDDoc || !destination) return;
  pdcore::TkxPDPage* page = nullptr;
  if (!dynamic_cast<TkxPDFGoToRAction*>(AAction)) {
    // A destination array needs a page of this document.
    const int32_t pageNo = goTo->GetPageNo();
    if (pageNo >= 1 && pageNo <= FPDDoc->GetPageCount()) page = FPDDoc->GetPage(pageNo);
    if (!page) RaiseInvalidPageNumber(pageNo);
  }
  // No display option would be written as an empty destination.
  if (destination->GetDisplayOption() == pdcore::TkxPageDisplayOptions::None)
    destination->SetDisplayOption(pdcore::TkxPageDisplayOptions::FitZoom);
  pdcore::TkxPDRect& rect = *destination->GetRect();
  const TkxMeasurementUnit unit = GetMeasurementUnit();
  rect.SetLeft(ConvertToPDFUnit(unit, rect.GetLeft()));
  rect.SetTop(ConvertToPDFUnit(unit, rect.GetTop()));
  rect.SetBottom(ConvertToPDFUnit(unit, rect.GetBottom()));
  // The zoom of XYZ is no length.
  if (destination->GetDisplayOption() != pdcore::TkxPageDisplayOptions::FitZoom)
    rect.SetRight(ConvertToPDFUnit(unit, rect.GetRight()));
  if (page) destination->SetPage(page);
}

}  // namespace pdcomps
