// Font names as the writer and the embedding read them: the standard font of a face
// and style through the alias table, and the family and style of a /BaseFont in its
// PDF and PostScript forms.
#include <gtest/gtest.h>

#include "engine/fonts/PDOwnProgram.h"
#include "engine/fonts/PDWrittenFace.h"

namespace {

using namespace pdcore;

TEST(WrittenFace, StandardFontOfAFaceAndStyle) {
  const TFontStyles none, bold{fsBold}, italic{fsItalic}, both{fsBold, fsItalic};
  struct TCase {
    const char* Face;
    TFontStyles Style;
    const char* Standard;
  };
  const TCase cases[] = {
      {"Arial", none, "Helvetica"},
      {"Arial", bold, "Helvetica-Bold"},
      {"Helvetica", italic, "Helvetica-Oblique"},
      {"Courier New", both, "Courier-BoldOblique"},
      {"Courier", italic, "Courier-Oblique"},
      {"Times New Roman", none, "Times-Roman"},
      {"Times New Roman", italic, "Times-Italic"},
      {"TimesNewRomanPS-BoldMT", italic, "Times-BoldItalic"},
      // The style the name carries joins the description's.
      {"Arial,Bold", italic, "Helvetica-BoldOblique"},
      {"Times", bold, "Times-Bold"},
      {"Symbol", bold, "Symbol"},
      {"ZapfDingbats", none, "ZapfDingbats"},
      {"DejaVu Serif", bold, ""},
      {"", none, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(StandardFontOf(c.Face, c.Style), c.Standard) << c.Face;
}

TEST(OwnProgram, FamilyAndStyleOfABaseFont) {
  struct TCase {
    const char* BaseFont;
    const char* Family;
    bool Bold, Italic;
  };
  const TCase cases[] = {
      {"ArialMT", "Arial", false, false},
      {"Arial,Bold", "Arial", true, false},
      {"Arial-BoldMT", "Arial", true, false},
      {"Arial-ItalicMT", "Arial", false, true},
      {"TimesNewRomanPS-BoldItalicMT", "TimesNewRoman", true, true},
      {"TimesNewRomanPSMT", "TimesNewRoman", false, false},
      {"BookAntiqua,BoldItalic", "BookAntiqua", true, true},
      {"ABCDEF+DejaVuSans-Oblique", "DejaVuSans", false, true},
      {"DejaVu Sans Bold", "DejaVuSans", true, false},
      {"Tahoma", "Tahoma", false, false},
      // Not a subset prefix: kept.
      {"ABCdEF+Font", "ABCdEF+Font", false, false},
  };
  for (const TCase& c : cases) {
    const TkxFontNameParts parts = SplitFontName(c.BaseFont);
    EXPECT_EQ(parts.Family, c.Family) << c.BaseFont;
    EXPECT_EQ(parts.Bold, c.Bold) << c.BaseFont;
    EXPECT_EQ(parts.Italic, c.Italic) << c.BaseFont;
  }
}

}  // namespace
