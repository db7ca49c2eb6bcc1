// libFuzzer target for the BMP reader and the monochrome conversion.
#include <cstddef>
#include <cstdint>

#include "platform/image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  try {
    const image::TBitmap bitmap = image::ReadBmp(AData, ASize);
    image::ToMonochrome(bitmap);
  } catch (const image::EBmpError&) {
  }
  return 0;
}
