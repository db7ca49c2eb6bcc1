#pragma once
// Read-ahead buffer over a codec's source. Decoders take their encoded bytes from here
// in blocks instead of one call per byte, and the inflater loads eight bytes at a time
// straight out of it where that many are available.
#include <cstdint>
#include <memory>

namespace pdcore {

class TkxStream;

class TkxCodecInput {
public:
  static constexpr uint32_t kBufferSize = 16 * 1024;

  explicit TkxCodecInput(TkxStream* ASource);

  // Resets the source and drops the bytes read ahead.
  void Reset();
  // Frees the read-ahead buffer of a finished codec; the next read allocates it again.
  void Release();
  // Next source byte, or -1 at the end (and on every later call).
  int32_t GetByte() { return FPos < FEnd ? FBuffer[FPos++] : GetByteSlow(); }
  int32_t LookByte() { return FPos < FEnd ? FBuffer[FPos] : LookByteSlow(); }
  // Refills an exhausted buffer; false at the end of the source.
  bool Fill();

  const uint8_t* Data() const { return FBuffer.get() + FPos; }
  uint32_t Available() const { return FEnd - FPos; }
  void Skip(uint32_t ACount) { FPos += ACount; }
  // The source's position less the bytes read ahead: where the codec stands.
  int64_t GetPosition();
  TkxStream* GetSource() const { return FSource; }

private:
  int32_t GetByteSlow();
  int32_t LookByteSlow();

  TkxStream* FSource;
  // Allocated at the first read, so that the many streams a document holds unread cost
  // nothing.
  std::unique_ptr<uint8_t[]> FBuffer;
  uint32_t FPos = 0;
  uint32_t FEnd = 0;
  bool FEof = false;
};

}  // namespace pdcore
