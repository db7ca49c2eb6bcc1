/*
 * Expands and builds run-length data one packet at a time. On the decoding side a packet is
 * unpacked into a 128-byte buffer, which the read methods drain before they ask FillBuffer for
 * another. The encoder mirrors this: GetChar drains a finished packet and FillBuff makes the next
 * one from source bytes, including those it pushed back while looking for the end of the last
 * packet. TkxRunLengthStream creates an encoder and a decoder over the same source stream.
 */
#include "engine/objects/RunLengthStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/objects/DecodeLimits.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

TkxRunLengthDecode::TkxRunLengthDecode(TkxStream* AStream)
    : FInput(AStream), FMaxOut(TkxDecodeLimits::GetMaxDecodedSize()) {}

bool TkxRunLengthDecode::FillBuffer() {
  if (FEof) return false;
  if (!FInput.GetSource()) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  int32_t len = FInput.GetByte();
  // The limit is tested between packets, so the total can pass FMaxOut by up to 127 bytes: one
  // byte below it, a full packet of 128 is still expanded.
  if (len < 0 || len == 128 || FTotalOut >= FMaxOut) {
    FEof = true;
    return false;
  }
  if (len < 128) {
    FBufEnd = len + 1;
    for (int32_t i = 0; i < FBufEnd; ++i) {
      // A source that ends inside a packet gives 255 for the missing bytes, so the packet keeps
      // its announced length.
      int32_t c = FInput.GetByte();
      FBuffer[i] = static_cast<uint8_t>(c < 0 ? 255 : c);
    }
  } else {
    FBufEnd = 257 - len;
    int32_t c = FInput.GetByte();
    std::memset(FBuffer, c < 0 ? 255 : c, static_cast<size_t>(FBufEnd));
  }
  FNextChar = 0;
  FTotalOut += static_cast<uint64_t>(FBufEnd);
  return true;
}

int32_t TkxRunLengthDecode::LookChar() {
  if (FNextChar >= FBufEnd && !FillBuffer()) return -1;
  return FBuffer[FNextChar];
}

int32_t TkxRunLengthDecode::GetChar() {
  if (FNextChar >= FBufEnd && !FillBuffer()) return -1;
  return FBuffer[FNextChar++];
}

uint32_t TkxRunLengthDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    if (FNextChar >= FBufEnd && !FillBuffer()) break;
    uint32_t k = std::min<uint32_t>(ACount - n, static_cast<uint32_t>(FBufEnd - FNextChar));
    std::memcpy(ABuffer + n, FBuffer + FNextChar, k);
    FNextChar += static_cast<int32_t>(k);
    n += k;
  }
  return n;
}

// The limit is fetched again here, so a changed setting takes effect with the next pass.
void TkxRunLengthDecode::Reset() {
  FInput.Reset();
  FNextChar = FBufEnd = 0;
  FEof = false;
  FTotalOut = 0;
  FMaxOut = TkxDecodeLimits::GetMaxDecodedSize();
}

// ---- TkxRunLengthEncode

int32_t TkxRunLengthEncode::NextSourceByte() {
  // Pushed-back bytes come out in the order they went in, before the source is read further.
  if (FNextEnd > 0) {
    uint8_t c = FAhead[0];
    FAhead[0] = FAhead[1];
    --FNextEnd;
    return c;
  }
  if (FEof) return -1;
  int32_t c = FStream->GetChar();
  if (c < 0) FEof = true;
  return c;
}

void TkxRunLengthEncode::PushBack(uint8_t AByte) { FAhead[FNextEnd++] = AByte; }

bool TkxRunLengthEncode::FillBuff() {
  if (!FStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  FBuffPtr = FBuffEnd = 0;
  int32_t c1 = NextSourceByte();
  if (c1 < 0) return false;
  int32_t c2 = NextSourceByte();
  // A lone last byte becomes a literal packet of one: length byte 0, then the byte.
  if (c2 < 0) {
    FBuffer[0] = 0;
    FBuffer[1] = static_cast<uint8_t>(c1);
    FBuffEnd = 2;
    return true;
  }
  if (c1 == c2) {
    int32_t run = 2;
    while (run < 128) {
      int32_t c = NextSourceByte();
      if (c < 0) break;
      if (c != c1) {
        PushBack(static_cast<uint8_t>(c));
        break;
      }
      ++run;
    }
    // A run of 5 is stored as 252, which the decoder turns back into 257 - 252 = 5.
    FBuffer[0] = static_cast<uint8_t>(257 - run);
    FBuffer[1] = static_cast<uint8_t>(c1);
    FBuffEnd = 2;
    return true;
  }
  int32_t count = 2;
  FBuffer[1] = static_cast<uint8_t>(c1);
  FBuffer[2] = static_cast<uint8_t>(c2);
  while (count < 128) {
    int32_t c = NextSourceByte();
    if (c < 0) break;
    // With A B C C, the second C arrives at count 3: both Cs go back, count drops to 2 and the
    // packet is 1 A B. Two slots are enough, since c1 and c2 have already emptied FAhead.
    if (c == FBuffer[count]) {
      // A repeated pair starts the next run.
      PushBack(FBuffer[count]);
      PushBack(static_cast<uint8_t>(c));
      --count;
      break;
    }
    FBuffer[++count] = static_cast<uint8_t>(c);
  }
  FBuffer[0] = static_cast<uint8_t>(count - 1);
  FBuffEnd = count + 1;
  return true;
}

int32_t TkxRunLengthEncode::GetChar() {
  if (FBuffPtr >= FBuffEnd && !FillBuff()) return -1;
  return FBuffer[FBuffPtr++];
}

uint32_t TkxRunLengthEncode::Write(TkxStream* AOutStream, uint32_t ACount) {
  if (!AOutStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  std::vector<uint8_t> out;
  // The size is tested before GetChar, so no encoded byte is taken and lost at the limit; the next
  // call continues there.
  for (int32_t c; out.size() < ACount && (c = GetChar()) >= 0;) out.push_back(static_cast<uint8_t>(c));
  if (out.empty()) return 0;
  return AOutStream->Write(out.data(), static_cast<uint32_t>(out.size()));
}

// ---- TkxRunLengthStream

TkxRunLengthStream::TkxRunLengthStream(TkxStream* AStream, bool AStreamOwned)
    : TkxFilterStream(AStream, AStreamOwned) {
  FEncoder = std::make_unique<TkxRunLengthEncode>(AStream);
  FDecoder = std::make_unique<TkxRunLengthDecode>(AStream);
  SetBlockReading(true);
}

}  // namespace pdcore
