// The page-picture disk cache: its files, eviction, the version line, disabling, a new
// process, documents that must stay in memory, damaged files, symbolic links, index
// lines of another form, folders of other users, two files whose old keys collide,
// processes that share the folder, and a second viewer of the same document that
// renders nothing.
#include "components/viewer/kxPDFCacheManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxComponentViewerDocument.h"
#include "components/viewer/kxPageSurface.h"
#include "platform/gfx/GfxPictureFile.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

using testing::TkxFakeViewerDocument;
namespace fs = std::filesystem;

// A digest-like key: N in 64 hex digits.
std::string Digest(uint32_t AN) { return QStringLiteral("%1").arg(AN, 64, 16, QLatin1Char('0')).toStdString(); }
TkxDocumentKey Key(uint32_t AN) { return {Digest(AN), true}; }
QString Line(uint32_t AN) { return QString::fromStdString(Digest(AN)); }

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
  document.Key = Key(0xF0000001u);
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_EQ(c.IndexFile(), (QStringList{TkxPDFCacheManager::VersionLine(), Line(0xF0000001u)}));
  EXPECT_TRUE(QDir(c.Folder() + "/" + Line(0xF0000001u)).exists());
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
  EXPECT_EQ(index[1], Line(2));
  EXPECT_FALSE(QDir(c.Folder() + "/" + Line(1)).exists());
  document.Key = Key(1);
  EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
  // Fewer documents kept: the next new one leaves the two newest beside it.
  c.Cache.SetMaxDocuments(3);
  document.Key = Key(12);
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_EQ(c.IndexFile().mid(1), (QStringList{Line(10), Line(11), Line(12)}));
}

TEST(PDFCacheManager, AForeignVersionLineWipesTheCache) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  document.Key = Key(5);
  c.Cache.Push(document, 1, PagePicture(1));
  for (const QByteArray& first : {"5.0.0.401\r\n" + Line(5).toLatin1() + "\r\n", QByteArray()}) {
    QFile index(c.Folder() + "/pdfcache");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(first);
    index.close();
    TkxPDFCacheManager next(c.Base.toStdU16String());
    EXPECT_FALSE(QDir(c.Folder() + "/" + Line(5)).exists());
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
  ASSERT_TRUE(QFile::link(outside.path(), c.Folder() + "/" + Line(9) + "/linked"));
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
  document.Key = {Digest(77), false};
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_FALSE(QDir(c.Folder() + "/" + Line(77)).exists());
  EXPECT_EQ(c.IndexFile().size(), 0);

  // A key of another form names no folder.
  document.Key = {"../../outside", true};
  c.Cache.Push(document, 1, PagePicture(1));
  EXPECT_EQ(c.IndexFile().size(), 0);

  document.Key = Key(78);
  c.Cache.Push(document, 1, PagePicture(1));
  document.Key = Key(79);
  EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
  // A damaged file (cut short, or not a picture) is a miss.
  document.Key = Key(78);
  const QString page = QDir(c.Folder() + "/" + Line(78)).entryInfoList(QDir::Files).value(0).filePath();
  ASSERT_FALSE(page.isEmpty());
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray bytes = file.readAll();
  file.resize(bytes.size() - 3);
  file.close();
  EXPECT_FALSE(c.Cache.LookupPage(document, 1).has_value());
}

// Lines of any other form than the written one are never used as folder names: a line
// "../x" makes no eviction delete a folder outside the cache.
TEST(PDFCacheManager, IndexLinesOfAnotherFormAreIgnored) {
  TCache c;
  TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
  document.Key = Key(1);
  c.Cache.Push(document, 1, PagePicture(1));
  QDir(c.Base).mkpath("victim/kept");
  QDir(c.Folder()).mkpath("precious");
  const QStringList foreign = {"../victim", "..", ".", "../../etc", "1 1000 7", Line(1).toUpper(), Line(1) + " ",
                               "/tmp", "precious"};
  QFile index(c.Folder() + "/pdfcache");
  ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
  index.write((QStringList{TkxPDFCacheManager::VersionLine()} + foreign + QStringList{Line(1)}).join("\r\n").toLatin1() +
              "\r\n");
  index.close();
  TkxPDFCacheManager next(c.Base.toStdU16String());
  EXPECT_EQ(next.GetIndex(), (QStringList{TkxPDFCacheManager::VersionLine(), Line(1)}));
  next.SetMaxDocuments(2);
  for (uint32_t n = 2; n <= 4; ++n) {
    document.Key = Key(n);
    next.Push(document, 1, PagePicture(1));
  }
  EXPECT_TRUE(QDir(c.Base + "/victim/kept").exists());
  EXPECT_EQ(c.IndexFile(), (QStringList{TkxPDFCacheManager::VersionLine(), Line(3), Line(4)}));
  // A folder that no line names is not the cache's to keep.
  EXPECT_FALSE(QDir(c.Folder() + "/precious").exists());
  EXPECT_EQ(QDir(c.Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{Line(3), Line(4)}));
}

// What stands at <base>/Lorvane and is not a private folder of this user is neither
// used nor deleted, however the cache is driven: it gives up instead.
struct TForeignCase {
  const char* Name;
  bool OtherUser;  // owned by another user (needs root to set up)
  void (*Plant)(const QString& AFolder, const QString& AOutside);
};

class PDFCacheManagerForeign : public ::testing::TestWithParam<TForeignCase> {};

TEST_P(PDFCacheManagerForeign, NothingThatIsNotTheUsersIsDeleted) {
  const TForeignCase& c = GetParam();
  if (c.OtherUser && !testsupport::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to plant another user's files";
  testsupport::TempDir dir;
  const QString base = QString::fromStdString(dir.Path().string()), folder = base + "/Lorvane",
                outside = base + "/outside";
  ::chmod(dir.Path().c_str(), 01777);  // a shared base folder, as /tmp
  QDir().mkpath(outside);
  testsupport::WriteFile((outside + "/theirs.txt").toStdString(), "theirs");
  c.Plant(folder, outside);
  auto drive = [&] {
    TkxPDFCacheManager cache(base.toStdU16String());
    TkxFakeViewerDocument document(TkxFakeViewerDocument::Letter(1));
    document.Key = Key(7);
    int gaveUp = 0;
    try {
      cache.Push(document, 1, PagePicture(1));
    } catch (const rtl::Exception&) {
      gaveUp = 1;
    }
    cache.Activate();
    const bool found = cache.LookupPage(document, 1).has_value();
    cache.DeActivate();
    TkxPDFCacheManager again(base.toStdU16String());
    return gaveUp == 1 && !found ? 0 : 3;
  };
  for (const bool asVictim : {false, true}) {
    SCOPED_TRACE(asVictim ? "as a normal user" : "as this process's user");
    if (asVictim && !testsupport::CanActAsOtherUsers()) continue;
    EXPECT_EQ(asVictim ? testsupport::RunAsUser(testsupport::kVictimUser, 022, drive) : drive(), 0);
    EXPECT_EQ(testsupport::ReadFile((outside + "/theirs.txt").toStdString()), "theirs");
    EXPECT_TRUE(QFileInfo(folder).exists() || QFileInfo(folder).isSymLink());
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
      EXPECT_TRUE(QFileInfo::exists(folder + "/theirs"));
    }
  }
}

void Chown(const QString& APath) {
  ASSERT_EQ(::lchown(QFile::encodeName(APath).constData(), testsupport::kAttackerUser, testsupport::kAttackerUser), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PDFCacheManagerForeign,
    ::testing::Values(
        TForeignCase{"another user's folder", true,
                     [](const QString& AFolder, const QString& AOutside) {
                       QDir().mkpath(AFolder + "/theirs");
                       ::chmod(QFile::encodeName(AFolder).constData(), 0777);
                       Chown(AFolder + "/theirs");
                       Chown(AFolder);
                       Chown(AOutside + "/theirs.txt");
                     }},
        TForeignCase{"another user's private folder", true,
                     [](const QString& AFolder, const QString&) {
                       QDir().mkpath(AFolder + "/theirs");
                       Chown(AFolder + "/theirs");
                       Chown(AFolder);
                       ::chmod(QFile::encodeName(AFolder).constData(), 0700);
                     }},
        TForeignCase{"another user's file", true,
                     [](const QString& AFolder, const QString&) {
                       testsupport::WriteFile(AFolder.toStdString(), "theirs");
                       Chown(AFolder);
                     }},
        TForeignCase{"a link to another folder", false,
                     [](const QString& AFolder, const QString& AOutside) { QFile::link(AOutside, AFolder); }}),
    testsupport::TNamedCase());

// Two different files of 2 MiB and more, alike in their first and last MiB, whose
// MurmurHash2 (the component's document hash) is one: the key that was made of those
// three was one, and a new process showed the first one's page for the second.
class TCollidingFiles {
public:
  TCollidingFiles() {
    Files[0] = Pdf("100");
    Files[1] = Pdf("900");
    // A state collision of the hash just after the varied bytes: the rest, alike in
    // both, keeps it one.
    const uint32_t length = static_cast<uint32_t>(Files[0].size());
    const uint32_t start[2] = {State(Files[0], length), State(Files[1], length)};
    std::unordered_map<uint32_t, uint64_t> seen;
    for (uint64_t n = 0; n < (uint64_t{1} << 17); ++n) seen.emplace(Mixed(start[0], n), n);
    for (uint64_t n = 0; n < (uint64_t{1} << 22); ++n)
      if (const auto hit = seen.find(Mixed(start[1], n)); hit != seen.end()) {
        Place(Files[0], hit->second);
        Place(Files[1], n);
        return;
      }
  }
  std::string Files[2];

private:
  static constexpr uint32_t kM = 0x5bd1e995;
  static constexpr size_t kSpan = 1 << 20;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static uint32_t Mix(uint32_t AHash, uint32_t AK) {
    AK *= kM;
    AK ^= AK >> 24;
    AK *= kM;
    return AHash * kM ^ AK;
  }
  static uint32_t Block(const char* AData) {
    uint32_t k;
    memcpy(&k, AData, 4);
    return k;
  }
  // The hash's state after the blocks before the varied bytes.
  uint32_t State(const std::string& AFile, uint32_t ALength) const {
    uint32_t h = kxDocumentHashSeed ^ ALength;
    for (size_t i = 0; i < FVaried; i += 4) h = Mix(h, Block(AFile.data() + i));
    return h;
  }
  static std::string Letters(uint64_t AN) {
    std::string text(8, 'a');
    for (char& c : text) {
      c = kLetters[AN % 52];
      AN /= 52;
    }
    return text;
  }
  static uint32_t Mixed(uint32_t AState, uint64_t AN) {
    const std::string text = Letters(AN);
    return Mix(Mix(AState, Block(text.data())), Block(text.data() + 4));
  }
  void Place(std::string& AFile, uint64_t AN) const { AFile.replace(FVaried, 8, Letters(AN)); }
  // A one-page PDF that shows "PAY <amount>", its objects after a first MiB of comment,
  // then 8 bytes to vary on a 4-byte boundary, then another MiB of comment.
  std::string Pdf(const std::string& AAmount) {
    std::map<uint32_t, std::string> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                 "/Resources << /Font << /F1 5 0 R >> >> >>";
    const std::string content = "BT /F1 48 Tf 30 80 Td (PAY " + AAmount + ") Tj ET";
    objects[4] = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    objects[5] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    std::string pdf = "%PDF-1.4\n%" + std::string(kSpan, 'x') + "\n";
    std::map<uint32_t, size_t> offsets;
    for (const auto& [number, body] : objects) {
      offsets[number] = pdf.size();
      pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    pdf += "%";
    while (pdf.size() % 4) pdf += 'v';
    FVaried = pdf.size();
    pdf += std::string(8, 'a') + "\n%" + std::string(kSpan, 'y') + "\n";
    const size_t xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (const auto& [number, offset] : offsets) {
      char entry[21];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      pdf += entry;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
  }
  size_t FVaried = 0;
};

TEST(PDFCacheManager, TwoFilesWithOneOldKeyGetTwoEntries) {
  const TCollidingFiles colliding;
  testsupport::TempDir dir;
  TkxPDFDocument documents[2];
  std::unique_ptr<TkxComponentViewerDocument> viewed[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path path = dir / ("pay" + std::to_string(i) + ".pdf");
    testsupport::WriteFile(path, colliding.Files[i]);
    ASSERT_TRUE(documents[i].LoadFromFile(path.u16string(), u""));
    viewed[i] = std::make_unique<TkxComponentViewerDocument>(documents[i]);
  }
  // The old key was one: the component's hash, the size, the first and the last MiB.
  const std::string& a = colliding.Files[0];
  const std::string& b = colliding.Files[1];
  ASSERT_EQ(documents[0].GetDocumentHash(), documents[1].GetDocumentHash()) << "no collision was found";
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.substr(0, 1 << 20), b.substr(0, 1 << 20));
  ASSERT_EQ(a.substr(a.size() - (1 << 20)), b.substr(b.size() - (1 << 20)));
  ASSERT_NE(a, b);

  TCache c;
  const QByteArray first = gfx::SavePicture(viewed[0]->RenderToStream(1, 400, 267, 96, 96, 0, true, false));
  ASSERT_TRUE(first.startsWith(gfx::cPictureFileMagic));
  c.Cache.Push(*viewed[0], 1, first);
  // A new process, the second file: not the first one's page.
  TkxPDFCacheManager later(c.Base.toStdU16String());
  EXPECT_FALSE(later.LookupPage(*viewed[1], 1).has_value());
  const QByteArray second = gfx::SavePicture(viewed[1]->RenderToStream(1, 400, 267, 96, 96, 0, true, false));
  ASSERT_NE(first, second);
  later.Push(*viewed[1], 1, second);
  EXPECT_EQ(c.IndexFile().size(), 3);
  EXPECT_EQ(later.LookupPage(*viewed[0], 1), std::optional<QByteArray>(first));
  EXPECT_EQ(later.LookupPage(*viewed[1], 1), std::optional<QByteArray>(second));
  // The key is the SHA-256 of the file, as openssl gives it.
  if (testsupport::OracleAvailable("openssl")) {
    const testsupport::ToolResult r =
        testsupport::RunTool({"openssl", "dgst", "-sha256", "-r", (dir / "pay1.pdf").string()});
    EXPECT_EQ(r.Output.substr(0, 64), viewed[1]->GetDocumentKey().Digest);
  }
}

// Processes that share the cache folder: each change of the index sees the others', so
// when they are done the index names every document folder and no other, within the
// limit.
TEST(PDFCacheManager, ProcessesSharingTheFolderLeaveNoFolderUnlisted) {
  const fs::path worker = testsupport::BuiltProgram("pdcacheworker");
  ASSERT_FALSE(worker.empty()) << "pdcacheworker is not built";
  constexpr int kProcesses = 4, kDocuments = 60, kMax = 5;
  QTemporaryDir base;
  const testsupport::ToolResult r = testsupport::RunTool(
      {"bash", "-c",
       "pids=; for i in $(seq 1 \"$2\"); do \"$0\" \"$1\" $i \"$3\" \"$4\" & pids=\"$pids $!\"; done; "
       "s=0; for p in $pids; do wait $p || s=1; done; exit $s",
       worker.string(), base.path().toStdString(), std::to_string(kProcesses), std::to_string(kDocuments),
       std::to_string(kMax)});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  QFile index(base.filePath("Lorvane/pdfcache"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromLatin1(index.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.takeFirst(), TkxPDFCacheManager::VersionLine());
  QStringList folders = QDir(base.filePath("Lorvane")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_LE(lines.size(), kMax);
  EXPECT_GE(lines.size(), 1);
  lines.sort();
  folders.sort();
  EXPECT_EQ(lines, folders);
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
  const QString page = QDir(dir.filePath("Lorvane/" + Line(4343))).entryInfoList(QDir::Files).value(0).filePath();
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
