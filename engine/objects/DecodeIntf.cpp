/*
 * Supplies the default block read, built from repeated GetChar calls and ended by a negative
 * result.
 */
#include "engine/objects/DecodeIntf.h"

namespace pdcore {

uint32_t TkxDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    int32_t c = GetChar();
    if (c < 0) break;
    ABuffer[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

}  // namespace pdcore
