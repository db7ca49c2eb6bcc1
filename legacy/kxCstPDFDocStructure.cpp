// Document structure reading of the legacy document component: catalog values, the page
// tree with inherited attributes, named destinations, annotations, the form hook,
// actions and the outline tree, and the outline items written for saving.
#include <algorithm>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFConsts.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// These are the page attributes that the PDF format lets a page take from its ancestors.
// WalkPageNode gathers only these keys from intermediate nodes, so no other entry of a /Pages node
// reaches a page.
constexpr std::string_view CInheritedKeys[] = {"/Rotate", "/MediaBox", "/Resources", "/CropBox"};

// Used where the entry has to be an indirect reference. A direct object raises EInvalidCast, which
// BuildDocument does not swallow, so one wrong entry there ends the load.
const TkxPDFIndirectReference& RefOf(const TkxPDFObject* AObject) {
  const auto* LRef = AsKind<TkxPDFIndirectReference>(AObject);
  if (LRef == nullptr) throw EInvalidCast();
  return *LRef;
}

// Turns a catalog name into its position in ATable. A missing entry gives 0, but a value that is
// not a name raises EInvalidCast. The lookup is given the highest index and not the size: a table
// of six names passes 5.
template <size_t N>
uint8_t IndexOfCatalogName(const std::array<std::string_view, N>& ATable, const TkxPDFObject* AValue) {
  if (AValue == nullptr) return 0;
  const auto* LName = AsKind<TkxPDFNameObject>(AValue);
  if (LName == nullptr) throw EInvalidCast();
  const int LIndex = IndexOfName(ATable, static_cast<int>(N) - 1, LName->Text);
  // An unknown name reads as the first member (the writer then leaves the entry out).
  return LIndex < 0 ? 0 : static_cast<uint8_t>(LIndex);
}

// Only the first item of an explicit destination array is touched, as that is where the target
// page stands. A destination of another kind, or one whose first item is not a reference, is left
// as it is.
void StampDocumentId(TkxPDFObject* ADestination, int32_t ADocumentId) {
  if (auto* LArray = AsKind<TkxPDFArrayObject>(ADestination))
    if (auto* LRef = AsKind<TkxPDFIndirectReference>(LArray->GetItem(0))) LRef->DocumentId = ADocumentId;
}

}  // namespace

// ---------------------------------------------------------------- building

void TkxCustomPDFDocument::BuildDocument() {
  // The stages below depend on their order. The page tree fills Pages before the annotation stage
  // loops over it, and both sources of named destinations are read before the outlines, because
  // outline items look their destinations up by name.
  if (OnBeginRead) OnBeginRead(this);
  // Owns the catalog when it has to be read here. LCatalog points into it, so it must live until
  // the last catalog entry has been used.
  std::unique_ptr<TkxPDFIndirectObject> LReadCatalog;
  try {
    // A catalog already in the object store is used without touching the reader. Only when it is
    // not there is a reader required.
    TkxPDFIndirectObject* LCatalogObject = Objects->Find(DocumentId, Trailer->RootNumber, 0);
    if (LCatalogObject == nullptr) {
      if (!Reader) throw EInvalidCast();
      Reader->SetPosition(OffsetOf(Trailer->RootNumber));
      auto LRead = Reader->ReadObject();
      // The kind is checked while LRead still owns the object. If the check throws, the object is
      // freed, and the static_cast on the next line relies on the check having passed.
      if (AsKind<TkxPDFIndirectObject>(LRead.get()) == nullptr) throw EInvalidCast();
      LReadCatalog.reset(static_cast<TkxPDFIndirectObject*>(LRead.release()));
      LCatalogObject = LReadCatalog.get();
    }
    auto* LCatalog = AsKind<TkxPDFDictObject>(LCatalogObject->Value.get());
    if (LCatalog == nullptr) throw EInvalidCast();

    // Document information, so that a save keeps it.
    if (DocumentInfo->IsEmpty() && Trailer->Info) {
      try {
        std::unique_ptr<TkxPDFObject> LOwned;
        if (auto* LInfo = ResolveDictObj(Trailer->Info.get(), false, LOwned)) {
          // The copy is what DocumentInfo keeps, because the dictionary found may belong to
          // LOwned, which ends with this block.
          auto LCopy = CloneAs(*LInfo);
          MarkReachable(LCopy.get());
          DocumentInfo->SetInfoDictionary(std::move(LCopy));
        }
      } catch (const rtl::Exception&) {
        // A damaged information dictionary is left out; the document still loads.
      }
    }

    PageMode = static_cast<TkxPageMode>(IndexOfCatalogName(PageModeNames, LCatalog->GetValue("/PageMode")));
    PageLayout = static_cast<TkxPageLayout>(IndexOfCatalogName(PageLayoutNames, LCatalog->GetValue("/PageLayout")));

    if (auto* LPrefsValue = LCatalog->GetValue("/ViewerPreferences")) {
      std::unique_ptr<TkxPDFObject> LOwned;
      if (auto* LPrefs = ResolveDictObj(LPrefsValue, false, LOwned)) Catalog->SetViewerPreferencesDict(CloneAs(*LPrefs));
    }
    if (auto* LMetadata = LCatalog->GetValue("/Metadata")) {
      // Called only for its check, and the result is dropped. Metadata is a stream, and in PDF a
      // stream is always an indirect object, so a direct value here is refused.
      RefOf(LMetadata);
      MarkReachable(LMetadata);
      Catalog->Metadata = LMetadata->Clone();
    }

    Progress(10);
    StatusMessage(resstrs::STraversingPages);
    // The root starts with no inherited attributes. A /Pages entry that is not a reference ends
    // the load with EInvalidCast.
    WalkPageTree(RefOf(LCatalog->GetValue("/Pages")).ObjectNumber, nullptr);
    Progress(75);

    // The catalog's own /Dests dictionary is read before the /Names tree, and both feed the same
    // list. If "Chap1" stands in both, the entry from here is added first.
    if (auto* LDests = LCatalog->GetValue("/Dests")) {
      StatusMessage(resstrs::SProcessingDestinations);
      if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LDests))
        ReadDests(LRef->ObjectNumber);
      else if (const auto* LDict = AsKind<TkxPDFDictObject>(LDests))
        ReadDestsDictionary(CloneAs(*LDict));
    }

    Progress(30);
    StatusMessage(resstrs::SProcessingAnnotations);
    for (TkxPDFIndirectObject* LPage : Pages)
      if (auto* LDict = AsKind<TkxPDFDictObject>(LPage->Value.get())) MarkReachable(LDict->GetValue("/Annots"));
    Progress(90);

    if (auto* LAcroForm = LCatalog->GetValue("/AcroForm")) {
      // The catalog keeps a copy. When the form is a direct dictionary, the branch below passes
      // that kept copy on, not the original, which may go away with LReadCatalog.
      Catalog->AcroForm = LAcroForm->Clone();
      if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LAcroForm))
        ReadAcroForm(LRef->ObjectNumber);
      else if (auto* LDict = AsKind<TkxPDFDictObject>(Catalog->AcroForm.get()))
        ReadAcroFormDictionary(LDict);
      StatusMessage(resstrs::SAcroFormsProcessed);
    }
    if (auto* LOpenAction = LCatalog->GetValue("/OpenAction")) {
      MarkReachable(LOpenAction);
      Catalog->OpenAction = LOpenAction->Clone();
    }
    if (auto* LAA = LCatalog->GetValue("/AA")) {
      MarkReachable(LAA);
      Catalog->AA = LAA->Clone();
    }

    if (auto* LNames = LCatalog->GetValue("/Names")) {
      StatusMessage(resstrs::SProcessingNameTree);
      Catalog->Names = LNames->Clone();
      if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LNames))
        ReadNames(LRef->ObjectNumber);
      else if (const auto* LDict = AsKind<TkxPDFDictObject>(LNames))
        ReadCatalogDests(LDict);
    }

    Progress(60);
    StatusMessage(resstrs::SReadingOutlines);
    // The outline root is itself read as an item, with neither parent nor previous sibling, and
    // the visible entries hang below it through First. Passing two nulls also makes
    // ReadOutlineItem start with an empty set of items met.
    if (const auto* LOutlines = AsKind<TkxPDFIndirectReference>(LCatalog->GetValue("/Outlines")))
      Outlines = ReadOutlineItem(LOutlines->ObjectNumber, nullptr, nullptr);
    Progress(100);
  } catch (...) {
    // The reader is given up on failure as well as on success. The same exception then goes on to
    // the caller, so IsLoaded is not set and OnEndRead is not called.
    Reader.reset();
    throw;
  }
  Reader.reset();
  IsLoaded = true;
  StatusMessage(rtl::FormatMessage(resstrs::SDocumentReadComplete, {std::to_string(GetPageCount())}));
  if (OnEndRead) OnEndRead(this);
}

TkxPDFIndirectObject* TkxCustomPDFDocument::NodeObject(int32_t AObjectNumber,
                                                       std::unique_ptr<TkxPDFIndirectObject>& AOwned) {
  // The result belongs either to the object store or to AOwned, and AOwned stays empty when the
  // store already had the object. Callers must keep AOwned alive while they use the pointer, and
  // they test it to learn whether the object still has to be added to the store.
  AOwned.reset();
  if (auto* LStored = Objects->Find(DocumentId, AObjectNumber, 0)) return LStored;
  TkxPDFIndirectReference LRef(DocumentId, AObjectNumber, 0);
  return FetchObject(LRef, AOwned);
}

// ---------------------------------------------------------------- page tree

void TkxCustomPDFDocument::WalkPageTree(int32_t AObjectNumber, const TkxPDFDictObject* AInherited) {
  // The set belongs to one walk; numbers left from an earlier walk would make this one skip nodes.
  // Pages is not cleared, so the pages found are added after those already there.
  FPageNodesWalked.clear();
  WalkPageNode(AObjectNumber, AInherited, 0);
}

// Walks one node depth first, so Pages fills in document order. A /Pages node passes its merged
// attributes down to its kids; a /Page node is completed with them and stored. A node that can be
// read but is neither of the two raises an exception, unlike one that cannot be read.
void TkxCustomPDFDocument::WalkPageNode(int32_t AObjectNumber, const TkxPDFDictObject* AInherited, int32_t ADepth) {
  if (ADepth > cMaxPageTreeDepth) return;
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  TkxPDFIndirectObject* LNode = NodeObject(AObjectNumber, LOwned);
  if (LNode == nullptr) return;  // a kid that cannot be read is no page
  auto* LDict = AsKind<TkxPDFDictObject>(LNode->Value.get());
  const auto* LType = LDict ? AsKind<TkxPDFNameObject>(LDict->GetValue("/Type")) : nullptr;
  if (LType == nullptr || (LType->Text != "/Pages" && LType->Text != "/Page"))
    throw EUnexpectedError(resstrs::SUnexpectedError);

  if (LType->Text == "/Pages") {
    // Each intermediate node is walked once: a node met again is a cycle or a shared
    // subtree, and either would make the walk loop or explode.
    if (!FPageNodesWalked.insert(AObjectNumber).second) return;
    std::unique_ptr<TkxPDFObject> LKidsOwned;
    TkxPDFArrayObject* LKids = ResolveArrayObj(LDict->GetValue("/Kids"), false, LKidsOwned);
    // Starts from a copy of what came from above and lets this node's own values replace it, so
    // the nearest ancestor wins. With /Rotate 90 on the root and /Rotate 0 on this node, pages
    // below get 0 unless they set their own. The copy also keeps siblings of this node unaffected.
    auto LAttributes = AInherited ? CloneAs(*AInherited) : std::make_unique<TkxPDFDictObject>();
    for (std::string_view LKey : CInheritedKeys)
      if (const auto* LValue = LDict->GetValue(LKey)) LAttributes->SetValue(LKey, LValue->Clone());
    if (LKids == nullptr) return;
    // The node (read here) stays alive until its kids are walked: LKids may lie in it.
    for (int32_t i = 0; i < LKids->Count(); ++i) WalkPageNode(RefOf(LKids->GetItem(i)).ObjectNumber, LAttributes.get(), ADepth + 1);
    return;
  }

  // Pages beyond the limit are dropped without an error, and the document loads with the first
  // cMaxPages of them.
  if (static_cast<int32_t>(Pages.size()) >= cMaxPages) return;
  LNode->MarkUsed();
  // The store takes over a page that was read here, since Pages holds plain pointers that must
  // outlive this call. LNode and then LDict are taken again from what the store returns.
  if (LOwned) LNode = Objects->Add(std::move(LOwned));
  LDict = AsKind<TkxPDFDictObject>(LNode->Value.get());
  // The link upwards goes, because the inherited values are copied into the page below and the old
  // tree is no longer needed. Left in place, /Parent would also be followed by the marking loop at
  // the end and pull in the whole tree.
  LDict->Remove("/Parent");
  LDict->Remove("/B");
  if (AInherited != nullptr)
    for (int32_t i = 0; i < AInherited->Count(); ++i) {
      const std::string& LKey = AInherited->KeyAt(i)->Text;
      // A key the page already has is left alone, so the page's own value wins over an inherited
      // one.
      if (LDict->IndexOf(LKey) < 0 && AInherited->ValueAt(i) != nullptr) {
        // Every page takes its own copy: a large direct value inherited by many pages
        // would multiply the file many times over in memory.
        ChargeCopy(AInherited->ValueAt(i));
        LDict->AddObject(LKey, AInherited->ValueAt(i)->Clone());
      }
    }
  for (int32_t i = 0; i < LDict->Count(); ++i) {
    const std::string& LKey = LDict->KeyAt(i)->Text;
    // Annotations are left to the later stage of BuildDocument, which marks them once all pages
    // are known.
    if (LKey != "/Annots" && LKey != "/B") MarkReachable(LDict->ValueAt(i));
  }
  Pages.push_back(LNode);
}

// ---------------------------------------------------------------- named destinations

void TkxCustomPDFDocument::AddNamedDestination(std::string AName, std::unique_ptr<TkxPDFObject> ADestination) {
  if (!NamedDestinations)
    NamedDestinations = std::make_unique<std::vector<std::pair<std::string, std::unique_ptr<TkxPDFObject>>>>();
  StampDocumentId(ADestination.get(), DocumentId);
  // This must come before the next line: size() is still the position the new entry will get, and
  // AName is moved away there. With three entries in the list, 3 is recorded and the entry then
  // lands at position 3. On a map, emplace leaves an existing key as it is, so the first of two
  // equal names is the one found.
  FNamedDestinationIndex.emplace(AName, NamedDestinations->size());
  NamedDestinations->emplace_back(std::move(AName), std::move(ADestination));
}

std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::FindNamedDestination(const std::string& AName) const {
  // Found whatever the order of the list (name trees are sorted, /Dests dictionaries
  // need not be).
  if (!NamedDestinations) return nullptr;
  const auto LFound = FNamedDestinationIndex.find(AName);
  if (LFound == FNamedDestinationIndex.end()) return nullptr;
  const auto& LDest = (*NamedDestinations)[LFound->second].second;
  // The caller gets its own copy and may change it or put it into another dictionary without
  // touching the list.
  return LDest ? LDest->Clone() : nullptr;
}

// Adds the entries of a /Dests dictionary, whose values are either an array or a dictionary with
// the array under /D. A dictionary without /D adds nothing. A value of another kind raises an
// exception, whereas a reference that cannot be read only loses that entry. The list is created
// even when ADict is empty.
void TkxCustomPDFDocument::ReadDestsEntries(const TkxPDFDictObject& ADict) {
  if (!NamedDestinations)
    NamedDestinations = std::make_unique<std::vector<std::pair<std::string, std::unique_ptr<TkxPDFObject>>>>();
  for (int32_t i = 0; i < ADict.Count(); ++i) {
    TkxPDFObject* LValue = ADict.ValueAt(i);
    // Declared outside the branch on purpose: LValue may point into this object until the
    // destination has been cloned below.
    std::unique_ptr<TkxPDFIndirectObject> LHeld;
    if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LValue)) {
      TkxPDFIndirectObject* LObject = FetchObject(*LRef, LHeld);
      if (LObject == nullptr) continue;  // a destination that cannot be read is skipped
      LObject->MarkUsed();
      LValue = LObject->Value.get();
    }
    std::unique_ptr<TkxPDFObject> LDest;
    if (const auto* LDict = AsKind<TkxPDFDictObject>(LValue)) {
      if (const auto* LD = LDict->GetValue("/D")) LDest = LD->Clone();
    } else if (const auto* LArray = AsKind<TkxPDFArrayObject>(LValue)) {
      LDest = LArray->Clone();
    } else {
      throw EUnexpectedError(resstrs::SUnexpectedObject);
    }
    // Names are stored without the slash, so "/Chap1" becomes "Chap1". ResolveDestination strips
    // names in the same way, which lets names and strings share one index.
    if (LDest) AddNamedDestination(ADict.KeyAt(i)->NameWithoutSlash(), std::move(LDest));
  }
}

void TkxCustomPDFDocument::ReadDests(int32_t AObjectNumber) {
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  TkxPDFIndirectObject* LObject = NodeObject(AObjectNumber, LOwned);
  if (LObject == nullptr) return;
  LObject->MarkUsed();
  if (const auto* LDict = AsKind<TkxPDFDictObject>(LObject->Value.get())) ReadDestsEntries(*LDict);
}

void TkxCustomPDFDocument::ReadDestsDictionary(std::unique_ptr<TkxPDFDictObject> ADict) {
  if (ADict) ReadDestsEntries(*ADict);
}

void TkxCustomPDFDocument::ReadNames(int32_t AObjectNumber) {
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  TkxPDFIndirectObject* LObject = NodeObject(AObjectNumber, LOwned);
  if (LObject == nullptr) return;
  LObject->MarkUsed();
  // The destinations are read while the object is still held here. It is then handed to the store
  // and marked, so that the other trees in the names dictionary are kept as well.
  if (const auto* LNames = AsKind<TkxPDFDictObject>(LObject->Value.get())) ReadCatalogDests(LNames);
  if (LOwned) LObject = Objects->Add(std::move(LOwned));
  MarkReachable(LObject->Value.get());
}

// Finds the root of the destination name tree and reads it. A root that cannot be fetched leaves
// the list as it was, while a fetched object that is not a dictionary still leaves a list in
// place, though nothing is added to it.
void TkxCustomPDFDocument::ReadCatalogDests(const TkxPDFDictObject* ANames) {
  if (ANames == nullptr) return;
  TkxPDFObject* LDests = ANames->GetValue("/Dests");
  if (LDests == nullptr) return;
  std::unique_ptr<TkxPDFIndirectObject> LHeld;
  const TkxPDFDictObject* LRoot = nullptr;
  if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LDests)) {
    TkxPDFIndirectObject* LObject = FetchObject(*LRef, LHeld);
    if (LObject == nullptr) return;
    LObject->MarkUsed();
    LRoot = AsKind<TkxPDFDictObject>(LObject->Value.get());
  } else if (const auto* LDict = AsKind<TkxPDFDictObject>(LDests)) {
    LRoot = LDict;
  } else {
    throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
  }
  if (!NamedDestinations)
    NamedDestinations = std::make_unique<std::vector<std::pair<std::string, std::unique_ptr<TkxPDFObject>>>>();
  if (LRoot != nullptr) ReadNameTreeNode(LRoot);
}

void TkxCustomPDFDocument::ReadNameTreeNode(const TkxPDFDictObject* ADict) {
  // The set holds the kids met in this tree. The root is not entered, so a kid that points back to
  // it is read once more; its number is then in the set and the walk still ends.
  FNameTreeNodesRead.clear();
  ReadNameTreeNodeAt(ADict, 0);
}

void TkxCustomPDFDocument::ReadNameTreeNodeAt(const TkxPDFDictObject* ADict, int32_t ADepth) {
  if (ADict == nullptr || ADepth > cMaxNameTreeDepth) return;
  // A node with a /Kids array is treated as an intermediate node, and any /Names of its own is not
  // looked at.
  if (const auto* LKids = AsKind<TkxPDFArrayObject>(ADict->GetValue("/Kids"))) {
    for (int32_t i = 0; i < LKids->Count(); ++i) {
      const auto* LRef = AsKind<TkxPDFIndirectReference>(LKids->GetItem(i));
      // The insert both tests and records the number, so a kid shared by two nodes adds its names
      // once and a cycle stops here.
      if (LRef == nullptr || !FNameTreeNodesRead.insert(LRef->ObjectNumber).second) continue;
      std::unique_ptr<TkxPDFIndirectObject> LHeld;
      TkxPDFIndirectObject* LKid = FetchObject(*LRef, LHeld);
      if (LKid == nullptr) continue;
      LKid->MarkUsed();
      ReadNameTreeNodeAt(AsKind<TkxPDFDictObject>(LKid->Value.get()), ADepth + 1);
    }
    return;
  }
  std::unique_ptr<TkxPDFObject> LNamesOwned;
  const TkxPDFArrayObject* LNames = nullptr;
  TkxPDFObject* LNamesValue = ADict->GetValue("/Names");
  if (LNamesValue == nullptr || !(LNamesValue->IsArray() || LNamesValue->IsReference())) return;
  LNames = ResolveArrayObj(LNamesValue, false, LNamesOwned);
  if (LNames == nullptr) return;
  // The array alternates keys and values. The test on i + 1 leaves out a last key that has no
  // value: of five items, the pairs at 0 and 2 are read and item 4 is ignored.
  for (int32_t i = 0; i + 1 < LNames->Count(); i += 2) {
    const auto* LKey = AsKind<TkxPDFStringObject>(LNames->GetItem(i));
    if (LKey == nullptr) continue;
    TkxPDFObject* LValue = LNames->GetItem(i + 1);
    if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LValue)) {
      std::unique_ptr<TkxPDFIndirectObject> LHeld;
      std::unique_ptr<TkxPDFObject> LDest;
      if (TkxPDFIndirectObject* LObject = FetchObject(*LRef, LHeld)) {
        LObject->MarkUsed();
        if (const auto* LDict = AsKind<TkxPDFDictObject>(LObject->Value.get())) {
          if (const auto* LD = LDict->GetValue("/D")) LDest = LD->Clone();
        } else if (const auto* LArray = AsKind<TkxPDFArrayObject>(LObject->Value.get())) {
          LDest = LArray->Clone();
        } else {
          throw EUnexpectedError(resstrs::SUnexpectedObject);
        }
      }
      // A name whose target cannot be read, or has no /D, is kept with a null destination.
      // ResolveDestination then finds the name and returns null, while a name missing from the
      // list would come back as the name itself.
      AddNamedDestination(LKey->Content(), LDest ? std::move(LDest) : std::make_unique<TkxPDFNullObject>());
    } else if (LValue != nullptr && LValue->IsNull()) {
      AddNamedDestination(LKey->Content(), std::make_unique<TkxPDFNullObject>());
    } else if (const auto* LArray = AsKind<TkxPDFArrayObject>(LValue)) {
      AddNamedDestination(LKey->Content(), LArray->Clone());
    }
  }
}

// ---------------------------------------------------------------- form hook

void TkxCustomPDFDocument::ReadAcroForm(int32_t AObjectNumber) {
  // The caller has only the object number, so a reference with generation 0 is built for the
  // marking to follow.
  TkxPDFIndirectReference LRef(DocumentId, AObjectNumber, 0);
  MarkReachable(&LRef);
}

void TkxCustomPDFDocument::ReadAcroFormDictionary(TkxPDFDictObject* ADict) { MarkReachable(ADict); }

// ---------------------------------------------------------------- outlines and actions

std::unique_ptr<TkxPDFObject> TkxCustomPDFDocument::ResolveDestination(const TkxPDFObject* AObject) {
  // Returns a new object that the caller owns. A known name or string becomes its destination, an
  // unknown one is returned as a copy so that it is not lost, and an array is copied as it is. A
  // null pointer gives a null object; another kind raises an exception.
  if (AObject == nullptr) return std::make_unique<TkxPDFNullObject>();
  std::unique_ptr<TkxPDFObject> LFound;
  if (const auto* LString = AsKind<TkxPDFStringObject>(AObject))
    LFound = FindNamedDestination(LString->Content());
  else if (const auto* LName = AsKind<TkxPDFNameObject>(AObject))
    LFound = FindNamedDestination(LName->NameWithoutSlash());
  else if (const auto* LArray = AsKind<TkxPDFArrayObject>(AObject))
    return LArray->Clone();
  else
    throw EUnexpectedError(resstrs::SUnexpectedError);
  if (LFound) {
    // Many items can name the same destination and each takes its own copy, so the copy is charged
    // just as inherited page values are.
    ChargeCopy(LFound.get());
    return LFound;
  }
  return AObject->Clone();
}

void TkxCustomPDFDocument::ResolveItemDestination(TkxPDFDictObject& ADict, std::string_view AKey) {
  TkxPDFObject* LValue = ADict.GetValue(AKey);
  if (LValue == nullptr || LValue->IsArray()) return;
  // Owns the fetched value, since LValue points into it until the last line has made its own copy.
  std::unique_ptr<TkxPDFObject> LFetched;
  if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LValue)) {
    LFetched = FetchObjectCopy(*LRef);
    if (!LFetched) {
      // A reference that cannot be read is replaced by null, so the dictionary keeps the key but
      // no longer points to the missing object.
      ADict.SetValue(AKey, std::make_unique<TkxPDFNullObject>());
      return;
    }
    LValue = LFetched.get();
  }
  if (LValue->IsNull()) return;
  // The new value is complete before SetValue runs. That matters because LValue may be the very
  // entry that is being replaced.
  ADict.SetValue(AKey, ResolveDestination(LValue));
}

void TkxCustomPDFDocument::ProcessAction(TkxPDFDictObject* ADict) {
  if (ADict == nullptr) return;
  // This comes first so that the marking of /D below sees the explicit array, with its page
  // reference, and not just a name.
  ResolveItemDestination(*ADict, "/D");
  MarkReachable(ADict->GetValue("/URI"));
  if (const auto* LS = AsKind<TkxPDFNameObject>(ADict->GetValue("/S"))) {
    if (LS->Text == "/GoToR") {
      MarkReachable(ADict->GetValue("/F"));
      MarkReachable(ADict->GetValue("/D"));
    } else if (LS->Text == "/Launch") {
      MarkReachable(ADict->GetValue("/F"));
    } else if (LS->Text == "/GoTo") {
      MarkReachable(ADict->GetValue("/D"));
    }
  }
  MarkReachable(ADict->GetValue("/JavaScript"));
}

std::unique_ptr<TkxPDFOutline> TkxCustomPDFDocument::ReadOutlineItem(int32_t AObjectNumber, TkxPDFOutline* AParent,
                                                                     TkxPDFOutline* APrev) {
  // Only a call without parent and previous item begins a new outline. Other calls go on with the
  // same set, so items read before are not read again.
  if (AParent == nullptr && APrev == nullptr) FOutlineItemsRead.clear();
  int32_t LDepth = 0;
  // Counts the ancestors to find the level: a parent that sits directly under the root gives 2.
  // The limit in the condition ends the count even if the parent chain is very long.
  for (const TkxPDFOutline* p = AParent; p != nullptr && LDepth <= cMaxOutlineDepth; p = p->Parent) ++LDepth;
  return ReadOutlineLevel(AObjectNumber, AParent, APrev, LDepth);
}

std::unique_ptr<TkxPDFOutline> TkxCustomPDFDocument::ReadOutlineLevel(int32_t AObjectNumber, TkxPDFOutline* AParent,
                                                                      TkxPDFOutline* APrev, int32_t ADepth) {
  // Siblings in a loop, children by recursion bounded in depth; an item met again (a
  // cycle through /Next or /First) ends its level.
  int32_t LFirst = 0, LNext = 0;
  auto LHead = ReadOneOutlineItem(AObjectNumber, AParent, APrev, LFirst, LNext);
  TkxPDFOutline* LCurrent = LHead.get();
  while (LCurrent != nullptr) {
    // LFirst and LNext belong to LCurrent. The recursion has its own pair, so LNext is still valid
    // when the children have been read.
    if (LFirst > 0 && ADepth < cMaxOutlineDepth) LCurrent->First = ReadOutlineLevel(LFirst, LCurrent, nullptr, ADepth + 1);
    if (LNext <= 0) break;
    // LNext goes in as the number to read and also as an output that is set to 0 at once. This
    // works because AObjectNumber is passed by value; as a reference it would be cleared before
    // use.
    auto LItem = ReadOneOutlineItem(LNext, AParent, LCurrent, LFirst, LNext);
    // The link to later siblings lies in the item that could not be read, so the level ends here
    // with the items gathered so far.
    if (!LItem) break;
    LCurrent->Next = std::move(LItem);
    LCurrent = LCurrent->Next.get();
  }
  return LHead;
}

std::unique_ptr<TkxPDFOutline> TkxCustomPDFDocument::ReadOneOutlineItem(int32_t AObjectNumber, TkxPDFOutline* AParent,
                                                                        TkxPDFOutline* APrev, int32_t& AFirst,
                                                                        int32_t& ANext) {
  // Cleared before the first return, so that a failed read leaves the caller with no child and no
  // sibling to follow.
  AFirst = 0;
  ANext = 0;
  if (!FOutlineItemsRead.insert(AObjectNumber).second) return nullptr;
  ++OutlineCount;
  std::unique_ptr<TkxPDFIndirectObject> LOwned;
  TkxPDFIndirectObject* LObject = NodeObject(AObjectNumber, LOwned);
  if (LObject == nullptr) return nullptr;
  LObject->MarkUsed();
  const auto* LSource = AsKind<TkxPDFDictObject>(LObject->Value.get());
  if (LSource == nullptr) return nullptr;
  // The item works on a copy, because the entries removed below must stay in the source object,
  // which may belong to the store.
  auto LItem = std::make_unique<TkxPDFOutline>(this, &Pages, DocumentId, LObject->ObjectNumber, LObject->Generation,
                                               LSource->Clone());
  // If the object was read here it is freed now, so LObject and LSource must not be used from this
  // point on.
  LOwned.reset();
  TkxPDFDictObject& LDict = *LItem->Dict();
  // A negative /Count marks an item shown closed: -3 sets Closed, 3 does not. It has to be read
  // before /Count is removed further down.
  if (const auto* LCount = AsKind<TkxPDFIntegerObject>(LDict.GetValue("/Count"))) LItem->Closed = LCount->Value < 0;
  if (TkxPDFObject* LTitle = LDict.GetValue("/Title"); LTitle != nullptr && !LTitle->IsString()) {
    auto LResolved = ResolveStringCopy(LTitle);
    if (LResolved)
      LDict.SetValue("/Title", std::move(LResolved));
    else
      LDict.Remove("/Title");
  }
  ResolveItemDestination(LDict, "/Dest");
  if (TkxPDFObject* LAction = LDict.GetValue("/A")) {
    if (const auto* LRef = AsKind<TkxPDFIndirectReference>(LAction)) {
      auto LCopy = FetchObjectCopy(*LRef);
      if (LCopy) LDict.SetValue("/A", std::move(LCopy));
      else LDict.Remove("/A");
      // The old pointer went away with the replaced entry, so the action is looked up again. It is
      // null when the reference could not be read, and the item then stays without an action.
      LAction = LDict.GetValue("/A");
    }
    if (LAction != nullptr) {
      auto* LActionDict = AsKind<TkxPDFDictObject>(LAction);
      if (LActionDict == nullptr) throw EUnexpectedError(resstrs::SUnexpectedError);
      ProcessAction(LActionDict);
    }
  }
  // These links describe the tree as it was in the file. WriteOutlineItem makes them anew from
  // Parent, Prev, First and Next, so old object numbers must not remain.
  for (std::string_view LKey : {"/Parent", "/Prev", "/Count", "/Last"}) LDict.Remove(LKey);
  LItem->Parent = AParent;
  LItem->Prev = APrev;
  if (const auto* LFirst = AsKind<TkxPDFIndirectReference>(LDict.GetValue("/First"))) AFirst = LFirst->ObjectNumber;
  if (const auto* LNext = AsKind<TkxPDFIndirectReference>(LDict.GetValue("/Next"))) ANext = LNext->ObjectNumber;
  LDict.Remove("/First");
  LDict.Remove("/Next");
  // An item with no entries of its own, such as a bare outline root, keeps no dictionary.
  // WriteOutlineItem therefore tests its source for null.
  if (LDict.Count() == 0) LItem->Value.reset();
  return LItem;
}

// Writes AItem and its later siblings, with children by recursion, into ASecondStore. It returns a
// reference to the first item written, or null if none was. ACount grows by one for each item
// written on this level, and ALast ends as the last of them.
std::unique_ptr<TkxPDFIndirectReference> TkxCustomPDFDocument::WriteOutlineItem(
    TkxPDFOutline* AParent, TkxPDFOutline* APrev, int32_t& ACount, std::unique_ptr<TkxPDFIndirectReference>& ALast,
    TkxPDFOutline* AItem, TkxPDFObjectStore& ASecondStore) {
  std::unique_ptr<TkxPDFIndirectReference> LResult;
  TkxPDFOutline* LPrev = APrev;
  TkxPDFDictObject* LPrevDict = nullptr;
  for (TkxPDFOutline* LItem = AItem; LItem != nullptr; LItem = LItem->Next.get()) {
    // Number 0 means the item has none yet. It must get one before its children or siblings are
    // written, as their /Parent, /Prev and /Next entries refer to it.
    if (LItem->ObjectNumber == 0) {
      LItem->DocumentId = DocumentId;
      LItem->ObjectNumber = Objects->NewObjectNumber();
    }
    const TkxPDFDictObject* LSource = LItem->Dict();
    if (const auto* LDest = AsKind<TkxPDFArrayObject>(LSource ? LSource->GetValue("/Dest") : nullptr)) {
      const TkxPDFObject* LTarget = LDest->GetItem(0);
      if (const auto* LPageRef = AsKind<TkxPDFIndirectReference>(LTarget)) {
        const TkxPDFIndirectObject* LPage = Objects->Find(LPageRef);
        if (LPage != nullptr && LPage->UseCount == 0) {
          // The page is not saved: the item goes, and its next sibling takes its place.
          LItem->First.reset();
          continue;
        }
      } else if (LTarget != nullptr && !LTarget->IsNull()) {
        Warning(resstrs::SOutlineDestPageExpected);
      }
    }
    auto LDict = std::make_unique<TkxPDFDictObject>();
    if (LSource != nullptr) {
      for (std::string_view LKey : {"/Dest", "/Title"})
        if (const auto* LValue = LSource->GetValue(LKey)) LDict->AddObject(LKey, LValue->Clone());
      if (auto* LColor = LSource->GetValue("/C")) {
        std::unique_ptr<TkxPDFArrayObject> LCreated;
        // A referenced colour array is resolved and written as a direct value; LCreated only has
        // to live until the clone is made.
        if (const auto* LArray = Objects->ResolveArray(LColor, LCreated)) LDict->AddObject("/C", LArray->Clone());
      }
      for (std::string_view LKey : {"/F", "/A"})
        if (const auto* LValue = LSource->GetValue(LKey)) LDict->AddObject(LKey, LValue->Clone());
    }
    ++ACount;
    if (AParent != nullptr) LDict->AddObject("/Parent", MakeReference(*AParent));
    if (LPrev != nullptr) LDict->AddObject("/Prev", MakeReference(*LPrev));
    if (LItem->First) {
      int32_t LChildren = 0;
      std::unique_ptr<TkxPDFIndirectReference> LLastChild;
      auto LFirstRef = WriteOutlineItem(LItem, nullptr, LChildren, LLastChild, LItem->First.get(), ASecondStore);
      // When every child was dropped there is no first reference, and the item is written as a
      // leaf without /First, /Last and /Count.
      if (LFirstRef) {
        LDict->AddObject("/First", std::move(LFirstRef));
        if (LLastChild) LDict->AddObject("/Last", std::move(LLastChild));
        // The sign carries the state that ReadOneOutlineItem reads back: three children give 3
        // when open and -3 when closed.
        LDict->AddInteger("/Count", LItem->Closed ? -LChildren : LChildren);
      }
    }
    // Whether an item has a next sibling is known only when that sibling is really written, so
    // /Next is added afterwards to a dictionary already handed to ASecondStore. The store must
    // keep that dictionary alive until this loop ends.
    if (LPrevDict != nullptr) LPrevDict->AddObject("/Next", MakeReference(*LItem));
    ALast = MakeReference(*LItem);
    if (!LResult) LResult = MakeReference(*LItem);
    // Taken before LDict is moved in the next statement. The move passes on ownership only, so the
    // address stays good.
    LPrevDict = LDict.get();
    ASecondStore.Add(std::make_unique<TkxPDFIndirectObject>(LItem->DocumentId, LItem->ObjectNumber, LItem->Generation,
                                                            std::move(LDict), true));
    LPrev = LItem;
  }
  return LResult;
}

}  // namespace legacy
