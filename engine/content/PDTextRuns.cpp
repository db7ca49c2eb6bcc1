#include "engine/content/PDTextRuns.h"

#include <algorithm>

namespace pdcore {

void TkxFormatingTextElement::Finish() {
  if (FCharBoundingRect.empty()) return;
  FBoundingRect.SetWidth(FCharBoundingRect.back().GetRight() - FBoundingRect.GetLeft());
  double height = 0;
  for (const TkxFormatingRect& rect : FCharBoundingRect) height = std::max(height, rect.GetHeight());
  FBoundingRect.SetHeight(height);
}

}  // namespace pdcore
