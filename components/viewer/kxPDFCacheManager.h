#pragma once
// The disk cache of page pictures, shared by every viewer of the process and by later
// runs: at most MaxDocuments documents (the oldest stored first goes first), one folder
// per document, one file per page and way of rendering.
//
// It lives in the user's own cache folder (QStandardPaths::CacheLocation unless a
// folder is set), made private to the user (0700). Documents are told apart by the
// SHA-256 of their source, which names their folder and their index line; a document
// that must not reach the disk (opened with a password) is never stored. The index and
// the page files are written to a temporary file and renamed into place; a page file is
// checked (owner, header, length, picture format) before it is handed out, and the
// index's version line names the picture format and its version, so a cache of another
// format is wiped; the viewer reads each picture back checked, and one that does not
// read is a miss. Index lines of any other form are ignored.
//
// Several processes may share the folder: each change of the index is made under a
// lock (flock of "pdfcache.lock"), from the index as it is on the disk then; folders
// that no line names and lines whose folder is gone are dropped, so nothing leaks.
// Nothing that the user does not own is ever deleted or used: a cache folder of
// someone else's (or a link, or a file, in its place) makes the cache give up.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

#include "components/viewer/kxViewerDocument.h"

namespace pdcomps {

// How a page was rendered: a picture of another kind is another cache entry.
struct TkxPageRenderKind {
  bool ForPrinting = false;
  double Resolution = 96;
};

class TkxPDFCacheManager {
public:
  // The cache folder is AFolderPath + "/Lorvane".
  explicit TkxPDFCacheManager(const std::u16string& AFolderPath);

  const QString& GetFolderPath() const { return FFolderPath; }
  int32_t GetMaxDocuments() const { return FMaxDocuments; }
  void SetMaxDocuments(int32_t AValue) { FMaxDocuments = AValue; }
  // The index lines in memory: the version line, then one line per document.
  const QStringList& GetIndex() const { return FIndex; }

  // The cached picture, or nothing (a miss, a foreign document, a damaged file).
  std::optional<QByteArray> LookupPage(TkxViewerDocument& ADocument, int32_t APageNum,
                                       const TkxPageRenderKind& AKind = {});
  // Stores the picture, replacing an entry of the same page and kind. Errors of the
  // disk reach the caller.
  void Push(TkxViewerDocument& ADocument, int32_t APageNum, const QByteArray& APageEMF,
            const TkxPageRenderKind& AKind = {});
  // Evicts the ACount - 1 oldest documents and writes the index.
  void Pop(int32_t ACount);
  // Makes sure the folder exists and the index starts with the version line.
  void Activate();
  // Deletes the whole cache folder and empties the index.
  void DeActivate();

  // The index's first line.
  static QString VersionLine();

  // The index line of a document key, and whether a line has that form.
  static QString KeyLine(const TkxDocumentKey& AKey);
  static bool IsKeyLine(const QString& ALine);

private:
  // What changes the index or deletes runs with the index lock held; a read needs none
  // (the index is replaced by a rename).
  void ReadIndex();
  void InvalidateCache();
  bool EnsureFolder(const QString& APath) const;
  void WriteIndex();
  void PopLocked(int32_t ACount);
  // Drops the lines (but AKept) whose folder is gone; true when it dropped any.
  bool DropLinesWithoutFolder(const QString& AKept);
  void RemoveUnlistedFolders();
  QString DocumentFolder(const QString& ALine) const;
  QString PagePath(const QString& ADocumentFolder, int32_t APageNum, const TkxPageRenderKind& AKind) const;

  QString FFolderPath;
  QStringList FIndex;
  int32_t FMaxDocuments = 10;
};

// The process's cache (null until a viewer makes it or a folder is set).
TkxPDFCacheManager* PDFCacheManager();
// Makes the cache in the user's cache folder when there is none.
void EnsurePDFCacheManager();
// Replaces the cache by one on the folder.
void SetPDFCacheFolder(const std::u16string& AFolderPath);

}  // namespace pdcomps
