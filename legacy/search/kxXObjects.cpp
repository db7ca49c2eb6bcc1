/*
 * Looks up an XObject by name in the resources of a page or form, and follows the references
 * behind an entry to the stream it stands for. FindXObject starts Search, which tries the names of
 * one /XObject dictionary before it descends into entries that carry their own /Resources,
 * resolving them with ResolveXObjectStream. One TSearch serves the whole lookup, so its visited
 * set spans all branches.
 */
#include "legacy/search/kxXObjects.h"

#include <unordered_set>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFTypes.h"
#include "platform/rtl/Exception.h"

namespace legacy {

const TkxPDFStreamObject* ResolveXObjectStream(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AEntry,
                                               int32_t& ANumber, std::unique_ptr<TkxPDFIndirectObject>& AOwned) {
  ANumber = -1;
  for (int32_t chain = 0; chain <= cMaxReferenceChain; ++chain) {
    if (const auto* stream = AsKind<TkxPDFStreamObject>(AEntry)) return stream;
    const auto* ref = AsKind<TkxPDFIndirectReference>(AEntry);
    if (!ref) throw kxCstPDFDoc::EUnexpectedObjectError(resstrs::SUnexpectedObject);
    // Only the first reference gives the number: when 5 0 R leads to 7 0 R, the caller gets 5.
    if (ANumber < 0) ANumber = ref->ObjectNumber;
    const TkxPDFIndirectReference zero(ref->DocumentId, ref->ObjectNumber, 0);
    std::unique_ptr<TkxPDFIndirectObject> read;
    const TkxPDFIndirectObject* object = ADocument.FetchObject(zero, read);
    if (!object) return nullptr;
    // The stream returned may live inside the object just read, so AOwned must outlast its use.
    // The assignment can free the object that ref points into, so ref must not be used after it.
    if (read) AOwned = std::move(read);
    AEntry = object->Value.get();
  }
  return nullptr;
}

namespace {

struct TSearch {
  TkxCustomPDFDocument& Document;
  std::string_view Name;
  std::unordered_set<int32_t> Visited;  // object numbers of the forms searched
};


std::unique_ptr<TkxPDFObject> Search(TSearch& ASearch, const TkxPDFObject* AOwner, int32_t ADepth) {
  if (ADepth >= cMaxXObjectSearchDepth) return nullptr;
  const TkxPDFDictObject* dict = AsKind<TkxPDFDictObject>(AOwner);
  if (const auto* stream = AsKind<TkxPDFStreamObject>(AOwner)) dict = stream->Dict.get();
  if (!dict) return nullptr;
  std::unique_ptr<TkxPDFObject> ownedResources, ownedXObjects;
  TkxPDFDictObject* resources = ASearch.Document.ResolveDictObj(dict->GetValue("/Resources"), false, ownedResources);
  TkxPDFDictObject* xobjects =
      resources ? ASearch.Document.ResolveDictObj(resources->GetValue("/XObject"), false, ownedXObjects) : nullptr;
  if (!xobjects) return nullptr;
  for (int32_t i = 0; i < xobjects->Count(); ++i) {
    const TkxPDFObject* value = xobjects->ValueAt(i);
    // The copy outlives ownedXObjects, which may hold the dictionary and is freed on return.
    if (xobjects->KeyAt(i)->Text == ASearch.Name) return value ? value->Clone() : nullptr;
  }
  for (int32_t i = 0; i < xobjects->Count(); ++i) {
    int32_t number = -1;
    std::unique_ptr<TkxPDFIndirectObject> owned;
    const TkxPDFStreamObject* stream = nullptr;
    try {
      stream = ResolveXObjectStream(ASearch.Document, xobjects->ValueAt(i), number, owned);
    } catch (const rtl::Exception&) {
      continue;  // an entry that is no XObject hides nothing that could be found in it
    }
    if (!stream || !stream->Dict->GetValue("/Resources")) continue;
    // Direct streams have the number -1 and are not recorded; only the depth limit bounds them.
    if (number >= 0 && !ASearch.Visited.insert(number).second) continue;
    if (auto found = Search(ASearch, stream, ADepth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<TkxPDFObject> FindXObject(TkxCustomPDFDocument& ADocument, const TkxPDFObject* AOwner,
                                          std::string_view AName) {
  TSearch search{ADocument, AName, {}};
  return Search(search, AOwner, 0);
}

}  // namespace legacy
