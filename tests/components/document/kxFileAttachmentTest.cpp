// File attachments through the document component: inserted ones list in pdfdetach and
// pass qpdf --check; SaveFileAttachmentTo writes the files pdfdetach -saveall writes,
// byte for byte, for page attachments and for the document's embedded files (made by
// qpdf, and in a name tree with kids); and names from the document or a handler never
// choose a path, follow a link or replace what they should not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "components/document/kxAttachmentFiles.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "tests/components/document/AnnotationTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Every file of a folder (links and folders too, as "->target" and "/") by name.
std::map<std::string, std::string> FolderFiles(const fs::path& AFolder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(AFolder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink())
      files[name] = "->" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      files[name] = "/";
    else
      files[name] = testsupport::ReadFile(entry.path());
  }
  return files;
}

std::string Hex(const std::string& ABytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<";
  for (unsigned char c : ABytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex + ">";
}

std::string Binary() {
  std::string bytes;
  for (int round = 0; round < 300; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 7 + round) & 0xFF);
  return bytes;
}

// A one-page file: page attachments with these file specification names (each file
// holding "page <i>"), and the document's embedded files in a name tree whose keys are
// these objects texts (each file holding "doc <i>"), split over two kids. With
// AKeysNameFiles the keys name the files in their file specifications too.
std::string AttachmentsPdf(const std::vector<std::string>& APageNames, const std::vector<std::string>& ADocKeys = {},
                           bool AKeysNameFiles = false) {
  std::map<uint32_t, std::string> objects;
  uint32_t next = 10;
  std::string annots;
  for (size_t i = 0; i < APageNames.size(); ++i) {
    const uint32_t annot = next++, spec = next++, data = next++;
    objects[annot] = "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS " + std::to_string(spec) +
                     " 0 R >>";
    objects[spec] = "<< /Type /Filespec /F " + APageNames[i] + " /EF << /F " + std::to_string(data) + " 0 R >> >>";
    objects[data] = pagetest::StreamObject("page " + std::to_string(i));
    annots += std::to_string(annot) + " 0 R ";
  }
  std::string kids[2];
  for (size_t i = 0; i < ADocKeys.size(); ++i) {
    const uint32_t spec = next++, data = next++;
    const std::string names = AKeysNameFiles ? "/F " + ADocKeys[i] + " /UF " + ADocKeys[i] + " " : "";
    objects[spec] = "<< /Type /Filespec " + names + "/EF << /F " + std::to_string(data) + " 0 R >> >>";
    objects[data] = pagetest::StreamObject("doc " + std::to_string(i));
    kids[i % 2] += ADocKeys[i] + " " + std::to_string(spec) + " 0 R ";
  }
  std::string catalogExtra;
  if (!ADocKeys.empty()) {
    objects[7] = "<< /Kids [8 0 R 9 0 R] >>";
    objects[8] = "<< /Names [" + kids[0] + "] >>";
    objects[9] = "<< /Names [" + kids[1] + "] >>";
    catalogExtra = "/Names << /EmbeddedFiles 7 0 R >>";
  }
  objects[pagetest::kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
  objects[pagetest::kPagesNum] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[pagetest::kFirstPageNum] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  return pagetest::BuildNumberedPdf(objects);
}

class FileAttachmentTest : public comptest::TLoadedDocumentTest {
protected:
  // pdfdetach -saveall and SaveFileAttachmentTo of AFile into two new folders.
  void ExpectSameAsPdfdetach(const fs::path& AFile, size_t ACount) {
    const fs::path theirs = Dir / "pdfdetach", ours = Dir / "ours";
    fs::create_directory(theirs);
    fs::create_directory(ours);
    const testsupport::ToolResult saved =
        annottest::RunBounded({"pdfdetach", "-saveall", "-o", theirs.string(), AFile.string()});
    ASSERT_EQ(saved.ExitCode, 0) << saved.Output;
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(U(AFile), u""));
    doc.SaveFileAttachmentTo(U(ours));
    const auto expected = FolderFiles(theirs);
    EXPECT_EQ(expected.size(), ACount);
    EXPECT_EQ(FolderFiles(ours), expected);
  }
};

TEST_F(FileAttachmentTest, InsertedAttachmentsAsPdfdetachSeesThem) {
  PD_SKIP_WITHOUT_TOOL("pdfdetach");
  Load(pagetest::MakePdf(2));
  fs::create_directories(Dir / "in" / "nested");
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"report.bin", Binary()}, {"empty.txt", ""}, {"caf\u00e9 (1).txt", "line one\r\nline two\n"}};
  int32_t page = 1;
  for (const auto& [name, bytes] : sources) {
    const fs::path path = Dir / "in" / "nested" / fs::u8path(name);
    testsupport::WriteFile(path, bytes);
    TkxPDFFileAttachment attachment;
    attachment.SetBounds(10, 10, 30, 30);
    attachment.SetFileName(U(path));
    if (name == "empty.txt") {
      attachment.SetFileAttachmentIcon(faPaperclip);
      attachment.SetIconColor(clLime);
      EXPECT_EQ(attachment.GetIconColor(), clLime);
    } else {
      // Nothing set: the push pin in red.
      EXPECT_EQ(attachment.GetFileAttachmentIcon(), faPushPin);
      EXPECT_EQ(attachment.GetIconColor(), clRed);
    }
    Doc.InsertFileAttachment(attachment, page);
    page = 3 - page;
  }
  const fs::path out = SaveAs("attached.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  const testsupport::ToolResult list = annottest::RunBounded({"pdfdetach", "-list", out.string()});
  ASSERT_EQ(list.ExitCode, 0) << list.Output;
  EXPECT_NE(list.Output.find("3 embedded files"), std::string::npos) << list.Output;
  for (const auto& [name, bytes] : sources) EXPECT_NE(list.Output.find(": " + name), std::string::npos) << list.Output;
  std::vector<std::string> icons;
  for (const auto& [number, entries] : annottest::QpdfObjects(out))
    if (entries.count("/Subtype") && entries.at("/Subtype") == "\"/FileAttachment\"")
      icons.push_back(entries.at("/Name") + " " + entries.at("/C"));
  std::sort(icons.begin(), icons.end());
  EXPECT_EQ(icons, (std::vector<std::string>{"\"/Paperclip\" [0,1,0]", "\"/PushPin\" [1,0,0]", "\"/PushPin\" [1,0,0]"}));

  ExpectSameAsPdfdetach(out, sources.size());
  for (const auto& [name, bytes] : sources) EXPECT_EQ(testsupport::ReadFile(Dir / "ours" / fs::u8path(name)), bytes);

  // The attachments read back with their names and bytes; a stream holding more keeps
  // what lies beyond.
  TkxPDFDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(U(out), u""));
  auto list1 = saved.GetAnnotations(1);
  ASSERT_EQ(list1->GetCount(), 2);
  auto* report = dynamic_cast<TkxPDFFileAttachment*>(list1->GetAnnotation(0));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetFileName(), u"report.bin");
  auto* accented = dynamic_cast<TkxPDFFileAttachment*>(list1->GetAnnotation(1));
  ASSERT_NE(accented, nullptr);
  EXPECT_EQ(accented->GetFileName(), u"caf\u00e9 (1).txt");
  rtl::TMemoryStream data;
  const std::string filler(40, 'x');
  data.WriteBuffer(filler.data(), static_cast<int64_t>(filler.size()));
  accented->SaveToStream(data);
  const std::string bytes(data.Bytes().begin(), data.Bytes().end());
  EXPECT_EQ(bytes, sources[2].second + filler.substr(sources[2].second.size()));
}

TEST_F(FileAttachmentTest, EmbeddedFilesAsPdfdetachSavesThem) {
  PD_SKIP_WITHOUT_TOOL("pdfdetach");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // Embedded files made by qpdf, then a page attachment added through the component.
  const fs::path plain = Dir / "plain.pdf", embedded = Dir / "embedded.pdf";
  testsupport::WriteFile(plain, pagetest::MakePdf(1));
  testsupport::WriteFile(Dir / "alpha.txt", "alpha\n");
  testsupport::WriteFile(Dir / "beta.bin", Binary());
  const testsupport::ToolResult added =
      testsupport::RunTool({"qpdf", plain.string(), "--add-attachment", (Dir / "alpha.txt").string(), "--",
                            "--add-attachment", (Dir / "beta.bin").string(), "--", embedded.string()});
  ASSERT_EQ(added.ExitCode, 0) << added.Output;
  ASSERT_TRUE(Doc.LoadFromFile(U(embedded), u""));
  testsupport::WriteFile(Dir / "gamma.dat", "gamma");
  TkxPDFFileAttachment attachment;
  attachment.SetBounds(10, 10, 30, 30);
  attachment.SetFileName(U(Dir / "gamma.dat"));
  Doc.InsertFileAttachment(attachment, 1);
  const fs::path both = SaveAs("both.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(both));
  ExpectSameAsPdfdetach(both, 3);
}

TEST_F(FileAttachmentTest, ANameTreeWithKids) {
  PD_SKIP_WITHOUT_TOOL("pdfdetach");
  // The file specifications name the files as the keys do: pdfdetach takes the names from
  // them.
  testsupport::WriteFile(Dir / "kids.pdf", AttachmentsPdf({"(page.txt)"}, {"(one.txt)", "(two.txt)", "(three.txt)"}, true));
  ASSERT_TRUE(pagetest::QpdfCheckClean(Dir / "kids.pdf"));
  ExpectSameAsPdfdetach(Dir / "kids.pdf", 4);
}

// ---- Names

// The files of AFolder after ADoc, loaded from APdf, saved its attachments into it
// (with the handler it has).
std::map<std::string, std::string> SavedFiles(TkxPDFDocument& ADoc, const TempDir& ADir, const std::string& APdf,
                                              const fs::path& AFolder) {
  testsupport::WriteFile(ADir / "names.pdf", APdf);
  EXPECT_TRUE(ADoc.LoadFromFile(U(ADir / "names.pdf"), u""));
  ADoc.SaveFileAttachmentTo(U(AFolder));
  return FolderFiles(AFolder);
}

// The file of case i under the name the case expects, holding APrefix and i.
template <typename TCase>
void ExpectSavedAs(const std::map<std::string, std::string>& AFiles, const std::vector<TCase>& ACases,
                   const std::string& APrefix) {
  for (size_t i = 0; i < ACases.size(); ++i) {
    const auto found = AFiles.find(ACases[i].SavedAs);
    ASSERT_NE(found, AFiles.end()) << ACases[i].What;
    EXPECT_EQ(found->second, APrefix + std::to_string(i)) << ACases[i].What;
  }
}

struct TNameCase {
  const char* What;
  std::string Stored;  // the /F of a page attachment, as PDF syntax
  std::string SavedAs;
};

TEST(AttachmentNameTest, PageAttachmentsChooseNoPathAndFollowNoLink) {
  TempDir dir;
  const fs::path folder = dir / "out", outside = dir / "outside.txt";
  fs::create_directory(folder);
  testsupport::WriteFile(folder / "plain.txt", "was here");
  testsupport::WriteFile(outside, "outside");
  fs::create_symlink(outside, folder / "link.txt");
  fs::create_symlink(dir / "nowhere.txt", folder / "dangling.txt");
  fs::create_directory(folder / "sub");
  // The counter of "_Copy" names grows through the call; counter names count apart.
  const std::vector<TNameCase> cases = {
      {"an existing file", "(plain.txt)", "plain_Copy1.txt"},
      {"the same name again", "(plain.txt)", "plain_Copy2.txt"},
      {"a relative path", "(../../evil.txt)", "evil.txt"},
      {"backslashes", Hex("..\\..\\win.txt"), "win.txt"},
      {"a link to a file", "(link.txt)", "link_Copy3.txt"},
      {"a dangling link", "(dangling.txt)", "dangling_Copy4.txt"},
      {"a folder", "(sub)", "sub_Copy5"},
      {"a folder path", "(dir/sub/)", "1"},
      {"parent", "(..)", "2"},
      {"current", "(.)", "3"},
      {"empty", "()", "4"},
      {"a control character", Hex("bell\a.txt"), "5"},
      {"a text string", Hex(std::string("\xFE\xFF\x00r\x00\xE9\x00s", 8)), "r\u00e9s"},
      {"an absolute path", "(/etc/passwd)", "passwd"},
  };
  std::vector<std::string> names;
  for (const TNameCase& c : cases) names.push_back(c.Stored);
  TkxPDFDocument doc;
  const auto files = SavedFiles(doc, dir, AttachmentsPdf(names), folder);
  ExpectSavedAs(files, cases, "page ");
  // What was there stays, and nothing went anywhere else.
  EXPECT_EQ(files.at("plain.txt"), "was here");
  EXPECT_EQ(files.at("link.txt"), "->" + outside.string());
  EXPECT_EQ(testsupport::ReadFile(outside), "outside");
  EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
  EXPECT_EQ(files.at("sub"), "/");
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
  EXPECT_EQ(files.size(), cases.size() + 4);
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
}

TEST(AttachmentNameTest, DocumentFilesReplaceButFollowNoLink) {
  TempDir dir;
  const fs::path folder = dir / "out", outside = dir / "outside.txt";
  fs::create_directory(folder);
  testsupport::WriteFile(folder / "existing.txt", "old");
  testsupport::WriteFile(outside, "outside");
  fs::create_symlink(outside, folder / "linked.txt");
  ASSERT_EQ(::link(outside.c_str(), (folder / "hard.txt").c_str()), 0);
  const std::vector<TNameCase> cases = {
      {"an existing file", "(existing.txt)", "existing.txt"},
      {"a link", "(linked.txt)", "linked.txt"},
      {"a hard link", "(hard.txt)", "hard.txt"},
      {"a relative path", "(../up.txt)", "up.txt"},
      {"no string", "42", "1"},
      {"a control character", Hex("tab\t"), "2"},
  };
  std::vector<std::string> keys;
  for (const TNameCase& c : cases) keys.push_back(c.Stored);
  // A page attachment named like one of them comes after and gets a new name.
  TkxPDFDocument doc;
  const auto files = SavedFiles(doc, dir, AttachmentsPdf({"(existing.txt)"}, keys), folder);
  ExpectSavedAs(files, cases, "doc ");
  EXPECT_EQ(files.at("existing_Copy1.txt"), "page 0");
  EXPECT_EQ(testsupport::ReadFile(outside), "outside");
  EXPECT_FALSE(fs::is_symlink(folder / "linked.txt"));
  EXPECT_FALSE(fs::exists(dir / "up.txt"));
  EXPECT_EQ(files.size(), cases.size() + 1);
}

TEST(AttachmentNameTest, HandlerNamesAreCleanedTheSameWay) {
  TempDir dir;
  const fs::path folder = dir / "out";
  fs::create_directory(folder);
  struct THandlerCase {
    const char* What;
    std::string Stored;
    std::u16string Offered;  // what the handler is called with
    std::u16string Given;
    std::string SavedAs;
  };
  const std::vector<THandlerCase> cases = {
      {"kept", "(a.txt)", u"a.txt", u"", "a.txt"},
      {"renamed", "(b.txt)", u"b.txt", u"renamed.txt", "renamed.txt"},
      {"a relative path", "(c.txt)", u"c.txt", u"../../x.txt", "x.txt"},
      {"backslashes", "(d.txt)", u"d.txt", u"a\\b\\d2.txt", "d2.txt"},
      {"current", "(e.txt)", u"e.txt", u".", "1"},
      {"a control character", "(f.txt)", u"f.txt", u"line\nfeed", "2"},
      {"a stored path", "(../../g.txt)", u"g.txt", u"", "g.txt"},
      {"a stored counter name", "(..)", u"3", u"", "3"},
      {"the same as before", "(h.txt)", u"h.txt", u"renamed.txt", "renamed_Copy1.txt"},
  };
  std::vector<std::string> names;
  for (const THandlerCase& c : cases) names.push_back(c.Stored);
  TkxPDFDocument doc;
  size_t call = 0;
  doc.OnAttachmentNameChange = [&](TkxCustomPDFDocument* ASender, const std::u16string& AFileName,
                                   std::u16string& ANewFileName) {
    EXPECT_EQ(ASender, &doc);
    ASSERT_LT(call, cases.size());
    EXPECT_EQ(AFileName, cases[call].Offered) << cases[call].What;
    EXPECT_EQ(ANewFileName, u"");
    ANewFileName = cases[call++].Given;
  };
  const auto files = SavedFiles(doc, dir, AttachmentsPdf(names), folder);
  EXPECT_EQ(call, cases.size());
  EXPECT_EQ(files.size(), cases.size());
  ExpectSavedAs(files, cases, "page ");
  EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

TEST(AttachmentNameTest, FailuresPassAndKeepWhatWasWritten) {
  TempDir dir;
  testsupport::WriteFile(dir / "names.pdf", AttachmentsPdf({"(a.txt)", "(b.txt)"}, {"(d.txt)"}));
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(dir / "names.pdf"), u""));
  EXPECT_THROW(doc.SaveFileAttachmentTo(U(dir / "missing")), rtl::EFCreateError);
  // A folder where a document file would replace a file: the error passes, the files
  // written before stay, no temporary file is left.
  const fs::path folder = dir / "out";
  fs::create_directories(folder / "d.txt");
  EXPECT_THROW(doc.SaveFileAttachmentTo(U(folder)), rtl::EFCreateError);
  EXPECT_EQ(FolderFiles(folder), (std::map<std::string, std::string>{{"d.txt", "/"}}));
  // A handler that saves the document ends the call; nothing is used after.
  fs::remove(folder / "d.txt");
  doc.OnAttachmentNameChange = [&](TkxCustomPDFDocument*, const std::u16string&, std::u16string&) {
    rtl::TMemoryStream out;
    doc.SaveToStream(out, false);
  };
  doc.SaveFileAttachmentTo(U(folder));
  EXPECT_EQ(FolderFiles(folder), (std::map<std::string, std::string>{{"d.txt", "doc 0"}}));
}

// An attachment that decodes to more than the decoders' 512 MiB bound on a page image
// saves whole (or not at all): never cut at the bound and reported as saved.
struct TLargeCase {
  const char* Name;
  const char* Filters;
  bool HexInside;  // the deflated bytes are hex digits of the file
};

class LargeAttachmentTest : public ::testing::TestWithParam<TLargeCase> {};

constexpr uint64_t kLargeSize = uint64_t{600} << 20;
const std::string kLargeTail = "...and this is the end of the file\n";

// The deflated bytes of kLargeSize - tail zero bytes and the tail (as hex digits when
// asked), made in pieces: the file itself never sits in memory.
std::string DeflatedLargeFile(bool AHex) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
  std::string out;
  std::vector<unsigned char> piece(std::size_t{1} << 20);
  auto feed = [&](const std::string& AData, int AFlush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    z.avail_in = static_cast<uInt>(AData.size());
    do {
      z.next_out = piece.data();
      z.avail_out = static_cast<uInt>(piece.size());
      deflate(&z, AFlush);
      out.append(reinterpret_cast<char*>(piece.data()), piece.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  const std::string zeros(std::size_t{4} << 20, AHex ? '0' : '\0');
  uint64_t left = (kLargeSize - kLargeTail.size()) * (AHex ? 2 : 1);
  for (; left > 0; left -= std::min<uint64_t>(left, zeros.size()))
    feed(zeros.substr(0, std::min<uint64_t>(left, zeros.size())), Z_NO_FLUSH);
  std::string tail = kLargeTail;
  if (AHex) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    tail.clear();
    for (unsigned char c : kLargeTail) tail += {kDigits[c >> 4], kDigits[c & 15]};
    tail += '>';
  }
  feed(tail, Z_FINISH);
  deflateEnd(&z);
  return out;
}

TEST_P(LargeAttachmentTest, SavesWholeBeyondTheDecodeBound) {
  const TLargeCase& c = GetParam();
  TempDir dir;
  const std::string data = DeflatedLargeFile(c.HexInside);
  std::map<uint32_t, std::string> objects;
  objects[pagetest::kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[pagetest::kPagesNum] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[pagetest::kFirstPageNum] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R] >>";
  objects[10] = "<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS 11 0 R >>";
  objects[11] = "<< /Type /Filespec /F (large.bin) /EF << /F 12 0 R >> >>";
  objects[12] = pagetest::StreamObject(data, std::string("/Type /EmbeddedFile /Filter ") + c.Filters);
  testsupport::WriteFile(dir / "large.pdf", pagetest::BuildNumberedPdf(objects));
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(dir / "large.pdf"), u""));
  const fs::path out = dir / "out";
  fs::create_directory(out);
  doc.SaveFileAttachmentTo(U(out));
  const fs::path saved = out / "large.bin";
  ASSERT_TRUE(fs::exists(saved)) << c.Name;
  EXPECT_EQ(fs::file_size(saved), kLargeSize) << c.Name;
  std::ifstream file(saved, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(kLargeSize - kLargeTail.size()));
  std::string tail(kLargeTail.size(), '\0');
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, kLargeTail) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeAttachmentTest,
                         ::testing::Values(TLargeCase{"deflated", "/FlateDecode", false},
                                           TLargeCase{"hex digits inside, deflated", "[/FlateDecode /ASCIIHexDecode]",
                                                      true}),
    testsupport::TNamedCase());

TEST(AttachmentNameTest, TheNameRules) {
  struct TCase {
    std::u16string Name;
    std::u16string Safe;
  };
  const std::vector<TCase> cases = {
      {u"plain.txt", u"plain.txt"}, {u"a/b/c.txt", u"c.txt"}, {u"a\\b\\c.txt", u"c.txt"}, {u"dir/", u""},
      {u"..", u""}, {u".", u""}, {u"", u""}, {u"x\u007F", u""}, {u"x\u0085", u""}, {u"\u00e9t\u00e9", u"\u00e9t\u00e9"},
      {std::u16string(kxMaxAttachmentNameBytes, u'n'), std::u16string(kxMaxAttachmentNameBytes, u'n')},
      {std::u16string(kxMaxAttachmentNameBytes + 1, u'n'), u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(SafeAttachmentName(c.Name), c.Safe) << rtl::WideToUtf8(c.Name);
  EXPECT_EQ(AttachmentCopyName(u"a.txt", 1), u"a_Copy1.txt");
  EXPECT_EQ(AttachmentCopyName(u"archive.tar.gz", 12), u"archive.tar_Copy12.gz");
  EXPECT_EQ(AttachmentCopyName(u".profile", 2), u".profile_Copy2");
  EXPECT_EQ(AttachmentCopyName(u"noext", 3), u"noext_Copy3");
}

}  // namespace
