#pragma once
// The element and entry lists of containers: a growable array in sixteen bytes (a
// pointer and two 32-bit counts), its memory from the current arena when it is small
// enough (TkxObjectAllocator). Containers are made by the hundred thousand; the library's
// vector would spend eight bytes more on each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/objects/PDObjectArena.h"

namespace pdcore {

template <typename T>
class TkxCompactVector {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  TkxCompactVector() noexcept = default;
  TkxCompactVector(TkxCompactVector&& AOther) noexcept
      : FData(std::exchange(AOther.FData, nullptr)), FSize(std::exchange(AOther.FSize, 0)),
        FCapacity(std::exchange(AOther.FCapacity, 0)) {}
  TkxCompactVector& operator=(TkxCompactVector&& AOther) noexcept {
    if (this != &AOther) {
      Free();
      FData = std::exchange(AOther.FData, nullptr);
      FSize = std::exchange(AOther.FSize, 0);
      FCapacity = std::exchange(AOther.FCapacity, 0);
    }
    return *this;
  }
  TkxCompactVector(const TkxCompactVector&) = delete;
  TkxCompactVector& operator=(const TkxCompactVector&) = delete;
  ~TkxCompactVector() { Free(); }

  size_t size() const noexcept { return FSize; }
  size_t capacity() const noexcept { return FCapacity; }
  bool empty() const noexcept { return FSize == 0; }
  T* data() noexcept { return FData; }
  const T* data() const noexcept { return FData; }
  T* begin() noexcept { return FData; }
  T* end() noexcept { return FData + FSize; }
  const T* begin() const noexcept { return FData; }
  const T* end() const noexcept { return FData + FSize; }
  T& operator[](size_t AIndex) noexcept { return FData[AIndex]; }
  const T& operator[](size_t AIndex) const noexcept { return FData[AIndex]; }
  T& back() noexcept { return FData[FSize - 1]; }
  const T& back() const noexcept { return FData[FSize - 1]; }

  void reserve(size_t ACapacity) {
    if (ACapacity <= FCapacity) return;
    if (ACapacity > UINT32_MAX) throw std::bad_alloc();
    T* data = TkxObjectAllocator<T>().allocate(ACapacity);
    for (uint32_t i = 0; i < FSize; ++i) {
      ::new (static_cast<void*>(data + i)) T(std::move(FData[i]));
      FData[i].~T();
    }
    if (FData) TkxObjectAllocator<T>().deallocate(FData, FCapacity);
    FData = data;
    FCapacity = static_cast<uint32_t>(ACapacity);
  }
  template <typename... A>
  T& emplace_back(A&&... AArgs) {
    if (FSize == FCapacity) reserve(FCapacity == 0 ? 4 : size_t{FCapacity} * 2);
    T* at = ::new (static_cast<void*>(FData + FSize)) T(std::forward<A>(AArgs)...);
    ++FSize;
    return *at;
  }
  void push_back(T&& AValue) { emplace_back(std::move(AValue)); }
  // Before APosition; the later elements move up one place.
  T* insert(T* APosition, T&& AValue) {
    const size_t at = static_cast<size_t>(APosition - FData);
    emplace_back(std::move(AValue));
    for (size_t i = FSize - 1; i > at; --i) std::swap(FData[i], FData[i - 1]);
    return FData + at;
  }
  T* erase(T* APosition) {
    for (T* p = APosition; p + 1 < end(); ++p) *p = std::move(*(p + 1));
    back().~T();
    --FSize;
    return APosition;
  }
  // Removes every element for which APredicate holds, keeping the order of the others;
  // the count removed.
  template <typename P>
  size_t erase_if(P APredicate) {
    T* out = FData;
    for (T* p = FData; p != end(); ++p) {
      if (APredicate(*p)) continue;
      if (out != p) *out = std::move(*p);
      ++out;
    }
    const size_t removed = static_cast<size_t>(end() - out);
    for (T* p = out; p != end(); ++p) p->~T();
    FSize = static_cast<uint32_t>(out - FData);
    return removed;
  }
  void clear() noexcept {
    for (uint32_t i = 0; i < FSize; ++i) FData[i].~T();
    FSize = 0;
  }

private:
  void Free() noexcept {
    clear();
    if (FData) TkxObjectAllocator<T>().deallocate(FData, FCapacity);
    FData = nullptr;
    FCapacity = 0;
  }

  T* FData = nullptr;
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
};

}  // namespace pdcore
