/*
 * Holds the codecs behind the PDF stream filters as plain functions from bytes to a string, with
 * the filter classes at the end as thin wrappers around them. A stream call reads the whole source
 * with ReadWholeStream, runs the codec and wraps the result with MemoryStreamOf; a string call
 * goes straight to the codec. The codecs keep no state between calls. Bad input is mostly reported
 * by throwing, and a cut that leaves usable output throws EDecodedDataCut with that output inside.
 * LZW is the exception: it returns what it has when it meets the end of the input or a code it
 * cannot resolve.
 */
#include "legacy/kxFilters.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

// A memory stream is copied straight from its buffer, so its position is not touched. Other
// streams are read from the start and then put back where they were.
std::string ReadWholeStream(rtl::TStream& AStream) {
  if (auto* memory = dynamic_cast<rtl::TMemoryStream*>(&AStream)) {
    const auto& bytes = memory->Bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  const int64_t saved = AStream.GetPosition();
  const int64_t size = AStream.GetSize();
  // A negative size counts as an empty stream.
  std::string out(static_cast<size_t>(std::max<int64_t>(0, size)), '\0');
  AStream.SetPosition(0);
  int64_t got = 0;
  // Read may deliver less than asked for, so it is repeated until the size is reached or nothing
  // more comes.
  while (got < size) {
    const int64_t n = AStream.Read(out.data() + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  // Drops the zero filling that was not overwritten when the stream ended before its reported
  // size.
  out.resize(static_cast<size_t>(got));
  AStream.SetPosition(saved);
  return out;
}

std::unique_ptr<rtl::TMemoryStream> MemoryStreamOf(std::string_view AData) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  if (!AData.empty()) stream->Write(AData.data(), static_cast<int64_t>(AData.size()));
  // Writing leaves the position at the end; callers expect to read from the start.
  stream->SetPosition(0);
  return stream;
}

EDecodedDataCut::EDecodedDataCut(std::string AMessage, std::string APartial)
    : rtl::Exception(std::move(AMessage)), FPartial(std::make_shared<std::string>(std::move(APartial))) {}

// The copies of one exception share a single string, so once a handler has taken it, a rethrown
// copy no longer carries the data.
std::string EDecodedDataCut::TakePartial() { return std::move(*FPartial); }

// ---- base ----

std::unique_ptr<rtl::TMemoryStream> TkxFilter::EncodeStream(rtl::TStream&, int) { return nullptr; }
std::string TkxFilter::EncodeString(std::string_view, int) { return {}; }
// An encoder form that a filter does not override ends up in these base versions. Flate overrides
// only the forms with a level, ASCIIHex, ASCII85 and RunLength only those without, and LZW
// neither, so the caller has to pick the form that fits the filter.
std::unique_ptr<rtl::TMemoryStream> TkxFilter::EncodeStream(rtl::TStream&) { return nullptr; }
std::string TkxFilter::EncodeString(std::string_view) { return {}; }

namespace {

[[noreturn]] void Fail(const char* AMessage) { throw rtl::Exception(AMessage); }

// Output that reached the bound is not the stream's content.
[[noreturn]] void FailTooLarge(std::string& AOut) {
  // RunLength and LZW check the size after adding a whole run or string and may have passed the
  // bound by then; this trims the partial output to exactly the bound.
  AOut.resize(static_cast<size_t>(cMaxDecodedSize));
  throw EDecodedDataCut(rtl::FormatMessage(resstrs::SDecodedDataTooLarge, {std::to_string(cMaxDecodedSize)}),
                        std::move(AOut));
}

// Both ASCII decoders skip these characters wherever they stand between digits, so wrapped lines
// decode the same as one long line.
bool IsBlank(char AChar) { return AChar == ' ' || AChar == '\n' || AChar == '\r' || AChar == '\t'; }

// ---- Flate ----

std::string FlateEncode(std::string_view AData, int ALevel) {
  // Level 2 and any value outside 0 to 3 keep the zlib default.
  int level = Z_DEFAULT_COMPRESSION;
  switch (ALevel) {
    case 0: level = Z_NO_COMPRESSION; break;
    case 1: level = Z_BEST_SPEED; break;
    case 3: level = Z_BEST_COMPRESSION; break;
    default: break;
  }
  // zlib counts input in 32 bits; nothing this generation writes comes near that.
  if (AData.size() > (UINT32_MAX >> 1)) Fail(resstrs::SUnexpectedError);
  z_stream zs{};
  if (deflateInit(&zs, level) != Z_OK) Fail(resstrs::SUnexpectedError);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
  // the stream without a loop.
  std::string out(deflateBound(&zs, static_cast<uLong>(AData.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  zs.avail_in = static_cast<uInt>(AData.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  // Checked only after deflateEnd, so the zlib state is released before the exception leaves.
  if (rc != Z_STREAM_END) Fail(resstrs::SUnexpectedError);
  return out;
}

// Damaged or truncated data ends the output where inflating stopped; either cut raises
// EDecodedDataCut with the output so far.
std::string FlateDecode(std::string_view AData) {
  std::string out;
  // Empty input is taken as empty content and not as a truncated stream, so nothing is raised.
  if (AData.empty()) return out;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) Fail(resstrs::SUnexpectedError);
  // zlib counts input in 32 bits: hand it over in slices.
  constexpr size_t cInputSlice = size_t{1} << 30;
  size_t fed = std::min(AData.size(), cInputSlice);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  zs.avail_in = static_cast<uInt>(fed);
  constexpr size_t cChunk = 64 * 1024;
  bool whole = false, tooLarge = false;
  for (;;) {
    // The next slice is handed over only when zlib has used up the last one; fed counts the bytes
    // given so far, not those consumed.
    if (zs.avail_in == 0 && fed < AData.size()) {
      const size_t slice = std::min(AData.size() - fed, cInputSlice);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data() + fed));
      zs.avail_in = static_cast<uInt>(slice);
      fed += slice;
    }
    const size_t used = out.size();
    if (static_cast<int64_t>(used) >= cMaxDecodedSize) {
      tooLarge = true;
      break;
    }
    // The last chunk shrinks so that the output never grows past the bound.
    const size_t room = std::min<size_t>(cChunk, static_cast<size_t>(cMaxDecodedSize) - used);
    out.resize(used + room);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    // Keeps only the bytes inflate really wrote, so that out.size() is the true output length at
    // the top of the next round.
    out.resize(used + (room - zs.avail_out));
    if (rc == Z_STREAM_END) {
      whole = true;
      break;
    }
    if (rc != Z_OK) break;  // data, dictionary or memory error, or no progress possible
    // A full output chunk may mean that zlib still holds output, so the loop goes on in that case
    // even with no input left.
    if (zs.avail_in == 0 && fed == AData.size() && zs.avail_out != 0) break;  // input exhausted
  }
  inflateEnd(&zs);
  if (tooLarge) FailTooLarge(out);
  if (!whole) {
    // The size is taken before the throw because the order in which the arguments are evaluated is
    // not fixed, and the move could empty out first.
    std::string size = std::to_string(out.size());
    throw EDecodedDataCut(rtl::FormatMessage(resstrs::SDamagedFlateData, {size}), std::move(out));
  }
  return out;
}

// ---- ASCIIHex ----

int HexDigit(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  return -1;
}

std::string AsciiHexEncode(std::string_view AData) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(AData.size() * 2 + 1);
  for (char c : AData) {
    const auto b = static_cast<uint8_t>(c);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  out.push_back('>');
  return out;
}

std::string AsciiHexDecode(std::string_view AData) {
  // The marker has to be the very last byte; even a line break after it is refused.
  if (AData.empty() || AData.back() != '>') Fail(resstrs::SEndOfDataMarker);
  std::string out;
  out.reserve(AData.size() / 2);
  // Holds the first digit of a pair, or -1 when the next digit starts a new pair. Blanks leave it
  // alone, so a pair may be split across lines.
  int high = -1;
  for (char c : AData) {
    if (c == '>') break;
    if (IsBlank(c)) continue;
    const int v = HexDigit(c);
    if (v < 0) Fail(resstrs::SIllegalCharacter);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  // An odd last digit counts as if a 0 followed it: "4>" gives the byte 0x40.
  if (high >= 0) out.push_back(static_cast<char>(high * 16));
  return out;
}

// ---- ASCII85 ----

std::string Ascii85Encode(std::string_view AData) {
  std::string out;
  out.reserve(AData.size() * 5 / 4 + 8);
  size_t i = 0;
  // Encodes ACount bytes from position i as one big-endian 32-bit number, with missing bytes as
  // zero.
  auto group = [&](size_t ACount) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
      value = (value << 8) | (k < ACount ? static_cast<uint8_t>(AData[i + k]) : 0u);
    // The short form stands for four zero bytes, so a shorter final group of zeros must be written
    // out: one zero byte becomes "!!".
    if (ACount == 4 && value == 0) {
      out.push_back('z');
      return;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>(value % 85 + 33);
      value /= 85;
    }
    // A final group of n bytes needs only its first n + 1 digits; "A" becomes "5l~>".
    out.append(digits, ACount + 1);
  };
  for (; i + 4 <= AData.size(); i += 4) group(4);
  if (i < AData.size()) group(AData.size() - i);
  out += "~>";
  return out;
}

std::string Ascii85Decode(std::string_view AData) {
  if (AData.size() < 2 || AData.substr(AData.size() - 2) != "~>") Fail(resstrs::SEndOfDataMarker);
  AData.remove_suffix(2);
  static constexpr uint64_t powers[5] = {85ull * 85 * 85 * 85, 85ull * 85 * 85, 85ull * 85, 85, 1};
  std::string out;
  out.reserve(AData.size() * 4 / 5 + 4);
  // Five digits can reach 85^5 - 1, which does not fit 32 bits, hence the 64-bit sum.
  uint64_t value = 0;
  int count = 0;
  auto put = [&](uint32_t AValue, int ABytes) {
    for (int k = 0; k < ABytes; ++k) out.push_back(static_cast<char>(AValue >> (24 - 8 * k)));
  };
  for (char c : AData) {
    if (IsBlank(c)) continue;
    if (c == 'z') {
      // A z replaces a whole group, so it may not stand inside one.
      if (count != 0) Fail(resstrs::SZAtInappropriatePosition);
      out.append(4, '\0');
      continue;
    }
    if (c < '!' || c > 'u') Fail(resstrs::SIllegalCharacter);
    value += static_cast<uint64_t>(c - '!') * powers[count];
    if (++count == 5) {
      put(static_cast<uint32_t>(value), 4);  // a group above 2^32-1 keeps its low 32 bits
      value = 0;
      count = 0;
    }
  }
  // One digit carries less than a byte, so it cannot be a final group.
  if (count == 1) Fail(resstrs::SSingleFinalCharacter);
  if (count > 1) {
    const auto full = static_cast<uint32_t>(value);
    const int kept = count - 1;
    const int droppedBits = 8 * (4 - kept);
    // Missing digits were added as zero, so the value lies at or below the original. For "5l" it
    // is 20 * 85^4 + 75 * 85^3 = 1090071875, whose top byte is 64 with a remainder; rounding up
    // gives 65, the "A" that was encoded.
    uint32_t top = full >> droppedBits;
    if ((full & ((1u << droppedBits) - 1)) != 0) ++top;  // the encoder's digits were rounded down
    put(top << droppedBits, kept);
  }
  return out;
}

// ---- RunLength ----

std::string RleEncode(std::string_view AData) {
  std::string out;
  if (AData.empty()) {
    out.push_back(static_cast<char>(128));
    return out;
  }
  std::string literal;
  // Writes the pending literal bytes in blocks of at most 128, each led by its length minus 1.
  auto flushLiteral = [&]() {
    size_t pos = 0;
    size_t left = literal.size();
    while (left > 128) {
      out.push_back(127);
      out.append(literal, pos, 128);
      pos += 128;
      left -= 128;
    }
    if (left > 0) {
      out.push_back(static_cast<char>(left - 1));
      out.append(literal, pos, left);
    }
    literal.clear();
  };
  // A run is a byte of 257 minus the count, then the value. 300 equal bytes give 129, 129 and 213,
  // for 128 + 128 + 44. The count never reaches 129 here, so the end marker 128 cannot appear as a
  // length.
  auto writeRun = [&](char AValue, size_t ACount) {
    while (ACount > 128) {
      out.push_back(static_cast<char>(129));
      out.push_back(AValue);
      ACount -= 128;
    }
    // A remainder of 1 gives the byte 0: one literal byte, which decodes the same.
    out.push_back(static_cast<char>(static_cast<uint8_t>(257 - ACount)));
    out.push_back(AValue);
  };
  char current = AData[0];
  size_t run = 1;
  // While this is true, literal is empty, so a run can be written at once without overtaking
  // pending bytes.
  bool lastWasRun = true;
  for (size_t i = 1; i < AData.size(); ++i) {
    const char b = AData[i];
    if (b == current) {
      ++run;
      // From three equal bytes on a run pays off, so the literal before it is written first to
      // keep the order.
      if (run == 3 && !literal.empty()) {
        flushLiteral();
        lastWasRun = true;
      }
      continue;
    }
    if (run >= 3) {
      writeRun(current, run);
      lastWasRun = true;
    } else if (run == 2) {
      if (lastWasRun) {
        // With no literal open, a pair costs two bytes as a run, less than starting a literal for
        // it.
        writeRun(current, 2);
      } else if (i + 1 >= AData.size() || AData[i + 1] != b) {
        literal.push_back(current);
        literal.push_back(current);
      } else {
        flushLiteral();
        writeRun(current, 2);
        lastWasRun = true;
      }
    } else {
      literal.push_back(current);
      lastWasRun = false;
    }
    current = b;
    run = 1;
  }
  // The loop writes a group only when the next different byte arrives, so the last one is still
  // open here. A single byte joins the literal; a longer run must come after the flush.
  if (run == 1) literal.push_back(current);
  flushLiteral();
  if (run >= 2) writeRun(current, run);
  out.push_back(static_cast<char>(128));
  return out;
}

std::string RleDecode(std::string_view AData) {
  if (AData.empty() || static_cast<uint8_t>(AData.back()) != 128) Fail(resstrs::SEndOfDataMarkerRLE);
  const size_t end = AData.size() - 1;  // the final 128 is not data
  std::string out;
  out.reserve(end * 2);
  size_t i = 0;
  while (i < end) {
    const auto length = static_cast<uint8_t>(AData[i++]);
    // The end marker may stand only in the last place, which the loop does not reach.
    if (length == 128) Fail(resstrs::SPrematureEndOfData);
    size_t produced;
    if (length < 128) {
      produced = size_t{length} + 1;
      if (i + produced > end) Fail(resstrs::SUnexpectedEndOfFile);
      out.append(AData.substr(i, produced));
      i += produced;
    } else {
      if (i >= end) Fail(resstrs::SUnexpectedEndOfFile);
      // Lengths 129 to 255 repeat the next byte 128 down to 2 times.
      produced = 257 - size_t{length};
      out.append(produced, AData[i++]);
    }
    if (static_cast<int64_t>(out.size()) > cMaxDecodedSize) FailTooLarge(out);
  }
  return out;
}

// ---- LZW ----

std::string LzwDecode(std::string_view AData) {
  constexpr int cClear = 256, cEnd = 257, cInitialSize = 257, cTableLimit = 4096;
  struct Entry {
    int16_t Prefix;  // -1 for a one-byte string
    uint8_t Last;
    uint8_t First;
    uint16_t Length;
  };
  // Each string is stored as its last byte plus the index of the string before it. A prefix always
  // has a lower index than its entry, so following the chain ends at a one-byte string.
  std::array<Entry, cTableLimit> table;
  for (int c = 0; c < 256; ++c)
    table[static_cast<size_t>(c)] = Entry{-1, static_cast<uint8_t>(c), static_cast<uint8_t>(c), 1};
  table[cClear] = Entry{-1, 0, 0, 1};
  int size = cInitialSize;
  int width = 9;
  int previous = -1;

  std::string out;
  out.reserve(AData.size() * 3);
  auto emit = [&](int ACode) {  // appends the string of a table entry
    const size_t length = table[static_cast<size_t>(ACode)].Length;
    // Room is made first because the chain gives the bytes from last to first.
    out.resize(out.size() + length);
    size_t pos = out.size();
    for (int c = ACode; c >= 0; c = table[static_cast<size_t>(c)].Prefix)
      out[--pos] = static_cast<char>(table[static_cast<size_t>(c)].Last);
  };
  auto addEntry = [&](int APrefix, uint8_t AByte) {
    // The first code after a clear has no previous string, so its entry is only a placeholder. It
    // takes slot 257, the end code, and the first real string therefore gets 258.
    Entry e{-1, AByte, AByte, 1};
    if (APrefix >= 0 && APrefix < size) {
      const Entry& p = table[static_cast<size_t>(APrefix)];
      e = Entry{static_cast<int16_t>(APrefix), AByte, p.First, static_cast<uint16_t>(p.Length + 1)};
    }
    table[static_cast<size_t>(size++)] = e;
    // Early change; after the table wraps at 4095 entries the width never shrinks.
    if (size == 511) width = std::max(width, 10);
    else if (size == 1023) width = std::max(width, 11);
    else if (size == 2047) width = 12;
    else if (size == cTableLimit - 1) size = cInitialSize;
  };

  uint32_t bits = 0;
  int bitCount = 0;
  size_t in = 0;
  for (;;) {
    // At most 24 unread bits are held, which fits the 32-bit buffer; bits already used are shifted
    // out at the top or masked off.
    while (bitCount <= 16 && in < AData.size()) {
      bits = (bits << 8) | static_cast<uint8_t>(AData[in++]);
      bitCount += 8;
    }
    if (bitCount < width) break;  // input exhausted; a final partial code is padding
    const int code = static_cast<int>((bits >> (bitCount - width)) & ((1u << width) - 1));
    bitCount -= width;
    if (code == cClear) {
      // Old entries need no wiping, since codes from size upwards are not looked up.
      size = cInitialSize;
      width = 9;
      previous = -1;
      continue;
    }
    if (code == cEnd) break;
    uint8_t first;
    // Codes 65, 66, 258 give "A", "B" and "AB", as 258 was added from the first two.
    if (code < size) {
      emit(code);
      first = table[static_cast<size_t>(code)].First;
    } else if (previous >= 0 && previous < size) {
      // The code may name the string that is only now being built: the previous one plus its own
      // first byte. Codes 65, 258 give "A" and then "AA".
      emit(previous);
      first = table[static_cast<size_t>(previous)].First;
      out.push_back(static_cast<char>(first));
    } else {
      break;  // a code that refers to nothing decodable
    }
    // Must run before previous is replaced, since the new entry joins the previous string to the
    // first byte of the current one.
    addEntry(previous, first);
    previous = code;
    if (static_cast<int64_t>(out.size()) > cMaxDecodedSize) FailTooLarge(out);
  }
  return out;
}

}  // namespace

// ---- filter classes ----

std::unique_ptr<rtl::TMemoryStream> TkxFlateFilter::EncodeStream(rtl::TStream& ASource, int ALevel) {
  return MemoryStreamOf(FlateEncode(ReadWholeStream(ASource), ALevel));
}
std::string TkxFlateFilter::EncodeString(std::string_view AText, int ALevel) { return FlateEncode(AText, ALevel); }
std::unique_ptr<rtl::TMemoryStream> TkxFlateFilter::DecodeStream(rtl::TStream& ASource) {
  // When decoding throws, no stream is made; the caller gets partial output only through the
  // exception.
  return MemoryStreamOf(FlateDecode(ReadWholeStream(ASource)));
}
std::string TkxFlateFilter::DecodeString(std::string_view AText) { return FlateDecode(AText); }

std::unique_ptr<rtl::TMemoryStream> TkxAsciiHexFilter::EncodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(AsciiHexEncode(ReadWholeStream(ASource)));
}
std::string TkxAsciiHexFilter::EncodeString(std::string_view AText) { return AsciiHexEncode(AText); }
std::unique_ptr<rtl::TMemoryStream> TkxAsciiHexFilter::DecodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(AsciiHexDecode(ReadWholeStream(ASource)));
}
std::string TkxAsciiHexFilter::DecodeString(std::string_view AText) { return AsciiHexDecode(AText); }

std::unique_ptr<rtl::TMemoryStream> TkxAscii85Filter::EncodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(Ascii85Encode(ReadWholeStream(ASource)));
}
std::string TkxAscii85Filter::EncodeString(std::string_view AText) { return Ascii85Encode(AText); }
std::unique_ptr<rtl::TMemoryStream> TkxAscii85Filter::DecodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(Ascii85Decode(ReadWholeStream(ASource)));
}
std::string TkxAscii85Filter::DecodeString(std::string_view AText) { return Ascii85Decode(AText); }

std::unique_ptr<rtl::TMemoryStream> TkxRLEFilter::EncodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(RleEncode(ReadWholeStream(ASource)));
}
std::string TkxRLEFilter::EncodeString(std::string_view AText) { return RleEncode(AText); }
std::unique_ptr<rtl::TMemoryStream> TkxRLEFilter::DecodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(RleDecode(ReadWholeStream(ASource)));
}
std::string TkxRLEFilter::DecodeString(std::string_view AText) { return RleDecode(AText); }

std::unique_ptr<rtl::TMemoryStream> TkxLZWFilter::DecodeStream(rtl::TStream& ASource) {
  return MemoryStreamOf(LzwDecode(ReadWholeStream(ASource)));
}
std::string TkxLZWFilter::DecodeString(std::string_view AText) { return LzwDecode(AText); }

}  // namespace legacy
