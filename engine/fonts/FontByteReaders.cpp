/*
 * Moves numbers, text and raw bytes between font data and memory. The array reader builds
 * big-endian values byte by byte and marks the end with -1, whereas the stream reader and writer
 * copy values in the machine's own byte order. Characters of the stream reader go through a single
 * decoder that follows the encoding chosen at construction. StreamBytes turns a whole stream into
 * a view, borrowing the stream's memory where it can and filling the caller's buffer otherwise.
 */
#include "engine/fonts/FontByteReaders.h"

#include <algorithm>

#include "platform/rtl/Format.h"

namespace pdcore::kxFontEngine {

namespace {

// A font program larger than this is not read into memory.
constexpr int64_t kMaxFontProgramSize = int64_t{512} << 20;
// A length-prefixed string longer than this is refused before it is allocated.
constexpr int32_t kMaxStringBytes = 1 << 24;

// Shifts bytes off the low end of v into the low end of r, so the 16-bit value 0x1234 takes r
// through 0x34 to 0x3412. The unsigned type keeps the right shift from pulling in sign bits.
template <typename T>
T Swapped(T AValue) {
  using U = std::make_unsigned_t<T>;
  U v = static_cast<U>(AValue), r = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    r = static_cast<U>((r << 8) | (v & 0xFF));
    v = static_cast<U>(v >> 8);
  }
  return static_cast<T>(r);
}

// Fills from the last byte backwards because the low byte is the one at hand: 0x0102 with a count
// of 2 gives 01 02.
TkxBytes BigEndianBytes(uint32_t AValue, int ACount) {
  TkxBytes out(ACount);
  for (int i = ACount - 1; i >= 0; --i, AValue >>= 8) out[i] = static_cast<uint8_t>(AValue);
  return out;
}

// Three bytes are enough for codes up to 0xFFFF, the widest its callers pass; 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& AOut, uint32_t ACode) {
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | ACode >> 6);
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xE0 | ACode >> 12);
    AOut += static_cast<char>(0x80 | (ACode >> 6 & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
}

bool IsSurrogate(char16_t AChar) { return AChar >= 0xD800 && AChar <= 0xDFFF; }

}  // namespace

int32_t ToBigEndian(int32_t AValue) { return Swapped(AValue); }
uint32_t ToBigEndian(uint32_t AValue) { return Swapped(AValue); }
int16_t ToBigEndian(int16_t AValue) { return Swapped(AValue); }
uint16_t ToBigEndian(uint16_t AValue) { return Swapped(AValue); }
TkxBytes IntToByteArr(int32_t AValue) { return BigEndianBytes(static_cast<uint32_t>(AValue), 4); }
TkxBytes UintToByteArr(uint32_t AValue) { return BigEndianBytes(AValue, 4); }
TkxBytes ShortToByteArr(int16_t AValue) { return BigEndianBytes(static_cast<uint16_t>(AValue), 2); }
TkxBytes UshortToByteArr(uint16_t AValue) { return BigEndianBytes(AValue, 2); }
std::string ByteArrToString(const TkxBytes& ABytes) { return std::string(ABytes.begin(), ABytes.end()); }

TkxBytes ToByteArray(const std::u16string& AText, TkxTextEncoding AEncoding) {
  TkxBytes out;
  for (char16_t c : AText) {
    if (AEncoding == teUTF16LE) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    } else if (AEncoding == teASCII) {
      // A character outside ASCII becomes a question mark, so the output keeps one byte per input
      // unit.
      out.push_back(c < 0x80 ? static_cast<uint8_t>(c) : '?');
    } else {
      std::string s;
      AppendUtf8(s, c);
      out.insert(out.end(), s.begin(), s.end());
    }
  }
  return out;
}

// ---- TkxByteArrayReader

TkxByteArrayReader::TkxByteArrayReader(TkxBytes AfontByteArr)
    : FOwned(std::move(AfontByteArr)), FData(FOwned.data()), FSize(FOwned.size()) {}

// The declarators are initialised left to right, which is what makes the first byte the high one.
// The cast turns the -1 of a missing byte into 0xFF, so a read wholly past the end gives -1.
int16_t TkxByteArrayReader::ReadShort() {
  uint32_t h = static_cast<uint8_t>(Read()), l = static_cast<uint8_t>(Read());
  return static_cast<int16_t>(h << 8 | l);
}

int32_t TkxByteArrayReader::ReadInt() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(Read());
  return static_cast<int32_t>(v);
}

int64_t TkxByteArrayReader::ReadLong() {
  uint8_t buffer[8];
  for (uint8_t& b : buffer) b = static_cast<uint8_t>(Read());
  uint64_t v = 0;
  for (uint8_t b : buffer) v = v << 8 | b;
  return static_cast<int64_t>(v);
}

// The width comes from the caller: three bytes 00 01 2C give 300. A width of 0 reads nothing and
// gives 0.
uint32_t TkxByteArrayReader::ReadOffset(int32_t AoffSize) {
  uint32_t v = 0;
  for (int32_t i = 0; i < AoffSize; ++i) v = v << 8 | static_cast<uint8_t>(Read());
  return v;
}

TkxBytes TkxByteArrayReader::ReadBytes(int32_t ALen) {
  if (ALen < 0) throw EArgumentOutOfRangeException(rtl::FormatMessage(SArgumentNegative, {"Count"}));
  TkxBytes out;
  // Seek accepts positions beyond the end; the clamp turns the negative difference into nothing
  // left.
  const int64_t have = std::max<int64_t>(0, static_cast<int64_t>(FSize) - FFilePointer);
  const int64_t take = std::min<int64_t>(ALen, have);
  if (take > 0) out.assign(FData + FFilePointer, FData + FFilePointer + take);
  out.resize(ALen, 255);
  // Only real bytes move the pointer: asking for 4 with 1 left returns four bytes but advances by
  // 1.
  FFilePointer += take;
  return out;
}

int32_t TkxByteArrayReader::Read(TkxBytes& ABytes) {
  return Read(ABytes, 0, static_cast<int32_t>(ABytes.size()));
}

int32_t TkxByteArrayReader::Read(TkxBytes& ABytes, int32_t, int32_t ALen) {
  const int64_t have = std::max<int64_t>(0, static_cast<int64_t>(FSize) - FFilePointer);
  // The size of ABytes is a limit too, since the vector is not grown here; the caller must size it
  // beforehand.
  const int64_t take = std::min<int64_t>({static_cast<int64_t>(std::max(ALen, 0)), have,
                                          static_cast<int64_t>(ABytes.size())});
  if (take > 0) std::memcpy(ABytes.data(), FData + FFilePointer, static_cast<size_t>(take));
  FFilePointer += take;
  return static_cast<int32_t>(take);
}

// A pointer already past the end gives an empty result and is brought back to the length.
TkxBytes TkxByteArrayReader::ReadFully() {
  TkxBytes out;
  if (FFilePointer < static_cast<int64_t>(FSize)) out.assign(FData + FFilePointer, FData + FSize);
  FFilePointer = static_cast<int64_t>(FSize);
  return out;
}

// The line end is not part of the result, so a blank line and the end of the data both return an
// empty string.
std::string TkxByteArrayReader::ReadLine() {
  std::string line;
  for (;;) {
    int32_t c = Read();
    if (c < 0 || c == 10) break;
    if (c == 13) {
      if (Read() != 10) --FFilePointer;
      break;
    }
    line += static_cast<char>(c);
  }
  // A CR at the very end stepped back past the end; keep the position at the length.
  FFilePointer = std::min<int64_t>(FFilePointer, static_cast<int64_t>(FSize));
  return line;
}

// Returns the distance really moved: with 3 bytes left, a request for 10 stops at the end and
// returns 3. A pointer already past the end is pulled back to the length and 0 is reported.
int64_t TkxByteArrayReader::SkipBytes(int64_t ANum) {
  const int64_t left = static_cast<int64_t>(FSize) - FFilePointer;
  if (ANum > left) {
    FFilePointer = static_cast<int64_t>(FSize);
    return std::max<int64_t>(left, 0);
  }
  FFilePointer += ANum;
  return ANum;
}

void TkxByteArrayReader::Close() {
  FOwned = {};
  FData = nullptr;
  FSize = 0;
}

// ---- TkxBinaryReader

TkxBinaryReader::TkxBinaryReader(rtl::TStream* AStream, TkxTextEncoding AEncoding, bool AOwnsStream)
    : FEncoding(AEncoding), FOwnsStream(AOwnsStream), FStream(AStream) {
  // Refused at once because the read methods use FStream without checking it.
  if (!AStream) throw EArgumentNilException(SArgumentNil);
}

TkxBinaryReader::TkxBinaryReader(const std::string& AFileName, TkxTextEncoding AEncoding)
    : FEncoding(AEncoding), FOwnsStream(true),
      FStream(new rtl::TFileStream(AFileName, rtl::fmOpenRead | rtl::fmShareDenyWrite)) {}

TkxBinaryReader::~TkxBinaryReader() {
  if (FOwnsStream) delete FStream;
}

// Clearing both fields keeps the destructor from deleting the stream a second time. Reads must not
// follow, as they would go through a null pointer.
void TkxBinaryReader::Close() {
  if (FOwnsStream) delete FStream;
  FOwnsStream = false;
  FStream = nullptr;
}

template <typename T>
T TkxBinaryReader::ReadExact() {
  T v;
  FStream->ReadBuffer(&v, sizeof(T));
  return v;
}

// Each byte carries seven bits, lowest group first, and its high bit says that more follow: AC 02
// gives 0x2C + (2 << 7) = 300. Five bytes already cover 32 bits, so a fifth that still asks for
// more is an error.
int32_t TkxBinaryReader::Read7BitEncodedInt() {
  uint32_t value = 0;
  for (int k = 0; k < 5; ++k) {
    uint8_t b = ReadExact<uint8_t>();
    value |= uint32_t{b & 0x7Fu} << (7 * k);
    if (!(b & 0x80)) return static_cast<int32_t>(value);
  }
  throw EStreamError(SInvalid7BitInt);
}

int32_t TkxBinaryReader::DecodeChar() {
  const int64_t start = FStream->GetPosition();
  uint8_t b[2];
  if (FEncoding == teUTF16LE) {
    if (FStream->Read(b, 2) < 2) {
      // A single leftover byte is no UTF-16 unit; stepping back leaves it unread, so a repeated
      // call reports the end again.
      FStream->SetPosition(start);
      return -1;
    }
    return b[0] | b[1] << 8;
  }
  if (FStream->Read(b, 1) < 1) return -1;
  if (FEncoding == teASCII || b[0] < 0x80) return b[0];
  // UTF-8: count the continuation bytes of the lead byte; a bad sequence is U+FFFD.
  const int extra = b[0] >= 0xF0 ? 3 : b[0] >= 0xE0 ? 2 : b[0] >= 0xC0 ? 1 : 0;
  // The mask strips the length marker from the lead byte. For E2 82 AC, extra is 2 and E2 & 0x0F
  // gives 2; the loop then makes 0x82 and finally 0x20AC.
  uint32_t code = b[0] & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    uint8_t c;
    if (FStream->Read(&c, 1) < 1 || (c & 0xC0) != 0x80) return 0xFFFD;
    code = code << 6 | (c & 0x3F);
  }
  // With no continuation bytes expected, a lead of 0x80 or more is a stray one. Codes above 0xFFFF
  // do not fit one char16_t and are replaced as well.
  return extra == 0 || code > 0xFFFF ? 0xFFFD : static_cast<int32_t>(code);
}

// Decoding may consume several bytes, so the position is saved and restored; the stream has to be
// seekable.
int32_t TkxBinaryReader::PeekChar() {
  const int64_t pos = FStream->GetPosition();
  int32_t c = DecodeChar();
  FStream->SetPosition(pos);
  return c;
}

int32_t TkxBinaryReader::Read() { return DecodeChar(); }

int32_t TkxBinaryReader::Read(std::u16string& AChars, int32_t AIndex, int32_t ACount) {
  // Negative values are ruled out first because they would turn huge as size_t; widening AIndex
  // before the addition keeps the sum from overflowing int32_t.
  if (AIndex < 0 || ACount < 0 || static_cast<size_t>(AIndex) + ACount > AChars.size())
    throw EArgumentOutOfRangeException(SOffsetLengthInvalid);
  int32_t n = 0;
  for (; n < ACount; ++n) {
    int32_t c = DecodeChar();
    if (c < 0) break;
    AChars[AIndex + n] = static_cast<char16_t>(c);
  }
  return n;
}

int32_t TkxBinaryReader::Read(TkxBytes& ABytes, int32_t AIndex, int32_t ACount) {
  if (AIndex < 0 || ACount < 0 || static_cast<size_t>(AIndex) + ACount > ABytes.size())
    throw EArgumentOutOfRangeException(SOffsetLengthInvalid);
  return static_cast<int32_t>(FStream->Read(ABytes.data() + AIndex, ACount));
}

bool TkxBinaryReader::ReadBoolean() { return ReadExact<uint8_t>() != 0; }

// Gives 0 at the end instead of raising, so a caller that must tell this from a stored 0 asks
// IsEOF first. ReadSByte behaves the same way.
uint8_t TkxBinaryReader::ReadByte() {
  uint8_t b = 0;
  if (FStream->GetPosition() < FStream->GetSize()) FStream->Read(&b, 1);
  return b;
}

bool TkxBinaryReader::IsEOF() { return FStream->GetPosition() >= FStream->GetSize(); }

TkxBytes TkxBinaryReader::ReadBytes(int32_t ACount) {
  if (ACount < 0) throw EArgumentOutOfRangeException(rtl::FormatMessage(SArgumentNegative, {"Count"}));
  const int64_t left = std::max<int64_t>(0, FStream->GetSize() - FStream->GetPosition());
  // Sizing by what is left keeps a huge ACount from a damaged file from allocating that much. The
  // result is shorter than asked near the end, not padded.
  TkxBytes out(static_cast<size_t>(std::min<int64_t>(ACount, left)));
  out.resize(static_cast<size_t>(FStream->Read(out.data(), static_cast<int64_t>(out.size()))));
  return out;
}

char16_t TkxBinaryReader::ReadChar() {
  int32_t c = DecodeChar();
  if (c < 0) throw EStreamError(SReadPastEnd);
  return static_cast<char16_t>(c);
}

// Stops quietly at the end and returns what it has, where ReadChar raises.
std::u16string TkxBinaryReader::ReadChars(int32_t ACount) {
  if (ACount < 0) throw EArgumentOutOfRangeException(rtl::FormatMessage(SArgumentNegative, {"Count"}));
  std::u16string out;
  for (int32_t i = 0; i < ACount; ++i) {
    int32_t c = DecodeChar();
    if (c < 0) break;
    out += static_cast<char16_t>(c);
  }
  return out;
}

double TkxBinaryReader::ReadDouble() { return ReadExact<double>(); }
int8_t TkxBinaryReader::ReadShortInt() { return ReadExact<int8_t>(); }
int32_t TkxBinaryReader::ReadInteger() { return ReadExact<int32_t>(); }
int64_t TkxBinaryReader::ReadInt64() { return ReadExact<int64_t>(); }
int16_t TkxBinaryReader::ReadSmallInt() { return ReadExact<int16_t>(); }
float TkxBinaryReader::ReadSingle() { return ReadExact<float>(); }
uint16_t TkxBinaryReader::ReadWord() { return ReadExact<uint16_t>(); }
uint64_t TkxBinaryReader::ReadUInt64() { return ReadExact<uint64_t>(); }

// With fewer than four bytes left it returns 0 and leaves the position alone, so those bytes can
// still be read singly.
uint32_t TkxBinaryReader::ReadCardinal() {
  if (FStream->GetSize() - FStream->GetPosition() < 4) return 0;
  return ReadExact<uint32_t>();
}

std::string TkxBinaryReader::ReadString() {
  const int32_t count = Read7BitEncodedInt();
  // The prefix counts bytes, not characters. It can come out negative when the fifth prefix byte
  // sets the top bit, so both bounds are tested before the allocation.
  if (count < 0 || count > kMaxStringBytes) throw EStreamError(SInvalidStringLength);
  if (count == 0) return {};
  std::string bytes(static_cast<size_t>(count), '\0');
  if (FStream->Read(bytes.data(), count) < count) throw EStreamError(SReadPastEnd);
  if (FEncoding != teUTF16LE) return bytes;
  std::string out;
  // Pairs of bytes, low byte first, are re-encoded as UTF-8: 41 00 AC 20 becomes 41 E2 82 AC. The
  // bound leaves out an odd last byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    AppendUtf8(out, static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  return out;
}

// ---- TkxBinaryWriter

TkxBinaryWriter::TkxBinaryWriter() : FStream(new TkxNullStream), FOwnsStream(true), FEncoding(teUTF8) {}

TkxBinaryWriter::TkxBinaryWriter(rtl::TStream* AStream, TkxTextEncoding AEncoding, bool AOwnsStream)
    : FStream(AStream), FOwnsStream(AOwnsStream), FEncoding(AEncoding) {
  if (!AStream) throw EArgumentNilException(SArgumentNil);
}

TkxBinaryWriter::TkxBinaryWriter(const std::string& AFileName, bool AAppend, TkxTextEncoding AEncoding)
    : FStream(nullptr), FOwnsStream(true), FEncoding(AEncoding) {
  // An existing file is kept and written on from its end; appending to a missing one falls through
  // to creating it.
  if (AAppend && rtl::FileExists(AFileName)) {
    FStream = new rtl::TFileStream(AFileName, rtl::fmOpenReadWrite | rtl::fmShareDenyWrite);
    FStream->Seek(0, rtl::soEnd);
  } else {
    FStream = new rtl::TFileStream(AFileName, rtl::fmCreate);
  }
}

TkxBinaryWriter::~TkxBinaryWriter() {
  if (FOwnsStream) delete FStream;
}

// Ownership is dropped together with the pointer so that the destructor has nothing left to
// delete.
void TkxBinaryWriter::Close() {
  if (FOwnsStream) delete FStream;
  FOwnsStream = false;
  FStream = nullptr;
}

// Low seven bits go first, with the high bit set while more remain: 300 is written as AC 02. The
// unsigned copy makes a negative value take five bytes, -1 being FF FF FF FF 0F.
void TkxBinaryWriter::Write7BitEncodedInt(int32_t AValue) {
  uint32_t v = static_cast<uint32_t>(AValue);
  while (v >= 0x80) {
    Write(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  Write(static_cast<uint8_t>(v));
}

void TkxBinaryWriter::Write(char16_t AValue) {
  // Half of a surrogate pair has no encoding of its own, so it is refused before anything is
  // written.
  if (IsSurrogate(AValue)) throw EArgumentException(SNoSurrogates);
  const TkxBytes b = ToByteArray(std::u16string(1, AValue), FEncoding);
  Raw(b.data(), static_cast<int64_t>(b.size()));
}

void TkxBinaryWriter::Write(const std::u16string& AChars, int32_t AIndex, int32_t ACount) {
  if (AIndex < 0 || ACount < 0 || static_cast<size_t>(AIndex) + ACount > AChars.size())
    throw EArgumentOutOfRangeException(SOffsetLengthInvalid);
  const TkxBytes b = ToByteArray(AChars.substr(AIndex, ACount), FEncoding);
  Raw(b.data(), static_cast<int64_t>(b.size()));
}

void TkxBinaryWriter::Write(const TkxBytes& ABytes, int32_t AIndex, int32_t ACount) {
  if (AIndex < 0 || ACount < 0 || static_cast<size_t>(AIndex) + ACount > ABytes.size())
    throw EArgumentOutOfRangeException(SOffsetLengthInvalid);
  Raw(ABytes.data() + AIndex, ACount);
}

void TkxBinaryWriter::Write(const std::string& AValue) {
  // The prefix is the length in bytes, the unit in which ReadString takes it back.
  Write7BitEncodedInt(static_cast<int32_t>(AValue.size()));
  Raw(AValue.data(), static_cast<int64_t>(AValue.size()));
}

// ---- TkxFontBytes

TkxFontBytes TkxFontBytes::Sub(size_t AOffset, size_t ALength) const {
  // Tested first because FSize - AOffset is unsigned and would wrap around. Within 10 bytes,
  // Sub(8, 5) gives the last 2.
  if (AOffset > FSize) return {};
  return TkxFontBytes(FData + AOffset, std::min(ALength, FSize - AOffset));
}

TkxFontBytes StreamBytes(rtl::TStream* AStream, TkxBytes& AOwned) {
  if (!AStream) return {};
  // This view points into the stream's own memory, so it holds only while the stream lives and its
  // buffer is not reallocated.
  if (auto* memory = dynamic_cast<rtl::TMemoryStream*>(AStream))
    return TkxFontBytes(memory->GetMemory(), static_cast<size_t>(memory->GetSize()));
  const int64_t size = AStream->GetSize();
  // An oversized stream looks the same to the caller as an empty one, so testing Size() covers
  // both.
  if (size <= 0 || size > kMaxFontProgramSize) return {};
  const int64_t saved = AStream->GetPosition();
  AOwned.resize(static_cast<size_t>(size));
  AStream->SetPosition(0);
  // Cut down to the bytes really delivered, so that the view never covers unfilled ones. The view
  // points into AOwned, which must stay unchanged while it is in use.
  AOwned.resize(static_cast<size_t>(AStream->Read(AOwned.data(), size)));
  AStream->SetPosition(saved);
  return TkxFontBytes(AOwned.data(), AOwned.size());
}

}  // namespace pdcore::kxFontEngine
