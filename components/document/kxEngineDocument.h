#pragma once
// The engine document as document components hold it. Components that share one (a
// merge takes over another component's) hold it together, and the last of them frees
// it, whichever goes first.
#include <cstdint>

#include "engine/document/PDDocument.h"

namespace pdcomps {

struct TkxEngineDocument {
  pdcore::TkxPDDocument Document;
  // Outline edits made through any of the sharing components: outline wrappers made
  // before another component's edit are stale.
  uint64_t OutlineEdits = 0;
};

}  // namespace pdcomps
