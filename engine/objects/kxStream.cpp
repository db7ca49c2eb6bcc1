/*
 * Implements byte streams over memory, files and other streams. TkxStream hands out bytes from a
 * character window and calls Underflow to refill it when it runs dry; its block reads and copies
 * rest on that. Memory and file streams keep their own position and buffer over a library stream
 * that several of them may share, so each places its reads itself, and repositioning one discards
 * its buffer. TkxEmbededStream instead forwards single characters under a length budget, and
 * TkxBufferedFileStream adds read-ahead to a library file stream independently of the windows.
 */
#include "engine/objects/kxStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"

namespace pdcore {

namespace {

// Source streams start with small refills, which suit the many short windows that
// object look-ups cut, and double them while a window is read sequentially.
constexpr size_t kFirstRefill = 256;
constexpr size_t kLargestRefill = 64 * 1024;
// Working buffers of the default block operations grow in steps of this size, so that a
// caller's count larger than the data allocates nothing it does not use.
constexpr uint32_t kCopyChunk = 64 * 1024;

// Refills run 256, 512, 1024 and so on, reach 65536 at the eighth doubling and stay there.
size_t NextRefill(size_t AChunk) { return std::min(AChunk * 2, kLargestRefill); }

// Windows live as long as the stream objects that hold them; a large buffer is kept
// only while a window is being read, not once it is repositioned or read to its end.
void ReleaseLargeBuffer(std::vector<uint8_t>& ABuffer) {
  // Swapping with an empty vector gives the memory back, which clear() would not. A buffer of the
  // first refill's size is kept for reuse.
  if (ABuffer.capacity() > kFirstRefill) std::vector<uint8_t>().swap(ABuffer);
}

}  // namespace

// ---- TkxStream

int32_t TkxStream::GetCharSlow() {
  // An Underflow that returns true must leave at least one byte in the window, because the next
  // line reads it without a further test.
  if (!Underflow()) return -1;
  return *FCur++;
}

int32_t TkxStream::LookCharSlow() {
  if (!Underflow()) return -1;
  // FCur stays where it is, so the next read delivers this same byte.
  return *FCur;
}

// A derived class must override either this or both slow character functions, as TkxEmbededStream
// does.
bool TkxStream::Underflow() { throw rtl::EAbstractError(); }

uint32_t TkxStream::Read(uint8_t* ABuffer, uint32_t ACount) {
  // Tested before the pointer, so a null buffer is accepted when nothing is asked for.
  if (ACount == 0) return 0;
  if (!ABuffer) throw StreamExceptions::ExInvalidBuffer(ErrInvalidBuffer);
  return GetChars(ABuffer, ACount);
}

uint32_t TkxStream::GetChars(uint8_t* ABuffer, uint32_t ACount) {
  uint32_t n = 0;
  // Alternates between copying the rest of the window and GetCharSlow, which refills and delivers
  // one byte. With 10 bytes asked and 4 left, 4 are copied, 1 comes from GetCharSlow and 5 from
  // the new window if it holds them. A stream that sets no window is read byte by byte. A result
  // below ACount means the data ended.
  while (n < ACount) {
    size_t left = CharWindowLeft();
    if (left > 0) {
      size_t k = std::min<size_t>(left, ACount - n);
      std::memcpy(ABuffer + n, FCur, k);
      FCur += k;
      n += static_cast<uint32_t>(k);
      continue;
    }
    int32_t c = GetCharSlow();
    if (c < 0) break;
    ABuffer[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

uint32_t TkxStream::Read(Bytes& ABuffer, uint32_t ACount) {
  if (ABuffer.size() < ACount) throw StreamExceptions::ExInvalidBuffer(ErrInvalidBuffer);
  return Read(ABuffer.data(), ACount);
}

uint32_t TkxStream::Read(std::string& ABuffer, uint32_t ACount) {
  ABuffer.clear();
  try {
    uint32_t total = 0;
    // Grows the string one chunk at a time: a count of 1000000 on a 100-byte source allocates for
    // 65536 bytes, gets 100, stops at the short read and is trimmed to 100.
    while (total < ACount) {
      uint32_t want = std::min(ACount - total, kCopyChunk);
      ABuffer.resize(total + want);
      uint32_t got = Read(reinterpret_cast<uint8_t*>(ABuffer.data()) + total, want);
      total += got;
      if (got < want) break;
    }
    ABuffer.resize(total);
    return total;
  } catch (const std::bad_alloc&) {
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
}

uint32_t TkxStream::Read(TkxStream* AOutStream, uint32_t ACount) {
  std::vector<uint8_t> buf;
  try {
    buf.resize(std::min(ACount, kCopyChunk));
  } catch (const std::bad_alloc&) {
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
  uint32_t total = 0;
  while (total < ACount) {
    uint32_t want = std::min(ACount - total, kCopyChunk);
    uint32_t got = Read(buf.data(), want);
    // A null AOutStream makes this a skip: the bytes are read and counted but go nowhere. The
    // result is the number of bytes read.
    if (got > 0 && AOutStream) AOutStream->Write(buf.data(), got);
    total += got;
    if (got < want) break;
  }
  return total;
}

uint32_t TkxStream::Write(const std::string& ABuffer) {
  return Write(reinterpret_cast<const uint8_t*>(ABuffer.data()), static_cast<uint32_t>(ABuffer.size()));
}

uint32_t TkxStream::Write(const Bytes& ABuffer, uint32_t ACount) {
  if (ABuffer.size() < ACount) throw StreamExceptions::ExInvalidBuffer(ErrInvalidBuffer);
  return Write(ABuffer.data(), ACount);
}

// The base class accepts no data and reports 0 bytes written; writable streams override this.
uint32_t TkxStream::Write(uint8_t AByte) { return 0; }

uint32_t TkxStream::Write(TkxStream* AOutStream, uint32_t ACount) { return 0; }

// Null means that no library stream lies underneath; CopyFrom tests for it before asking for a
// size.
rtl::TStream* TkxStream::GetTStream() { return nullptr; }

void TkxStream::Close() {}

int32_t TkxStream::ReadRawChar() { return -1; }

void TkxStream::ReadLine(Bytes& ABuffer, int32_t ACount) {
  // At the end of the data the buffer is left untouched, and its size is not checked.
  if (LookChar() < 0) return;
  if (ACount > 0 && ABuffer.size() < static_cast<size_t>(ACount))
    throw StreamExceptions::ExInvalidBuffer(ErrInvalidBuffer);
  for (int32_t i = 0; i < ACount; ++i) {
    int32_t c = GetChar();
    if (c < 0 || c == 10) return;
    if (c == 13 && LookChar() == 10) return;
    ABuffer[static_cast<size_t>(i)] = static_cast<uint8_t>(c);
  }
}

namespace {
// The first buffer of a copy whose size is not given.
constexpr size_t kCopyFirstBuffer = 256 * 1024;
}  // namespace

uint32_t TkxStream::CopyFrom(TkxStream* AStream, uint32_t ACount) {
  if (!AStream) return Write(static_cast<const uint8_t*>(nullptr), 0);
  std::vector<uint8_t> data;
  try {
    size_t first = ACount;
    if (first == 0) {
      // The library stream under a window is the whole file: its size only bounds the
      // first buffer, which grows as needed.
      rtl::TStream* lib = AStream->GetTStream();
      first = lib ? static_cast<size_t>(std::max<int64_t>(lib->GetSize(), 0)) : 0;
      first = std::min(first, kCopyFirstBuffer);
    }
    // At most 1 GiB is reserved up front, however large the count; the vector grows beyond that as
    // data arrives.
    data.reserve(std::min<size_t>(first, size_t{1} << 30));
    uint8_t chunk[4096];
    // A chunk that comes back short ends the copy, so a source of exactly 8192 bytes takes a third
    // read that returns 0. Everything is gathered before the single Write, so a source that throws
    // leaves this stream unwritten.
    for (;;) {
      uint32_t got = AStream->GetChars(chunk, sizeof chunk);
      data.insert(data.end(), chunk, chunk + got);
      if (got < sizeof chunk) break;
    }
  } catch (const std::bad_alloc&) {
    throw StreamExceptions::ExOutofMemory(ErrStreamOutOfMemory);
  }
  return Write(data.data(), static_cast<uint32_t>(data.size()));
}

// ---- TkxMemoryStream

TkxMemoryStream::TkxMemoryStream(rtl::TMemoryStream* AMemStream, int64_t AStart, int64_t ALength,
                                 bool ALimited, bool AIsOwned)
    : FMemStream(AMemStream),
      FStart(AStart),
      FLength(ALength),
      FLimited(ALimited),
      FIsOwned(AIsOwned),
      FChunk(kFirstRefill) {
  MoveTo(AStart);
}

TkxMemoryStream::~TkxMemoryStream() {
  // Close still uses FMemStream, so it runs before the delete, and an exception must not leave a
  // destructor.
  try {
    Close();
  } catch (...) {
  }
  if (FIsOwned) delete FMemStream;
}

int64_t TkxMemoryStream::WindowEnd() const {
  int64_t end = FMemStream ? FMemStream->GetSize() : 0;
  // A negative length counts as zero, and the window never reaches past the data: start 90 and
  // length 20 on 100 bytes end at 100. The size is asked afresh each time, so data appended later
  // becomes readable.
  if (FLimited) end = std::min(end, FStart + std::max<int64_t>(FLength, 0));
  return end;
}

void TkxMemoryStream::MoveTo(int64_t APosition) {
  // Every repositioning of this class comes through here, so buffer, refill size and the memory
  // stream's own position change together.
  ClearCharWindow();
  FBufferPos = APosition;
  FBufferCount = 0;
  FChunk = kFirstRefill;
  ReleaseLargeBuffer(FBuffer);
  if (FMemStream) FMemStream->Seek(APosition, rtl::soBeginning);
}

int64_t TkxMemoryStream::GetPosition() {
  // The buffer's start plus the bytes consumed from it: 256 bytes loaded at 1000 with 56 left give
  // 1200.
  return FBufferPos + static_cast<int64_t>(FBufferCount - CharWindowLeft());
}

bool TkxMemoryStream::Underflow() {
  // Must be taken before the window is cleared, since it is computed from what is left there.
  int64_t pos = GetPosition();
  ClearCharWindow();
  FBufferPos = pos;
  FBufferCount = 0;
  int64_t end = WindowEnd();
  if (pos < 0 || pos >= end) {
    ReleaseLargeBuffer(FBuffer);
    return false;
  }
  size_t n = static_cast<size_t>(std::min<int64_t>(end - pos, static_cast<int64_t>(FChunk)));
  if (FBuffer.size() < n) FBuffer.resize(FChunk);
  // Copied rather than pointed at, so the window stays valid if the memory stream moves its block
  // while growing.
  std::memcpy(FBuffer.data(), FMemStream->GetMemory() + pos, n);
  FBufferCount = n;
  FChunk = NextRefill(FChunk);
  SetCharWindow(FBuffer.data(), FBuffer.data() + n);
  return true;
}

uint32_t TkxMemoryStream::Write(const uint8_t* ABuffer, uint32_t ACount) {
  if (!FMemStream || ACount == 0) return 0;
  int64_t pos = GetPosition();
  FMemStream->Seek(pos, rtl::soBeginning);
  int64_t n = FMemStream->Write(ABuffer, ACount);
  // Drops the buffered bytes, which may predate the write, and continues after the n bytes stored.
  MoveTo(pos + n);
  return static_cast<uint32_t>(n);
}

uint32_t TkxMemoryStream::Write(uint8_t AByte) { return Write(&AByte, 1); }

int64_t TkxMemoryStream::GetSize() { return FMemStream ? FMemStream->GetSize() : 0; }

void TkxMemoryStream::Reset() {
  FSavedPos = GetPosition();
  MoveTo(FStart);
  FisSaved = true;
}

void TkxMemoryStream::SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection) {
  if (!FMemStream) return;
  // Other windows may have moved the shared memory stream; without this a seek from soCurrent
  // would count from their position.
  FMemStream->Seek(GetPosition(), rtl::soBeginning);
  MoveTo(FMemStream->Seek(APosition, ADirection));
}

rtl::TStream* TkxMemoryStream::GetTStream() {
  // A caller that works on the memory stream itself finds it at this window's position.
  if (FMemStream) FMemStream->Seek(GetPosition(), rtl::soBeginning);
  return FMemStream;
}

void TkxMemoryStream::Close() {
  // Rewinds only after a Reset; otherwise the position stays as it is.
  if (FisSaved) {
    MoveTo(FStart);
    FisSaved = false;
  }
}

std::unique_ptr<TkxStream> TkxMemoryStream::MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) {
  // AStart counts from the beginning of the memory stream, not of this window. The new stream does
  // not own the memory stream, which must therefore outlive it.
  return std::make_unique<TkxMemoryStream>(FMemStream, AStart, ALength, ALimited, false);
}

void TkxMemoryStream::MoveStart(int64_t ADelta) {
  // FLength is unchanged, so the end of a limited window moves along with its start.
  FStart += ADelta;
  MoveTo(FStart);
}

// ---- TkxFileStream

TkxFileStream::TkxFileStream(rtl::TStream* AFileStream, int64_t AStart, int64_t ALength, bool ALimited)
    : FFile(AFileStream),
      FStart(AStart),
      FLength(ALength),
      FLimited(ALimited),
      FBufferPos(AStart),
      FPosition(AStart),
      FAbsPos(AStart),
      FChunk(kFirstRefill) {
  if (FFile) FFile->Seek(AStart, rtl::soBeginning);
}

TkxFileStream::~TkxFileStream() {
  try {
    Close();
  } catch (...) {
  }
}

void TkxFileStream::EmptyBuffer(int64_t APosition) {
  ClearCharWindow();
  FBufferCount = 0;
  // Does not seek the file, unlike the memory stream's MoveTo; Underflow seeks to FAbsPos itself
  // before reading.
  FAbsPos = FBufferPos = FPosition = APosition;
  FChunk = kFirstRefill;
  ReleaseLargeBuffer(FBuffer);
}

bool TkxFileStream::Underflow() {
  if (!FFile) return false;
  int64_t index = BufferIndex();
  int64_t amount = static_cast<int64_t>(FChunk);
  if (FLimited) {
    int64_t end = FStart + FLength;
    // Returns with the positions untouched, so GetPosition goes on reporting the end and a further
    // call stops here again.
    if (FAbsPos >= end || FPosition + index >= end) {
      ReleaseLargeBuffer(FBuffer);
      return false;
    }
    amount = std::min(amount, end - FAbsPos);
  }
  if (FBuffer.size() < static_cast<size_t>(amount)) FBuffer.resize(FChunk);
  // Needed on each refill because other windows on the same file may have moved it since.
  FFile->Seek(FAbsPos, rtl::soBeginning);
  int64_t n = std::max<int64_t>(FFile->Read(FBuffer.data(), amount), 0);
  // FPosition becomes the offset of the new buffer's first byte, FAbsPos that of the next refill.
  // Starting at 1000, the first refill leaves 1000 and 1256; once those 256 bytes are used, a full
  // second refill leaves 1256 and 1768.
  FPosition += index;
  FAbsPos += n;
  FBufferCount = static_cast<size_t>(n);
  SetCharWindow(FBuffer.data(), FBuffer.data() + n);
  if (n <= 0) {
    ClearCharWindow();
    ReleaseLargeBuffer(FBuffer);
    return false;
  }
  FChunk = NextRefill(FChunk);
  return true;
}

int64_t TkxFileStream::GetPosition() {
  // A stream at offset 0 that has loaded nothing is the writer's output: its position is
  // the amount written so far, which only the library stream knows.
  int64_t index = BufferIndex();
  if (FBufferPos + index == 0 && FBufferCount == 0) return FFile ? FFile->Seek(0, rtl::soCurrent) : 0;
  return FPosition + index;
}

void TkxFileStream::SetPosition(int64_t APosition, rtl::TSeekOrigin ADirection) {
  if (!FFile) return;
  // Relative seeks count from the next byte to deliver, not from where the last refill
  // left the library stream.
  int64_t p = ADirection == rtl::soCurrent ? FFile->Seek(GetPosition() + APosition, rtl::soBeginning)
                                           : FFile->Seek(APosition, ADirection);
  EmptyBuffer(p);
}

void TkxFileStream::Reset() {
  FSavedPos = FFile ? FFile->Seek(0, rtl::soCurrent) : 0;
  if (FFile) FFile->Seek(FStart, rtl::soBeginning);
  EmptyBuffer(FStart);
  FIsSaved = true;
}

void TkxFileStream::MoveStart(int64_t ADelta) {
  FStart += ADelta;
  EmptyBuffer(FStart);
}

void TkxFileStream::Close() {
  // Rewinds the library stream without closing it; this class never deletes FFile, so its owner
  // must keep it alive.
  if (FFile) FFile->Seek(FStart, rtl::soBeginning);
}

uint32_t TkxFileStream::Write(const uint8_t* ABuffer, uint32_t ACount) {
  if (!FFile || ACount == 0) return 0;
  // Writes where the library stream stands, without seeking first. A negative result is reported
  // as 0.
  return static_cast<uint32_t>(std::max<int64_t>(FFile->Write(ABuffer, ACount), 0));
}

uint32_t TkxFileStream::Write(uint8_t AByte) { return Write(&AByte, 1); }

int64_t TkxFileStream::GetSize() { return FFile ? FFile->GetSize() : 0; }

std::unique_ptr<TkxStream> TkxFileStream::MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) {
  return std::make_unique<TkxFileStream>(FFile, AStart, ALength, ALimited);
}

// ---- TkxEmbededStream

TkxEmbededStream::TkxEmbededStream(TkxStream* AStream, int64_t ALength, bool ALimited)
    : FStream(AStream), FLength(ALength), FLimited(ALimited) {}

int32_t TkxEmbededStream::GetCharSlow() {
  // A used-up budget returns -1 without touching the inner stream, so the bytes after the embedded
  // part remain for its next reader.
  if ((FLimited && FLength <= 0) || !FStream) return -1;
  --FLength;
  return FStream->GetChar();
}

int32_t TkxEmbededStream::LookCharSlow() {
  if ((FLimited && FLength <= 0) || !FStream) return -1;
  // Peeking costs nothing from FLength; only GetCharSlow counts down.
  return FStream->LookChar();
}

// ---- TkxBufferedFileStream

TkxBufferedFileStream::TkxBufferedFileStream(const std::string& AFileName, uint16_t AMode,
                                             bool AUseByteArrayAsBuffer)
    : TkxBufferedFileStream(AFileName, AMode, 0, AUseByteArrayAsBuffer) {}

TkxBufferedFileStream::TkxBufferedFileStream(const std::string& AFileName, uint16_t AMode,
                                             uint32_t ARights, bool AUseByteArrayAsBuffer)
    : rtl::TFileStream(AFileName, AMode), FUseByteArrayAsBuffer(AUseByteArrayAsBuffer) {
  // In byte array mode FStreamBuffer stays null, so code that uses the buffer must test the mode
  // first.
  if (!FUseByteArrayAsBuffer) FStreamBuffer = std::make_unique<rtl::TMemoryStream>();
}

TkxBufferedFileStream::~TkxBufferedFileStream() = default;

void TkxBufferedFileStream::ClearBuffer() {
  if (FUseByteArrayAsBuffer) {
    FBufferPosition = 0;
    FByteBuffer.clear();
  } else {
    FStreamBuffer->Clear();
  }
}

int64_t TkxBufferedFileStream::TakeFromBuffer(uint8_t* ADest, int64_t ACount) {
  if (ACount <= 0) return 0;
  if (FUseByteArrayAsBuffer) {
    int64_t k = std::min<int64_t>(ACount, static_cast<int64_t>(FByteBuffer.size()) - FBufferPosition);
    if (k <= 0) return 0;
    std::memcpy(ADest, FByteBuffer.data() + FBufferPosition, static_cast<size_t>(k));
    FBufferPosition += static_cast<int32_t>(k);
    return k;
  }
  return FStreamBuffer->Read(ADest, ACount);
}

void TkxBufferedFileStream::RefillBuffer() {
  ClearBuffer();
  if (FUseByteArrayAsBuffer) {
    FByteBuffer.resize(static_cast<size_t>(FBufferSize));
    int64_t n = std::max<int64_t>(rtl::TFileStream::Read(FByteBuffer.data(), FBufferSize), 0);
    // Cut to what was really read, so that TakeFromBuffer cannot deliver the zero bytes left after
    // a short read.
    FByteBuffer.resize(static_cast<size_t>(n));
  } else {
    FStreamBuffer->SetSize(FBufferSize);
    int64_t n = std::max<int64_t>(rtl::TFileStream::Read(FStreamBuffer->GetMemory(), FBufferSize), 0);
    FStreamBuffer->SetSize(n);
    FStreamBuffer->Seek(0, rtl::soBeginning);
  }
}

int64_t TkxBufferedFileStream::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  auto* dest = static_cast<uint8_t*>(ABuffer);
  // Buffered bytes go first, as they precede the file's own position. A remainder of at least
  // FBufferSize is read straight into the caller's memory; a smaller one refills the buffer. With
  // 100 bytes buffered and 300 asked, 200 remain, and if that is below FBufferSize they come out
  // of a fresh buffer.
  int64_t delivered = TakeFromBuffer(dest, ACount);
  if (delivered < ACount) {
    ClearBuffer();
    int64_t remainder = ACount - delivered;
    if (remainder >= FBufferSize) {
      delivered += std::max<int64_t>(rtl::TFileStream::Read(dest + delivered, remainder), 0);
    } else {
      RefillBuffer();
      delivered += TakeFromBuffer(dest + delivered, remainder);
    }
  }
  return delivered;
}

int64_t TkxBufferedFileStream::Write(const void* ABuffer, int64_t ACount) {
  int64_t n = rtl::TFileStream::Write(ABuffer, ACount);
  ClearBuffer();
  return n;
}

int64_t TkxBufferedFileStream::Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) {
  int64_t p = rtl::TFileStream::Seek(AOffset, AOrigin);
  // The read-ahead belongs to the old position and would otherwise be delivered by the next Read.
  ClearBuffer();
  return p;
}

}  // namespace pdcore
