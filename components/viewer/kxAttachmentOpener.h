#pragma once
// Opening and saving the file an attachment annotation carries. The file and its name
// come from the document, so: the name is cut to a plain file name; a file to open goes
// into a private folder of the process (0700) with mode 0600; it opens only after the
// user confirmed its name and type, and never when its type runs code (programs,
// scripts, desktop entries). Saving never opens, and replaces an existing file only
// after the user agreed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdcomps {

class TkxPDFFileAttachment;

// What asks the user and opens files; tests and applications may put their own in place.
class IkxAttachmentOpener {
public:
  virtual ~IkxAttachmentOpener() = default;
  // Shows AQuestion; true when the user agrees.
  virtual bool Confirm(const std::u16string& AQuestion) = 0;
  // Tells the user why nothing happened.
  virtual void Inform(const std::u16string& AMessage) = 0;
  // Opens the file at APath with the application the desktop associates with it.
  virtual void OpenFile(const std::string& APath) = 0;
  // The path the user chose to save AProposedName under; none when cancelled.
  virtual std::optional<std::string> AskSaveFileName(const std::u16string& AProposedName) = 0;
};
IkxAttachmentOpener& AttachmentOpener();
// The desktop's yes-or-no question over the active window; true for yes.
bool AskDesktopQuestion(const std::u16string& AQuestion);
// Puts AOpener in place (null restores the desktop one) and returns the previous one.
std::unique_ptr<IkxAttachmentOpener> SetAttachmentOpener(std::unique_ptr<IkxAttachmentOpener> AOpener);

// AName without control characters (direction marks included), cut after its last "/", "\" or ":", without leading
// dots; empty when nothing usable is left.
std::u16string OpenableAttachmentName(std::u16string_view AName);

struct TkxAttachmentType {
  std::u16string Name;     // MIME type, e.g. "text/plain"
  std::u16string Comment;  // what the desktop calls it, e.g. "plain text document"
  bool RunsCode = false;   // a program, a script or a desktop entry
};
// The type of a file of this name and these first bytes; RunsCode when either the name
// or the content says it runs code.
TkxAttachmentType AttachmentType(const std::u16string& AName, const std::vector<uint8_t>& ABytes);

inline constexpr char16_t sOpenAttachmentQuestion[] =
    u"Open the attached file?\n\nName: %n\nType: %t\n\nOnly open files from sources you trust.";
inline constexpr char16_t sAttachmentRunsCode[] =
    u"The attached file \"%n\" is not opened: its type (%t) can run programs.\n"
    u"Use \"Save Embedded File to Disk\" to keep a copy.";
inline constexpr char16_t sReplaceFileQuestion[] = u"\"%n\" already exists.\nReplace it?";

// Opens AFile's file as above; the path written (empty when nothing was).
std::string OpenAttachmentFile(TkxPDFFileAttachment& AFile);
// Asks where to save AFile's file and writes it there; never opens it.
std::string SaveAttachmentFile(TkxPDFFileAttachment& AFile);

}  // namespace pdcomps
