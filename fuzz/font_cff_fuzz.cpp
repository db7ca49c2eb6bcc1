// The bare and the CID-keyed CFF readers over arbitrary bytes.
#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/CIDFontHandler.h"
#include "fuzz/font_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  FuzzFontReader<pdcore::kxFontEngine::TkxType1CFFHandler>(AData, ASize);
  return FuzzFontReader<pdcore::kxFontEngine::TkxCIDFontHandler>(AData, ASize);
}
