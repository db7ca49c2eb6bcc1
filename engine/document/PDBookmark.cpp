#include "engine/document/PDBookmark.h"
#include "engine/document/PDObjectUtils.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

#include "engine/document/PDAction.h"
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDNavContext.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

// How often each dictionary is wrapped by an item of the tree.
struct TkxOutlineLoadSet {
  std::unordered_map<const TkxPDBaseObject*, int32_t> Dicts;
};

namespace {

constexpr int32_t kItalicFlag = 1;
constexpr int32_t kBoldFlag = 2;
// The /Parent chain walked to keep /Count right is cut here (hostile files).
constexpr int32_t kMaxParentChain = kxMaxOutlineDepth * 4;

std::unique_ptr<TkxPDIndirectRef> RefTo(const TkxPDBaseObject& AObject) {
  return std::make_unique<TkxPDIndirectRef>(AObject.GetObjNumber(), AObject.GetGenNumber());
}

TkxPDDictionary* AsDict(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsDict() ? static_cast<TkxPDDictionary*>(AObject) : nullptr;
}

// A literal string of the 8-bit title, unless it holds bytes where the code page and
// the encoding viewers read literal titles in differ (0x80 to 0x9F): then a text string.
std::unique_ptr<TkxPDString> TitleString(const std::string& ATitle) {
  for (unsigned char c : ATitle)
    if (c >= 0x80 && c <= 0x9F) return TkxPDString::CreateTextString(ATitle);
  return std::make_unique<TkxPDString>(ATitle, false);
}

int32_t ClampCount(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, -INT32_MAX, INT32_MAX));
}

bool EqualIgnoringCase(const std::u16string& A, const std::u16string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i] && std::towlower(static_cast<wint_t>(A[i])) != std::towlower(static_cast<wint_t>(B[i])))
      return false;
  return true;
}

}  // namespace

// ---- TkxBookmarkList

TkxPDBookmark* TkxBookmarkList::Get(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

void TkxBookmarkList::Add(std::unique_ptr<TkxPDBookmark> AItem) { FItems.push_back(std::move(AItem)); }

void TkxBookmarkList::Insert(int32_t AIndex, std::unique_ptr<TkxPDBookmark> AItem) {
  const int32_t at = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + at, std::move(AItem));
}

void TkxBookmarkList::Delete(int32_t AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FItems.erase(FItems.begin() + AIndex);
}

// ---- Construction

TkxPDBookmark::TkxPDBookmark() : FLoadSet(std::make_shared<TkxOutlineLoadSet>()) {}

TkxPDBookmark::TkxPDBookmark(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(AsBaseDoc(AParentDoc));
  if (auto* parent = dynamic_cast<TkxPDBookmark*>(AParentElement)) {
    FLevel = parent->FLevel + 1;
    FLoadSet = parent->FLoadSet;
  } else {
    FLoadSet = std::make_shared<TkxOutlineLoadSet>();
  }
  if (FBaseObject) ++FLoadSet->Dicts[FBaseObject];
}

TkxPDBookmark::~TkxPDBookmark() {
  FBookmarkList.reset();
  if (FBaseObject) {
    auto it = FLoadSet->Dicts.find(FBaseObject);
    if (it != FLoadSet->Dicts.end() && --it->second <= 0) FLoadSet->Dicts.erase(it);
  }
}

TkxPDDictionary* TkxPDBookmark::Dict() const {
  if (!FBaseObject) return nullptr;
  CheckValid();
  return AsDict(FBaseObject);
}

TkxPDBaseDoc* TkxPDBookmark::BaseDoc() const { return AsBaseDoc(FParentDoc); }

TkxBookmarkList& TkxPDBookmark::Children() {
  if (!FBookmarkList) FBookmarkList = std::make_unique<TkxBookmarkList>();
  return *FBookmarkList;
}

std::unique_ptr<TkxPDBookmark> TkxPDBookmark::LoadItem(TkxPDBaseObject* ADict, TkxPDElement* AParentElement,
                                                       int32_t AIndex, int32_t ALevel) {
  if (!AsDict(ADict) || ALevel > kxMaxOutlineDepth || FLoadSet->Dicts.count(ADict)) return nullptr;
  auto item = std::make_unique<TkxPDBookmark>(FParentDoc, AParentElement, ADict);
  item->FIndex = AIndex;
  item->FLevel = ALevel;
  return item;
}

// ---- Navigation

TkxPDBookmark* TkxPDBookmark::GetParent() {
  if (!FParent) FParent = dynamic_cast<TkxPDBookmark*>(FParentElement);
  return FParent;
}

TkxPDBookmark* TkxPDBookmark::GetFirstChild() {
  if (FBookmarkList && FBookmarkList->Count() > 0) return FBookmarkList->Get(0);
  FBookmarkList = std::make_unique<TkxBookmarkList>();
  TkxPDDictionary* dict = Dict();
  if (!dict) return nullptr;
  auto first = LoadItem(dict->LookUp("First"), this, 0, FLevel + 1);
  if (!first) return nullptr;
  TkxPDBookmark* result = first.get();
  FBookmarkList->Add(std::move(first));
  return result;
}

TkxPDBookmark* TkxPDBookmark::GetNext() {
  TkxPDBookmark* parent = GetParent();
  if (!parent) return nullptr;
  TkxBookmarkList& list = parent->Children();
  if (FIndex + 1 < list.Count()) return list.Get(FIndex + 1);
  // Only the last loaded sibling loads the next one, so the list stays in /Next order.
  TkxPDDictionary* dict = Dict();
  if (!dict || FIndex + 1 != list.Count()) return nullptr;
  auto next = LoadItem(dict->LookUp("Next"), FParentElement, FIndex + 1, FLevel);
  if (!next) return nullptr;
  TkxPDBookmark* result = next.get();
  list.Add(std::move(next));
  return result;
}

TkxPDBookmark* TkxPDBookmark::GetPrev() {
  TkxPDBookmark* parent = GetParent();
  if (!parent || FIndex <= 0) return nullptr;
  // The list holds every sibling from the first up to this one.
  return parent->Children().Get(FIndex - 1);
}

TkxPDBookmark* TkxPDBookmark::GetLastChild() {
  if (!GetFirstChild()) return nullptr;
  TkxPDBookmark* last = FBookmarkList->Get(FBookmarkList->Count() - 1);
  while (TkxPDBookmark* next = last->GetNext()) last = next;
  return last;
}

TkxPDBookmark* TkxPDBookmark::GetChild(int32_t AIndex) {
  if (AIndex < 0 || !HasChildren()) return nullptr;
  TkxBookmarkList& list = Children();
  if (AIndex < list.Count()) return list.Get(AIndex);
  TkxPDBookmark* item = list.Get(list.Count() - 1);
  while (item && item->FIndex < AIndex) item = item->GetNext();
  return item;
}

TkxPDBookmark* TkxPDBookmark::FillAllBookmarks() {
  GetLastChild();
  return nullptr;
}

bool TkxPDBookmark::IsSame(TkxPDBookmark* ABookmark) const {
  if (!ABookmark || !FBaseObject || !ABookmark->FBaseObject) return false;
  return FBaseObject->GetObjNumber() == ABookmark->FBaseObject->GetObjNumber() &&
         FBaseObject->GetGenNumber() == ABookmark->FBaseObject->GetGenNumber();
}

int32_t TkxPDBookmark::GetCount() {
  ReadIntegerEntry(Dict(), "Count", FCount);
  return FCount;
}

// ---- Contents

const std::u16string& TkxPDBookmark::GetTitle() {
  if (!FTitle.empty()) return FTitle;
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* title = dict ? dict->LookUp("Title") : nullptr;
  if (title && title->IsString()) {
    const auto& string = static_cast<const TkxPDString&>(*title);
    FTitle = UnicodeHexToString(string.IsHexString() ? string.GetString() : StringToHex2(string.GetString()));
  }
  return FTitle;
}

void TkxPDBookmark::SetTitle(const std::u16string& AValue) {
  if (TkxPDDictionary* dict = Dict()) {
    const std::string bytes = rtl::WideToAnsi(AValue);
    const bool fitsCodePage = rtl::AnsiToWide(bytes) == AValue;
    TkxPDBaseObject* title = dict->LookUp("Title");
    if (title && title->IsString() && static_cast<TkxPDString*>(title)->IsHexString()) {
      // Hex text of the title, as a text string: valid hex, and nothing is lost.
      static_cast<TkxPDString*>(title)->SetString(StringToHex(AValue));
      dict->SetIsChanged(true);
    } else if (title && title->IsString() && fitsCodePage) {
      SetStringKeepingForm(static_cast<TkxPDString&>(*title), bytes);
      dict->SetIsChanged(true);
    } else {
      // A new title, or one the 8-bit code page cannot hold: a UTF-16 text string.
      dict->SetKeyValue("Title", std::make_unique<TkxPDString>(std::u16string_view(AValue)));
    }
  }
  FTitle = AValue;
}

TkxPDOutlineFlag TkxPDBookmark::GetFlags() {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* flags = dict ? dict->LookUp("F") : nullptr;
  if (!flags) {
    FOutlineFlags.Italic = false;
    FOutlineFlags.Bold = false;
  } else if (flags->IsInteger()) {
    const int32_t value = static_cast<TkxPDInteger*>(flags)->GetValue();
    FOutlineFlags.Italic = (value & kItalicFlag) != 0;
    FOutlineFlags.Bold = (value & kBoldFlag) != 0;
  }
  return FOutlineFlags;
}

void TkxPDBookmark::SetFlags(const TkxPDOutlineFlag& AValue) {
  WriteIntegerEntry(Dict(), "F", (AValue.Italic ? kItalicFlag : 0) + (AValue.Bold ? kBoldFlag : 0));
  FOutlineFlags = AValue;
}

bool TkxPDBookmark::GetColor(TkxPDColorValue& AColor) {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* c = dict ? dict->LookUp("C") : nullptr;
  const bool isArray = c && c->IsArray();
  if (isArray) {
    auto* array = static_cast<TkxPDArray*>(c);
    for (int32_t i = 0; i < std::min<int32_t>(array->GetLength(), 4); ++i) {
      double value = 0;
      if (NumberOf(array->Get(i), value)) FColor.Value[static_cast<size_t>(i)] = value;
    }
    if (array->GetLength() > 0) FColor.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  }
  AColor = FColor;
  return isArray;
}

void TkxPDBookmark::SetColor(const TkxPDColorValue& AValue) {
  if (TkxPDDictionary* dict = Dict()) {
    dict->Remove("C");
    auto array = std::make_unique<TkxPDArray>(dict->GetParentDoc());
    for (size_t i = 0; i < 3; ++i) array->Add(std::make_unique<TkxPDReal>(AValue.Value[i]));
    dict->Add("C", std::move(array));
  }
  FColor = AValue;
}

TkxPDDestination* TkxPDBookmark::GetDestination() {
  TkxPDDictionary* dict = Dict();
  if (!dict || FDestination) return FDestination.get();
  TkxPDBaseObject* dest = dict->LookUp("Dest");
  if (dest && dest->IsArray()) {
    FDestination = std::make_unique<TkxPDDestination>(FParentDoc, this, dest);
  } else if (dest && dest->IsName()) {
    FDestination = std::make_unique<TkxPDDestination>();
    TkxPageDisplayOptions option = TkxPageDisplayOptions::None;
    if (TkxPDDestination::DisplayOptionOfName(static_cast<TkxPDName*>(dest)->GetValue(), option))
      FDestination->SetDisplayOption(option);
    FDestination->GetRect()->SetValues(0, 0, 0, 0);
    FDestination->SetRectRead();
  }
  return FDestination.get();
}

void TkxPDBookmark::SetDestination(std::unique_ptr<TkxPDDestination> AValue) {
  FDestination = std::move(AValue);
  TkxPDDictionary* dict = Dict();
  if (!dict || !FDestination) return;
  auto array = TkxPDActionWriter::CreateOutlineDestArray(*FDestination, false, dict->GetParentDoc());
  dict->Remove("A");
  dict->SetKeyValue("Dest", std::move(array));
  // The action read before is no longer the item's.
  FAction.reset();
}

TkxPDAction* TkxPDBookmark::GetAction() {
  if (!FAction)
    if (TkxPDDictionary* dict = Dict()) {
      TkxPDBaseObject* a = dict->LookUp("A");
      if (a && a->IsDict()) FAction = TkxPDAction::MakeAction(FParentDoc, this, a);
    }
  return FAction.get();
}

void TkxPDBookmark::SetAction(std::unique_ptr<TkxPDAction> AValue) {
  FAction = std::move(AValue);
  TkxPDDictionary* dict = Dict();
  if (!dict || !FAction) return;
  dict->Remove("A");
  dict->Remove("Dest");
  AddAction(*FAction, *dict);
  // The destination read before is no longer the item's.
  FDestination.reset();
}

void TkxPDBookmark::RemoveAction() {
  TkxPDDictionary* dict = Dict();
  if (!dict) return;
  TkxPDBaseObject* a = dict->LookUp("A");
  if (!a) return;
  const bool wasDict = a->IsDict();
  dict->Remove("A");
  FAction.reset();
  if (!wasDict) throw PDModelException::ExBadAction();
}

void TkxPDBookmark::AddAction(TkxPDAction& AAction, TkxPDDictionary& AItemDict) {
  TkxPDBaseDoc* doc = BaseDoc();
  auto actionDict = TkxPDActionWriter::CreateActionDict(AAction, advOutlineItem, nullptr, doc);
  TkxPDBaseObject* written = NavAddIndirect(doc, std::move(actionDict));
  AItemDict.SetKeyValue("A", RefTo(*written));
}

std::unique_ptr<TkxPDArray> TkxPDBookmark::CreateDestArray(TkxPDDestination& ADestination) {
  return TkxPDActionWriter::CreateOutlineDestArray(ADestination, true, BaseDoc());
}

// ---- /Count

int32_t TkxPDBookmark::VisibleWeight(TkxPDDictionary* AItemDict) {
  int32_t count = 0;
  ReadIntegerEntry(AItemDict, "Count", count);
  return count < INT32_MAX ? 1 + std::max(count, 0) : INT32_MAX;
}

TkxPDDictionary* TkxPDBookmark::DocumentOutlines(const TkxPDDictionary* AExcept) const {
  TkxPDBaseDoc* doc = BaseDoc();
  TkxPDDictionary* catalog = doc ? AsDict(doc->GetDocRoot()) : nullptr;
  TkxPDDictionary* outlines = catalog ? AsDict(catalog->LookUp("Outlines")) : nullptr;
  return outlines != AExcept ? outlines : nullptr;
}

void TkxPDBookmark::AdjustCounts(TkxPDDictionary* AParentDict, int32_t ADelta) {
  std::unordered_set<const TkxPDDictionary*> seen;
  TkxPDDictionary* node = AParentDict;
  for (int32_t step = 0; node && ADelta != 0 && step < kMaxParentChain && seen.insert(node).second; ++step) {
    int32_t count = 0;
    ReadIntegerEntry(node, "Count", count);
    TkxPDDictionary* parent = AsDict(node->LookUp("Parent"));
    // A top item without /Parent (files leave it out) still counts for the document's
    // outline root.
    if (!parent && node->LookUp("Title")) parent = DocumentOutlines(node);
    const bool isRoot = !parent && !node->LookUp("Title");
    // Counts of hostile files may be anything: the sums are taken wide and clamped.
    const int64_t current = count;
    if (isRoot) {
      // The outline root counts every visible item.
      WriteIntegerEntry(node, "Count", ClampCount(std::max<int64_t>((current < 0 ? -current : current) + ADelta, 0)));
      return;
    }
    if (count < 0) {
      // Closed: its count is what opening it would show; nothing above sees the change.
      const int64_t closed = current - ADelta;
      if (closed < 0)
        WriteIntegerEntry(node, "Count", ClampCount(closed));
      else
        node->Remove("Count");
      return;
    }
    const int64_t open = current + ADelta;
    if (open > 0)
      WriteIntegerEntry(node, "Count", ClampCount(open));
    else
      node->Remove("Count");
    node = parent;
  }
}

// ---- Editing

void TkxPDBookmark::Renumber(TkxBookmarkList& AList, int32_t AFrom) {
  for (int32_t i = std::max(AFrom, 0); i < AList.Count(); ++i) AList.Get(i)->FIndex = i;
}

TkxPDDictionary* TkxPDBookmark::NewItemDict(TkxPDBookmark* AParentItem, const std::string& Title) {
  TkxPDDictionary* item = NavNewIndirectDict(BaseDoc());
  if (TkxPDDictionary* parent = AParentItem->Dict()) item->Add("Parent", RefTo(*parent));
  item->Add("Title", TitleString(Title));
  return item;
}

void TkxPDBookmark::FinishNewItem(TkxPDDictionary& ANew, TkxPDDestination* ADestination,
                                  const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action) {
  auto color = std::make_unique<TkxPDArray>(ANew.GetParentDoc());
  for (size_t i = 0; i < 3; ++i) color->Add(std::make_unique<TkxPDReal>(FColor.Value[i]));
  ANew.Add("C", std::move(color));
  ANew.Add("F", std::make_unique<TkxPDInteger>((AOutlineFlag.Bold ? kBoldFlag : 0) +
                                               (AOutlineFlag.Italic ? kItalicFlag : 0)));
  if (ADestination) {
    if (ADestination->GetDisplayOption() != TkxPageDisplayOptions::None)
      ANew.Add("Dest", CreateDestArray(*ADestination));
  } else if (Action) {
    AddAction(*Action, ANew);
  }
}

TkxPDBookmark* TkxPDBookmark::InsertNewChild(const std::string& Title, TkxPDDestination* ADestination,
                                             const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action) {
  TkxPDDictionary* dict = Dict();
  if (!dict) return nullptr;
  TkxPDDictionary* item = NewItemDict(this, Title);
  TkxPDBookmark* last = GetLastChild();
  if (last) {
    item->Add("Prev", RefTo(*last->FBaseObject));
    last->Dict()->SetKeyValue("Next", RefTo(*item));
  }
  dict->SetKeyValue("Last", RefTo(*item));
  if (!HasChildren()) dict->SetKeyValue("First", RefTo(*item));
  FinishNewItem(*item, ADestination, AOutlineFlag, Action);
  AdjustCounts(dict, 1);

  auto child = std::make_unique<TkxPDBookmark>(FParentDoc, this, item);
  child->FIndex = last ? last->FIndex + 1 : 0;
  TkxPDBookmark* result = child.get();
  Children().Add(std::move(child));
  return result;
}

TkxPDBookmark* TkxPDBookmark::InsertNewNext(const std::string& Title, TkxPDDestination* ADestination,
                                            const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action) {
  TkxPDBookmark* parent = GetParent();
  TkxPDDictionary* dict = Dict();
  if (!parent || !dict) return nullptr;
  TkxPDDictionary* item = NewItemDict(parent, Title);
  if (TkxPDBookmark* next = GetNext()) {
    next->Dict()->SetKeyValue("Prev", RefTo(*item));
    item->Add("Next", RefTo(*next->FBaseObject));
  } else if (TkxPDDictionary* parentDict = parent->Dict()) {
    parentDict->SetKeyValue("Last", RefTo(*item));
  }
  item->Add("Prev", RefTo(*dict));
  dict->SetKeyValue("Next", RefTo(*item));
  FinishNewItem(*item, ADestination, AOutlineFlag, Action);
  AdjustCounts(parent->Dict(), 1);

  auto sibling = std::make_unique<TkxPDBookmark>(FParentDoc, FParentElement, item);
  TkxPDBookmark* result = sibling.get();
  TkxBookmarkList& list = parent->Children();
  list.Insert(FIndex + 1, std::move(sibling));
  Renumber(list, FIndex + 1);
  return result;
}

TkxPDBookmark* TkxPDBookmark::InsertNewPrev(const std::string& Title, TkxPDDestination* ADestination,
                                            const TkxPDOutlineFlag& AOutlineFlag, TkxPDAction* Action) {
  TkxPDBookmark* parent = GetParent();
  TkxPDDictionary* dict = Dict();
  if (!parent || !dict) return nullptr;
  TkxPDDictionary* item = NewItemDict(parent, Title);
  if (TkxPDBookmark* prev = GetPrev()) {
    prev->Dict()->SetKeyValue("Next", RefTo(*item));
    item->Add("Prev", RefTo(*prev->FBaseObject));
  } else if (TkxPDDictionary* parentDict = parent->Dict()) {
    parentDict->SetKeyValue("First", RefTo(*item));
  }
  item->Add("Next", RefTo(*dict));
  dict->SetKeyValue("Prev", RefTo(*item));
  FinishNewItem(*item, ADestination, AOutlineFlag, Action);
  AdjustCounts(parent->Dict(), 1);

  auto sibling = std::make_unique<TkxPDBookmark>(FParentDoc, FParentElement, item);
  TkxPDBookmark* result = sibling.get();
  TkxBookmarkList& list = parent->Children();
  const int32_t at = FIndex;
  list.Insert(at, std::move(sibling));
  Renumber(list, at);
  return result;
}

TkxPDBookmark* TkxPDBookmark::AddNewChild(const std::string& Title, TkxPDDestination* ADestination,
                                          const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewChild(Title, ADestination, AOutlineFlag, nullptr);
}
TkxPDBookmark* TkxPDBookmark::AddNewChild(const std::string& Title, TkxPDAction* Action,
                                          const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewChild(Title, nullptr, AOutlineFlag, Action);
}
TkxPDBookmark* TkxPDBookmark::AddNewNext(const std::string& Title, TkxPDDestination* ADestination,
                                         const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewNext(Title, ADestination, AOutlineFlag, nullptr);
}
TkxPDBookmark* TkxPDBookmark::AddNewNext(const std::string& Title, TkxPDAction* Action,
                                         const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewNext(Title, nullptr, AOutlineFlag, Action);
}
TkxPDBookmark* TkxPDBookmark::AddNewPrev(const std::string& Title, TkxPDDestination* ADestination,
                                         const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewPrev(Title, ADestination, AOutlineFlag, nullptr);
}
TkxPDBookmark* TkxPDBookmark::AddNewPrev(const std::string& Title, TkxPDAction* Action,
                                         const TkxPDOutlineFlag& AOutlineFlag) {
  return InsertNewPrev(Title, nullptr, AOutlineFlag, Action);
}

void TkxPDBookmark::AddChild(TkxPDBookmark* NewChild) {
  TkxPDDictionary* dict = Dict();
  TkxPDDictionary* childDict = NewChild ? NewChild->Dict() : nullptr;
  if (!dict || !childDict) return;
  if (TkxPDBookmark* last = GetLastChild()) {
    last->Dict()->SetKeyValue("Next", RefTo(*childDict));
    childDict->SetKeyValue("Prev", RefTo(*last->FBaseObject));
  } else {
    dict->SetKeyValue("First", RefTo(*childDict));
  }
  dict->SetKeyValue("Last", RefTo(*childDict));
  childDict->SetKeyValue("Parent", RefTo(*dict));
  AdjustCounts(dict, VisibleWeight(childDict));
}

void TkxPDBookmark::AddNext(TkxPDBookmark* NewNext) {
  TkxPDDictionary* dict = Dict();
  TkxPDDictionary* newDict = NewNext ? NewNext->Dict() : nullptr;
  if (!dict || !newDict) return;
  TkxPDBookmark* parent = GetParent();
  TkxPDDictionary* parentDict = parent ? parent->Dict() : nullptr;
  if (TkxPDBookmark* next = GetNext()) {
    next->Dict()->SetKeyValue("Prev", RefTo(*newDict));
    newDict->SetKeyValue("Next", RefTo(*next->FBaseObject));
  } else {
    newDict->SetKeyValue("Next", std::make_unique<TkxPDNull>());
    // The new item ends the chain now.
    if (parentDict) parentDict->SetKeyValue("Last", RefTo(*newDict));
  }
  dict->SetKeyValue("Next", RefTo(*newDict));
  newDict->SetKeyValue("Prev", RefTo(*dict));
  if (parentDict) AdjustCounts(parentDict, VisibleWeight(newDict));
}

void TkxPDBookmark::AddPrev(TkxPDBookmark* NewPrev) {
  TkxPDDictionary* dict = Dict();
  TkxPDDictionary* newDict = NewPrev ? NewPrev->Dict() : nullptr;
  if (!dict || !newDict) return;
  TkxPDBookmark* parent = GetParent();
  TkxPDDictionary* parentDict = parent ? parent->Dict() : nullptr;
  if (TkxPDBookmark* prev = GetPrev()) {
    prev->Dict()->SetKeyValue("Next", RefTo(*newDict));
    newDict->SetKeyValue("Prev", RefTo(*prev->FBaseObject));
  } else {
    newDict->SetKeyValue("Prev", std::make_unique<TkxPDNull>());
    // The new item starts the chain now.
    if (parentDict) parentDict->SetKeyValue("First", RefTo(*newDict));
  }
  dict->SetKeyValue("Prev", RefTo(*newDict));
  newDict->SetKeyValue("Next", RefTo(*dict));
  if (parentDict) AdjustCounts(parentDict, VisibleWeight(newDict));
}

bool TkxPDBookmark::DeleteChild(int32_t AIndex) {
  TkxPDBookmark* child = GetChild(AIndex);
  TkxPDDictionary* dict = Dict();
  if (!child || !dict) return false;
  TkxPDDictionary* childDict = child->Dict();
  const int32_t weight = VisibleWeight(childDict);
  TkxPDBookmark* next = child->GetNext();
  if (AIndex > 0) {
    TkxPDBookmark* prev = child->GetPrev();
    if (next) {
      next->Dict()->SetKeyValue("Prev", RefTo(*prev->FBaseObject));
      prev->Dict()->SetKeyValue("Next", RefTo(*next->FBaseObject));
    } else {
      prev->Dict()->Remove("Next");
      dict->SetKeyValue("Last", RefTo(*prev->FBaseObject));
    }
  } else if (next) {
    dict->SetKeyValue("First", RefTo(*next->FBaseObject));
    if (!next->GetNext()) dict->SetKeyValue("Last", RefTo(*next->FBaseObject));
    next->Dict()->Remove("Prev");
  } else {
    dict->Remove("First");
    dict->Remove("Last");
  }
  AdjustCounts(dict, -weight);
  TkxBookmarkList& list = Children();
  list.Delete(AIndex);
  Renumber(list, AIndex);
  return true;
}

bool TkxPDBookmark::DeleteNext() {
  TkxPDBookmark* next = GetNext();
  TkxPDDictionary* dict = Dict();
  if (!next || !dict) return false;
  TkxPDBookmark* parent = GetParent();
  const int32_t weight = VisibleWeight(next->Dict());
  if (TkxPDBookmark* after = next->GetNext()) {
    after->Dict()->SetKeyValue("Prev", RefTo(*dict));
    dict->SetKeyValue("Next", RefTo(*after->FBaseObject));
  } else {
    dict->Remove("Next");
    if (TkxPDDictionary* parentDict = parent->Dict()) parentDict->SetKeyValue("Last", RefTo(*dict));
  }
  AdjustCounts(parent->Dict(), -weight);
  TkxBookmarkList& list = parent->Children();
  const int32_t at = next->FIndex;
  list.Delete(at);
  Renumber(list, at);
  return true;
}

bool TkxPDBookmark::DeletePrev() {
  TkxPDBookmark* prev = GetPrev();
  TkxPDDictionary* dict = Dict();
  if (!prev || !dict) return false;
  TkxPDBookmark* parent = GetParent();
  const int32_t weight = VisibleWeight(prev->Dict());
  if (TkxPDBookmark* before = prev->GetPrev()) {
    before->Dict()->SetKeyValue("Next", RefTo(*dict));
    dict->SetKeyValue("Prev", RefTo(*before->FBaseObject));
  } else {
    dict->Remove("Prev");
    if (TkxPDDictionary* parentDict = parent->Dict()) parentDict->SetKeyValue("First", RefTo(*dict));
  }
  AdjustCounts(parent->Dict(), -weight);
  TkxBookmarkList& list = parent->Children();
  const int32_t at = prev->FIndex;
  list.Delete(at);
  Renumber(list, at);
  return true;
}

void TkxPDBookmark::UnLink() {
  if (TkxPDDictionary* dict = Dict()) {
    if (dict->LookupRefObj("Next")) dict->SetKeyValue("Next", std::make_unique<TkxPDNull>());
    if (dict->LookupRefObj("Prev")) dict->SetKeyValue("Prev", std::make_unique<TkxPDNull>());
  }
  FNext = nullptr;
  FPrev = nullptr;
}

// ---- Search

bool TkxPDBookmark::TitleMatches(const std::u16string& Name) { return EqualIgnoringCase(GetTitle(), Name); }

TkxPDBookmark* TkxPDBookmark::GetByTitle(const std::u16string& Name, TkxOutlineTaversalType TraversalType,
                                         TkxOutlineTraversalDepth MaxDepth) {
  FTitleFound = false;
  if (TraversalType != ottDepthFirst) return nullptr;
  return TraverseDepthFirst(this, Name, MaxDepth);
}

TkxPDBookmark* TkxPDBookmark::TraverseDepthFirst(TkxPDBookmark* B, const std::u16string& Name,
                                                 TkxOutlineTraversalDepth MaxDepth) {
  // Siblings iteratively, children recursively (the depth is bounded by loading).
  for (; B; B = B->GetNext()) {
    if (B->TitleMatches(Name)) {
      FTitleFound = true;
      return B;
    }
    switch (MaxDepth) {
      case otdSiblingsOnly: continue;
      case otdChildrenOnly:
      case otdFullSubtree: {
        TkxPDBookmark* child = B->GetFirstChild();
        const bool descend = child && (MaxDepth == otdFullSubtree || child->FLevel <= FLevel + 1);
        TkxPDBookmark* found = descend ? TraverseDepthFirst(child, Name, MaxDepth) : nullptr;
        if (FTitleFound) return found;
        continue;
      }
    }
    return nullptr;
  }
  return nullptr;
}

TkxPDBookmark* TkxPDBookmark::TraverseNGetBookMark(TkxPDBookmark* ABookmark, const std::string& Name,
                                                   int32_t AMaxLevel) {
  const std::u16string name = rtl::AnsiToWide(Name);
  for (TkxPDBookmark* b = ABookmark; b; b = b->GetNext()) {
    if (AMaxLevel < b->FLevel) return nullptr;
    if (b->GetTitle() == name) return b;
  }
  return nullptr;
}

}  // namespace pdcore
