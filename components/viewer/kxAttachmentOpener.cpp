/*
 * Opens or saves the file a PDF attachment carries, with user dialogs and launching routed through
 * one replaceable opener object. To open, the document's name is reduced to a plain one, the type
 * is judged from that name and the first bytes, the user is asked, and then the data streams into
 * a per-process temporary folder for the desktop to open. Saving launches nothing, so it skips the
 * type check and asks for a target instead. Both return the written path, or an empty string when
 * the user declines.
 */
#include "components/viewer/kxAttachmentOpener.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "components/document/kxAttachmentFiles.h"
#include "components/document/kxPDFFileAttachment.h"
#include "components/document/kxShellOpen.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

namespace {

// Paths cross this interface as UTF-8 and texts as UTF-16, so the conversions sit at the calls
// into Qt and the shell.
class TDesktopAttachmentOpener : public IkxAttachmentOpener {
public:
  bool Confirm(const std::u16string& AQuestion) override { return AskDesktopQuestion(AQuestion); }
  void Inform(const std::u16string& AMessage) override {
    QMessageBox::information(QApplication::activeWindow(), QString(), QString::fromStdU16String(AMessage));
  }
  void OpenFile(const std::string& APath) override { ShellOpener().OpenFile(rtl::Utf8ToWide(APath)); }
  std::optional<std::string> AskSaveFileName(const std::u16string& AProposedName) override {
    // We ask about replacing ourselves, the same way for every opener.
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                        QString::fromStdU16String(AProposedName), QString(), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    // Qt reports a cancelled dialog as an empty string; callers get nullopt for it.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }
};

// Built on the first call, so the default opener does not depend on the order in which other
// statics are set up.
std::unique_ptr<IkxAttachmentOpener>& OpenerHolder() {
  static std::unique_ptr<IkxAttachmentOpener> holder = std::make_unique<TDesktopAttachmentOpener>();
  return holder;
}

// The process's private folder for opened attachments; made once, 0700, removed at exit.
const std::string& PrivateFolder() {
  static QTemporaryDir folder(QDir::tempPath() + "/pdattach-XXXXXX");
  static const std::string path = [] {
    // A throw here leaves path unset, so the next call runs this lambda again, on the folder
    // object already built.
    if (!folder.isValid())
      throw rtl::EFCreateError(rtl::FormatMessage(rtl::consts::SFCreateError,
                                                  {QDir::tempPath().toStdString(), folder.errorString().toStdString()}));
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
    return folder.path().toStdString();
  }();
  return path;
}

// Types that run code when "opened", with their descendants: never data, whatever else
// they also are (a shell script is plain text too).
constexpr const char* kRunningTypes[] = {
    "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
    "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/x-msi", "application/x-ms-shortcut", "application/x-bat",
    "application/x-java-archive", "application/x-java-jnlp-file", "application/vnd.appimage",
    "application/x-perl", "text/x-python", "text/x-python3", "application/x-ruby", "text/x-tcl",
    "application/javascript", "text/javascript", "application/x-php", "application/x-csh",
    "application/x-executable-script", "application/vnd.microsoft.portable-executable",
    "application/x-flatpak", "application/vnd.debian.binary-package", "application/x-rpm",
    "application/x-sh", "text/x-sh", "application/x-trash"};

// Types that only show data, as their exact names; besides these, pictures (but SVG,
// which can hold scripts), sound and video.
constexpr const char* kDataTypes[] = {
    "application/pdf", "text/plain", "text/csv", "text/tab-separated-values", "text/markdown", "application/rtf",
    "text/rtf",
    // office files that cannot hold macros
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/vnd.oasis.opendocument.text", "application/vnd.oasis.opendocument.spreadsheet",
    "application/vnd.oasis.opendocument.presentation", "application/vnd.oasis.opendocument.graphics"};

// What content sniffing says of data it cannot tell apart (office files are ZIP files).
constexpr const char* kGenericContentTypes[] = {"application/octet-stream", "application/zip", "text/plain",
                                                "application/x-zerosize"};

// Compares whole names, so a descendant of a listed type does not match: a type derived from
// text/plain has to be listed itself.
template <size_t N>
bool Named(const QString& AName, const char* const (&ANames)[N]) {
  return std::any_of(std::begin(ANames), std::end(ANames), [&](const char* n) { return AName == QLatin1String(n); });
}

// inherits() is true for the type itself and its ancestors, so listing a base type also covers the
// types derived from it.
bool RunsCode(const QMimeType& AType) {
  return std::any_of(std::begin(kRunningTypes), std::end(kRunningTypes),
                     [&](const char* running) { return AType.inherits(QString::fromLatin1(running)); });
}

bool ShowsOnlyData(const QMimeType& AType) {
  // Running types are refused before the prefix tests below, so an "image/", "audio/" or "video/"
  // name cannot admit a type that descends from one. An invalid type counts as not data.
  if (!AType.isValid() || RunsCode(AType)) return false;
  const QString name = AType.name();
  // The prefix covers both "image/svg+xml" and "image/svg+xml-compressed".
  if (name.startsWith(QLatin1String("image/"))) return !name.startsWith(QLatin1String("image/svg"));
  return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/")) || Named(name, kDataTypes);
}

// Characters that hide or turn the text of a name ("txt.exe" read as "exe.txt"): controls
// and format characters (direction marks, zero-width marks, tags).
bool HidesText(char32_t ACode) {
  // The right-to-left override U+202E is Other_Format, and the tab U+0009 is Other_Control.
  const QChar::Category category = QChar::category(ACode);
  return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Gives, for example, "plain text document (text/plain)", or the bare MIME name when there is no
// comment.
std::u16string Shown(const TkxAttachmentType& AType) {
  return AType.Comment.empty() ? AType.Name : AType.Comment + u" (" + AType.Name + u")";
}

// The returned function holds a reference, so AFile must outlive each use of it.
TkxAttachmentFill FillFrom(TkxPDFFileAttachment& AFile) {
  return [&AFile](const pdcore::TkxExtractWriter& AWrite) { AFile.SaveToWriter(AWrite); };
}

}  // namespace

// Closing the box without choosing Yes counts as no.
bool AskDesktopQuestion(const std::u16string& AQuestion) {
  return QMessageBox::question(QApplication::activeWindow(), QString(), QString::fromStdU16String(AQuestion)) ==
         QMessageBox::Yes;
}

IkxAttachmentOpener& AttachmentOpener() { return *OpenerHolder(); }

// The holder is refilled before the return, which is why AttachmentOpener() dereferences it
// unchecked. A reference obtained earlier refers to the previous opener and stays valid only while
// the caller keeps the returned pointer.
std::unique_ptr<IkxAttachmentOpener> SetAttachmentOpener(std::unique_ptr<IkxAttachmentOpener> AOpener) {
  std::unique_ptr<IkxAttachmentOpener> previous = std::move(OpenerHolder());
  OpenerHolder() = AOpener ? std::move(AOpener) : std::make_unique<TDesktopAttachmentOpener>();
  return previous;
}

std::u16string OpenableAttachmentName(std::u16string_view AName) {
  QString name;
  bool blank = false;
  // Walks whole code points, because a character stored as a surrogate pair has its real category
  // only when joined.
  for (const char32_t c : QString::fromStdU16String(std::u16string(AName)).toUcs4()) {
    // This test precedes the white space test, so tabs and line feeds, being controls, vanish
    // without leaving a blank: "a\tb" becomes "ab".
    if (HidesText(c)) continue;
    // Runs of white space could push the extension out of sight.
    if (QChar::isSpace(c)) {
      blank = true;
      continue;
    }
    // A pending blank is written only once a visible character follows, so blanks at either end
    // produce nothing.
    if (blank && !name.isEmpty()) name += u' ';
    blank = false;
    name += QString::fromUcs4(&c, 1);
  }
  std::u16string plain = name.toStdU16String();
  const size_t cut = plain.find_last_of(u"/\\:");
  if (cut != std::u16string::npos) plain.erase(0, cut + 1);
  // Must follow the cut, which can expose new leading dots or blanks, as in "dir/ .a.txt". For a
  // name of nothing but these, find_first_not_of gives npos and min() turns that into erasing
  // everything.
  plain.erase(0, std::min(plain.find_first_not_of(u". "), plain.size()));
  return SafeAttachmentName(plain);
}

// "a.tar.gz" gives ".gz", while ".profile" and "name." give nothing: a dot in first or last place
// starts no extension.
std::u16string AttachmentExtension(std::u16string_view AName) {
  const size_t dot = AName.rfind(u'.');
  if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == AName.size()) return {};
  return std::u16string(AName.substr(dot));
}

// With n set to "%t", the text "Name: %n" gives "Name: %t", since values go straight to the output
// and the scan moves on in AText. A "%" that ends the text or precedes an unlisted letter is
// copied as it stands.
std::u16string FillQuestion(std::u16string_view AText,
                            std::initializer_list<std::pair<char16_t, std::u16string_view>> AValues) {
  std::u16string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == u'%' && i + 1 < AText.size()) {
      const auto value = std::find_if(AValues.begin(), AValues.end(), [&](const auto& v) { return v.first == AText[i + 1]; });
      if (value != AValues.end()) {
        out += value->second;
        ++i;
        continue;
      }
    }
    out += AText[i];
  }
  return out;
}

bool MayReplaceFile(IkxAttachmentOpener& AOpener, const std::string& APath) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // something to replace.
  if (!std::filesystem::exists(std::filesystem::symlink_status(APath, error))) return true;
  const std::u16string name = rtl::Utf8ToWide(std::filesystem::path(APath).filename().string());
  return AOpener.Confirm(FillQuestion(sReplaceFileQuestion, {{u'n', name}}));
}

// Combines three verdicts: from the name, from the bytes, and from Qt weighing both. A .docx whose
// bytes sniff as application/zip passes, because ZIP is a generic content type; a .txt whose bytes
// sniff as a shell script fails, because that type is neither data nor generic.
TkxAttachmentType AttachmentType(const std::u16string& AName, const std::vector<uint8_t>& ABytes) {
  const QMimeDatabase database;
  const QString name = QString::fromStdU16String(AName);
  const QByteArray head(reinterpret_cast<const char*>(ABytes.data()),
                        static_cast<qsizetype>(std::min<size_t>(ABytes.size(), kxAttachmentTypeBytes)));
  // MatchExtension judges by the name alone, so no file has to exist under it.
  const QMimeType byName = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  const QMimeType byContent = database.mimeTypeForData(head);
  const QMimeType both = database.mimeTypeForFileNameAndData(name, head);
  TkxAttachmentType type;
  type.Name = both.name().toStdU16String();
  type.Comment = both.comment().toStdU16String();
  // The name and the desktop's verdict must both say data; the content may only be
  // data or what sniffing cannot tell apart, and a "#!" line makes any file a script
  // for the desktop's launchers.
  type.ShowsOnlyData = ShowsOnlyData(byName) && ShowsOnlyData(both) &&
                       (ShowsOnlyData(byContent) || Named(byContent.name(), kGenericContentTypes)) &&
                       !head.startsWith("#!");
  return type;
}

// The cleaned name is used throughout: for the type, in the question and for the file on disk, so
// what the user confirms is what was judged.
std::string OpenAttachmentFile(TkxPDFFileAttachment& AFile) {
  const std::u16string name = OpenableAttachmentName(AFile.GetFileName());
  if (name.empty()) return {};
  const TkxAttachmentType type = AttachmentType(name, AFile.GetFileHead(kxAttachmentTypeBytes));
  const std::u16string extension = AttachmentExtension(name);
  IkxAttachmentOpener& opener = AttachmentOpener();
  // Checked before the question, so the user is not offered a choice that would be refused
  // afterwards.
  if (!type.ShowsOnlyData) {
    opener.Inform(FillQuestion(sAttachmentNotOpened, {{u'n', name}, {u't', Shown(type)}}));
    return {};
  }
  const std::u16string question = FillQuestion(
      sOpenAttachmentQuestion, {{u'n', name}, {u'e', extension.empty() ? sNoExtension : extension}, {u't', Shown(type)}});
  if (!opener.Confirm(question)) return {};
  // A fresh name in the private folder: a second opening makes a second copy.
  int32_t counter = 1;
  // The prefix goes in front, which leaves the extension that was judged at the end of the name
  // passed on.
  const std::string path = CreateAttachmentFile(PrivateFolder(), u"PDFAttachment_" + name, counter, FillFrom(AFile), 0600);
  opener.OpenFile(path);
  return path;
}

std::string SaveAttachmentFile(TkxPDFFileAttachment& AFile) {
  IkxAttachmentOpener& opener = AttachmentOpener();
  const std::u16string proposed = OpenableAttachmentName(AFile.GetFileName());
  const std::optional<std::string> chosen = opener.AskSaveFileName(proposed);
  if (!chosen || chosen->empty()) return {};
  const std::filesystem::path target(*chosen);
  const std::u16string name = rtl::Utf8ToWide(target.filename().string());
  // A bare file name has no parent path, so "out.pdf" is written to the current folder, ".".
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  std::error_code error;
  // MayReplaceFile also returns true when nothing is there, so existence is tested here as well,
  // to choose between replacing and creating.
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
    if (!MayReplaceFile(opener, target.string())) return {};
    return ReplaceAttachmentFile(folder, name, FillFrom(AFile));
  }
  int32_t counter = 1;
  return CreateAttachmentFile(folder, name, counter, FillFrom(AFile));
}

}  // namespace pdcomps
