#include "components/viewer/kxAttachmentOpener.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <filesystem>

#include "components/document/kxAttachmentFiles.h"
#include "components/document/kxPDFFileAttachment.h"
#include "components/document/kxShellOpen.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

namespace {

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
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }
};

std::unique_ptr<IkxAttachmentOpener>& OpenerHolder() {
  static std::unique_ptr<IkxAttachmentOpener> holder = std::make_unique<TDesktopAttachmentOpener>();
  return holder;
}

// The process's private folder for opened attachments; made once, 0700, removed at exit.
const std::string& PrivateFolder() {
  static QTemporaryDir folder(QDir::tempPath() + "/pdattach-XXXXXX");
  static const std::string path = [] {
    if (!folder.isValid())
      throw rtl::EFCreateError(rtl::FormatMessage(rtl::consts::SFCreateError,
                                                  {QDir::tempPath().toStdString(), folder.errorString().toStdString()}));
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
    return folder.path().toStdString();
  }();
  return path;
}

// Types that run code when "opened", with their descendants.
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

bool RunsCode(const QMimeType& AType) {
  for (const char* running : kRunningTypes)
    if (AType.inherits(QString::fromLatin1(running))) return true;
  return false;
}

std::u16string Filled(std::u16string AText, const std::u16string& AName, const std::u16string& AType) {
  for (const auto& [key, value] : {std::pair{u"%n", AName}, std::pair{u"%t", AType}})
    for (size_t at = AText.find(key); at != std::u16string::npos; at = AText.find(key, at + value.size()))
      AText.replace(at, 2, value);
  return AText;
}

// Marks that turn the shown text around, so that "txt.exe" could read "exe.txt".
bool IsDirectionMark(char16_t AChar) {
  return AChar == 0x200E || AChar == 0x200F || (AChar >= 0x202A && AChar <= 0x202E) ||
         (AChar >= 0x2066 && AChar <= 0x2069);
}

std::u16string Shown(const TkxAttachmentType& AType) {
  return AType.Comment.empty() ? AType.Name : AType.Comment + u" (" + AType.Name + u")";
}

std::vector<uint8_t> AttachmentBytes(TkxPDFFileAttachment& AFile) {
  rtl::TMemoryStream stream;
  AFile.SaveToStream(stream);
  return stream.Bytes();
}

TkxAttachmentFill FillFrom(const std::vector<uint8_t>& ABytes) {
  return [&ABytes](const pdcore::TkxExtractWriter& AWrite) {
    AWrite(reinterpret_cast<const char*>(ABytes.data()), ABytes.size());
  };
}

}  // namespace

bool AskDesktopQuestion(const std::u16string& AQuestion) {
  return QMessageBox::question(QApplication::activeWindow(), QString(), QString::fromStdU16String(AQuestion)) ==
         QMessageBox::Yes;
}

IkxAttachmentOpener& AttachmentOpener() { return *OpenerHolder(); }

std::unique_ptr<IkxAttachmentOpener> SetAttachmentOpener(std::unique_ptr<IkxAttachmentOpener> AOpener) {
  std::unique_ptr<IkxAttachmentOpener> previous = std::move(OpenerHolder());
  OpenerHolder() = AOpener ? std::move(AOpener) : std::make_unique<TDesktopAttachmentOpener>();
  return previous;
}

std::u16string OpenableAttachmentName(std::u16string_view AName) {
  std::u16string name;
  for (const char16_t c : AName)
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !IsDirectionMark(c)) name += c;
  const size_t cut = name.find_last_of(u"/\\:");
  if (cut != std::u16string::npos) name.erase(0, cut + 1);
  name.erase(0, name.find_first_not_of(u'.') == std::u16string::npos ? name.size() : name.find_first_not_of(u'.'));
  return SafeAttachmentName(name);
}

TkxAttachmentType AttachmentType(const std::u16string& AName, const std::vector<uint8_t>& ABytes) {
  const QMimeDatabase database;
  const QString name = QString::fromStdU16String(AName);
  const QByteArray head(reinterpret_cast<const char*>(ABytes.data()),
                        static_cast<qsizetype>(std::min<size_t>(ABytes.size(), 4096)));
  const QMimeType byName = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  const QMimeType byContent = database.mimeTypeForData(head);
  const QMimeType both = database.mimeTypeForFileNameAndData(name, head);
  TkxAttachmentType type;
  type.Name = both.name().toStdU16String();
  type.Comment = both.comment().toStdU16String();
  // A "#!" line makes any file a script for the desktop's launchers.
  type.RunsCode = RunsCode(byName) || RunsCode(byContent) || RunsCode(both) || head.startsWith("#!");
  return type;
}

std::string OpenAttachmentFile(TkxPDFFileAttachment& AFile) {
  const std::u16string name = OpenableAttachmentName(AFile.GetFileName());
  if (name.empty()) return {};
  const std::vector<uint8_t> bytes = AttachmentBytes(AFile);
  const TkxAttachmentType type = AttachmentType(name, bytes);
  IkxAttachmentOpener& opener = AttachmentOpener();
  if (type.RunsCode) {
    opener.Inform(Filled(sAttachmentRunsCode, name, Shown(type)));
    return {};
  }
  if (!opener.Confirm(Filled(sOpenAttachmentQuestion, name, Shown(type)))) return {};
  // A fresh name in the private folder: a second opening makes a second copy.
  int32_t counter = 1;
  const std::string path =
      CreateAttachmentFile(PrivateFolder(), u"PDFAttachment_" + name, counter, FillFrom(bytes), 0600);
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
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  const std::vector<uint8_t> bytes = AttachmentBytes(AFile);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
    if (!opener.Confirm(Filled(sReplaceFileQuestion, name, {}))) return {};
    return ReplaceAttachmentFile(folder, name, FillFrom(bytes));
  }
  int32_t counter = 1;
  return CreateAttachmentFile(folder, name, counter, FillFrom(bytes));
}

}  // namespace pdcomps
