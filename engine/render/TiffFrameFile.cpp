/*
 * Gives libtiff a virtual file in two ranges: offsets below FCommitted lie on disk, the rest in
 * FPending. Writes into the disk range are kept as patches, and reads lay those patches over what
 * the disk returns, so libtiff sees its own changes before they are stored. Commit moves both to
 * the disk, appended bytes first and patches second. After Discard, writes only move the position.
 */
#include "engine/render/TiffFrameFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/render/RenderResStrings.h"
#include "engine/render/kxTiffProcessor.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFile.h"

namespace pdcore {
namespace {

TTiffFrameFile& Of(thandle_t AHandle) { return *static_cast<TTiffFrameFile*>(AHandle); }

// Writes all of it at the offset; false with errno set when the disk refuses.
bool WriteAt(int AHandle, const uint8_t* AData, size_t ASize, uint64_t AOffset) {
  // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped; a call
  // interrupted by a signal is repeated.
  while (ASize > 0) {
    const ssize_t written = ::pwrite(AHandle, AData, ASize, static_cast<off_t>(AOffset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      // A return of zero sets no errno, yet the callers build their message from it.
      errno = ENOSPC;
      return false;
    }
    AData += written;
    ASize -= static_cast<size_t>(written);
    AOffset += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace

TTiffFrameFile::TTiffFrameFile(std::string ATargetName) : FTargetName(std::move(ATargetName)) {}

TTiffFrameFile::~TTiffFrameFile() {
  if (FHandle >= 0) ::close(FHandle);
}

void TTiffFrameFile::Fail(const std::string& AReason) {
  // Discarding comes first so that whatever libtiff writes while the exception unwinds is dropped.
  Discard();
  throw ExTiffError(rtl::FormatMessage(SErrTiffWrite, {FTargetName, AReason}));
}

void TTiffFrameFile::OpenCommitted() {
  if (FHandle >= 0) return;
  // Without O_CREAT a file deleted in the meantime is an error instead of a new empty one, and
  // O_NOFOLLOW refuses a symbolic link put in its place.
  FHandle = ::open(FTargetName.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (FHandle < 0) Fail(std::strerror(errno));
  // The file must still be the one the first commit made.
  struct stat info {};
  if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != FCommitted) {
    Discard();
    throw ExTiffError(rtl::FormatMessage(SErrTiffChanged, {FTargetName}));
  }
}

void TTiffFrameFile::Commit() {
  if (FDropping) return;
  // With nothing committed, Write cannot have made patches, so FPending is the whole file from
  // offset 0, header included.
  if (FCommitted == 0) {
    // The first page: the whole file so far, made to appear at once.
    rtl::TSafeFileStream stream(FTargetName);
    try {
      stream.Write(FPending.data(), static_cast<int64_t>(FPending.size()));
      stream.Commit();
    } catch (...) {
      Discard();
      throw;
    }
    FCommitted = FPending.size();
    FPending.clear();
    FPatches.clear();
    return;
  }
  OpenCommitted();
  if (!FPending.empty()) {
    // The new bytes first; until the links below are written they belong to no page.
    if (!WriteAt(FHandle, FPending.data(), FPending.size(), FCommitted) || ::fdatasync(FHandle) != 0) {
      // Taken before ftruncate, which may overwrite errno.
      const std::string reason = std::strerror(errno);
      if (::ftruncate(FHandle, static_cast<off_t>(FCommitted)) != 0) {
        // What stays beyond the committed bytes is part of no page.
      }
      Fail(reason);
    }
  }
  // Applied in the order written, so where two patches overlap the later one wins, just as in
  // Read.
  for (const TPatch& patch : FPatches)
    if (!WriteAt(FHandle, patch.Bytes.data(), patch.Bytes.size(), patch.Offset)) Fail(std::strerror(errno));
  // Size() is the same before and after: 1000 committed and 300 pending become 1300 and 0, so
  // offsets libtiff remembers stay valid.
  FCommitted += FPending.size();
  FPending.clear();
  FPatches.clear();
}

void TTiffFrameFile::Discard() {
  FDropping = true;
  FPending.clear();
  // clear() alone would keep the page's memory reserved for as long as the object lives.
  FPending.shrink_to_fit();
  FPatches.clear();
}

tmsize_t TTiffFrameFile::Read(uint8_t* ABuffer, uint64_t ASize) {
  uint64_t done = 0;
  while (done < ASize) {
    const uint64_t at = FPosition + done;
    uint64_t chunk;
    if (at < FCommitted) {
      // While dropping, the file is not opened just for a read, since OpenCommitted can throw; the
      // read comes up short instead.
      if (FDropping && FHandle < 0) break;
      OpenCommitted();
      // Stops at the border of the ranges: with FCommitted 1000, a read of 50 at 990 takes 10
      // bytes here and 40 from FPending in the next round.
      chunk = std::min(ASize - done, FCommitted - at);
      const ssize_t got = ::pread(FHandle, ABuffer + done, chunk, static_cast<off_t>(at));
      if (got <= 0) break;
      chunk = static_cast<uint64_t>(got);
      // What this page changed in the committed bytes, in the order it was written.
      for (const TPatch& patch : FPatches) {
        // Only the overlap is copied: for 50 bytes read at 100 and a 20-byte patch at 140, bytes
        // 140 to 149 go to buffer index 40.
        const uint64_t from = std::max(at, patch.Offset), to = std::min(at + chunk, patch.Offset + patch.Bytes.size());
        if (from < to) std::memcpy(ABuffer + done + (from - at), patch.Bytes.data() + (from - patch.Offset), to - from);
      }
    } else {
      const uint64_t index = at - FCommitted;
      if (index >= FPending.size()) break;
      chunk = std::min(ASize - done, FPending.size() - index);
      std::memcpy(ABuffer + done, FPending.data() + index, chunk);
    }
    done += chunk;
  }
  FPosition += done;
  return static_cast<tmsize_t>(done);
}

tmsize_t TTiffFrameFile::Write(const uint8_t* ABuffer, uint64_t ASize) {
  if (!FDropping) {
    uint64_t done = 0;
    // A write across the border is split: 50 bytes at 990 with FCommitted 1000 make a patch of 10
    // and put 40 at the start of FPending.
    if (FPosition < FCommitted) {
      done = std::min(ASize, FCommitted - FPosition);
      FPatches.push_back({FPosition, std::vector<uint8_t>(ABuffer, ABuffer + done)});
    }
    if (done < ASize) {
      const uint64_t index = FPosition + done - FCommitted;
      // A write beyond the end, after a seek past it, leaves a gap that resize fills with zeros.
      if (FPending.size() < index + (ASize - done)) FPending.resize(index + (ASize - done));
      std::memcpy(FPending.data() + index, ABuffer + done, ASize - done);
    }
  }
  // Moves on and reports full success even while dropping, so libtiff can close without errors.
  FPosition += ASize;
  return static_cast<tmsize_t>(ASize);
}

tmsize_t TTiffFrameFile::ReadProc(thandle_t AHandle, void* ABuffer, tmsize_t ASize) {
  // The size is signed; a negative one would turn into a huge count in the cast.
  return ASize <= 0 ? 0 : Of(AHandle).Read(static_cast<uint8_t*>(ABuffer), static_cast<uint64_t>(ASize));
}

tmsize_t TTiffFrameFile::WriteProc(thandle_t AHandle, void* ABuffer, tmsize_t ASize) {
  return ASize <= 0 ? 0 : Of(AHandle).Write(static_cast<const uint8_t*>(ABuffer), static_cast<uint64_t>(ASize));
}

toff_t TTiffFrameFile::SeekProc(thandle_t AHandle, toff_t AOffset, int AWhence) {
  TTiffFrameFile& file = Of(AHandle);
  // Offsets relative to the position or the end come as two's complement.
  switch (AWhence) {
    case SEEK_SET: file.FPosition = AOffset; break;
    // toff_t is unsigned, so going back relies on wrap-around: adding 2^64 − 8 moves 8 bytes back.
    case SEEK_CUR: file.FPosition += AOffset; break;
    case SEEK_END: file.FPosition = file.Size() + AOffset; break;
    default: return static_cast<toff_t>(-1);
  }
  return file.FPosition;
}

// The descriptor belongs to the TTiffFrameFile, whose destructor closes it; libtiff's close must
// leave it open.
int TTiffFrameFile::CloseProc(thandle_t) { return 0; }

toff_t TTiffFrameFile::SizeProc(thandle_t AHandle) { return Of(AHandle).Size(); }

// Zero means that no mapping is available, so libtiff reads through ReadProc, where the patches
// are applied.
int TTiffFrameFile::MapProc(thandle_t, void**, toff_t*) { return 0; }

void TTiffFrameFile::UnmapProc(thandle_t, void*, toff_t) {}

}  // namespace pdcore
