/*
 * Gives windows onto one open file a read position of their own. The window's base stream works on
 * the TPositionedFile held beside it, and sub-streams share the file through the same shared
 * pointer.
 */
#include "engine/objects/SharedFileStream.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pdcore {

namespace SharedFile {

int64_t TPositionedFile::Read(void* ABuffer, int64_t ACount) {
  auto* out = static_cast<uint8_t*>(ABuffer);
  int64_t total = 0;
  while (total < ACount) {
    // pread takes the offset as an argument and leaves the descriptor's own offset alone, which is
    // what lets windows share the handle.
    const ssize_t n = ::pread(FFile->GetHandle(), out + total, static_cast<size_t>(ACount - total),
                              static_cast<off_t>(FPosition + total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  FPosition += total;
  return total;
}

int64_t TPositionedFile::Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) {
  const int64_t base = AOrigin == rtl::soBeginning ? 0 : AOrigin == rtl::soCurrent ? FPosition : GetSize();
  // A target before the start of the file leaves the position where it was.
  if (base + AOffset >= 0) FPosition = base + AOffset;
  return FPosition;
}

int64_t TPositionedFile::GetSize() { return FFile->GetSize(); }

}  // namespace SharedFile

// The holder must stay the first base: the second one is given the address of its File.
TkxSharedFileStream::TkxSharedFileStream(std::shared_ptr<rtl::TFileStream> AFile, int64_t AStart, int64_t ALength)
    : SharedFile::THolder{SharedFile::TPositionedFile(std::move(AFile))},
      TkxFileStream(&static_cast<SharedFile::THolder&>(*this).File, AStart, ALength, true) {}

std::unique_ptr<TkxStream> TkxSharedFileStream::MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) {
  // An unlimited window runs to the end of the file.
  const int64_t length = ALimited ? ALength : File.GetSize() - AStart;
  return std::make_unique<TkxSharedFileStream>(File.GetFile(), AStart, length);
}

}  // namespace pdcore
