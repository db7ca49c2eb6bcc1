// Loads the text services as a program that links the platform layer statically does,
// and prints which library file serves them: "text services: PATH", or the error.
#include <dlfcn.h>

#include <cstdio>
#include <exception>

#include "platform/fonts/TextServices.h"

int main() {
  try {
    const fonts::TTextServices& table = fonts::TextServices();
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(table.FindFont), &info) || !info.dli_fname) return 2;
    std::printf("text services: %s\n", info.dli_fname);
    return 0;
  } catch (const std::exception& e) {
    std::printf("no text services: %s\n", e.what());
    return 1;
  }
}
