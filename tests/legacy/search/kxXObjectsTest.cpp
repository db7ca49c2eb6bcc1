/*
 * Looks up XObject names in a page's resources and in those of the forms they lead to. The fixture
 * loads one small document from memory before each test, and FoundNumber reduces a lookup to an
 * object number, which tells entries of the same name apart.
 */
#include "legacy/search/kxXObjects.h"

#include <gtest/gtest.h>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "platform/rtl/Classes.h"
#include "tests/legacy/LegacyPdfBuilder.h"

using namespace legacy;

namespace {

class XObjectDocument : public ::testing::Test {
protected:
  void SetUp() override {
    legacytest::TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Fx1 5 0 R /Im1 7 0 R >> >> >>");
    // Two forms whose resources name each other: a cycle.
    b.Stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Fx2 6 0 R /Im1 8 0 R >> >>", "");
    b.Stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Fx1 5 0 R >> >>", "");
    b.Stream(7, "/Type /XObject /Subtype /Image /Width 1 /Height 1", "x");
    b.Stream(8, "/Type /XObject /Subtype /Image /Width 1 /Height 1", "y");
    b.XRef("/Root 1 0 R");
    rtl::TMemoryStream data;
    data.WriteBuffer(b.Data().data(), static_cast<int64_t>(b.Data().size()));
    // Writing leaves the position after the last byte, so it goes back to the start before
    // loading.
    data.SetPosition(0);
    ASSERT_TRUE(Doc.LoadFromStream(data));
    Page = Doc.Pages.at(0)->Value.get();
  }

  // FindXObject gives the reference itself, not its target; -1 means that nothing, or no
  // reference, came back.
  int32_t FoundNumber(std::string_view AName) {
    auto found = FindXObject(Doc, Page, AName);
    const auto* ref = AsKind<TkxPDFIndirectReference>(found.get());
    return ref ? ref->ObjectNumber : -1;
  }

  TkxExProPDFDocument Doc;
  // Owned by Doc and set once loading has succeeded.
  TkxPDFObject* Page = nullptr;
};

// Object 5 comes first on the page and has an /Im1 of its own, object 8; entering forms before
// checking the page's own names would give 8.
TEST_F(XObjectDocument, DirectEntryWinsOverNestedOnes) { EXPECT_EQ(FoundNumber("/Im1"), 7); }

TEST_F(XObjectDocument, NestedEntryIsFound) { EXPECT_EQ(FoundNumber("/Fx2"), 6); }

TEST_F(XObjectDocument, ResourceCycleEnds) { EXPECT_EQ(FoundNumber("/Missing"), -1); }

TEST_F(XObjectDocument, OwnerWithoutResources) {
  TkxPDFDictObject empty;
  EXPECT_EQ(FindXObject(Doc, &empty, "/Fx1"), nullptr);
  EXPECT_EQ(FindXObject(Doc, nullptr, "/Fx1"), nullptr);
}

}  // namespace
