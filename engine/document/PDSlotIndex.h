#pragma once
// Which slots of a list are still in use once some have been emptied, with the two
// look-ups a list with holes needs: the slot of the k-th used entry and the number of
// used entries before a slot. Both, and emptying a slot, take O(log n), so that many
// removals cost O(n log n) where closing each gap at once would cost O(n) apiece.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdcore {

class TkxPDSlotIndex {
public:
  // ASize slots, all in use.
  void Reset(size_t ASize);
  void Clear();
  size_t GetSize() const { return FSize; }
  size_t GetUsed() const { return FUsed; }
  // ASlot (below GetSize, in use) becomes empty.
  void Remove(size_t ASlot);
  // The number of used slots before ASlot.
  size_t Rank(size_t ASlot) const;
  // The slot of used entry ARank (0-based, below GetUsed).
  size_t Select(size_t ARank) const;

private:
  // Fenwick tree over the use counts, 1-based.
  std::vector<uint32_t> FTree;
  size_t FSize = 0;
  size_t FUsed = 0;
  size_t FTopStep = 0;
};

}  // namespace pdcore
