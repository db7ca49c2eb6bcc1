/*
 * Finds where the data of an inline image stops and where the content after it goes on.
 * InlineFilterOf turns a filter name into a kind, by which InlineDataLength picks the walker that
 * steps through the encoded bytes to their end marker. FindInlineImageEnd checks the resulting
 * length against an EI in the data and falls back to a search for one. A walker that runs out of
 * data or meets a broken structure gives kxUnknownLength, which leads to that search.
 */
#include "engine/content/PDInlineImageData.h"

#include <zlib.h>

#include <cstring>

namespace pdcore {

namespace {

bool IsWhite(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDelimiter(uint8_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

size_t FindFrom(const uint8_t* AData, size_t ASize, size_t AStart, std::string_view AText) {
  for (size_t i = AStart; i + AText.size() <= ASize; ++i)
    if (std::memcmp(AData + i, AText.data(), AText.size()) == 0) return i;
  return kxUnknownLength;
}

// A length byte below 128 is followed by that many bytes plus one, so 5 takes 7 bytes in all; one
// above 128 is followed by a single byte. The 128 that ends the data counts as part of it.
size_t RunLengthEnd(const uint8_t* AData, size_t ASize, size_t AStart) {
  size_t i = AStart;
  while (i < ASize) {
    const uint8_t b = AData[i];
    if (b == 128) return i + 1;
    i += b < 128 ? static_cast<size_t>(b) + 2 : 2;
  }
  return kxUnknownLength;
}

// The output goes to a scratch buffer that is overwritten each round; what counts is total_in, the
// input used up when the stream ends.
size_t FlateEnd(const uint8_t* AData, size_t ASize, size_t AStart) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return kxUnknownLength;
  uint8_t scratch[16384];
  z.next_in = const_cast<uint8_t*>(AData + AStart);
  z.avail_in = static_cast<uInt>(ASize - AStart > UINT32_MAX ? UINT32_MAX : ASize - AStart);
  size_t result = kxUnknownLength;
  for (;;) {
    z.next_out = scratch;
    z.avail_out = sizeof(scratch);
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      result = AStart + z.total_in;
      break;
    }
    if (status != Z_OK || z.total_out > kxMaxInlineImageInflate) break;
    // All input is used and the output still had room: the stream is cut off, and another call
    // would get no further.
    if (z.avail_in == 0 && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  return result;
}

// The end of a JPEG stream: markers with a length are stepped over, entropy-coded data
// is scanned for the next marker, up to the end-of-image marker.
size_t DCTEnd(const uint8_t* AData, size_t ASize, size_t AStart) {
  size_t i = AStart;
  if (i + 2 > ASize || AData[i] != 0xFF || AData[i + 1] != 0xD8) return kxUnknownLength;
  i += 2;
  for (;;) {
    while (i < ASize && AData[i] != 0xFF) ++i;
    while (i < ASize && AData[i] == 0xFF) ++i;
    if (i >= ASize) return kxUnknownLength;
    const uint8_t marker = AData[i++];
    if (marker == 0xD9) return i;
    // These have no length field after them, so none may be read.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (i + 2 > ASize) return kxUnknownLength;
    const size_t length = static_cast<size_t>(AData[i]) << 8 | AData[i + 1];
    if (length < 2) return kxUnknownLength;
    // The length counts its own two bytes, on which i still stands. The sum may pass ASize, which
    // the loops test before they read.
    i += length;
    if (marker == 0xDA) {
      // Entropy-coded data: FF 00 is a data byte, FF D0..D7 a restart marker.
      for (;;) {
        while (i < ASize && AData[i] != 0xFF) ++i;
        if (i + 1 >= ASize) return kxUnknownLength;
        const uint8_t next = AData[i + 1];
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
          // After a doubled FF only one byte is stepped over, since the second FF may itself start
          // a marker.
          i += next == 0xFF ? 1 : 2;
          continue;
        }
        // i stays on the FF, so that the outer loop reads this marker.
        break;
      }
    }
  }
}

// "EI" at AAt, followed by white space, a delimiter or the end.
bool IsEndAt(const uint8_t* AData, size_t ASize, size_t AAt) {
  if (AAt + 2 > ASize || AData[AAt] != 'E' || AData[AAt + 1] != 'I') return false;
  return AAt + 2 == ASize || IsWhite(AData[AAt + 2]) || IsDelimiter(AData[AAt + 2]);
}

}  // namespace

TkxInlineFilter InlineFilterOf(std::string_view AName) {
  if (AName == "AHx" || AName == "ASCIIHexDecode") return TkxInlineFilter::ASCIIHex;
  if (AName == "A85" || AName == "ASCII85Decode") return TkxInlineFilter::ASCII85;
  if (AName == "RL" || AName == "RunLengthDecode") return TkxInlineFilter::RunLength;
  if (AName == "Fl" || AName == "FlateDecode") return TkxInlineFilter::Flate;
  if (AName == "DCT" || AName == "DCTDecode") return TkxInlineFilter::DCT;
  return TkxInlineFilter::Other;
}

size_t InlineDataLength(const uint8_t* AData, size_t ASize, size_t AStart, TkxInlineFilter AFilter,
                        size_t AUnfilteredLength) {
  if (AStart > ASize) return kxUnknownLength;
  size_t end = kxUnknownLength;
  switch (AFilter) {
    case TkxInlineFilter::None: return AUnfilteredLength;
    case TkxInlineFilter::ASCIIHex: {
      const size_t at = FindFrom(AData, ASize, AStart, ">");
      if (at != kxUnknownLength) end = at + 1;
      break;
    }
    case TkxInlineFilter::ASCII85: {
      const size_t at = FindFrom(AData, ASize, AStart, "~>");
      if (at != kxUnknownLength) end = at + 2;
      break;
    }
    case TkxInlineFilter::RunLength: end = RunLengthEnd(AData, ASize, AStart); break;
    case TkxInlineFilter::Flate: end = FlateEnd(AData, ASize, AStart); break;
    case TkxInlineFilter::DCT: end = DCTEnd(AData, ASize, AStart); break;
    case TkxInlineFilter::Other: break;
  }
  return end == kxUnknownLength || end > ASize ? kxUnknownLength : end - AStart;
}

TkxInlineImageExtent FindInlineImageEnd(const uint8_t* AData, size_t ASize, size_t AStart, size_t ALength) {
  // The subtraction is unsigned, so AStart must not lie past ASize.
  if (ALength != kxUnknownLength && ALength <= ASize - AStart) {
    const size_t end = AStart + ALength;
    size_t at = end;
    while (at < ASize && IsWhite(AData[at])) ++at;
    // With AStart 100 and ALength 50, a CR LF at 150 and EI at 152 give DataEnd 150 and Resume
    // 154.
    if (IsEndAt(AData, ASize, at)) return {end, at + 2};
  }
  // Here a delimiter after EI is not enough. In "ab EI Q" the match at 3 gives DataEnd 2, which
  // leaves out the space before EI, and Resume 5.
  for (size_t at = AStart; at + 1 < ASize; ++at) {
    if ((at == AStart || IsWhite(AData[at - 1])) && IsEndAt(AData, ASize, at) &&
        (at + 2 == ASize || IsWhite(AData[at + 2])))
      return {at > AStart ? at - 1 : at, at + 2};
  }
  return {ASize, ASize};
}

}  // namespace pdcore
