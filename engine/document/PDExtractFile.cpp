/*
 * Creates files under names that may already be taken. A caller first reduces a name with
 * SafeExtractName and rejects an empty result, then passes it to WriteNewFile, which tries
 * numbered variants until one can be created exclusively. The open file is held by a guard object
 * that deletes it again unless the content was written and the close succeeded, so an exception
 * during filling leaves no partial file behind.
 */
#include "engine/document/PDExtractFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/document/PDModelResStrings.h"
#include "platform/rtl/Exception.h"

namespace pdcore {

namespace {

std::string JoinPath(const std::string& ADirectory, const std::string& AName) {
  if (ADirectory.empty()) return AName;
  // The empty case is handled above because back() needs at least one character.
  return ADirectory.back() == '/' ? ADirectory + AName : ADirectory + "/" + AName;
}

// Closes the descriptor and, unless released, removes the file it was made for.
class TNewFile {
public:
  TNewFile(int AHandle, std::string APath) : FHandle(AHandle), FPath(std::move(APath)) {}
  // Runs on every way out. Without a successful Finish the file is removed, also when the filling
  // callback threw an error of its own.
  ~TNewFile() {
    if (FHandle >= 0) ::close(FHandle);
    if (!FKeep) ::unlink(FPath.c_str());
  }
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  void Write(const char* AData, size_t ACount) {
    while (ACount > 0) {
      // A write may take fewer bytes than asked for, so the loop moves on by what was taken; a
      // call interrupted by a signal is simply repeated.
      const ssize_t written = ::write(FHandle, AData, ACount);
      if (written < 0) {
        if (errno == EINTR) continue;
        throw rtl::EWriteError(std::string(ErrModelFileWrite) + FPath + ": " + std::strerror(errno));
      }
      AData += written;
      ACount -= static_cast<size_t>(written);
    }
  }
  void Finish() {
    const int handle = FHandle;
    // Cleared before closing so that the destructor does not close the same number again if close
    // reports an error.
    FHandle = -1;
    if (::close(handle) != 0)
      throw rtl::EWriteError(std::string(ErrModelFileWrite) + FPath + ": " + std::strerror(errno));
    FKeep = true;
  }

private:
  int FHandle;
  std::string FPath;
  bool FKeep = false;
};

}  // namespace

std::string SafeExtractName(std::string_view AName) {
  // Without a NUL, find gives npos and the whole name is kept. The cut comes before the separator
  // search, so separators behind a NUL do not count.
  AName = AName.substr(0, AName.find('\0'));
  const size_t cut = AName.find_last_of("/\\");
  if (cut != std::string_view::npos) AName.remove_prefix(cut + 1);
  if (AName == "." || AName == "..") return {};
  return std::string(AName);
}

std::string NumberedName(const std::string& AName, int32_t AIndex) {
  if (AIndex <= 1) return AName;
  const size_t dot = AName.rfind('.');
  // A leading dot belongs to the stem: ".profile" has no extension.
  const size_t stemEnd = dot == std::string::npos || dot == 0 ? AName.size() : dot;
  // For "a.b.pdf" and 2 the last dot splits the name, giving "a.b (2).pdf"; ".profile" gives
  // ".profile (2)".
  return AName.substr(0, stemEnd) + " (" + std::to_string(AIndex) + ")" + AName.substr(stemEnd);
}

std::string WriteNewFile(const std::string& ADirectory, const std::string& AName,
                         const std::function<void(const TkxExtractWriter&)>& AFill) {
  for (int32_t index = 1; index <= kxMaxExtractNameClashes; ++index) {
    const std::string path = JoinPath(ADirectory, NumberedName(AName, index));
    // O_EXCL refuses any existing entry, a symbolic link (even a dangling one)
    // included; O_NOFOLLOW says so once more for systems that would not.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (handle < 0) {
      // Only a taken name leads to the next number. Other errors, such as a missing folder or
      // missing rights, end the search at once.
      if (errno == EEXIST || errno == ELOOP) continue;
      throw rtl::EFCreateError(std::string(ErrModelFileCreate) + path + ": " + std::strerror(errno));
    }
    TNewFile file(handle, path);
    AFill([&file](const char* AData, size_t ACount) { file.Write(AData, ACount); });
    file.Finish();
    return path;
  }
  throw rtl::EFCreateError(std::string(ErrModelNoFreeName) + JoinPath(ADirectory, AName));
}

}  // namespace pdcore
