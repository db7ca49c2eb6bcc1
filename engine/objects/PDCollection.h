#pragma once
// The document's object table: its indirect objects by object number.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/PDBaseObject.h"

namespace pdcore {

class TkxPDBaseDoc;

// Owns every object stored in it, except objects whose number has become
// kxDirectObjNumber by the time the table is destroyed: they were moved into a
// container, which owns them now, and are only dropped from their slots.
class TkxPDCollection : public TkxObject {
public:
  // As many slots as the document's cross-reference table has entries.
  explicit TkxPDCollection(TkxPDBaseDoc* AParentDoc);
  ~TkxPDCollection() override;
  TkxPDCollection(const TkxPDCollection&) = delete;
  TkxPDCollection& operator=(const TkxPDCollection&) = delete;

  // Stores Value in the slot of its object number, growing the table as needed.
  // PDBaseExceptions::ExInvalidObject without an object. An object already in that
  // slot is handed back to the caller, who is responsible for it.
  std::unique_ptr<TkxPDBaseObject> Add(std::unique_ptr<TkxPDBaseObject> Value);
  // Null for an empty slot and for numbers at or beyond the capacity.
  TkxPDBaseObject* GetObject(uint32_t ObjectNumber) const;
  // Takes an object out of its slot; the caller owns it.
  std::unique_ptr<TkxPDBaseObject> Extract(uint32_t ObjectNumber);
  uint32_t GetCapacity() const { return static_cast<uint32_t>(FItems.size()); }
  TkxPDBaseDoc* GetParentDoc() const { return FParentDoc; }

private:
  void Grow();

  std::vector<std::unique_ptr<TkxPDBaseObject>> FItems;
  TkxPDBaseDoc* FParentDoc;
};

}  // namespace pdcore
