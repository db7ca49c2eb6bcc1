/*
 * Reads and changes the document information dictionary through TkxPDDocInfo, then saves and
 * checks the result with a second load and, where it is installed, with pdfinfo. The helpers build
 * a one-page input, pick one field out of the tool's output and reach the string object behind a
 * getter. Two behaviours shape the tests: a getter keeps the first value it read, and a save
 * writes the toolkit's producer over the one in the file.
 */
#include "engine/document/PDDocInfo.h"

#include <gtest/gtest.h>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/CatalogTestSupport.h"

using namespace pdcore;

namespace {

// A document whose trailer has /Info 4 0 R with AInfo; without AInfo, no /Info.
std::unique_ptr<TkxPDDocument> OpenWithInfo(const testsupport::TempDir& ADir, const std::string& AInfo) {
  std::string pdf = catalogtest::CatalogPdf("", {AInfo.empty() ? "null" : AInfo});
  // The 11 is the length of the text searched for. The trailer has to contain exactly this text:
  // if it were not found, replace would throw std::out_of_range.
  if (!AInfo.empty()) pdf.replace(pdf.find("/Root 1 0 R"), 11, "/Root 1 0 R /Info 4 0 R");
  return catalogtest::Open(ADir, pdf);
}

// Returns the rest of the line after the first "AKey:" in the output, without the blanks pdfinfo
// pads it with. A field with no value gives an empty string, because the search for a non-blank
// stops at the line end; a missing field gives "(absent)".
std::string PdfInfo(const std::filesystem::path& APath, const std::string& AKey) {
  const std::string out = testsupport::RunTool({"pdfinfo", "-isodates", APath.string()}).Output;
  const size_t at = out.find(AKey + ":");
  if (at == std::string::npos) return "(absent)";
  size_t start = out.find_first_not_of(' ', at + AKey.size() + 1);
  return out.substr(start, out.find('\n', start) - start);
}

// Both casts are unchecked, so the information object must be a dictionary and the entry a string.
// A missing key gives null, which the caller has to test before using the result.
TkxPDString* Entry(TkxPDDocInfo& AInfo, const char* AKey) {
  return static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(AInfo.GetInfoObject())->LookUp(AKey));
}

}  // namespace

TEST(DocInfo, ProducerOfTheFileIsReportedAndTheToolkitsIsWritten) {
  testsupport::TempDir dir;
  auto doc = OpenWithInfo(dir, "<< /Producer (X) >>");
  EXPECT_EQ(doc->GetDocInfo()->GetProducer(), "X");
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
  auto again = pagetest::Load(out);
  EXPECT_EQ(again->GetDocInfo()->GetProducer(), kxDocInfoProducer);
  if (testsupport::OracleAvailable("pdfinfo")) {
    EXPECT_EQ(PdfInfo(out, "Producer"), kxDocInfoProducer);
  }
}

TEST(DocInfo, FileWithoutInfoGetsOne) {
  testsupport::TempDir dir;
  auto doc = OpenWithInfo(dir, "");
  // A file without /Info reports the base document's producer until it is saved; the save then
  // creates the dictionary with the other constant.
  EXPECT_EQ(doc->GetDocInfo()->GetProducer(), kxBaseDocProducer);
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
  if (testsupport::OracleAvailable("pdfinfo")) {
    EXPECT_EQ(PdfInfo(out, "Producer"), kxDocInfoProducer);
  }
}

TEST(DocInfo, DatesReadAsDayMonthYearAndTime) {
  testsupport::TempDir dir;
  // One date is a literal string and the other a hex string, and both are decoded before parsing.
  // The getters do not pad, so 09:30:05 reads as 9:30:5, and the +05'30' does not shift the time.
  auto doc = OpenWithInfo(dir, "<< /CreationDate (D:20170117093005+05'30') /ModDate <443A323032343032323931323030> >>");
  EXPECT_EQ(doc->GetDocInfo()->GetCreateDate(), "17/1/2017/ 9:30:5");
  EXPECT_EQ(doc->GetDocInfo()->GetModDate(), "29/2/2024/ 12:0:0");
  auto bad = OpenWithInfo(dir, "<< /CreationDate (D:2017xx17) >>");
  // The file with the malformed date opens normally; the text is converted, and the error raised,
  // only when the getter asks for it.
  EXPECT_THROW(bad->GetDocInfo()->GetCreateDate(), rtl::EConvertError);
}

TEST(DocInfo, GettersCacheAndSettersWriteHexStrings) {
  testsupport::TempDir dir;
  auto doc = OpenWithInfo(dir, "<< /Author (Old) /Title 5 /Subject (\\376\\377\\000S\\000u) >>");
  TkxPDDocInfo& info = *doc->GetDocInfo();
  EXPECT_EQ(info.GetAuthor(), "Old");
  info.SetAuthor(StringToHex(u"New"));
  EXPECT_EQ(info.GetAuthor(), "Old");  // read before: the cache stays
  EXPECT_EQ(info.GetTitle(), "");      // not a string
  EXPECT_EQ(info.GetSubject(), "Su");  // a literal UTF-16BE text string

  // A second information object over the same document has nothing cached, so it reads the value
  // that the setter put into the dictionary.
  TkxPDDocInfo fresh(doc.get(), doc->GetCatalog());
  EXPECT_EQ(fresh.GetAuthor(), "New");

  std::string value = "unchanged";
  // Keys are case-sensitive, and an unknown one leaves the output argument as it was, so a caller
  // must give it a start value.
  info.GetInfo("author", value);
  EXPECT_EQ(value, "unchanged");
  info.GetInfo("Author", value);
  EXPECT_EQ(value, "Old");

  info.SetDocInfo("Title", StringToHex(u"T"));
  ASSERT_NE(Entry(info, "Title"), nullptr);
  EXPECT_TRUE(Entry(info, "Title")->IsHexString());
  // A key the class does not know is dropped without an error, and no entry appears in the
  // dictionary.
  info.SetDocInfo("Bogus", "41");
  EXPECT_EQ(static_cast<TkxPDDictionary*>(info.GetInfoObject())->LookUp("Bogus"), nullptr);
  // The producer is passed as plain text and stored as a literal string, unlike the title above,
  // which is passed as hex digits.
  info.SetProducer("P");
  EXPECT_FALSE(Entry(info, "Producer")->IsHexString());
}

// Text in UTF-16BE and dates written through the engine read back the same in the engine
// and in pdfinfo.
TEST(DocInfo, RoundTripsAndReadsTheSameInPdfinfo) {
  // The dash and the two ideographs do not fit Latin-1, so the title is compared as UTF-16 through
  // GetUnicodeText. The author stays within Latin-1 and can be compared through GetAuthor, which
  // returns ANSI text.
  const std::u16string title = u"Gr\u00fc\u00dfe \u2013 \u65e5\u672c";
  const std::u16string author = u"Ren\u00e9e";
  testsupport::TempDir dir;
  auto doc = OpenWithInfo(dir, "<< /Producer (Writer 1.0) >>");
  TkxPDDocInfo& info = *doc->GetDocInfo();
  info.SetTitle(StringToHex(title));
  info.SetAuthor(StringToHex(author));
  info.SetKeyword(StringToHex(u"one two"));
  info.SetCreateDate(StringToHex2("D:20240229235958Z"));
  info.SetModDate(StringToHex2("D:20010203040506Z"));
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);

  auto again = pagetest::Load(out);
  TkxPDDocInfo& read = *again->GetDocInfo();
  EXPECT_EQ(read.GetUnicodeText("Title"), title);
  EXPECT_EQ(read.GetAuthor(), rtl::WideToAnsi(author));
  EXPECT_EQ(read.GetKeyword(), "one two");
  EXPECT_EQ(read.GetCreateDate(), "29/2/2024/ 23:59:58");
  EXPECT_EQ(read.GetModDate(), "3/2/2001/ 4:5:6");
  EXPECT_EQ(read.GetProducer(), kxDocInfoProducer);

  // The engine's own checks are done by now, so without pdfinfo the test ends here as passed and
  // is not reported as skipped.
  if (!testsupport::OracleAvailable("pdfinfo")) return;
  EXPECT_EQ(PdfInfo(out, "Title"), rtl::WideToUtf8(title));
  EXPECT_EQ(PdfInfo(out, "Author"), rtl::WideToUtf8(author));
  EXPECT_EQ(PdfInfo(out, "Keywords"), "one two");
  EXPECT_EQ(PdfInfo(out, "CreationDate"), "2024-02-29T23:59:58Z");
  EXPECT_EQ(PdfInfo(out, "ModDate"), "2001-02-03T04:05:06Z");
}

TEST(DocInfo, MetadataPassesThrough) {
  testsupport::TempDir dir;
  // The stream is stored compressed, so getting "<x/>" back shows that the getter decodes it.
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf("/Metadata 4 0 R", {catalogtest::FlateStreamObject("<x/>")}));
  EXPECT_EQ(doc->GetDocInfo()->GetXMLMetaData(), "<x/>");
  EXPECT_EQ(doc->GetDocInfo()->CountXMPMetadataArrayItems("ns", "p"), 0);
}
