/*
 * Checks the conversion between measurement units, the size, crop box and rotation read for a
 * page, and the transition entries written into page dictionaries. The page tests share one small
 * document whose three pages state their boxes in different ways, and the results are compared
 * with values worked out by hand or with the exact text of the written objects.
 */
#include "legacy/kxPageBoxes.h"

#include <gtest/gtest.h>

#include "legacy/kxConsts.h"
#include "legacy/kxPDFDoc.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"

using namespace legacy;
using legacytest::LoadBytes;
using legacytest::TPdfBuilder;

namespace {

// Page 1 inherits its box from the page tree, page 2 has a crop box and a rotation above 360, and
// page 3 gives both box and rotation through references.
std::string ThreePages() {
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  b.Object(4, "<< /Type /Page /Parent 2 0 R /CropBox [36 36 576 756] /Rotate 450 >>");
  b.Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox 6 0 R /Rotate 7 0 R >>");
  b.Object(6, "[0 0 595.2744 841.8]");
  b.Object(7, "90");
  b.XRef("/Root 1 0 R");
  return b.Data();
}

}  // namespace

TEST(kxPageBoxesTest, UnitConversions) {
  // The factor is 2.83464 points per millimetre: 210 * 2.83464 = 595.2744. The exact 72 / 25.4
  // would give about 595.2756 and miss the tolerance.
  EXPECT_NEAR(UnitToPoints(muMM, 210), 595.2744, 1e-9);
  EXPECT_NEAR(PointsToUnit(595.2744, muMM), 210, 1e-9);
  EXPECT_DOUBLE_EQ(PointsToUnit(612, muInches), 8.5);
  EXPECT_DOUBLE_EQ(PointsToUnit(792, muTwips), 15840);
  EXPECT_DOUBLE_EQ(PointsToUnit(72, muPixels), ScreenPixelsPerInch);
  EXPECT_DOUBLE_EQ(UnitToPoints(muPixels, ScreenPixelsPerInch), 72);
  for (TkxMeasurementUnit u : {muPixels, muPoints, muInches, muMM, muTwips})
    EXPECT_NEAR(UnitToPoints(u, PointsToUnit(123.5, u)), 123.5, 1e-9);
}

TEST(kxPageBoxesTest, SizesBoxesAndRotation) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, ThreePages()));
  const TkxPageSize LLetter = LDoc.GetPageSize(1, muInches);
  EXPECT_DOUBLE_EQ(LLetter.Width, 8.5);
  EXPECT_DOUBLE_EQ(LLetter.Height, 11);
  EXPECT_DOUBLE_EQ(LDoc.GetPageSize(1, muTwips).Width, 12240);
  EXPECT_DOUBLE_EQ(LDoc.GetPageSize(1, muPixels).Width, 612.0 * ScreenPixelsPerInch / 72);
  const TkxPageSize LCropped = LDoc.GetPageSize(2, muPoints);
  // The crop box decides the size: 576 - 36 = 540 wide and 756 - 36 = 720 high.
  EXPECT_DOUBLE_EQ(LCropped.Width, 540);
  EXPECT_DOUBLE_EQ(LCropped.Height, 720);
  EXPECT_EQ(LDoc.GetPageCropBox(2, muPoints), (TkxPageBox{36, 36, 576, 756}));
  EXPECT_NEAR(LDoc.GetPageSize(3, muMM).Width, 210, 1e-9);
  EXPECT_EQ(LDoc.GetPageRotate(1), 0);
  // The rotation comes back as stored, not reduced to 90.
  EXPECT_EQ(LDoc.GetPageRotate(2), 450);
  EXPECT_EQ(LDoc.GetPageRotate(3), 90);
  EXPECT_THROW(LDoc.GetPageRotate(0), EInvalidPageError);
  EXPECT_THROW(LDoc.GetPageRotate(4), EInvalidPageError);
  // A page out of range raises a list error here, not the EInvalidPageError that GetPageRotate
  // raises.
  EXPECT_THROW(LDoc.GetPageSize(4, muPoints), rtl::EListError);
}

TEST(kxPageBoxesTest, TransitionsAreWrittenIntoTheRange) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, ThreePages()));
  LDoc.SetPageTransitionEffect("1-2", 3, teWipeLeftToRight);
  auto Page = [&](int n) { return AsKind<TkxPDFDictObject>(LDoc.Pages[n - 1]->Value.get()); };
  for (int n : {1, 2}) {
    EXPECT_EQ(ObjectText(Page(n)->GetValue("/Dur"), nullptr), "3.0000000000");
    EXPECT_EQ(ObjectText(Page(n)->GetValue("/Trans"), nullptr),
              "<<\r\n/Type /Trans\r\n/D 3.0000000000\r\n/S /Wipe\r\n/Di 0\r\n>>");
  }
  EXPECT_EQ(Page(3)->GetValue("/Trans"), nullptr);
  // The range runs past page 3. It is rejected before page 3, which lies inside it, is touched.
  EXPECT_THROW(LDoc.SetPageTransitionEffect("2-9", 1, teDissolve), EInvalidPageError);
  EXPECT_EQ(Page(3)->GetValue("/Trans"), nullptr);

  // Effect 17 gives the same entries as effect 0.
  struct Case {
    int Effect;
    const char* Entries;
  } LCases[] = {{0, "/S /R"},
                {17, "/S /R"},
                {1, "/S /Split\r\n/Dm /H\r\n/M /I"},
                {4, "/S /Split\r\n/Dm /V\r\n/M /O"},
                {6, "/S /Blinds\r\n/Dm /V"},
                {8, "/S /Box\r\n/M /O"},
                {12, "/S /Wipe\r\n/Di 270"},
                {13, "/S /Dissolve"},
                {16, "/S /Glitter\r\n/Di 315"}};
  for (const Case& c : LCases)
    EXPECT_EQ(ObjectText(TkxCustomPDFDocument::CreateTransition(static_cast<TkxTransitionEffect>(c.Effect), 1).get(), nullptr),
              std::string("<<\r\n/Type /Trans\r\n/D 1.0000000000\r\n") + c.Entries + "\r\n>>")
        << c.Effect;
}
