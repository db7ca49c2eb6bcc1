#pragma once
// Replacing a file without ever leaving it half-written. The new bytes go to a temporary
// file in the target's own folder (so that the final rename stays on one file system);
// Commit forces them to the disk and renames the temporary file over the target, which
// either keeps all its old bytes or has all the new ones. A stream destroyed without
// Commit removes its temporary file and leaves the target untouched. A process that still
// reads the old file through an open handle keeps reading the old bytes. The new file
// keeps the permission bits (0777 at most) of a regular file of the caller's that it
// replaces; in place of anything else (a link, another user's file) it gets 0666 less
// the umask, as a new file does.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

namespace rtl {

class TSafeFileStream : public TStream {
public:
  // Creates the temporary file; EFCreateError (naming the target) when the folder does not
  // exist or cannot be written.
  explicit TSafeFileStream(const std::string& ATargetName);
  ~TSafeFileStream() override;
  TSafeFileStream(const TSafeFileStream&) = delete;
  TSafeFileStream& operator=(const TSafeFileStream&) = delete;

  // Writes are buffered: many small writes cost no system call each. Reads see every
  // byte written so far.
  int64_t Read(void* ABuffer, int64_t ACount) override;
  // EWriteError when the disk refuses the bytes.
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ANewSize) override;
  int64_t GetSize() override;

  // Flushes, syncs and renames over the target. EWriteError or EFCreateError on failure,
  // after which the temporary file is gone and the target is as it was. Once only.
  void Commit();
  // Drops the temporary file; the target stays as it was. Also done by the destructor.
  void Discard() noexcept;

  const std::string& GetTargetName() const { return FTargetName; }
  const std::string& GetTempName() const { return FTempName; }

private:
  void FlushBuffer();

  std::string FTargetName;
  std::string FTempName;
  int FHandle = -1;
  // Pending bytes for file offsets [FBufferStart, FBufferStart + FBuffer.size()).
  std::vector<uint8_t> FBuffer;
  int64_t FBufferStart = 0;
  int64_t FPosition = 0;
  int64_t FFileSize = 0;  // bytes on the disk
};

}  // namespace rtl
