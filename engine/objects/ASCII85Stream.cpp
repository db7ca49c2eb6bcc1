/*
 * Converts ASCII85 text to bytes and back. LookChar decodes one group into FBinaryIn, GetChar
 * hands it out byte by byte, and ReadBlock decodes plain groups straight into the caller's buffer,
 * using GetChar for the rest. These paths share Findex, Fn and FEof, so ReadBlock goes to the
 * input directly only once the buffered group is used up. The encoder rewinds its source, reads it
 * in blocks and carries an incomplete group of four from one block to the next.
 */
#include "engine/objects/ASCII85Stream.h"

#include <algorithm>
#include <vector>

#include "engine/objects/CodecChars.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

int32_t TkxASCII85Decode::NextNonSpace() {
  int32_t c;
  do c = FInput.GetByte();
  while (c >= 0 && IsCodecWhiteSpace(c));
  return c;
}

int32_t TkxASCII85Decode::LookChar() {
  if (Findex < Fn) return FBinaryIn[Findex];
  if (FEof) return -1;
  if (!FInput.GetSource()) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  Findex = Fn = 0;
  int32_t c = NextNonSpace();
  if (c < 0 || c == '~') {
    FEof = true;
    return -1;
  }
  if (c == 'z') {
    FBinaryIn[0] = FBinaryIn[1] = FBinaryIn[2] = FBinaryIn[3] = 0;
    Fn = 4;
    return 0;
  }
  FCharOut[0] = c;
  int32_t k = 1;
  while (k < 5) {
    c = NextNonSpace();
    if (c < 0 || c == '~') break;
    FCharOut[k++] = c;
  }
  if (k < 5) {
    // Padding with the highest digit makes up for the digits the encoder dropped. "5l" becomes
    // "5luuu", whose top byte is 0x41; padding with the lowest digit would give 0x40.
    for (int32_t i = k; i < 5; ++i) FCharOut[i] = 'u';
    FEof = true;
  }
  uint32_t value = 0;
  for (int32_t digit : FCharOut) value = value * 85u + static_cast<uint32_t>(digit - 33);
  for (int32_t i = 0; i < 4; ++i) FBinaryIn[i] = static_cast<int32_t>((value >> (24 - 8 * i)) & 0xFF);
  Fn = k - 1;
  return Fn > 0 ? FBinaryIn[0] : -1;
}

int32_t TkxASCII85Decode::GetChar() {
  int32_t c = LookChar();
  if (c >= 0) ++Findex;
  return c;
}

uint32_t TkxASCII85Decode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    // Whole groups of five digits straight from the input; anything else (white space,
    // 'z', the end) takes the full path.
    if (Findex >= Fn && !FEof) {
      const uint8_t* p = FInput.Data();
      uint32_t avail = FInput.Available();
      uint32_t i = 0;
      while (n + 4 <= ACount && i + 5 <= avail) {
        uint32_t value = 0;
        bool ok = true;
        for (uint32_t k = 0; k < 5; ++k) {
          // The subtraction is unsigned, so characters below '!' wrap to huge values and the one
          // test d < 85 rejects them as well as 'z' and '~'.
          uint32_t d = static_cast<uint32_t>(p[i + k]) - 33u;
          ok = ok && d < 85;
          value = value * 85u + d;
        }
        // i still points to the start of the rejected group, so GetChar reads that group again
        // from its first character.
        if (!ok) break;
        ABuffer[n] = static_cast<uint8_t>(value >> 24);
        ABuffer[n + 1] = static_cast<uint8_t>(value >> 16);
        ABuffer[n + 2] = static_cast<uint8_t>(value >> 8);
        ABuffer[n + 3] = static_cast<uint8_t>(value);
        n += 4;
        i += 5;
      }
      FInput.Skip(i);
      if (n == ACount) break;
    }
    // When fewer than four bytes are wanted, the group is decoded into FBinaryIn and its remaining
    // bytes wait there for the next call.
    int32_t c = GetChar();
    if (c < 0) break;
    ABuffer[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

int64_t TkxASCII85Decode::GetPosition() {
  try {
    return FInput.GetPosition();
  } catch (const StreamExceptions::ExInvalidStream&) {
    throw;
  } catch (...) {
    throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  }
}

void TkxASCII85Decode::Reset() {
  try {
    FInput.Reset();
  } catch (const StreamExceptions::ExInvalidStream&) {
    throw;
  } catch (...) {
    throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  }
  // Drops the bytes of the old group; otherwise they would come out before the data at the new
  // position.
  Findex = Fn = 0;
  FEof = false;
}

// ---- TkxASCII85Encode

void TkxASCII85Encode::TransformASCII85() {
  uint32_t value = (uint32_t{FInData[0]} << 24) | (uint32_t{FInData[1]} << 16) | (uint32_t{FInData[2]} << 8) |
                   FInData[3];
  // The remainders give the lowest digit first, so the array is filled from its end. "Man " is
  // 1298230816 and gives "9jqo^".
  for (int32_t i = 4; i >= 0; --i) {
    FOutData[i] = static_cast<uint8_t>(value % 85 + 33);
    value /= 85;
  }
}

uint32_t TkxASCII85Encode::WriteByte(TkxStream* AStream, const uint8_t* ABuffer) {
  std::copy(ABuffer, ABuffer + 4, FInData);
  if ((FInData[0] | FInData[1] | FInData[2] | FInData[3]) == 0) {
    const uint8_t z = 'z';
    return AStream->Write(&z, 1);
  }
  TransformASCII85();
  return AStream->Write(FOutData, 5);
}

uint32_t TkxASCII85Encode::Write(TkxStream* AOutStream, uint32_t ACount) {
  if (!FStream || !AOutStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  constexpr uint32_t kReadSize = 1024;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(kReadSize);
  } catch (const std::bad_alloc&) {
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
  try {
    FStream->SetPosition(0);
  } catch (...) {
    throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  }
  uint32_t written = 0;
  uint32_t total = 0;
  FCount = 0;
  uint8_t group[4];
  while (total < ACount) {
    uint32_t got = FStream->Read(buffer.data(), std::min(kReadSize, ACount - total));
    if (got == 0) break;
    total += got;
    for (uint32_t i = 0; i < got; ++i) {
      // FCount is not reset between reads, so a read whose length is no multiple of four does not
      // split a group.
      group[FCount++] = buffer[i];
      if (FCount == 4) {
        written += WriteByte(AOutStream, group);
        FCount = 0;
      }
    }
  }
  if (FCount > 0) {
    std::fill(group + FCount, group + 4, 0);
    // The last group bypasses WriteByte because 'z' stands for four bytes: a single zero byte must
    // become "!!", and a single 0x41 becomes "5l".
    std::copy(group, group + 4, FInData);
    TransformASCII85();
    written += AOutStream->Write(FOutData, FCount + 1);
    FCount = 0;
  }
  const uint8_t endMarker[2] = {'~', '>'};
  written += AOutStream->Write(endMarker, 2);
  return written;
}

// ---- TkxASCII85Stream

TkxASCII85Stream::TkxASCII85Stream(TkxStream* AStream, bool StreamOwned) : TkxFilterStream(AStream, StreamOwned) {
  FEncoder = std::make_unique<TkxASCII85Encode>(AStream);
  FDecoder = std::make_unique<TkxASCII85Decode>(AStream);
  SetBlockReading(true);
}

}  // namespace pdcore
