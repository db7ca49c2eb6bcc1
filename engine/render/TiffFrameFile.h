#pragma once
// The bytes under a TIFF file that libtiff writes page by page, arranged so that the
// file on disk is always a valid TIFF of the pages finished so far. Everything libtiff
// writes for a page is held back until the page is finished (Commit): then its new
// bytes are appended and synced, and only after them the few bytes that link the page
// into the file (the previous directory's next-offset, the header on the first page)
// are written over the old ones. A page that fails, or an output that stops, leaves the
// file as the last commit made it. The first commit creates the file through a safe
// replacement beside it, so a file of that name appears only once it holds a page.
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdcore {

class TTiffFrameFile {
public:
  explicit TTiffFrameFile(std::string ATargetName);
  ~TTiffFrameFile();
  TTiffFrameFile(const TTiffFrameFile&) = delete;
  TTiffFrameFile& operator=(const TTiffFrameFile&) = delete;

  // Makes what was written since the last commit part of the file. ExTiffError (or the
  // class library's file errors on the first commit) when the disk refuses it; the file
  // then stays as the last commit left it, and later writes are dropped.
  void Commit();
  // Drops what is held back; from now on writes are dropped and nothing more reaches
  // the file.
  void Discard();

  const std::string& GetTargetName() const { return FTargetName; }
  bool HasCommitted() const { return FCommitted > 0; }

  // libtiff's client procedures over a TTiffFrameFile handle.
  static tmsize_t ReadProc(thandle_t AHandle, void* ABuffer, tmsize_t ASize);
  static tmsize_t WriteProc(thandle_t AHandle, void* ABuffer, tmsize_t ASize);
  static toff_t SeekProc(thandle_t AHandle, toff_t AOffset, int AWhence);
  static int CloseProc(thandle_t AHandle);
  static toff_t SizeProc(thandle_t AHandle);
  static int MapProc(thandle_t AHandle, void** ABase, toff_t* ASize);
  static void UnmapProc(thandle_t AHandle, void* ABase, toff_t ASize);

private:
  // Bytes over the committed part, applied after the page's new bytes.
  struct TPatch {
    uint64_t Offset;
    std::vector<uint8_t> Bytes;
  };

  tmsize_t Read(uint8_t* ABuffer, uint64_t ASize);
  tmsize_t Write(const uint8_t* ABuffer, uint64_t ASize);
  uint64_t Size() const { return FCommitted + FPending.size(); }
  void OpenCommitted();
  [[noreturn]] void Fail(const std::string& AReason);

  std::string FTargetName;
  int FHandle = -1;
  uint64_t FCommitted = 0;         // bytes on disk that belong to the file
  std::vector<uint8_t> FPending;   // bytes from FCommitted on, held back
  std::vector<TPatch> FPatches;    // in the order written
  uint64_t FPosition = 0;
  bool FDropping = false;
};

}  // namespace pdcore
