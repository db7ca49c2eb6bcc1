// Embedded files and file attachments written into a folder: names from the PDF never
// reach outside the folder, never replace a file and never follow a link.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDExtractFile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::Load;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// AHexData must already end with the > mark; /Length counts the encoded characters including that
// mark, not the decoded bytes.
std::string EmbeddedFile(const std::string& AHexData) {
  return "<< /Type /EmbeddedFile /Filter /ASCIIHexDecode /Length " + std::to_string(AHexData.size()) +
         " >>\nstream\n" + AHexData + "\nendstream";
}

// The loop variable is unsigned so that bytes above 127 do not become negative indexes. The letter
// a, 0x61, gives digits[6] and digits[1], thus "61"; the closing > is the end-of-data mark of
// ASCIIHexDecode.
std::string HexOf(const std::string& AText) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : AText) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex + ">";
}

// /EmbeddedFiles names: a.txt, a climbing name, a number between two entries, a
// Windows path, "..", an empty string, a name whose file specification embeds nothing,
// a hexadecimal and a UTF-16 name. Page 1 carries two attachments.
std::string FilesPdf() {
  // The strings become objects 1, 2, 3 and so on in this order, and the references inside them
  // rely on it: 5 0 R is the fifth string. An object inserted in the middle would shift the later
  // ones, so new ones belong at the end.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(a.txt) 5 0 R (../../evil.txt) 6 0 R 42 "
      "7 0 R (sub\\\\dir\\\\win.txt) 8 0 R (..) 9 0 R () 10 0 R (none.txt) << /Type /Filespec /F (none.txt) >> "
      "<626F6F6B2E747874> 20 0 R <FEFF00FC002E007400780074> 21 0 R] >> "
      ">> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 13 0 R 4 0 R] >>",
      "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS << /Type /Filespec "
      "/F (..\\\\up#5Cattached.bin) /EF << /F 11 0 R >> >> >>",
      "<< /Type /Filespec /F (a.txt) /EF << /F 14 0 R >> >>",
      "<< /Type /Filespec /F (evil.txt) /EF << /F 15 0 R >> >>",
      "<< /Type /Filespec /F (counted) /EF << /F 16 0 R >> >>",
      "<< /Type /Filespec /F (win.txt) /EF << /F 17 0 R >> >>",
      "<< /Type /Filespec /F (dots) /EF << /F 18 0 R >> >>",
      "<< /Type /Filespec /F (empty) /EF << /F 19 0 R >> >>",
      EmbeddedFile(HexOf("attachment bytes")),
      "<< /Type /Annot /Subtype /Text /Rect [40 40 60 60] /Contents (note) >>",
      "<< /Type /Annot /Subtype /FileAttachment /Rect [70 10 90 30] /FS (.) >>",
      EmbeddedFile(HexOf("first file")),
      EmbeddedFile(HexOf("climbing")),
      EmbeddedFile(HexOf("counted file")),
      EmbeddedFile(HexOf("windows path")),
      EmbeddedFile(HexOf("two dots")),
      EmbeddedFile(HexOf("no name")),
      "<< /Type /Filespec /F (hex) /EF << /F 22 0 R >> >>",
      "<< /Type /Filespec /F (utf16) /EF << /F 23 0 R >> >>",
      EmbeddedFile(HexOf("hex name")),
      EmbeddedFile(HexOf("text string name")),
  });
}

std::vector<std::string> Listing(const std::filesystem::path& ADir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ADir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DocumentFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    testsupport::WriteFile(Dir / "files.pdf", FilesPdf());
    std::filesystem::create_directory(Out);
    Doc = Load(Dir / "files.pdf");
  }
  // Declared first because Out is built from it. It is also destroyed last, so the document is
  // gone before the folder holding its file.
  TempDir Dir;
  std::filesystem::path Out = Dir / "out";
  std::unique_ptr<TkxPDDocument> Doc;
};

TEST_F(DocumentFilesTest, EmbeddedFilesLandInTheFolderUnderSafeNames) {
  Doc->SaveEmbeddedFiles(Out.string());
  // Nine entries give eight files, as none.txt embeds nothing. Entries without a usable name are
  // numbered in the order met: the key 42 becomes 1, ".." becomes 2 and the empty string 3. The
  // other names keep only their last path component.
  EXPECT_EQ(Listing(Out), (std::vector<std::string>{"1", "2", "3", "a.txt", "book.txt", "evil.txt", "win.txt",
                                                     "\u00FC.txt"}));
  EXPECT_EQ(ReadFile(Out / "book.txt"), "hex name");
  EXPECT_EQ(ReadFile(Out / "\u00FC.txt"), "text string name");
  EXPECT_EQ(ReadFile(Out / "a.txt"), "first file");
  EXPECT_EQ(ReadFile(Out / "evil.txt"), "climbing");
  EXPECT_EQ(ReadFile(Out / "1"), "counted file");
  EXPECT_EQ(ReadFile(Out / "win.txt"), "windows path");
  EXPECT_EQ(ReadFile(Out / "2"), "two dots");
  EXPECT_EQ(ReadFile(Out / "3"), "no name");
  EXPECT_FALSE(std::filesystem::exists(Dir / "evil.txt"));
}

TEST_F(DocumentFilesTest, ExistingFilesAndLinksAreNeverWrittenThrough) {
  testsupport::WriteFile(Out / "a.txt", "mine");
  testsupport::WriteFile(Dir / "outside.txt", "outside");
  std::filesystem::create_symlink(Dir / "outside.txt", Out / "evil.txt");
  // A check that follows links would see nothing behind this one and take the name as free;
  // writing to it would then create the file outside the folder.
  std::filesystem::create_symlink(Dir / "nowhere", Out / "win.txt");  // dangling
  Doc->SaveEmbeddedFiles(Out.string());
  EXPECT_EQ(ReadFile(Out / "a.txt"), "mine");
  // The taken name stays as it is and the new file gets the number 2 ahead of its extension.
  EXPECT_EQ(ReadFile(Out / "a (2).txt"), "first file");
  EXPECT_EQ(ReadFile(Dir / "outside.txt"), "outside");
  EXPECT_EQ(ReadFile(Out / "evil (2).txt"), "climbing");
  EXPECT_FALSE(std::filesystem::exists(Dir / "nowhere"));
  EXPECT_EQ(ReadFile(Out / "win (2).txt"), "windows path");
  // A second run numbers on.
  Doc->SaveEmbeddedFiles(Out.string());
  // By now a.txt and a (2).txt are both taken, so 3 is the next free number.
  EXPECT_EQ(ReadFile(Out / "a (3).txt"), "first file");
}

TEST_F(DocumentFilesTest, AMissingFolderRaisesThePlatformsError) {
  // The folder is not created on demand; here its parent is missing as well.
  EXPECT_THROW(Doc->SaveEmbeddedFiles((Dir / "no" / "such").string()), rtl::EFCreateError);
}

TEST_F(DocumentFilesTest, AttachmentsOfEveryPage) {
  Doc->SaveAttachments(Out.string());
  // The attachment without an embedded file writes nothing; a repeated /Annots entry
  // counts once.
  EXPECT_EQ(Listing(Out), (std::vector<std::string>{"attached.bin"}));
  // The file specification names the path with a backslash and with #5C. Only "attached.bin"
  // remains, so both count as separators.
  EXPECT_EQ(ReadFile(Out / "attached.bin"), "attachment bytes");

  rtl::TMemoryStream stream;
  // The 28 characters leave out the terminating null and put the stream's position at the end. The
  // attachment must nevertheless start at byte 0; its text is 16 bytes long, which is the range
  // compared below.
  stream.WriteBuffer("old contents that are longer", 28);
  Doc->SaveAttachments(&stream, 1, 0);
  const auto& bytes = stream.Bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "attachment bytes");
  rtl::TMemoryStream untouched;
  // Pages count from 1 and attachments from 0. Page 1 has attachments 0 and 1; index 2 would exist
  // only if the repeated /Annots entry counted again. Neither this nor the missing page 2 raises
  // an error or writes a byte.
  Doc->SaveAttachments(&untouched, 1, 2);
  Doc->SaveAttachments(&untouched, 2, 0);
  EXPECT_EQ(untouched.GetSize(), 0);
}

TEST_F(DocumentFilesTest, ADocumentWithoutEmbeddedFilesWritesNothing) {
  testsupport::WriteFile(Dir / "plain.pdf", doctest::FlatPdf(2, "plain"));
  auto plain = Load(Dir / "plain.pdf");
  plain->SaveEmbeddedFiles(Out.string());
  plain->SaveAttachments(Out.string());
  EXPECT_TRUE(Listing(Out).empty());
}

struct NameCase {
  const char* Name;
  const char* Safe;
};

TEST(ExtractFileTest, SafeNames) {
  // Slash and backslash both separate, whatever the platform, and the last component is kept. An
  // empty result means that no usable name is left, as for "dir/" or "a\\..", while "..a" is an
  // ordinary name.
  const NameCase cases[] = {{"a.txt", "a.txt"},         {"../../x", "x"},        {"C:\\dir\\y.doc", "y.doc"},
                            {"dir/", ""},               {".", ""},               {"..", ""},
                            {"", ""},                   {"a\\..", ""},           {"/etc/passwd", "passwd"},
                            {"..\\..\\boot.ini", "boot.ini"}, {"..a", "..a"}};
  for (const NameCase& c : cases) EXPECT_EQ(SafeExtractName(c.Name), c.Safe) << c.Name;
  // The length is given because a plain literal would end at the null: 6 characters, the null and
  // 5 more make 12. The name is cut at the null before the path is split; the other order would
  // give "x".
  EXPECT_EQ(SafeExtractName(std::string("ok.txt\0/../x", 12)), "ok.txt");
}

// Number 1 stands for the name unchanged. From 2 on the number goes before the last dot, so only
// .gz counts as the extension of archive.tar.gz; a leading dot, as in .profile, starts no
// extension.
TEST(ExtractFileTest, NumberedNamesKeepTheExtension) {
  EXPECT_EQ(NumberedName("a.txt", 1), "a.txt");
  EXPECT_EQ(NumberedName("a.txt", 2), "a (2).txt");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(NumberedName(".profile", 2), ".profile (2)");
  EXPECT_EQ(NumberedName("1", 2), "1 (2)");
}

// The callback writes three bytes and then throws, so the writer has to remove a file already
// begun and still pass the callback's own exception on to the caller.
TEST(ExtractFileTest, AFailedFillLeavesNoFile) {
  TempDir dir;
  EXPECT_THROW(WriteNewFile(dir.Path().string(), "f.bin",
                            [](const TkxExtractWriter& AWrite) {
                              AWrite("abc", 3);
                              throw rtl::EReadError("broken");
                            }),
               rtl::EReadError);
  EXPECT_FALSE(std::filesystem::exists(dir / "f.bin"));
}

}  // namespace
