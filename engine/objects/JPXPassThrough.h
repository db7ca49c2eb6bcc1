/*
 * The decoder hands its calls straight to the source stream, so both share one read position,
 * while the stream class installs that decoder and accepts no output.
 */
#pragma once
// The JPXDecode filter: JPEG 2000 data passes through undecoded; nothing is encoded.
#include <cstdint>

#include "engine/objects/FilterStream.h"

namespace pdcore {

class TkxJPXDecode : public TkxDecode {
public:
  explicit TkxJPXDecode(TkxStream* AStream) : FStream(AStream) {}
  int32_t GetChar() override { return FStream->GetChar(); }
  void Reset() override { FStream->Reset(); }
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

private:
  // Not owned: this class never frees it, so it must outlive the decoder's reads.
  TkxStream* FStream;
};

class TkxJPXStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxJPXStream(TkxStream* AStream, bool AStreamOwned);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stJPX; }
};

}  // namespace pdcore
