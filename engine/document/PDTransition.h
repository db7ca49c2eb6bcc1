#pragma once
// The page's presentation transition (/Trans) and display duration (/Dur). The page
// owns one of these and forwards SetPageTransitionEffect, GetDuration and SetDuration.
#include <cstdint>
#include <memory>

#include "engine/objects/PDTypes.h"

namespace pdcore {

class TkxPDDictionary;
class TkxPDPage;

class TkxPDTransition {
public:
  explicit TkxPDTransition(TkxPDPage* APage) : FPage(APage) {}

  // /Dur = Duration as a real and /Trans = GetTransitionDict(Duration, TransitionEffect),
  // both replacing existing entries.
  void SetPageTransitionEffect(float Duration, TkxPDTransitionEffect TransitionEffect);
  // A new direct transition dictionary: /Type /Trans, /D, /S and the style's entries.
  static std::unique_ptr<TkxPDDictionary> GetTransitionDict(float AValue, TkxPDTransitionEffect effect);
  // /Dur: 0 when absent; an integer as it is; a real (as SetPageTransitionEffect writes
  // it) rounded to the nearest integer, halves to even. PDModelException::ExBadPage for
  // anything else.
  int32_t GetDuration();
  // /Dur becomes the integer Value (created or replacing what was there).
  void SetDuration(int32_t Value);

private:
  TkxPDPage* FPage;  // not owned
};

}  // namespace pdcore
