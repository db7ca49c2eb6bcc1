#pragma once
// One element of an array or value of a dictionary, in eight bytes: an object the
// container owns, or a scalar held in the slot itself (integer, real, boolean, null,
// name, reference). Files are mostly made of such scalars; read from a file they take
// no memory of their own. A scalar becomes an object the first time a caller asks for
// one (get), and stays one: callers hold and change the objects they are given, as
// they always could.
//
// Reals are stored as the double itself; every other kind lives in the space of
// negative quiet NaNs, which no real read or made here takes (a NaN real is held as an
// object).
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDNameAtom.h"

namespace pdcore {

class TkxValueSlot {
public:
  enum class TKind : uint8_t { Object, Integer, Real, Boolean, Null, Name, Reference };

  // No value (a container's absent element).
  TkxValueSlot() noexcept : FBits(kObjectTag) {}
  template <typename T>
    requires std::is_base_of_v<TkxPDBaseObject, T>
  TkxValueSlot(std::unique_ptr<T> AObject) noexcept : FBits(PointerBits(AObject.release())) {}
  TkxValueSlot(std::nullptr_t) noexcept : FBits(kObjectTag) {}
  TkxValueSlot(TkxValueSlot&& AOther) noexcept : FBits(AOther.FBits) { AOther.FBits = kObjectTag; }
  TkxValueSlot& operator=(TkxValueSlot&& AOther) noexcept {
    if (this != &AOther) {
      Clear();
      FBits = AOther.FBits;
      AOther.FBits = kObjectTag;
    }
    return *this;
  }
  template <typename T>
    requires std::is_base_of_v<TkxPDBaseObject, T>
  TkxValueSlot& operator=(std::unique_ptr<T> AObject) noexcept {
    Clear();
    FBits = PointerBits(AObject.release());
    return *this;
  }
  TkxValueSlot(const TkxValueSlot&) = delete;
  TkxValueSlot& operator=(const TkxValueSlot&) = delete;
  ~TkxValueSlot() { Clear(); }

  static TkxValueSlot Integer(int32_t AValue) noexcept {
    return TkxValueSlot(kIntegerTag | static_cast<uint32_t>(AValue));
  }
  static TkxValueSlot Real(double AValue);
  static TkxValueSlot Boolean(bool AValue) noexcept { return TkxValueSlot(kBooleanTag | (AValue ? 1u : 0u)); }
  static TkxValueSlot Null() noexcept { return TkxValueSlot(kNullTag); }
  static TkxValueSlot Name(TkxNameAtom AName) noexcept {
    return TkxValueSlot(kNameTag | reinterpret_cast<uintptr_t>(AName.Detach()));
  }
  // Generations beyond 65535 are held as 65535, as objects hold them.
  static TkxValueSlot Reference(uint32_t AObjNumber, uint32_t AGenNumber);

  TKind Kind() const noexcept {
    const uint64_t tag = FBits >> 48;
    return tag >= kFirstTag && tag <= kLastTag ? static_cast<TKind>(tag - kFirstTag) : TKind::Real;
  }
  // A scalar held in the slot, not an object.
  bool IsInline() const noexcept { return Kind() != TKind::Object; }
  explicit operator bool() const noexcept { return FBits != kObjectTag; }

  // The object: the one the slot owns, or one made now from its scalar and owned from
  // then on. Null for no value. The caller never frees it.
  TkxPDBaseObject* get() const {
    if ((FBits >> 48) == kFirstTag) return reinterpret_cast<TkxPDBaseObject*>(FBits & kPayloadMask);
    return Materialize();
  }
  TkxPDBaseObject* operator->() const { return get(); }
  TkxPDBaseObject& operator*() const { return *get(); }
  // The object the slot owns, without making one: null for a scalar or no value.
  TkxPDBaseObject* Object() const noexcept {
    return (FBits >> 48) == kFirstTag ? reinterpret_cast<TkxPDBaseObject*>(FBits & kPayloadMask) : nullptr;
  }
  // The value as an object the caller owns; the slot is left empty.
  std::unique_ptr<TkxPDBaseObject> release();

  // The scalars (valid for their kind only).
  int32_t IntegerValue() const noexcept { return static_cast<int32_t>(static_cast<uint32_t>(FBits)); }
  double RealValue() const noexcept;
  bool BooleanValue() const noexcept { return (FBits & 1) != 0; }
  const TkxNameData* NameValue() const noexcept { return reinterpret_cast<const TkxNameData*>(FBits & kPayloadMask); }
  uint32_t ReferenceNumber() const noexcept { return static_cast<uint32_t>(FBits); }
  uint32_t ReferenceGeneration() const noexcept { return static_cast<uint32_t>((FBits >> 32) & 0xFFFF); }

  // The object number when the value is a reference, held inline or as an object.
  bool IsReference(uint32_t& AObjNumber) const noexcept {
    if (Kind() == TKind::Reference) {
      AObjNumber = ReferenceNumber();
      return true;
    }
    const TkxPDBaseObject* object = Object();
    if (!object || !object->IsIndirectRef()) return false;
    AObjNumber = object->GetObjNumber();
    return true;
  }
  // The value is the name AName, held inline or as an object.
  bool IsNameText(std::string_view AName) const;

  // A copy: a scalar as it is, an object by its Clone.
  TkxValueSlot Copy() const;

private:
  static constexpr uint64_t kFirstTag = 0xFFF8;
  static constexpr uint64_t kLastTag = 0xFFFE;
  static constexpr uint64_t kPayloadMask = (uint64_t{1} << 48) - 1;
  static constexpr uint64_t kObjectTag = kFirstTag << 48;
  static constexpr uint64_t kIntegerTag = (kFirstTag + 1) << 48;
  static constexpr uint64_t kRealTag = (kFirstTag + 2) << 48;  // never stored: reals are their bits
  static constexpr uint64_t kBooleanTag = (kFirstTag + 3) << 48;
  static constexpr uint64_t kNullTag = (kFirstTag + 4) << 48;
  static constexpr uint64_t kNameTag = (kFirstTag + 5) << 48;
  static constexpr uint64_t kReferenceTag = (kFirstTag + 6) << 48;
  static_assert(static_cast<uint64_t>(TKind::Reference) == 6);

  explicit TkxValueSlot(uint64_t ABits) noexcept : FBits(ABits) {}
  static uint64_t PointerBits(const TkxPDBaseObject* AObject) noexcept {
    return kObjectTag | reinterpret_cast<uintptr_t>(AObject);
  }
  TkxPDBaseObject* Materialize() const;
  void Clear() noexcept {
    const uint64_t tag = FBits >> 48;
    if (tag == kFirstTag) {
      delete reinterpret_cast<TkxPDBaseObject*>(FBits & kPayloadMask);
    } else if (tag == kFirstTag + 5) {
      TkxNameAtom::ReleaseData(NameValue());
    }
    FBits = kObjectTag;
  }

  // Materialize replaces a scalar by its object.
  mutable uint64_t FBits;
};

}  // namespace pdcore
