#pragma once
// The ASCII85Decode filter: groups of five base-85 digits ('!' to 'u') give four bytes,
// 'z' gives four zero bytes, "~" or the end of the source ends the data, and a short
// last group of k characters gives k - 1 bytes. No character range is checked: values
// are taken modulo 2^32.
#include <cstdint>

#include "engine/objects/CodecInput.h"
#include "engine/objects/FilterStream.h"

namespace pdcore {

class TkxASCII85Decode final : public TkxDecode {
public:
  explicit TkxASCII85Decode(TkxStream* AStream) : FInput(AStream) {}

  int32_t LookChar() override;
  int32_t GetChar() override;
  int64_t GetPosition() override;
  void Reset() override;
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount) override;

private:
  int32_t NextNonSpace();

  TkxCodecInput FInput;
  int32_t FCharOut[5] = {};
  int32_t FBinaryIn[4] = {};
  int32_t Findex = 0;
  int32_t Fn = 0;
  bool FEof = false;
};

class TkxASCII85Encode : public TkxEncode {
public:
  using TkxEncode::Write;
  explicit TkxASCII85Encode(TkxStream* AStream) : FStream(AStream) {}
  // Encodes the first ACount bytes of the source from its start, then "~>"; no line
  // breaks. Returns the number of characters written.
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;
  // Encodes the full group in FInData to AStream ('z' for zero); returns the characters written.
  uint32_t WriteByte(TkxStream* AStream, const uint8_t* ABuffer);
  // The five digits of the group in FInData into FOutData.
  void TransformASCII85();

private:
  TkxStream* FStream;
  uint32_t FCount = 0;
  uint8_t FInData[4] = {};
  uint8_t FOutData[5] = {};
};

class TkxASCII85Stream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  TkxASCII85Stream(TkxStream* AStream, bool StreamOwned);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stASCII85; }
};

}  // namespace pdcore
