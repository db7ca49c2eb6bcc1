/*
 * Serves a codec's encoded bytes out of a block buffer and goes to the source only when that block
 * is used up. The inline getters fall through to the slow paths, which refill and then serve the
 * first new byte.
 */
#include "engine/objects/CodecInput.h"

#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"
#include "engine/objects/kxStream.h"

namespace pdcore {

TkxCodecInput::TkxCodecInput(TkxStream* ASource)
    : FSource(ASource) {}

void TkxCodecInput::Reset() {
  if (!FSource) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  FSource->Reset();
  FPos = FEnd = 0;
  FEof = false;
}

void TkxCodecInput::Release() {
  FBuffer.reset();
  FPos = FEnd = 0;
}

bool TkxCodecInput::Fill() {
  if (FEof || !FSource) return false;
  if (!FBuffer) FBuffer = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
  FPos = 0;
  FEnd = FSource->Read(FBuffer.get(), kBufferSize);
  // A read of zero bytes latches the end, so later calls fail without touching the source until
  // Reset.
  if (FEnd == 0) FEof = true;
  return FEnd > 0;
}

int32_t TkxCodecInput::GetByteSlow() {
  if (!Fill()) return -1;
  return FBuffer[FPos++];
}

int32_t TkxCodecInput::LookByteSlow() {
  if (!Fill()) return -1;
  return FBuffer[FPos];
}

int64_t TkxCodecInput::GetPosition() {
  if (!FSource) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  // With the source at 16384 and 16000 bytes still buffered, the codec stands at 384.
  return FSource->GetPosition() - Available();
}

}  // namespace pdcore
