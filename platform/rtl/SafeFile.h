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
  friend class TSafeFileGroup;
  void FlushBuffer();
  // Flushes and hands the open temporary file over; the stream then holds nothing.
  void Release(int& AHandle, std::string& ATempName);

  std::string FTargetName;
  std::string FTempName;
  int FHandle = -1;
  // Pending bytes for file offsets [FBufferStart, FBufferStart + FBuffer.size()).
  std::vector<uint8_t> FBuffer;
  int64_t FBufferStart = 0;
  int64_t FPosition = 0;
  int64_t FFileSize = 0;  // bytes on the disk
};

// Files replaced together with one sync: each is written in full through its own
// TSafeFileStream and added unsynced; Commit forces all of them to the disk (their data
// goes out with the first, the others find theirs there already), renames each over its
// target in the order added (a target added twice ends with the later file) and syncs
// each folder once. Files added and not committed are removed when the group ends. No
// target is ever half-written; until Commit, each keeps its old bytes.
class TSafeFileGroup {
public:
  TSafeFileGroup() = default;
  ~TSafeFileGroup() { Discard(); }
  TSafeFileGroup(const TSafeFileGroup&) = delete;
  TSafeFileGroup& operator=(const TSafeFileGroup&) = delete;

  // Takes AFile over, which must not be used afterwards. EWriteError when its last bytes
  // cannot be written (the file is then dropped). Past kxMaxGroupFiles open files, those
  // added so far are committed first.
  void Add(TSafeFileStream& AFile);
  // EWriteError or EFCreateError on failure: the files renamed so far stay, the others
  // are removed.
  void Commit();
  void Discard() noexcept;
  size_t GetCount() const { return FFiles.size(); }

  // Temporary files a group keeps open at once.
  static constexpr size_t kxMaxGroupFiles = 256;

private:
  struct TFile {
    int Handle;
    std::string Temp, Target;
  };
  std::vector<TFile> FFiles;
};

}  // namespace rtl
