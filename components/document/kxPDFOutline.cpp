/*
 * Presents the engine's bookmark tree as a tree of TkxPDFOutline wrappers, made on demand and
 * owned by their parent's child list. Every operation starts at Item(), which gives the engine
 * bookmark only while the root's edit number matches the document's. An edit made through one tree
 * renews that tree's number, so wrappers of another tree over the same document go stale and
 * answer with empty results. Adding and modifying bind the target to its page first, then change
 * the engine item, then note the edit. Child lists must stay aligned with the engine's sibling
 * order, so insertions and deletions are repeated in them.
 */
#include "components/document/kxPDFOutline.h"

#include <algorithm>

#include "components/document/kxCstPDFDoc.h"
#include "engine/document/PDAction.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// Divisor that brings a colour byte from 0..255 to the 0..1 range of the engine's colour values.
constexpr double kColorByte = 255.0;

// A null attribute stands for the default one, a single constant object shared by all calls, so
// the returned reference stays valid.
const TkxBookmarkAttribute& AttributeOrDefault(const TkxBookmarkAttribute* AAttribute) {
  static const TkxBookmarkAttribute kDefault;
  return AAttribute ? *AAttribute : kDefault;
}

pdcore::TkxOutlineTraversalDepth EngineDepth(TkxBookmarkTraversalDepth ADepth) {
  switch (ADepth) {
    case btdSiblingsOnly: return pdcore::otdSiblingsOnly;
    case btdChildrenOnly: return pdcore::otdChildrenOnly;
    case btdFullSubTree: return pdcore::otdFullSubtree;
  }
  // Reached only by a value outside the enumeration, which then searches the least.
  return pdcore::otdSiblingsOnly;
}

// Whether the item's dictionary holds AKey: the engine item keeps a target it read
// even after the other kind of target replaced it.
bool HasEntry(pdcore::TkxPDBookmark& AItem, const char* AKey) {
  pdcore::TkxPDBaseObject* base = AItem.GetBaseObject();
  return base && base->IsDict() && static_cast<pdcore::TkxPDDictionary*>(base)->LookUp(AKey);
}

pdcore::TkxPDDictionary* DictOf(pdcore::TkxPDBookmark& AItem) {
  return pdcore::AsDictionary(AItem.GetBaseObject());
}

// Page numbers start at 1, so 0 can mean that there is no destination or that it has no page.
int32_t PageNumberOf(pdcore::TkxPDDestination* ADestination) {
  pdcore::TkxPDPage* page = ADestination ? ADestination->GetPage() : nullptr;
  return page ? page->GetPageNum() : 0;
}

}  // namespace

// ---- TkxOutlineList

TkxPDFOutline* TkxOutlineList::Get(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

void TkxOutlineList::Insert(int32_t AIndex, std::unique_ptr<TkxPDFOutline> AItem) {
  // The index is clamped, so one past the end appends: index 9 in a list of 3 inserts at 3.
  FItems.insert(FItems.begin() + std::clamp(AIndex, 0, Count()), std::move(AItem));
}

void TkxOutlineList::Delete(int32_t AIndex) {
  // An index beyond the list is normal here: the engine child being deleted may never have been
  // given a wrapper.
  if (AIndex >= 0 && AIndex < Count()) FItems.erase(FItems.begin() + AIndex);
}

// ---- Construction

TkxPDFOutline::TkxPDFOutline(TkxCustomPDFDocument* AParentDoc, TkxPDFOutline* AParent,
                             pdcore::TkxPDBookmark* ABookmark)
    : FPDBookmark(ABookmark), FParent(AParent), FRoot(AParent ? AParent->FRoot : this), FParentDoc(AParentDoc) {
  // Only a root takes the document's edit number; its descendants reach it through FRoot, so one
  // assignment renews or outdates the whole tree.
  if (!AParent && AParentDoc) FGeneration = AParentDoc->OutlineEditCount();
}

// True also implies that FParentDoc is set, which is why code that has passed Item() uses it
// without a check.
bool TkxPDFOutline::IsCurrent() const { return FParentDoc && FRoot->FGeneration == FParentDoc->OutlineEditCount(); }

TkxPDFOutline::~TkxPDFOutline() = default;

// The stored pointer must not be used directly for engine calls, because an edit made through
// another tree may have removed the bookmark. Going through Item() turns that case into null.
pdcore::TkxPDBookmark* TkxPDFOutline::Item() const {
  return FPDBookmark && IsCurrent() ? FPDBookmark : nullptr;
}

pdcore::TkxPDBookmark* TkxPDFOutline::GetPDBookmark() const { return Item(); }

// Storing the new number in the root keeps this tree current after its own edit, while other trees
// still hold the old one. Call it only when FParentDoc is known to be set.
void TkxPDFOutline::NoteEdit() { FRoot->FGeneration = FParentDoc->NoteOutlineEdit(); }

TkxOutlineList& TkxPDFOutline::Children() {
  if (!FBookmarkList) FBookmarkList = std::make_unique<TkxOutlineList>();
  return *FBookmarkList;
}

// ---- Wrappers of engine items
//
// The child list holds the wrappers of the first siblings in order: the wrapper of the
// child at index i is entry i, and the entries before it are made with it.

TkxPDFOutline* TkxPDFOutline::ChildWrapper(pdcore::TkxPDBookmark* AChild) {
  // Finds or makes the wrapper of a direct child. Asking again for the same child gives the same
  // wrapper, so pointers handed out earlier remain the ones in use.
  pdcore::TkxPDBookmark* item = Item();
  if (!AChild || !item) return nullptr;
  TkxOutlineList& list = Children();
  const int32_t index = AChild->GetBookmarkIndex();
  if (TkxPDFOutline* known = list.Get(index); known && known->FPDBookmark == AChild) return known;
  // Fills the gap before the child so that list positions equal engine indexes. With 1 wrapper
  // present and a child at index 3, the loop makes wrappers 1 and 2, and the child's own then goes
  // in at 3.
  while (list.Count() < index) {
    pdcore::TkxPDBookmark* sibling = item->GetChild(list.Count());
    if (!sibling) break;
    list.Insert(list.Count(), std::make_unique<TkxPDFOutline>(FParentDoc, this, sibling));
  }
  return InsertChildWrapper(std::min(index, list.Count()), AChild);
}

TkxPDFOutline* TkxPDFOutline::InsertChildWrapper(int32_t AIndex, pdcore::TkxPDBookmark* AChild) {
  TkxOutlineList& list = Children();
  // Past the end of the list the earlier siblings have no wrappers yet, so ChildWrapper makes them
  // first. It calls back with an index of at most Count(), so the two do not recurse endlessly.
  if (AIndex > list.Count()) return ChildWrapper(AChild);
  auto wrapper = std::make_unique<TkxPDFOutline>(FParentDoc, this, AChild);
  TkxPDFOutline* result = wrapper.get();
  // Entries from AIndex on move up by one, as the siblings after a newly inserted bookmark do in
  // the engine.
  list.Insert(AIndex, std::move(wrapper));
  return result;
}

TkxPDFOutline* TkxPDFOutline::WrapperOf(pdcore::TkxPDBookmark* AItem) {
  TkxPDFOutline* root = FRoot;
  if (!AItem || !root->Item()) return nullptr;
  // The engine item's ancestors up to the root, then down through their wrappers. The
  // engine loads no tree deeper than its own bound.
  std::vector<pdcore::TkxPDBookmark*> chain;
  // Wrappers hang in their parents' lists, so one deep in the tree can be reached only through its
  // ancestors. The chain is gathered from the item upwards and excludes the root; for the root
  // itself it is empty and the root is returned.
  pdcore::TkxPDBookmark* at = AItem;
  for (; at && at != root->FPDBookmark; at = at->GetParent()) chain.push_back(at);
  // Running out of parents before meeting the root means that the item is not in this tree.
  if (!at) return nullptr;
  TkxPDFOutline* wrapper = root;
  for (auto it = chain.rbegin(); it != chain.rend() && wrapper; ++it) wrapper = wrapper->ChildWrapper(*it);
  return wrapper;
}

// ---- Navigation

TkxPDFOutline* TkxPDFOutline::GetFirstChild() {
  pdcore::TkxPDBookmark* item = Item();
  return item ? ChildWrapper(item->GetFirstChild()) : nullptr;
}

TkxPDFOutline* TkxPDFOutline::GetLastChild() {
  pdcore::TkxPDBookmark* item = Item();
  // Reaching the last child also makes wrappers for all the children before it.
  return item ? ChildWrapper(item->GetLastChild()) : nullptr;
}

TkxPDFOutline* TkxPDFOutline::GetNextNode() {
  pdcore::TkxPDBookmark* item = Item();
  // Siblings are wrapped by the parent, whose list owns them; a root has no parent and so no
  // siblings.
  return item && FParent ? FParent->ChildWrapper(item->GetNext()) : nullptr;
}

TkxPDFOutline* TkxPDFOutline::GetPrevNode() {
  pdcore::TkxPDBookmark* item = Item();
  return item && FParent ? FParent->ChildWrapper(item->GetPrev()) : nullptr;
}

std::u16string TkxPDFOutline::GetTitle() const {
  pdcore::TkxPDBookmark* item = Item();
  return item ? item->GetTitle() : std::u16string();
}

int32_t TkxPDFOutline::GetLevel() const {
  pdcore::TkxPDBookmark* item = Item();
  return item ? item->GetLevel() : 0;
}

int32_t TkxPDFOutline::GetBookmarkIndex() const {
  pdcore::TkxPDBookmark* item = Item();
  return item ? item->GetBookmarkIndex() : 0;
}

TkxPDFDestination* TkxPDFOutline::GetDestination() {
  pdcore::TkxPDBookmark* item = Item();
  // Only a destination that was found is cached; a null result is looked up again on the next
  // call.
  if (FDestination || !item) return FDestination.get();
  if (HasEntry(*item, "Dest")) {
    pdcore::TkxPDDestination* stored = item->GetDestination();
    // An entry that gives no page directly may be a name or string, to be resolved through the
    // document.
    if (!PageNumberOf(stored)) stored = NamedDestination(*item, DictOf(*item)->LookUp("Dest"));
    if (const int32_t page = PageNumberOf(stored)) {
      FDestination = std::make_unique<TkxPDFDestination>(page, dtXYZ);
      // The wrapper also gets the engine destination here, whereas one made from a GoTo action
      // below carries only the page number.
      FDestination->SetDestination(stored);
      return FDestination.get();
    }
  }
  // The action is tried only when /Dest is absent or leads to no page, and only a GoTo can supply
  // a destination.
  if (HasEntry(*item, "A")) {
    pdcore::TkxPDAction* action = item->GetAction();
    if (action && action->GetType() == pdcore::actionGoTo) {
      int32_t page = PageNumberOf(action->GetDest());
      if (!page)
        if (pdcore::TkxPDDictionary* dict = pdcore::AsDictionary(action->GetBaseObject()))
          page = PageNumberOf(NamedDestination(*item, dict->LookUp("D")));
      if (page) FDestination = std::make_unique<TkxPDFDestination>(page, dtXYZ);
    }
  }
  return FDestination.get();
}

pdcore::TkxPDDestination* TkxPDFOutline::NamedDestination(pdcore::TkxPDBookmark& AItem,
                                                           pdcore::TkxPDBaseObject* ADest) {
  // Only names and strings are looked up; an explicit array has already been read by the engine
  // item.
  if (!ADest || (!ADest->IsName() && !ADest->IsString())) return nullptr;
  pdcore::TkxPDArray* array = pdcore::TkxPDDestination::ResolveExplicit(AItem.GetParentDoc(), ADest);
  if (!array) return nullptr;
  // The member owns the result, because callers get a bare pointer. The next successful lookup
  // replaces it and ends the life of the previous one.
  FNamedDestination = std::make_unique<pdcore::TkxPDDestination>(AItem.GetParentDoc(), &AItem, array);
  return FNamedDestination.get();
}

std::optional<TkxDestinationView> TkxPDFOutline::GetView() const {
  pdcore::TkxPDBookmark* item = Item();
  auto* document = item ? dynamic_cast<pdcore::TkxPDDocument*>(item->GetParentDoc()) : nullptr;
  if (!document) return std::nullopt;
  return TargetView(*document, DictOf(*item));
}

TkxPDFAction* TkxPDFOutline::GetAction() {
  pdcore::TkxPDBookmark* item = Item();
  // The /A entry is checked first because the engine item may still hold an action that a
  // destination has since replaced.
  if (!FOutlineAction && item && HasEntry(*item, "A")) FOutlineAction = WrapPDAction(item->GetAction());
  return FOutlineAction.get();
}

// ---- Adding

void TkxPDFOutline::GetBookmarkProperties(const TkxBookmarkAttribute* AAttribute, pdcore::TkxPDOutlineFlag& AFlag,
                                          pdcore::TkxPDColorValue& AColor) {
  const TkxBookmarkAttribute& attribute = AttributeOrDefault(AAttribute);
  AFlag.Italic = attribute.FontStyles.Contains(pdcore::fsItalic);
  AFlag.Bold = attribute.FontStyles.Contains(pdcore::fsBold);
  AFlag.Underline = attribute.FontStyles.Contains(pdcore::fsUnderline);
  AFlag.StrikeOut = attribute.FontStyles.Contains(pdcore::fsStrikeOut);
  // System colours are resolved to plain RGB first. A colour of 255, 128, 0 then becomes 1.0,
  // about 0.502 and 0; the fourth component stays 0, as DeviceRGB has three.
  const TColor rgb = ColorToRGB(attribute.OutlineColor);
  AColor.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceRGB;
  AColor.Value = {GetRValue(rgb) / kColorByte, GetGValue(rgb) / kColorByte, GetBValue(rgb) / kColorByte, 0};
}

void TkxPDFOutline::BindPage(TkxPDFDestination& ADestination) const {
  pdcore::TkxPDDocument* document = FParentDoc->FPDDoc;
  const int32_t pageNo = ADestination.GetPageNo();
  // Valid pages run from 1 to the page count; any other number, or a document without an engine
  // object, is reported as an invalid page.
  pdcore::TkxPDPage* page = document && pageNo >= 1 && pageNo <= document->GetPageCount() ? document->GetPage(pageNo)
                                                                                          : nullptr;
  if (!page) RaiseInvalidPageNumber(pageNo);
  ADestination.GetPDDestination()->SetPage(page);
}

void TkxPDFOutline::PrepareTarget(TkxOutlineTarget ATarget) const {
  // A destination takes precedence when both are given, as it does in Add and SetTarget. An empty
  // target needs no preparation.
  if (ATarget.Destination)
    BindPage(*ATarget.Destination);
  else if (ATarget.Action)
    FParentDoc->AddDestination(ATarget.Action);
}

TkxPDFOutline* TkxPDFOutline::Add(TPlace APlace, const std::u16string& Title, TkxOutlineTarget ATarget,
                                  const TkxBookmarkAttribute* OutLineAttribute) {
  pdcore::TkxPDBookmark* item = Item();
  // A root can only be given children: Next and Prev need a parent to hold the new sibling.
  if (!item || (APlace != TPlace::Child && !FParent)) return nullptr;
  // Done before the engine tree is touched, so a bad page number is reported while the outline is
  // still unchanged.
  PrepareTarget(ATarget);
  pdcore::TkxPDOutlineFlag flag;
  pdcore::TkxPDColorValue color;
  GetBookmarkProperties(OutLineAttribute, flag, color);
  pdcore::TkxPDDestination* destination = ATarget.Destination ? ATarget.Destination->GetPDDestination() : nullptr;
  pdcore::TkxPDAction* action = !destination && ATarget.Action ? ATarget.Action->GetPDAction() : nullptr;
  const std::string title = rtl::WideToAnsi(Title);
  pdcore::TkxPDBookmark* added = nullptr;
  switch (APlace) {
    case TPlace::Child: added = item->InsertNewChild(title, destination, flag, action); break;
    case TPlace::Next: added = item->InsertNewNext(title, destination, flag, action); break;
    case TPlace::Prev: added = item->InsertNewPrev(title, destination, flag, action); break;
  }
  if (!added) return nullptr;
  // Nothing of a title is lost: what the code page cannot hold goes into a text string.
  if (rtl::AnsiToWide(title) != Title) added->SetTitle(Title);
  added->SetColor(color);
  NoteEdit();
  // A child belongs in this wrapper's list, a sibling in the parent's.
  TkxPDFOutline* parent = APlace == TPlace::Child ? this : FParent;
  return parent->InsertChildWrapper(added->GetBookmarkIndex(), added);
}

TkxPDFOutline* TkxPDFOutline::AddChild(const std::u16string& Title, TkxOutlineTarget ATarget,
                                       const TkxBookmarkAttribute* OutLineAttribute) {
  return Add(TPlace::Child, Title, ATarget, OutLineAttribute);
}

TkxPDFOutline* TkxPDFOutline::AddNext(const std::u16string& Title, TkxOutlineTarget ATarget,
                                      const TkxBookmarkAttribute* OutLineAttribute) {
  return Add(TPlace::Next, Title, ATarget, OutLineAttribute);
}

TkxPDFOutline* TkxPDFOutline::AddPrev(const std::u16string& Title, TkxOutlineTarget ATarget,
                                      const TkxBookmarkAttribute* OutLineAttribute) {
  return Add(TPlace::Prev, Title, ATarget, OutLineAttribute);
}

// ---- Changing

void TkxPDFOutline::SetTarget(pdcore::TkxPDBookmark& AItem, TkxOutlineTarget ATarget) {
  if (ATarget.Destination) {
    pdcore::TkxPDDestination& source = *ATarget.Destination->GetPDDestination();
    // The item gets a destination of its own, built from the source's page, display option and
    // rectangle, so the caller's object remains the caller's. The page must already have been
    // bound by PrepareTarget.
    AItem.SetDestination(std::make_unique<pdcore::TkxPDDestination>(source.GetParentDoc(), source.GetPage(),
                                                                     source.GetDisplayOption(), source.GetRect()));
  } else if (ATarget.Action) {
    // The item takes over a copy of the action. If no copy can be made, or the target is empty,
    // the item keeps the target it had.
    if (std::unique_ptr<pdcore::TkxPDAction> copy = ATarget.Action->CopyPDAction()) AItem.SetAction(std::move(copy));
  }
}

void TkxPDFOutline::Modify(const std::u16string& Title, TkxOutlineTarget ATarget,
                           const TkxBookmarkAttribute* OutLineAttribute) {
  pdcore::TkxPDBookmark* item = Item();
  if (!item) return;
  PrepareTarget(ATarget);
  pdcore::TkxPDOutlineFlag flag;
  pdcore::TkxPDColorValue color;
  GetBookmarkProperties(OutLineAttribute, flag, color);
  item->SetTitle(Title);
  item->SetFlags(flag);
  item->SetColor(color);
  SetTarget(*item, ATarget);
  // The cached wrappers describe the old target, and pointers to them end here. They are dropped
  // only after SetTarget because ATarget may be one of these very objects, passed back by the
  // caller.
  FDestination.reset();
  FOutlineAction.reset();
  NoteEdit();
}

void TkxPDFOutline::ModifyNext(const std::u16string& Title, TkxOutlineTarget ATarget,
                               const TkxBookmarkAttribute* OutLineAttribute) {
  if (TkxPDFOutline* next = GetNextNode()) next->Modify(Title, ATarget, OutLineAttribute);
}

void TkxPDFOutline::ModifyPrev(const std::u16string& Title, TkxOutlineTarget ATarget,
                               const TkxBookmarkAttribute* OutLineAttribute) {
  if (TkxPDFOutline* prev = GetPrevNode()) prev->Modify(Title, ATarget, OutLineAttribute);
}

// ---- Deleting

void TkxPDFOutline::DropChildWrapper(int32_t AIndex) {
  // Destroys the child's wrapper and all wrappers below it, so pointers to them must not be used
  // again. Later entries move down by one, in step with the engine's siblings.
  if (FBookmarkList) FBookmarkList->Delete(AIndex);
  NoteEdit();
}

void TkxPDFOutline::DeleteChild() {
  pdcore::TkxPDBookmark* item = Item();
  // Deletes the first child only. The wrapper list is left alone unless the engine reports
  // success.
  if (item && item->DeleteChild(0)) DropChildWrapper(0);
}

void TkxPDFOutline::DeleteNext() {
  pdcore::TkxPDBookmark* item = Item();
  if (!item || !FParent) return;
  const int32_t next = item->GetBookmarkIndex() + 1;
  if (item->DeleteNext()) FParent->DropChildWrapper(next);
}

void TkxPDFOutline::DeletePrev() {
  pdcore::TkxPDBookmark* item = Item();
  if (!item || !FParent) return;
  // The index is taken before the deletion, which shifts this item down: at index 3 it deletes
  // sibling 2 and then stands at 2 itself.
  const int32_t prev = item->GetBookmarkIndex() - 1;
  if (item->DeletePrev()) FParent->DropChildWrapper(prev);
}

// ---- Search

TkxPDFOutline* TkxPDFOutline::GetByTitle(const std::u16string& ATitle, TkxBookmarkTraversalType ATraversalType,
                                         TkxBookmarkTraversalDepth AMaxDepth) {
  pdcore::TkxPDBookmark* item = Item();
  // Depth-first is the only traversal offered; any other type finds nothing.
  if (!item || ATraversalType != bttDepthFirst) return nullptr;
  // The engine searches its own items, and wrappers are made only for the path to the match and
  // the siblings before it.
  return WrapperOf(item->GetByTitle(ATitle, pdcore::ottDepthFirst, EngineDepth(AMaxDepth)));
}

TkxPDFOutline* TkxPDFOutline::TraverseDepthFirst(TkxPDFOutline* ANode, const std::u16string& ATitle,
                                                 TkxBookmarkTraversalDepth AMaxDepth) {
  pdcore::TkxPDBookmark* item = Item();
  pdcore::TkxPDBookmark* node = ANode ? ANode->Item() : nullptr;
  // Both wrappers must be current; a null or stale ANode finds nothing.
  if (!item || !node) return nullptr;
  return WrapperOf(item->TraverseDepthFirst(node, ATitle, EngineDepth(AMaxDepth)));
}

}  // namespace pdcomps
