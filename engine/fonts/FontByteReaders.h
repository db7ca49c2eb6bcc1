#pragma once
// Byte conversions and the readers and writers of the font engine: big-endian reads over
// a byte array (the CFF readers), reads and writes over a stream in memory order, a
// stream that swallows everything, and a bounds-checked big-endian view that the
// TrueType and CFF readers parse tables with.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/FontEngineExceptions.h"
#include "engine/fonts/FontEngineResStrings.h"
#include "platform/rtl/Classes.h"

namespace pdcore::kxFontEngine {

using TkxBytes = std::vector<uint8_t>;

// ---- Byte conversions
int32_t ToBigEndian(int32_t AValue);
uint32_t ToBigEndian(uint32_t AValue);
int16_t ToBigEndian(int16_t AValue);
uint16_t ToBigEndian(uint16_t AValue);
TkxBytes IntToByteArr(int32_t AValue);
TkxBytes UintToByteArr(uint32_t AValue);
TkxBytes ShortToByteArr(int16_t AValue);
TkxBytes UshortToByteArr(uint16_t AValue);
// One character per byte.
std::string ByteArrToString(const TkxBytes& ABytes);

// Text encodings of the stream reader and writer.
enum TkxTextEncoding : uint8_t { teUTF8, teUTF16LE, teASCII };
TkxBytes ToByteArray(const std::u16string& AText, TkxTextEncoding AEncoding);

// Big-endian reads over a byte array. A read past the end gives -1 per byte.
class TkxByteArrayReader {
public:
  // Reads the array in place; the caller keeps it alive.
  TkxByteArrayReader(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
  // Owns its copy.
  explicit TkxByteArrayReader(TkxBytes AfontByteArr);

  int32_t Read() { return FFilePointer < static_cast<int64_t>(FSize) ? FData[FFilePointer++] : -1; }
  int32_t ReadUnsignedByte() { return Read(); }
  int32_t ReadByte() { return Read(); }
  int32_t ReadCard8() { return Read(); }
  int32_t ReadOffSize() { return Read(); }
  bool ReadBoolean() { return Read() != 0; }
  int32_t ReadUnsignedShort() { int32_t h = Read(); return h * 256 + Read(); }
  int32_t ReadCard16() { return ReadUnsignedShort(); }
  int32_t ReadSID() { return ReadUnsignedShort(); }
  char16_t ReadChar() { return static_cast<char16_t>(ReadUnsignedShort()); }
  int16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat() { return static_cast<float>(ReadInt()); }
  double ReadDouble() { return static_cast<double>(ReadLong()); }
  uint32_t ReadOffset(int32_t AoffSize);
  // ALen bytes; past the end each byte is 255.
  TkxBytes ReadBytes(int32_t ALen);
  // Fills ABytes from the position, only with bytes that exist; returns the count.
  int32_t Read(TkxBytes& ABytes);
  // Copies up to ALen bytes into ABytes from index 0 (AOff is not used); returns the count copied.
  int32_t Read(TkxBytes& ABytes, int32_t AOff, int32_t ALen);
  TkxBytes ReadFully();
  std::string ReadLine();
  int64_t SkipBytes(int64_t ANum);

  int64_t GetFilePointer() const { return FFilePointer; }
  void Seek(int64_t APos) { FFilePointer = APos; }
  void SetFilePointer(int64_t ANewPosition) { FFilePointer = ANewPosition; }
  int64_t ALength() const { return static_cast<int64_t>(FSize); }
  bool HasRemaining() const { return FFilePointer < static_cast<int64_t>(FSize); }
  std::string GetString() const { return std::string(reinterpret_cast<const char*>(FData), FSize); }
  const uint8_t* Data() const { return FData; }
  void Close();

private:
  TkxBytes FOwned;
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
  int64_t FFilePointer = 0;
};

// Reads over a stream; multi-byte values come in memory order (little-endian).
class TkxBinaryReader {
public:
  TkxBinaryReader(rtl::TStream* AStream, TkxTextEncoding AEncoding = teUTF8, bool AOwnsStream = false);
  TkxBinaryReader(const std::string& AFileName, TkxTextEncoding AEncoding);
  virtual ~TkxBinaryReader();
  TkxBinaryReader(const TkxBinaryReader&) = delete;
  TkxBinaryReader& operator=(const TkxBinaryReader&) = delete;

  virtual rtl::TStream* GetBaseStream() { return FStream; }
  virtual int32_t Read7BitEncodedInt();
  virtual void Close();
  virtual int32_t PeekChar();
  virtual int32_t Read();
  virtual int32_t Read(std::u16string& AChars, int32_t AIndex, int32_t ACount);
  virtual int32_t Read(TkxBytes& ABytes, int32_t AIndex, int32_t ACount);
  virtual bool ReadBoolean();
  virtual uint8_t ReadByte();
  virtual bool IsEOF();
  virtual TkxBytes ReadBytes(int32_t ACount);
  virtual char16_t ReadChar();
  virtual std::u16string ReadChars(int32_t ACount);
  virtual double ReadDouble();
  virtual int8_t ReadShortInt();
  virtual int32_t ReadInteger();
  virtual int64_t ReadInt64();
  virtual int16_t ReadSmallInt();
  virtual float ReadSingle();
  virtual std::string ReadString();
  virtual uint16_t ReadWord();
  virtual uint32_t ReadCardinal();
  virtual uint64_t ReadUInt64();
  int16_t ReadInt16() { return ReadSmallInt(); }
  int32_t ReadInt32() { return ReadInteger(); }
  uint16_t ReadUInt16() { return ReadWord(); }
  uint32_t ReadUInt32() { return ReadCardinal(); }
  int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }

private:
  template <typename T>
  T ReadExact();
  // One character decoded at the position; -1 at the end.
  int32_t DecodeChar();

  TkxTextEncoding FEncoding;
  bool FOwnsStream;
  rtl::TStream* FStream;
};

// A stream that reads, writes and seeks nothing.
class TkxNullStream : public rtl::TStream {
public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, rtl::TSeekOrigin) override { return 0; }
  void SetSize(int64_t) override {}
  int64_t GetSize() override { return 0; }
};

// Writes in memory order; the counterpart of TkxBinaryReader.
class TkxBinaryWriter {
public:
  // Writes into a TkxNullStream of its own.
  TkxBinaryWriter();
  TkxBinaryWriter(rtl::TStream* AStream, TkxTextEncoding AEncoding = teUTF8, bool AOwnsStream = false);
  TkxBinaryWriter(const std::string& AFileName, bool AAppend, TkxTextEncoding AEncoding = teUTF8);
  virtual ~TkxBinaryWriter();
  TkxBinaryWriter(const TkxBinaryWriter&) = delete;
  TkxBinaryWriter& operator=(const TkxBinaryWriter&) = delete;

  virtual rtl::TStream* GetBaseStream() { return FStream; }
  virtual void Write7BitEncodedInt(int32_t AValue);
  virtual void Close();
  virtual int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) { return FStream->Seek(AOffset, AOrigin); }
  virtual void Write(uint8_t AValue) { Raw(&AValue, 1); }
  virtual void Write(bool AValue) { uint8_t b = AValue ? 1 : 0; Raw(&b, 1); }
  virtual void Write(char16_t AValue);
  virtual void Write(const std::u16string& AChars, int32_t AIndex, int32_t ACount);
  virtual void Write(const TkxBytes& ABytes, int32_t AIndex, int32_t ACount);
  virtual void Write(double AValue) { Raw(&AValue, 8); }
  virtual void Write(int32_t AValue) { Raw(&AValue, 4); }
  virtual void Write(int16_t AValue) { Raw(&AValue, 2); }
  virtual void Write(int8_t AValue) { Raw(&AValue, 1); }
  virtual void Write(uint16_t AValue) { Raw(&AValue, 2); }
  virtual void Write(uint32_t AValue) { Raw(&AValue, 4); }
  virtual void Write(int64_t AValue) { Raw(&AValue, 8); }
  virtual void Write(float AValue) { Raw(&AValue, 4); }
  virtual void Write(const std::string& AValue);
  virtual void Write(uint64_t AValue) { Raw(&AValue, 8); }

private:
  void Raw(const void* AData, int64_t ACount) { FStream->WriteBuffer(AData, ACount); }

  rtl::TStream* FStream;
  bool FOwnsStream;
  TkxTextEncoding FEncoding;
};

// A bounds-checked big-endian view over font data. Every read past the view raises
// EStreamError, so that a table cut short ends that table's reading, not the process.
class TkxFontBytes {
public:
  TkxFontBytes() = default;
  TkxFontBytes(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}

  size_t Size() const { return FSize; }
  const uint8_t* Data() const { return FData; }
  bool Contains(size_t AOffset, size_t ALength) const { return AOffset <= FSize && ALength <= FSize - AOffset; }
  // The sub-view [AOffset, AOffset + ALength), clipped to the data.
  TkxFontBytes Sub(size_t AOffset, size_t ALength) const;

  void Need(size_t AOffset, size_t ALength) const {
    if (!Contains(AOffset, ALength)) throw EStreamError(SReadPastEnd);
  }
  uint8_t U8(size_t AOffset) const { Need(AOffset, 1); return FData[AOffset]; }
  int8_t S8(size_t AOffset) const { return static_cast<int8_t>(U8(AOffset)); }
  uint16_t U16(size_t AOffset) const {
    Need(AOffset, 2);
    return static_cast<uint16_t>(FData[AOffset] << 8 | FData[AOffset + 1]);
  }
  int16_t S16(size_t AOffset) const { return static_cast<int16_t>(U16(AOffset)); }
  uint32_t U32(size_t AOffset) const {
    Need(AOffset, 4);
    return uint32_t{FData[AOffset]} << 24 | uint32_t{FData[AOffset + 1]} << 16 | uint32_t{FData[AOffset + 2]} << 8 |
           FData[AOffset + 3];
  }
  // A 16.16 value: signed integer part, unsigned fraction.
  float Fixed(size_t AOffset) const { return static_cast<float>(S16(AOffset) + U16(AOffset + 2) / 65536.0); }

private:
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
};

// The whole stream from position 0 (the position is restored). A stream over library
// memory is not copied: AView points into it and AOwned stays empty.
TkxFontBytes StreamBytes(rtl::TStream* AStream, TkxBytes& AOwned);

}  // namespace pdcore::kxFontEngine
