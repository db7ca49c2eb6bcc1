/*
 * Keeps membership in one 64-bit word, so set operations are single bit operations that also work
 * at compile time. Each member's bit comes from Bit, which Contains, Include and Exclude share.
 */
#pragma once
// A set of enumeration members, as a bit set over the members' ordinals (at most 64).
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace rtl {

template <typename E>
class Set {
  static_assert(std::is_enum_v<E>);

public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> AMembers) {
    for (E m : AMembers) Include(m);
  }
  // Takes the word as it is, without checking that its bits belong to members of E.
  static constexpr Set FromBits(uint64_t ABits) {
    Set s;
    s.FBits = ABits;
    return s;
  }

  constexpr bool Contains(E AMember) const { return (FBits & Bit(AMember)) != 0; }
  constexpr Set& Include(E AMember) { FBits |= Bit(AMember); return *this; }
  constexpr Set& Exclude(E AMember) { FBits &= ~Bit(AMember); return *this; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }

  // Union, difference and intersection: {a, b} with {b, c} gives {a, b, c}, {a} and {b}.
  constexpr Set operator+(Set AOther) const { return FromBits(FBits | AOther.FBits); }
  constexpr Set operator-(Set AOther) const { return FromBits(FBits & ~AOther.FBits); }
  constexpr Set operator*(Set AOther) const { return FromBits(FBits & AOther.FBits); }
  constexpr bool operator==(const Set&) const = default;

private:
  // Ordinal 3 gives 8. The ordinal must be 0 to 63, since a wider shift is undefined.
  static constexpr uint64_t Bit(E AMember) { return uint64_t{1} << static_cast<unsigned>(AMember); }
  uint64_t FBits = 0;
};

}  // namespace rtl
