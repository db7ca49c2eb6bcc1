#include "engine/objects/PDObjectArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include "engine/objects/PDObjectPool.h"

namespace pdcore {
namespace ObjectArena {

namespace {
std::atomic<TLeaf*> GRootTable[std::size_t{1} << kRootBits] = {};
}  // namespace
std::atomic<TLeaf*>* const GRoot = GRootTable;
constinit thread_local TkxObjectArena* GCurrent __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

std::mutex GMapLock;

std::atomic<TkxObjectArena*>* SlotOf(std::uintptr_t AAddress, bool ACreate) {
  const std::uintptr_t root = AAddress >> (kGranuleShift + kLeafBits);
  if (root >= (std::uintptr_t{1} << kRootBits)) return nullptr;
  TLeaf* leaf = GRoot[root].load(std::memory_order_acquire);
  if (!leaf) {
    if (!ACreate) return nullptr;
    // Leaves stay for the process's life: a reader may be looking at one without a lock.
    leaf = new (std::nothrow) TLeaf{};
    if (!leaf) return nullptr;
    GRoot[root].store(leaf, std::memory_order_release);
  }
  return &leaf->Slots[(AAddress >> kGranuleShift) & ((std::uintptr_t{1} << kLeafBits) - 1)];
}

// Marks the granules of [AStart, AStart + ASize) as AArena's (null: nobody's); false when
// the range cannot be recorded.
bool MapRange(char* AStart, std::size_t ASize, TkxObjectArena* AArena) {
  std::lock_guard<std::mutex> lock(GMapLock);
  const auto start = reinterpret_cast<std::uintptr_t>(AStart);
  for (std::uintptr_t at = start; at < start + ASize; at += kxArenaGranule) {
    std::atomic<TkxObjectArena*>* slot = SlotOf(at, AArena != nullptr);
    if (!slot) return false;
    slot->store(AArena, std::memory_order_release);
  }
  return true;
}

// Chunks come straight from the system, aligned to their granule, so that they leave no
// holes in the heap. Under the address sanitizer they come from the heap, which it
// watches: a block used after its arena went is reported.
char* MapChunk(std::size_t ASize) {
#ifdef PD_POOL_SANITIZED
  return static_cast<char*>(std::aligned_alloc(kxArenaGranule, ASize));
#else
  void* raw = mmap(nullptr, ASize + kxArenaGranule, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kxArenaGranule - 1) & ~(std::uintptr_t{kxArenaGranule} - 1);
  const std::size_t head = aligned - start;
  if (head > 0) munmap(raw, head);
  if (kxArenaGranule - head > 0) munmap(reinterpret_cast<void*>(aligned + ASize), kxArenaGranule - head);
  return reinterpret_cast<char*>(aligned);
#endif
}

void UnmapChunk(char* AStart, std::size_t ASize) {
#ifdef PD_POOL_SANITIZED
  (void)ASize;
  std::free(AStart);
#else
  munmap(AStart, ASize);
#endif
}

}  // namespace
}  // namespace ObjectArena

// ---- TkxObjectArena

TkxObjectArena* TkxObjectArena::Create() { return new TkxObjectArena(); }

TkxObjectArena::~TkxObjectArena() {
  for (const auto& [start, size] : FChunks) {
    ObjectArena::MapRange(start, size, nullptr);
    ObjectPool::Unpoison(start, size);
    ObjectArena::UnmapChunk(start, size);
  }
}

void TkxObjectArena::Release() noexcept {
  FReleased = true;
  if (FLive == 0) delete this;
}

bool TkxObjectArena::NewChunk() noexcept {
  const std::size_t size = FChunks.empty() ? kxArenaGranule : std::min(FChunks.back().second * 2, kxArenaMaxChunk);
  char* start = ObjectArena::MapChunk(size);
  if (!start) return false;
  try {
    FChunks.emplace_back(start, size);
  } catch (...) {
    ObjectArena::UnmapChunk(start, size);
    return false;
  }
  if (!ObjectArena::MapRange(start, size, this)) {
    ObjectArena::MapRange(start, size, nullptr);
    FChunks.pop_back();
    ObjectArena::UnmapChunk(start, size);
    return false;
  }
  ObjectPool::Poison(start, size);
  FNext = start;
  FEnd = start + size;
  FChunkBytes += size;
  return true;
}

void* TkxObjectArena::Allocate(std::size_t ASize) noexcept {
  const std::size_t cls = std::max<std::size_t>((ASize + kAlign - 1) / kAlign, 1);
  const std::size_t bytes = cls * kAlign;
  void* block;
  if (TFreeBlock* free = FFree[cls]) {
    ObjectPool::Unpoison(free, bytes);
    FFree[cls] = free->Next;
    block = free;
  } else {
    if (static_cast<std::size_t>(FEnd - FNext) < bytes && !NewChunk()) return nullptr;
    block = FNext;
    FNext += bytes;
    ObjectPool::Unpoison(block, bytes);
  }
  ++FLive;
  return block;
}

void TkxObjectArena::Free(void* ABlock, std::size_t ASize) noexcept {
  const std::size_t cls = std::max<std::size_t>((ASize + kAlign - 1) / kAlign, 1);
  if (!FReleased) {
    // Kept for the next block of its size; nobody will ask once the owner has let go.
    auto* free = static_cast<TFreeBlock*>(ABlock);
    free->Next = FFree[cls];
    FFree[cls] = free;
  }
  ObjectPool::Poison(ABlock, cls * kAlign);
  if (--FLive == 0 && FReleased) delete this;
}

// ---- TkxArenaScope

TkxArenaScope::TkxArenaScope(TkxObjectArena* AArena) noexcept : FPrevious(ObjectArena::GCurrent) {
  ObjectArena::GCurrent = AArena;
}

TkxArenaScope::~TkxArenaScope() { ObjectArena::GCurrent = FPrevious; }

// ---- TkxArenaHolder

TkxObjectArena* TkxArenaHolder::Get() {
  if (!FArena) FArena = TkxObjectArena::Create();
  return FArena;
}

void TkxArenaHolder::Reset() noexcept {
  if (FArena) std::exchange(FArena, nullptr)->Release();
}

}  // namespace pdcore
