// Document information, viewer preferences, page mode and layout, and XMP metadata,
// checked after saving with pdfinfo, qpdf and xmllint.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxXMPWriter.h"
#include "platform/rtl/CodePage.h"
#include "tests/components/document/ComponentTestSupport.h"

namespace {

using namespace pdcomps;
using comptest::U;
namespace fs = std::filesystem;

// Sets document information, viewer preferences, page mode and layout and XMP metadata through the
// component, then reads them back at once, from the saved file with outside tools, and through a
// second component that loads that file. PdfInfoField cuts one field out of pdfinfo's text output,
// and MetadataWellFormed passes the XMP packet from pdfinfo on to xmllint. The packet tests need
// no document: they call AddCustomXMPProperty on strings and search the result. Checks in memory
// stand before the skip for a missing tool, so they run without it.
std::string PdfInfoField(const fs::path& APath, const std::string& AField) {
  const std::string output = testsupport::RunTool({"pdfinfo", "-enc", "UTF-8", APath.string()}).Output;
  const std::string key = AField + ":";
  const size_t at = output.find(key);
  // A field that pdfinfo does not print gives an empty string, not a failure of its own.
  if (at == std::string::npos) return {};
  // pdfinfo pads its values into a column with spaces. For an empty value the search stops at the
  // line break, so start equals end and the result is empty.
  size_t start = output.find_first_not_of(' ', at + key.size());
  const size_t end = output.find('\n', start);
  return output.substr(start, end - start);
}

// pdfinfo -meta's packet is well-formed XML to xmllint.
::testing::AssertionResult MetadataWellFormed(const fs::path& APath, const testsupport::TempDir& ADir) {
  const testsupport::ToolResult meta = testsupport::RunTool({"pdfinfo", "-meta", APath.string()});
  if (meta.ExitCode != 0) return ::testing::AssertionFailure() << "pdfinfo -meta: " << meta.Output;
  const fs::path xml = ADir / "meta.xml";
  // xmllint gets the packet as a file; with --noout it only parses and reports through its exit
  // code.
  testsupport::WriteFile(xml, meta.Output);
  const testsupport::ToolResult lint = testsupport::RunTool({"xmllint", "--noout", xml.string()});
  if (lint.ExitCode != 0) return ::testing::AssertionFailure() << lint.Output << "\n" << meta.Output;
  return ::testing::AssertionSuccess();
}

class ComponentInfo : public comptest::TLoadedDocumentTest {
protected:
  // The file states /UseNone itself, so the page mode test reads a stored value and not just the
  // default for a missing key.
  void SetUp() override { Load(pagetest::MakePdf(1, "/PageMode /UseNone", {})); }
};

TEST_F(ComponentInfo, NonLatinTextsSurviveASave) {
  TkxPDFInfo* info = Doc.GetDocInfo();
  ASSERT_NE(info, nullptr);
  // Cyrillic, Han and Greek together fit no single-byte code page, so the title survives only if
  // it is kept as Unicode throughout.
  const std::u16string title = u"Отчёт 報告 Ελληνικά";
  const std::u16string author = u"Zoë Ærøskøbing";
  // The last character lies beyond U+FFFF and takes two UTF-16 units, which must stay together.
  const std::u16string subject = u"שלום \U0001F600";
  info->SetTitle(title);
  info->SetAuthor(author);
  info->SetSubject(subject);
  info->SetKeywords(u"a, b");
  info->SetCreator(u"Creator ✓");
  // Read back at once, before any save.
  EXPECT_EQ(info->GetTitle(), title);
  const fs::path out = SaveAs("unicode.pdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  EXPECT_EQ(PdfInfoField(out, "Title"), rtl::WideToUtf8(title));
  EXPECT_EQ(PdfInfoField(out, "Author"), rtl::WideToUtf8(author));
  EXPECT_EQ(PdfInfoField(out, "Subject"), rtl::WideToUtf8(subject));
  EXPECT_EQ(PdfInfoField(out, "Creator"), "Creator ✓");
  // A fresh component has nothing cached, so these values can only come from the file.
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  EXPECT_EQ(again.GetDocInfo()->GetTitle(), title);
  EXPECT_EQ(again.GetDocInfo()->GetKeywords(), u"a, b");
}

TEST_F(ComponentInfo, ProducerAndDates) {
  const fs::path withInfo = Dir / "producer.pdf";
  // The title is a hexadecimal string: FEFF marks UTF-16 with the high byte first, then 0041 and
  // 0042 are A and B.
  testsupport::WriteFile(withInfo, pagetest::MakePdf(1, "", {{20, "<< /Producer (Maker 1.0) /Title <FEFF00410042> >>"}}) );
  std::string text = testsupport::ReadFile(withInfo);
  // Object 20 is not yet named as the information dictionary, so the reference is added behind
  // /Root. The 11 is the length of the text searched for, which is written back with /Info after
  // it.
  text.replace(text.find("/Root 1 0 R"), 11, "/Root 1 0 R /Info 20 0 R");
  testsupport::WriteFile(withInfo, text);
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(withInfo), u""));
  EXPECT_EQ(doc.GetDocInfo()->GetProducer(), u"Maker 1.0");
  EXPECT_EQ(doc.GetDocInfo()->GetTitle(), u"AB");
  // The setter takes the PDF form, year first, and the getter returns a readable one, day first:
  // 20240229 becomes 29/2/2024/, the month without its leading zero, followed by the time with
  // colons.
  doc.GetDocInfo()->SetCreationDate(u"D:20240229123456");
  EXPECT_EQ(doc.GetDocInfo()->GetCreationDate(), u"29/2/2024/ 12:34:56");
}

TEST_F(ComponentInfo, ViewerPreferencesModeAndLayoutShowInQpdf) {
  // The file's /UseNone reads as no mode.
  EXPECT_EQ(Doc.GetPageMode(), pmNone);
  TkxPDFViewerPreferences* prefs = Doc.GetViewerPreferences();
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->GetHideToolbar());
  prefs->SetHideToolbar(true);
  prefs->SetFitWindow(true);
  prefs->SetDisplayDocTitle(true);
  // Clone returns a copy by value, which has to carry the flags set so far.
  EXPECT_TRUE(prefs->Clone().GetFitWindow());
  Doc.SetPageMode(pmUseAttachments);
  EXPECT_EQ(Doc.GetPageMode(), pmUseAttachments);
  Doc.SetPageLayout(plTwoColumnRight);
  EXPECT_EQ(Doc.GetPageLayout(), plTwoColumnRight);
  Doc.SetPDFVersion(pvPDF16);
  const fs::path out = SaveAs("view.pdf");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const std::string json = pagetest::QpdfJson(out, "qpdf");
  // The expected texts follow qpdf's JSON spacing exactly, with one space after each colon.
  for (const char* expected : {"\"/HideToolbar\": true", "\"/FitWindow\": true", "\"/DisplayDocTitle\": true",
                               "\"/PageMode\": \"/UseAttachments\"", "\"/PageLayout\": \"/TwoColumnRight\""})
    EXPECT_NE(json.find(expected), std::string::npos) << expected;
  // The version stands in the file's first eight bytes, so the header itself has to change and not
  // just the value the getter returns.
  EXPECT_EQ(testsupport::ReadFile(out).substr(0, 8), "%PDF-1.6");
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  EXPECT_TRUE(again.GetViewerPreferences()->GetHideToolbar());
  // This flag was never set; it would read true if the flags were mixed up on saving or loading.
  EXPECT_FALSE(again.GetViewerPreferences()->GetCenterWindow());
  EXPECT_EQ(again.GetPageMode(), pmUseAttachments);
  EXPECT_EQ(again.GetPDFVersion(), pvPDF16);
}

TEST(ComponentPageModes, EveryModeAndLayoutRoundTrips) {
  testsupport::TempDir dir;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(dir, "m.pdf", 1)), u""));
  for (TkxPageMode mode : {pmNone, pmUseOutlines, pmUseThumbs, pmFullScreen, pmUseAttachments, pmUseOC}) {
    doc.SetPageMode(mode);
    EXPECT_EQ(doc.GetPageMode(), mode);
  }
  // Counting through the layouts relies on their enumerators being consecutive from plNone to
  // plTwoPageRight.
  for (int layout = plNone; layout <= plTwoPageRight; ++layout) {
    doc.SetPageLayout(static_cast<TkxPageLayout>(layout));
    EXPECT_EQ(doc.GetPageLayout(), layout);
  }
}

TEST(ComponentXMPPackets, PropertiesGoWhereTheirSchemaIs) {
  TkxCustomPDFInfo title(scDublinCore);
  title.Name = u"title";
  title.Value = u"Report";
  // An empty string as the packet makes the function start from its own empty packet, which the
  // check for the xpacket header confirms.
  const std::string one = AddCustomXMPProperty(std::string(), title);
  const std::string description = "<rdf:Description about=''\r\nxmlns:dc='http://purl.org/dc/elements/1.1/'>\r\n";
  EXPECT_NE(one.find(description + "<dc:title>Report</dc:title>\r\n</rdf:Description>"), std::string::npos) << one;
  EXPECT_EQ(one.find("<?xpacket begin=''"), 0u);

  TkxCustomPDFInfo creator(scDublinCore);
  creator.Name = u"creator";
  creator.Value = u"Ann";
  const std::string two = AddCustomXMPProperty(one, creator);
  // Within a schema's description the newest property goes in front of the earlier ones.
  EXPECT_NE(two.find("<dc:creator>Ann</dc:creator>\r\n<dc:title>"), std::string::npos) << two;
  // First and last match are the same position, so the second Dublin Core property reused the
  // description and did not open another.
  EXPECT_EQ(two.find("rdf:Description about"), two.rfind("rdf:Description about"));

  TkxCustomPDFInfo producer(scAdobePDF);
  producer.Name = u"Producer";
  producer.Value = u"P";
  const std::string three = AddCustomXMPProperty(two, producer);
  // The newer schema's description comes first, right after the iX declaration.
  EXPECT_LT(three.find("xmlns:pdf="), three.find("xmlns:dc="));
  EXPECT_NE(three.find("xmlns:iX='http://ns.adobe.com/iX/1.0/'>\r\n\r\n<rdf:Description"), std::string::npos);

  // A prefix used only as an attribute gets an attribute.
  const std::string attributes = "<x:xmpmeta><rdf:RDF><rdf:Description xmp:CreatorTool='t'/></rdf:RDF></x:xmpmeta>";
  TkxCustomPDFInfo tool(scBasic);
  tool.Name = u"Label";
  tool.Value = u"v";
  // The new attribute is put before the existing one, inside the same tag.
  EXPECT_NE(AddCustomXMPProperty(attributes, tool).find("xmp:Label='v' xmp:CreatorTool='t'"), std::string::npos);
}

TEST(ComponentXMPPackets, ValuesAreEscapedNamesChecked) {
  TkxCustomPDFInfo info(scRightsManagement);
  info.Name = u"Owner";
  // Holds the five characters that XML reserves; each must come out as its entity.
  info.Value = u"<Tom & Jerry's \"show\">";
  const std::string packet = AddCustomXMPProperty({}, info);
  EXPECT_NE(packet.find("<xmpRights:Owner>&lt;Tom &amp; Jerry&apos;s &quot;show&quot;&gt;</xmpRights:Owner>"),
            std::string::npos);
  // Refused are the empty name, a space, a digit or a hyphen at the start, a markup character, and
  // a colon, which would bring in a prefix of its own.
  for (const char16_t* bad : {u"", u"a b", u"1st", u"x<y", u"p:q", u"-a"}) {
    info.Name = bad;
    EXPECT_THROW(AddCustomXMPProperty({}, info), EPDFException);
  }
  // A letter outside ASCII may start a name, and underscores, digits, dots and hyphens may follow.
  info.Name = u"Überschrift_1.x-y";
  EXPECT_NO_THROW(AddCustomXMPProperty({}, info));
}

TEST(ComponentXMPPackets, TheByteCountCountsBytes) {
  const std::string packet = "<?xpacket begin='' bytes='0' id='x'?><x:xmpmeta xmlns:iX='http://ns.adobe.com/iX/1.0/'>"
                             "</x:xmpmeta><?xpacket end='w'?>";
  TkxCustomPDFInfo info(scPagedText);
  info.Name = u"NPages";
  // Seven characters but eleven bytes in UTF-8, as four of them take two bytes each; a count of
  // characters would come out too small.
  info.Value = u"Ünïcödé";
  const std::string result = AddCustomXMPProperty(packet, info);
  // Skips the seven characters of the search text, so the number starts here.
  const size_t at = result.find("bytes='") + 7;
  // The count covers the whole packet, its own digits included, so growing from one digit to
  // several has to be counted as well.
  EXPECT_EQ(std::stoul(result.substr(at, result.find('\'', at) - at)), result.size());
}

TEST(ComponentXMPPackets, DamagedPacketsFromFilesStillTakeTheProperty) {
  TkxCustomPDFInfo info(scBasic);
  info.Name = u"Rating";
  info.Value = u"5";
  const std::string element = "<xmp:Rating>5</xmp:Rating>";
  // KeepsPacket tells whether the damaged text is kept and extended or given up for the empty
  // packet.
  const struct {
    const char* Packet;
    bool KeepsPacket;
  } cases[] = {
      {"", false},                       // no metadata: the empty packet
      {"no markup at all", false},       // not XML: the empty packet
      {">", true},                       // a lone '>'
      {"<a bytes='12>", true},           // a count that never closes
      {"<xmp:", false},                  // no tag ends: not XML
      {"<r><xmp:", true},                // the prefix as the last text
      {"<r a='xmp:'>", true},            // only inside an attribute
      {"<x><y/></x>", true},             // no iX declaration: after the first '>'
  };
  for (const auto& c : cases) {
    const std::string result = AddCustomXMPProperty(c.Packet, info);
    // The property may arrive as an element or as an attribute, depending on how the packet uses
    // the prefix; either form is accepted.
    EXPECT_TRUE(result.find(element) != std::string::npos || result.find("xmp:Rating='5'") != std::string::npos)
        << c.Packet << " -> " << result;
    // The first 20 characters of the empty packet at position 0 show that the damaged text was
    // replaced.
    EXPECT_EQ(result.find(EmptyXMPPacket().substr(0, 20)) == 0, !c.KeepsPacket) << c.Packet;
  }
}

TEST_F(ComponentInfo, CustomPropertiesMakeWellFormedMetadata) {
  ASSERT_EQ(Doc.GetXMLMetaData(), u"");
  const struct {
    TkxCustomInfoSchema Schema;
    const char16_t* Name;
    const char16_t* Value;
  } properties[] = {{scDublinCore, u"title", u"Report & <Summary>"},
                    {scDublinCore, u"creator", u"Jörg 山田"},
                    {scAdobePDF, u"Keywords", u"a'b"},
                    {scJobTicket, u"JobRef", u"7"}};
  // Each call adds to the packet the one before it left, so all four properties, from three
  // schemas, end up in the same metadata.
  for (const auto& p : properties) {
    TkxCustomPDFInfo info(p.Schema);
    info.Name = p.Name;
    info.Value = p.Value;
    Doc.AddCustomPDFInfo(info);
  }
  const std::u16string metadata = Doc.GetXMLMetaData();
  EXPECT_NE(metadata.find(u"<dc:creator>Jörg 山田</dc:creator>"), std::u16string::npos);
  const fs::path out = SaveAs("xmp.pdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  PD_SKIP_WITHOUT_TOOL("xmllint");
  EXPECT_TRUE(MetadataWellFormed(out, Dir));
  TkxPDFDocument again;
  ASSERT_TRUE(again.LoadFromFile(U(out), u""));
  // The text must come back character for character, the non-Latin name included.
  EXPECT_EQ(again.GetXMLMetaData(), metadata);
  // A packet set whole replaces the old one.
  again.SetXMLMetadata(u"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
  EXPECT_EQ(again.GetXMLMetaData(), u"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
}

TEST(ComponentInfoLifeCycle, WrappersAreNewAfterReset) {
  testsupport::TempDir dir;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(dir, "r.pdf", 1)), u""));
  doc.GetDocInfo()->SetTitle(u"Before");
  doc.GetViewerPreferences()->SetCenterWindow(true);
  doc.Reset();
  // The wrappers are asked for again after Reset instead of being held in variables; new ones must
  // exist and show none of the earlier changes.
  ASSERT_NE(doc.GetDocInfo(), nullptr);
  EXPECT_EQ(doc.GetDocInfo()->GetTitle(), u"");
  EXPECT_FALSE(doc.GetViewerPreferences()->GetCenterWindow());
  EXPECT_EQ(doc.GetXMLMetaData(), u"");
}

}  // namespace
