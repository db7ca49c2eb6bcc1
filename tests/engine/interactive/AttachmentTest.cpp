// File attachments written into pages: pdfdetach lists them and extracts files
// byte-equal to the sources; the file specification names the file without its folder
// and its embedded stream carries the sizes and equal creation and change dates; the
// engine reads them back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFileSpecWriter.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/objects/PDBaseObject.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

struct TSource {
  // The bare name without a folder, which is also how the file must be named in the PDF and after
  // extraction.
  std::string Name;
  std::string Bytes;
};

std::vector<TSource> Sources() {
  std::string binary;
  // This gives 300 * 256 = 76800 bytes. As 7 is odd, every round holds each byte value once, zero
  // bytes and line ends included, and the round number shifts the pattern so that the rounds
  // differ. Any text conversion on the way would change the bytes.
  for (int round = 0; round < 300; ++round)
    for (int b = 0; b < 256; ++b) binary += static_cast<char>((b * 7 + round) & 0xFF);
  // The empty file checks a size of 0, the parentheses are characters that delimit strings in PDF
  // syntax, and the mixed line ends must survive as they are.
  return {{"report.bin", binary}, {"empty.txt", ""}, {"notes (1).txt", "line one\r\nline two\n"}};
}

// Each test starts from a newly written file: SetUp attaches the sources to a two-page document
// and saves it as Out. The tests then look only at Out, through outside tools or a second load,
// not at Doc.
class AttachmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The word "nested" is searched for later in the stored names, to prove that the folder was
    // left out.
    std::filesystem::create_directories(Dir / "in" / "nested");
    Doc = annottest::PagesDoc(Dir, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792]"});
    int32_t page = 1;
    for (const TSource& source : Sources()) {
      const auto path = Dir / "in" / "nested" / source.Name;
      testsupport::WriteFile(path, source.Bytes);
      // The annotation lives for one round only, while the document is saved after the loop, so
      // InsertAnnotation has to take over all it needs before it returns.
      TkxPDFileAttachmentAnnot attachment;
      attachment.SetRect(TkxPDRect(10, 10, 30, 30));
      attachment.SetFileName(path.string());
      attachment.SetAuthor("Writer");
      Doc->GetPage(page)->InsertAnnotation(attachment);
      // Switches between 1 and 2, so page 1 gets the first and third source and page 2 the second.
      page = 3 - page;
    }
    Out = Dir / "attached.pdf";
    annottest::SaveFull(*Doc, Out);
  }

  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  std::filesystem::path Out;
};

TEST_F(AttachmentTest, PdfdetachExtractsTheSources) {
  PD_SKIP_WITHOUT_TOOL("pdfdetach");
  ASSERT_TRUE(pagetest::QpdfCheckClean(Out));
  const testsupport::ToolResult list = annottest::RunBounded({"pdfdetach", "-list", Out.string()});
  ASSERT_EQ(list.ExitCode, 0) << list.Output;
  for (const TSource& source : Sources()) EXPECT_NE(list.Output.find(": " + source.Name), std::string::npos) << list.Output;
  EXPECT_NE(list.Output.find("3 embedded files"), std::string::npos) << list.Output;

  const auto extracted = Dir / "out";
  std::filesystem::create_directory(extracted);
  const testsupport::ToolResult save =
      annottest::RunBounded({"pdfdetach", "-saveall", "-o", extracted.string(), Out.string()});
  ASSERT_EQ(save.ExitCode, 0) << save.Output;
  for (const TSource& source : Sources()) {
    ASSERT_TRUE(std::filesystem::exists(extracted / source.Name)) << source.Name;
    EXPECT_EQ(testsupport::ReadFile(extracted / source.Name), source.Bytes) << source.Name;
  }
}

TEST_F(AttachmentTest, FileSpecificationAndParams) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const annottest::TQpdfObjects objects = annottest::QpdfObjects(Out);
  int found = 0;
  for (const auto& [number, entries] : objects) {
    // The values are JSON text, so a name keeps its quotes inside the string.
    if (!entries.count("/Type") || entries.at("/Type") != "\"/Filespec\"") continue;
    ++found;
    // /F and /UF: the name without its folder.
    const std::string name = entries.at("/F");
    EXPECT_EQ(entries.at("/UF"), name);
    EXPECT_EQ(name.find("nested"), std::string::npos) << name;
    const std::string ef = entries.at("/EF");
    // The text after the first colon starts with a quote, hence + 2. stoul then reads up to the
    // first character that is no digit, so {"/F":"12 0 R"} gives 12.
    const uint32_t stream = static_cast<uint32_t>(std::stoul(ef.substr(ef.find(':') + 2)));
    // The specification takes its number first and the stream the next one, as NamesAndNumbers
    // checks on the writer itself.
    EXPECT_EQ(stream, number + 1);
    const auto& data = objects.at(stream);
    const std::string params = data.at("/Params");
    const size_t created = params.find("\"/CreationDate\":\"");
    const size_t changed = params.find("\"/ModDate\":\"");
    ASSERT_NE(created, std::string::npos) << params;
    ASSERT_NE(changed, std::string::npos) << params;
    // 17 and 12 are the lengths of the two search texts, so both pieces start at the date value.
    // Twenty characters take in the "u:D:" and the fourteen digits down to the second.
    EXPECT_EQ(params.substr(created + 17, 20), params.substr(changed + 12, 20)) << params;
    EXPECT_EQ(params.substr(created + 17, 4), "u:D:") << params;
    // Skips the eight characters of the key; stoul below stops at the comma or brace that follows
    // the number.
    const std::string size = params.substr(params.find("\"/Size\":") + 8);
    for (const TSource& source : Sources())
      if (name == "\"u:" + source.Name + "\"") {
        EXPECT_EQ(std::stoul(size), source.Bytes.size()) << source.Name;
      }
    EXPECT_EQ(data.count("/Type"), 0u);
    EXPECT_EQ(data.count("/Subtype"), 0u);
  }
  EXPECT_EQ(found, 3);
}

TEST_F(AttachmentTest, TheEngineReadsThemBack) {
  // A second document loaded from disk, so nothing can come from the objects still held by Doc.
  auto again = pagetest::Load(Out);
  std::vector<TSource> read;
  for (int32_t number = 1; number <= 2; ++number) {
    TkxPDPage* page = again->GetPage(number);
    for (int32_t i = 0; i < page->GetAttachmentCount(); ++i) {
      TkxPDFileAttachmentAnnot* attachment = page->GetAttachment(i);
      rtl::TMemoryStream data;
      attachment->SaveToStream(&data);
      read.push_back({attachment->GetFileName(), std::string(data.Bytes().begin(), data.Bytes().end())});
      EXPECT_EQ(attachment->GetAuthor(), "Writer");
      // SetUp chose neither an icon nor a colour, so these are the defaults as they were written
      // to the file.
      EXPECT_EQ(attachment->GetAttachmentIcon(), faPushPin);
      EXPECT_EQ(attachment->GetIconColor().Value[0], 1);
    }
  }
  ASSERT_EQ(read.size(), 3u);
  for (const TSource& source : Sources()) {
    // The files are looked up by name because the pages change their order: report.bin and notes
    // (1).txt come from page 1, empty.txt from page 2.
    const auto it = std::find_if(read.begin(), read.end(), [&](const TSource& A) { return A.Name == source.Name; });
    ASSERT_NE(it, read.end()) << source.Name;
    EXPECT_EQ(it->Bytes, source.Bytes) << source.Name;
  }
  const auto folder = Dir / "saved";
  std::filesystem::create_directory(folder);
  again->SaveAttachments(folder.string());
  for (const TSource& source : Sources()) EXPECT_EQ(testsupport::ReadFile(folder / source.Name), source.Bytes);
}

TEST(FileSpecWriterTest, NamesAndNumbers) {
  // Both kinds of slash end a folder, whatever the platform, and a path that ends in one has an
  // empty name.
  EXPECT_EQ(FileNamePart("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(FileNamePart("C:\\dir\\d.doc"), "d.doc");
  EXPECT_EQ(FileNamePart("plain"), "plain");
  EXPECT_EQ(FileNamePart("dir/"), "");

  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  testsupport::WriteFile(dir / "x.bin", "xyz");
  const uint32_t last = doc->GetLastObjectNumber();
  std::unique_ptr<TkxPDIndirectRef> ref = CreateFileSpec(*doc->GetBaseDoc(), (dir / "x.bin").string());
  // Two objects are added, the specification as last + 1 and its stream as last + 2. The returned
  // reference names the specification.
  EXPECT_EQ(ref->GetObjNumber(), last + 1);
  EXPECT_EQ(doc->GetLastObjectNumber(), last + 2);
  ASSERT_NE(doc->GetBaseDoc()->GetObject(last + 2), nullptr);
  EXPECT_TRUE(doc->GetBaseDoc()->GetObject(last + 2)->IsStream());
}

}  // namespace
