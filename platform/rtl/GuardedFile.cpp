#include "platform/rtl/GuardedFile.h"

#include <sys/stat.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace rtl {

namespace {

TFileIdentity IdentityOf(const struct stat& AStat) {
  return {static_cast<uint64_t>(AStat.st_dev), static_cast<uint64_t>(AStat.st_ino), static_cast<int64_t>(AStat.st_size),
          static_cast<int64_t>(AStat.st_mtim.tv_sec), static_cast<int64_t>(AStat.st_mtim.tv_nsec),
          static_cast<int64_t>(AStat.st_ctim.tv_sec), static_cast<int64_t>(AStat.st_ctim.tv_nsec)};
}

}  // namespace

TGuardedFileStream::TGuardedFileStream(const std::string& AFileName) : TFileStream(AFileName, fmOpenRead) {
  struct stat st {};
  if (::fstat(GetHandle(), &st) != 0) throw EFOpenError(FormatMessage(consts::SFOpenError, {AFileName, "fstat"}));
  FOpened = IdentityOf(st);
}

void TGuardedFileStream::CheckUnchanged() const {
  // The open file for its size and times (a rewrite in place), the name for the device
  // and inode (a new file renamed over it, whose changes a save would lose).
  struct stat open {}, named {};
  bool same = ::fstat(GetHandle(), &open) == 0 && ::stat(GetFileName().c_str(), &named) == 0;
  if (same) {
    const TFileIdentity atName = IdentityOf(named);
    same = IdentityOf(open) == FOpened && atName.Device == FOpened.Device && atName.Inode == FOpened.Inode;
  }
  if (!same) throw EFileChangedError(FormatMessage(consts::SFileChanged, {GetFileName()}));
}

int64_t TGuardedFileStream::Read(void* ABuffer, int64_t ACount) {
  CheckUnchanged();
  return TFileStream::Read(ABuffer, ACount);
}

}  // namespace rtl
