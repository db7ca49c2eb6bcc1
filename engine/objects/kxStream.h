#pragma once
// The engine's byte streams: one byte at a time with one byte of look-ahead, windows
// over files and memory, shared by reference count.
//
// Reading speed: GetChar and LookChar are inline and read from a window of bytes that
// the stream has already produced (SetCharWindow). Only when the window is empty do
// they make a virtual call: GetCharSlow / LookCharSlow, whose default refills the
// window through Underflow. Source streams refill a buffer there; a stream that
// produces one byte at a time (a filter stream over a decoder) overrides GetCharSlow
// and LookCharSlow instead and leaves the window empty.
//
// Counting: a stream held by rtl::RefPtr is counted (the count is the number of
// holders; a new stream counts 0 until a RefPtr adopts it) and freed with the last
// holder. A stream that nobody counts is freed by its single owner (std::unique_ptr).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/kxObject.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/RefPtr.h"

namespace pdcore {

enum TkxStreamType {
  stFile, stASCIIHex, stASCII85, stLZW, stRunLength, stCCITTFax, stDCT, stFlate, stJBIG2, stJPX,
  stCrypt, stWeird
};

class TkxStream : public TkxObject {
public:
  TkxStream() = default;
  TkxStream(const TkxStream&) = delete;
  TkxStream& operator=(const TkxStream&) = delete;
  ~TkxStream() override = default;

  // Next byte (0..255) consumed, or -1 at the end (and on every later call).
  int32_t GetChar() { return FCur != FEnd ? *FCur++ : GetCharSlow(); }
  // Next byte without consuming it, or -1 at the end.
  int32_t LookChar() { return FCur != FEnd ? *FCur : LookCharSlow(); }
  // The bytes of up to ACount GetChar calls, stored from ABuffer[0]; stops at the end.
  // Copies whole windows at a time.
  uint32_t GetChars(uint8_t* ABuffer, uint32_t ACount);

  virtual uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) = 0;
  virtual int64_t GetPosition() = 0;
  virtual TkxStream* GetBaseStream() = 0;
  virtual TkxStream* GetUndecodedStream() = 0;
  virtual int64_t GetSize() = 0;
  virtual void Reset() = 0;
  virtual void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) = 0;
  // Up to ACount bytes; ABuffer receives exactly the bytes read.
  virtual uint32_t Read(std::string& ABuffer, uint32_t ACount);
  // Up to ACount bytes, written on to AOutStream; returns the number read.
  virtual uint32_t Read(TkxStream* AOutStream, uint32_t ACount);
  // Up to ACount bytes stored from ABuffer[0]; fewer only at the end of the data.
  virtual uint32_t Read(uint8_t* ABuffer, uint32_t ACount);
  // As above into a byte array of at least ACount bytes (ExInvalidBuffer otherwise).
  uint32_t Read(Bytes& ABuffer, uint32_t ACount);
  virtual uint32_t Write(const std::string& ABuffer);
  virtual uint32_t Write(uint8_t AByte);
  virtual uint32_t Write(TkxStream* AOutStream, uint32_t ACount);
  // The first ACount bytes of ABuffer (ExInvalidBuffer when it holds fewer).
  uint32_t Write(const Bytes& ABuffer, uint32_t ACount);
  virtual rtl::TStream* GetTStream();
  virtual void Close();
  // One line into ABuffer[0..ACount): ends before LF, before CR LF (the LF stays unread)
  // and at the end; a lone CR is data. Bytes after the line are left as they were.
  virtual void ReadLine(Bytes& ABuffer, int32_t ACount);
  virtual int32_t ReadRawChar();
  virtual TkxStreamType GetType() = 0;

  // Copies all of AStream from its current position to its end into this stream; ACount
  // only sizes the first buffer. Returns what this stream's Write returns.
  uint32_t CopyFrom(TkxStream* AStream, uint32_t ACount);

  int32_t IncRef() noexcept { return ++FRef; }
  int32_t DecRef() noexcept { return --FRef; }
  int32_t GetRefCount() const noexcept { return FRef; }

protected:
  // Called by GetChar/LookChar only when the window is empty.
  virtual int32_t GetCharSlow();
  virtual int32_t LookCharSlow();
  // Installs a fresh non-empty window and returns true, or returns false at the end.
  virtual bool Underflow();

  void SetCharWindow(const uint8_t* ABegin, const uint8_t* AEnd) noexcept {
    FCur = ABegin;
    FEnd = AEnd;
  }
  void ClearCharWindow() noexcept { FCur = FEnd = nullptr; }
  // Bytes of the window not yet consumed.
  size_t CharWindowLeft() const noexcept { return static_cast<size_t>(FEnd - FCur); }

private:
  const uint8_t* FCur = nullptr;
  const uint8_t* FEnd = nullptr;
  int32_t FRef = 0;
};

using TkxStreamRef = rtl::RefPtr<TkxStream>;

// A seekable source: the bottom of every filter chain.
class TkxBaseStream : public TkxStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  TkxStream* GetBaseStream() override { return this; }
  TkxStream* GetUndecodedStream() override { return this; }
  // A new window over the same storage; the caller owns it (null where not supported).
  virtual std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) = 0;
  virtual int64_t GetStart() = 0;
  virtual void MoveStart(int64_t ADelta) = 0;
};

// A window of a library memory stream. Positions, SetPosition and GetSize are those of
// the whole memory stream; the window moves the start of Reset and ends GetChar. Each
// window keeps its own read position; the memory stream's position is brought to it
// by every operation other than GetChar/LookChar.
class TkxMemoryStream : public TkxBaseStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  TkxMemoryStream(rtl::TMemoryStream* AMemStream, int64_t AStart, int64_t ALength, bool ALimited,
                  bool AIsOwned);
  ~TkxMemoryStream() override;

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override;
  uint32_t Write(uint8_t AByte) override;
  int64_t GetPosition() override;
  int64_t GetSize() override;
  void Reset() override;
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) override;
  rtl::TStream* GetTStream() override;
  void Close() override;
  TkxStreamType GetType() override { return stFile; }
  std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) override;
  int64_t GetStart() override { return FStart; }
  void MoveStart(int64_t ADelta) override;

protected:
  bool Underflow() override;

private:
  void MoveTo(int64_t APosition);
  int64_t WindowEnd() const;

  rtl::TMemoryStream* FMemStream;
  int64_t FStart;
  int64_t FLength;
  int64_t FSavedPos = 0;
  bool FLimited;
  bool FisSaved = false;
  bool FIsOwned;
  // Read-ahead copy of the memory stream: FBuffer[0..FBufferCount) holds the bytes
  // from FBufferPos on.
  std::vector<uint8_t> FBuffer;
  int64_t FBufferPos = 0;
  size_t FBufferCount = 0;
  size_t FChunk;
};

// A read-buffered window over any library stream (files, a caller's stream). Each refill
// positions the library stream itself, so windows over one library stream can be read
// in any interleaving. Writes bypass the buffer.
class TkxFileStream : public TkxBaseStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  // The library stream is never owned.
  TkxFileStream(rtl::TStream* AFileStream, int64_t AStart, int64_t ALength, bool ALimited);
  ~TkxFileStream() override;

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override;
  uint32_t Write(uint8_t AByte) override;
  int64_t GetPosition() override;
  int64_t GetSize() override;
  void Reset() override;
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) override;
  rtl::TStream* GetTStream() override { return FFile; }
  void Close() override;
  TkxStreamType GetType() override { return stFile; }
  std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) override;
  int64_t GetStart() override { return FStart; }
  void MoveStart(int64_t ADelta) override;
  // The window's length; 0 and not limited: to the end of the library stream.
  int64_t GetLength() const { return FLength; }
  bool GetLimited() const { return FLimited; }

protected:
  bool Underflow() override;

private:
  void EmptyBuffer(int64_t APosition);
  int64_t BufferIndex() const { return static_cast<int64_t>(FBufferCount - CharWindowLeft()); }

  rtl::TStream* FFile;
  int64_t FStart;
  int64_t FLength;
  bool FLimited;
  std::vector<uint8_t> FBuffer;
  size_t FBufferCount = 0;
  int64_t FBufferPos;
  int64_t FSavedPos = 0;
  bool FIsSaved = false;
  int64_t FPosition;  // library offset of FBuffer[0]
  int64_t FAbsPos;    // library offset of the next byte to load
  size_t FChunk;
};

// A forward-only window of a given length over another stream's current read position
// (object-stream members, inline image data). The source is not owned.
class TkxEmbededStream : public TkxBaseStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  TkxEmbededStream(TkxStream* AStream, int64_t ALength, bool ALimited);

  uint32_t Read(uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetPosition() override { return FStream->GetPosition(); }
  // The bytes still allowed.
  int64_t GetSize() override { return FLength; }
  void Reset() override {}
  void SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection = rtl::soBeginning) override {}
  TkxStreamType GetType() override { return stWeird; }
  std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) override {
    return nullptr;
  }
  int64_t GetStart() override { return 0; }
  void MoveStart(int64_t ADelta) override {}

protected:
  int32_t GetCharSlow() override;
  int32_t LookCharSlow() override;

private:
  TkxStream* FStream;
  int64_t FLength;
  bool FLimited;
};

// A library file stream with a read buffer of its own (exported; not used by the engine).
class TkxBufferedFileStream : public rtl::TFileStream {
public:
  TkxBufferedFileStream(const std::string& AFileName, uint16_t AMode, bool AUseByteArrayAsBuffer);
  // ARights: permissions of a created file; accepted for callers that pass them.
  TkxBufferedFileStream(const std::string& AFileName, uint16_t AMode, uint32_t ARights,
                        bool AUseByteArrayAsBuffer);
  ~TkxBufferedFileStream() override;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) override;
  void ClearBuffer();

  int32_t GetBufferSize() const { return FBufferSize; }
  void SetBufferSize(int32_t AValue) { FBufferSize = AValue > 0 ? AValue : 1; }

private:
  int64_t TakeFromBuffer(uint8_t* ADest, int64_t ACount);
  void RefillBuffer();

  bool FUseByteArrayAsBuffer;
  std::unique_ptr<rtl::TMemoryStream> FStreamBuffer;
  Bytes FByteBuffer;
  int32_t FBufferPosition = 0;
  int32_t FBufferSize = 2000;
};

}  // namespace pdcore
