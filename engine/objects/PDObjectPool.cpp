#include "engine/objects/PDObjectPool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PD_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PD_POOL_ASAN 1
#endif
#endif
#ifdef PD_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace pdcore {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = kxObjectPoolMaxBlock / kGranule;

constexpr std::size_t ClassSize(std::size_t AClass) { return (AClass + 1) * kGranule; }
constexpr std::size_t ClassOf(std::size_t ASize) { return ASize == 0 ? 0 : (ASize - 1) / kGranule; }
struct TClassLimits {
  uint32_t Blocks[kClassCount];
};
constexpr TClassLimits MakeClassLimits() {
  TClassLimits t{};
  for (std::size_t k = 0; k < kClassCount; ++k)
    t.Blocks[k] = static_cast<uint32_t>(kxObjectPoolBytesPerClass / ClassSize(k));
  return t;
}
constexpr TClassLimits kClassLimits = MakeClassLimits();

struct TFreeBlock {
  TFreeBlock* Next;
};

struct TFreeList {
  TFreeBlock* Head;
  uint32_t Count;
};

// Trivially destructible, so that it stays usable while the thread's other
// thread-local objects are destroyed; Retired sends every later request to the heap.
struct TThreadCache {
  TFreeList Lists[kClassCount];
  bool Armed;
  bool Retired;
};

// Initial-exec: the engine library is linked by its programs, and a look-up through
// the dynamic TLS resolver would cost as much as the free list saves.
thread_local TThreadCache GCache __attribute__((tls_model("initial-exec")));

// A cached block is off limits to the sanitizer until it is handed out again, so that a
// use after free of a pooled object is still reported.
inline void Poison(void* ABlock, std::size_t ASize) {
#ifdef PD_POOL_ASAN
  ASAN_POISON_MEMORY_REGION(ABlock, ASize);
#else
  (void)ABlock;
  (void)ASize;
#endif
}

inline void Unpoison(void* ABlock, std::size_t ASize) {
#ifdef PD_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(ABlock, ASize);
#else
  (void)ABlock;
  (void)ASize;
#endif
}

void ReleaseAll(TThreadCache& ACache) noexcept {
  for (std::size_t k = 0; k < kClassCount; ++k) {
    TFreeList& list = ACache.Lists[k];
    while (TFreeBlock* block = list.Head) {
      Unpoison(block, ClassSize(k));
      list.Head = block->Next;
      ::operator delete(block, ClassSize(k));
    }
    list.Count = 0;
  }
}

// Empties the thread's lists when the thread ends.
struct TCacheReaper {
  bool Armed = false;
  ~TCacheReaper() {
    ReleaseAll(GCache);
    GCache.Retired = true;
  }
};

thread_local TCacheReaper GReaper;

// The first use on a thread creates its reaper; false once the thread is ending.
inline bool Usable(TThreadCache& ACache) {
  if (ACache.Armed) return true;
  if (ACache.Retired) return false;
  GReaper.Armed = true;
  ACache.Armed = true;
  return true;
}

}  // namespace

void* PoolAllocate(std::size_t ASize) {
  if (ASize > kxObjectPoolMaxBlock) return ::operator new(ASize);
  const std::size_t k = ClassOf(ASize);
  TThreadCache& cache = GCache;
  TFreeList& list = cache.Lists[k];
  if (TFreeBlock* block = list.Head) {
    Unpoison(block, ClassSize(k));
    list.Head = block->Next;
    --list.Count;
    return block;
  }
  return ::operator new(ClassSize(k));
}

void PoolFree(void* ABlock, std::size_t ASize) noexcept {
  if (!ABlock) return;
  if (ASize > kxObjectPoolMaxBlock) {
    ::operator delete(ABlock, ASize);
    return;
  }
  const std::size_t k = ClassOf(ASize);
  TThreadCache& cache = GCache;
  TFreeList& list = cache.Lists[k];
  if (cache.Retired || list.Count >= kClassLimits.Blocks[k] || !Usable(cache)) {
    ::operator delete(ABlock, ClassSize(k));
    return;
  }
  auto* block = static_cast<TFreeBlock*>(ABlock);
  block->Next = list.Head;
  list.Head = block;
  ++list.Count;
  Poison(block, ClassSize(k));
}

std::size_t PoolCachedBlocks() noexcept {
  std::size_t n = 0;
  for (const TFreeList& list : GCache.Lists) n += list.Count;
  return n;
}

}  // namespace pdcore
