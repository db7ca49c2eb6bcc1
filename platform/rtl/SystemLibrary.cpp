#include "platform/rtl/SystemLibrary.h"

#include <dlfcn.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace rtl {

void* SystemLibrarySymbol(const char* APath, const char* ASymbol) {
  // Loaded for good (never closed): the functions looked up stay in use. A library the
  // process has loaded already is found by its file and not loaded twice.
  void* library = APath[0] == '/' ? dlopen(APath, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) throw ESystemLibraryError(FormatMessage(consts::SSystemLibraryMissing, {APath}));
  void* symbol = dlsym(library, ASymbol);
  if (!symbol) throw ESystemLibraryError(FormatMessage(consts::SSystemFunctionMissing, {ASymbol, APath}));
  return symbol;
}

}  // namespace rtl
