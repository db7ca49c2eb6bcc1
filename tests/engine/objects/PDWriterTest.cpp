// The writer over small in-memory documents: layout of full and incremental saves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDWriter.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"

using namespace pdcore;
using xreftest::TPdfBuilder;

namespace {

constexpr const char* kHeader = "%PDF-1.4\r\n";

// A loaded document over its own copy of the bytes.
struct TLoaded {
  // Writing leaves the position at the end of the stream, so it is set back to 0 before loading.
  explicit TLoaded(const std::string& AData) {
    Input.Write(AData.data(), static_cast<int64_t>(AData.size()));
    Input.SetPosition(0);
    Doc.LoadDocument(&Input, "");
    Doc.GetDocRoot();
  }
  // Incremental wins over full, so the two modes are never both set. Save(true) is an update,
  // Save(false) a full save, and Save(false, false) asks for neither.
  std::string Save(bool AIncremental, bool AFull = true) {
    Doc.SetSaveOptions(kHeader, AIncremental, AFull && !AIncremental, false, false, false, false, false, false);
    rtl::TMemoryStream out;
    Doc.SaveDocument(&out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
  }
  // Doc is loaded from a pointer to Input. Members are destroyed in reverse order, so Input must
  // stay declared first to outlive Doc.
  rtl::TMemoryStream Input;
  TkxPDBaseDoc Doc;
};

// Builds four objects and a trailer without /Info, so a save has to add one and even an untouched
// document yields an update. The ending is a parameter because an incremental save treats files
// with and without a final line break differently.
std::string PdfWithoutInfo(const char* AEnd = "%%EOF\n") {
  TPdfBuilder b;
  b.Object(1, xreftest::kCatalog);
  b.Object(2, xreftest::kPages);
  b.Object(3, xreftest::kPage);
  b.Object(4, TPdfBuilder::Stream("/Filter /ASCIIHexDecode", "48656C6C6F>"));
  const uint32_t x = b.ClassicXRef({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R /ID [<0102> <0304>]");
  b.Data += "startxref\n" + std::to_string(x) + "\n" + AEnd;
  return b.Data;
}

// The text after the last "trailer".
std::string TrailerOf(const std::string& AFile) { return AFile.substr(AFile.rfind("trailer")); }

TEST(PDWriter, FullSaveRenumbersFromTheCatalogAndEndsWithoutLineEnd) {
  TLoaded doc(PdfWithoutInfo());
  const std::string out = doc.Save(false);
  // The header is 19 bytes: 10 for the version line, 2 for an empty line, then a comment of 5
  // bytes with its own line end.
  EXPECT_EQ(out.substr(0, 19), std::string("%PDF-1.4\r\n\r\n%\xE2\xE3\xCF\xD3\r\n", 19));
  // The catalog takes number 1 and is written after the objects it reaches.
  const size_t catalog = out.find("1 0 obj\r\n<</Pages");
  ASSERT_NE(catalog, std::string::npos) << out;
  EXPECT_LT(out.find("2 0 obj"), catalog);
  EXPECT_EQ(out.find("/Prev"), std::string::npos);
  const std::string trailer = TrailerOf(out);
  EXPECT_NE(trailer.find("/Root 1 0 R"), std::string::npos) << trailer;
  EXPECT_NE(trailer.find("/ID [ <0102> <0304> ]"), std::string::npos) << trailer;
  // /Size is one more than the highest object number: 4 loaded objects and /Info make 5, hence 6.
  EXPECT_NE(trailer.find("/Size 6"), std::string::npos) << trailer;  // 4 objects and the new /Info
  EXPECT_EQ(out.substr(out.size() - 5), "%%EOF");

  // The output reads back with every object where the table says.
  TLoaded reread(out);
  auto* pages = static_cast<TkxPDDictionary*>(static_cast<TkxPDDictionary*>(reread.Doc.GetDocRoot())->LookUp("Pages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->IsDict("Pages"));
  EXPECT_TRUE(reread.Doc.GetReaderXRef()->GetOk());
}

TEST(PDWriter, NeitherFullNorIncrementalWritesNoHeader) {
  TLoaded doc(PdfWithoutInfo());
  const std::string out = doc.Save(false, false);
  EXPECT_EQ(out.find("%PDF"), std::string::npos);
  EXPECT_NE(out.find("xref"), std::string::npos);
}

TEST(PDWriter, SavingWithoutAStreamRaises) {
  TLoaded doc(PdfWithoutInfo());
  TkxPDWriter writer(&doc.Doc);
  // The cast selects the stream overload, as a bare nullptr could also convert to a file name.
  EXPECT_THROW(writer.SaveDocument(static_cast<rtl::TStream*>(nullptr)), PDBaseExceptions::ExInvalidStream);
  EXPECT_THROW(writer.SaveDocument(std::string()), PDBaseExceptions::ExInvalidFileName);
}

struct TEndCase {
  const char* End;          // how the loaded file ends
  const char* CopiedExtra;  // appended to the copy before the update
  const char* UpdateEnd;    // how the update ends
};

class PDWriterIncremental : public ::testing::TestWithParam<TEndCase> {};

TEST_P(PDWriterIncremental, KeepsTheFileAndEndsOnItsOwnLine) {
  const std::string original = PdfWithoutInfo(GetParam().End);
  TLoaded doc(original);
  const uint32_t startxref = doc.Doc.GetReaderXRef()->GetStartXref();
  const std::string out = doc.Save(true);  // the new /Info is the update
  // The loaded bytes must remain an untouched prefix, because the older table still points into
  // them by offset.
  ASSERT_EQ(out.compare(0, original.size(), original), 0);
  const std::string extra = GetParam().CopiedExtra;
  // Compares the separator and the first digit of "5 0 obj" together, which shows that nothing
  // else stands between the old file and the update. Number 5 is the first one free after objects
  // 1 to 4.
  EXPECT_EQ(out.substr(original.size(), extra.size() + 1), extra + "5");  // the new /Info object
  const std::string trailer = TrailerOf(out);
  // /Prev links the new table to the loaded one. Without it a reader would not find the objects
  // the update leaves out.
  EXPECT_NE(trailer.find("/Prev " + std::to_string(startxref)), std::string::npos) << trailer;
  EXPECT_NE(trailer.find("/Info 5 0 R"), std::string::npos) << trailer;
  const std::string end = GetParam().UpdateEnd;
  EXPECT_EQ(out.substr(out.size() - end.size()), end);

  TLoaded reread(out);
  EXPECT_NE(reread.Doc.GetDocInfo(), nullptr);
  EXPECT_TRUE(reread.Doc.GetReaderXRef()->GetOk());
}

// A lone line feed does not count as a finished line: "%%EOF\n" and "%%EOF" both get "\r\n" before
// the update, while "%%EOF\r\n" gets nothing. The update itself ends with "\r\n" in all three
// cases, unlike a full save.
INSTANTIATE_TEST_SUITE_P(Ends, PDWriterIncremental,
                         ::testing::Values(TEndCase{"%%EOF\n", "\r\n", "%%EOF\r\n"},
                                           TEndCase{"%%EOF\r\n", "", "%%EOF\r\n"},
                                           TEndCase{"%%EOF", "\r\n", "%%EOF\r\n"}),
                         [](const auto& AInfo) { return "Case" + std::to_string(AInfo.index); });

TEST(PDWriter, AnIncrementalSaveWithoutChangesIsTheLoadedFile) {
  const std::string original = xreftest::ClassicPdf();  // has /Info
  TLoaded doc(original);
  // With /Info present and nothing changed there is no object to write, so no second table or
  // trailer follows, just the line end.
  EXPECT_EQ(doc.Save(true), original + "\r\n");
}

TEST(PDWriter, AnIncrementalSaveRewritesAChangedPageUnderItsNumber) {
  TLoaded doc(xreftest::ClassicPdf());
  auto* catalog = static_cast<TkxPDDictionary*>(doc.Doc.GetDocRoot());
  auto* pages = static_cast<TkxPDDictionary*>(catalog->LookUp("Pages"));
  auto* kids = static_cast<TkxPDArray*>(pages->LookUp("Kids"));
  auto* page = static_cast<TkxPDDictionary*>(kids->Get(0));
  // The test marks nothing as changed itself, so setting the key has to be enough for the save to
  // pick up the page.
  page->SetKeyValue("Rotate", std::make_unique<TkxPDInteger>(90));
  const std::string out = doc.Save(true);
  // The search is limited to the appended part, since the loaded part holds its own object 3.
  const std::string update = out.substr(xreftest::ClassicPdf().size());
  EXPECT_NE(update.find("3 0 obj"), std::string::npos) << update;
  EXPECT_NE(update.find("/Rotate 90"), std::string::npos) << update;

  TLoaded reread(out);
  // Fetching by number shows that the newer entry for object 3 takes precedence over the one in
  // the older table.
  auto* rereadPage = static_cast<TkxPDDictionary*>(reread.Doc.GetObject(3));
  ASSERT_NE(rereadPage, nullptr);
  ASSERT_NE(rereadPage->LookUp("Rotate"), nullptr);
  EXPECT_EQ(static_cast<TkxPDInteger*>(rereadPage->LookUp("Rotate"))->GetValue(), 90);
}

}  // namespace
