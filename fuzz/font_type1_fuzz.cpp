// The Type 1 reader over arbitrary bytes.
#include "engine/fonts/Type1Handler.h"
#include "fuzz/font_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  return FuzzFontReader<pdcore::kxFontEngine::TkxType1PFBHandler>(AData, ASize);
}
