#pragma once
// A stream that decodes its source through a decoder and encodes into it through an
// encoder. Chains are built by using one filter stream as the source of the next.
//
// A concrete filter stream: the constructor passes the source and its ownership to
// TkxFilterStream, then creates FDecoder / FEncoder over the source; it gives
// Write(const uint8_t*, uint32_t), GetSize and GetType (add `using TkxFilterStream::Write;`
// beside the Write override so that the other overloads stay visible).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/DecodeIntf.h"
#include "engine/objects/EncodeIntf.h"
#include "engine/objects/kxStream.h"

namespace pdcore {

class TkxEncryptionSettings;

class TkxFilterStream : public TkxStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  // AStream: the source; freed with this stream when AStreamOwned.
  TkxFilterStream(TkxStream* AStream, bool AStreamOwned);
  // Frees the decoder and the encoder, then the source when owned.
  ~TkxFilterStream() override;

  // Positions in the encoded data: the source's.
  int64_t GetPosition() override;
  TkxStream* GetBaseStream() override;
  TkxStream* GetUndecodedStream() override;
  void Reset() override;
  // A filter stream cannot seek.
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) override {}
  uint32_t Write(const std::string& ABuffer) override;
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override;
  rtl::TStream* GetTStream() override;
  void Close() override;
  int32_t ReadRawChar() override;
  virtual bool CheckPassword(TkxEncryptionSettings& ASettings, const std::string& APassword);

  TkxStream* GetNextStream() const { return FStream; }
  TkxDecode* GetDecoder() const { return FDecoder.get(); }
  TkxEncode* GetEncoder() const { return FEncoder.get(); }

protected:
  // Byte by byte from the decoder, or from a block buffer when block reading is on.
  int32_t GetCharSlow() override;
  int32_t LookCharSlow() override;
  bool Underflow() override;
  // Block reading takes decoded data in blocks (TkxDecode::ReadBlock) into a buffer of
  // this stream, so that GetChar is inline for all but one byte per block. The decoder
  // then runs ahead of the bytes delivered, which only its own position shows.
  void SetBlockReading(bool AOn);

  std::unique_ptr<TkxEncode> FEncoder;
  std::unique_ptr<TkxDecode> FDecoder;
  TkxStream* FStream;
  bool FStreamOwned;

private:
  std::unique_ptr<uint8_t[]> FBlock;
  bool FBlockReading = false;
};

// Stands in for a filter that the engine cannot decode: GetChar hands out the
// undecoded bytes of the source, LookChar and GetSize report nothing. The source is
// not owned.
class TkxEOFStream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  explicit TkxEOFStream(TkxStream* AStream);

  uint32_t Read(uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  void Reset() override;
  TkxStreamType GetType() override { return stWeird; }

protected:
  int32_t GetCharSlow() override;
  int32_t LookCharSlow() override { return -1; }
};

}  // namespace pdcore
