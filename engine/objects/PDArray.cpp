/*
 * Stores the elements of PDF arrays and writes the arrays out. TkxArray owns the slots, and
 * TkxPDArray is an object with a number and flags over that counted storage, so several arrays can
 * show the same elements. Get follows a reference through the storage's document, while GetRefObj
 * returns the reference itself. Saving has two halves: SaveBegin settles the number, the key
 * number and the references in a TkxSaveStep, and SaveEnd writes the text from that step.
 */
#include "engine/objects/PDArray.h"

#include <iterator>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcore {

// ---- TkxArray

void TkxArray::Add(std::unique_ptr<TkxPDBaseObject> AElement) { FElements.push_back(std::move(AElement)); }

void TkxArray::Add(TkxValueSlot AElement) { FElements.push_back(std::move(AElement)); }

// AElements must not be a view of this storage, since reserving may move the slots it points to.
void TkxArray::AddRange(std::span<TkxValueSlot> AElements) {
  FElements.reserve(FElements.size() + AElements.size());
  for (TkxValueSlot& element : AElements) FElements.push_back(std::move(element));
}

void TkxArray::Insert(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex) {
  // AIndex equal to the length is allowed and appends.
  if (AIndex < 0 || AIndex > Length())
    throw rtl::EListError(rtl::FormatMessage(rtl::consts::SListIndexError, {std::to_string(AIndex)}));
  FElements.insert(FElements.begin() + AIndex, TkxValueSlot(std::move(AObject)));
}

void TkxArray::Remove(int32_t AIndex) {
  if (AIndex >= 0 && AIndex < Length()) FElements.erase(FElements.begin() + AIndex);
}

int32_t TkxArray::RemoveIf(const std::function<bool(const TkxPDBaseObject*)>& APredicate) {
  return static_cast<int32_t>(
      FElements.erase_if([&](const TkxValueSlot& AElement) { return APredicate(AElement.get()); }));
}

TkxPDBaseObject* TkxArray::Get(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Length()) return nullptr;
  const TkxValueSlot& slot = FElements[static_cast<size_t>(AIndex)];
  uint32_t number;
  // The number is read from the slot without making a reference object. With no parent document
  // the reference itself is returned below.
  if (FParentDoc && slot.IsReference(number)) return FParentDoc->GetObject(number);
  return slot.get();
}

TkxPDBaseObject* TkxArray::GetRefObj(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Length()) return nullptr;
  return FElements[AIndex].get();
}

// ---- TkxPDArray

TkxPDArray::TkxPDArray(TkxPDBaseDoc* AParentDoc, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber), FArray(new TkxArray(AParentDoc)) {}

TkxPDArray::TkxPDArray(TkxPDBaseDoc* AParentDoc)
    : TkxPDArray(AParentDoc, kxDirectObjNumber, kxDirectObjNumber) {}

// A null AStorage is replaced by new, empty storage that has no document, so the other methods can
// use FArray unchecked.
TkxPDArray::TkxPDArray(TkxArrayRef AStorage, uint32_t AObjNumber, uint32_t AGenNumber)
    : TkxPDBaseObject(AObjNumber, AGenNumber),
      FArray(AStorage ? std::move(AStorage) : TkxArrayRef(new TkxArray())) {}

TkxPDArray::TkxPDArray(TkxArrayRef AStorage)
    : TkxPDArray(std::move(AStorage), kxDirectObjNumber, kxDirectObjNumber) {}

void TkxPDArray::Add(std::unique_ptr<TkxPDBaseObject> AElement) {
  FArray->Add(std::move(AElement));
  SetIsChanged(true);
}

void TkxPDArray::Insert(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex) {
  FArray->Insert(std::move(AObject), AIndex);
  SetIsChanged(true);
}

void TkxPDArray::Remove(int32_t AIndex) {
  FArray->Remove(AIndex);
  SetIsChanged(true);
}

int32_t TkxPDArray::RemoveIf(const std::function<bool(const TkxPDBaseObject*)>& APredicate) {
  const int32_t removed = FArray->RemoveIf(APredicate);
  // An array from which nothing went stays unmarked, so an incremental save does not write it
  // again for this.
  if (removed > 0) SetIsChanged(true);
  return removed;
}

void TkxPDArray::SetValue(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex) {
  // In an array of 2 elements, AIndex 2 removes nothing and appends, while 3 makes Insert throw
  // rtl::EListError.
  FArray->Remove(AIndex);
  FArray->Insert(std::move(AObject), AIndex);
}

std::unique_ptr<TkxPDBaseObject> TkxPDArray::GetClone(int32_t AIndex) const {
  TkxPDBaseObject* element = Get(AIndex);
  return element ? element->Clone() : std::make_unique<TkxPDNull>();
}

std::unique_ptr<TkxPDBaseObject> TkxPDArray::GetRefObjClone(int32_t AIndex) const {
  TkxPDBaseObject* element = GetRefObj(AIndex);
  return element ? element->Clone() : std::make_unique<TkxPDNull>();
}

void TkxPDArray::GetIndirectRefs(TkxPDBaseObjects& AList) const {
  // Held during the whole loop, because a direct array inside this one comes back to this method.
  TkxNestingGuard guard;
  for (int32_t i = 0; i < GetLength(); ++i) CollectIndirectRefs(FArray->Slot(i), AList);
}

void TkxPDArray::GetIndirectRefNumbers(std::vector<uint32_t>& AList) const {
  TkxNestingGuard guard;
  for (int32_t i = 0; i < GetLength(); ++i) CollectIndirectRefNumbers(FArray->Slot(i), AList);
}

void CollectIndirectRefs(TkxPDBaseObject* AValue, TkxPDBaseObjects& AList) {
  if (!AValue) return;
  // A reference is listed and not followed, so objects that refer to each other cannot make the
  // descent endless.
  if (AValue->IsIndirectRef())
    AList.push_back(AValue);
  else if (AValue->IsArray())
    static_cast<TkxPDArray*>(AValue)->GetIndirectRefs(AList);
  else if (AValue->IsDict())
    static_cast<TkxPDDictionary*>(AValue)->GetIndirectRefs(AList);
}

void CollectIndirectRefs(const TkxValueSlot& AValue, TkxPDBaseObjects& AList) {
  // Only references become objects here: a list of references must hold objects.
  const TkxValueSlot::TKind kind = AValue.Kind();
  if (kind == TkxValueSlot::TKind::Reference) AList.push_back(AValue.get());
  else if (kind == TkxValueSlot::TKind::Object) CollectIndirectRefs(AValue.Object(), AList);
}

void CollectIndirectRefNumbers(const TkxValueSlot& AValue, std::vector<uint32_t>& AList) {
  uint32_t number;
  if (AValue.IsReference(number)) {
    AList.push_back(number);
    return;
  }
  // Scalars kept in the slot hold no references; only arrays and dictionaries are searched
  // further.
  const TkxPDBaseObject* object = AValue.Object();
  if (!object) return;
  if (object->IsArray())
    static_cast<const TkxPDArray*>(object)->GetIndirectRefNumbers(AList);
  else if (object->IsDict())
    static_cast<const TkxPDDictionary*>(object)->GetIndirectRefNumbers(AList);
}

std::unique_ptr<TkxPDBaseObject> TkxPDArray::Clone() const {
  auto clone = std::make_unique<TkxPDArray>(FArray, GetObjNumber(), GetGenNumber());
  // The changed flag belongs to the array object and not to the shared storage, so it is carried
  // over by hand. Afterwards, a change made through one array marks only that one.
  clone->SetFlag(kfChanged, GetIsChanged());
  return clone;
}

void TkxPDArray::Assign(const TkxPDBaseObject& ASourceObj) {
  TkxNestingGuard guard;
  // Elements already here are kept: assigning [1 2] to [0] gives [0 1 2].
  TkxPDBaseObject::Assign(ASourceObj);
  if (!ASourceObj.IsArray()) return;
  const auto& source = static_cast<const TkxPDArray&>(ASourceObj);
  // Copy first: the source may share this array's storage. A scalar in a slot copies as
  // the object made and assigned from it would.
  std::vector<TkxValueSlot> copies;
  copies.reserve(static_cast<size_t>(source.GetLength()));
  // Appending inside this loop would lengthen a source with the same storage while it is read, and
  // the loop would never end.
  for (int32_t i = 0; i < source.GetLength(); ++i) {
    const TkxValueSlot& element = source.FArray->Slot(i);
    const TkxPDBaseObject* object = element.Object();
    copies.push_back(element.IsInline() ? element.Copy()
                     : object           ? TkxValueSlot(AssignedCopy(*object, GetParentDoc()))
                                        : TkxValueSlot());
  }
  FArray->AddRange(copies);
}

uint32_t TkxPDArray::SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  return SaveGraph(Stream, OnlyChanged, XRef);
}

uint32_t TkxPDArray::WriteIDWithoutEncrypting(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  // The destructor clears the flag even when SaveGraph throws; left set, it would make later saves
  // of this array write their strings unencrypted.
  struct TPlain {
    TkxPDArray& Array;
    ~TPlain() { Array.SetFlag(kfWritePlain, false); }
  } plain{*this};
  SetFlag(kfWritePlain, true);
  return SaveGraph(Stream, OnlyChanged, XRef);
}

uint32_t TkxPDArray::WriteEncryptedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged,
                                          TkxPDXRef* XRef) {
  return WriteStringWithKey(AString, GetParentDoc(), Stream, OnlyChanged, XRef);
}

void TkxPDArray::SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  TkxPDBaseDoc* doc = GetParentDoc();
  AStep.Doc = doc;
  // Taken before TakeNextNumber replaces it, because SaveEnd puts it back when the array turns out
  // not to need writing.
  AStep.RememberedNumber = GetObjNumber();
  if (!IsDirectObject()) {
    TakeNextNumber(XRef);
    SetIsWritten(true);
    AStep.TookNumber = true;
  }
  // A direct array has no number of its own and uses the one its container passed down with
  // SetValidObjNumber. An indirect one uses the number just taken, so this must follow
  // TakeNextNumber.
  AStep.KeyNumber = IsDirectObject() ? GetValidObjNumber() : GetObjNumber();
  const bool plain = GetFlag(kfWritePlain);
  // WriteIDWithoutEncrypting sets the plain flag, which turns off both the encryption of strings
  // here and the passing on of the key number.
  AStep.EncryptStrings = !plain && doc && doc->IsEncryptingOnSave();
  AStep.PassKeyNumber = !plain;
  // A null object referred to from an array is not written.
  AStep.SkipNulls = true;
  // Without a document the numbers could not be resolved, so none are listed.
  if (doc) GetIndirectRefNumbers(AStep.Refs);
}

uint32_t TkxPDArray::SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) {
  const bool indirect = AStep.TookNumber;
  uint32_t written = 0;
  const bool changed = GetIsChanged();
  // A full save writes the array in any case, an incremental one only when it is marked changed.
  if (!OnlyChanged || changed) {
    if (indirect) written += WriteObjHeader(Stream, XRef);
    written += WriteText(Stream, "[ ");
    for (int32_t i = 0; i < GetLength(); ++i) {
      const TkxValueSlot& slot = FArray->Slot(i);
      TkxPDBaseObject* element = slot.Object();
      // Inline scalars come first, since they are written from the slot and need no object.
      if (slot.IsInline()) {
        written += WriteInlineValue(slot, AStep.Doc, OnlyChanged, Stream);
      } else if (element && element->IsIndirectRef()) {
        written += WriteReference(element->GetObjNumber(), AStep.Doc, OnlyChanged, Stream);
      } else if (element) {
        // The whole array is written again, so its direct elements must be too. An unchanged
        // nested array would otherwise write nothing in an incremental save and leave a gap.
        if (changed) element->SetIsChanged(true);
        if (AStep.EncryptStrings && element->IsString()) {
          WriteEncryptedString(static_cast<TkxPDString&>(*element), Stream, OnlyChanged, XRef);
        } else {
          // Passes the number down, so that strings in nested arrays use the key number of the
          // indirect object around them.
          if (AStep.PassKeyNumber) element->SetValidObjNumber(AStep.KeyNumber);
          written += element->SaveToStream(Stream, OnlyChanged, XRef);
        }
      }
      written += WriteText(Stream, " ");
    }
    // An array without elements comes out as "[ ]", the first space being part of the opening
    // text.
    written += WriteText(Stream, indirect ? "]\r\nendobj\r\n" : "]");
  } else if (indirect) {
    // Unchanged in an incremental save: the old number again (the taken one stays used).
    SetObjNumber(AStep.RememberedNumber);
  }
  return written;
}

// ---- Copies for Assign

std::unique_ptr<TkxPDBaseObject> AssignedCopy(const TkxPDBaseObject& ASource, TkxPDBaseDoc* AParentDoc) {
  // The copy starts as a blank object of the source's kind and is filled by its own Assign. For an
  // array that copies the elements one by one, whereas Clone would share the storage.
  std::unique_ptr<TkxPDBaseObject> copy;
  switch (ASource.GetType()) {
    // The values given here and in the cases below are placeholders until Assign runs.
    case otBoolean: copy = std::make_unique<TkxPDBoolean>(false); break;
    case otInteger: copy = std::make_unique<TkxPDInteger>(0); break;
    case otReal: copy = std::make_unique<TkxPDReal>(0.0); break;
    case otString: copy = std::make_unique<TkxPDString>(std::string(), false); break;
    case otName: copy = std::make_unique<TkxPDName>(std::string_view()); break;
    // The new container gets AParentDoc, so references inside it resolve in the receiving document
    // and not in the source's.
    case otArray: copy = std::make_unique<TkxPDArray>(AParentDoc); break;
    case otDict: copy = std::make_unique<TkxPDDictionary>(AParentDoc); break;
    case otIndirectRef: copy = std::make_unique<TkxPDIndirectRef>(0, 0); break;
    case otStream: copy = std::make_unique<TkxPDStream>(AParentDoc); break;
    case otNull: copy = std::make_unique<TkxPDNull>(); break;
    default: return ASource.Clone();  // tokens keep their text
  }
  copy->Assign(ASource);
  return copy;
}

}  // namespace pdcore
