#include "engine/document/PDPageTree.h"

#include <unordered_set>

#include "engine/content/PDColorSpace.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDContents.h"
#include "engine/content/PDGState.h"
#include "engine/content/PDXObject.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDMergeCarryOver.h"
#include "engine/document/PDObjectCopier.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDResource.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDCollection.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

std::unique_ptr<TkxPDArray> BoxArray(const TkxPDRect& ABox) {
  auto array = std::make_unique<TkxPDArray>();
  array->Add(std::make_unique<TkxPDReal>(ABox.GetLeft()));
  array->Add(std::make_unique<TkxPDReal>(ABox.GetTop()));
  array->Add(std::make_unique<TkxPDReal>(ABox.GetRight()));
  array->Add(std::make_unique<TkxPDReal>(ABox.GetBottom()));
  return array;
}

// The reading walk over /Pages nodes.
class TTreeReader {
public:
  TTreeReader(TkxObject* ADoc, TkxPDPageTree* ATree, std::vector<std::unique_ptr<TkxPDPage>>& APages,
              std::vector<std::unique_ptr<TkxPDIndirectRef>>& ARefs, int32_t& APageNumber, bool& APagesCopied)
      : FDoc(ADoc), FTree(ATree), FPages(APages), FRefs(ARefs), FPageNumber(APageNumber), FPagesCopied(APagesCopied) {}

  void MarkVisited(uint32_t ANumber) { FVisited.insert(ANumber); }

  // The pages under ANode. A node without a /Kids array holds none; entries that are
  // no page or node (or are damaged) are skipped, and the walk goes on with the next.
  void Read(TkxPDDictionary* ANode, TkxPDInheritedProperty* AParent, int32_t ADepth) {
    TkxPDInheritedPropertyRef element(new TkxPDInheritedProperty(FDoc, AParent, ANode));
    TkxPDBaseObject* kidsObject = ANode->LookUp("Kids");
    if (!kidsObject || !kidsObject->IsArray()) return;
    auto* kids = static_cast<TkxPDArray*>(kidsObject);
    for (int32_t i = 0; i < kids->GetLength(); ++i) {
      TkxPDBaseObject* stored = kids->GetRefObj(i);
      if (!stored) continue;
      if (TkxPDBaseObject* kid = kids->Get(i); kid && kid->IsStream() && PageOrNode(kid)) {
        // A page given as a stream's dictionary becomes a page of its own, so that a
        // save writes a page that every reader takes.
        stored = StreamPageToDict(*kids, i);
        if (!stored) continue;
      } else if (stored->IsDict()) {
        // A page or node written straight into /Kids lives inside the array, which the
        // flattened tree replaces: it becomes an object of its own first.
        stored = MakeIndirect(*kids, i);
        if (!stored) continue;
      }
      TkxPDDictionary* kidDict = PageOrNode(kids->Get(i));
      if (!kidDict) continue;
      const bool isPage = kidDict->IsDict("Page");
      if (stored->IsIndirectRef() && !FVisited.insert(stored->GetObjNumber()).second) {
        // A node seen before is a loop or a second way into pages already read. A page
        // seen before is one more page, as every reader counts it; it gets an object of
        // its own, so that each occurrence can be changed and saved on its own.
        if (!isPage) continue;
        stored = CopyPage(*kids, i, *kidDict);
        if (!stored) continue;
        kidDict = PageOrNode(kids->Get(i));
        if (!kidDict) continue;
        FVisited.insert(stored->GetObjNumber());
      }
      if (isPage) {
        const uint32_t number = stored->IsIndirectRef() ? stored->GetObjNumber() : kidDict->GetObjNumber();
        const uint32_t generation = stored->IsIndirectRef() ? stored->GetGenNumber() : kidDict->GetGenNumber();
        AddPage(*kidDict, number, generation, element.Get());
      } else if (kidDict->IsDict("Pages") || kidDict->LookupRefObj("Kids")) {
        // Too deep a tree is taken as damaged below that depth.
        if (ADepth + 1 >= kxMaxPageTreeDepth) continue;
        Read(kidDict, element.Get(), ADepth + 1);
      }
    }
  }

  // The tree holds no page although it should (no root, no /Kids array, or a /Count
  // that claims pages): the pages are looked for among all objects, in object order, as
  // other readers repair such files. A tree that is empty on purpose (/Kids [] and
  // /Count 0) stays empty.
  void Scan(TkxPDDictionary* ARoot) {
    if (!FPages.empty() || !NeedsScan(ARoot)) return;
    TkxPDBaseDoc* doc = PageBaseDoc(FDoc);
    TkxPDXRef* xref = doc ? doc->GetReaderXRef() : nullptr;
    if (!xref) return;
    TkxPDInheritedPropertyRef rootElement(ARoot ? new TkxPDInheritedProperty(FDoc, nullptr, ARoot) : nullptr);
    const uint32_t size = xref->GetSize();
    for (uint32_t number = 1; number < size; ++number) {
      TkxPDBaseObject* object = nullptr;
      try {
        object = doc->GetObject(number);
      } catch (const std::exception&) {
        // A damaged object is no page; the scan goes on.
        continue;
      }
      TkxPDDictionary* dict = PageOrNode(object);
      if (!dict || !dict->IsDict("Page") || !FVisited.insert(number).second) continue;
      uint32_t pageNumber = number, generation = object->GetGenNumber();
      if (object->IsStream()) {
        TkxPDBaseObject* page = AddNewObject(*doc, PageDictOf(*dict));
        dict = AsDictionary(page);
        if (!dict) continue;
        pageNumber = page->GetObjNumber();
        generation = 0;
      }
      AddPage(*dict, pageNumber, generation, rootElement.Get());
    }
  }

private:
  static bool NeedsScan(TkxPDDictionary* ARoot) {
    if (!ARoot) return true;
    TkxPDBaseObject* kids = ARoot->LookUp("Kids");
    if (!kids || !kids->IsArray()) return true;
    TkxPDBaseObject* count = ARoot->LookUp("Count");
    return count && count->IsInteger() && static_cast<TkxPDInteger*>(count)->GetValue() > 0;
  }

  // A page or node: a dictionary, or a page dictionary given as a stream's (which other
  // readers take as the page); null for anything else.
  static TkxPDDictionary* PageOrNode(TkxPDBaseObject* AObject) {
    if (!AObject) return nullptr;
    if (AObject->IsDict()) return static_cast<TkxPDDictionary*>(AObject);
    if (!AObject->IsStream()) return nullptr;
    TkxPDDictionary* dict = static_cast<TkxPDStream*>(AObject)->GetDict();
    return dict && dict->IsDict("Page") ? dict : nullptr;
  }

  void AddPage(TkxPDDictionary& ADict, uint32_t ANumber, uint32_t AGeneration, TkxPDInheritedProperty* AParent) {
    TkxPDInheritedPropertyRef pageElement(new TkxPDInheritedProperty(FDoc, AParent, &ADict));
    FRefs.push_back(std::make_unique<TkxPDIndirectRef>(ANumber, AGeneration));
    auto page = std::make_unique<TkxPDPage>(FDoc, FTree, &ADict);
    page->SetPageNum(++FPageNumber);
    page->SetInheritedProp(std::move(pageElement));
    FPages.push_back(std::move(page));
  }

  // A page dictionary of its own made from a stream's: the stream's own entries go.
  static std::unique_ptr<TkxPDBaseObject> PageDictOf(const TkxPDDictionary& AStreamDict) {
    std::unique_ptr<TkxPDBaseObject> page = AStreamDict.Clone();
    if (auto* dict = AsDictionary(page.get()))
      for (const char* key : {"Length", "Filter", "DecodeParms", "F", "FFilter", "FDecodeParms", "DL"}) dict->Remove(key);
    return page;
  }

  // Replaces the stream at AIndex of AKids by a reference to a new page dictionary made
  // from its dictionary; returns the reference, or null when the document cannot number
  // objects.
  TkxPDBaseObject* StreamPageToDict(TkxPDArray& AKids, int32_t AIndex) {
    TkxPDBaseDoc* doc = PageBaseDoc(FDoc);
    TkxPDBaseObject* stream = AKids.Get(AIndex);
    if (!doc || !doc->GetReaderXRef() || !stream) return nullptr;
    TkxPDBaseObject* added = AddNewObject(*doc, PageDictOf(*static_cast<TkxPDStream*>(stream)->GetDict()));
    AKids.SetValue(std::make_unique<TkxPDIndirectRef>(added->GetObjNumber(), 0), AIndex);
    AKids.SetIsChanged(true);
    return AKids.GetRefObj(AIndex);
  }

  // Replaces the direct dictionary at AIndex of AKids by a reference to a new indirect
  // copy; returns the reference, or null when the document cannot number objects.
  TkxPDBaseObject* MakeIndirect(TkxPDArray& AKids, int32_t AIndex) {
    TkxPDBaseDoc* doc = PageBaseDoc(FDoc);
    if (!doc || !doc->GetReaderXRef()) return nullptr;
    TkxPDBaseObject* added = AddNewObject(*doc, AKids.GetRefObj(AIndex)->Clone());
    AKids.SetValue(std::make_unique<TkxPDIndirectRef>(added->GetObjNumber(), 0), AIndex);
    AKids.SetIsChanged(true);
    return AKids.GetRefObj(AIndex);
  }

  // Makes the page at AIndex of AKids a new object that shares everything the page
  // refers to; returns its reference, or null when the document cannot number objects.
  TkxPDBaseObject* CopyPage(TkxPDArray& AKids, int32_t AIndex, const TkxPDDictionary& APage) {
    TkxPDBaseDoc* doc = PageBaseDoc(FDoc);
    if (!doc || !doc->GetReaderXRef()) return nullptr;
    TkxPDBaseObject* added = AddNewObject(*doc, APage.Clone());
    AKids.SetValue(std::make_unique<TkxPDIndirectRef>(added->GetObjNumber(), 0), AIndex);
    AKids.SetIsChanged(true);
    FPagesCopied = true;
    return AKids.GetRefObj(AIndex);
  }

  TkxObject* FDoc;
  TkxPDPageTree* FTree;
  std::vector<std::unique_ptr<TkxPDPage>>& FPages;
  std::vector<std::unique_ptr<TkxPDIndirectRef>>& FRefs;
  int32_t& FPageNumber;
  bool& FPagesCopied;
  std::unordered_set<uint32_t> FVisited;
};

}  // namespace

TkxPDPageTree::TkxPDPageTree(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = ABaseObject;
  BindTable(BaseDoc());
}

TkxPDPageTree::~TkxPDPageTree() = default;

TkxPDBaseDoc* TkxPDPageTree::BaseDoc() const { return PageBaseDoc(FParentDoc); }

TkxPDDictionary* TkxPDPageTree::Root() const { return AsDictionary(GetBaseObject()); }

uint32_t TkxPDPageTree::NewObjectNumber() const {
  TkxPDBaseDoc* doc = BaseDoc();
  if (!doc) throw PDBaseExceptions::ExInvalidObject();
  return pdcore::NewObjectNumber(*doc);
}

void TkxPDPageTree::ReadTree() {
  if (FTreeRead) return;
  FTreeRead = true;
  FPageList.clear();
  FPageRefs.clear();
  FSlots.Clear();
  FHoles = 0;
  FPageNumber = 0;
  TkxPDDictionary* root = Root();
  TTreeReader reader(FParentDoc, this, FPageList, FPageRefs, FPageNumber, FPagesCopied);
  if (root) {
    if (!root->IsDirectObject()) reader.MarkVisited(root->GetObjNumber());
    reader.Read(root, nullptr, 0);
  }
  reader.Scan(root);
  FReadPageCount = FPageNumber;
  FPageIndexValid = false;
}

int32_t TkxPDPageTree::GetCount() {
  ReadTree();
  return static_cast<int32_t>(FPageList.size() - FHoles);
}

size_t TkxPDPageTree::SlotOf(int32_t APageNumber) const {
  const size_t index = static_cast<size_t>(APageNumber - 1);
  return FHoles == 0 ? index : FSlots.Select(index);
}

int32_t TkxPDPageTree::PageNumberOf(size_t ASlot) const {
  return static_cast<int32_t>(FHoles == 0 ? ASlot : FSlots.Rank(ASlot)) + 1;
}

void TkxPDPageTree::Settle() {
  ReadTree();
  Compact();
}

void TkxPDPageTree::Compact() {
  if (FHoles == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < FPageList.size(); ++i) {
    if (!FPageList[i]) continue;
    if (kept != i) {
      FPageList[kept] = std::move(FPageList[i]);
      FPageRefs[kept] = std::move(FPageRefs[i]);
    }
    ++kept;
  }
  FPageList.resize(kept);
  FPageRefs.resize(kept);
  FSlots.Clear();
  FHoles = 0;
  RenumberFrom(0);
}

void TkxPDPageTree::EmptySlot(size_t ASlot) {
  if (FHoles == 0) FSlots.Reset(FPageList.size());
  if (FPageIndexValid) {
    auto found = FPageIndex.find(FPageRefs[ASlot]->GetObjNumber());
    if (found != FPageIndex.end() && found->second == ASlot) FPageIndex.erase(found);
  }
  // A deleted page's object becomes the null object: destinations, links and /P entries
  // that still name it then name nothing, and no save writes the page or its contents.
  TkxPDDictionary* dict = FPageList[ASlot]->GetPageDict();
  const uint32_t number = FPageRefs[ASlot]->GetObjNumber();
  FPageList[ASlot].reset();
  FPageRefs[ASlot].reset();
  TkxPDBaseDoc* doc = BaseDoc();
  TkxPDCollection* table = doc ? doc->GetCollection() : nullptr;
  if (dict && table && table->GetObject(number) == dict) doc->AddToCollection(std::make_unique<TkxPDNull>(number, 0));
  FSlots.Remove(ASlot);
  ++FHoles;
  FPageNumber = GetCount();
}

TkxPDPage* TkxPDPageTree::GetPage(int32_t AIndex) {
  ReadTree();
  if (AIndex < 1 || AIndex > GetCount()) return nullptr;
  TkxPDPage* page = FPageList[SlotOf(AIndex)].get();
  if (FHoles != 0) page->SetPageNum(AIndex);
  return page;
}

TkxPDBaseObject* TkxPDPageTree::GetPageBaseObject(int32_t APageNumber) {
  TkxPDPage* page = GetPage(APageNumber);
  return page ? page->GetBaseObject() : nullptr;
}

int64_t TkxPDPageTree::IndexOfNumber(uint32_t ANumber) const {
  if (!FPageIndexValid) {
    FPageIndex.clear();
    FPageIndex.reserve(FPageRefs.size());
    // The first page with that number wins, as a front-to-back search would find it.
    for (size_t i = FPageRefs.size(); i-- > 0;)
      if (FPageRefs[i]) FPageIndex[FPageRefs[i]->GetObjNumber()] = i;
    FPageIndexValid = true;
  }
  auto found = FPageIndex.find(ANumber);
  return found == FPageIndex.end() ? -1 : static_cast<int64_t>(found->second);
}

int32_t TkxPDPageTree::CurrentNumberOf(const TkxPDPage& APage, int32_t AStored) const {
  if (FHoles == 0 || !APage.GetBaseObject()) return AStored;
  const int64_t index = IndexOfNumber(APage.GetBaseObject()->GetObjNumber());
  if (index < 0 || FPageList[static_cast<size_t>(index)].get() != &APage) return AStored;
  return PageNumberOf(static_cast<size_t>(index));
}

TkxPDPage* TkxPDPageTree::GetPageByIndRef(TkxPDBaseObject* APageRef) {
  if (!APageRef) return nullptr;
  ReadTree();
  const int64_t index = IndexOfNumber(APageRef->GetObjNumber());
  if (index < 0) return nullptr;
  const size_t slot = static_cast<size_t>(index);
  TkxPDPage* page = FPageList[slot].get();
  if (FHoles != 0) page->SetPageNum(PageNumberOf(slot));
  return page;
}

void TkxPDPageTree::RenumberFrom(int32_t AFrom) {
  for (size_t i = AFrom < 0 ? 0 : static_cast<size_t>(AFrom); i < FPageList.size(); ++i)
    FPageList[i]->SetPageNum(static_cast<int32_t>(i) + 1);
  FPageNumber = static_cast<int32_t>(FPageList.size());
  FPageIndexValid = false;
}

void TkxPDPageTree::InsertAt(int32_t AIndex, std::unique_ptr<TkxPDPage> APage, uint32_t AObjNum, uint32_t AGenNum) {
  FPageList.insert(FPageList.begin() + AIndex, std::move(APage));
  FPageRefs.insert(FPageRefs.begin() + AIndex, std::make_unique<TkxPDIndirectRef>(AObjNum, AGenNum));
  RenumberFrom(AIndex);
}

TkxPDPage* TkxPDPageTree::CreatePage(int32_t AAfterPage, const TkxPDRect* AMediaBox) {
  Settle();
  TkxPDDictionary* root = Root();
  TkxPDBaseDoc* doc = BaseDoc();
  if (!root || !doc || AAfterPage < 1 || AAfterPage > GetCount() + 1) return nullptr;
  const uint32_t number = NewObjectNumber();
  auto dict = std::make_unique<TkxPDDictionary>(number, 0, doc);
  dict->Add("Type", std::make_unique<TkxPDName>("Page"));
  dict->Add("Contents", std::make_unique<TkxPDArray>(doc));
  dict->Add("Parent", std::make_unique<TkxPDIndirectRef>(root->GetObjNumber(), root->GetGenNumber()));
  dict->SetIsChanged(true);
  TkxPDBaseObject* added = doc->AddToCollection(std::move(dict));
  auto page = std::make_unique<TkxPDPage>(FParentDoc, this, added);
  if (AMediaBox)
    page->SetMediaBox(AMediaBox->GetLeft(), AMediaBox->GetTop(), AMediaBox->GetRight(), AMediaBox->GetBottom());
  TkxPDPage* result = page.get();
  InsertAt(AAfterPage - 1, std::move(page), number, 0);
  FIsChanged = true;
  return result;
}

void TkxPDPageTree::DeletePage(int32_t APageNumber) {
  ReadTree();
  if (APageNumber < 1 || APageNumber > GetCount()) return;
  EmptySlot(SlotOf(APageNumber));
  FIsChanged = true;
}

void TkxPDPageTree::DeletePages(int32_t AFirstPage, int32_t ALastPage) {
  ReadTree();
  const int32_t count = GetCount();
  if (AFirstPage < 1 || AFirstPage > count || ALastPage < 1 || ALastPage > count) return;
  if (AFirstPage > ALastPage) return;
  for (int32_t p = ALastPage; p >= AFirstPage; --p) {
    const size_t slot = SlotOf(p);
    if (TkxPDDictionary* dict = FPageList[slot]->GetPageDict()) dict->Remove("Parent");
    EmptySlot(slot);
  }
  FIsChanged = true;
}

void TkxPDPageTree::SetParentOf(TkxPDPage& APage) const {
  TkxPDDictionary* dict = APage.GetPageDict();
  TkxPDDictionary* root = Root();
  if (!dict || !root || root->IsDirectObject()) return;
  dict->SetKeyValue("Parent", std::make_unique<TkxPDIndirectRef>(root->GetObjNumber(), root->GetGenNumber()));
}

void TkxPDPageTree::InsertPage(int32_t AAfterPage, TkxPDPage* APage, TkxPageInsertFlages /*AInserFlags*/,
                               TkxPDObjectCopier* ACopier) {
  Settle();
  if (!APage || AAfterPage < 0 || AAfterPage > GetCount()) return;
  auto page = std::make_unique<TkxPDPage>(FParentDoc, this, nullptr);
  page->Assign(APage, ACopier);
  TkxPDBaseObject* dict = page->GetBaseObject();
  if (!dict) return;
  page->SetRotate(APage->GetRotate());
  SetParentOf(*page);
  InsertAt(AAfterPage, std::move(page), dict->GetObjNumber(), 0);
  FIsChanged = true;
}

void TkxPDPageTree::InsertPages(int32_t AAfterPage, TkxObject* ASourceDoc, int32_t ASourceStartPage,
                                int32_t ANumOfPages, TkxPageInsertFlages /*AInsertFlags*/) {
  Settle();
  auto* source = dynamic_cast<TkxPDDocument*>(ASourceDoc);
  TkxPDBaseDoc* target = BaseDoc();
  if (!source || !target || ANumOfPages < 1) return;
  const int32_t sourceCount = source->GetPageCount();
  if (AAfterPage < 0 || AAfterPage > GetCount()) return;
  if (ASourceStartPage < 1 || ASourceStartPage > sourceCount) return;
  if (static_cast<int64_t>(ASourceStartPage) + ANumOfPages - 1 > sourceCount) return;
  std::vector<int32_t> numbers(static_cast<size_t>(ANumOfPages));
  for (int32_t i = 0; i < ANumOfPages; ++i) numbers[static_cast<size_t>(i)] = ASourceStartPage + i;
  InsertPageList(AAfterPage, ASourceDoc, numbers);
}

void TkxPDPageTree::InsertPageList(int32_t AAfterPage, TkxObject* ASourceDoc, const std::vector<int32_t>& ASourcePages,
                                   const std::function<void(int32_t, int32_t)>& AProgress) {
  Settle();
  auto* source = dynamic_cast<TkxPDDocument*>(ASourceDoc);
  TkxPDBaseDoc* target = BaseDoc();
  if (!source || !target || ASourcePages.empty()) return;
  if (AAfterPage < 0 || AAfterPage > GetCount()) return;
  const auto total = static_cast<int32_t>(ASourcePages.size());

  // One copier for the whole insertion: fonts and images shared by the source pages
  // are copied once. A page listed again starts a copier of its own, so that no two
  // pages share the annotations and fields copied with them. The copies are made first
  // and put into the list in one step, so the insertion is linear in the number of pages.
  std::vector<std::unique_ptr<TkxPDPage>> pages;
  std::vector<std::unique_ptr<TkxPDIndirectRef>> refs;
  pages.reserve(ASourcePages.size());
  refs.reserve(ASourcePages.size());
  for (int32_t first = 0; first < total;) {
    TkxPDObjectCopier copier(target, source->GetBaseDoc());
    std::unordered_set<int32_t> copied;
    const size_t firstCopy = pages.size();
    int32_t i = first;
    for (; i < total && copied.insert(ASourcePages[static_cast<size_t>(i)]).second; ++i) {
      if (AProgress && i > 0) AProgress(i, total);
      TkxPDPage* from = source->GetPage(ASourcePages[static_cast<size_t>(i)]);
      if (!from) continue;
      auto page = std::make_unique<TkxPDPage>(FParentDoc, this, nullptr);
      page->Assign(from, &copier);
      TkxPDBaseObject* dict = page->GetBaseObject();
      if (!dict) continue;
      page->SetRotate(from->GetRotate());
      SetParentOf(*page);
      refs.push_back(std::make_unique<TkxPDIndirectRef>(dict->GetObjNumber(), 0));
      pages.push_back(std::move(page));
    }
    first = i;
    std::vector<TkxPDDictionary*> dicts;
    for (size_t k = firstCopy; k < pages.size(); ++k) dicts.push_back(pages[k]->GetPageDict());
    if (TkxPDDictionary* catalog = AsDictionary(target->GetDocRoot()); catalog && !dicts.empty())
      CarryOverFromSource(copier, AsDictionary(source->GetBaseDoc()->GetDocRoot()), *catalog, dicts);
  }
  if (pages.empty()) return;
  FPageList.insert(FPageList.begin() + AAfterPage, std::make_move_iterator(pages.begin()),
                   std::make_move_iterator(pages.end()));
  FPageRefs.insert(FPageRefs.begin() + AAfterPage, std::make_move_iterator(refs.begin()),
                   std::make_move_iterator(refs.end()));
  RenumberFrom(AAfterPage);
  FIsChanged = true;
  if (AProgress) AProgress(total, total);
}

void TkxPDPageTree::MovePage(int32_t AMoveToAfterPage, int32_t APageToMove) {
  Settle();
  const int32_t count = GetCount();
  if (AMoveToAfterPage < 0 || AMoveToAfterPage > count - 1 || APageToMove < 1 || APageToMove > count) return;
  const size_t from = static_cast<size_t>(APageToMove - 1);
  const size_t to = static_cast<size_t>(AMoveToAfterPage);
  std::unique_ptr<TkxPDPage> page = std::move(FPageList[from]);
  std::unique_ptr<TkxPDIndirectRef> ref = std::move(FPageRefs[from]);
  FPageList.erase(FPageList.begin() + static_cast<std::ptrdiff_t>(from));
  FPageRefs.erase(FPageRefs.begin() + static_cast<std::ptrdiff_t>(from));
  FPageList.insert(FPageList.begin() + static_cast<std::ptrdiff_t>(to), std::move(page));
  FPageRefs.insert(FPageRefs.begin() + static_cast<std::ptrdiff_t>(to), std::move(ref));
  RenumberFrom(static_cast<int32_t>(from < to ? from : to));
  FIsChanged = true;
}

void TkxPDPageTree::ReplacePages(int32_t AStartPage, TkxObject* ASourceDoc, int32_t ASourceStartPage,
                                 int32_t ANumOfPages, bool /*AMergeTextAnnots*/) {
  DeletePages(AStartPage, AStartPage + ANumOfPages - 1);
  InsertPages(AStartPage - 1, ASourceDoc, ASourceStartPage, ANumOfPages, InsertAll);
}

void TkxPDPageTree::RequestPages(int32_t /*AStartPages*/, int32_t /*ANumOfPages*/,
                                 const TkxRequestPagesEvent& /*ARequestPagesEvent*/) {
  Settle();
}

void TkxPDPageTree::CopyResource(int32_t AFromPage, int32_t AToPage) {
  TkxPDPage* from = GetPage(AFromPage);
  TkxPDPage* to = GetPage(AToPage);
  if (!from || !to) return;
  TkxPDResource* resources = from->GetResource();
  if (!resources) return;
  for (int32_t i = 0; i < resources->GetFontCount(); ++i) {
    if (TkxPDFont* font = resources->GetFont(i)) to->AddResource(resFont, font->GetTag(), font->GetBaseObject());
  }
  for (int32_t i = 0; i < resources->GetGStateCount(); ++i) {
    if (TkxPDGState* state = resources->GetGState(i))
      to->AddResource(resExtGState, state->GetTag(), state->GetBaseObject());
  }
  // A colour space keeps no object of its own: the entry is taken from the dictionary.
  if (TkxPDDictionary* spaces = LookUpDict(AsDictionary(resources->GetBaseObject()), "ColorSpace")) {
    for (int32_t i = 0; i < resources->GetColorSpaceCount(); ++i) {
      if (TkxPDColorSpace* space = resources->GetColorSpace(i)) {
        if (TkxPDBaseObject* value = spaces->LookupRefObj(space->GetTagName())) {
          TkxPDBaseObject* resolved = spaces->LookUp(space->GetTagName());
          to->AddResource(resColorSpace, space->GetTagName(), value->IsIndirectRef() ? resolved : value);
        }
      }
    }
  }
  for (int32_t i = 0; i < resources->GetXObjectCount(); ++i) {
    if (TkxPDXObject* xobject = resources->GetXObject(i))
      to->AddResource(resXObject, xobject->GetTagName(), xobject->GetBaseObject());
  }
}

void TkxPDPageTree::StitchPages(int32_t AStitchToPage, int32_t AStitchFromPage) {
  TkxPDPage* target = GetPage(AStitchToPage);
  TkxPDPage* source = GetPage(AStitchFromPage);
  if (!target || !source) return;
  if (source->GetPageWidth() > target->GetPageWidth()) {
    if (TkxPDRect* box = source->GetMediaBox()) {
      const double left = box->GetLeft(), top = box->GetTop(), right = box->GetRight(), bottom = box->GetBottom();
      target->SetMediaBox(left, top, right, bottom);
    }
  }
  TkxPDContents* from = source->GetContents();
  TkxPDContents* into = target->GetContents();
  if (from && into) {
    const int32_t count = from->GetStreamCount();
    for (int32_t i = 0; i < count; ++i) {
      if (TkxPDContentStream* stream = from->GetStream(i)) {
        auto clone = std::make_unique<TkxPDContentStream>(FParentDoc, target, stream->GetBaseObject());
        into->AddStream(std::move(clone), false, -1);
      }
    }
  }
  CopyResource(AStitchFromPage, AStitchToPage);
}

namespace {

struct TSides {
  double L = 0, T = 0, R = 0, B = 0;
};

TSides SidesOf(const TkxPDRect* ARect) {
  if (!ARect) return {};
  return {ARect->GetLeft(), ARect->GetTop(), ARect->GetRight(), ARect->GetBottom()};
}

std::string N(double AValue) { return FloatToStringLocale(AValue); }

bool IsQuarterTurn(int32_t ARotate) { return ARotate == 0 || ARotate == 90 || ARotate == 180 || ARotate == 270; }

// The text that saves the graphics state before the target's own content.
std::string SideBySidePrefix(int32_t ATargetRotate, const TSides& tM, const TSides& tC, const TSides& sM,
                             const TSides& sC, bool ATargetCrop, bool ASourceCrop) {
  switch (ATargetRotate) {
    case 0:
      return "q\r\n";
    case 90:
      if (ASourceCrop && ATargetCrop) return "q\r\n1 0 0 1  " + N(tC.L) + " " + N(tC.T) + "   cm";
      return "q\r\n1 0 0 1  " + N(tM.L) + " " + N(tM.T) + "   cm";
    case 180:
      if (ASourceCrop) return "q\r\n1 0 0 1 " + N(sC.R - sC.L) + " 0   cm";
      return "q\r\n1 0 0 1 " + N(sM.R - sM.L) + " 0   cm";
    case 270:
      if (ASourceCrop && ATargetCrop) return "q\r\n1 0 0 1         " + N(tC.R) + " " + N(tC.R) + " cm";
      return "q\r\n1 0 0 1 " + N(sM.R - sM.L) + " 0   cm";
    default:
      return std::string();
  }
}

// The text that restores it and moves the origin for the source's content; some
// combinations move the target's boxes as well.
std::string SideBySideSuffix(int32_t ATargetRotate, int32_t ASourceRotate, TSides& tM, TSides& tC, const TSides& sM,
                             const TSides& sC, bool ATargetCrop, bool ASourceCrop, const std::string& APrefix) {
  if (!IsQuarterTurn(ATargetRotate)) return std::string();
  if (!IsQuarterTurn(ASourceRotate)) return APrefix;
  const std::string X = N(tM.R - sM.R);
  const std::string farShift = "Q\r\n1 0 0 1                  " + X + " 0 ";
  const bool bothCrop = ATargetCrop && ASourceCrop;
  switch (ATargetRotate) {
    case 0:
      switch (ASourceRotate) {
        case 0:
          return "Q\r\n1 0 0 1  " + X + " 0 cm";
        case 90: {
          tM.R = tM.R - sM.R + sM.B;
          std::string q = "Q\r\n0 -1 1 0    " + N(tM.R - sM.B) + "  " + N(tM.B - sM.T) + "  cm";
          if (ATargetCrop) {
            tC.R = tC.R - sM.R + sM.B;
            q = "Q\r\n0 -1 1 0    " + N(tC.R - sM.B) + "   " + N(tC.B - sM.T) + " cm";
            if (ASourceCrop) q = "Q\r\n0 -1 1 0    " + N(tC.R - sC.B) + "   " + N(tC.B - sC.T) + " cm";
          }
          return q;
        }
        case 180: {
          if (!bothCrop) return "Q\r\n-1 0 0 -1  " + N(tM.R) + "  " + N(tM.B + tM.T) + " cm";
          tC.R = tC.R - sM.R + sC.R;
          std::string q = "Q\r\n-1 0 0 -1   " + N(tC.R) + " " + N(tC.B + tC.T) + " cm";
          tC.R = tC.R - sC.L;
          return q;
        }
        default:
          return farShift + "cm";
      }
    case 90:
      if (ASourceRotate == 90) return "Q\r\n1 0 0 1 0  " + N(sM.B) + "   cm";
      return farShift + "cm";
    case 180:
      switch (ASourceRotate) {
        case 0: {
          if (!bothCrop) return "Q\r\n-1 0 0 -1          " + N(tM.B - tM.T) + " " + N(tM.B + tM.T) + "  cm";
          tC.R = tC.R - sM.R + sC.R;
          std::string q = "Q\r\n-1 0 0 -1        " + N(tC.B - tC.T) + " " + N(tC.B + tC.T) + "  cm";
          tC.R = tC.R - sC.L;
          return q;
        }
        case 90:
          if (ATargetCrop) return "Q\r\n0 1 -1 0          " + N(tC.R - sM.R) + "  " + N(tC.T - sM.T) + "  cm";
          return "Q\r\n0 1 -1 0          " + X + "  " + N(tM.T - sM.T) + "  cm";
        case 180: {
          if (!bothCrop) return "Q\r\n1 0 0 1         " + X + " 0 cm";
          tC.R = tC.R - sM.R + sC.R;
          tC.R = tC.R - sC.L;
          return "Q\r\n1 0 0 1 0 0     cm";
        }
        default:
          return farShift + " cm";
      }
    default:
      return farShift + "cm";
  }
}

}  // namespace

void TkxPDPageTree::StitchPagesSideBySide(int32_t AStitchToPage, int32_t AStitchFromPage) {
  TkxPDPage* target = GetPage(AStitchToPage);
  TkxPDPage* source = GetPage(AStitchFromPage);
  if (!target || !source) return;
  TkxPDRect* targetMedia = target->GetMediaBox();
  const bool mediaInherited = target->GetIsInheritedMediaBox();
  TkxPDRect* targetCrop = target->GetCropBox();
  const bool cropInherited = target->GetIsInheritedCropBox();
  TkxPDRect* sourceCrop = source->GetCropBox();
  TSides tM = SidesOf(targetMedia);
  TSides tC = SidesOf(targetCrop);
  const TSides sM = SidesOf(source->GetMediaBox());
  const TSides sC = SidesOf(sourceCrop);
  const bool targetHasCrop = targetCrop != nullptr;
  const bool sourceHasCrop = sourceCrop != nullptr;
  const int32_t targetRotate = target->GetRotate();
  const int32_t sourceRotate = source->GetRotate();

  if (targetRotate == 0 || targetRotate == 180 || targetRotate == 360) {
    tM.R += sM.R;
    if (targetHasCrop) tC.R += sM.R;
  } else {
    tM.B += sM.B;
    if (targetHasCrop) tC.B += sM.B;
  }
  const std::string prefix = SideBySidePrefix(targetRotate, tM, tC, sM, sC, targetHasCrop, sourceHasCrop);
  const std::string suffix =
      SideBySideSuffix(targetRotate, sourceRotate, tM, tC, sM, sC, targetHasCrop, sourceHasCrop, prefix);

  // The boxes: an inherited box becomes the target's own, an own one changes in place.
  if (targetMedia && !mediaInherited) {
    targetMedia->SetValues(tM.L, tM.T, tM.R, tM.B);
  } else {
    target->SetMediaBox(tM.L, tM.T, tM.R, tM.B);
  }
  if (targetHasCrop) {
    if (!cropInherited)
      targetCrop->SetValues(tC.L, tC.T, tC.R, tC.B);
    else
      target->SetCropBox(tC.L, tC.T, tC.R, tC.B);
  }
  if (TkxPDDictionary* dict = target->GetPageDict()) dict->SetIsChanged(true);

  TkxPDContents* into = target->GetContents();
  if (!into) {
    TkxPDDictionary* dict = target->GetPageDict();
    if (!dict) return;
    dict->SetKeyValue("Contents", std::make_unique<TkxPDArray>(BaseDoc()));
    into = target->GetContents();
    if (!into) return;
  }
  if (TkxPDBaseObject* stream = NewContentStream(prefix))
    into->AddStream(std::make_unique<TkxPDContentStream>(FParentDoc, target, stream), true, -1);
  if (TkxPDBaseObject* stream = NewContentStream(suffix))
    into->AddStream(std::make_unique<TkxPDContentStream>(FParentDoc, target, stream), false, -1);
  if (TkxPDContents* from = source->GetContents()) {
    const int32_t count = from->GetStreamCount();
    for (int32_t i = 0; i < count; ++i) {
      if (TkxPDContentStream* stream = from->GetStream(i))
        into->AddStream(std::make_unique<TkxPDContentStream>(FParentDoc, target, stream->GetBaseObject()), false, -1);
    }
  }
  CopyResource(AStitchFromPage, AStitchToPage);
}

TkxPDBaseObject* TkxPDPageTree::NewContentStream(const std::string& AText) {
  TkxPDBaseDoc* doc = BaseDoc();
  if (!doc) return nullptr;
  std::unique_ptr<TkxPDStream> stream = MakeDataStream(doc, NewObjectNumber(), AText);
  if (TkxPDDictionary* dict = stream->GetDict()) dict->SetIsChanged(true);
  stream->SetIsChanged(true);
  return doc->AddToCollection(std::move(stream));
}

void TkxPDPageTree::ResolveInherited(TkxPDPage& APage) {
  TkxPDDictionary* dict = APage.GetPageDict();
  TkxPDInheritedProperty* inherited = APage.GetInheritedProp();
  if (!dict || !inherited) return;
  const auto ownOfKind = [dict](const char* AKey, bool AArray) {
    TkxPDBaseObject* own = dict->LookUp(AKey);
    return own && (AArray ? own->IsArray() : own->IsDict());
  };
  if (!ownOfKind("MediaBox", true)) {
    if (TkxPDRect* box = inherited->GetMediaBox()) dict->SetKeyValue("MediaBox", BoxArray(*box));
  }
  if (!ownOfKind("CropBox", true)) {
    if (TkxPDRect* box = inherited->GetCropBox()) dict->SetKeyValue("CropBox", BoxArray(*box));
  }
  TkxPDBaseObject* rotate = dict->LookUp("Rotate");
  if (!rotate || !rotate->IsInteger()) {
    const int32_t value = inherited->GetRotate();
    if (value != 0 || rotate) dict->SetKeyValue("Rotate", std::make_unique<TkxPDInteger>(value));
  }
  if (!ownOfKind("Resources", false)) {
    if (TkxPDResource* resources = inherited->GetResource()) {
      TkxPDBaseObject* object = resources->GetBaseObject();
      if (object && !object->IsDirectObject())
        dict->SetKeyValue("Resources", std::make_unique<TkxPDIndirectRef>(object->GetObjNumber(), object->GetGenNumber()));
      else if (object)
        dict->SetKeyValue("Resources", object->Clone());
    }
  }
}

void TkxPDPageTree::Update() {
  // A tree nobody read is written as it stands, unless it lists a page twice: each
  // occurrence is then saved as a page of its own.
  if (!FTreeRead) {
    ReadTree();
    if (!FPagesCopied) return;
  }
  Compact();
  // A tree in which no page could be read is written as it stands: an empty /Kids
  // would lose the pages other readers find in it.
  if (FPageList.empty() && FReadPageCount == 0) return;
  for (const auto& page : FPageList) page->Update();
  FIsChanged = true;
  TkxPDDictionary* root = Root();
  if (!root) return;
  // A root that does not say what it is still holds the pages: the flat list is written
  // in any case, or the page operations would be lost.
  if (!root->IsDict("Pages")) root->SetKeyValue("Type", std::make_unique<TkxPDName>("Pages"));
  for (const auto& page : FPageList) {
    // The flat tree keeps only the root: what the pages inherited from the nodes in
    // between must now stand in the pages themselves.
    ResolveInherited(*page);
    if (TkxPDDictionary* dict = page->GetPageDict()) dict->SetIsChanged(true);
  }
  TkxPDBaseDoc* doc = BaseDoc();
  auto kids = std::make_unique<TkxPDArray>(doc);
  for (const auto& ref : FPageRefs)
    kids->Add(std::make_unique<TkxPDIndirectRef>(ref->GetObjNumber(), ref->GetGenNumber()));
  root->Remove("Kids");
  root->Add("Kids", std::move(kids));
  root->Remove("Count");
  root->Add("Count", std::make_unique<TkxPDInteger>(static_cast<int32_t>(FPageList.size())));
  root->SetIsChanged(true);
}

}  // namespace pdcore
