#pragma once
// A file opened to be read while nobody writes it. Linux has no deny-write sharing, so
// another program may rewrite a file that is read lazily: the stream notes the file's
// identity (device, inode, size, modification and change times) when it opens it and
// checks it before every read, so that bytes of another file are never taken for this
// one's. The change time counts because a rewrite can put the modification time back
// (touch -r, cp -p, rsync -t), which no program can do to the change time.
#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

namespace rtl {

// The file changed (or was replaced) since it was opened.
class EFileChangedError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// What tells one state of a file from another.
struct TFileIdentity {
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0, ChangedSeconds = 0, ChangedNanoseconds = 0;
  bool operator==(const TFileIdentity&) const = default;
};

class TGuardedFileStream : public TFileStream {
public:
  // Opens for reading; EFOpenError as TFileStream.
  explicit TGuardedFileStream(const std::string& AFileName);

  int64_t Read(void* ABuffer, int64_t ACount) override;
  // EFileChangedError when the file at the name is no longer the one opened, or was
  // written since.
  void CheckUnchanged() const;

private:
  TFileIdentity FOpened;
};

}  // namespace rtl
