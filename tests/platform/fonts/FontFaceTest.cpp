/*
 * Checks font lookup and the data read from a face: metrics, tables, glyphs, widths and family
 * kind, and the errors for unusable data. The tests look fonts up by family name, so DejaVu Sans,
 * the Liberation families and Nimbus Roman must be installed. The exact numbers, such as 2048
 * units per em, belong to those fonts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fonts/FontFace.h"

namespace {

using fonts::TFontFace;

// EXPECT_TRUE records a failed lookup but does not stop the test, so callers assert the result
// before using it.
rtl::RefPtr<TFontFace> Face(const char* AFamily, bool ABold = false) {
  fonts::TFontRequest request;
  request.Family = AFamily;
  request.Bold = ABold;
  rtl::RefPtr<TFontFace> face = fonts::FindFace(request);
  EXPECT_TRUE(face) << AFamily;
  return face;
}

TEST(FontFace, TrueTypeFaceGivesDataMetricsAndGlyphs) {
  auto face = Face("DejaVu Sans");
  ASSERT_TRUE(face);
  EXPECT_TRUE(face->IsTrueType());
  EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
  const fonts::TFontMetrics& m = face->Metrics();
  EXPECT_EQ(m.UnitsPerEm, 2048);
  EXPECT_GT(m.Ascent, 1500);
  // Descent is a positive distance below the baseline, not a negative coordinate.
  EXPECT_GT(m.Descent, 300);
  EXPECT_GT(m.CapHeight, 1000);
  EXPECT_FALSE(m.FixedPitch);
  EXPECT_EQ(m.FamilyKind, fonts::TFamilyKind::Swiss);
  ASSERT_GE(face->FontData().size(), 12u);
  // 00 01 00 00 opens a font with TrueType outlines. memcmp gets the length because the literal
  // contains zero bytes.
  EXPECT_EQ(std::memcmp(face->FontData().data(), "\0\1\0\0", 4), 0);
  EXPECT_EQ(face->TableData("head").size(), 54u);
  EXPECT_TRUE(face->TableData("zzzz").empty());
  const uint32_t a = face->GlyphIndex(U'A');
  EXPECT_NE(a, 0u);
  EXPECT_GT(face->AdvanceWidth(a), 0);
  EXPECT_GT(face->OutlinePointCount(a), 0);
  // Glyph 0 is the missing glyph, the answer for a character the font does not map.
  EXPECT_EQ(face->GlyphIndex(0x10FFFF), 0u);
  EXPECT_EQ(face->AdvanceWidth(0xFFFFFF), 0);
  EXPECT_FALSE(face->UnicodeMap().empty());
  EXPECT_NE(face->GlyphIndex(U'\u0416'), 0u);  // Cyrillic
}

TEST(FontFace, TextWidthAddsAdvances) {
  auto face = Face("Liberation Sans");
  ASSERT_TRUE(face);
  const double one = face->TextWidth(U"A", 1000);
  // The advance of A is 1366 units of 2048 per em, so at size 1000 it is about 667.
  EXPECT_NEAR(one, 1366.0 * 1000 / 2048, 1e-9);
  EXPECT_DOUBLE_EQ(face->TextWidth(U"AA", 1000), 2 * one);
  EXPECT_DOUBLE_EQ(face->TextWidth(U"", 1000), 0);
  EXPECT_GT(face->LineHeight(12), 12);
}

TEST(FontFace, FixedPitchAndSerifFamiliesAreRecognised) {
  auto mono = Face("Liberation Mono");
  auto serif = Face("Liberation Serif");
  ASSERT_TRUE(mono && serif);
  EXPECT_TRUE(mono->Metrics().FixedPitch);
  EXPECT_EQ(mono->Metrics().FamilyKind, fonts::TFamilyKind::Modern);
  EXPECT_EQ(serif->Metrics().FamilyKind, fonts::TFamilyKind::Roman);
}

TEST(FontFace, OpenTypeCffIsNotTrueType) {
  auto face = Face("Nimbus Roman");
  ASSERT_TRUE(face);
  EXPECT_FALSE(face->IsTrueType());
  EXPECT_TRUE(face->IsScalable());
}

TEST(FontFace, DamagedOrMissingDataRaises) {
  EXPECT_THROW(TFontFace::Load("/nonexistent/font.ttf"), fonts::EFontError);
  EXPECT_THROW(TFontFace::LoadFromMemory({}), fonts::EFontError);
  std::vector<uint8_t> garbage(1000, 0x5A);
  EXPECT_THROW(TFontFace::LoadFromMemory(garbage), fonts::EFontError);
  // A real font cut short.
  auto face = Face("DejaVu Sans");
  ASSERT_TRUE(face);
  // The first 200 bytes keep the file header, but the tables further on are gone.
  std::vector<uint8_t> truncated(face->FontData().begin(), face->FontData().begin() + 200);
  EXPECT_THROW(TFontFace::LoadFromMemory(truncated), fonts::EFontError);
}

TEST(FontFace, FacesAreShared) {
  auto first = Face("DejaVu Sans");
  auto second = Face("DejaVu Sans");
  // Compares pointers: two separate requests must yield the same object, not equal copies.
  EXPECT_EQ(first.Get(), second.Get());
}

}  // namespace
