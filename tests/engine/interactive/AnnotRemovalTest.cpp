// Removing annotations and form fields from pages: every list that names the removed
// dictionary lets it go (/Annots, the page's annotation list, /Fields and a parent's
// /Kids, the catalog's field list and the document's signature lists), walks stop on
// /Kids loops, removed objects stay usable, and the saves pass qpdf --check.
#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

std::string XmlStream(const std::string& AText) {
  return "<< /Length " + std::to_string(AText.size()) + " >>\nstream\n" + AText + "\nendstream";
}

// Page 1 (object 3): two notes A (5) and B (6), a text field Name (7) with two widgets
// (8, 9), the note A once more, a signature field (10) and the kid Street (12) of the
// field Address (11). Page 2 (4): a widget (13) of Name. Name's /Kids also names a
// field (14) whose /Kids loops back to Name. XFA data names the field order.
std::string FormPdf() {
  return pagetest::BuildNumberedPdf({
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [7 0 R 10 0 R 11 0 R 15 0 R] "
          "/XFA [(template) 16 0 R (datasets) 17 0 R] >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R 8 0 R 9 0 R 5 0 R 10 0 R 12 0 R "
          "18 0 R] >>"},
      {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [13 0 R] >>"},
      {5, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (A) >>"},
      {6, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (B) >>"},
      {7, "<< /FT /Tx /T (Name) /Kids [8 0 R 9 0 R 13 0 R 14 0 R] >>"},
      {8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [10 10 100 30] /P 3 0 R >>"},
      {9, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [10 40 100 60] /P 3 0 R >>"},
      {10, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig) /Rect [0 0 0 0] /P 3 0 R >>"},
      {11, "<< /T (Address) /Kids [12 0 R] >>"},
      {12, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Street) /Parent 11 0 R /Rect [0 0 5 5] /P 3 0 R >>"},
      {13, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [1 1 5 5] /P 4 0 R >>"},
      {14, "<< /T (Loop) /Kids [7 0 R 14 0 R] >>"},
      {15, "<< /FT /Tx /T (order[0]) /Kids [18 0 R] >>"},
      {16, XmlStream("<template><subform><field name=\"order\"/><field name=\"Other\"/></subform></template>")},
      {17, XmlStream("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form>"
                     "<order>1</order><Other>x</Other></form></xfa:data></xfa:datasets>")},
      {18, "<< /Type /Annot /Subtype /Widget /Parent 15 0 R /Rect [0 0 5 5] /P 3 0 R >>"},
  });
}

class AnnotRemovalTest : public ::testing::Test {
protected:
  void SetUp() override {
    Doc = pagetest::LoadText(Dir, "form.pdf", FormPdf());
    Page = Doc->GetPage(1);
  }

  std::vector<uint32_t> Refs(TkxPDDictionary* ADict, const char* AKey) {
    std::vector<uint32_t> numbers;
    auto* array = static_cast<TkxPDArray*>(ADict->LookUp(AKey));
    for (int32_t i = 0; array && i < array->GetLength(); ++i) numbers.push_back(array->GetRefObj(i)->GetObjNumber());
    return numbers;
  }
  std::vector<uint32_t> Annots(int32_t APage = 1) { return Refs(Doc->GetPage(APage)->GetPageDict(), "Annots"); }
  std::vector<uint32_t> Fields() {
    return Refs(static_cast<TkxPDDictionary*>(Doc->GetCatalog()->GetAcroFormFieldDict()), "Fields");
  }
  TkxPDDictionary* Object(uint32_t ANumber) {
    return static_cast<TkxPDDictionary*>(Doc->GetBaseDoc()->GetObject(ANumber));
  }
  void ExpectSavesClean() {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    const auto out = Dir / "removed.pdf";
    annottest::SaveFull(*Doc, out);
    EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  }

  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  TkxPDPage* Page = nullptr;
};

TEST_F(AnnotRemovalTest, TheListHoldsEachDictionaryOnce) {
  // A, B, the field Name (once for its two widgets), the signature field, Street and
  // order[0]; the repeated A is skipped.
  TkxPDPageAnnots* annots = Page->GetAnnots();
  ASSERT_EQ(annots->GetCount(), 6);
  EXPECT_EQ(Page->GetFormFieldCount(), 4);
  EXPECT_EQ(Page->GetFormField(1)->GetFieldName(), "Name");
  EXPECT_EQ(Page->GetFormField(3)->GetFieldName(), "Street");
}

TEST_F(AnnotRemovalTest, RemovingByPositionLeavesTheOthers) {
  TkxPDAnnot* first = Page->GetAnnots()->GetAnnot(0);
  TkxPDAnnot* second = Page->GetAnnots()->GetAnnot(1);
  Page->RemoveAnnot(0);
  // Both entries of A go; the object stays usable.
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{6, 8, 9, 10, 12, 18}));
  EXPECT_EQ(Page->GetAnnots()->GetAnnot(0), second);
  EXPECT_EQ(first->GetContents(), "A");
  EXPECT_THROW(Page->RemoveAnnot(5), rtl::EListError);
  EXPECT_THROW(Page->RemoveAnnot(-1), rtl::EListError);
  Page->RemoveAnnot(second);
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{8, 9, 10, 12, 18}));
  EXPECT_EQ(Page->GetAnnots()->GetCount(), 4);
  // An object that is not on the page changes nothing.
  TkxPDTextAnnot blank;
  Page->RemoveAnnot(&blank);
  Page->RemoveAnnot(nullptr);
  EXPECT_EQ(Page->GetAnnots()->GetCount(), 4);
  ExpectSavesClean();
}

TEST_F(AnnotRemovalTest, RemovingAFieldTakesItsWidgetsAndItsEntries) {
  for (bool byName : {false, true}) {
    SetUp();
    TkxPDFormField* name = Page->GetFormField(1);
    ASSERT_EQ(Page->GetFormFieldCount(), 4);
    if (byName)
      Page->RemoveFormField("Name");
    else
      Page->RemoveFormField(1);
    EXPECT_EQ(Fields(), (std::vector<uint32_t>{10, 11, 15})) << byName;
    EXPECT_EQ(Annots(), (std::vector<uint32_t>{5, 6, 5, 10, 12, 18})) << byName;
    // The widget on page 2 stays; the loop through field 14 ended the walk.
    EXPECT_EQ(Annots(2), (std::vector<uint32_t>{13})) << byName;
    EXPECT_EQ(Page->GetFormFieldCount(), 3) << byName;
    EXPECT_EQ(Page->GetFormField("Name"), nullptr);
    EXPECT_EQ(Doc->GetFormFieldByRef(Object(7)), nullptr);
    EXPECT_EQ(name->GetFieldName(), "Name");
    ExpectSavesClean();
  }
}

TEST_F(AnnotRemovalTest, AKidFieldLeavesItsParentsKids) {
  TkxPDFormField* street = Page->GetFormField("Street");
  ASSERT_NE(street, nullptr);
  // Removing the widget as an annotation removes the field it is.
  Page->RemoveAnnot(street);
  EXPECT_EQ(Refs(Object(11), "Kids"), (std::vector<uint32_t>{}));
  EXPECT_EQ(Fields(), (std::vector<uint32_t>{7, 10, 11, 15}));
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{5, 6, 8, 9, 5, 10, 18}));
  EXPECT_EQ(Page->GetFormFieldCount(), 3);
  ExpectSavesClean();
}

TEST_F(AnnotRemovalTest, SignatureListsFollow) {
  ASSERT_EQ(Doc->GetSigFields()->GetCount(), 1);
  Page->RemoveFormField("Sig");
  EXPECT_EQ(Doc->GetSigFields()->GetCount(), 0);
  EXPECT_EQ(Doc->GetSignatureCount(), 0);
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{5, 6, 8, 9, 5, 12, 18}));
  ExpectSavesClean();
}

TEST_F(AnnotRemovalTest, DirectDictionariesStayUsable) {
  // An annotation written into /Annots itself dies with its entry; the object the
  // caller holds does not.
  Doc = pagetest::LoadText(
      Dir, "direct.pdf",
      pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [<< /Subtype /Text "
                          "/Rect [0 0 1 1] /Contents (direct) /OC << /Type /OCMD >> >> 4 0 R] >>",
                          "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] >>"}));
  Page = Doc->GetPage(1);
  TkxPDAnnot* note = Page->GetAnnots()->GetAnnot(0);
  ASSERT_NE(note->GetOCMD(), nullptr);
  Page->RemoveAnnot(0);
  EXPECT_EQ(note->GetContents(), "direct");
  EXPECT_NE(note->GetOCMD(), nullptr);
  EXPECT_DOUBLE_EQ(note->GetRect()->GetRight(), 1);
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(Page->GetAnnots()->GetCount(), 1);
  ExpectSavesClean();
}

TEST_F(AnnotRemovalTest, RemovingByNameDeletesTheXfaNodes) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  Doc->RemoveFormField(1, "order[0]");
  EXPECT_EQ(Fields(), (std::vector<uint32_t>{7, 10, 11}));
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{5, 6, 8, 9, 5, 10, 12}));
  const auto out = Dir / "xfa.pdf";
  annottest::SaveFull(*Doc, out);
  ASSERT_TRUE(pagetest::QpdfCheckClean(out));
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", out.string(), (Dir / "qdf.pdf").string()})
                .ExitCode,
            0);
  const std::string text = testsupport::ReadFile(Dir / "qdf.pdf");
  EXPECT_EQ(text.find("name=\"order\""), std::string::npos);
  EXPECT_EQ(text.find("<order>"), std::string::npos);
  EXPECT_NE(text.find("<Other>x</Other>"), std::string::npos);
  // No field of that name: nothing changes.
  Doc = pagetest::Load(out);
  Doc->RemoveFormField(1, "nothing");
  Doc->RemoveFormField(1, 9);
  EXPECT_EQ(Doc->GetPage(1)->GetFormFieldCount(), 3);
}

}  // namespace

// Several at once, fields and notes mixed, as one removal each would take them: A (listed
// twice in /Annots), the field Name with its widgets on this page, and Street.
TEST_F(AnnotRemovalTest, SeveralAtOnceAsEachAlone) {
  TkxPDPageAnnots* annots = Page->GetAnnots();
  TkxPDAnnot* a = annots->GetAnnot(0);
  Page->RemoveAnnots({a, Page->GetFormField(1), Page->GetFormField(3), a});
  EXPECT_EQ(Annots(), (std::vector<uint32_t>{6, 10, 18}));
  EXPECT_EQ(Fields(), (std::vector<uint32_t>{10, 11, 15}));
  EXPECT_EQ(Refs(Object(11), "Kids"), std::vector<uint32_t>{});
  EXPECT_EQ(annots->GetCount(), 3);
  EXPECT_EQ(Page->GetFormFieldCount(), 2);
  ExpectSavesClean();
}

// A page of many links loses them all in one pass (bench/annots_bench.sh times 32,768).
TEST(AnnotRemovalScaleTest, APageOfManyLinksLosesThemAll) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  constexpr uint32_t kLinks = 8192;
  std::map<uint32_t, std::string> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                             {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}};
  std::string annots;
  for (uint32_t i = 0; i < kLinks; ++i) {
    const uint32_t number = 4 + i;
    objects[number] = "<< /Type /Annot /Subtype /Link /Rect [10 10 20 20] /A << /S /URI /URI (https://example.org/" +
                      std::to_string(i) + ") >> >>";
    annots += std::to_string(number) + " 0 R ";
  }
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "links.pdf", pagetest::BuildNumberedPdf(objects));
  TkxPDPage* page = doc->GetPage(1);
  ASSERT_EQ(page->GetAnnots()->GetCount(), static_cast<int32_t>(kLinks));
  page->RemoveAnnots(page->GetAnnots()->GetAnnots());
  EXPECT_EQ(page->GetAnnots()->GetCount(), 0);
  const auto out = dir / "none.pdf";
  annottest::SaveFull(*doc, out);
  EXPECT_TRUE(pagetest::QpdfCheckClean(out));
  auto again = pagetest::Load(out);
  EXPECT_EQ(again->GetPage(1)->GetAnnots()->GetCount(), 0);
}
