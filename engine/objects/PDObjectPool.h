#pragma once
// Memory for PDF objects and their container storage. Parsing makes and frees millions of
// small objects; the general heap spends a third of a parse on them. Blocks of a few
// small sizes are kept on per-thread free lists and reused.
//
// Each block is an ordinary heap block of its size class, so it may be freed on any
// thread: it simply joins that thread's list. A list keeps at most
// kxObjectPoolBytesPerClass bytes; beyond that blocks go back to the heap, and a
// thread's lists are emptied when the thread ends, so freeing a large document leaves
// little behind.
#include <cstddef>

namespace pdcore {

// Blocks larger than this come straight from the heap.
inline constexpr std::size_t kxObjectPoolMaxBlock = 128;
// The most that one thread keeps cached per size class.
inline constexpr std::size_t kxObjectPoolBytesPerClass = 256 * 1024;

// A block of at least ASize bytes, aligned as operator new aligns.
void* PoolAllocate(std::size_t ASize);
// Frees a block of PoolAllocate; ASize is the size it was asked for.
void PoolFree(void* ABlock, std::size_t ASize) noexcept;
// Blocks cached by the calling thread, over all size classes (for tests).
std::size_t PoolCachedBlocks() noexcept;

// Class-level allocation through the pool: a class that derives from this uses it for
// itself and every derived class (the size passed on delete is the dynamic type's,
// since the destructors of these classes are virtual).
class TkxPooled {
public:
  static void* operator new(std::size_t ASize) { return PoolAllocate(ASize); }
  static void operator delete(void* ABlock, std::size_t ASize) noexcept { PoolFree(ABlock, ASize); }
};

}  // namespace pdcore
