/*
 * Converts slot values between their eight-byte form and objects. Scalars are packed into FBits
 * and read back from it; a name slot also holds a count on its shared data. Materialize swaps a
 * scalar for an object even in a const slot, so a mere get can change FBits.
 */
#include "engine/objects/PDValueSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/PDName.h"
#include "engine/objects/PDObjectArena.h"

namespace pdcore {

TkxValueSlot TkxValueSlot::Real(double AValue) {
  // A NaN's bits could match a tag from 0xFFF8 to 0xFFFE and be read as another kind. Negative
  // infinity, 0xFFF0 on top, lies below them and stays inline.
  if (std::isnan(AValue)) return TkxValueSlot(std::make_unique<TkxPDReal>(AValue));
  uint64_t bits;
  std::memcpy(&bits, &AValue, sizeof bits);
  return TkxValueSlot(bits);
}

double TkxValueSlot::RealValue() const noexcept {
  double value;
  std::memcpy(&value, &FBits, sizeof value);
  return value;
}

// Unclamped, generation 65536 would set bit 48 and turn tag 0xFFFE into 0xFFFF, which Kind reports
// as a real.
TkxValueSlot TkxValueSlot::Reference(uint32_t AObjNumber, uint32_t AGenNumber) {
  // Generations are held in 16 bits, as objects hold them.
  return TkxValueSlot(kReferenceTag | uint64_t{std::min<uint32_t>(AGenNumber, 0xFFFF)} << 32 | AObjNumber);
}

TkxPDBaseObject* TkxValueSlot::Materialize() const {
  // The object goes where its container's list is: a document's objects stay in the
  // document's arena.
  TkxArenaScope arena(TkxObjectArena::Of(this));
  std::unique_ptr<TkxPDBaseObject> object;
  switch (Kind()) {
    case TKind::Object: return nullptr;  // no value
    case TKind::Integer: object = std::make_unique<TkxPDInteger>(IntegerValue()); break;
    case TKind::Real: object = std::make_unique<TkxPDReal>(RealValue()); break;
    case TKind::Boolean: object = std::make_unique<TkxPDBoolean>(BooleanValue()); break;
    case TKind::Null: object = std::make_unique<TkxPDNull>(); break;
    case TKind::Name: object = std::make_unique<TkxPDName>(TkxNameAtom::Adopt(NameValue())); break;
    case TKind::Reference:
      object = std::make_unique<TkxPDIndirectRef>(ReferenceNumber(), ReferenceGeneration());
      break;
  }
  // The name's count went over to the object.
  FBits = PointerBits(object.get());
  // The slot owns the object through FBits now, so the unique_ptr must let go of it.
  return object.release();
}

std::unique_ptr<TkxPDBaseObject> TkxValueSlot::release() {
  TkxPDBaseObject* object = get();
  // Reset directly, since Clear would delete the object being handed out.
  FBits = kObjectTag;
  return std::unique_ptr<TkxPDBaseObject>(object);
}

bool TkxValueSlot::IsNameText(std::string_view AName) const {
  if (Kind() == TKind::Name) return NameValue()->Text == AName;
  const TkxPDBaseObject* object = Object();
  return object && object->IsName() && static_cast<const TkxPDName*>(object)->GetValue() == AName;
}

TkxValueSlot TkxValueSlot::Copy() const {
  switch (Kind()) {
    case TKind::Object: {
      const TkxPDBaseObject* object = Object();
      return object ? TkxValueSlot(object->Clone()) : TkxValueSlot();
    }
    // Clear releases one count per name slot, so the copy needs its own; copying the bits alone
    // would release one count twice.
    case TKind::Name: return Name(TkxNameAtom::Share(NameValue()));
    default: return TkxValueSlot(FBits);
  }
}

}  // namespace pdcore
