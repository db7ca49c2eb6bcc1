/*
 * Converts hexadecimal text to bytes and back. In the decoder FBuffer holds one byte that was
 * looked at but not yet taken, with -1 for none; LookChar fills it, GetChar empties it, and
 * ReadBlock reads the input directly only while it is empty. The encoder works in chunks from
 * wherever its source stands and does not rewind it.
 */
#include "engine/objects/ASCIIHexStream.h"

#include <algorithm>
#include <string>

#include "engine/objects/CodecChars.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

int32_t TkxASCIIHexDecode::NextNonSpace() {
  int32_t c;
  do c = FInput.GetByte();
  while (c >= 0 && IsCodecWhiteSpace(c));
  return c;
}

int32_t TkxASCIIHexDecode::LookChar() {
  // This test must come before the one for FEof: an odd last digit sets FEof while its byte still
  // waits here. "4>" gives 0x40 first and -1 on the next read.
  if (FBuffer >= 0) return FBuffer;
  if (FEof) return -1;
  int32_t c1 = NextNonSpace();
  if (c1 < 0 || c1 == '>') {
    FEof = true;
    return -1;
  }
  int32_t c2 = NextNonSpace();
  if (c2 < 0 || c2 == '>') {
    FEof = true;
    c2 = '0';
  }
  FBuffer = (HexDigitValue(c1) << 4) | HexDigitValue(c2);
  return FBuffer;
}

int32_t TkxASCIIHexDecode::GetChar() {
  int32_t c = LookChar();
  FBuffer = -1;
  return c;
}

uint32_t TkxASCIIHexDecode::ReadBlock(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  while (n < ACount) {
    // Pairs of digits straight from the input; anything else takes the full path.
    if (FBuffer < 0 && !FEof) {
      const uint8_t* p = FInput.Data();
      uint32_t avail = FInput.Available();
      uint32_t i = 0;
      // Both digits must lie in the available input. A lone last character is left to GetChar,
      // which fetches its partner through NextNonSpace.
      while (n < ACount && i + 1 < avail) {
        int32_t hi = kHexDigits[p[i]], lo = kHexDigits[p[i + 1]];
        // One negative table entry makes the OR negative, so a single test covers both characters.
        // In "4 1" the pair stops at the space, and GetChar then yields 0x41.
        if ((hi | lo) < 0) break;
        ABuffer[n++] = static_cast<uint8_t>((hi << 4) | lo);
        i += 2;
      }
      FInput.Skip(i);
      if (n == ACount) break;
    }
    int32_t c = GetChar();
    if (c < 0) break;
    ABuffer[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

void TkxASCIIHexDecode::Reset() {
  FInput.Reset();
  FBuffer = -1;
  FEof = false;
}

// ---- TkxASCIIHexEncode

uint32_t TkxASCIIHexEncode::Write(TkxStream* AOutStream, uint32_t ACount) {
  if (!FStream || !AOutStream) throw StreamExceptions::ExInvalidStream(ErrInvalidStream);
  static const char kDigits[] = "0123456789ABCDEF";
  constexpr uint32_t kBytesPerLine = 64;
  std::string text;
  uint32_t written = 0;
  uint32_t done = 0;
  uint8_t chunk[4096];
  for (;;) {
    // With a limit, want falls to 0 once ACount bytes are done; with ACount 0 the loop ends when
    // the source gives nothing more.
    uint32_t want = sizeof chunk;
    if (ACount != 0) want = std::min<uint32_t>(want, ACount - done);
    if (want == 0) break;
    uint32_t got = FStream->Read(chunk, want);
    if (got == 0) break;
    text.clear();
    for (uint32_t i = 0; i < got; ++i, ++done) {
      // The break goes before a byte, not after one, so no line is left empty at the end: 65 bytes
      // give 128 digits, a carriage return, 2 digits and '>'. done runs across chunks, which keeps
      // the lines even.
      if (done > 0 && done % kBytesPerLine == 0) text.push_back('\r');
      text.push_back(kDigits[chunk[i] >> 4]);
      text.push_back(kDigits[chunk[i] & 15]);
    }
    written += AOutStream->Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  }
  const uint8_t end = '>';
  written += AOutStream->Write(&end, 1);
  return written;
}

// ---- TkxASCIIHexStream

TkxASCIIHexStream::TkxASCIIHexStream(TkxStream* AStream) : TkxFilterStream(AStream, true) {
  FEncoder = std::make_unique<TkxASCIIHexEncode>(AStream);
  FDecoder = std::make_unique<TkxASCIIHexDecode>(AStream);
  SetBlockReading(true);
}

}  // namespace pdcore
