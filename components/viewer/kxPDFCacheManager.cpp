// The page-picture disk cache.
#include "components/viewer/kxPDFCacheManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gfx/GfxPictureFile.h"

namespace pdcomps {

namespace {

constexpr char kFolderName[] = "Lorvane";
constexpr char kIndexName[] = "pdfcache";
// Page files: this magic, the payload length (8 bytes, little endian), the payload.
constexpr char kPageMagic[] = "KXPGPIC1";
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kHeaderSize = kMagicSize + 8;
// The page picture's binary form starts so.
constexpr const char* kPictureMagic = gfx::cPictureFileMagic;

// Deletes a file or folder tree; a symbolic link is removed itself, never followed.
void DeletePath(const QString& APath) {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(APath.toStdString()), error);
}

// A folder of our own: a real directory (no link) owned by this user, mode 0700.
bool IsPrivateFolder(const QString& APath) {
  struct stat info {};
  if (lstat(QFile::encodeName(APath).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

void WriteFileAtomically(const QString& APath, const QByteArray& ABytes) {
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly)) throw rtl::Exception("The page cache cannot be written");
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(ABytes) != ABytes.size() || !file.commit()) throw rtl::Exception("The page cache cannot be written");
}

std::unique_ptr<TkxPDFCacheManager>& GlobalManager() {
  static std::unique_ptr<TkxPDFCacheManager> manager;
  return manager;
}

}  // namespace

QString TkxPDFCacheManager::VersionLine() {
  // Pages of another picture format are another cache.
  return QStringLiteral("5.0.0.402 %1").arg(QString::fromLatin1(gfx::PictureFormatName()));
}

QString TkxPDFCacheManager::KeyLine(const TkxDocumentKey& AKey) {
  // The hash as an unsigned decimal, then the size and the second hash.
  return QStringLiteral("%1 %2 %3").arg(AKey.Hash).arg(AKey.Size).arg(AKey.SecondHash);
}

TkxPDFCacheManager::TkxPDFCacheManager(const std::u16string& AFolderPath)
    : FFolderPath(QDir(QString::fromStdU16String(AFolderPath)).filePath(kFolderName)) {
  QFile index(QDir(FFolderPath).filePath(kIndexName));
  if (IsPrivateFolder(FFolderPath) && index.open(QIODevice::ReadOnly)) {
    const QString text = QString::fromLatin1(index.readAll());
    FIndex = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  } else {
    FIndex = QStringList{VersionLine()};
    // Not ours, or not a folder: it cannot hold anything we would read.
    if (QFileInfo(FFolderPath).exists() || QFileInfo(FFolderPath).isSymLink()) FIndex.clear();
  }
  InvalidateCache();
}

void TkxPDFCacheManager::InvalidateCache() {
  if (!FIndex.isEmpty() && FIndex.front() == VersionLine()) return;
  DeletePath(FFolderPath);
  EnsureFolder(FFolderPath);
  FIndex = QStringList{VersionLine()};
}

bool TkxPDFCacheManager::EnsureFolder(const QString& APath) const {
  if (IsPrivateFolder(APath)) return true;
  // Something else in its place (a link, a file, another's folder) goes first.
  if (QFileInfo(APath).exists() || QFileInfo(APath).isSymLink()) DeletePath(APath);
  if (!QDir().mkpath(APath)) return false;
  QFile::setPermissions(APath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return IsPrivateFolder(APath);
}

void TkxPDFCacheManager::Activate() {
  EnsureFolder(FFolderPath);
  if (FIndex.isEmpty()) FIndex.push_back(VersionLine());
}

void TkxPDFCacheManager::DeActivate() {
  DeletePath(FFolderPath);
  FIndex.clear();
}

QString TkxPDFCacheManager::PagePath(const QString& ADocumentFolder, int32_t APageNum,
                                     const TkxPageRenderKind& AKind) const {
  return QDir(ADocumentFolder)
      .filePath(QStringLiteral("%1-%2-%3.tmp")
                    .arg(APageNum)
                    .arg(AKind.ForPrinting ? QLatin1String("print") : QLatin1String("screen"))
                    .arg(qRound64(AKind.Resolution * 100)));
}

std::optional<QByteArray> TkxPDFCacheManager::LookupPage(TkxViewerDocument& ADocument, int32_t APageNum,
                                                         const TkxPageRenderKind& AKind) {
  if (FIndex.size() < 2) return std::nullopt;
  const TkxDocumentKey key = ADocument.GetDocumentKey();
  if (!key.Cacheable || !FIndex.mid(1).contains(KeyLine(key))) return std::nullopt;
  const QString folder = QDir(FFolderPath).filePath(QString::number(key.Hash));
  if (!IsPrivateFolder(FFolderPath) || !IsPrivateFolder(folder)) return std::nullopt;
  QFile file(PagePath(folder, APageNum, AKind));
  if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // A damaged or foreign file is a miss.
  if (bytes.size() < kHeaderSize || bytes.left(kMagicSize) != QByteArray(kPageMagic, kMagicSize)) return std::nullopt;
  const quint64 length = qFromLittleEndian<quint64>(bytes.constData() + kMagicSize);
  if (length != static_cast<quint64>(bytes.size() - kHeaderSize)) return std::nullopt;
  QByteArray picture = bytes.mid(kHeaderSize);
  if (!picture.startsWith(kPictureMagic)) return std::nullopt;
  return picture;
}

void TkxPDFCacheManager::Push(TkxViewerDocument& ADocument, int32_t APageNum, const QByteArray& APageEMF,
                              const TkxPageRenderKind& AKind) {
  const TkxDocumentKey key = ADocument.GetDocumentKey();
  // Pages of a password-protected document stay in memory.
  if (!key.Cacheable || !APageEMF.startsWith(kPictureMagic)) return;
  if (!EnsureFolder(FFolderPath)) throw rtl::Exception("The page cache folder cannot be made");
  if (FIndex.isEmpty()) FIndex.push_back(VersionLine());
  const QString line = KeyLine(key);
  const QString folder = QDir(FFolderPath).filePath(QString::number(key.Hash));
  if (!FIndex.mid(1).contains(line)) {
    // Another document with the same hash gives its place up.
    for (qsizetype i = FIndex.size(); i-- > 1;)
      if (FIndex[i].section(' ', 0, 0) == QString::number(key.Hash)) FIndex.removeAt(i);
    DeletePath(folder);
    if (FIndex.size() >= FMaxDocuments) Pop(static_cast<int32_t>(FIndex.size()) - FMaxDocuments + 1);
    if (!EnsureFolder(folder)) throw rtl::Exception("The page cache folder cannot be made");
    FIndex.push_back(line);
    WriteIndex();
  } else if (!EnsureFolder(folder)) {
    throw rtl::Exception("The page cache folder cannot be made");
  }
  QByteArray bytes(kHeaderSize, '\0');
  memcpy(bytes.data(), kPageMagic, kMagicSize);
  qToLittleEndian<quint64>(static_cast<quint64>(APageEMF.size()), bytes.data() + kMagicSize);
  bytes += APageEMF;
  WriteFileAtomically(PagePath(folder, APageNum, AKind), bytes);
}

void TkxPDFCacheManager::Pop(int32_t ACount) {
  for (int32_t i = 0; i < ACount - 1 && FIndex.size() > 1; ++i) {
    DeletePath(QDir(FFolderPath).filePath(FIndex[1].section(' ', 0, 0)));
    FIndex.removeAt(1);
  }
}

void TkxPDFCacheManager::WriteIndex() {
  WriteFileAtomically(QDir(FFolderPath).filePath(kIndexName), (FIndex.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
}

TkxPDFCacheManager* PDFCacheManager() { return GlobalManager().get(); }

void EnsurePDFCacheManager() {
  if (GlobalManager()) return;
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty() || !QDir().mkpath(base)) return;
  GlobalManager() = std::make_unique<TkxPDFCacheManager>(base.toStdU16String());
}

void SetPDFCacheFolder(const std::u16string& AFolderPath) {
  GlobalManager().reset();
  GlobalManager() = std::make_unique<TkxPDFCacheManager>(AFolderPath);
}

}  // namespace pdcomps
