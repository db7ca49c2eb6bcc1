// Document information through the engine document: the producer, dates in both
// directions and UTF-16BE text strings survive a save and read the same in pdfinfo.
#include <gtest/gtest.h>

#include "engine/document/PDDocInfo.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/kxMethods.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::Load;
using testsupport::TempDir;

namespace {

// The value of one pdfinfo line ("Key:   value").
std::string InfoLine(const std::filesystem::path& APath, const std::string& AKey) {
  // The line break put in front lets the first line match like the others, since a key is searched
  // for only at the start of a line.
  const std::string out = "\n" + testsupport::RunTool({"pdfinfo", "-isodates", APath.string()}).Output;
  const size_t at = out.find("\n" + AKey + ":");
  // A marker instead of an empty string keeps a key that is absent apart from one whose value is
  // empty.
  if (at == std::string::npos) return "<missing>";
  // The offset skips the line break, the key and the colon. In "\nTitle:   Plain title\n" the key
  // is found at 0, the search for a non-blank starts at 0 + 5 + 2 = 7, and the value runs from 10
  // up to the break at 21.
  const size_t start = out.find_first_not_of(' ', at + AKey.size() + 2);
  return out.substr(start, out.find('\n', start) - start);
}

// The file's information dictionary: a literal producer and title, a UTF-16BE subject
// and a creation date with a zone.
std::string InfoPdf() {
  const std::string trailer = "/Root 1 0 R >>";
  std::string text = pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Producer (Old Producer 1.0) /Title (Plain title) /Subject <FEFF03A903BC03AD03B303B1> "
      "/CreationDate (D:20200102030405+01'00') >>",
  });
  // No object above contains the searched text, so the first match is the trailer. Were BuildPdf
  // to write its trailer differently, find would return npos and replace would throw
  // std::out_of_range.
  text.replace(text.find(trailer), trailer.size(), "/Root 1 0 R /Info 4 0 R >>");
  return text;
}

TEST(DocumentInfoTest, ReadsTheFileAndWritesTheToolkitsProducer) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  TempDir dir;
  testsupport::WriteFile(dir / "in.pdf", InfoPdf());
  auto doc = Load(dir / "in.pdf");
  TkxPDDocInfo* info = doc->GetDocInfo();
  ASSERT_NE(info, nullptr);
  // The information object is made once and handed out again, so changes made through one pointer
  // are seen by later callers.
  EXPECT_EQ(doc->GetDocInfo(), info);
  EXPECT_EQ(info->GetProducer(), "Old Producer 1.0");  // the producer the file had
  EXPECT_EQ(info->GetTitle(), "Plain title");
  // The engine shows day/month/year without leading zeros and leaves the zone out:
  // 20200102030405+01'00' becomes 2/1/2020 and 3:4:5, with no shift to UTC.
  EXPECT_EQ(info->GetCreateDate(), "2/1/2020/ 3:4:5");
  pagetest::SaveFull(*doc, dir / "out.pdf");
  // Saving replaces the producer, while the entries nobody touched come through as they were.
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Producer"), kxDocInfoProducer);
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Title"), "Plain title");
  // The input is checked against the literal text first; otherwise the comparison below would also
  // pass if both files lacked the subject.
  EXPECT_EQ(InfoLine(dir / "in.pdf", "Subject"), "\u03A9\u03BC\u03AD\u03B3\u03B1");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Subject"), InfoLine(dir / "in.pdf", "Subject"));
  EXPECT_EQ(InfoLine(dir / "out.pdf", "CreationDate"), InfoLine(dir / "in.pdf", "CreationDate"));
}

TEST(DocumentInfoTest, TextsAndDatesSetRoundTripThroughASave) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  testsupport::WriteFile(dir / "in.pdf", InfoPdf());
  auto doc = Load(dir / "in.pdf");
  TkxPDDocInfo* info = doc->GetDocInfo();
  // The document component hands over UTF-16BE text as "FEFF" hex, dates as hex bytes.
  info->SetTitle(StringToHex(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9t\u00E9"));
  info->SetAuthor(StringToHex(u"Ann \u00C5berg"));
  info->SetModDate(StringToHex2("D:20240315134501+05'30'"));
  info->SetCreateDate(StringToHex2("D:19991231235959Z"));
  pagetest::SaveFull(*doc, dir / "out.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf"));
  // Cyrillic and an accented Latin letter in one title do not fit a Latin 8-bit code page, so this
  // passes only if the text stays Unicode all the way.
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Title"), "\u041F\u0440\u0438\u0432\u0435\u0442 \u00E9t\u00E9");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Author"), "Ann \u00C5berg");
  // The half-hour zone shows that the minutes of the offset survive too; pdfinfo prints +05'30' as
  // +05:30.
  EXPECT_EQ(InfoLine(dir / "out.pdf", "ModDate"), "2024-03-15T13:45:01+05:30");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "CreationDate"), "1999-12-31T23:59:59Z");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Producer"), kxDocInfoProducer);

  // Read back by the engine: the dates as the document component shows them, the
  // Latin text in the 8-bit code page.
  auto again = Load(dir / "out.pdf");
  // The same date through the engine has neither its zone nor padded seconds: 13:45:01+05:30 reads
  // 13:45:1.
  EXPECT_EQ(again->GetDocInfo()->GetModDate(), "15/3/2024/ 13:45:1");
  EXPECT_EQ(again->GetDocInfo()->GetCreateDate(), "31/12/1999/ 23:59:59");
  EXPECT_EQ(again->GetDocInfo()->GetAuthor(), rtl::WideToAnsi(u"Ann \u00C5berg"));
  EXPECT_EQ(again->GetDocInfo()->GetProducer(), kxDocInfoProducer);
}

TEST(DocumentInfoTest, AFileWithoutInformationGetsOne) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  TempDir dir;
  testsupport::WriteFile(dir / "in.pdf", doctest::FlatPdf(1, "none"));
  auto doc = Load(dir / "in.pdf");
  // With no information in the file the producer reads as one constant, and the save writes
  // another, checked at the end.
  EXPECT_EQ(doc->GetDocInfo()->GetProducer(), kxBaseDocProducer);
  doc->GetDocInfo()->SetSubject(StringToHex(u"new"));
  pagetest::SaveFull(*doc, dir / "out.pdf");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Subject"), "new");
  EXPECT_EQ(InfoLine(dir / "out.pdf", "Producer"), kxDocInfoProducer);
}

TEST(DocumentInfoTest, XmpMetadataRoundTrips) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  TempDir dir;
  testsupport::WriteFile(dir / "in.pdf", doctest::FlatPdf(1, "xmp"));
  auto doc = Load(dir / "in.pdf");
  // A document without metadata gives an empty string, not an error.
  EXPECT_EQ(doc->GetXMPMetadata(), "");
  const std::string xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                          "</x:xmpmeta><?xpacket end=\"w\"?>";
  doc->SetXMPMetadata(xmp);
  // Both getters must return the packet just set, byte for byte and before any save.
  EXPECT_EQ(doc->GetXMPMetadata(), xmp);
  EXPECT_EQ(doc->GetMetadata(), xmp);
  pagetest::SaveFull(*doc, dir / "out.pdf");
  const std::string meta = testsupport::RunTool({"pdfinfo", "-meta", (dir / "out.pdf").string()}).Output;
  EXPECT_NE(meta.find("x:xmpmeta"), std::string::npos) << meta;
  // The saved file is loaded into a new document, so the packet has to come from disk and not from
  // the state of the first one.
  EXPECT_EQ(Load(dir / "out.pdf")->GetXMPMetadata(), xmp);
}

}  // namespace
