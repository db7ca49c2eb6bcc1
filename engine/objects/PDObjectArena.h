#pragma once
// Memory for the objects a document reads from its file. They are made by the million
// and die together with the document; one by one, the general heap spends a quarter of a
// load-and-save on them and more than that merging its free blocks when they go. An arena
// hands them out of large chunks and gives whole chunks back.
//
// While an arena is current on a thread (TkxArenaScope), the pooled classes (objects and
// container storage) and the entry and element lists of containers take their memory
// from it. A block freed on its own returns to the arena's free lists for reuse. Every
// block keeps its arena alive: an object that outlives its document (a caller kept it,
// a container of another document took it over) holds the chunks until it is freed
// too, so no memory is ever given back under a live object.
//
// An arena follows the rule of its document: one thread at a time uses it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdcore {

// Larger blocks come from the heap, arena or not.
inline constexpr std::size_t kxArenaMaxBlock = 1024;
// Chunks are multiples of this size, aligned to it; the first chunk of an arena has this
// size and later ones double up to kxArenaMaxChunk.
inline constexpr std::size_t kxArenaGranule = std::size_t{256} * 1024;
inline constexpr std::size_t kxArenaMaxChunk = std::size_t{4} * 1024 * 1024;

class TkxObjectArena {
public:
  // A new arena, held by its creator until Release.
  static TkxObjectArena* Create();
  // The creator lets go. The arena goes at once when no block is in use, else when the
  // last one is freed.
  void Release() noexcept;

  // A block of ASize (at most kxArenaMaxBlock) bytes, 8-aligned; null when no chunk can
  // be had (the caller then takes the heap).
  void* Allocate(std::size_t ASize) noexcept;
  // Frees a block of Allocate; ASize as asked for. May end the arena.
  void Free(void* ABlock, std::size_t ASize) noexcept;

  std::size_t GetLiveBlocks() const noexcept { return FLive; }
  std::size_t GetChunkBytes() const noexcept { return FChunkBytes; }

  // The arena a block lies in, null for any other memory (the heap, the stack, null).
  static TkxObjectArena* Of(const void* ABlock) noexcept;
  // The calling thread's current arena; null when there is none.
  static TkxObjectArena* Current() noexcept;

  TkxObjectArena(const TkxObjectArena&) = delete;
  TkxObjectArena& operator=(const TkxObjectArena&) = delete;

private:
  struct TFreeBlock {
    TFreeBlock* Next;
  };
  static constexpr std::size_t kAlign = 8;
  static constexpr std::size_t kClassCount = kxArenaMaxBlock / kAlign + 1;

  TkxObjectArena() = default;
  ~TkxObjectArena();
  bool NewChunk() noexcept;

  char* FNext = nullptr;
  char* FEnd = nullptr;
  std::size_t FLive = 0;
  std::size_t FChunkBytes = 0;
  bool FReleased = false;
  TFreeBlock* FFree[kClassCount] = {};
  // Start and size of each chunk.
  std::vector<std::pair<char*, std::size_t>> FChunks;
};

// Makes AArena (may be null: none) the calling thread's current arena for the scope's
// life; the previous one is current again afterwards.
class TkxArenaScope {
public:
  explicit TkxArenaScope(TkxObjectArena* AArena) noexcept;
  ~TkxArenaScope();
  TkxArenaScope(const TkxArenaScope&) = delete;
  TkxArenaScope& operator=(const TkxArenaScope&) = delete;

private:
  TkxObjectArena* FPrevious;
};

// The owner's hold on an arena: made on first use, released when the holder goes or is
// reset.
class TkxArenaHolder {
public:
  TkxArenaHolder() = default;
  ~TkxArenaHolder() { Reset(); }
  TkxArenaHolder(const TkxArenaHolder&) = delete;
  TkxArenaHolder& operator=(const TkxArenaHolder&) = delete;

  TkxObjectArena* Get();
  TkxObjectArena* Peek() const noexcept { return FArena; }
  void Reset() noexcept;

private:
  TkxObjectArena* FArena = nullptr;
};

namespace ObjectArena {

// Which arena each granule of the address space belongs to: a two-level table over the
// 48-bit user address space, read without locks.
inline constexpr unsigned kGranuleShift = 18;
inline constexpr unsigned kLeafBits = 14;  // address bits 18..31
inline constexpr unsigned kRootBits = 16;  // address bits 32..47
static_assert((std::size_t{1} << kGranuleShift) == kxArenaGranule);

struct TLeaf {
  std::atomic<TkxObjectArena*> Slots[std::size_t{1} << kLeafBits];
};
// The root table (512 KB, in the library's zero pages) is reached through this pointer:
// a program that inlines Lookup then copies 8 bytes at start-up, not the whole table.
extern std::atomic<TLeaf*>* const GRoot;

extern constinit thread_local TkxObjectArena* GCurrent __attribute__((tls_model("initial-exec")));

inline TkxObjectArena* Lookup(const void* ABlock) noexcept {
  const auto address = reinterpret_cast<std::uintptr_t>(ABlock);
  const std::uintptr_t root = address >> (kGranuleShift + kLeafBits);
  if (root >= (std::uintptr_t{1} << kRootBits)) return nullptr;
  TLeaf* leaf = GRoot[root].load(std::memory_order_acquire);
  if (!leaf) return nullptr;
  return leaf->Slots[(address >> kGranuleShift) & ((std::uintptr_t{1} << kLeafBits) - 1)].load(
      std::memory_order_acquire);
}

}  // namespace ObjectArena

inline TkxObjectArena* TkxObjectArena::Of(const void* ABlock) noexcept { return ObjectArena::Lookup(ABlock); }
inline TkxObjectArena* TkxObjectArena::Current() noexcept { return ObjectArena::GCurrent; }

// Memory for the entry and element lists of containers: from the current arena when
// there is one and the list is small enough, else from the heap; freed wherever it
// came from.
template <typename T>
struct TkxObjectAllocator {
  using value_type = T;
  TkxObjectAllocator() noexcept = default;
  template <typename U>
  TkxObjectAllocator(const TkxObjectAllocator<U>&) noexcept {}

  T* allocate(std::size_t ACount) {
    const std::size_t bytes = ACount * sizeof(T);
    if (TkxObjectArena* arena = ObjectArena::GCurrent; arena && bytes <= kxArenaMaxBlock) {
      if (void* block = arena->Allocate(bytes)) return static_cast<T*>(block);
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* ABlock, std::size_t ACount) noexcept {
    const std::size_t bytes = ACount * sizeof(T);
    if (bytes <= kxArenaMaxBlock) {
      if (TkxObjectArena* arena = TkxObjectArena::Of(ABlock)) {
        arena->Free(ABlock, bytes);
        return;
      }
    }
    ::operator delete(ABlock);
  }
  friend bool operator==(const TkxObjectAllocator&, const TkxObjectAllocator&) noexcept { return true; }
};

}  // namespace pdcore
