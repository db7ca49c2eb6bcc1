/*
 * Drives TXMLDocument through loading, editing and saving, and checks the exact bytes or the tree
 * that comes back. Text enters through LoadFromXML, is reached as TXMLNode values from
 * GetDocumentElement, and leaves through SaveToXML; several checks load the saved text into a
 * second document, so that reader and writer are tested together. Input that can't be taken must
 * raise EXMLDocError and leave no document element.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/TestSupport.h"

using xml::EXMLDocError;
using xml::TXMLDocument;
using xml::TXMLNode;

namespace {

std::string RoundTrip(const std::string& AText) {
  TXMLDocument doc;
  doc.LoadFromXML(AText);
  return doc.SaveToXML();
}

}  // namespace

// The expected text equals the input, so nothing may be normalised: b stays before a, the blanks
// between elements stay, the comment, the processing instruction and the CDATA section keep their
// form, and the empty element stays short.
TEST(XmlDocument, WritesBackEveryNodeAsRead) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" b=\"2\" a=\"1\">"
      "<!-- kept --><?app data?>\n  <data><Name1>A &amp; B &lt;c&gt;</Name1><empty/>"
      "<![CDATA[x < y]]></data>\n</xfa:datasets>";
  const std::string saved = RoundTrip(text);
  EXPECT_EQ(saved,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" b=\"2\" a=\"1\">"
            "<!-- kept --><?app data?>\n  <data><Name1>A &amp; B &lt;c&gt;</Name1><empty/>"
            "<![CDATA[x < y]]></data>\n</xfa:datasets>");
  // Writing what was read changes nothing more.
  EXPECT_EQ(RoundTrip(saved), saved);
}

TEST(XmlDocument, DeclarationLengthIsWhatTheWriterWrote) {
  TXMLDocument doc;
  doc.LoadFromXML("<?xml version=\"1.0\"?><a/>");
  const std::string saved = doc.SaveToXML();
  ASSERT_GT(doc.GetDeclarationLength(), 0u);
  EXPECT_EQ(saved.substr(0, 5), "<?xml");
  EXPECT_EQ(saved.substr(doc.GetDeclarationLength()), "<a/>");

  TXMLDocument bare;
  bare.LoadFromXML("<a>t</a>");
  EXPECT_EQ(bare.SaveToXML(), "<a>t</a>");
  EXPECT_EQ(bare.GetDeclarationLength(), 0u);
}

TEST(XmlDocument, EditsChildrenTextAndAttributes) {
  TXMLDocument doc;
  doc.LoadFromXML("<root><a x=\"1\">old<b/></a><c/></root>");
  TXMLNode root = doc.GetDocumentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.GetNodeName(), u"root");
  ASSERT_EQ(root.GetChildCount(), 2);
  TXMLNode a = root.GetChild(0);
  EXPECT_EQ(a.GetText(), u"old");
  EXPECT_EQ(a.GetAttribute(u"x"), u"1");
  EXPECT_FALSE(a.HasAttribute(u"y"));
  EXPECT_EQ(a.GetAttribute(u"y"), u"");
  a.SetText(u"n\u00e9w & <more>");
  a.SetAttribute(u"x", u"q\"uote");
  a.SetAttribute(u"y", u"2");
  // The index is a position among root's children: a, c becomes a, d, c, so c has moved from 1 to
  // 2 when the next line deletes it. With the two lines swapped, c would stay.
  root.AddChild(u"d", 1).SetText(u"mid");
  root.DeleteChild(2);  // c
  root.DeleteChild(7);  // out of range: nothing
  EXPECT_TRUE(root.GetChild(9).IsNull());
  EXPECT_EQ(a.GetParentNode(), root);
  EXPECT_TRUE(root.GetParentNode().IsNull());

  const std::string saved = doc.SaveToXML();
  TXMLDocument again;
  again.LoadFromXML(saved);
  TXMLNode r = again.GetDocumentElement();
  ASSERT_EQ(r.GetChildCount(), 2);
  EXPECT_EQ(r.GetChild(0).GetText(), u"n\u00e9w & <more>");
  EXPECT_EQ(r.GetChild(0).GetAttribute(u"x"), u"q\"uote");
  EXPECT_EQ(r.GetChild(0).GetAttribute(u"y"), u"2");
  EXPECT_EQ(r.GetChild(1).GetNodeName(), u"d");
  EXPECT_EQ(r.GetChild(1).GetText(), u"mid");
}

TEST(XmlDocument, RefusesBadNames) {
  TXMLDocument doc;
  doc.LoadFromXML("<root/>");
  TXMLNode root = doc.GetDocumentElement();
  // A name is refused as it is set, before any saving: a digit can't come first, and a blank or an
  // equals sign can't appear. The last name passes although its prefix is declared nowhere.
  EXPECT_THROW(root.AddChild(u"1bad"), EXMLDocError);
  EXPECT_THROW(root.AddChild(u"a b"), EXMLDocError);
  EXPECT_THROW(root.SetAttribute(u"a=b", u"v"), EXMLDocError);
  EXPECT_NO_THROW(root.AddChild(u"xfa:ok-1.2"));
}

TEST(XmlDocument, RefusesMalformedAndHostileInput) {
  struct TCase {
    const char* Label;
    std::string Text;
  };
  // Each level repeats the one before 8 times: a is 10 characters, b 80, c 640, d 5120, and the
  // four references in the root would expand to 20480.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><l>&d;&d;&d;&d;</l>";
  const TCase cases[] = {
      {"unclosed", "<a><b></a>"},
      {"empty", ""},
      {"text only", "just text"},
      {"two roots", "<a/><b/>"},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
      {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1/x.dtd\"> %p;]><a/>"},
      {"internal entities", laughs},
      {"undeclared entity", "<a>&nope;</a>"},
      // The reader takes this target, and refuses it when reading the saved text back.
      {"target that is no name", "<a><?pi`x?></a>"},
      {"target with a character the reader refuses in names", "<a><?M\xCA\xB2m?></a>"},
      {"too deep", ""},
  };
  for (const TCase& c : cases) {
    std::string text = c.Text;
    // The text depends on cMaxXmlDepth, so it is built here, one level past the limit. The label
    // is the switch: if it were renamed in the table alone, the empty text would be refused too
    // and the case would pass without testing depth.
    if (std::string(c.Label) == "too deep") {
      text.clear();
      for (int i = 0; i < xml::cMaxXmlDepth + 1; ++i) text += "<e>";
      for (int i = 0; i < xml::cMaxXmlDepth + 1; ++i) text += "</e>";
    }
    TXMLDocument doc;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(doc.LoadFromXML(text), EXMLDocError) << c.Label;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.Label;
    // The document is new for each case, so this shows that a failed load leaves no half-built
    // tree, not what becomes of a tree loaded earlier.
    EXPECT_TRUE(doc.GetDocumentElement().IsNull()) << c.Label;
  }
}

TEST(XmlDocument, ToleratesADoctypeWithoutEntitiesAndLoadsNothing) {
  // The system identifier names a file that would fail the parse if it were read.
  TXMLDocument doc;
  doc.LoadFromXML("<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"/nonexistent/missing.dtd\"><a>&amp;&#65;</a>");
  EXPECT_EQ(doc.GetDocumentElement().GetText(), u"&A");
  // The declaration is not written back: nothing in the tree refers to it.
  EXPECT_EQ(doc.SaveToXML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>&amp;A</a>");
}

TEST(XmlDocument, DecodesDeclaredEncodings) {
  TXMLDocument doc;
  // The single byte E9 is an e with an acute accent in ISO-8859-1 but is not valid UTF-8 here, so
  // the right text proves that the declared encoding was used.
  doc.LoadFromXML("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
  EXPECT_EQ(doc.GetDocumentElement().GetText(), u"\u00e9");
  // Written as UTF-8, and the declaration says so.
  EXPECT_EQ(doc.SaveToXML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>");
}

TEST(XmlDocument, InactiveDocumentHoldsNothing) {
  TXMLDocument doc;
  EXPECT_FALSE(doc.GetActive());
  EXPECT_TRUE(doc.GetDocumentElement().IsNull());
  doc.LoadFromXML("<a/>");
  EXPECT_TRUE(doc.GetActive());
  doc.SetActive(false);
  EXPECT_TRUE(doc.GetDocumentElement().IsNull());
  TXMLDocument fresh;
  fresh.CreateDocumentElement(u"top").AddChild(u"x").SetText(u"1");
  EXPECT_EQ(fresh.SaveToXML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><top><x>1</x></top>");
}

TEST(XmlDocument, OutputPassesXmllint) {
  PD_SKIP_WITHOUT_TOOL("xmllint");
  TXMLDocument doc;
  doc.LoadFromXML("<r xmlns:p=\"urn:p\"><p:a k=\"&lt;&amp;&quot;\">x]]&gt;y</p:a><!--c--></r>");
  // The control character 01 and the lone surrogate D800 can't stand in XML 1.0 and must vanish,
  // which is why two blanks meet in the text expected below; the emoji is a valid surrogate pair
  // and stays.
  doc.GetDocumentElement().GetChild(0).SetText(u"]]> & < \u20ac \x01\xD800 \U0001F600 tab\t");
  // A parser turns a literal line break in an attribute into a space, so this one survives
  // reloading only if it is written as a character reference.
  doc.GetDocumentElement().GetChild(0).SetAttribute(u"k", u"\x02line\nbreak");
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "out.xml", doc.SaveToXML());
  const auto result = testsupport::RunTool({"xmllint", "--noout", (dir / "out.xml").string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  TXMLDocument again;
  again.LoadFromXML(doc.SaveToXML());
  EXPECT_EQ(again.GetDocumentElement().GetChild(0).GetText(), u"]]> & < \u20ac  \U0001F600 tab\t");
  EXPECT_EQ(again.GetDocumentElement().GetChild(0).GetAttribute(u"k"), u"line\nbreak");
}

// Damaged input of every kind either parses or raises EXMLDocError; a parsed tree always
// writes back as XML that parses again.
TEST(XmlDocument, MutatedInputNeverCrashes) {
  const std::string seed =
      "<?xml version=\"1.0\"?><xfa:datasets xmlns:xfa=\"urn:x\"><xfa:data a=\"1\"><f><n>v &amp; w</n><!--c-->"
      "<![CDATA[d]]><?p q?></f></xfa:data></xfa:datasets>";
  const char kAlphabet[] = "<>/=\"'&;![]?-x \n\xC3\xA9\x00";
  // A fixed start value gives the same edits in every run, so a failure can be repeated. The shift
  // drops the low bits, which in such a generator repeat after a few steps.
  uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits; ++e) {
      // The place may equal the size, which is valid for inserting at the end; the other two edits
      // skip it.
      const size_t at = next() % (text.size() + 1);
      switch (next() % 3) {
        case 0: text.insert(at, 1, kAlphabet[next() % (sizeof kAlphabet - 1)]); break;
        case 1: if (at < text.size()) text.erase(at, 1 + next() % 8); break;
        default: if (at < text.size()) text[at] = kAlphabet[next() % (sizeof kAlphabet - 1)]; break;
      }
    }
    TXMLDocument doc;
    try {
      doc.LoadFromXML(text);
    } catch (const EXMLDocError&) {
      continue;
    }
    TXMLDocument again;
    EXPECT_NO_THROW(again.LoadFromXML(doc.SaveToXML())) << text;
  }
}

TEST(XmlDocument, LargeDocumentsAreLinear) {
  std::string text = "<data>";
  for (int i = 0; i < 100000; ++i) text += "<f" + std::to_string(i % 50) + " n=\"" + std::to_string(i) + "\">v</f" + std::to_string(i % 50) + ">";
  text += "</data>";
  // The clock starts once the text is built, so the limit covers only loading, counting, saving
  // and comparing.
  const auto start = std::chrono::steady_clock::now();
  TXMLDocument doc;
  doc.LoadFromXML(text);
  EXPECT_EQ(doc.GetDocumentElement().GetChildCount(), 100000);
  EXPECT_EQ(doc.SaveToXML(), text);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
