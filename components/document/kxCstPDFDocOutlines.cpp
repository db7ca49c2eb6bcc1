// Outlines: the root wrapper, title search, the titles as a list, copying another
// document's outline (merging), and the preparation of go-to actions for writing.
#include <memory>
#include <vector>

#include "components/document/kxCstPDFDoc.h"
#include "components/document/kxEngineDocument.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDCatalog.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDDictionary.h"

namespace pdcomps {

namespace {

// An outline item as it is copied: its title, style and colour, its target (a view of
// a page here, for its own destination or a GoTo action, or another action), and its
// children.
struct TOutlineCopy {
  std::u16string Title;
  int32_t Page = 1;
  // The source's view of the page, its kind and sides as stored; null when the item has
  // none that names a page.
  std::unique_ptr<pdcore::TkxPDDestination> View;
  bool ViewOfGoTo = false;
  std::unique_ptr<pdcore::TkxPDAction> Action;
  pdcore::TkxPDOutlineFlag Flags;
  bool HasColor = false;
  pdcore::TkxPDColorValue Color;
  std::vector<TOutlineCopy> Children;
};

std::unique_ptr<pdcore::TkxPDDestination> ViewCopy(pdcore::TkxPDDestination* ADestination) {
  if (!ADestination || !ADestination->GetPage()) return nullptr;
  return std::make_unique<pdcore::TkxPDDestination>(nullptr, nullptr, ADestination->GetDisplayOption(),
                                                    ADestination->GetRect());
}

// The target of AItem in ACopy: the page view of its destination or GoTo action, or a
// copy of its other action.
void TakeTarget(TkxPDFOutline& AItem, TOutlineCopy& ACopy) {
  pdcore::TkxPDBookmark* source = AItem.GetPDBookmark();
  if (!source) return;
  ACopy.Flags = source->GetFlags();
  ACopy.HasColor = source->GetColor(ACopy.Color);
  ACopy.View = ViewCopy(source->GetDestination());
  if (ACopy.View) return;
  pdcore::TkxPDAction* action = source->GetAction();
  if (auto* goTo = dynamic_cast<pdcore::TkxPDGoToAction*>(action);
      goTo && action->GetType() == pdcore::actionGoTo) {
    ACopy.View = ViewCopy(goTo->GetDestination());
    ACopy.ViewOfGoTo = ACopy.View != nullptr;
  } else if (TkxPDFAction* wrapper = AItem.GetAction()) {
    ACopy.Action = wrapper->CopyPDAction();
  }
}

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
    TakeTarget(*item, copy);
    TakeOutlineCopy(item->GetChild(), APageOffset, APageCount, copy.Children);
    AInto.push_back(std::move(copy));
  }
}

// Gives the new item ATo what the copy holds beyond its title.
void GiveTarget(TOutlineCopy& ACopy, pdcore::TkxPDDocument& ADoc, pdcore::TkxPDBookmark& ATo) {
  if (ACopy.View) {
    ACopy.View->SetPage(ADoc.GetPage(ACopy.Page));
    if (ACopy.ViewOfGoTo)
      ATo.SetAction(std::make_unique<pdcore::TkxPDGoToAction>(std::move(ACopy.View)));
    else
      ATo.SetDestination(std::move(ACopy.View));
  } else if (ACopy.Action) {
    ATo.SetAction(std::move(ACopy.Action));
  }
  ATo.SetFlags(ACopy.Flags);
  if (ACopy.HasColor) ATo.SetColor(ACopy.Color);
}

// An item without a target of its own goes to the top of its page: dtFitH with the top
// never set.
void AddOutlineCopy(std::vector<TOutlineCopy>& ACopies, pdcore::TkxPDDocument& ADoc, TkxPDFOutline* ATarget,
                    TkxPDFOutline* ABefore) {
  const TkxBookmarkAttribute attribute;
  for (TOutlineCopy& copy : ACopies) {
    TkxPDFDestination destination;
    destination.SetDestinationType(dtFitH);
    destination.SetPageNo(copy.Page);
    const bool ownTarget = copy.View || copy.Action;
    TkxPDFDestination* placeholder = ownTarget ? nullptr : &destination;
    TkxPDFOutline* added = ABefore ? ABefore->AddPrev(copy.Title, placeholder, &attribute)
                                   : ATarget->AddChild(copy.Title, placeholder, &attribute);
    if (!added) continue;
    if (pdcore::TkxPDBookmark* item = added->GetPDBookmark()) GiveTarget(copy, ADoc, *item);
    AddOutlineCopy(copy.Children, ADoc, added, nullptr);
  }
}

}  // namespace

TkxPDFOutline* TkxCustomPDFDocument::GetBookmarkRoot() {
  if (!FPDDoc) return nullptr;
  if (FOutlines && !FOutlines->IsCurrent()) FStaleOutlines.push_back(std::move(FOutlines));
  if (!FOutlines) FOutlines = std::make_unique<TkxPDFOutline>(this, nullptr, FPDDoc->GetBookmarkRoot());
  return FOutlines.get();
}

std::optional<TkxDestinationView> TkxCustomPDFDocument::GetOpenActionView() const {
  if (!FPDDoc || !FIsLoaded) return std::nullopt;
  return OpenActionView(*FPDDoc);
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
  AddOutlineCopy(copies, *FPDDoc, ATarget, nullptr);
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
    AddOutlineCopy(copies, *FPDDoc, target, ABefore);
    return;
  }
  if (copies.empty()) return;
  TkxPDFOutline* parent = ABefore ? ABefore->AddPrev(ABookmarkTitle, AAction, AAttribute)
                                  : target->AddChild(ABookmarkTitle, AAction, AAttribute);
  if (parent) AddOutlineCopy(copies, *FPDDoc, parent, nullptr);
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
