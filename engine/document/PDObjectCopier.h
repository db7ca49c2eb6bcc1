#pragma once
// Copies objects of one document into another under new object numbers. It remembers
// every indirect object it has copied, so that an object reached twice is copied once
// and reference cycles end; indirect objects are copied from a work list, not by
// recursion, so long chains of references do not exhaust the stack.
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDValueSlot.h"

namespace pdcore {

class TkxPDBaseDoc;
class TkxPDDictionary;

// A /Parent chain is followed this far looking for inherited resources.
inline constexpr int32_t kxMaxInheritanceDepth = 256;

class TkxPDObjectCopier : public TkxObject {
public:
  // ASource is the document the objects come from (never changed); ATarget receives the
  // copies, numbered after its last object number.
  TkxPDObjectCopier(TkxPDBaseDoc* ATarget, TkxPDBaseDoc* ASource);
  ~TkxPDObjectCopier() override;

  // The copy of AObj: a new direct object for a direct one, a new reference to the copy
  // for an indirect one; null when the copy is nothing (nothing, a /Pages node, an
  // indirect reference handed in as such, lexer tokens). Indirect objects reached from
  // AObj are all copied before this returns.
  std::unique_ptr<TkxPDBaseObject> Copy(TkxPDBaseObject* AObj);
  // The new number of source object ANumber, or 0 when it has not been copied.
  uint32_t CopiedNumber(uint32_t ANumber) const;
  TkxPDBaseDoc* GetTarget() const { return FTarget; }
  TkxPDBaseDoc* GetSource() const { return FSource; }

private:
  struct TPending {
    TkxPDBaseObject* Source;
    uint32_t Number;
    // The source object when it was read for this copy alone (see
    // TkxPDBaseDoc::GetObjectTransient): freed once it is copied.
    std::unique_ptr<TkxPDBaseObject> Held;
  };

  // The copy of a value standing in a container: a reference to the (queued) copy of a
  // referenced object, a deep copy of a direct one; null for nothing.
  std::unique_ptr<TkxPDBaseObject> CopyValue(TkxPDBaseObject* AValue);
  TkxValueSlot CopySlot(const TkxValueSlot& AValue);
  std::unique_ptr<TkxPDBaseObject> CopyDirect(TkxPDBaseObject* AObj);
  std::unique_ptr<TkxPDDictionary> CopyDict(const TkxPDDictionary& ASource, uint32_t ANumber);
  std::unique_ptr<TkxPDBaseObject> CopyStream(TkxPDBaseObject* ASource, uint32_t ANumber);
  // The new number for source object AObj, numbered ASourceNumber in its document
  // (queued for copying on first sight, with AHeld when AObj was read for the copy
  // alone); kxDirectObjNumber: a direct stream, not remembered.
  uint32_t Reserve(TkxPDBaseObject* AObj, uint32_t ASourceNumber, std::unique_ptr<TkxPDBaseObject> AHeld = nullptr);
  // The copy of a reference to source object ANumber: a reference to its queued copy,
  // null when it copies as nothing.
  TkxValueSlot CopyReference(uint32_t ANumber);
  void Drain();
  std::unique_ptr<TkxPDBaseObject> MakeIndirect(TkxPDBaseObject* ASource, uint32_t ANumber);
  // The resources a dictionary without its own inherits along its /Parent chain.
  TkxPDBaseObject* InheritedResources(const TkxPDDictionary& ADict) const;

  TkxPDBaseDoc* FTarget;
  TkxPDBaseDoc* FSource;
  std::unordered_map<uint32_t, uint32_t> FCopied;
  std::deque<TPending> FPending;
};

}  // namespace pdcore
