#pragma once
// Opening and saving the file an attachment annotation carries. The file and its name
// come from the document, so: the name is cut to a plain file name, with nothing that
// hides or turns its text; a file to open goes into a private folder of the process
// (0700) with mode 0600; it opens only after the user confirmed its name, extension and
// type, and only when its type is one that just shows data (documents, pictures, plain
// text, sound, video, office files without macros). Saving never opens, and replaces an
// existing file only after the user agreed. The file streams to the disk whole, however
// large.
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// AName without control and format characters (direction marks, zero-width and
// invisible marks), with each run of white space made one blank, cut after its last "/",
// "\" or ":", without leading dots and outer blanks; empty when nothing usable is left.
std::u16string OpenableAttachmentName(std::u16string_view AName);
// The extension of a file name with its dot (".exe"); empty when it has none.
std::u16string AttachmentExtension(std::u16string_view AName);

struct TkxAttachmentType {
  std::u16string Name;         // MIME type, e.g. "text/plain"
  std::u16string Comment;      // what the desktop calls it, e.g. "plain text document"
  bool ShowsOnlyData = false;  // name and content both say it is a type that only shows data
};
// The type of a file of this name and these first bytes.
TkxAttachmentType AttachmentType(const std::u16string& AName, const std::vector<uint8_t>& ABytes);
// The first bytes of an attachment that its type is told from.
inline constexpr size_t kxAttachmentTypeBytes = 4096;

// AText with each "%c" of AValues replaced by its text, in one pass from the left: a
// replaced text is never searched again, so a name holding "%t" stays as it is.
std::u16string FillQuestion(std::u16string_view AText,
                            std::initializer_list<std::pair<char16_t, std::u16string_view>> AValues);

inline constexpr char16_t sOpenAttachmentQuestion[] =
    u"Open the attached file?\n\nName: %n\nExtension: %e\nType: %t\n\nOnly open files from sources you trust.";
inline constexpr char16_t sAttachmentNotOpened[] =
    u"The attached file \"%n\" is not opened: files of its type (%t) may run programs or hold them.\n"
    u"Use \"Save Embedded File to Disk\" to keep a copy.";
inline constexpr char16_t sNoExtension[] = u"(none)";
inline constexpr char16_t sReplaceFileQuestion[] = u"\"%n\" already exists.\nReplace it?";

// True when nothing stands at APath, or the user (through AOpener) agreed to replace it.
bool MayReplaceFile(IkxAttachmentOpener& AOpener, const std::string& APath);

// Opens AFile's file as above; the path written (empty when nothing was).
std::string OpenAttachmentFile(TkxPDFFileAttachment& AFile);
// Asks where to save AFile's file and writes it there; never opens it.
std::string SaveAttachmentFile(TkxPDFFileAttachment& AFile);

}  // namespace pdcomps
