/*
 * Asks FindFont for fonts by family, style and language, and checks the family, file and flags it
 * fills in. The expected names are literal, so the machine running the tests needs the DejaVu and
 * Liberation fonts installed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fonts/FontMatch.h"

namespace {

using fonts::FindFont;
using fonts::TFontMatch;
using fonts::TFontRequest;

TFontRequest Request(const char* AFamily, bool ABold = false, bool AItalic = false) {
  TFontRequest request;
  request.Family = AFamily;
  request.Bold = ABold;
  request.Italic = AItalic;
  return request;
}

TEST(FontMatch, FindsInstalledFamiliesAndTheirMetricAliases) {
  struct Case {
    const char* Family;
    const char* Expected;
  };
  // An alias still counts as found: "Arial" must yield "Liberation Sans" with FamilyFound true,
  // unlike a fallback.
  for (const Case& c : {Case{"DejaVu Sans", "DejaVu Sans"}, Case{"Arial", "Liberation Sans"},
                        Case{"Times New Roman", "Liberation Serif"}, Case{"Courier New", "Liberation Mono"}}) {
    TFontMatch match;
    ASSERT_TRUE(FindFont(Request(c.Family), match)) << c.Family;
    EXPECT_EQ(match.Family, c.Expected) << c.Family;
    EXPECT_TRUE(match.FamilyFound) << c.Family;
    EXPECT_TRUE(std::filesystem::exists(match.FileName)) << match.FileName;
  }
}

TEST(FontMatch, StyleChoosesTheFace) {
  TFontMatch regular, bold, boldItalic;
  ASSERT_TRUE(FindFont(Request("DejaVu Sans"), regular));
  ASSERT_TRUE(FindFont(Request("DejaVu Sans", true), bold));
  ASSERT_TRUE(FindFont(Request("DejaVu Sans", true, true), boldItalic));
  // Compares file names only, so each of these styles needs a font file of its own.
  EXPECT_NE(regular.FileName, bold.FileName);
  EXPECT_NE(bold.FileName, boldItalic.FileName);
}

TEST(FontMatch, UnknownFamilyFallsBackToAnInstalledFont) {
  // The last name holds bytes that are not valid UTF-8; the lookup must still succeed.
  for (const char* family : {"No Such Font At All", "", "\xff\xfe\x01"}) {
    TFontMatch match;
    ASSERT_TRUE(FindFont(Request(family), match)) << family;
    EXPECT_TRUE(std::filesystem::exists(match.FileName));
    // For an empty name FamilyFound may be either value.
    if (*family) {
      EXPECT_FALSE(match.FamilyFound);
    }
  }
}

TEST(FontMatch, ReportsLanguageCoverage) {
  TFontRequest request = Request("DejaVu Sans");
  request.Language = "ru";
  TFontMatch match;
  ASSERT_TRUE(FindFont(request, match));
  EXPECT_TRUE(match.CoversLanguage);
}

}  // namespace
