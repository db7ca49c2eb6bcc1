/*
 * Turns a CMap name into the bytes of one file in a given folder. ReadCMapFile checks the name
 * before it touches the disk, opens the folder, and then opens the file relative to that folder's
 * handle. It judges type and size on the open file and reads only after that.
 */
#include "engine/fonts/PDCMapFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

bool IsNameChar(char AChar) {
  return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z') || (AChar >= '0' && AChar <= '9') ||
         AChar == '.' || AChar == '_' || AChar == '-';
}

// Owns one descriptor and closes it at each return; the negative result of a failed open is left
// alone. Copying is deleted because two owners would close the same number twice.
class TkxFileHandle {
public:
  explicit TkxFileHandle(int AHandle) : FHandle(AHandle) {}
  ~TkxFileHandle() {
    if (FHandle >= 0) close(FHandle);
  }
  TkxFileHandle(const TkxFileHandle&) = delete;
  TkxFileHandle& operator=(const TkxFileHandle&) = delete;
  int Get() const { return FHandle; }

private:
  int FHandle;
};

}  // namespace

bool IsSafeCMapName(std::string_view AName) {
  // A double dot is refused anywhere, so "a..b" fails although each of its characters is allowed.
  if (AName.empty() || AName.size() > kxMaxCMapNameLength || AName.find("..") != std::string_view::npos) return false;
  for (const char c : AName)
    if (!IsNameChar(c)) return false;
  return AName != ".";
}

std::string CMapFolderPath(std::u16string_view AFolder) {
  std::string path = rtl::WideToUtf8(AFolder);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool ReadCMapFile(const std::string& AFolder, std::string_view AName, std::vector<uint8_t>& AData) {
  AData.clear();
  if (AFolder.empty() || !IsSafeCMapName(AName)) return false;
  const TkxFileHandle folder(open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return false;
  // Non-blocking, so that a FIFO cannot hang the open; no link is followed.
  const TkxFileHandle file(
      openat(folder.Get(), std::string(AName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  struct stat info {};
  // Asked of the handle, not the path, so the answer describes the very file that is read below.
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kxMaxCMapFileSize) return false;
  AData.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < AData.size()) {
    const ssize_t n = read(file.Get(), AData.data() + done, AData.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  AData.resize(done);  // a file that shrank meanwhile gives what it still holds
  return true;
}

}  // namespace pdcore
