#pragma once
// Rounding as the class library does it: halves go to the even neighbour.
#include <cmath>
#include <cstdint>

namespace rtl {

inline int64_t PascalRound(double AValue) {
  // nearbyint rounds half to even in the default rounding mode, which we never change.
  return static_cast<int64_t>(std::nearbyint(AValue));
}

// Truncation towards zero, as the class library's Trunc.
inline int64_t PascalTrunc(double AValue) { return static_cast<int64_t>(std::trunc(AValue)); }

}  // namespace rtl
