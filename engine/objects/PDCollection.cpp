#include "engine/objects/PDCollection.h"

#include <algorithm>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDXRef.h"

namespace pdcore {

TkxPDCollection::TkxPDCollection(TkxPDBaseDoc* AParentDoc) : FParentDoc(AParentDoc) {
  TkxPDXRef* xref = AParentDoc ? AParentDoc->GetReaderXRef() : nullptr;
  FItems.resize(xref ? xref->GetSize() : 0);
}

TkxPDCollection::~TkxPDCollection() {
  // Objects moved into a container belong to it now. They leave their slots before any
  // object is freed, so that none is looked at after its container has freed it.
  for (auto& item : FItems)
    if (item && item->GetObjNumber() == kxDirectObjNumber) (void)item.release();
  for (auto& item : FItems) item.reset();
}

void TkxPDCollection::Grow() {
  const size_t capacity = FItems.size();
  // A quarter more, and at least one slot: a quarter of a small table is 0.
  FItems.resize(capacity + std::max<size_t>(capacity / 4, 1));
}

std::unique_ptr<TkxPDBaseObject> TkxPDCollection::Add(std::unique_ptr<TkxPDBaseObject> Value) {
  if (!Value) throw PDBaseExceptions::ExInvalidObject();
  const uint32_t number = Value->GetObjNumber();
  // Direct objects have no slot; object numbers are bounded like the table's entries.
  if (number >= kxMaxXRefEntries) throw PDBaseExceptions::ExInvalidObject();
  while (number >= FItems.size()) Grow();
  std::swap(FItems[number], Value);
  return Value;
}

TkxPDBaseObject* TkxPDCollection::GetObject(uint32_t ObjectNumber) const {
  return ObjectNumber < FItems.size() ? FItems[ObjectNumber].get() : nullptr;
}

std::unique_ptr<TkxPDBaseObject> TkxPDCollection::Extract(uint32_t ObjectNumber) {
  if (ObjectNumber >= FItems.size()) return nullptr;
  return std::move(FItems[ObjectNumber]);
}

}  // namespace pdcore
