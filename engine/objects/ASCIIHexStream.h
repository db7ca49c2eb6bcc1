#pragma once
// The ASCIIHexDecode filter: pairs of hexadecimal digits, white space skipped, ">" ends
// the data. Characters that are no digits count as 0; an odd last digit gets a low
// nibble of 0.
#include <cstdint>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

class TkxASCIIHexDecode final : public TkxDecode {
public:
  explicit TkxASCIIHexDecode(TkxStream* AStream) : FInput(AStream) {}

  int32_t LookChar() override;
  int32_t GetChar() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

private:
  int32_t NextNonSpace();

  TkxCodecInput FInput;
  int32_t FBuffer = -1;
  bool FEof = false;
};

// Two upper-case digits per byte, 128 digits per line, ">" at the end.
class TkxASCIIHexEncode : public TkxEncode {
public:
  using TkxEncode::Write;
  explicit TkxASCIIHexEncode(TkxStream* AStream) : FStream(AStream) {}
  // Encodes from the source's current position until its end or ACount bytes (0: all).
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;

private:
  TkxStream* FStream;
};

// Always owns its source.
class TkxASCIIHexStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  explicit TkxASCIIHexStream(TkxStream* AStream);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stASCIIHex; }
};

}  // namespace pdcore
