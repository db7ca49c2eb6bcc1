#pragma once
// System libraries that only some documents need (cryptography, font programs) are loaded
// on their first use, so that a program that only reads and writes plain files starts
// without them. Each is loaded from the one absolute path the build found it at: neither
// the environment nor a document chooses what is loaded.
#include "platform/rtl/Exception.h"

namespace rtl {

// A system library or one of its functions that cannot be loaded.
class ESystemLibraryError : public Exception {
public:
  using Exception::Exception;
};

// The function ASymbol of the library at APath, loading the library the first time;
// raises ESystemLibraryError when either is missing.
void* SystemLibrarySymbol(const char* APath, const char* ASymbol);

}  // namespace rtl

// Defines the library function NAME (declared by the library's own header, which makes
// the compiler check PARAMS against it) as a call of the library's NAME, looked up once.
// PD_SYSTEM_LIBRARY names the library's path in the file that uses it. The definition is
// hidden (whatever visibility the header declares), so that it stays inside the binary and
// never stands in for the library's own NAME for other libraries of the process.
#define PD_SYSTEM_FUNCTION(RESULT, NAME, PARAMS, ARGS)                                            \
  asm(".hidden " #NAME);                                                                        \
  extern "C" RESULT NAME PARAMS {                                                               \
    static const auto function = reinterpret_cast<decltype(&::NAME)>(                           \
        rtl::SystemLibrarySymbol(PD_SYSTEM_LIBRARY, #NAME));                                    \
    return function ARGS;                                                                       \
  }
