/*
 * Serves a caller's byte range as a stream by sliding the base class's character window over it:
 * the window ends at FEnd and its start is the position.
 */
#include "engine/content/PDContentBytes.h"

#include <algorithm>

namespace pdcore {

TkxContentBytes::TkxContentBytes(const uint8_t* ABegin, const uint8_t* AEnd) : FBegin(ABegin), FEnd(AEnd) {
  SetCharWindow(FBegin, FEnd);
}

void TkxContentBytes::SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection) {
  int64_t at = APosition;
  if (ADirection == rtl::soCurrent) at += GetPosition();
  else if (ADirection == rtl::soEnd) at += Length();
  // On 10 bytes, soEnd with -3 lands on 7, and soCurrent with +20 on 10.
  at = std::clamp<int64_t>(at, 0, Length());
  SetCharWindow(FBegin + at, FEnd);
}

std::unique_ptr<TkxStream> TkxContentBytes::MakeSubStream(int64_t AStart, int64_t ALength, bool) {
  const int64_t start = std::clamp<int64_t>(AStart, 0, Length());
  const int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(ALength, 0), start, Length());
  return std::make_unique<TkxContentBytes>(FBegin + start, FBegin + end);
}

}  // namespace pdcore
