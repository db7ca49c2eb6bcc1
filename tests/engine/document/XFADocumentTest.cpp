/*
 * Checks how a form's /XFA array is read as two XML trees, template and datasets, edited by node
 * name and written back into the PDF. The constants below are the packets of a small form; one
 * helper wraps them in a PDF and another reads them back from a loaded one. A typical test opens
 * such a file, gets the XFA document from the catalog, and compares node values, whole trees or
 * the packets found after a save and reload. Other tests cover input that gives no XFA document or
 * makes reading it throw.
 */
#include "engine/document/PDXFADocument.h"

#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "platform/xml/XmlDocument.h"
#include "tests/engine/document/CatalogTestSupport.h"

using namespace pdcore;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The preamble opens xdp:xdp and kPostamble closes it, so neither is well-formed alone; the
// packets must be joined in array order to make a complete document.
const std::string kPreamble =
    kDeclaration + "\n<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\" timeStamp=\"2020-01-01T00:00:00Z\">";
const std::string kConfig = "<config xmlns=\"http://www.xfa.org/schema/xci/3.0/\"><present/></config>";
// Name1 occurs at two depths, Opt sits inside an exclGroup and a comment stands between fields, so
// the edits below show which nodes they reach and what they leave alone.
const std::string kTemplate =
    "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">\n"
    "<subform name=\"form1\"><subform name=\"inner\"><field name=\"Name1\"/><field name=\"Name2\"/></subform>"
    "<field name=\"Name1\" w=\"1in\"><ui><textEdit/></ui></field>"
    "<exclGroup name=\"Choice\"><field name=\"Opt\"/></exclGroup>"
    "<!-- designer note --><field name=\"Name3\"/></subform>\n</template>";
// The inner Name1 comes before the outer one in document order, which decides the value a look-up
// returns. The escaped ampersand in Name2 shows whether values are unescaped on reading.
const std::string kDatasets =
    "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"
    "<xfa:data><form1><inner><Name1>second</Name1><Name2>keep &amp; me</Name2></inner><Name1>first</Name1>"
    "<Name3/></form1></xfa:data></xfa:datasets>";
const std::string kPostamble = "</xdp:xdp>";

// The form dictionary becomes object 4 and the five streams objects 5 to 9, as the references in
// the array require, so the order of the list matters. ACompress chooses between Flate and plain
// streams.
std::string XfaPdf(const std::string& APreamble, const std::string& ADatasets, bool ACompress = true) {
  const auto stream = [&](const std::string& AData) {
    return ACompress ? catalogtest::FlateStreamObject(AData) : pagetest::StreamObject(AData);
  };
  return catalogtest::CatalogPdf(
      "/AcroForm 4 0 R",
      {"<< /Fields [] /XFA [(preamble) 5 0 R (config) 6 0 R (template) 7 0 R (datasets) 8 0 R (postamble) 9 0 R] >>",
       stream(APreamble), stream(kConfig), stream(kTemplate), stream(ADatasets), stream(kPostamble)});
}

// The decoded packets of the saved /XFA array, by name, in order.
std::vector<std::pair<std::string, std::string>> Packets(TkxPDDocument& ADoc) {
  std::vector<std::pair<std::string, std::string>> packets;
  auto* xfa = static_cast<TkxPDArray*>(LookUpArray(AsDictionary(ADoc.GetCatalog()->GetAcroFormFieldDict()), "XFA"));
  if (!xfa) return packets;
  // Names and streams alternate, so the step is two; testing i + 1 leaves out a last name that has
  // no stream after it.
  for (int32_t i = 0; i + 1 < xfa->GetLength(); i += 2)
    packets.emplace_back(DecodeTextStringAnsi(*static_cast<TkxPDString*>(xfa->Get(i))),
                         ReadStreamData(*AsStream(xfa->Get(i + 1))));
  return packets;
}

}  // namespace

TEST(XFADocument, ReadsTemplateAndDatasetsWhole) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, kDatasets));
  TkxPDXFADocument* xfa = doc->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(xfa, nullptr);
  EXPECT_EQ(doc->GetCatalog()->GetPDXFADoc(), xfa);
  EXPECT_EQ(xfa->GetTempRootNode().GetNodeName(), u"template");
  EXPECT_EQ(xfa->GetDataRootNode().GetNodeName(), u"xfa:datasets");
  // The name occurs twice; the one visited last wins.
  EXPECT_EQ(xfa->GetNodeValue(xfa->GetDataRootNode(), "Name1"), "first");
  EXPECT_EQ(xfa->GetNodeValue(xfa->GetDataRootNode(), "Name2"), "keep & me");
  EXPECT_EQ(xfa->GetNodeValue(xfa->GetDataRootNode(), "Missing"), "");
}

TEST(XFADocument, NodeOperations) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, kDatasets));
  TkxPDXFADocument& xfa = *doc->GetCatalog()->GetPDXFADoc();
  const xml::TXMLNode& temp = xfa.GetTempRootNode();
  const xml::TXMLNode& data = xfa.GetDataRootNode();

  // Both Name1 fields go, the one in the inner subform and the one directly in form1, as the
  // expected template below shows.
  xfa.DeleteNodeInTemplate(temp, "Name1");
  xfa.SetNodeName(temp, "Choice", "Choice2");
  xfa.SetNodeName(temp, "Opt", "NotRenamed");  // inside an exclusion group: not searched
  xfa.SetAttributes(temp, "name", "Name3", "Name4");
  xfa.SetAttributes(temp, "w", "nothing", "x");  // no match: nothing changes
  // The value is single-byte text: E9 comes out as the UTF-8 pair C3 A9, and both Name1 nodes take
  // it.
  xfa.SetNodeValue(data, "Name1", "\xE9t\xE9");
  xfa.UpdateNodeAt(data, "Name3", "Renamed", "v<1>");
  xfa.DeleteNodeInDataSets(data, "Name2");

  EXPECT_EQ(xfa.GetTemplateDoc()->SaveToXML(),
            kDeclaration +
                "<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\">\n"
                "<subform name=\"form1\"><subform name=\"inner\"><field name=\"Name2\"/></subform>"
                "<exclGroup name=\"Choice2\"><field name=\"Opt\"/></exclGroup>"
                "<!-- designer note --><field name=\"Name4\"/></subform>\n</template>");
  EXPECT_EQ(xfa.GetDataSetDoc()->SaveToXML(),
            kDeclaration +
                "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"
                "<xfa:data><form1><inner><Name1>\xC3\xA9t\xC3\xA9</Name1></inner><Name1>\xC3\xA9t\xC3\xA9</Name1>"
                "<Renamed>v&lt;1&gt;</Renamed></form1></xfa:data></xfa:datasets>");
  // A space cannot stand in an XML name, so the call throws; the next line shows that the node
  // kept its old name and value.
  EXPECT_THROW(xfa.UpdateNodeAt(data, "Renamed", "bad name", "x"), xml::EXMLDocError);
  EXPECT_EQ(xfa.GetNodeValue(data, "Renamed"), "v<1>");
}

// Edited packets are written back as new streams; the others stay; the whole XDP that
// the array spells is well-formed and keeps every node that was not edited.
TEST(XFADocument, UpdateWritesWellFormedPackets) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, kDatasets));
  TkxPDXFADocument& xfa = *doc->GetCatalog()->GetPDXFADoc();
  // Update is not called here: the save itself has to write the edited tree back to its packet.
  xfa.SetNodeValue(xfa.GetDataRootNode(), "Name2", "changed");
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);

  auto again = pagetest::Load(out);
  const auto packets = Packets(*again);
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_EQ(packets[0], std::make_pair(std::string("preamble"), kPreamble));
  EXPECT_EQ(packets[1], std::make_pair(std::string("config"), kConfig));
  EXPECT_EQ(packets[2], std::make_pair(std::string("template"), kTemplate));
  std::string expected = kDatasets;
  // 13 is the length of the escaped text being replaced, in which the ampersand alone takes five
  // characters.
  expected.replace(expected.find("keep &amp; me"), 13, "changed");
  // The packet must come back without a declaration of its own, because one in the middle of the
  // joined XDP would not be well-formed.
  EXPECT_EQ(packets[3], std::make_pair(std::string("datasets"), expected));
  EXPECT_EQ(packets[4], std::make_pair(std::string("postamble"), kPostamble));

  std::string xdp;
  for (const auto& packet : packets) xdp += packet.second;
  xml::TXMLDocument whole;
  EXPECT_NO_THROW(whole.LoadFromXML(xdp));
  PD_SKIP_WITHOUT_TOOL("xmllint");
  testsupport::WriteFile(dir / "xdp.xml", xdp);
  testsupport::WriteFile(dir / "datasets.xml", packets[3].second);
  for (const char* name : {"xdp.xml", "datasets.xml"}) {
    const auto result = testsupport::RunTool({"xmllint", "--noout", (dir / name).string()});
    EXPECT_EQ(result.ExitCode, 0) << name << ": " << result.Output;
  }
}

TEST(XFADocument, PreambleWithoutDeclaration) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, XfaPdf("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">", kDatasets, false));
  TkxPDXFADocument* xfa = doc->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(xfa, nullptr);
  EXPECT_EQ(xfa->GetNodeValue(xfa->GetDataRootNode(), "Name2"), "keep & me");
  xfa->Update();
  // Without a declaration nothing is cut from the front of the written packet.
  EXPECT_EQ(xfa->GetDataSetStream(), kDatasets);
}

TEST(XFADocument, PacketWithItsOwnDeclaration) {
  testsupport::TempDir dir;
  // Preamble and packet both start with a declaration, and XML allows one only at the very start,
  // so the two cannot simply be joined for parsing.
  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, "<?xml version=\"1.0\"?>\n" + kDatasets));
  TkxPDXFADocument* xfa = doc->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(xfa, nullptr);
  EXPECT_EQ(xfa->GetNodeValue(xfa->GetDataRootNode(), "Name2"), "keep & me");
}

TEST(XFADocument, HostilePacketsAreRefused) {
  const std::string entity =
      "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><xfa:datasets xmlns:xfa=\"urn:x\">&x;</xfa:datasets>";
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, entity));
  // The DOCTYPE declares an external entity that names a local file; asking for the XFA document
  // must throw instead of returning a tree.
  EXPECT_THROW(doc->GetCatalog()->GetPDXFADoc(), xml::EXMLDocError);
  // The rest of the document is not affected, and saving writes the packets as they were.
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
}

TEST(XFADocument, NoArrayNoDocumentAndRemoveXFA) {
  testsupport::TempDir dir;
  // Here /XFA is one stream rather than an array of packets, and the catalog gives no XFA document
  // for it.
  auto single = catalogtest::Open(
      dir, catalogtest::CatalogPdf("/AcroForm << /Fields [] /XFA 4 0 R >>", {pagetest::StreamObject(kDatasets)}),
      "single.pdf");
  EXPECT_EQ(single->GetCatalog()->GetPDXFADoc(), nullptr);

  auto doc = catalogtest::Open(dir, XfaPdf(kPreamble, kDatasets));
  // Fetched before RemoveXFA, so that the save meets an XFA document still in memory after its
  // array is gone.
  TkxPDXFADocument* xfa = doc->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(xfa, nullptr);
  doc->GetCatalog()->RemoveXFA();
  const auto out = catalogtest::Save(*doc, dir);  // the XFA document stays and writes nothing
  pagetest::ExpectQpdfCheckClean(out);
  auto again = pagetest::Load(out);
  EXPECT_TRUE(Packets(*again).empty());
  EXPECT_EQ(again->GetCatalog()->GetPDXFADoc(), nullptr);
}

TEST(XFADocument, IncrementalSaveWritesTheEditedPacket) {
  testsupport::TempDir dir;
  // /AcroForm direct in the catalog, /XFA direct in the form.
  auto doc = catalogtest::Open(
      dir, catalogtest::CatalogPdf("/AcroForm << /Fields [] /XFA [(template) 4 0 R (datasets) 5 0 R] >>",
                                   {pagetest::StreamObject(kTemplate), pagetest::StreamObject(kDatasets)}));
  // Two packets are enough: this array has no preamble, config or postamble.
  TkxPDXFADocument* xfa = doc->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(xfa, nullptr);
  // The array lies inside the catalog object, so a new stream reference in it reaches the file
  // only if the incremental save writes the catalog again too.
  xfa->SetNodeValue(xfa->GetDataRootNode(), "Name2", "later");
  const auto out = dir / "incremental.pdf";
  pagetest::SaveIncremental(*doc, out);
  pagetest::ExpectQpdfCheckClean(out);
  auto again = pagetest::Load(out);
  TkxPDXFADocument* read = again->GetCatalog()->GetPDXFADoc();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetNodeValue(read->GetDataRootNode(), "Name2"), "later");
}
