#pragma once
// The engine document as document components hold it. Components that share one (a
// merge takes over another component's) hold it together, and the last of them frees
// it, whichever goes first.
#include <cstdint>
#include <memory>

#include "engine/document/PDDocument.h"

namespace pdcomps {

struct TkxEngineDocument {
  pdcore::TkxPDDocument Document;
  // Outline edits made through any of the sharing components: outline wrappers made
  // before another component's edit are stale.
  uint64_t OutlineEdits = 0;
  // Lives as long as the engine's page objects (and what stands on them) do: a save, a
  // reload or a page deletion frees them and puts a new one in its place, so a weak
  // reference to it tells an annotation wrapper whether its objects still exist.
  std::shared_ptr<const char> PageObjects = std::make_shared<const char>();
};

}  // namespace pdcomps
