// The base document's load and save on files: safe replacement of the target, saving
// onto the loaded file, elements after a save, damaged documents, the blank document.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDElement.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

constexpr const char* kHeader = "%PDF-1.4\r\n";

// The second and third arguments are always opposites, so a save is either incremental or full;
// the six remaining options stay off.
void SetOptions(TkxPDBaseDoc& ADoc, bool AIncremental) {
  ADoc.SetSaveOptions(kHeader, AIncremental, !AIncremental, false, false, false, false, false, false);
}

// The files of a folder, temporary ones included.
size_t FileCount(const fs::path& AFolder) {
  // Counts the direct entries, subfolders included, without descending into them. A result of 1
  // after a save therefore means that no temporary file was left beside the target.
  return static_cast<size_t>(std::distance(fs::directory_iterator(AFolder), fs::directory_iterator()));
}

// A minimal element over an object of the document. It fills the base class's fields itself and
// binds to the document's current table, which is what lets the element notice later that a new
// load or the document's end has made its object pointer stale.
class TTestElement : public TkxPDElement {
public:
  TTestElement(TkxPDBaseObject* AObject, TkxPDBaseDoc* ADoc) {
    FBaseObject = AObject;
    FParentDoc = ADoc;
    BindTable(ADoc);
  }
};

// Dir must stay declared before Path: members are initialised in that order, and Path is built
// from Dir. The folder starts with this one file, on which the FileCount checks rely.
struct TDocFile {
  TDocFile() : Path(Dir / "doc.pdf") { WriteFile(Path, xreftest::ClassicPdf()); }
  testsupport::TempDir Dir;
  fs::path Path;
};

TEST(PDSave, FailedSavesLeaveTheFilesAsTheyWere) {
  TDocFile file;
  const std::string original = ReadFile(file.Path);
  TkxPDBaseDoc doc;
  doc.LoadDocument(file.Path.string(), "");
  doc.GetDocRoot();
  SetOptions(doc, false);
  // A folder that does not exist; a folder nobody may write (the process file system
  // refuses new files also to the super-user), once onto a file that exists there.
  for (const fs::path& target : {file.Dir / "missing" / "out.pdf", fs::path("/proc/out.pdf"), fs::path("/proc/version")}) {
    SCOPED_TRACE(target.string());
    const std::string before = fs::exists(target) ? ReadFile(target) : std::string();
    // Written out instead of using EXPECT_THROW because the message is checked as well; rfind with
    // position 0 tests whether it starts with the given prefix.
    try {
      doc.SaveDocument(target.string());
      ADD_FAILURE() << "the save did not fail";
    } catch (const PDBaseExceptions::ExFileCreateError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("File create error: ", 0), 0u) << e.what();
    }
    if (!before.empty()) {
      EXPECT_EQ(ReadFile(target), before);
    }
  }
  EXPECT_EQ(ReadFile(file.Path), original);
  // Still just the loaded file: the failed saves left no temporary file here and did not create
  // the folder "missing" either.
  EXPECT_EQ(FileCount(file.Dir.Path()), 1u);
  EXPECT_THROW(doc.SaveDocument(std::string()), PDBaseExceptions::ExInvalidFileName);
}

TEST(PDSave, AnUnwritableTargetIsRefused) {
  TDocFile file;
  TkxPDBaseDoc doc;
  doc.LoadDocument(file.Path.string(), "");
  SetOptions(doc, false);
  // A path below a plain file can be created by nobody, root included.
  const fs::path plain = file.Dir / "plain.txt";
  WriteFile(plain, "old");
  EXPECT_THROW(doc.SaveDocument((plain / "out.pdf").string()), PDBaseExceptions::ExFileCreateError);
  EXPECT_EQ(ReadFile(plain), "old");
  // A read-only folder; root may write into it anyway, and then only the first case runs.
  const fs::path folder = file.Dir / "locked";
  fs::create_directory(folder);
  const fs::path target = folder / "out.pdf";
  // The old file has to be written before the folder loses its write permission.
  WriteFile(target, "old");
  ::chmod(folder.c_str(), 0555);
  if (::access(folder.c_str(), W_OK) != 0) {
    EXPECT_THROW(doc.SaveDocument(target.string()), PDBaseExceptions::ExFileCreateError);
    EXPECT_EQ(FileCount(folder), 1u);
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(target), "old");
}

TEST(PDSave, AnErrorDuringTheSaveLeavesTheTargetAndNoTemporaryFile) {
  testsupport::TempDir dir;
  const fs::path path = dir / "noroot.pdf";
  // The trailer has no /Root. Loading accepts that, and the error comes up only during the save,
  // whose target is the loaded file itself, so a target emptied too early would lose the only
  // copy.
  xreftest::TPdfBuilder b;
  b.Object(1, xreftest::kCatalog);
  b.StartXRef(b.ClassicXRef({0, 1}, "/Size 2"));
  WriteFile(path, b.Data);
  TkxPDBaseDoc doc;
  doc.LoadDocument(path.string(), "");
  SetOptions(doc, false);
  EXPECT_THROW(doc.SaveDocument(path.string()), PDBaseExceptions::ExBadRootObj);
  EXPECT_EQ(ReadFile(path), b.Data);
  EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(PDSave, SavingOntoTheLoadedFileWorks) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  for (bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "full");
    TDocFile file;
    const std::string original = ReadFile(file.Path);
    TkxPDBaseDoc doc;
    doc.LoadDocument(file.Path.string(), "");
    // The conditional makes GetDocRoot run before GetDocInfo and passes on null if there is no
    // root.
    auto* info = static_cast<TkxPDDictionary*>(doc.GetDocRoot() ? doc.GetDocInfo() : nullptr);
    ASSERT_NE(info, nullptr);
    info->SetKeyValue("Title", std::make_unique<TkxPDString>("Saved onto itself", false));
    SetOptions(doc, incremental);
    doc.SaveDocument(file.Path.string());
    const std::string saved = ReadFile(file.Path);
    EXPECT_NE(saved, original);
    if (incremental) {
      EXPECT_EQ(saved.compare(0, original.size(), original), 0);
    }
    const auto check = testsupport::RunTool({"qpdf", "--check", file.Path.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_EQ(FileCount(file.Dir.Path()), 1u);
    // The document still reads the file it loaded, unchanged under the new one.
    EXPECT_TRUE(doc.GetObject(4) && doc.GetObject(4)->IsStream());
  }
}

TEST(PDSave, ObjectsAndElementsStayValidThroughASave) {
  TDocFile file;
  TkxPDBaseDoc doc;
  doc.LoadDocument(file.Path.string(), "");
  TkxPDBaseObject* catalog = doc.GetDocRoot();
  TkxPDBaseObject* pageObject = doc.GetObject(3);
  TTestElement root(catalog, &doc);
  TTestElement page(pageObject, &doc);
  EXPECT_EQ(root.GetBaseObject(), catalog);
  EXPECT_TRUE(page.IsValid());

  SetOptions(doc, false);
  rtl::TMemoryStream first;
  doc.SaveDocument(&first);
  // The save numbered the output on its own: the objects keep their numbers and stay
  // the document's, and the elements over them stay usable.
  EXPECT_TRUE(root.IsValid());
  EXPECT_EQ(page.GetBaseObject(), pageObject);
  EXPECT_EQ(doc.GetObject(1), catalog);
  EXPECT_EQ(doc.GetObject(3), pageObject);
  EXPECT_EQ(catalog->GetObjNumber(), 1u);
  EXPECT_EQ(pageObject->GetObjNumber(), 3u);
  // A full save must not leave its "written" marks on the document, or the second save below could
  // skip objects.
  EXPECT_FALSE(doc.IsObjectWritten(3));
  auto* pages = static_cast<TkxPDDictionary*>(catalog)->LookUp("Pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->IsDict("Pages"));
  // Saved again, the document writes the same file.
  rtl::TMemoryStream second;
  doc.SaveDocument(&second);
  // Equal bytes show that the first save changed nothing in the document that influences its
  // output.
  EXPECT_EQ(first.Bytes(), second.Bytes());
  TTestElement fresh(catalog, &doc);

  // A new load, and the end of the document, end the table as well.
  doc.LoadDocument(file.Path.string(), "");
  EXPECT_FALSE(fresh.IsValid());
  // Held by pointer so that the document can be destroyed while the element over its catalog still
  // exists. The element must then throw instead of following a pointer to a deleted object.
  auto other = std::make_unique<TkxPDBaseDoc>();
  other->LoadDocument(file.Path.string(), "");
  TTestElement orphan(other->GetDocRoot(), other.get());
  other.reset();
  EXPECT_THROW(orphan.GetBaseObject(), PDBaseExceptions::ExInvalidObject);
}

// Both outputs come from one load. What the full save did to numbering or marks must not reach the
// update, which has to fit the objects and offsets of the file as loaded.
TEST(PDSave, AFullThenAnIncrementalSaveOfOneLoadBothRead) {
  TDocFile file;
  TkxPDBaseDoc doc;
  doc.LoadDocument(file.Path.string(), "");
  doc.GetDocRoot();
  SetOptions(doc, false);
  doc.SaveDocument((file.Dir / "full.pdf").string());
  doc.GetDocRoot();
  static_cast<TkxPDDictionary*>(doc.GetDocInfo())->SetKeyValue("Title", std::make_unique<TkxPDString>("x", false));
  SetOptions(doc, true);
  doc.SaveDocument((file.Dir / "incremental.pdf").string());
  for (const char* name : {"full.pdf", "incremental.pdf"}) {
    TkxPDBaseDoc reread;
    reread.LoadDocument((file.Dir / name).string(), "");
    auto* pages = static_cast<TkxPDDictionary*>(reread.GetDocRoot())->LookUp("Pages");
    ASSERT_TRUE(pages && pages->IsDict("Pages")) << name;
    EXPECT_TRUE(reread.GetReaderXRef()->GetOk()) << name;
  }
}

// ---- Damaged documents

struct TDamage {
  const char* Name;
  const char* Trailer;
  const char* Catalog;
  int Expected;  // 0 loads, 1 ExBadRootObj, 2 ExNoPageTreeObj
};

class PDSaveDamagedRoot : public ::testing::TestWithParam<TDamage> {};

// LoadDocument stands outside the expectations, so these files must load without an exception; the
// damage is reported only when GetDocRoot is called.
TEST_P(PDSaveDamagedRoot, GetDocRootReports) {
  xreftest::TPdfBuilder b;
  b.Object(1, GetParam().Catalog);
  b.Object(2, xreftest::kPages);
  b.StartXRef(b.ClassicXRef({0, 1, 2}, GetParam().Trailer));
  rtl::TMemoryStream input;
  input.Write(b.Data.data(), static_cast<int64_t>(b.Data.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  switch (GetParam().Expected) {
    case 0: EXPECT_NE(doc.GetDocRoot(), nullptr); break;
    case 1: EXPECT_THROW(doc.GetDocRoot(), PDBaseExceptions::ExBadRootObj); break;
    default: EXPECT_THROW(doc.GetDocRoot(), PDBaseExceptions::ExNoPageTreeObj); break;
  }
}

// With /Size 3 the objects end at 2, so /Root 9 0 R and /Pages 7 0 R lead nowhere, the first
// giving a bad root and the second a missing page tree. A catalog without /Type is accepted as
// long as its /Pages can be found. The names become part of the test names, so they must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PDSaveDamagedRoot,
    ::testing::Values(TDamage{"MissingRoot", "/Size 3", xreftest::kCatalog, 1},
                      TDamage{"RootNotAReference", "/Size 3 /Root 5", xreftest::kCatalog, 1},
                      TDamage{"RootNotADictionary", "/Size 3 /Root 1 0 R", "[1 2 3]", 1},
                      TDamage{"RootMissing", "/Size 3 /Root 9 0 R", xreftest::kCatalog, 1},
                      TDamage{"NoPages", "/Size 3 /Root 1 0 R", "<< /Type /Catalog >>", 2},
                      TDamage{"PagesNowhere", "/Size 3 /Root 1 0 R", "<< /Type /Catalog /Pages 7 0 R >>", 2},
                      TDamage{"RootWithoutType", "/Size 3 /Root 1 0 R", "<< /Pages 2 0 R >>", 0}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(PDSaveDamaged, UnreadableInputRaisesTheEngineException) {
  testsupport::TempDir dir;
  EXPECT_THROW(TkxPDBaseDoc().LoadDocument((dir / "absent.pdf").string(), ""), PDBaseExceptions::ExFileNotFound);
  for (const std::string& data : {std::string(), std::string("not a PDF at all, just some words\n"),
                                  std::string(4096, '\x07')}) {
    rtl::TMemoryStream input;
    input.Write(data.data(), static_cast<int64_t>(data.size()));
    TkxPDBaseDoc doc;
    // Either call may be the one that throws. ADD_FAILURE is reached only if neither does, and an
    // exception outside the engine's base class is not caught here, so it fails the test too.
    try {
      doc.LoadDocument(&input, "");
      doc.GetDocRoot();
      ADD_FAILURE() << "garbage loaded";
    } catch (const EDocforge&) {
    }
  }
}

TEST(PDSaveDamaged, AnEncryptedFileWithAWrongPasswordKeepsItsTrailer) {
  xreftest::TPdfBuilder b;
  xreftest::WriteBaseObjects(b);
  // /O and /U hold a single byte each, so the empty password passed below cannot match. The
  // trailer and the encryption dictionary must remain reachable after the exception.
  b.Object(6, "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>");
  b.StartXRef(b.ClassicXRef({0, 1, 2, 3, 4, 5, 6}, "/Size 7 /Root 1 0 R /Encrypt 6 0 R /ID [<01> <01>]"));
  rtl::TMemoryStream input;
  input.Write(b.Data.data(), static_cast<int64_t>(b.Data.size()));
  TkxPDBaseDoc doc;
  EXPECT_THROW(doc.LoadDocument(&input, ""), PDBaseExceptions::ExInvalidPassword);
  EXPECT_NE(doc.GetTrailer(), nullptr);
  EXPECT_NE(doc.GetEncrypt(), nullptr);
}

// ---- Document dictionaries

TEST(PDSaveInfo, AFileWithoutInfoGetsOneAfterTheLastObject) {
  xreftest::TPdfBuilder b;
  b.Object(1, xreftest::kCatalog);
  b.Object(2, xreftest::kPages);
  b.StartXRef(b.ClassicXRef({0, 1, 2}, "/Size 3 /Root 1 0 R"));
  rtl::TMemoryStream input;
  input.Write(b.Data.data(), static_cast<int64_t>(b.Data.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  doc.GetDocRoot();
  auto* info = static_cast<TkxPDDictionary*>(doc.GetDocInfo());
  ASSERT_NE(info, nullptr);
  // Objects 0 to 2 are in use under /Size 3, so 3 is the first free number.
  EXPECT_EQ(info->GetObjNumber(), 3u);
  EXPECT_EQ(static_cast<TkxPDString*>(info->LookUp("Producer"))->GetString(), kxBaseDocProducer);
  // LookupRefObj returns the entry as stored, here the reference itself, whereas LookUp follows a
  // reference to its object. The check for an indirect reference would fail with LookUp.
  auto* ref = static_cast<TkxPDDictionary*>(doc.GetTrailer())->LookupRefObj("Info");
  ASSERT_TRUE(ref && ref->IsIndirectRef());
  EXPECT_EQ(ref->GetObjNumber(), 3u);
  EXPECT_EQ(doc.GetObject(3), info);
}

TEST(PDSaveInfo, AHexadecimalCreationDateReadsAsLiteral) {
  xreftest::TPdfBuilder b;
  b.Object(1, xreftest::kCatalog);
  b.Object(2, xreftest::kPages);
  // The digits 44 3A stand for "D:". The value must come back decoded and marked as a literal
  // string, not as its hexadecimal digits.
  b.Object(3, "<< /CreationDate <443A3230323630313031> >>");
  b.StartXRef(b.ClassicXRef({0, 1, 2, 3}, "/Size 4 /Root 1 0 R /Info 3 0 R"));
  rtl::TMemoryStream input;
  input.Write(b.Data.data(), static_cast<int64_t>(b.Data.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  doc.GetDocRoot();
  auto* date = static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(doc.GetDocInfo())->LookUp("CreationDate"));
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(date->IsHexString());
  EXPECT_EQ(date->GetString(), "D:20260101");
}

TEST(PDSaveInfo, FullSaveOptionDropsPrev) {
  rtl::TMemoryStream input;
  const std::string data = xreftest::PrevChainPdf();
  input.Write(data.data(), static_cast<int64_t>(data.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  auto* trailer = static_cast<TkxPDDictionary*>(doc.GetTrailer());
  EXPECT_NE(trailer->LookupRefObj("Prev"), nullptr);
  SetOptions(doc, false);
  // No save has taken place: choosing a full save is enough to remove /Prev. The trailer is asked
  // for again instead of reusing the pointer taken before the options changed.
  EXPECT_EQ(static_cast<TkxPDDictionary*>(doc.GetTrailer())->LookupRefObj("Prev"), nullptr);
}

TEST(PDSaveInfo, TheLinearizationDictionaryIsFoundAtTheStart) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TDocFile file;
  const fs::path linear = file.Dir / "linear.pdf";
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--linearize", file.Path.string(), linear.string()}).ExitCode, 0);
  TkxPDBaseDoc doc;
  doc.LoadDocument(linear.string(), "");
  auto* dict = static_cast<TkxPDDictionary*>(doc.GetLinearized());
  ASSERT_NE(dict, nullptr);
  EXPECT_NE(dict->LookupRefObj("Linearized"), nullptr);
  TkxPDBaseDoc plain;
  plain.LoadDocument(file.Path.string(), "");
  EXPECT_EQ(plain.GetLinearized(), nullptr);
}

// ---- The blank document that the engine document starts new documents from

std::string BlankDocument() {
  const std::string crlf = "\r\n";
  std::string t = "%PDF-1.4" + crlf + "%\xE2\xE3\xCF\xD3" + crlf + crlf;
  t += "1 0 obj" + crlf + "<<" + crlf + "/Type /Catalog" + crlf + "/Pages 3 0 R" + crlf + ">>" + crlf + "endobj" + crlf + crlf;
  t += "2 0 obj" + crlf + "<<" + crlf + "/Producer (" + std::string(50, ' ') + ")" + crlf + ">>" + crlf + "endobj" + crlf + crlf;
  t += "3 0 obj" + crlf + "<<" + crlf + "/Type /Pages" + crlf + "/Count 1" + crlf + "/Kids [ 4 0 R ]" + crlf + ">>" + crlf +
       "endobj" + crlf + crlf;
  t += "4 0 obj" + crlf + "<<" + crlf + "/Contents [ 5 0 R ]" + crlf + std::string(25, ' ') + crlf + "/Type /Page" + crlf +
       "/Parent 3 0 R" + crlf + ">>" + crlf + "endobj" + crlf + crlf;
  t += "5 0 obj" + crlf + "<<" + crlf + "/Length 3" + crlf + ">>" + crlf + "stream" + crlf + crlf + crlf + "endstream" + crlf +
       "endobj" + crlf;
  t += "xref" + crlf + "0 6" + crlf + "0000000000 65535 f" + crlf + "0000000017 00000 n" + crlf + "0000000074 00000 n" + crlf +
       "0000000165 00000 n" + crlf + "0000000233 00000 n" + crlf + "0000000336 00000 n" + crlf;
  t += "trailer" + crlf + "<<" + crlf + "/Size 6" + crlf + "/Root 1 0 R" + crlf + "/Info 2 0 R" + crlf + ">>" + crlf;
  t += "startxref" + crlf + "398" + crlf + "%%EOF";
  return t;
}

TEST(PDSaveBlank, TheBlankDocumentLoadsThroughTheLenientReader) {
  const std::string blank = BlankDocument();
  // Guards the fixture: an edit that changes its length would shift the objects against their
  // fixed offsets, and the test would then be about something else.
  ASSERT_EQ(blank.size(), 601u);
  rtl::TMemoryStream input;
  input.Write(blank.data(), static_cast<int64_t>(blank.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  // Walks from the catalog through /Pages and /Kids to the page and its content stream. Each step
  // follows a reference, so a table entry resolved to the wrong place shows up as a missing object
  // or one of the wrong type.
  auto* catalog = static_cast<TkxPDDictionary*>(doc.GetDocRoot());
  auto* pages = static_cast<TkxPDDictionary*>(catalog->LookUp("Pages"));
  ASSERT_TRUE(pages && pages->IsDict("Pages"));
  auto* kids = static_cast<TkxPDArray*>(pages->LookUp("Kids"));
  ASSERT_TRUE(kids && kids->GetLength() == 1);
  auto* page = kids->Get(0);
  ASSERT_TRUE(page && page->IsDict("Page"));
  auto* contents = static_cast<TkxPDArray*>(static_cast<TkxPDDictionary*>(page)->LookUp("Contents"));
  ASSERT_TRUE(contents && contents->Get(0) && contents->Get(0)->IsStream());
  ASSERT_TRUE(doc.GetDocInfo() && static_cast<TkxPDDictionary*>(doc.GetDocInfo())->LookUp("Producer"));

  SetOptions(doc, false);
  testsupport::TempDir dir;
  doc.SaveDocument((dir / "blank.pdf").string());
  // Only the external check depends on the tool. The load and the save above run without it, so
  // the test is not skipped as a whole.
  if (testsupport::OracleAvailable("qpdf")) {
    const auto check = testsupport::RunTool({"qpdf", "--check", (dir / "blank.pdf").string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
  }
}

}  // namespace
