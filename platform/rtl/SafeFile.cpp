/*
 * Collects written bytes in one contiguous pending run, sends them to a temporary file with
 * positioned writes, and finally renames that file over the target. FPosition is the stream's own
 * offset, so the handle's offset plays no part. An FHandle of -1 and an empty FTempName mark what
 * the stream no longer owns, which lets Discard run after Commit, Release or a failure. A group
 * takes handle and name over through Release and repeats the same order of steps for many files:
 * sync, close, rename, then sync the folders.
 */
#include "platform/rtl/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace rtl {

namespace {

// Pending output is written out in pieces of this size.
constexpr size_t kWriteBufferSize = size_t{1} << 20;

// A bare name such as "a.txt" has no parent path; "." keeps the later path building and folder
// sync working for it.
std::string FolderOf(const std::string& AFileName) {
  std::filesystem::path folder = std::filesystem::path(AFileName).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

[[noreturn]] void RaiseCreateError(const std::string& AFileName, int AError) {
  throw EFCreateError(FormatMessage(consts::SFCreateError, {AFileName, std::strerror(AError)}));
}

// pwrite may accept fewer bytes than asked: if 4 of 10 go out, the loop goes on with the other 6
// at an offset 4 higher. A result of 0 counts as failure, as the loop could otherwise spin
// forever.
bool WriteAll(int AHandle, const uint8_t* AData, size_t ACount, int64_t AOffset) {
  while (ACount > 0) {
    const ssize_t n = ::pwrite(AHandle, AData, ACount, static_cast<off_t>(AOffset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    AData += n;
    ACount -= static_cast<size_t>(n);
    AOffset += n;
  }
  return true;
}

// The process's umask, read without changing it (umask() alone would, for a moment, for
// every thread).
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // Without a readable Umask line, the mask can be learned only by setting another one, so it is
  // put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Only a regular file of ours passes its permission bits on; whatever else stands at the
// name (a link, another user's file, a device) gives the bits of an ordinary new file.
// Set-id and sticky bits never pass.
mode_t ReplacementMode(const std::string& ATargetName) {
  // lstat looks at a link itself; stat would report the file behind it.
  struct stat st {};
  if (::lstat(ATargetName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    return st.st_mode & 0777;
  // A umask of 022 gives 0644 here.
  return 0666 & ~CurrentUmask();
}

}  // namespace

TSafeFileStream::TSafeFileStream(const std::string& ATargetName) : FTargetName(ATargetName) {
  if (ATargetName.empty()) RaiseCreateError(ATargetName, ENOENT);
  std::filesystem::path target(ATargetName);
  // For "/tmp/a.txt" the pattern is "/tmp/.a.txt.XXXXXX". mkostemp overwrites the six X's in
  // place, hence the writable, null-terminated copy below.
  std::string pattern = FolderOf(ATargetName) + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  FHandle = ::mkostemp(name.data(), O_CLOEXEC);
  if (FHandle < 0) RaiseCreateError(ATargetName, errno);
  FTempName = name.data();
  // mkstemp made it private: it gets the bits of the file it replaces, or of a new file.
  (void)::fchmod(FHandle, ReplacementMode(ATargetName));
}

TSafeFileStream::~TSafeFileStream() { Discard(); }

// Handle and name are tested separately, because a failed Commit may have closed the file while
// its name still has to be removed. Repeating the call does nothing.
void TSafeFileStream::Discard() noexcept {
  if (FHandle >= 0) {
    ::close(FHandle);
    FHandle = -1;
  }
  if (!FTempName.empty()) {
    ::unlink(FTempName.c_str());
    FTempName.clear();
  }
  FBuffer.clear();
}

// Writes the run at its own offset, not at FPosition, which a Seek may have moved. On failure the
// bytes stay in the buffer. FBufferStart is left alone; Write sets it when a new run begins.
void TSafeFileStream::FlushBuffer() {
  if (FBuffer.empty()) return;
  if (FHandle < 0 || !WriteAll(FHandle, FBuffer.data(), FBuffer.size(), FBufferStart))
    throw EWriteError(consts::SWriteError);
  FFileSize = std::max<int64_t>(FFileSize, FBufferStart + static_cast<int64_t>(FBuffer.size()));
  FBuffer.clear();
}

int64_t TSafeFileStream::Read(void* ABuffer, int64_t ACount) {
  if (FHandle < 0 || ACount <= 0) return 0;
  // pread sees only what has reached the file, so pending bytes must go out first.
  FlushBuffer();
  int64_t total = 0;
  auto* p = static_cast<uint8_t*>(ABuffer);
  while (total < ACount) {
    const ssize_t n = ::pread(FHandle, p + total, static_cast<size_t>(ACount - total), static_cast<off_t>(FPosition));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop with the count so far.
    if (n <= 0) break;
    total += n;
    FPosition += n;
  }
  return total;
}

int64_t TSafeFileStream::Write(const void* ABuffer, int64_t ACount) {
  if (FHandle < 0) throw EWriteError(consts::SWriteError);
  if (ACount <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  // Only bytes that continue the pending run are buffered; a write elsewhere starts a
  // new run.
  if (FPosition != FBufferStart + static_cast<int64_t>(FBuffer.size())) {
    FlushBuffer();
    FBufferStart = FPosition;
  }
  // The run may not outgrow the buffer: with 1,048,000 bytes pending, 1,000 more would pass
  // 1,048,576, so the pending ones go out and the new ones start a run at FPosition.
  if (FBuffer.size() + static_cast<size_t>(ACount) > kWriteBufferSize) {
    FlushBuffer();
    FBufferStart = FPosition;
    // A piece as large as the buffer is written directly, which spares copying it.
    if (static_cast<size_t>(ACount) >= kWriteBufferSize) {
      if (!WriteAll(FHandle, p, static_cast<size_t>(ACount), FPosition)) throw EWriteError(consts::SWriteError);
      FPosition += ACount;
      FFileSize = std::max(FFileSize, FPosition);
      FBufferStart = FPosition;
      return ACount;
    }
  }
  if (FBuffer.capacity() < kWriteBufferSize) FBuffer.reserve(kWriteBufferSize);
  FBuffer.insert(FBuffer.end(), p, p + ACount);
  FPosition += ACount;
  return ACount;
}

// A target before the start leaves the position as it was. One past the end is accepted, and the
// file grows only when something is written there.
int64_t TSafeFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  int64_t base = 0;
  if (AOrigin == soCurrent) base = FPosition;
  else if (AOrigin == soEnd) base = GetSize();
  const int64_t target = base + AOffset;
  if (target >= 0) FPosition = target;
  return FPosition;
}

void TSafeFileStream::SetSize(int64_t ANewSize) {
  // Flushed before the cut, or pending bytes written later could lengthen the file again.
  FlushBuffer();
  if (FHandle < 0 || ANewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(ANewSize)) != 0)
    throw EWriteError(consts::SWriteError);
  FFileSize = ANewSize;
  FBufferStart = FPosition;
}

int64_t TSafeFileStream::GetSize() {
  // Pending bytes may overwrite earlier ones instead of extending the file: 10 bytes pending at
  // offset 20 of a 100-byte file still give 100.
  return std::max(FFileSize, FBufferStart + static_cast<int64_t>(FBuffer.size()));
}

void TSafeFileStream::Commit() {
  try {
    FlushBuffer();
    // The data must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (FHandle < 0 || ::fsync(FHandle) != 0) throw EWriteError(consts::SWriteError);
    const int handle = FHandle;
    // Forgotten before the close, whose failure still gives the descriptor up; Discard must not
    // close that number again.
    FHandle = -1;
    if (::close(handle) != 0) throw EWriteError(consts::SWriteError);
    if (::rename(FTempName.c_str(), FTargetName.c_str()) != 0) RaiseCreateError(FTargetName, errno);
  } catch (...) {
    Discard();
    throw;
  }
  // The temporary name is gone after the rename; with it cleared, the destructor has nothing to
  // unlink.
  FTempName.clear();
  // The rename itself is made durable with the folder; a failure here leaves a complete
  // file either way.
  const int folder = ::open(FolderOf(FTargetName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
}

void TSafeFileStream::Release(int& AHandle, std::string& ATempName) {
  try {
    FlushBuffer();
  } catch (...) {
    Discard();
    throw;
  }
  // Ownership of handle and file passes to the caller, still unsynced; clearing the members below
  // keeps the destructor away from them.
  AHandle = FHandle;
  ATempName = FTempName;
  FHandle = -1;
  FTempName.clear();
  FBuffer.clear();
}

void TSafeFileGroup::Add(TSafeFileStream& AFile) {
  // With 256 files held, adding another commits those first, so an Add can also raise the errors
  // of Commit.
  if (FFiles.size() >= kxMaxGroupFiles) Commit();
  TFile file{-1, {}, AFile.GetTargetName()};
  AFile.Release(file.Handle, file.Temp);
  FFiles.push_back(std::move(file));
}

void TSafeFileGroup::Commit() {
  // Moved out first, so the group is empty whether the commit succeeds or throws.
  std::vector<TFile> files = std::move(FFiles);
  FFiles.clear();
  size_t renamed = 0;
  try {
    for (TFile& file : files) {
      const int handle = file.Handle;
      file.Handle = -1;
      // The result is kept so that the handle is closed even when the sync failed.
      const bool synced = ::fsync(handle) == 0;
      if (::close(handle) != 0 || !synced) throw EWriteError(consts::SWriteError);
    }
    // Renaming starts after the last sync, so a sync failure leaves each target untouched.
    for (; renamed < files.size(); ++renamed)
      if (::rename(files[renamed].Temp.c_str(), files[renamed].Target.c_str()) != 0)
        RaiseCreateError(files[renamed].Target, errno);
  } catch (...) {
    // If the second of three renames fails, renamed is 1: the first target stays replaced, and the
    // temporary files of the other two are removed.
    for (size_t i = renamed; i < files.size(); ++i) {
      if (files[i].Handle >= 0) ::close(files[i].Handle);
      ::unlink(files[i].Temp.c_str());
    }
    throw;
  }
  // The renames made durable with their folders, once each; a failure here leaves
  // complete files either way.
  std::vector<std::string> folders;
  for (const TFile& file : files) {
    std::string folder = FolderOf(file.Target);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
      (void)::fsync(handle);
      ::close(handle);
    }
    folders.push_back(std::move(folder));
  }
}

void TSafeFileGroup::Discard() noexcept {
  for (TFile& file : FFiles) {
    if (file.Handle >= 0) ::close(file.Handle);
    ::unlink(file.Temp.c_str());
  }
  FFiles.clear();
}

}  // namespace rtl
