/*
 * Stores a document's indirect objects, follows references between them and writes objects as PDF
 * text. Add files each object under its three numbers; Find reads that index, and the resolving
 * methods call Find until they reach a usable value. AppendObjectText calls itself for nested
 * values and uses Find to turn a reference into its target's NewNumber, so objects must be stored
 * and numbered before text is produced. The store owns its objects, and the pointers it returns
 * are borrowed.
 */
#include "legacy/kxPDFTypes.h"

#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Format.h"

namespace legacy {

// Each append shifts the key left by as many decimal digits as the next number has. For 101, 12, 0
// it goes 101, 10112, 101120. No separator is kept, so (1, 11, 0) and (11, 1, 0) both give 1110.
int64_t ComposeStoreKey(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration) {
  // Decimal concatenation in wrapping unsigned arithmetic: very long numbers may
  // collide, which only the raw-key look-up can notice.
  auto append = [](uint64_t AKey, int32_t AValue) {
    // The cast keeps a negative number from being sign-extended to 64 bits: -1 becomes 4294967295,
    // with ten digits.
    uint64_t v = static_cast<uint32_t>(AValue);
    // Starting at 10 gives the value 0 a digit of its own; the bound of ten digits is enough for
    // any 32-bit value.
    uint64_t scale = 10;
    while (scale <= v && scale < 10000000000ull) scale *= 10;
    return AKey * scale + v;
  };
  const uint64_t key = append(append(static_cast<uint32_t>(ADocumentId), AObjectNumber), AGeneration);
  // Clearing the top bit keeps the key from being negative.
  return static_cast<int64_t>(key & 0x7FFFFFFFFFFFFFFFull);
}

// Mixes the three numbers in turn, so their order matters. Equal hashes cost only time, since the
// map still compares the whole triple.
size_t TkxPDFObjectStore::TripleHash::operator()(const Triple& t) const noexcept {
  uint64_t h = static_cast<uint32_t>(std::get<0>(t));
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(std::get<1>(t));
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(std::get<2>(t));
  // Folds high bits into the low ones, which count when a table picks its bucket.
  return static_cast<size_t>(h ^ (h >> 29));
}

TkxPDFIndirectObject* TkxPDFObjectStore::Add(std::unique_ptr<TkxPDFIndirectObject> AObject) {
  if (!AObject) throw ENullObjectError(resstrs::SNullObjectError);
  // The position the object will get, taken before push_back. Both indexes must also be filled
  // before the move below, which empties AObject.
  const auto index = static_cast<int32_t>(FItems.size());
  // emplace leaves an existing entry alone, so the first object with these numbers stays the
  // answer. A second one at position 1 is reached only through GetItem(1). The numbers are copied
  // into the keys, so changing them later does not move the entry.
  FByNumbers.emplace(Triple{AObject->DocumentId, AObject->ObjectNumber, AObject->Generation}, index);
  FByRawKey.emplace(ComposeStoreKey(AObject->DocumentId, AObject->ObjectNumber, AObject->Generation), index);
  FItems.push_back(std::move(AObject));
  // Stays valid as the vector grows, because only the owning pointers move, not the objects.
  return FItems.back().get();
}

TkxPDFIndirectObject* TkxPDFObjectStore::Find(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration) const {
  const int32_t i = IndexOfKey(ADocumentId, AObjectNumber, AGeneration);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)].get();
}

TkxPDFIndirectObject* TkxPDFObjectStore::Find(const TkxPDFObject* AObject) const {
  if (const auto* ref = AsKind<TkxPDFIndirectReference>(AObject))
    return Find(ref->DocumentId, ref->ObjectNumber, ref->Generation);
  // Looks up by numbers, so for a duplicate this returns the first stored object and not the one
  // passed in.
  if (const auto* obj = AsKind<TkxPDFIndirectObject>(AObject))
    return Find(obj->DocumentId, obj->ObjectNumber, obj->Generation);
  return nullptr;
}

int32_t TkxPDFObjectStore::IndexOfKey(int32_t ADocumentId, int32_t AObjectNumber, int32_t AGeneration) const {
  auto it = FByNumbers.find(Triple{ADocumentId, AObjectNumber, AGeneration});
  return it == FByNumbers.end() ? -1 : it->second;
}

int32_t TkxPDFObjectStore::IndexOfRawKey(int64_t AKey) const {
  // The hit may belong to another triple with the same composed key; a caller that needs certainty
  // compares the numbers or uses IndexOfKey.
  auto it = FByRawKey.find(AKey);
  return it == FByRawKey.end() ? -1 : it->second;
}

TkxPDFIndirectObject* TkxPDFObjectStore::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw rtl::EListError(rtl::FormatMessage(resstrs::SListIndexOutOfBounds, {std::to_string(AIndex)}));
  return FItems[static_cast<size_t>(AIndex)].get();
}

TkxPDFObject* TkxPDFObjectStore::ResolveDirect(TkxPDFObject* AObject) const {
  // A reference takes two rounds, one to find the indirect object and one to step to its value.
  // The count ends cycles such as two objects that refer to each other.
  for (int step = 0; AObject && step <= cMaxReferenceChain; ++step) {
    if (AObject->IsReference()) AObject = Find(AObject);
    else if (auto* obj = AsKind<TkxPDFIndirectObject>(AObject)) AObject = obj->Value.get();
    else return AObject;
  }
  return nullptr;  // nil, or a chain too long to be anything but a cycle
}

TkxPDFObject* TkxPDFObjectStore::ResolveKind(TkxPDFObject* AObject, TkxPDFObjectKind AKind) const {
  for (int step = 0; step <= cMaxReferenceChain; ++step) {
    // The kind is tested before references are followed. A PDF null object is not nil, so it
    // raises the error below, whereas ResolveArray turns it into nil.
    if (!AObject || AObject->Kind() == AKind) return AObject;
    if (!AObject->IsReference()) throw EUnexpectedObjectError(resstrs::SUnexpectedObject);
    TkxPDFIndirectObject* target = Find(AObject);
    if (!target) return nullptr;
    AObject = target->Value.get();
  }
  return nullptr;
}

TkxPDFDictObject* TkxPDFObjectStore::ResolveDict(TkxPDFObject* AObject) const {
  // The static_cast relies on ResolveKind returning only nil or an object of the requested kind;
  // the kind and the class must match in each of these wrappers.
  return static_cast<TkxPDFDictObject*>(ResolveKind(AObject, okDictionary));
}
TkxPDFIntegerObject* TkxPDFObjectStore::ResolveInteger(TkxPDFObject* AObject) const {
  return static_cast<TkxPDFIntegerObject*>(ResolveKind(AObject, okInteger));
}
TkxPDFNameObject* TkxPDFObjectStore::ResolveName(TkxPDFObject* AObject) const {
  return static_cast<TkxPDFNameObject*>(ResolveKind(AObject, okName));
}
TkxPDFStringObject* TkxPDFObjectStore::ResolveString(TkxPDFObject* AObject) const {
  return static_cast<TkxPDFStringObject*>(ResolveKind(AObject, okString));
}
TkxPDFStreamObject* TkxPDFObjectStore::ResolveStream(TkxPDFObject* AObject) const {
  return static_cast<TkxPDFStreamObject*>(ResolveKind(AObject, okStream));
}

TkxPDFArrayObject* TkxPDFObjectStore::ResolveArray(TkxPDFObject* AObject,
                                                   std::unique_ptr<TkxPDFArrayObject>& ACreated) const {
  for (int step = 0; step <= cMaxReferenceChain; ++step) {
    if (!AObject || AObject->IsNull()) return nullptr;
    if (auto* array = AsKind<TkxPDFArrayObject>(AObject)) return array;
    if (AObject->IsName()) {
      // Lets callers treat a single name like a list: /FlateDecode becomes [ /FlateDecode ]. The
      // name is cloned because the original keeps its owner. The result lives only as long as
      // ACreated, which is left untouched on the other paths.
      ACreated = std::make_unique<TkxPDFArrayObject>();
      ACreated->Add(AObject->Clone());
      return ACreated.get();
    }
    if (!AObject->IsReference()) throw EUnexpectedObjectError(resstrs::SUnexpectedObject);
    TkxPDFIndirectObject* target = Find(AObject);
    if (!target) return nullptr;
    AObject = target->Value.get();
  }
  return nullptr;
}

// ---- viewer preferences, catalog ----

bool TkxPDFViewerPreferences::GetFlag(std::string_view AKey) const {
  // A missing entry or one of another kind reads as false. References are not followed here.
  const auto* value = AsKind<TkxPDFBooleanObject>(Dict->GetValue(AKey));
  return value && value->Value;
}

void TkxPDFViewerPreferences::SetFlag(std::string_view AKey, bool AValue) {
  // False is stored as absence, so switching a flag off also drops it from the dictionary.
  if (AValue) Dict->SetBoolean(AKey, true);
  else Dict->Remove(AKey);
}

std::string TkxPDFViewerPreferences::AsText() const {
  // Fixes both the order of the output and what may appear in it; dictionary entries under other
  // keys are left out.
  static constexpr std::string_view keys[] = {"/HideToolbar",  "/HideMenubar",  "/HideWindowUI",
                                              "/FitWindow",    "/CenterWindow", "/DisplayDocTitle",
                                              "/NonFullScreenPageMode", "/Direction", "/ViewArea",
                                              "/ViewClip",     "/PrintArea",    "/PrintClip"};
  std::string lines;
  for (std::string_view key : keys) {
    const TkxPDFObject* value = Dict->GetValue(key);
    // A false Boolean fails here and is no name either, so it writes nothing. With only /FitWindow
    // true the result is "<<\r\n/FitWindow true\r\n>>".
    if (const auto* b = AsKind<TkxPDFBooleanObject>(value); b && b->Value)
      lines.append(key).append(" true\r\n");
    else if (const auto* n = AsKind<TkxPDFNameObject>(value))
      lines.append(key).append(" ").append(n->Text).append("\r\n");
  }
  return lines.empty() ? std::string() : "<<\r\n" + lines + ">>";
}

void TkxPDFCatalog::SetViewerPreferencesDict(std::unique_ptr<TkxPDFDictObject> ADict) {
  // Only the dictionary is exchanged; the preferences object stays. Nil becomes an empty
  // dictionary because GetFlag, SetFlag and AsText use Dict unchecked.
  ViewerPreferences->Dict = ADict ? std::move(ADict) : std::make_unique<TkxPDFDictObject>();
}

// ---- text form ----

void AppendObjectText(std::string& AOut, const TkxPDFObject* AObject, const TkxPDFObjectStore* AStore) {
  if (!AObject) {
    AOut += "null";
    return;
  }
  switch (AObject->Kind()) {
    case okString: {
      const auto* s = static_cast<const TkxPDFStringObject*>(AObject);
      // Hex text is written without added delimiters, while a literal string is escaped and gets
      // its parentheses here.
      if (s->IsHex) AOut += s->Text;
      else AOut.append("(").append(EscapeLiteralString(s->Content())).append(")");
      break;
    }
    case okArray: {
      const auto* a = static_cast<const TkxPDFArrayObject*>(AObject);
      // Each element is followed by a space, so 1 and 2 give "[ 1 2 ]" and an empty array "[ ]".
      AOut += "[ ";
      for (int32_t i = 0; i < a->Count(); ++i) {
        AppendObjectText(AOut, a->GetItem(i), AStore);
        AOut += ' ';
      }
      AOut += ']';
      break;
    }
    case okDictionary: {
      const auto* d = static_cast<const TkxPDFDictObject*>(AObject);
      AOut += "<<\r\n";
      for (int32_t i = 0; i < d->Count(); ++i) {
        AOut.append(d->KeyAt(i)->Text).append(" ");
        AppendObjectText(AOut, d->ValueAt(i), AStore);
        AOut += "\r\n";
      }
      AOut += ">>";
      break;
    }
    case okStream: {
      const auto* s = static_cast<const TkxPDFStreamObject*>(AObject);
      // The dictionary is written as it stands: no length is computed from the data, so its
      // entries must already fit. Without data the body is empty.
      AppendObjectText(AOut, s->Dict.get(), AStore);
      AOut += "\r\nstream\r\n";
      if (s->Data) AOut.append(reinterpret_cast<const char*>(s->Data->Bytes().data()), s->Data->Bytes().size());
      AOut += "\r\nendstream";
      break;
    }
    case okIndirectReference: {
      // Writes the number and never the target's value, which is why objects that refer to each
      // other do not recurse endlessly. NewNumber 7 gives "7 0 R"; 0 means not numbered and gives
      // "null".
      const TkxPDFIndirectObject* target = AStore ? AStore->Find(AObject) : nullptr;
      if (target && target->NewNumber != 0) AOut.append(std::to_string(target->NewNumber)).append(" 0 R");
      else AOut += "null";
      break;
    }
    case okIndirectObject: {
      // NewNumber is not checked here, so the caller has to assign it before writing the object.
      const auto* o = static_cast<const TkxPDFIndirectObject*>(AObject);
      AOut.append("\r\n").append(std::to_string(o->NewNumber)).append(" 0 obj\r\n");
      AppendObjectText(AOut, o->Value.get(), AStore);
      AOut += "\r\nendobj\r\n";
      break;
    }
    default:
      AOut += ScalarText(AObject);
  }
}

// Without a store, references cannot be looked up and come out as "null".
std::string ObjectText(const TkxPDFObject* AObject, const TkxPDFObjectStore* AStore) {
  std::string out;
  AppendObjectText(out, AObject, AStore);
  return out;
}

}  // namespace legacy
