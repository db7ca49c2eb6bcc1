/*
 * Streams document attachments into a folder under names that cannot lead out of it.
 * SafeAttachmentName comes first: the two saving functions join the name to the folder as it
 * stands and do not check it again. One of them creates a new file and moves on to counter names
 * while a name is taken, the other swaps the finished bytes in over an existing name. Both hand
 * AFill a writer, so an exception from the callback decides that the file is not kept.
 */
#include "components/document/kxAttachmentFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SafeFile.h"

namespace pdcomps {

namespace {

// U+007F to U+009F count as well as the range below U+0020. A NUL let through would cut the path
// short at c_str().
bool IsControl(char16_t AChar) { return AChar < 0x20 || (AChar >= 0x7F && AChar <= 0x9F); }

std::string FolderEntry(const std::string& AFolder, const std::u16string& AName) {
  const std::string name = rtl::WideToUtf8(AName);
  if (AFolder.empty()) return name;
  return AFolder.back() == '/' ? AFolder + name : AFolder + "/" + name;
}

[[noreturn]] void RaiseCreateError(const std::string& APath, int AError) {
  throw rtl::EFCreateError(rtl::FormatMessage(rtl::consts::SFCreateError, {APath, std::strerror(AError)}));
}

// A file this save made: closed when done, removed unless it was finished.
class TNewAttachmentFile {
public:
  TNewAttachmentFile(int AHandle, std::string APath) : FHandle(AHandle), FPath(std::move(APath)) {}
  // Runs its cleanup only when Finish was not reached, as when the fill callback throws.
  ~TNewAttachmentFile() {
    if (FHandle < 0) return;
    ::close(FHandle);
    ::unlink(FPath.c_str());
  }
  TNewAttachmentFile(const TNewAttachmentFile&) = delete;
  TNewAttachmentFile& operator=(const TNewAttachmentFile&) = delete;

  void Write(const char* AData, size_t ACount) {
    while (ACount > 0) {
      // write may take fewer bytes than asked, so the loop goes on with the rest; a zero result
      // counts as an error, which keeps it from spinning.
      const ssize_t written = ::write(FHandle, AData, ACount);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw rtl::EWriteError(rtl::consts::SWriteError);
      AData += written;
      ACount -= static_cast<size_t>(written);
    }
  }
  void Finish() {
    const int handle = FHandle;
    // Cleared before the close, so that the destructor cannot close the same descriptor number
    // again when the throw below unwinds.
    FHandle = -1;
    if (::close(handle) != 0) {
      ::unlink(FPath.c_str());
      throw rtl::EWriteError(rtl::consts::SWriteError);
    }
  }

private:
  int FHandle;
  std::string FPath;
};

}  // namespace

std::u16string SafeAttachmentName(std::u16string_view AName) {
  const size_t cut = AName.find_last_of(u"/\\");
  if (cut != std::u16string_view::npos) AName.remove_prefix(cut + 1);
  if (AName.empty() || AName == u"." || AName == u"..") return {};
  if (std::any_of(AName.begin(), AName.end(), IsControl)) return {};
  // The limit counts UTF-8 bytes: 100 characters of three bytes each make 300 and are refused.
  if (rtl::WideToUtf8(AName).size() > kxMaxAttachmentNameBytes) return {};
  return std::u16string(AName);
}

std::u16string AttachmentCopyName(std::u16string_view AName, int32_t ACounter) {
  const size_t dot = AName.rfind(u'.');
  // "a.tar.gz" with 2 gives "a.tar_Copy2.gz", and ".profile" with 1 gives ".profile_Copy1".
  const size_t stemEnd = dot == std::u16string_view::npos || dot == 0 ? AName.size() : dot;
  return std::u16string(AName.substr(0, stemEnd)) + u"_Copy" + rtl::Utf8ToWide(std::to_string(ACounter)) +
         std::u16string(AName.substr(stemEnd));
}

std::string CreateAttachmentFile(const std::string& AFolder, const std::u16string& AName, int32_t& ACounter,
                                 const TkxAttachmentFill& AFill, uint32_t AMode) {
  std::string path = FolderEntry(AFolder, AName);
  for (int32_t tries = 0;; ++tries) {
    // O_EXCL takes no name that exists, a dangling link included, so nothing can be
    // placed between a look and the create; O_NOFOLLOW says so once more.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(AMode));
    if (handle >= 0) {
      TNewAttachmentFile file(handle, path);
      AFill([&file](const char* AData, size_t ACount) { file.Write(AData, ACount); });
      file.Finish();
      return path;
    }
    // Other errors, such as a missing folder, would meet each further name too, so they end the
    // search at once.
    if ((errno != EEXIST && errno != ELOOP) || tries >= kxMaxAttachmentCopies) RaiseCreateError(path, errno);
    // Built from AName, not from the last try, so suffixes do not pile up. The caller's ACounter
    // stays advanced for its next file.
    path = FolderEntry(AFolder, AttachmentCopyName(AName, ACounter++));
  }
}

std::string ReplaceAttachmentFile(const std::string& AFolder, const std::u16string& AName,
                                  const TkxAttachmentFill& AFill) {
  const std::string path = FolderEntry(AFolder, AName);
  // The bytes go to a temporary file beside it, renamed over the name when complete.
  rtl::TSafeFileStream file(path);
  AFill([&file](const char* AData, size_t ACount) { file.WriteBuffer(AData, static_cast<int64_t>(ACount)); });
  file.Commit();
  return path;
}

}  // namespace pdcomps
