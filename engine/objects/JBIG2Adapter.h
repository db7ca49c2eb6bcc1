#pragma once
// The JBIG2Decode filter: an adapter over the jbig2dec library. The embedded JBIG2
// data and the optional global segments (the stream's JBIG2Globals) are handed to the
// library; page 1 comes back as a packed 1-bit bitmap, which is read out inverted
// (0 bits for black), rows of (width + 7) div 8 bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/FilterStream.h"

struct _Jbig2Ctx;
struct _Jbig2GlobalCtx;

namespace pdcore {

class TkxPDArray;

// Memory the library may take for one page (page bitmaps, symbol dictionaries,
// intermediate regions) at the default decode bound; beyond it allocations fail and
// decoding stops. It is twice the decoded-size bound of TkxDecodeLimits and follows it.
inline constexpr size_t kxJBIG2MaxMemory = size_t(1) << 30;

class TkxJBIG2Decoder {
public:
  TkxJBIG2Decoder() = default;
  // Copies both streams at once; decoding waits for the first read. AIsBlackHigh has
  // no counterpart in the library's interface and does not change the bitmap.
  TkxJBIG2Decoder(TkxStream* AJBIG2Stream, TkxStream* AGlobalCTX, bool AIsBlackHigh);
  ~TkxJBIG2Decoder();
  TkxJBIG2Decoder(const TkxJBIG2Decoder&) = delete;
  TkxJBIG2Decoder& operator=(const TkxJBIG2Decoder&) = delete;

  int32_t GetChar();
  int32_t LookChar();
  int64_t GetPosition() const { return static_cast<int64_t>(FBytePos); }
  int32_t ReadRawChar();
  void Reset();
  // Decodes page 1; raises ExInvalidStream with the library's message on failure.
  void Decode();
  uint32_t ReadBlock(uint8_t* ABuffer, uint32_t ACount);

  uint32_t GetWidth() const { return FWidth; }
  uint32_t GetHeight() const { return FHeight; }

  // The library's allocator with its memory bound (public so the C callbacks reach it).
  struct TAllocator;

private:
  static void CopyStream(TkxStream* ASource, std::vector<uint8_t>& ADest);

  std::vector<uint8_t> FJBIG2Stream;
  std::vector<uint8_t> FGlobalCTX;
  bool FHasGlobals = false;
  bool FIsDecoded = false;
  std::vector<uint8_t> FbyteArray;
  size_t FBytePos = 0;
  size_t FRawPos = 0;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
};

// The filter stream. Its decoder is FJBIG2Decoder; the base class's decoder stays
// empty, so ReadRawChar gives -1 and CheckPassword false as for any stream without one.
class TkxJBIG2Stream : public TkxFilterStream {
public:
  using TkxFilterStream::Read;
  using TkxFilterStream::Write;
  // AGlobalCtx: the decoded global segments, or null; read here and not kept
  // beyond getGlobalCtx.
  TkxJBIG2Stream(TkxStream* AStream, TkxStream* AGlobalCtx, bool AIsWhiteHigh, bool AStreamOwned);
  // A stream without decoder: reads as empty.
  TkxJBIG2Stream(TkxStream* AStream, bool AStreamOwned);
  ~TkxJBIG2Stream() override;

  uint32_t Read(uint8_t* ABuffer, uint32_t ACount) override;
  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stJBIG2; }
  void Reset() override;
  // The undecoded data, from its start.
  TkxStream* Stream();

  bool isWhiteHigh() const { return FIsWhiteHigh; }
  // A Decode array whose first element is 1 turns white-is-high off.
  void SetDecodeArray(const TkxPDArray* ADecodeArray);
  void SetDecodeArrayFirst(double AFirst);
  TkxStream* getGlobalCtx() const { return FglobalCtx; }
  void setGlobalCtx(TkxStream* AStream) { FglobalCtx = AStream; }
  void GetDecodedStream(TkxStream* AOutStream) {}
  TkxJBIG2Decoder* GetJBIG2Decoder() const { return FJBIG2Decoder.get(); }

protected:
  int32_t GetCharSlow() override;
  int32_t LookCharSlow() override;

private:
  std::unique_ptr<TkxJBIG2Decoder> FJBIG2Decoder;
  TkxStream* FglobalCtx = nullptr;
  bool FIsWhiteHigh = true;
};

// The older JBIG2 class of the package, kept as the exported shell it is: no decoder
// writes its image, so it delivers no data.
class TkxJBIG2Decode : public TkxDecode {
public:
  TkxJBIG2Decode(TkxStream* AStream, TkxStream* AGlobalctx, bool AIsWhiteHigh)
      : FInputStream(AStream), FGlobalCtx(AGlobalctx), FWhiteIsHigh(AIsWhiteHigh) {}
  bool DecodeImage() { return false; }
  bool DecodeImage(TkxStream* AGlobalctx) { return false; }
  int32_t getWidth() const { return 0; }
  int32_t getHeight() const { return 0; }
  int32_t GetChar() override { return -1; }
  void Reset() override { FCurrentPos = 0; }

private:
  TkxStream* FInputStream;
  TkxStream* FGlobalCtx;
  bool FWhiteIsHigh;
  size_t FCurrentPos = 0;
};

}  // namespace pdcore
