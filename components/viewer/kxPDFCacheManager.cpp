// The page-picture disk cache.
#include "components/viewer/kxPDFCacheManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <limits>
#include <memory>

#include "platform/gfx/GfxPictureFile.h"

namespace pdcomps {

namespace {

constexpr char kFolderName[] = "Lorvane";
constexpr char kIndexName[] = "pdfcache";
// Taken (flock) around every change of the index, by every process of every user's
// program that shares the folder.
constexpr char kLockName[] = "pdfcache.lock";
// Page files: this magic, the payload length (8 bytes, little endian), the payload.
constexpr char kPageMagic[] = "KXPGPIC1";
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kHeaderSize = kMagicSize + 8;
// The page picture's binary form starts so.
constexpr const char* kPictureMagic = gfx::cPictureFileMagic;
// The index holds a version line and a few key lines: anything longer is not ours.
constexpr off_t kMaxIndexSize = 64 * 1024;
// A lock file replaced while we waited for it is opened again, this often at most.
constexpr int kLockAttempts = 8;

QByteArray Native(const QString& APath) { return QFile::encodeName(APath); }

// A real directory (no link) owned by this user, mode 0700.
bool IsPrivateFolder(const QString& APath) {
  struct stat info {};
  if (lstat(Native(APath).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Deletes what this user owns at APath: a file or link itself (a link is never
// followed), a folder with the entries of ours in it. What belongs to someone else
// stays, and so does a folder that still holds it. AKeep (a name) stays in the folder.
void DeleteOwnTree(const QByteArray& APath, const char* AKeep = nullptr) {
  struct stat info {};
  if (lstat(APath.constData(), &info) != 0 || info.st_uid != geteuid()) return;
  if (!S_ISDIR(info.st_mode)) {
    unlink(APath.constData());
    return;
  }
  if (DIR* folder = opendir(APath.constData())) {
    std::vector<QByteArray> entries;
    while (const dirent* entry = readdir(folder)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != ".." && !(AKeep && name == AKeep)) entries.push_back(APath + "/" + name);
    }
    closedir(folder);
    for (const QByteArray& entry : entries) DeleteOwnTree(entry);
  }
  if (!AKeep) rmdir(APath.constData());
}

// The bytes of a regular file of ours at APath (no link), at most AMaxSize of them;
// nothing for anything else.
std::optional<QByteArray> ReadOwnFile(const QString& APath, off_t AMaxSize) {
  const int handle = open(Native(APath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return std::nullopt;
  std::optional<QByteArray> bytes;
  struct stat info {};
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size <= AMaxSize) {
    QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    for (ssize_t n; done < data.size() && (n = read(handle, data.data() + done, data.size() - done)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      done += n;
    }
    if (done == data.size()) bytes = std::move(data);
  }
  close(handle);
  return bytes;
}

void WriteFileAtomically(const QString& APath, const QByteArray& ABytes) {
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly)) throw rtl::Exception("The page cache cannot be written");
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(ABytes) != ABytes.size() || !file.commit()) throw rtl::Exception("The page cache cannot be written");
}

// The index lock of a cache folder, held while the object lives.
class TIndexLock {
public:
  explicit TIndexLock(const QString& AFolder) {
    const QByteArray path = Native(QDir(AFolder).filePath(kLockName));
    for (int attempt = 0; attempt < kLockAttempts && FHandle < 0; ++attempt) {
      const int handle = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (handle < 0) return;
      struct stat held {}, named {};
      int locked;
      while ((locked = flock(handle, LOCK_EX)) != 0 && errno == EINTR) {
      }
      // A lock file that was deleted (a wipe) or replaced while we waited locks nothing.
      if (locked == 0 && fstat(handle, &held) == 0 && lstat(path.constData(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev && held.st_uid == geteuid())
        FHandle = handle;
      else
        close(handle);
    }
  }
  ~TIndexLock() {
    if (FHandle >= 0) close(FHandle);  // closing releases the lock
  }
  TIndexLock(const TIndexLock&) = delete;
  TIndexLock& operator=(const TIndexLock&) = delete;
  explicit operator bool() const { return FHandle >= 0; }

private:
  int FHandle = -1;
};

std::unique_ptr<TkxPDFCacheManager>& GlobalManager() {
  static std::unique_ptr<TkxPDFCacheManager> manager;
  return manager;
}

}  // namespace

QString TkxPDFCacheManager::VersionLine() {
  // Pages of another picture format are another cache.
  return QStringLiteral("5.0.0.402 %1").arg(QString::fromLatin1(gfx::PictureFormatName()));
}

QString TkxPDFCacheManager::KeyLine(const TkxDocumentKey& AKey) { return QString::fromLatin1(AKey.Digest.c_str()); }

bool TkxPDFCacheManager::IsKeyLine(const QString& ALine) {
  // Only what KeyLine writes: the line also names a folder, so it can name no other.
  static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
  return form.match(ALine).hasMatch();
}

TkxPDFCacheManager::TkxPDFCacheManager(const std::u16string& AFolderPath)
    : FFolderPath(QDir(QString::fromStdU16String(AFolderPath)).filePath(kFolderName)) {
  FIndex = QStringList{VersionLine()};
  if (!IsPrivateFolder(FFolderPath)) return;
  const TIndexLock lock(FFolderPath);
  if (!lock) return;
  ReadIndex();
  InvalidateCache();
}

void TkxPDFCacheManager::ReadIndex() {
  const std::optional<QByteArray> bytes = ReadOwnFile(QDir(FFolderPath).filePath(kIndexName), kMaxIndexSize);
  FIndex.clear();
  if (!bytes) return;
  const QStringList lines = QString::fromLatin1(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  if (lines.isEmpty()) return;
  // The version line as it stands (a foreign one wipes the cache); of the rest only
  // lines of the written form, each once.
  FIndex.push_back(lines.front());
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (IsKeyLine(lines[i]) && !FIndex.contains(lines[i])) FIndex.push_back(lines[i]);
}

void TkxPDFCacheManager::InvalidateCache() {
  if (!FIndex.isEmpty() && FIndex.front() == VersionLine()) return;
  // Another format's cache: all of ours goes, but the lock that other processes hold.
  DeleteOwnTree(Native(FFolderPath), kLockName);
  FIndex = QStringList{VersionLine()};
}

bool TkxPDFCacheManager::EnsureFolder(const QString& APath) const {
  const QByteArray path = Native(APath);
  struct stat info {};
  if (lstat(path.constData(), &info) != 0) {
    if (errno != ENOENT || (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) return false;
    if (lstat(path.constData(), &info) != 0) return false;
  }
  // Something that is not a folder of ours (a link, a file, another user's folder) is
  // never ours to use, nor to delete: the cache then gives up.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0) {
    const int folder = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    const bool made = fchmod(folder, 0700) == 0;
    close(folder);
    if (!made) return false;
  }
  return IsPrivateFolder(APath);
}

void TkxPDFCacheManager::Activate() {
  EnsureFolder(FFolderPath);
  if (FIndex.isEmpty()) FIndex.push_back(VersionLine());
}

void TkxPDFCacheManager::DeActivate() {
  if (IsPrivateFolder(FFolderPath)) {
    const TIndexLock lock(FFolderPath);
    DeleteOwnTree(Native(FFolderPath));
  }
  FIndex.clear();
}

QString TkxPDFCacheManager::DocumentFolder(const QString& ALine) const { return QDir(FFolderPath).filePath(ALine); }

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
  if (FIndex.isEmpty()) return std::nullopt;
  const TkxDocumentKey key = ADocument.GetDocumentKey();
  if (!key.Cacheable) return std::nullopt;
  const QString line = KeyLine(key);
  if (!IsKeyLine(line) || !IsPrivateFolder(FFolderPath)) return std::nullopt;
  // Another process may have stored the document since the index was read.
  if (!FIndex.mid(1).contains(line)) {
    ReadIndex();
    if (FIndex.isEmpty() || FIndex.front() != VersionLine()) FIndex = QStringList{VersionLine()};
    if (!FIndex.mid(1).contains(line)) return std::nullopt;
  }
  const QString folder = DocumentFolder(line);
  if (!IsPrivateFolder(folder)) return std::nullopt;
  const std::optional<QByteArray> bytes =
      ReadOwnFile(PagePath(folder, APageNum, AKind), std::numeric_limits<off_t>::max());
  // A damaged or foreign file is a miss.
  if (!bytes || bytes->size() < kHeaderSize || bytes->left(kMagicSize) != QByteArray(kPageMagic, kMagicSize))
    return std::nullopt;
  const quint64 length = qFromLittleEndian<quint64>(bytes->constData() + kMagicSize);
  if (length != static_cast<quint64>(bytes->size() - kHeaderSize)) return std::nullopt;
  QByteArray picture = bytes->mid(kHeaderSize);
  if (!picture.startsWith(kPictureMagic)) return std::nullopt;
  return picture;
}

void TkxPDFCacheManager::Push(TkxViewerDocument& ADocument, int32_t APageNum, const QByteArray& APageEMF,
                              const TkxPageRenderKind& AKind) {
  const TkxDocumentKey key = ADocument.GetDocumentKey();
  const QString line = KeyLine(key);
  // Pages of a password-protected document stay in memory.
  if (!key.Cacheable || !IsKeyLine(line) || !APageEMF.startsWith(kPictureMagic)) return;
  if (!EnsureFolder(FFolderPath)) throw rtl::Exception("The page cache folder cannot be made");
  // Read, change and write the index under the lock, from what is on the disk now: other
  // processes may have changed it since this one last read it.
  const TIndexLock lock(FFolderPath);
  if (!lock) throw rtl::Exception("The page cache cannot be locked");
  ReadIndex();
  InvalidateCache();
  const QString folder = DocumentFolder(line);
  const bool known = FIndex.mid(1).contains(line);
  bool changed = DropLinesWithoutFolder(known ? line : QString());
  if (!known) {
    if (FIndex.size() >= FMaxDocuments) PopLocked(static_cast<int32_t>(FIndex.size()) - FMaxDocuments + 1);
    if (!EnsureFolder(folder)) throw rtl::Exception("The page cache folder cannot be made");
    FIndex.push_back(line);
    changed = true;
  } else if (!EnsureFolder(folder)) {
    throw rtl::Exception("The page cache folder cannot be made");
  }
  if (changed) WriteIndex();
  RemoveUnlistedFolders();
  QByteArray bytes(kHeaderSize, '\0');
  memcpy(bytes.data(), kPageMagic, kMagicSize);
  qToLittleEndian<quint64>(static_cast<quint64>(APageEMF.size()), bytes.data() + kMagicSize);
  bytes += APageEMF;
  WriteFileAtomically(PagePath(folder, APageNum, AKind), bytes);
}

void TkxPDFCacheManager::Pop(int32_t ACount) {
  if (!IsPrivateFolder(FFolderPath)) return;
  const TIndexLock lock(FFolderPath);
  if (!lock) return;
  ReadIndex();
  InvalidateCache();
  PopLocked(ACount);
  WriteIndex();
}

void TkxPDFCacheManager::PopLocked(int32_t ACount) {
  for (int32_t i = 0; i < ACount - 1 && FIndex.size() > 1; ++i) {
    DeleteOwnTree(Native(DocumentFolder(FIndex[1])));
    FIndex.removeAt(1);
  }
}

bool TkxPDFCacheManager::DropLinesWithoutFolder(const QString& AKept) {
  const qsizetype before = FIndex.size();
  for (qsizetype i = FIndex.size(); i-- > 1;)
    if (FIndex[i] != AKept && !IsPrivateFolder(DocumentFolder(FIndex[i]))) FIndex.removeAt(i);
  return FIndex.size() != before;
}

void TkxPDFCacheManager::RemoveUnlistedFolders() {
  // Folders of documents whose lines were lost (a process that died between the two, a
  // program of an earlier build) would never be evicted.
  const QDir folder(FFolderPath);
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    if (!FIndex.mid(1).contains(name)) DeleteOwnTree(Native(folder.filePath(name)));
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
