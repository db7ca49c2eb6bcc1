// The TrueType/OpenType reader over arbitrary bytes.
#include "engine/fonts/TTFHandler.h"
#include "fuzz/font_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  return FuzzFontReader<pdcore::kxFontEngine::TkxTTFHandler>(AData, ASize);
}
