// A text services library someone planted: it says so, in the file its environment
// names, as soon as it is loaded, and offers a table of the right version.
#include <cstdio>
#include <cstdlib>

#include "platform/fonts/TextServices.h"

namespace {

__attribute__((constructor)) void SayLoaded() {
  if (const char* marker = std::getenv("PD_PLANTED_MARKER"))
    if (FILE* file = std::fopen(marker, "w")) std::fclose(file);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const fonts::TTextServices* pd_text_services() {
  static const fonts::TTextServices table = {fonts::cTextServicesVersion};
  return &table;
}
