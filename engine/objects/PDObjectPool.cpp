/*
 * Serves pool requests the inline paths cannot finish: empty or full lists, large blocks, and
 * sanitized builds, where pushes and pops happen here. Limits start at zero, so a thread's first
 * pooled free reaches FreeSlow, which arms the cache and its reaper.
 */
#include "engine/objects/PDObjectPool.h"

#include <new>

namespace pdcore {
namespace ObjectPool {

constinit thread_local TThreadCache GCache __attribute__((tls_model("initial-exec"))) = {};

namespace {

void ReleaseAll(TThreadCache& ACache) noexcept {
  for (std::size_t k = 0; k < kClassCount; ++k) {
    TFreeList& list = ACache.Lists[k];
    while (TFreeBlock* block = list.Head) {
      Unpoison(block, ClassSize(k));
      list.Head = block->Next;
      ::operator delete(block);
    }
    list.Count = 0;
    // With a zero limit the inline free falls through to FreeSlow, so nothing is cached again.
    list.Limit = 0;
  }
}

// Empties the thread's lists when the thread ends; later requests go to the heap.
struct TCacheReaper {
  bool Armed = false;
  ~TCacheReaper() {
    GCache.Retired = true;
    ReleaseAll(GCache);
  }
};

thread_local TCacheReaper GReaper;

// The first free on a thread creates its reaper and opens its lists; false once the
// thread is ending.
bool Arm(TThreadCache& ACache) {
  if (ACache.Armed) return true;
  if (ACache.Retired) return false;
  // This write constructs the reaper on the thread and so registers its destructor; without it the
  // lists would not be emptied.
  GReaper.Armed = true;
  ACache.Armed = true;
  for (std::size_t k = 0; k < kClassCount; ++k) ACache.Lists[k].Limit = ClassLimit(k);
  return true;
}

}  // namespace

void* AllocateSlow(std::size_t ASize) {
  if (ASize > kxObjectPoolMaxBlock) return ::operator new(ASize);
  const std::size_t k = ClassOf(ASize);
  TFreeList& list = GCache.Lists[k];
  if (TFreeBlock* block = list.Head) {
    Unpoison(block, ClassSize(k));
    list.Head = block->Next;
    --list.Count;
    return block;
  }
  // The full class size, so that the block can later serve any request of its class: 17 bytes get
  // 32.
  return ::operator new(ClassSize(k));
}

void FreeSlow(void* ABlock, std::size_t ASize) noexcept {
  if (!ABlock) return;
  if (ASize > kxObjectPoolMaxBlock) {
    ::operator delete(ABlock);
    return;
  }
  const std::size_t k = ClassOf(ASize);
  TThreadCache& cache = GCache;
  TFreeList& list = cache.Lists[k];
  // Arm goes first because it sets the limit. After the reaper has run Armed is still true, and
  // the zero limit sends blocks to the heap.
  if (!Arm(cache) || list.Count >= list.Limit) {
    ::operator delete(ABlock);
    return;
  }
  auto* block = static_cast<TFreeBlock*>(ABlock);
  block->Next = list.Head;
  list.Head = block;
  ++list.Count;
  Poison(reinterpret_cast<char*>(block) + kLinkBytes, ClassSize(k) - kLinkBytes);
}

}  // namespace ObjectPool

std::size_t PoolCachedBlocks() noexcept {
  std::size_t n = 0;
  for (const ObjectPool::TFreeList& list : ObjectPool::GCache.Lists) n += list.Count;
  return n;
}

}  // namespace pdcore
