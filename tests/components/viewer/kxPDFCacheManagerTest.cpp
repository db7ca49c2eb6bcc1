// The page-picture disk cache: its files, eviction, the version line, disabling, a new
// process, documents that must stay in memory, collisions, damaged files, symbolic
// links, and a second viewer of the same document that renders nothing.
#include "components/viewer/kxPDFCacheManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "components/viewer/kxPageSurface.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

using testing::TkxFakeViewerDocument;

TkxDocumentKey Key(uint32_t AHash, int64_t ASize = 1000, uint64_t ASecond = 7) { return {AHash, ASize, ASecond, true}; }

struct TCache {
  TCache() : Base(Dir.path()), Cache(Base.toStdU16String()) {}
  QTemporaryDir Dir;
  QString Base;
  TkxPDFCacheManager Cache;
  QString Folder() const { return Base + "/Lorvane"; }
  QStringList IndexFile() const {
    QFile file(Folder() + "/pdfcache");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  }
};

QByteArray PagePicture(int APage) { return TkxFakeViewerDocument::PictureBytes(APage, {1, 1}, 96); }

TEST(PDFCacheManager, StoresAPageInAPrivateFolder) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(2));
  document.Key = Key(0xF0000001u);  // the top bit set: written unsigned
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_EQ(c.IndexFile(), (QStringList{TkxPDFCacheManager::VersionLine(), "4026531841 1000 7"}));
  EXPECT_TRUE(QDir(c.Folder() + "/4026531841").exists());
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(c.Folder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::optional<QByteArray> hit = c.Cache.LookupPage(document, 1);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(*hit, PagePicture(1));
  EXPECT_FALSE(c.Cache.LookupPage(document, 2).has_value());
  // Another way of rendering is another entry.
  EXPECT_FALSE(c.Cache.LookupPage(document, 1, {true, 96}).has_value());
  EXPECT_FALSE(c.Cache.LookupPage(document, 1, {false, 144}).has_value());
  // A new process finds it again.
  TkxPDFCacheManager later(c.Base.toStdU16String());
  EXPECT_TRUE(later.LookupPage(document, 1).has_value());
}

TEST(PDFCacheManager, ElevenDocumentsEvictTheOldest) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  for (uint32_t h = 1; h <= 11; ++h) {
    document.Key = Key(h);
    c.Cache.Push(document, 1, PagePicture(1));
  }
  const QStringList index = c.IndexFile();
  ASSERT_EQ(index.size(), 11);  // the version line and ten documents
  EXPECT_EQ(index[1], "2 1000 7");
  EXPECT_FALSE(QDir(c.Folder() + "/1").exists());
  document.Key = Key(1);
  EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
  // Fewer documents kept: the next new one leaves the two newest beside it.
  c.Cache.SetMaxDocuments(3);
  document.Key = Key(12);
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_EQ(c.IndexFile().mid(1), (QStringList{"10 1000 7", "11 1000 7", "12 1000 7"}));
}

TEST(PDFCacheManager, AForeignVersionLineWipesTheCache) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  document.Key = Key(5);
  c.Cache.Push(document, 1, PagePicture(1));
  for (const QByteArray& first : {QByteArray("5.0.0.401\r\n5 1000 7\r\n"), QByteArray()}) {
    QFile index(c.Folder() + "/pdfcache");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(first);
    index.close();
    TkxPDFCacheManager next(c.Base.toStdU16String());
    EXPECT_FALSE(QDir(c.Folder() + "/5").exists());
    EXPECT_EQ(next.GetIndex(), QStringList{TkxPDFCacheManager::VersionLine()});
    EXPECT_FALSE(next.LookupPage(document, 1).has_value());
  }
}

TEST(PDFCacheManager, DisablingRemovesTheFolderAndNeverFollowsALink) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  document.Key = Key(9);
  c.Cache.Push(document, 1, PagePicture(1));
  // Someone else's file, linked into the cache: removal takes the link, not the file.
  QTemporaryDir outside;
  QFile precious(outside.filePath("precious.txt"));
  ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
  precious.write("keep me");
  precious.close();
  ASSERT_TRUE(QFile::link(outside.path(), c.Folder() + "/9/linked"));
  c.Cache.DeActivate();
  EXPECT_FALSE(QFileInfo::exists(c.Folder()));
  EXPECT_TRUE(QFileInfo::exists(outside.filePath("precious.txt")));
  c.Cache.Activate();
  EXPECT_TRUE(QDir(c.Folder()).exists());
  EXPECT_EQ(c.Cache.GetIndex(), QStringList{TkxPDFCacheManager::VersionLine()});
}

TEST(PDFCacheManager, WhatMustStayInMemoryOrIsNotOursIsAMiss) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  // Opened with a password: nothing reaches the disk.
  document.Key = {77, 1000, 7, false};
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_FALSE(QDir(c.Folder() + "/77").exists());
  EXPECT_EQ(c.IndexFile().size(), 0);

  // The same first hash, another document: its pages are not shown.
  document.Key = Key(78, 1000, 7);
  c.Cache.Push(document, 1, PagePicture(1));
  for (const TkxDocumentKey& other : {Key(78, 2000, 7), Key(78, 1000, 8)}) {
    document.Key = other;
    EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
  }
  // A damaged file (cut short, or not a picture) is a miss.
  document.Key = Key(78, 1000, 7);
  const QString page = QDir(c.Folder() + "/78").entryInfoList(QDir::Files).value(0).filePath();
  ASSERT_FALSE(page.isEmpty());
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray bytes = file.readAll();
  file.resize(bytes.size() - 3);
  file.close();
  EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
}

TEST(PDFCacheManager, ASecondViewerOfTheSameDocumentRendersNothing) {
  QTemporaryDir dir;
  SetPDFCacheFolder(dir.path().toStdU16String());
  testing::TViewerFixture first({{2, 1}, {2, 1}});
  first.Document.Key = Key(4242);
  first.Viewer->SetZoomType(sztActualSize);
  first.Open();
  first.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_EQ(first.Document.RenderCount(), 1);

  testing::TViewerFixture second({{2, 1}, {2, 1}});
  second.Document.Key = Key(4242);
  second.Viewer->SetZoomType(sztActualSize);
  second.Open();
  const QImage image = second.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_EQ(second.Document.RenderCount(), 0);
  EXPECT_EQ(image.pixelColor(5, 5).name(), "#ff0000");

  // A content change replaces the entry instead of showing the old picture.
  second.Document.SetNeedsRedraw(1);
  second.Document.Send(CM_PDFDOCUMENTUPDATED);
  second.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_EQ(second.Document.RenderCount(), 1);

  // Disabling the cache removes its folder.
  second.Viewer->GetCaching().SetEnabled(false);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Lorvane")));
}

// An entry whose file is whole but whose picture does not read back (a byte of it
// changed) is a miss: the page is rendered again and shown right, never half drawn.
TEST(PDFCacheManager, APictureThatDoesNotReadBackIsRenderedAgain) {
  QTemporaryDir dir;
  SetPDFCacheFolder(dir.path().toStdU16String());
  testing::TViewerFixture first({{2, 1}});
  first.Document.Key = Key(4343);
  first.Viewer->SetZoomType(sztActualSize);
  first.Open();
  first.Viewer->GetPageSurfaceOf(1)->GrabPage();
  ASSERT_EQ(first.Document.RenderCount(), 1);
  const QString page = QDir(dir.filePath("Lorvane/4343")).entryInfoList(QDir::Files).value(0).filePath();
  ASSERT_FALSE(page.isEmpty());
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  ASSERT_GT(bytes.size(), 200);
  // Past the entry's own header (16 bytes) and the picture's (24): inside its calls.
  bytes[100] = static_cast<char>(bytes[100] ^ 0x40);
  file.seek(0);
  file.write(bytes);
  file.close();
  ASSERT_TRUE(PDFCacheManager()->LookupPage(first.Document, 1).has_value()) << "the entry itself is intact";

  testing::TViewerFixture second({{2, 1}});
  second.Document.Key = Key(4343);
  second.Viewer->SetZoomType(sztActualSize);
  second.Open();
  const QImage image = second.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_EQ(second.Document.RenderCount(), 1);
  EXPECT_EQ(image.pixelColor(5, 5).name(), "#ff0000");
  EXPECT_EQ(image.pixelColor(186, 90).name(), "#000000");
}

}  // namespace
}  // namespace pdcomps
