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
#include <cstdint>

#include "engine/objects/PDObjectArena.h"

#if defined(__SANITIZE_ADDRESS__)
#define PD_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PD_POOL_SANITIZED 1
#endif
#endif

#ifdef PD_POOL_SANITIZED
#include <sanitizer/asan_interface.h>
#endif

namespace pdcore {

// Blocks larger than this come straight from the heap.
inline constexpr std::size_t kxObjectPoolMaxBlock = 128;
// The most that one thread keeps cached per size class.
inline constexpr std::size_t kxObjectPoolBytesPerClass = 256 * 1024;

namespace ObjectPool {

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kClassCount = kxObjectPoolMaxBlock / kGranule;

constexpr std::size_t ClassOf(std::size_t ASize) { return ASize == 0 ? 0 : (ASize - 1) / kGranule; }
constexpr std::size_t ClassSize(std::size_t AClass) { return (AClass + 1) * kGranule; }
constexpr uint32_t ClassLimit(std::size_t AClass) {
  return static_cast<uint32_t>(kxObjectPoolBytesPerClass / ClassSize(AClass));
}

struct TFreeBlock {
  TFreeBlock* Next;
};

struct TFreeList {
  TFreeBlock* Head;
  uint32_t Count;
  uint32_t Limit;  // ClassLimit of the list's class, 0 while the thread cannot cache
};

// Trivially destructible, so that it stays usable while the thread's other
// thread-local objects are destroyed.
struct TThreadCache {
  TFreeList Lists[kClassCount];
  bool Armed;
  bool Retired;
};

// Initial-exec: the engine library is linked by its programs, and a look-up through the
// dynamic TLS resolver would cost as much as the free list saves.
extern constinit thread_local TThreadCache GCache __attribute__((tls_model("initial-exec")));

// Under the address sanitizer a block that waits on a free list, or in an arena chunk
// for its first use, is off limits until it is handed out, so that a use after free of
// a pooled object is still reported.
//
// A cached block keeps its link word readable: the leak checker ignores pointers in
// poisoned memory, and would take every block after the list's head for a leak.
inline constexpr std::size_t kLinkBytes = sizeof(TFreeBlock);
inline void Poison(void* ABlock, std::size_t ASize) noexcept {
#ifdef PD_POOL_SANITIZED
  ASAN_POISON_MEMORY_REGION(ABlock, ASize);
#else
  (void)ABlock;
  (void)ASize;
#endif
}

inline void Unpoison(void* ABlock, std::size_t ASize) noexcept {
#ifdef PD_POOL_SANITIZED
  ASAN_UNPOISON_MEMORY_REGION(ABlock, ASize);
#else
  (void)ABlock;
  (void)ASize;
#endif
}

void* AllocateSlow(std::size_t ASize);
void FreeSlow(void* ABlock, std::size_t ASize) noexcept;

}  // namespace ObjectPool

// A block of at least ASize bytes, aligned as operator new aligns (8-aligned when it
// comes from the current arena, which is all that the pooled classes need).
inline void* PoolAllocate(std::size_t ASize) {
  if (TkxObjectArena* arena = ObjectArena::GCurrent; arena && ASize <= kxArenaMaxBlock) {
    if (void* block = arena->Allocate(ASize)) return block;
  }
#ifndef PD_POOL_SANITIZED
  if (ASize <= kxObjectPoolMaxBlock) {
    ObjectPool::TFreeList& list = ObjectPool::GCache.Lists[ObjectPool::ClassOf(ASize)];
    if (ObjectPool::TFreeBlock* block = list.Head) {
      list.Head = block->Next;
      --list.Count;
      return block;
    }
  }
#endif
  return ObjectPool::AllocateSlow(ASize);
}

// Frees a block of PoolAllocate; ASize is the size it was asked for.
inline void PoolFree(void* ABlock, std::size_t ASize) noexcept {
  if (ASize <= kxArenaMaxBlock) {
    if (TkxObjectArena* arena = ObjectArena::Lookup(ABlock)) {
      arena->Free(ABlock, ASize);
      return;
    }
  }
#ifndef PD_POOL_SANITIZED
  if (ABlock && ASize <= kxObjectPoolMaxBlock) {
    ObjectPool::TFreeList& list = ObjectPool::GCache.Lists[ObjectPool::ClassOf(ASize)];
    if (list.Count < list.Limit) {
      auto* block = static_cast<ObjectPool::TFreeBlock*>(ABlock);
      block->Next = list.Head;
      list.Head = block;
      ++list.Count;
      return;
    }
  }
#endif
  ObjectPool::FreeSlow(ABlock, ASize);
}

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
