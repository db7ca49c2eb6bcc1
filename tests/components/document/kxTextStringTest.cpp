// Text beyond ASCII in annotation contents and titles, JavaScript and URIs: written by
// the component, read back identical by the component, by pikepdf and by qpdf's JSON
// (URIs as their percent-encoded UTF-8).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "components/document/kxPDFLinkAnnotation.h"
#include "tests/components/document/AnnotationTestSupport.h"
#include "tests/components/document/NavigationTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

// Sends one set of texts through annotation contents, titles, URIs and scripts, and checks that
// they come back unchanged from three readers. The test inserts a square, a URI link and a script
// link for each text, and Expected lists the same three rows in the same order. PikepdfRows and
// QpdfRows bring the saved file into that row form, so whole lists can be compared, and the
// reloaded document is checked row by row. Changing the order of insertion or the columns of a row
// means changing Expected and both readers too.
const std::vector<std::u16string>& Texts() {
  // The texts go from ASCII through Latin-1 to characters outside it. The emoji takes two UTF-16
  // units, D83D DE00, so handling units one by one would show here.
  static const std::vector<std::u16string> texts = {
      u"Plain ASCII text",        u"Latin-1: caf\u00e9 d\u00e9j\u00e0 \u00fc\u00df",
      u"Euro \u20ac",             u"\u201cquoted\u201d \u2018single\u2019",
      u"\u4e2d\u6587\u5b57\u7b26", u"emoji \U0001F600",
      u"Euro \u20ac \u201cquoted\u201d \u4e2d\u6587 \u00e9",
  };
  return texts;
}

std::u16string Script(const std::u16string& AText) { return u"app.alert(\"" + AText + u"\");"; }
std::u16string Uri(const std::u16string& AText) { return u"https://example.com/" + AText; }
std::u16string FromQt(const QString& AText) { return AText.toStdU16String(); }
// A URI's bytes as a browser reads them.
std::u16string Unescaped(const QString& AUri) { return FromQt(QUrl::fromPercentEncoding(AUri.toLatin1())); }

// The rows the oracles give: subtype, contents, title, URI, JavaScript.
using TRow = std::vector<std::u16string>;

std::vector<TRow> Expected() {
  std::vector<TRow> rows;
  for (const std::u16string& text : Texts()) {
    // Columns that an annotation does not use are empty strings, which is also what the readers
    // give for a missing key. Seven texts make 21 rows.
    rows.push_back({u"/Square", text, text + u" (title)", u"", u""});
    rows.push_back({u"/Link", u"", u"", Uri(text), u""});
    rows.push_back({u"/Link", u"", u"", u"", Script(text)});
  }
  return rows;
}

std::vector<TRow> PikepdfRows(const fs::path& AFile) {
  const testsupport::ToolResult result = annottest::RunBounded(
      {annottest::kPython, annotcomptest::ComponentOracle("text_strings.py").string(), AFile.string()});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<TRow> rows;
  // The script prints an array of rows with five strings each, in the column order of TRow. Output
  // that is not JSON gives no rows, so the comparison in the test fails.
  for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(result.Output)).array()) {
    const QJsonArray f = row.toArray();
    rows.push_back({FromQt(f[0].toString()), FromQt(f[1].toString()), FromQt(f[2].toString()),
                    Unescaped(f[3].toString()), FromQt(f[4].toString())});
  }
  return rows;
}

// qpdf's JSON (version 1, which gives every string as the text it decodes).
std::vector<TRow> QpdfRows(const fs::path& AFile) {
  const QJsonObject json = navcomp::ParseJson(
      pagetest::RunOracle({"qpdf", "--json=1", "--json-key=pages", "--json-key=objects", AFile.string()}).Output);
  const QJsonObject objects = json.value("objects").toObject();
  // Follows a reference such as "7 0 R" one step into the objects and returns other values as they
  // are, so /Annots, an annotation or /A may be direct or indirect. The text values are not passed
  // through it, because a text ending in " R" would be taken for a reference.
  const auto resolve = [&](const QJsonValue& AValue) {
    return AValue.isString() && AValue.toString().endsWith(" R") ? objects.value(AValue.toString()) : AValue;
  };
  const QString page = json.value("pages").toArray().at(0).toObject().value("object").toString();
  std::vector<TRow> rows;
  for (const QJsonValue& ref : resolve(resolve(page).toObject().value("/Annots")).toArray()) {
    const QJsonObject annot = resolve(ref).toObject();
    const QJsonObject action = resolve(annot.value("/A")).toObject();
    // A key that is not there gives an undefined value, and toString makes that an empty string,
    // as Expected has it.
    rows.push_back({FromQt(annot.value("/Subtype").toString()), FromQt(annot.value("/Contents").toString()),
                    FromQt(annot.value("/T").toString()), Unescaped(action.value("/URI").toString()),
                    FromQt(action.value("/JS").toString())});
  }
  return rows;
}

class TextStringTest : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override {
    // The tools are checked before the document is loaded, since the one test needs both readers.
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL(annottest::kPython);
    Load(pagetest::MakePdf(1));
    Doc.SetMeasurementUnit(muPoints);
  }
};

TEST_F(TextStringTest, EveryScriptReadsBackInTheComponentPikepdfAndQpdf) {
  double top = 10;
  for (const std::u16string& text : Texts()) {
    TkxPDFSquareAnnotation square;
    square.SetBounds(10, top, 60, top + 20);
    square.SetContents(text);
    square.SetAnnotTitle(text + u" (title)");
    Doc.InsertAnnotation(square, 1);
    TkxPDFURIAction uri;
    uri.SetURI(Uri(text));
    TkxPDFJavaScriptAction script;
    script.SetJavaScript(Script(text));
    // The URI link must go in before the script link, because the rows are compared by position.
    for (TkxPDFAction* action : std::initializer_list<TkxPDFAction*>{&uri, &script}) {
      TkxPDFLinkAnnotation link;
      link.SetBounds(100, top, 200, top + 20);
      link.SetAction(action);
      Doc.InsertAnnotation(link, 1);
    }
    // Boxes are 20 points high, so a step of 30 leaves 10 between them, and the seventh row spans
    // 190 to 210.
    top += 30;
  }
  const fs::path out = SaveAs("texts.pdf");
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));

  const std::vector<TRow> expected = Expected();
  EXPECT_EQ(PikepdfRows(out), expected);
  EXPECT_EQ(QpdfRows(out), expected);

  // And in the component, after a reload.
  ASSERT_TRUE(Doc.LoadFromFile(comptest::U(out), u""));
  auto list = Doc.GetAnnotations(1);
  // Must stop the test on a difference, as the loop uses the index of the annotation for expected
  // as well.
  ASSERT_EQ(list->GetCount(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    SCOPED_TRACE(i);
    TkxPDFAnnotation* annot = list->GetAnnotation(i);
    const TRow& row = expected[static_cast<size_t>(i)];
    EXPECT_EQ(annot->GetContents(), row[1]);
    EXPECT_EQ(annot->GetAnnotTitle(), row[2]);
    // For links, the contents and title checked above are empty, and the kind of action decides
    // which column applies. A link that comes back with no action, or with another kind, is
    // reported as a failure, not passed over.
    if (auto* link = dynamic_cast<TkxPDFLinkAnnotation*>(annot)) {
      TkxPDFAction* action = link->GetAction();
      if (auto* uri = dynamic_cast<TkxPDFURIAction*>(action))
        EXPECT_EQ(uri->GetURI(), row[3]);
      else if (auto* js = dynamic_cast<TkxPDFJavaScriptAction*>(action))
        EXPECT_EQ(js->GetJavaScript(), row[4]);
      else
        ADD_FAILURE() << "no action";
    }
  }
}

}  // namespace
