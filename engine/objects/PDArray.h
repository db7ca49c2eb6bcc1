#pragma once
// PDF arrays and their element storage, which clones of an array share.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDCompactVector.h"
#include "engine/objects/PDValueSlot.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDString;

// Element storage; owns its elements. Indirect references among them are resolved
// through the parent document. Scalars read from a file stay in their slots until a
// caller asks for them as objects (see TkxValueSlot).
class TkxArray : public TkxPooled {
public:
  explicit TkxArray(TkxPDBaseDoc* AParentDoc = nullptr) : FParentDoc(AParentDoc) {}
  TkxArray(const TkxArray&) = delete;
  TkxArray& operator=(const TkxArray&) = delete;

  // The count shared by the arrays over this storage (RefPtr calls these).
  int32_t IncRef() noexcept { return ++FRefCount; }
  int32_t DecRef() noexcept { return --FRefCount; }
  int32_t GetRefCount() const noexcept { return FRefCount; }

  void Add(std::unique_ptr<TkxPDBaseObject> AElement);
  void Add(TkxValueSlot AElement);
  // Appends every element of AElements in order, taking them over (the span is left
  // holding empty slots); the storage grows once.
  void AddRange(std::span<TkxValueSlot> AElements);
  // Before position AIndex (0..length); rtl::EListError outside that range.
  void Insert(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex);
  // Removes and frees one element; nothing outside the range.
  void Remove(int32_t AIndex);
  // Removes and frees, in one pass, every element for which APredicate (given the
  // element itself, references unresolved) is true; the others keep their order. The
  // count removed.
  int32_t RemoveIf(const std::function<bool(const TkxPDBaseObject*)>& APredicate);
  // The element, a reference resolved through the parent document; null outside the
  // range or when the referenced object cannot be had. The caller never frees it.
  TkxPDBaseObject* Get(int32_t AIndex) const;
  // The element itself, references unresolved.
  TkxPDBaseObject* GetRefObj(int32_t AIndex) const;
  // The slot of element AIndex, which must be in the range: its scalar is read without
  // making an object of it.
  const TkxValueSlot& Slot(int32_t AIndex) const { return FElements[static_cast<size_t>(AIndex)]; }
  int32_t Length() const { return static_cast<int32_t>(FElements.size()); }
  TkxPDBaseDoc* GetParentDoc() const { return FParentDoc; }
  void SetParentDoc(TkxPDBaseDoc* AValue) { FParentDoc = AValue; }

private:
  TkxPDBaseDoc* FParentDoc;
  TkxCompactVector<TkxValueSlot> FElements;
  int32_t FRefCount = 0;
};

using TkxArrayRef = rtl::RefPtr<TkxArray>;

class TkxPDArray : public TkxPDBaseObject {
public:
  TkxPDArray(TkxPDBaseDoc* AParentDoc, uint32_t AObjNumber, uint32_t AGenNumber);
  explicit TkxPDArray(TkxPDBaseDoc* AParentDoc = nullptr);
  // Over existing storage, which may be shared with other arrays.
  TkxPDArray(TkxArrayRef AStorage, uint32_t AObjNumber, uint32_t AGenNumber);
  explicit TkxPDArray(TkxArrayRef AStorage);

  // The storage's operations, then changed.
  void Add(std::unique_ptr<TkxPDBaseObject> AElement);
  void Insert(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex);
  void Remove(int32_t AIndex);
  // See TkxArray::RemoveIf; marks the array changed when something went.
  int32_t RemoveIf(const std::function<bool(const TkxPDBaseObject*)>& APredicate);
  // Replaces element AIndex (frees the old one); does not mark the array changed.
  void SetValue(std::unique_ptr<TkxPDBaseObject> AObject, int32_t AIndex);

  TkxPDBaseObject* Get(int32_t AIndex) const { return FArray->Get(AIndex); }
  TkxPDBaseObject* GetRefObj(int32_t AIndex) const { return FArray->GetRefObj(AIndex); }
  int32_t GetLength() const { return FArray->Length(); }
  TkxPDBaseDoc* GetParentDoc() const { return FArray->GetParentDoc(); }
  void SetParentDoc(TkxPDBaseDoc* AValue) { FArray->SetParentDoc(AValue); }
  const TkxArrayRef& GetStorage() const { return FArray; }
  // A clone of Get / GetRefObj, or a new direct null; the caller owns it.
  std::unique_ptr<TkxPDBaseObject> GetClone(int32_t AIndex) const;
  std::unique_ptr<TkxPDBaseObject> GetRefObjClone(int32_t AIndex) const;
  // Appends every indirect reference, in element order, descending into direct
  // arrays and dictionaries (not into referenced objects).
  void GetIndirectRefs(TkxPDBaseObjects& AList) const;
  // The same as object numbers, making no objects of the references.
  void GetIndirectRefNumbers(std::vector<uint32_t>& AList) const;

  bool IsArray() const override { return true; }
  // Shares the storage: changes through either array show in both.
  std::unique_ptr<TkxPDBaseObject> Clone() const override;
  // Appends copies of the source's elements (containers deep, stream data shared).
  void Assign(const TkxPDBaseObject& ASourceObj) override;
  uint32_t SaveToStream(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  // Output in which no string is encrypted (the trailer's /ID).
  uint32_t WriteIDWithoutEncrypting(TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef);
  // Writes one string value encrypted, with this array's key numbers.
  uint32_t WriteEncryptedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged,
                                TkxPDXRef* XRef);

protected:
  bool SavesInSteps() const override { return true; }
  void SaveBegin(TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  uint32_t SaveEnd(const TkxSaveStep& AStep, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override;
  void WriteReferencedString(TkxPDString& AString, TkxStream* Stream, bool OnlyChanged, TkxPDXRef* XRef) override {
    WriteEncryptedString(AString, Stream, OnlyChanged, XRef);
  }

private:
  // Set while WriteIDWithoutEncrypting runs.
  static constexpr uint16_t kfWritePlain = kfOwn1;

  TkxArrayRef FArray;
};

// Appends AValue to AList when it is an indirect reference, or the references inside it
// when it is a direct array or dictionary (one step of GetIndirectRefs).
void CollectIndirectRefs(TkxPDBaseObject* AValue, TkxPDBaseObjects& AList);
void CollectIndirectRefs(const TkxValueSlot& AValue, TkxPDBaseObjects& AList);
// The same with object numbers, making no objects of the references.
void CollectIndirectRefNumbers(const TkxValueSlot& AValue, std::vector<uint32_t>& AList);

// A copy of ASource made the way containers copy their elements in Assign: a new
// object of the source's kind (containers and stream objects with AParentDoc as their
// document) that Assigns from the source.
std::unique_ptr<TkxPDBaseObject> AssignedCopy(const TkxPDBaseObject& ASource, TkxPDBaseDoc* AParentDoc);

}  // namespace pdcore
