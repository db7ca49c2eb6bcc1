/*
 * Decodes a JBIG2 page with jbig2dec on demand and hands out its bitmap with the bits inverted.
 * The decoder copies its sources when it is constructed. The first GetChar, LookChar or ReadBlock
 * runs Decode, which checks the segments, lets the library work on a bounded allocator and packs
 * the page into FbyteArray. Later reads only advance FBytePos through that array. The filter
 * stream forwards its reads to such a decoder and reads as empty when it has none.
 */
#include "engine/objects/JBIG2Adapter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <new>

extern "C" {
#include <jbig2.h>
}

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/JBIG2Segments.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

// Every block carries its size in front, so that the total stays within the bound.
struct TkxJBIG2Decoder::TAllocator {
  // Must stay the first member: the callbacks receive a pointer to Base and cast it back to
  // TAllocator.
  Jbig2Allocator Base;
  // Sum of the sizes asked for by live blocks, headers not counted.
  size_t Used = 0;
  // Capping at half of size_t keeps Used + ASize and ASize + kHeader from wrapping, once ASize
  // itself has passed the limit check.
  const size_t Limit = static_cast<size_t>(
      std::min<uint64_t>(2 * TkxDecodeLimits::GetMaxDecodedSize(), std::numeric_limits<size_t>::max() / 2));

  // More than a size_t needs, so that the pointer handed out keeps the 16-byte alignment malloc
  // gives on common 64-bit platforms.
  static constexpr size_t kHeader = 16;

  static void* Alloc(Jbig2Allocator* A, size_t ASize) {
    auto* self = reinterpret_cast<TAllocator*>(A);
    if (ASize > self->Limit || self->Used + ASize > self->Limit) return nullptr;
    auto* p = static_cast<unsigned char*>(std::malloc(ASize + kHeader));
    if (!p) return nullptr;
    std::memcpy(p, &ASize, sizeof(ASize));
    self->Used += ASize;
    return p + kHeader;
  }
  static void Free(Jbig2Allocator* A, void* AP) {
    if (!AP) return;
    auto* self = reinterpret_cast<TAllocator*>(A);
    unsigned char* p = static_cast<unsigned char*>(AP) - kHeader;
    size_t size;
    std::memcpy(&size, p, sizeof(size));
    self->Used -= size;
    std::free(p);
  }
  // Charges only the difference: with Used 100, growing a block from 40 to 70 gives 130. On
  // refusal or failure the old block stays valid and counted, as C's realloc promises.
  static void* Realloc(Jbig2Allocator* A, void* AP, size_t ASize) {
    if (!AP) return Alloc(A, ASize);
    auto* self = reinterpret_cast<TAllocator*>(A);
    unsigned char* p = static_cast<unsigned char*>(AP) - kHeader;
    size_t old;
    std::memcpy(&old, p, sizeof(old));
    if (ASize > self->Limit || self->Used - old + ASize > self->Limit) return nullptr;
    auto* q = static_cast<unsigned char*>(std::realloc(p, ASize + kHeader));
    if (!q) return nullptr;
    std::memcpy(q, &ASize, sizeof(ASize));
    self->Used = self->Used - old + ASize;
    return q + kHeader;
  }

  TAllocator() {
    Base.alloc = &Alloc;
    Base.free = &Free;
    Base.realloc = &Realloc;
  }
};

namespace {

// Keeps the first fatal message, usually nearest the cause; lesser severities are dropped. AData
// is the string local to Decode.
void OnLibraryMessage(void* AData, const char* AMsg, Jbig2Severity ASeverity, uint32_t) {
  auto* msg = static_cast<std::string*>(AData);
  if (ASeverity == JBIG2_SEVERITY_FATAL && msg->empty() && AMsg) *msg = AMsg;
}

}  // namespace

TkxJBIG2Decoder::TkxJBIG2Decoder(TkxStream* AJBIG2Stream, TkxStream* AGlobalCTX, bool AIsBlackHigh) {
  if (AJBIG2Stream) {
    AJBIG2Stream->Reset();
    CopyStream(AJBIG2Stream, FJBIG2Stream);
  }
  if (AGlobalCTX) {
    AGlobalCTX->Reset();
    CopyStream(AGlobalCTX, FGlobalCTX);
    FHasGlobals = true;
  }
}

TkxJBIG2Decoder::~TkxJBIG2Decoder() = default;

void TkxJBIG2Decoder::CopyStream(TkxStream* ASource, std::vector<uint8_t>& ADest) {
  uint8_t buf[4096];
  uint32_t n;
  try {
    while ((n = ASource->Read(buf, sizeof(buf))) > 0) ADest.insert(ADest.end(), buf, buf + n);
  } catch (const std::bad_alloc&) {
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
}

void TkxJBIG2Decoder::Decode() {
  // Set before anything can throw, so that after a failure further reads find an empty array and
  // report the end instead of decoding again.
  FIsDecoded = true;
  const std::string refusal = TkxJBIG2SegmentCheck::Refusal(FGlobalCTX, FJBIG2Stream);
  if (!refusal.empty()) throw StreamExceptions::ExInvalidStream(refusal);
  // Declared ahead of the contexts because it must outlive them: freeing them calls back into it.
  TAllocator alloc;
  std::string message;
  Jbig2GlobalCtx* globals = nullptr;
  if (FHasGlobals) {
    Jbig2Ctx* gctx = jbig2_ctx_new(&alloc.Base, JBIG2_OPTIONS_EMBEDDED, nullptr, &OnLibraryMessage,
                                   &message);
    if (gctx) {
      jbig2_data_in(gctx, FGlobalCTX.data(), FGlobalCTX.size());
      // The global context takes over gctx, which is why only globals is freed below.
      globals = jbig2_make_global_ctx(gctx);
    }
  }
  Jbig2Ctx* ctx = jbig2_ctx_new(&alloc.Base, JBIG2_OPTIONS_EMBEDDED, globals, &OnLibraryMessage,
                                &message);
  Jbig2Image* page = nullptr;
  if (ctx) {
    jbig2_data_in(ctx, FJBIG2Stream.data(), FJBIG2Stream.size());
    page = jbig2_page_out(ctx);
    if (!page) {
      // Data without an end-of-page segment still gives the page decoded so far.
      jbig2_complete_page(ctx);
      page = jbig2_page_out(ctx);
    }
  }
  bool ok = false;
  if (page) {
    FWidth = page->width;
    FHeight = page->height;
    // Rounds up to whole bytes: width 10 gives 17 / 8 = 2. Widening first keeps the addition from
    // wrapping at 32 bits.
    size_t rowBytes = (static_cast<size_t>(FWidth) + 7) / 8;
    try {
      FbyteArray.resize(rowBytes * FHeight);
      // Copied row by row because the library's stride may exceed rowBytes.
      for (uint32_t y = 0; y < FHeight; ++y)
        std::memcpy(FbyteArray.data() + y * rowBytes,
                    page->data + static_cast<size_t>(y) * page->stride, rowBytes);
      ok = true;
    } catch (const std::bad_alloc&) {
      // Recorded rather than thrown here, so that the page and both contexts are released first.
      message = ErrStreamOutOfMemory;
    }
    jbig2_release_page(ctx, page);
  }
  // Freed before globals, which this context refers to.
  if (ctx) jbig2_ctx_free(ctx);
  if (globals) jbig2_global_ctx_free(globals);
  if (!ok) {
    FbyteArray.clear();
    throw StreamExceptions::ExInvalidStream(message.empty() ? std::string(ErrJBIG2NoPage) : message);
  }
}

int32_t TkxJBIG2Decoder::GetChar() {
  if (!FIsDecoded) Decode();
  if (FBytePos >= FbyteArray.size()) return -1;
  return 255 - FbyteArray[FBytePos++];
}

int32_t TkxJBIG2Decoder::LookChar() {
  if (!FIsDecoded) Decode();
  if (FBytePos >= FbyteArray.size()) return -1;
  return 255 - FbyteArray[FBytePos];
}

uint32_t TkxJBIG2Decoder::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  if (!FIsDecoded) Decode();
  // The read methods stop FBytePos at the array's size, so this does not wrap; at the end it gives
  // 0.
  size_t n = FbyteArray.size() - FBytePos;
  if (n > ACount) n = ACount;
  for (size_t i = 0; i < n; ++i) ABuffer[i] = static_cast<uint8_t>(255 - FbyteArray[FBytePos + i]);
  FBytePos += n;
  return static_cast<uint32_t>(n);
}

// Hands out the compressed bytes, not inverted, with a position of its own, and never triggers
// decoding.
int32_t TkxJBIG2Decoder::ReadRawChar() {
  if (FRawPos >= FJBIG2Stream.size()) return -1;
  return FJBIG2Stream[FRawPos++];
}

// Keeps the decoded bitmap, so rereading costs no second decode.
void TkxJBIG2Decoder::Reset() {
  FBytePos = 0;
  FRawPos = 0;
}

// ---- Filter stream

TkxJBIG2Stream::TkxJBIG2Stream(TkxStream* AStream, TkxStream* AGlobalCtx, bool AIsWhiteHigh,
                               bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned), FglobalCtx(AGlobalCtx), FIsWhiteHigh(AIsWhiteHigh) {
  FJBIG2Decoder = std::make_unique<TkxJBIG2Decoder>(AStream, AGlobalCtx, AIsWhiteHigh);
}

TkxJBIG2Stream::TkxJBIG2Stream(TkxStream* AStream, bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned) {}

TkxJBIG2Stream::~TkxJBIG2Stream() = default;

int32_t TkxJBIG2Stream::GetCharSlow() { return FJBIG2Decoder ? FJBIG2Decoder->GetChar() : -1; }

// The base filter stream would ask its own (empty) decoder; the JBIG2 decoder answers.
int32_t TkxJBIG2Stream::LookCharSlow() { return FJBIG2Decoder ? FJBIG2Decoder->LookChar() : -1; }

uint32_t TkxJBIG2Stream::Read(uint8_t* ABuffer, uint32_t ACount) {
  return FJBIG2Decoder ? FJBIG2Decoder->ReadBlock(ABuffer, ACount) : 0;
}

void TkxJBIG2Stream::Reset() {
  ClearCharWindow();
  if (FStream) FStream->Reset();
  if (FJBIG2Decoder) FJBIG2Decoder->Reset();
}

// Rewinding the source does not disturb decoded reads, since the decoder works on its own copy.
TkxStream* TkxJBIG2Stream::Stream() {
  if (FStream) FStream->Reset();
  return FStream;
}

// Works one way: 1 clears the flag, while any other value leaves it as it was.
void TkxJBIG2Stream::SetDecodeArrayFirst(double AFirst) {
  if (AFirst == 1) FIsWhiteHigh = false;
}

// A missing or empty array, or a first element that is not a number, changes nothing.
void TkxJBIG2Stream::SetDecodeArray(const TkxPDArray* ADecodeArray) {
  if (!ADecodeArray || ADecodeArray->GetLength() < 1) return;
  const TkxPDBaseObject* first = ADecodeArray->Get(0);
  if (!first) return;
  if (first->IsInteger())
    SetDecodeArrayFirst(static_cast<const TkxPDInteger*>(first)->GetValue());
  else if (first->IsReal())
    SetDecodeArrayFirst(static_cast<const TkxPDReal*>(first)->GetValue());
}

}  // namespace pdcore
