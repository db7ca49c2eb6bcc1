#pragma once
// The one intrusive reference-counting scheme of the toolkit. A counted class offers
// IncRef() and DecRef() (DecRef returns the count left); RefPtr calls them so that no
// caller writes them by hand, and deletes the object when the count reaches 0.
#include <cstdint>
#include <utility>

namespace rtl {

class TRefCounted {
public:
  virtual ~TRefCounted() = default;
  int32_t IncRef() noexcept { return ++FRefCount; }
  int32_t DecRef() noexcept { return --FRefCount; }
  int32_t GetRefCount() const noexcept { return FRefCount; }

private:
  int32_t FRefCount = 0;
};

template <typename T>
class RefPtr {
public:
  RefPtr() = default;
  // Adopts AObject and counts it once.
  explicit RefPtr(T* AObject) : FObject(AObject) {
    if (FObject) FObject->IncRef();
  }
  RefPtr(const RefPtr& AOther) : RefPtr(AOther.FObject) {}
  RefPtr(RefPtr&& AOther) noexcept : FObject(std::exchange(AOther.FObject, nullptr)) {}
  template <typename U>
  RefPtr(const RefPtr<U>& AOther) : RefPtr(AOther.Get()) {}
  ~RefPtr() { Reset(); }

  RefPtr& operator=(RefPtr AOther) noexcept {
    std::swap(FObject, AOther.FObject);
    return *this;
  }

  void Reset() {
    if (FObject && FObject->DecRef() == 0) delete FObject;
    FObject = nullptr;
  }
  T* Get() const noexcept { return FObject; }
  T* operator->() const noexcept { return FObject; }
  T& operator*() const noexcept { return *FObject; }
  explicit operator bool() const noexcept { return FObject != nullptr; }
  bool operator==(const RefPtr& AOther) const noexcept { return FObject == AOther.FObject; }

private:
  T* FObject = nullptr;
};

template <typename T, typename... Args>
RefPtr<T> MakeRef(Args&&... AArgs) {
  return RefPtr<T>(new T(std::forward<Args>(AArgs)...));
}

}  // namespace rtl
