#include "engine/document/PDSlotIndex.h"

namespace pdcore {

void TkxPDSlotIndex::Reset(size_t ASize) {
  FSize = ASize;
  FUsed = ASize;
  FTree.assign(ASize + 1, 1);
  FTree[0] = 0;
  // Each node adds its count to its parent once: O(n) in place of n updates.
  for (size_t i = 1; i <= ASize; ++i) {
    const size_t parent = i + (i & (~i + 1));
    if (parent <= ASize) FTree[parent] += FTree[i];
  }
  FTopStep = 1;
  while (FTopStep * 2 <= ASize) FTopStep *= 2;
  if (ASize == 0) FTopStep = 0;
}

void TkxPDSlotIndex::Clear() {
  FTree.clear();
  FTree.shrink_to_fit();
  FSize = 0;
  FUsed = 0;
  FTopStep = 0;
}

void TkxPDSlotIndex::Remove(size_t ASlot) {
  if (ASlot >= FSize) return;
  for (size_t i = ASlot + 1; i <= FSize; i += i & (~i + 1)) --FTree[i];
  --FUsed;
}

size_t TkxPDSlotIndex::Rank(size_t ASlot) const {
  size_t sum = 0;
  for (size_t i = ASlot < FSize ? ASlot : FSize; i > 0; i -= i & (~i + 1)) sum += FTree[i];
  return sum;
}

size_t TkxPDSlotIndex::Select(size_t ARank) const {
  // Descends from the largest power of two: the last position whose prefix holds no
  // more than ARank used slots is the one just before the slot sought.
  size_t position = 0;
  size_t remaining = ARank + 1;
  for (size_t step = FTopStep; step > 0; step /= 2) {
    const size_t next = position + step;
    if (next <= FSize && FTree[next] < remaining) {
      position = next;
      remaining -= FTree[next];
    }
  }
  return position;
}

}  // namespace pdcore
