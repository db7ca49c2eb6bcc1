/*
 * Forwards block reads to the source unchanged, and gives the stream a decoder that reads the same
 * AStream.
 */
#include "engine/objects/JPXPassThrough.h"

namespace pdcore {

uint32_t TkxJPXDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  return FStream->Read(ABuffer, ACount);
}

TkxJPXStream::TkxJPXStream(TkxStream* AStream, bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned) {
  FDecoder = std::make_unique<TkxJPXDecode>(AStream);
}

}  // namespace pdcore
