#pragma once
// The lock around work in a component's engine document. The viewer's rendering thread
// renders under it; the component takes it where it replaces, frees or writes the engine
// document (load, Reset, save, destruction), so that a render never reads a document
// that is being torn down. It is never held while linked controls are told of a change,
// which may stop a rendering thread and wait for it.
#include <mutex>

namespace pdcomps {

std::recursive_mutex& DocumentLock();

using TkxDocumentGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace pdcomps
