/*
 * Implements exact transfers and copying once over the virtual Read, Write and Seek, then supplies
 * those primitives for a byte vector and for a POSIX file handle. Read and Write report a short
 * count, which ReadBuffer and WriteBuffer turn into exceptions, so CopyFrom and the load and save
 * methods build on the latter pair. Both streams hold their position in FPosition, and each
 * transfer starts there and advances it.
 */
#include "platform/rtl/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace rtl {

// Measures by seeking to the end, then puts the position back so that callers don't notice the
// detour.
int64_t TStream::GetSize() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* ABuffer, int64_t ACount) {
  if (ACount != 0 && Read(ABuffer, ACount) != ACount) throw EReadError(consts::SReadError);
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount) {
  if (ACount != 0 && Write(ABuffer, ACount) != ACount) throw EWriteError(consts::SWriteError);
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t ACount) {
  // Zero means the whole source, so it is rewound first; any other count is copied from where the
  // source stands.
  if (ACount == 0) {
    ASource.SetPosition(0);
    ACount = ASource.GetSize();
  }
  constexpr int64_t kChunk = 1 << 16;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min(ACount, kChunk)));
  int64_t left = ACount;
  while (left > 0) {
    // A count of 100000 goes as 65536 and then 34464 bytes. A source that ends early raises
    // EReadError, with the earlier chunks already written.
    int64_t n = std::min(left, kChunk);
    ASource.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return ACount;
}

// ---- TMemoryStream

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  // Seek may leave the position past the end; the check keeps the remaining count below from going
  // negative.
  if (ACount <= 0 || FPosition >= GetSize()) return 0;
  int64_t n = std::min(ACount, GetSize() - FPosition);
  std::memcpy(ABuffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  int64_t end = FPosition + ACount;
  // When the position lies past the end, resize fills the gap with zeros: size 10, position 15 and
  // 5 bytes written give size 20 with bytes 10 to 14 zero.
  if (end > GetSize()) {
    // Capacity at least doubles on growth, so a long run of small writes doesn't reallocate and
    // copy each time.
    if (static_cast<size_t>(end) > FData.capacity())
      FData.reserve(std::max(static_cast<size_t>(end), FData.capacity() * 2));
    FData.resize(static_cast<size_t>(end));
  }
  std::memcpy(FData.data() + FPosition, ABuffer, static_cast<size_t>(ACount));
  FPosition = end;
  return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  switch (AOrigin) {
    case soBeginning: FPosition = AOffset; break;
    case soCurrent: FPosition += AOffset; break;
    case soEnd: FPosition = GetSize() + AOffset; break;
  }
  // A target before the start is clamped to 0 here, whereas TFileStream::Seek leaves the position
  // where it was.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t ANewSize) {
  if (ANewSize < 0) ANewSize = 0;
  FData.resize(static_cast<size_t>(ANewSize));
  if (FPosition > ANewSize) FPosition = ANewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // clear() alone keeps the capacity; the shrink asks for the memory back.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& AStream) {
  // The source is read from its beginning wherever it stood, and is left at its end.
  AStream.SetPosition(0);
  int64_t size = AStream.GetSize();
  FData.resize(static_cast<size_t>(size));
  if (size) AStream.ReadBuffer(FData.data(), size);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& AFileName) {
  FData = ReadFileBytes(AFileName);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& AStream) { AStream.WriteBuffer(FData.data(), GetSize()); }

void TMemoryStream::SaveToFile(const std::string& AFileName) {
  TFileStream f(AFileName, fmCreate);
  SaveToStream(f);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& AFileName, uint16_t AMode) : FFileName(AFileName) {
  // Tested before the mask below, because fmCreate has its two low bits clear and would otherwise
  // open as read-only.
  if (AMode == fmCreate) {
    FHandle = ::open(AFileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
      throw EFCreateError(FormatMessage(consts::SFCreateError, {AFileName, std::strerror(errno)}));
    return;
  }
  int flags = O_CLOEXEC;
  // Only the two low bits select the access; the share flags lie above them and drop out.
  switch (AMode & 0x3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  FHandle = ::open(AFileName.c_str(), flags);
  if (FHandle >= 0) {
    struct stat st {};
    // open() accepts a directory for reading, so it is turned away here. errno is set after
    // close(), which may change it, because the message below is built from it.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      errno = EISDIR;
    }
  }
  if (FHandle < 0) throw EFOpenError(FormatMessage(consts::SFOpenError, {AFileName, std::strerror(errno)}));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// The stream keeps its own position and reads and writes at it (pread, pwrite): a
// parser jumps from object to object, and a seek of the handle for every jump and every
// question of where it stands would cost a system call each.
int64_t TFileStream::Read(void* ABuffer, int64_t ACount) {
  int64_t total = 0;
  auto* p = static_cast<uint8_t*>(ABuffer);
  while (total < ACount) {
    // pread may deliver less than asked, hence the loop; a signal's interruption is retried, while
    // end of file or an error ends it with the count so far.
    ssize_t n = ::pread(FHandle, p + total, static_cast<size_t>(ACount - total), static_cast<off_t>(FPosition + total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  FPosition += total;
  return total;
}

int64_t TFileStream::Write(const void* ABuffer, int64_t ACount) {
  int64_t total = 0;
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  while (total < ACount) {
    ssize_t n =
        ::pwrite(FHandle, p + total, static_cast<size_t>(ACount - total), static_cast<off_t>(FPosition + total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  FPosition += total;
  return total;
}

int64_t TFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  // As the handle's own seek: a position before the start is refused and the position
  // stays; one past the end is allowed.
  const int64_t base = AOrigin == soBeginning ? 0 : AOrigin == soCurrent ? FPosition : GetSize();
  if (AOffset < 0 && base < -AOffset) return FPosition;
  // Compared by subtraction, since base + AOffset could itself overflow.
  if (AOffset > 0 && base > std::numeric_limits<int64_t>::max() - AOffset) return FPosition;
  FPosition = base + AOffset;
  return FPosition;
}

// Unlike the memory stream, shrinking the file leaves FPosition alone, so it may end up past the
// new end.
void TFileStream::SetSize(int64_t ANewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(ANewSize)) != 0) throw EWriteError(consts::SWriteError);
}

int64_t TFileStream::GetSize() {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

void TFileStream::Flush() {
  if (::fsync(FHandle) != 0) throw EWriteError(consts::SWriteError);
}

std::vector<uint8_t> ReadFileBytes(const std::string& AFileName) {
  TFileStream f(AFileName, fmOpenRead);
  std::vector<uint8_t> data(static_cast<size_t>(f.GetSize()));
  // Trimmed to the bytes actually read, in case the file yields fewer than its reported size.
  if (!data.empty()) data.resize(static_cast<size_t>(f.Read(data.data(), static_cast<int64_t>(data.size()))));
  return data;
}

// stat follows symbolic links, so a link to a regular file counts; directories and devices don't.
bool FileExists(const std::string& AFileName) {
  struct stat st {};
  return ::stat(AFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace rtl
