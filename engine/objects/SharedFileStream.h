#pragma once
// A window onto a file that keeps the file open as long as the window lives. Streams that
// a merge copies from another document are such windows: their bytes stay in the source
// file, not in memory, until a save writes them, whether or not the source document is
// still open by then. The file must not change meanwhile, as for any loaded document.
#include <cstdint>
#include <memory>

#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"

namespace pdcore {

namespace SharedFile {
// The shared file read at a position of its own: the source document, and windows used
// from other threads, never move it for one another.
class TPositionedFile final : public rtl::TStream {
public:
  explicit TPositionedFile(std::shared_ptr<rtl::TFileStream> AFile) : FFile(std::move(AFile)) {}
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t AOffset, rtl::TSeekOrigin AOrigin) override;
  void SetSize(int64_t) override {}
  int64_t GetSize() override;
  const std::shared_ptr<rtl::TFileStream>& GetFile() const { return FFile; }

private:
  std::shared_ptr<rtl::TFileStream> FFile;
  int64_t FPosition = 0;
};

// Holds the file for the window built over it (a base, so that it outlives the window's
// own clean-up, which positions the file).
struct THolder {
  TPositionedFile File;
};
}  // namespace SharedFile

class TkxSharedFileStream : private SharedFile::THolder, public TkxFileStream {
public:
  using TkxStream::Read;
  using TkxStream::Write;
  // ALength bytes of AFile from AStart on; the file is read, never written.
  TkxSharedFileStream(std::shared_ptr<rtl::TFileStream> AFile, int64_t AStart, int64_t ALength);

  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  uint32_t Write(uint8_t AByte) override { return 0; }
  // A window of its own onto the same file.
  std::unique_ptr<TkxStream> MakeSubStream(int64_t AStart, int64_t ALength, bool ALimited) override;
};

}  // namespace pdcore
