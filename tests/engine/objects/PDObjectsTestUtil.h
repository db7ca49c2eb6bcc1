#pragma once
// Shared fixtures of the object-model tests: an in-memory output stream, a base
// document with a loaded-file table, and helpers to write objects.
#include <memory>
#include <string>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDCollection.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace pdtest {

// An output stream over memory whose bytes the test reads back.
class TOutput {
public:
  TOutput() : FMem(new rtl::TMemoryStream), FStream(FMem, 0, 0, false, true) {}
  pdcore::TkxStream* Stream() { return &FStream; }
  std::string Text() const { return std::string(FMem->Bytes().begin(), FMem->Bytes().end()); }

private:
  rtl::TMemoryStream* FMem;
  pdcore::TkxMemoryStream FStream;
};

// A base document that behaves as if a file with ASize cross-reference entries was
// loaded: new objects are numbered from its table, and objects it is asked to fetch
// come from FFileObjects (moved out on the first fetch, as a reader parses anew).
class TTestDoc : public pdcore::TkxPDBaseDoc {
public:
  explicit TTestDoc(uint32_t ASize = 0) : FXRef(this, nullptr) { FXRef.AddDefaultEntries(ASize); }
  pdcore::TkxPDXRef* GetReaderXRef() const override { return const_cast<pdcore::TkxPDXRef*>(&FXRef); }

  // The new-object contract: the next number of the loaded table, generation 0.
  uint32_t NextNumber() {
    FXRef.SetLastObjectNumber(FXRef.GetLastObjectNumber() + 1);
    return FXRef.GetLastObjectNumber();
  }
  template <typename T>
  T* Add(std::unique_ptr<T> AObject) {
    T* result = AObject.get();
    AddToCollection(std::move(AObject));
    return result;
  }
  std::vector<std::unique_ptr<pdcore::TkxPDBaseObject>> FFileObjects;
  int FFetchCount = 0;

protected:
  std::unique_ptr<pdcore::TkxPDBaseObject> FetchObject(uint32_t ANumber) override {
    for (auto& object : FFileObjects) {
      if (object && object->GetObjNumber() == ANumber) {
        ++FFetchCount;
        return std::move(object);
      }
    }
    return nullptr;
  }

private:
  pdcore::TkxPDXRef FXRef;
};

// Writes AObject in a full (or incremental) save and returns the bytes.
inline std::string Save(pdcore::TkxPDBaseObject& AObject, pdcore::TkxPDXRef* AXRef = nullptr,
                        bool AOnlyChanged = false, uint32_t* AReturned = nullptr) {
  TOutput out;
  const uint32_t n = AObject.SaveToStream(out.Stream(), AOnlyChanged, AXRef);
  if (AReturned) *AReturned = n;
  return out.Text();
}

}  // namespace pdtest
