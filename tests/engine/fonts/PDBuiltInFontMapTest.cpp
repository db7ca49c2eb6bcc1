// The standard-14 fonts: metrics, widths against the metric-compatible URW fonts' .afm
// files for every glyph of the standard encodings, and the alias and system-font tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/fonts/PDBuiltInFontMap.h"
#include "engine/fonts/PDStdFontMap.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

// Looks up fonts and aliases by name and compares the answers with fixed values or with widths
// that ReadAfm parses from installed metric files. A lookup that finds nothing gives a null
// pointer, and an unknown glyph gives -1; both are tested as ordinary results. The table tests
// also check that the tables agree with each other, so a row added to one may need a counterpart
// in another. Only the width comparison reads this directory and needs it installed.
const fs::path kURW = "/usr/share/fonts/type1/urw-base35";

// Glyph name -> advance ("C code ; WX width ; N name ;" lines), the first line of a name.
std::map<std::string, int> ReadAfm(const fs::path& APath) {
  // A file that cannot be opened yields an empty map, which the caller has to check for.
  std::map<std::string, int> widths;
  std::ifstream in(APath);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 tests whether the line starts with "C ", which passes over the header
    // and kerning lines.
    if (line.rfind("C ", 0) != 0) continue;
    std::istringstream words(line);
    std::string word, name;
    int width = -1;
    // For "C 65 ; WX 667 ; N A ;" this finds width 667 and name A. The value is consumed together
    // with its key, so in "N N ;" the glyph called N is not taken for another key.
    while (words >> word) {
      if (word == "WX") words >> width;
      else if (word == "N") words >> name;
    }
    // A line lacking a name or a width is dropped. The initial -1 marks a width that was not
    // found.
    if (!name.empty() && width >= 0) widths.emplace(name, width);
  }
  return widths;
}

}  // namespace

TEST(PDBuiltInFontMap, Metrics) {
  const auto helvetica = TkxBuiltInFont::MakeBuiltInFont("Helvetica");
  ASSERT_TRUE(helvetica);
  EXPECT_EQ(helvetica->GetName(), "Helvetica");
  EXPECT_EQ(helvetica->GetAscent(), 718);
  EXPECT_EQ(helvetica->GetDescent(), -207);
  // Left, bottom, right, top in Left, Top, Right, Bottom.
  EXPECT_EQ(helvetica->GetBBox().GetLeft(), -166);
  EXPECT_EQ(helvetica->GetBBox().GetTop(), -225);
  EXPECT_EQ(helvetica->GetBBox().GetRight(), 1000);
  EXPECT_EQ(helvetica->GetBBox().GetBottom(), 931);
  EXPECT_EQ(helvetica->GetEncodingName(), "StandardEncoding");
  EXPECT_EQ(helvetica->FDefaultBaseEnc, StandardEncoding());
  EXPECT_EQ(helvetica->GetWidth("A"), 667);
  EXPECT_EQ(helvetica->GetWidth("a"), 556);
  EXPECT_EQ(helvetica->GetWidth("Euro"), 556);
  EXPECT_EQ(helvetica->GetWidth(""), -1);
  // The name a20 exists in ZapfDingbats, where it is 846 wide, so glyph names are looked up within
  // one font and not across all of them.
  EXPECT_EQ(helvetica->GetWidth("a20"), -1);
  const auto symbol = TkxBuiltInFont::MakeBuiltInFont("Symbol");
  EXPECT_EQ(symbol->GetEncodingName(), "CustomEncoding");
  EXPECT_EQ(symbol->FDefaultBaseEnc, SymbolEncoding());
  EXPECT_EQ(TkxBuiltInFont::MakeBuiltInFont("ZapfDingbats")->FDefaultBaseEnc, ZapfDingbatsEncoding());
  EXPECT_EQ(TkxBuiltInFont::MakeBuiltInFont("ZapfDingbats")->GetWidth("a20"), 846);
  // The name must match exactly: other case, a trailing space and an alias all give null. Aliases
  // such as Arial have to go through FindStdFontAlias first.
  for (const char* name : {"Arial", "helvetica", "Helvetica ", ""}) EXPECT_EQ(TkxBuiltInFont::MakeBuiltInFont(name), nullptr);
  for (const char* name : BuiltInFonts) {
    const auto font = TkxBuiltInFont::MakeBuiltInFont(name);
    ASSERT_TRUE(font) << name;
    EXPECT_EQ(font->GetName(), name);
    EXPECT_GT(font->GetAscent(), 0);
    EXPECT_LT(font->GetDescent(), 0);
  }
}

TEST(PDBuiltInFontMap, WidthsEqualTheURWMetrics) {
  if (!fs::is_directory(kURW)) PD_SKIP_OR_FAIL("fonts-urw-base35 is not installed");
  const std::pair<const char*, const char*> files[] = {
      {"Courier", "NimbusMonoPS-Regular"}, {"Courier-Bold", "NimbusMonoPS-Bold"},
      {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"}, {"Courier-Oblique", "NimbusMonoPS-Italic"},
      {"Helvetica", "NimbusSans-Regular"}, {"Helvetica-Bold", "NimbusSans-Bold"},
      {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"}, {"Helvetica-Oblique", "NimbusSans-Italic"},
      {"Symbol", "StandardSymbolsPS"}, {"Times-Bold", "NimbusRoman-Bold"}, {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
      {"Times-Italic", "NimbusRoman-Italic"}, {"Times-Roman", "NimbusRoman-Regular"}, {"ZapfDingbats", "D050000L"}};
  // The four Latin tables overlap, so a glyph such as A is checked once for each table that
  // contains it.
  const TkxEncodingArray* latin[] = {&StandardEncoding(), &WinAnsiEncoding(), &MacRomanEncoding(), &PDFDocEncoding()};
  for (const auto& [name, file] : files) {
    const auto afm = ReadAfm(kURW / (std::string(file) + ".afm"));
    // Stops here when a file is missing or unreadable, as every glyph would otherwise be reported
    // as a wrong width.
    ASSERT_FALSE(afm.empty()) << file;
    const auto font = TkxBuiltInFont::MakeBuiltInFont(name);
    std::vector<const TkxEncodingArray*> tables(std::begin(latin), std::end(latin));
    // The two symbol fonts use glyph names of their own, so their single table replaces the Latin
    // ones.
    if (std::string(name) == "Symbol") tables = {&SymbolEncoding()};
    if (std::string(name) == "ZapfDingbats") tables = {&ZapfDingbatsEncoding()};
    size_t checked = 0;
    for (const TkxEncodingArray* table : tables) {
      for (const std::string& glyph : *table) {
        // Empty entries are codes to which the encoding assigns no glyph.
        if (glyph.empty()) continue;
        const auto it = afm.find(glyph);
        // The check works in both directions: a glyph in the file must have the same width, and
        // one absent from it must give -1, so an extra glyph in the built-in table fails too.
        EXPECT_EQ(font->GetWidth(glyph), it == afm.end() ? -1 : it->second) << name << " " << glyph;
        checked += it != afm.end();
      }
    }
    // Guards against passing with hardly any glyph compared, for instance when the names in a file
    // no longer match. It counts table entries, not distinct glyphs.
    EXPECT_GT(checked, 180u) << name;
  }
}

TEST(PDStdFontMap, AliasesTakeTheFirstMatchingRow) {
  EXPECT_EQ(StdFontMapTable.size(), 49u);
  // Each alias must lead to a font that can really be built, or resolving it would end in a null
  // font.
  for (const TkxStdFontMapEntry& entry : StdFontMapTable)
    EXPECT_TRUE(TkxBuiltInFont::MakeBuiltInFont(entry.ProperName)) << entry.ProperName;
  struct Case {
    const char* Name;
    const char* Alternate;  // null: no row
    const char* Proper;
  };
  // A name may match either column. "Helvetica" is a proper name and gets the first row that leads
  // to it, the Arial one, while "Arial,Bold" matches as an alternate. ZapfDingbats is a built-in
  // font but has no row, and "arial" fails because case counts.
  const Case cases[] = {
      {"Helvetica", "Arial", "Helvetica"},
      {"Helvetica-Bold", "Arial,Bold", "Helvetica-Bold"},
      {"Helvetica-BoldOblique", "Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"Helvetica-Oblique", "Arial,Italic", "Helvetica-Oblique"},
      {"Courier", "CourierNew", "Courier"},
      {"Courier-BoldOblique", "CourierNew,BoldItalic", "Courier-BoldOblique"},
      {"Symbol", "Symbol,Bold", "Symbol"},
      {"Times-Roman", "TimesNewRoman", "Times-Roman"},
      {"Times-Italic", "TimesNewRoman,Italic", "Times-Italic"},
      {"Arial,Bold", "Arial,Bold", "Helvetica-Bold"},
      {"TimesNewRomanPSMT,BoldItalic", "TimesNewRomanPSMT,BoldItalic", "Times-BoldItalic"},
      {"ZapfDingbats", nullptr, nullptr},
      {"arial", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const TkxStdFontMapEntry* entry = FindStdFontAlias(c.Name);
    // Cases without a row end here, since the checks below read through the pointer.
    if (!c.Alternate) {
      EXPECT_EQ(entry, nullptr) << c.Name;
      continue;
    }
    ASSERT_TRUE(entry) << c.Name;
    EXPECT_STREQ(entry->AlternateName, c.Alternate);
    EXPECT_STREQ(entry->ProperName, c.Proper);
  }
}

TEST(PDStdFontMap, SystemFontNames) {
  // Both tables must list the fonts in the same order, so a change of order in one has to be made
  // in the other.
  for (size_t i = 0; i < BuiltInFonts.size(); ++i) EXPECT_STREQ(StdToSystemFontTable[i].StandardName, BuiltInFonts[i]);
  EXPECT_STREQ(FindSystemFontName("Courier"), "CourierNew");
  EXPECT_STREQ(FindSystemFontName("Helvetica-BoldOblique"), "ArialBoldItalic");
  EXPECT_STREQ(FindSystemFontName("ZapfDingbats"), "ArialUnicodeMS");
  // The lookup goes from standard names to system names only, so a system-style name is not found.
  EXPECT_EQ(FindSystemFontName("Arial"), nullptr);
}
