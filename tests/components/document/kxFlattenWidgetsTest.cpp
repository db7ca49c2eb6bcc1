// Flattening a page flattens every widget on it, also those that /AcroForm /Fields does
// not reach (a lone field, a kid of an unlisted field, an unlisted radio group, a widget
// of no field kind, a form without /Fields), and a field whose kids were all flattened
// leaves /Fields, up through its ancestors, while a field that keeps a kid on another page
// stays. Oracles: qpdf --json (the widgets it still finds on the pages, which include
// unlisted ones, and /Fields), pdftotext (the values stand on the page) and pdftoppm
// (each page looks as it did, its widgets' appearances then, the flattened text now).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/components/document/NavigationTestSupport.h"
#include "tests/components/document/WatermarkTestSupport.h"
#include "tests/engine/render/RenderOracle.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

constexpr int kPages = 7;
// The pages FlattenFormFieldsOnPage is given; page 7 keeps its field.
constexpr int kFlattened = 6;

// The appearance of a text widget AWidth points wide in 24-point Helvetica, showing
// AValue where the flattening draws it: two points in from the left, its baseline a
// point above the widget's lower edge.
std::string TextAppearance(const std::string& AValue, int AWidth = 200) {
  return pagetest::StreamObject("BT /Helv 24 Tf 0 g 2 1 Td (" + AValue + ") Tj ET",
                                "/Type /XObject /Subtype /Form /BBox [0 0 " + std::to_string(AWidth) +
                                    " 30] /Resources << /Font << /Helv 90 0 R >> >>");
}

std::string Widget(int APage, const std::string& ARect, const std::string& AEntries) {
  return "<< /Type /Annot /Subtype /Widget /F 4 /P " + std::to_string(APage + 2) + " 0 R /Rect [" + ARect + "] " +
         AEntries + " >>";
}

// Page n is object n + 2. Text widgets are 30 points high, at y 40 or 5.
std::string UnlistedPdf(bool AWithForm = true) {
  std::map<uint32_t, std::string> o;
  std::string kids;
  for (int p = 1; p <= kPages; ++p) kids += std::to_string(p + 2) + " 0 R ";
  o[1] = AWithForm ? "<< /Type /Catalog /Pages 2 0 R /AcroForm 80 0 R >>" : "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [" + kids + "] /Count 7 >>";
  const std::map<int, std::string> annots = {{1, "10 0 R 11 0 R"}, {2, "12 0 R"},        {3, "14 0 R 15 0 R"},
                                             {4, "16 0 R"},        {5, "18 0 R 19 0 R 21 0 R"}, {6, "22 0 R"},
                                             {7, "23 0 R"}};
  for (const auto& [page, list] : annots)
    o[static_cast<uint32_t>(page + 2)] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 240 80] /Annots [" + list + "] >>";
  const std::string text = "/FT /Tx /DA (/Helvetica 24 Tf 0 g) ";
  // Page 1: a listed field and a lone one that /Fields does not name.
  o[10] = Widget(1, "20 40 220 70", text + "/T (listed) /V (Listed) /AP << /N 30 0 R >>");
  o[11] = Widget(1, "20 5 220 35", text + "/T (alone) /V (Alpha) /AP << /N 31 0 R >>");
  // Page 2: a kid whose field is not listed.
  o[13] = "<< /FT /Tx /T (parent) /V (Beta) /DA (/Helvetica 24 Tf 0 g) /Kids [12 0 R] >>";
  o[12] = Widget(2, "20 40 220 70", "/Parent 13 0 R /AP << /N 32 0 R >>");
  // Page 3: an unlisted radio group, its second item chosen.
  o[17] = "<< /FT /Btn /Ff 49152 /T (radio) /V /B /DA (/ZaDb 0 Tf 0 g) /Kids [14 0 R 15 0 R] >>";
  o[14] = Widget(3, "20 40 35 55", "/Parent 17 0 R /AS /Off /MK << /CA (l) >> /AP << /N << /A 34 0 R /Off 35 0 R >> >>");
  o[15] = Widget(3, "60 40 75 55", "/Parent 17 0 R /AS /B /MK << /CA (l) >> /AP << /N << /B 34 0 R /Off 35 0 R >> >>");
  // Page 4: a widget of no field kind, drawing nothing.
  o[16] = Widget(4, "20 40 220 70", "/AP << /N 35 0 R >>");
  // Page 5: two listed fields under one parent, and a leaf two levels below another.
  o[20] = "<< /T (group) /Kids [18 0 R 19 0 R] >>";
  o[18] = Widget(5, "20 40 220 70", text + "/T (a) /Parent 20 0 R /V (Gamma) /AP << /N 36 0 R >>");
  o[19] = Widget(5, "20 5 120 35", text + "/T (b) /Parent 20 0 R /V (Delta) /AP << /N 37 0 R >>");
  o[24] = "<< /T (outer) /Kids [25 0 R] >>";
  o[25] = "<< /T (inner) /Parent 24 0 R /Kids [26 0 R] >>";
  o[26] = "<< /T (leaf) /Parent 25 0 R " + text + "/V (Eps) /Kids [21 0 R] >>";
  o[21] = Widget(5, "130 5 230 35", "/Parent 26 0 R /AP << /N 38 0 R >>");
  // Pages 6 and 7: a parent with a kid on each.
  o[27] = "<< /T (shared) /Kids [22 0 R 23 0 R] >>";
  o[22] = Widget(6, "20 40 220 70", text + "/T (l) /Parent 27 0 R /V (Zeta) /AP << /N 39 0 R >>");
  o[23] = Widget(7, "20 40 220 70", text + "/T (m) /Parent 27 0 R /V (Eta) /AP << /N 40 0 R >>");

  o[30] = TextAppearance("Listed");
  o[31] = TextAppearance("Alpha");
  o[32] = TextAppearance("Beta");
  o[34] = pagetest::StreamObject("BT /ZaDb 8 Tf 0 g 2 4.5 Td (l) Tj ET",
                                 "/Type /XObject /Subtype /Form /BBox [0 0 15 15] /Resources << /Font << /ZaDb 91 0 R "
                                 ">> >>");
  o[35] = pagetest::StreamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]");
  o[36] = TextAppearance("Gamma");
  o[37] = TextAppearance("Delta", 100);
  o[38] = TextAppearance("Eps", 100);
  o[39] = TextAppearance("Zeta");
  o[40] = TextAppearance("Eta");
  o[80] = "<< /Fields [10 0 R 20 0 R 24 0 R 27 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 90 0 R /ZaDb 91 0 R >> >> >>";
  o[90] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  o[91] = "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>";
  return pagetest::BuildNumberedPdf(o);
}

// The full names of the widgets qpdf finds on each page, unlisted ones included (it
// warns of those, which --no-warn keeps out of the JSON).
std::map<int, std::set<std::string>> WidgetsByPage(const fs::path& APdf) {
  const QJsonObject json = navcomp::ParseJson(
      testsupport::RunTool({"qpdf", "--no-warn", "--json", "--json-key=acroform", APdf.string()}).Output);
  std::map<int, std::set<std::string>> pages;
  for (const QJsonValue& field : json.value("acroform").toObject().value("fields").toArray())
    pages[field.toObject().value("pageposfrom1").toInt()].insert(
        field.toObject().value("fullname").toString().toStdString());
  return pages;
}

class FlattenWidgetsTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("pdftotext");
    PD_SKIP_WITHOUT_TOOL("pdftoppm");
  }
};

}  // namespace

TEST_F(FlattenWidgetsTest, EveryWidgetOfThePagesGoesAndEmptiedParentsLeaveTheForm) {
  Load(UnlistedPdf());
  // qpdf finds every widget before: listed or not.
  const std::map<int, std::set<std::string>> before = WidgetsByPage(Source);
  EXPECT_EQ(before.at(1), (std::set<std::string>{"listed", "alone"}));
  EXPECT_EQ(before.at(2), (std::set<std::string>{"parent"}));
  EXPECT_EQ(before.at(5), (std::set<std::string>{"group.a", "group.b", "outer.inner.leaf"}));

  Doc.FlattenFormFieldsOnPage(u"1-6");
  const fs::path out = Save("flat.pdf");

  // No widget is left on the flattened pages; page 7 keeps its own.
  const std::map<int, std::set<std::string>> after = WidgetsByPage(out);
  for (int page = 1; page <= kFlattened; ++page) EXPECT_FALSE(after.count(page)) << "page " << page;
  EXPECT_EQ(after.at(7), (std::set<std::string>{"shared.m"}));

  // /Fields keeps only the parent with a kid left, and that kid.
  const navcomp::TQpdfJson json = navcomp::ReadQpdfJson(out);
  const QJsonObject form = json.Resolve(json.Catalog().value("/AcroForm")).toObject();
  const QJsonArray fields = json.Resolve(form.value("/Fields")).toArray();
  ASSERT_EQ(fields.size(), 1);
  const QJsonObject shared = json.Resolve(fields.at(0)).toObject();
  EXPECT_EQ(navcomp::QpdfText(shared.value("/T")), "shared");
  const QJsonArray kids = json.Resolve(shared.value("/Kids")).toArray();
  ASSERT_EQ(kids.size(), 1);
  EXPECT_EQ(navcomp::QpdfText(json.Resolve(kids.at(0)).toObject().value("/T")), "m");

  // The values stand on their pages.
  const std::map<int, std::vector<std::string>> words = {
      {1, {"Listed", "Alpha"}}, {2, {"Beta"}}, {5, {"Gamma", "Delta", "Eps"}}, {6, {"Zeta"}}};
  for (const auto& [page, expected] : words) {
    const std::vector<marktest::TWord> found = marktest::Words(out, page);
    for (const std::string& word : expected)
      EXPECT_FALSE(marktest::FindWord(found, word).Text.empty()) << word << " on page " << page;
  }

  // Every page looks as it did.
  for (int page = 1; page <= kPages; ++page) {
    const QImage was = rendertest::RenderPeer(gfxtest::TPeer::Poppler, Source, 72, page);
    const QImage is = rendertest::RenderPeer(gfxtest::TPeer::Poppler, out, 72, page);
    gfxtest::Keep(was, "flatten-was-" + std::to_string(page));
    gfxtest::Keep(is, "flatten-is-" + std::to_string(page));
    EXPECT_GE(gfxtest::Agreement(was, is), gfxtest::cAgreeShare) << "page " << page;
    // The unlisted radio group's chosen item keeps its mark, the other stays empty.
    if (page == 3) {
      auto dark = [&](int ALeft) {
        int count = 0;
        for (int x = ALeft; x < ALeft + 15; ++x)
          for (int y = 25; y < 40; ++y) count += qGray(is.pixel(x, y)) < 128;
        return count;
      };
      EXPECT_GT(dark(60), 4);
      EXPECT_EQ(dark(20), 0);
    }
  }
}

TEST_F(FlattenWidgetsTest, WidgetsOfADocumentWithoutAForm) {
  Load(UnlistedPdf(false));
  Doc.FlattenFormFieldsOnPage(u"1-7");
  const fs::path out = Save("flat.pdf");
  EXPECT_TRUE(WidgetsByPage(out).empty());
  const std::vector<marktest::TWord> found = marktest::Words(out, 1);
  EXPECT_FALSE(marktest::FindWord(found, "Alpha").Text.empty());
  EXPECT_FALSE(marktest::FindWord(found, "Listed").Text.empty());
}
