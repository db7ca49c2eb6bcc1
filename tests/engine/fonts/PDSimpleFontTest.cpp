// Simple fonts read from their dictionaries: names and aliases, standard metrics, the
// descriptor, encodings and /Differences, widths and their fallbacks, the code each kind
// of font gives the devices, Unicode text, Type 3 procedures and bounds.
#include <gtest/gtest.h>

#include "engine/fonts/Font.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDCIDFont.h"
#include "engine/fonts/PDFontLimits.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/fonts/FontObjectTestSupport.h"

using namespace pdcore;
using fonttest::Decode;
using fonttest::TFontObjects;

namespace {

// The tests write small font dictionaries as PDF text, let TFontObjects make fonts of them and
// compare what the fonts report. Where a file has several objects, they are keyed by object
// number: Make takes the number of the font, and references such as 11 0 R lead from it to
// descriptors, streams and CMaps. Decode runs bytes through a font and gives back the shown
// character with its width, code and glyph name. Simple returns a reference into the font it is
// given, so the tests keep the owning pointer in a local for as long as they use that reference.
TkxPD8bitFont& Simple(const std::unique_ptr<TkxPDFont>& AFont) {
  auto* font = dynamic_cast<TkxPD8bitFont*>(AFont.get());
  EXPECT_NE(font, nullptr);
  return *font;
}

// The font name is fixed to /Foo, so the test that is about the descriptor's name writes its
// dictionary out in full.
std::string Descriptor(const std::string& AEntries) {
  return "<< /Type /FontDescriptor /FontName /Foo " + AEntries + " >>";
}

}  // namespace

TEST(PDSimpleFontTest, MakeFontChoosesTheObjectBySubtype) {
  const std::pair<const char*, TkxPDFontType> kinds[] = {
      {"Type1", Type1}, {"MMType1", Type1}, {"Type1C", Type1C}, {"Type3", Type3}, {"TrueType", TrueType},
      {"OpenType", UnknowType}};
  for (const auto& [subtype, type] : kinds) {
    TFontObjects objects("<< /Type /Font /Subtype /" + std::string(subtype) + " /BaseFont /Foo >>");
    auto font = objects.Make();
    ASSERT_NE(font, nullptr) << subtype;
    EXPECT_EQ(font->GetFontType(), type) << subtype;
    EXPECT_FALSE(font->IsCIDFont());
    EXPECT_EQ(font->GetTag(), "F1");
    EXPECT_TRUE(font->Matches("F1"));
    EXPECT_NE(font->Clone(), nullptr);
  }
  TFontObjects type0("<< /Type /Font /Subtype /Type0 /BaseFont /Foo >>");
  EXPECT_TRUE(type0.Make()->IsCIDFont());
  // Without a /Subtype no font is made at all, unlike the OpenType subtype above, which still
  // gives an object, of type UnknowType.
  TFontObjects none("<< /Type /Font /BaseFont /Foo >>");
  EXPECT_EQ(none.Make(), nullptr);
}

TEST(PDSimpleFontTest, StandardNamesTakeTheirAliasAndMetrics) {
  struct TCase {
    const char* BaseFont;
    const char* Name;
    double Ascent;
    // In text space, thousandths of the metrics divided by 1000: 667 becomes 0.667. A value of -1
    // skips the width check.
    double WidthOfA;
  };
  // Name is what the font reports, which need not be its /BaseFont: Helvetica comes back as Arial,
  // while CourierNewPSMT is kept. In the third row #20 and #09 are the PDF escapes for a space and
  // a tab.
  const TCase cases[] = {
      {"Helvetica", "Arial", 0.718, 0.667},           // the proper name's first row
      {"Arial,Bold", "Arial,Bold", 0.718, 0.722},     // Helvetica-Bold's metrics
      {"Times-Roman#20#09", "TimesNewRoman", 0.683, 0.722},  // blanks after the name do not count
      {"CourierNewPSMT", "CourierNewPSMT", 0.629, 0.6},
      {"ZapfDingbats", "ZapfDingbats", 0.820, -1},     // no row
      {"Arial-Black", "Arial-Black", 0.95, -1},        // no standard metrics
  };
  for (const TCase& c : cases) {
    TFontObjects objects("<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(c.BaseFont) + " >>");
    auto font = objects.Make();
    EXPECT_EQ(font->GetName(), c.Name) << c.BaseFont;
    EXPECT_NEAR(font->GetAscent(), c.Ascent, 1e-9) << c.BaseFont;
    if (c.WidthOfA > 0) {
      EXPECT_NEAR(Decode(*font, "A").Dx, c.WidthOfA, 1e-9) << c.BaseFont;
    }
  }
  // A name outside the standard ones reports a substitute base font, the default descent and an
  // identity matrix. The standard font below has no matrix at all, so callers have to be ready for
  // null.
  TFontObjects unknown("<< /Type /Font /Subtype /Type1 /BaseFont /Foo >>");
  auto font = unknown.Make();
  EXPECT_EQ(font->GetBaseFont(), "Arial Unicode MS");
  EXPECT_EQ(font->GetDescent(), kxDefaultFontDescent);
  ASSERT_NE(font->GetFontMatrix(), nullptr);
  EXPECT_TRUE(font->GetFontMatrix()->IsIdentity());
  TFontObjects helvetica("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  auto standard = helvetica.Make();
  EXPECT_EQ(standard->GetFontMatrix(), nullptr);
  EXPECT_NEAR(standard->GetFontBox().GetLeft(), -0.166, 1e-9);
  // Bottom holds the larger y: Helvetica's box reaches up to 931 thousandths above the baseline.
  EXPECT_NEAR(standard->GetFontBox().GetBottom(), 0.931, 1e-9);
}

TEST(PDSimpleFontTest, DescriptorEntries) {
  // The numbers go in tens: font 10 has descriptor 11, font 20 has descriptor 21 and so on.
  // Program stream 12 serves both font 10 and font 20.
  TFontObjects objects(std::map<uint32_t, std::string>{
      {10, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Foo /FontDescriptor 11 0 R >>"},
      {11, Descriptor("/Flags 32 /FontFile2 12 0 R /MissingWidth 249.6 /Ascent 0 /Descent 200 /FontBBox [1 2 3 4]")},
      {12, pagetest::StreamObject("program")},
      {20, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDE+Foo /FontDescriptor 21 0 R >>"},
      {21, Descriptor("/FontFile 12 0 R /FontFile2 12 0 R")},
      {30, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 31 0 R >>"},
      {31, Descriptor("/FontFile3 32 0 R")},
      {32, pagetest::StreamObject("cff", "/Subtype /Type1C")},
      {40, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 41 0 R >>"},
      // A program that is not a reference is no program (streams are indirect).
      {41, Descriptor("/FontFile << /Length 0 >> /Flags 4")},
      {50, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 51 0 R >>"},
      {51, Descriptor("/FontFile3 52 0 R")},
      {52, pagetest::StreamObject("x", "/Subtype /Foo")},
  });
  auto subset = objects.Make(10);
  // Six capitals and a plus before the name mark a subset.
  EXPECT_EQ(subset->GetEmbeddingType(), etSubset);
  EXPECT_EQ(subset->GetFontType(), TrueType);
  // Rounded to the nearest whole number: 249.6 gives 250, where cutting off the fraction would
  // give 249.
  EXPECT_EQ(subset->GetMissingWidth(), 250);
  EXPECT_EQ(subset->GetAscent(), kxDefaultFontAscent);  // 0 leaves it
  // The file has a positive /Descent of 200. It is scaled to 0.2 and its sign turned, so that a
  // descent lies below the baseline however the file writes it.
  EXPECT_NEAR(subset->GetDescent(), -0.2, 1e-12);
  EXPECT_EQ(subset->GetFontBox().GetRight(), 3);
  EXPECT_EQ(subset->GetFlags(), 32u);
  ASSERT_NE(subset->GetEmbeddedFontStream(), nullptr);
  // The seven bytes of the word program, the content of stream 12.
  EXPECT_EQ(subset->GetEmbeddedFontStream()->GetSize(), 7);
  EXPECT_TRUE(subset->HasEmbeddedProgram());
  auto both = objects.Make(20);
  EXPECT_EQ(both->GetEmbeddingType(), etFull);  // five letters before the plus
  EXPECT_EQ(both->GetFontType(), Type1);       // /FontFile first, whatever the subtype
  // Descriptor 21 has no /Flags, and the flags then default to serif.
  EXPECT_EQ(both->GetFlags(), kxFontFlagSerif);
  // The /Subtype of the /FontFile3 stream decides here, over the /Type1 of the font dictionary.
  EXPECT_EQ(objects.Make(30)->GetFontType(), Type1C);
  auto direct = objects.Make(40);
  EXPECT_EQ(direct->GetEmbeddedFontStream(), nullptr);
  EXPECT_EQ(direct->GetEmbeddingType(), etNone);
  auto unknownProgram = objects.Make(50);
  // A program of an unknown kind still counts as embedded, but no stream is handed out. An
  // embedding type other than etNone is therefore no promise that GetEmbeddedFontStream gives
  // something.
  EXPECT_EQ(unknownProgram->GetEmbeddingType(), etFull);
  EXPECT_EQ(unknownProgram->GetEmbeddedFontStream(), nullptr);
}

TEST(PDSimpleFontTest, SystemFontNamesAndStyleOfFontsWithoutPrograms) {
  struct TCase {
    const char* FontName;
    const char* Embedded;
    bool Bold;
    bool Italic;
  };
  // Name and style both come from the descriptor's /FontName, not from /BaseFont, which is /Foo in
  // each case. The style is read from the words in the name, as /Flags 32 says nothing of bold or
  // italic.
  const TCase cases[] = {{"Courier", "CourierNew", false, false},
                         {"Arial,BoldItalic", "Arial,BoldItalic", true, true},
                         {"Helvetica-Bold", "Helvetica-Bold", true, false},
                         {"SymbolMT", "Symbol", false, false}};
  for (const TCase& c : cases) {
    TFontObjects objects(std::map<uint32_t, std::string>{
        {10, "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor 11 0 R >>"},
        {11, "<< /Type /FontDescriptor /FontName /" + std::string(c.FontName) + " /Flags 32 >>"}});
    auto font = objects.Make();
    EXPECT_EQ(font->GetEmbeddedFontName(), c.Embedded) << c.FontName;
    EXPECT_EQ(font->IsBold(), c.Bold) << c.FontName;
    EXPECT_EQ(font->IsItalic(), c.Italic) << c.FontName;
  }
}

TEST(PDSimpleFontTest, EncodingChoiceAndDifferences) {
  // In /Differences a number sets the code and the names after it take that code and the ones
  // following: /a is 65 and /b is 66. Codes run from 0 to 255, so 300 for /c, 256 for /e and -1
  // for /f have no place, and /d at 255 must survive its neighbours.
  TFontObjects objects(std::map<uint32_t, std::string>{
      {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /BaseEncoding /MacRomanEncoding "
           "/Differences [65 /a /b 300 /c 255 /d /e -1 /f] >> >>"},
      {11, "<< /Type /Font /Subtype /TrueType /BaseFont /Foo >>"},
      {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 13 0 R /Encoding /StandardEncoding >>"},
      {13, Descriptor("/Flags 4")},
      {14, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats /Encoding << /Differences [52 /four] >> >>"},
      {15, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo >>"},
      {16, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}});
  auto customFont = objects.Make(10);
  TkxPD8bitFont& custom = Simple(customFont);
  EXPECT_EQ(custom.GetEncoding(65), "a");
  EXPECT_EQ(custom.GetEncoding(66), "b");
  EXPECT_EQ(custom.GetEncoding(255), "d");
  EXPECT_EQ(custom.GetEncoding(67), "C");  // from the base encoding
  EXPECT_EQ(custom.GetEncodingName(), "CustomEncoding");
  EXPECT_EQ(custom.GetBaseEncoding(), "MacRomanEncoding");
  EXPECT_TRUE(custom.IsMacRomanEnc());
  EXPECT_TRUE(custom.GetHasDifferences());
  auto trueType = objects.Make(11);
  // With no /Encoding in the dictionary this TrueType font reads its codes by WinAnsiEncoding.
  // GetHasEncoding tells the two situations apart, since the encoding name alone does not.
  EXPECT_EQ(Simple(trueType).GetEncoding(0x80), "Euro");
  EXPECT_EQ(trueType->GetEncodingName(), "WinAnsiEncoding");
  EXPECT_FALSE(Simple(trueType).GetHasEncoding());
  // A symbolic font takes no standard encoding (its program's is its own).
  auto symbolic = objects.Make(12);
  EXPECT_EQ(Simple(symbolic).GetEncoding(65), "");
  auto zapf = objects.Make(14);
  // Without a /BaseEncoding the differences are laid over the font's built-in encoding: 0x21 keeps
  // a1 and only 52 is replaced.
  EXPECT_EQ(Simple(zapf).GetEncoding(0x21), "a1");
  EXPECT_EQ(Simple(zapf).GetEncoding(52), "four");
  auto standard = objects.Make(15);
  // Code 0x60 tells the encodings apart: it is quoteleft in StandardEncoding and grave in
  // WinAnsiEncoding.
  EXPECT_EQ(Simple(standard).GetEncoding(0x60), "quoteleft");  // StandardEncoding
  EXPECT_EQ(objects.Make(16)->GetEncodingName(), "WinAnsiEncoding");
}

TEST(PDSimpleFontTest, WidthsFromTheArrayAndTheirFallbacks) {
  // Makes a file with one font. /Foo has no standard metrics, so the widths can come only from the
  // entries given or from a fallback. The descriptor is written, and referred to, only when it has
  // entries.
  const auto fileOf = [](const std::string& AEntries, const std::string& ADescriptor = "") {
    std::map<uint32_t, std::string> objects = {
        {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo " + AEntries +
                 (ADescriptor.empty() ? "" : " /FontDescriptor 11 0 R") + " >>"}};
    if (!ADescriptor.empty()) objects[11] = Descriptor(ADescriptor);
    return std::make_unique<TFontObjects>(objects);
  };
  // Codes 32 to 126 are 95 codes, so the array itself is complete. An answer of 0.5 would mean it
  // was used, and 0.3 means the missing width was taken.
  std::string widths95;
  for (int i = 0; i < 95; ++i) widths95 += "500 ";
  // No /LastChar: no width is taken from the array.
  EXPECT_NEAR(fileOf("/FirstChar 32 /Widths [" + widths95 + "]", "/MissingWidth 300")->Make()->GetCharWidth(40), 0.3,
              1e-12);
  {
    // Ten widths for a range of 95 codes. Code 41 has index 41 - 32 = 9, the last width, 700; code
    // 42 is in the range but past the end of the array and gets 0.
    auto file = fileOf("/FirstChar 32 /LastChar 126 /Widths [500 500 500 500 500 500 500 500 500 700]");
    auto font = file->Make();
    EXPECT_NEAR(font->GetCharWidth(41), 0.7, 1e-12);
    EXPECT_EQ(font->GetCharWidth(42), 0);
    EXPECT_FALSE(font->IsFixedWidth());
  }
  // Equal widths are enough to make a font fixed width; no flag says so here.
  EXPECT_TRUE(fileOf("/FirstChar 65 /LastChar 66 /Widths [600 600]")->Make()->IsFixedWidth());
  // Without /Widths nor standard name: the standard font the flags choose.
  EXPECT_NEAR(fileOf("", "/Flags 33")->Make()->GetCharWidth('i'), 0.6, 1e-12);    // Courier
  // The width of i differs in all three fonts. In /Flags 1 is fixed pitch and 2 is serif, so 33
  // leads to Courier, 34 to Times-Roman and 32, with neither bit, to Helvetica.
  EXPECT_NEAR(fileOf("", "/Flags 34")->Make()->GetCharWidth('i'), 0.278, 1e-12);  // Times-Roman
  EXPECT_NEAR(fileOf("", "/Flags 32")->Make()->GetCharWidth('i'), 0.222, 1e-12);  // Helvetica
  {
    // A standard font's width by name; a name it lacks takes the width of its Unicode
    // value's glyph; codes without glyphs the missing width.
    TFontObjects file("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences "
                      "[65 /uni00E9 /notaglyph] >> >>");
    auto font = file.Make();
    // The metrics have no glyph called uni00E9, but the name stands for U+00E9, so the width of
    // eacute, 556, is taken. /notaglyph at code 66 stands for no character and gets 0.
    EXPECT_NEAR(font->GetCharWidth(65), 0.556, 1e-12);
    EXPECT_EQ(font->GetCharWidth(66), 0);
    EXPECT_EQ(font->GetCharWidth(1), 0);
    // A code beyond one byte is accepted and has no width.
    EXPECT_EQ(font->GetCharWidth(300), 0);
  }
  {
    // Type 3 widths stay in glyph space.
    TFontObjects file("<< /Type /Font /Subtype /Type3 /FirstChar 65 /LastChar 65 /Widths [500] "
                      "/FontMatrix [0.001 0 0 0.001 0 0] >>");
    // Other fonts would give 0.5 for the same array. Here the caller still has to apply
    // /FontMatrix: 500 times 0.001 is 0.5.
    EXPECT_EQ(file.Make()->GetCharWidth(65), 500);
  }
}

// The code each kind of simple font gives the devices, and the glyph name it reports.
TEST(PDSimpleFontTest, CodeRuleOfEachKindOfFont) {
  struct TCase {
    const char* Name;
    // What follows /Subtype in the dictionary, so it has to begin with the name of the subtype.
    std::string Font;
    std::string Descriptor;
    uint8_t Byte;
    int32_t Code;
    const char* CharName;
  };
  // In the first row StandardEncoding names byte 0xAE fi, which is U+FB01. In SymbolDifferences
  // byte 0x41 is named alpha, and alpha has the code 0x61 in Symbol, so that is the code given. A
  // name without a Unicode value, such as g123, gives code 0 but is still reported as the glyph
  // name.
  const TCase cases[] = {
      // Type 1 family: the Unicode value of the glyph name; symbolic without a name: the byte.
      {"Type1ByName", "/Type1 /BaseFont /Helvetica", "", 0xAE, 0xFB01, "fi"},
      {"Type1SymbolicWithoutName", "/Type1 /BaseFont /Foo", "/Flags 4", 0x41, 0x41, ""},
      {"Type1NameWithoutValue", "/Type1 /BaseFont /Foo /Encoding << /Differences [65 /g123] >>", "", 0x41, 0, "g123"},
      // Symbol: the byte, or the Symbol code of the name's value.
      {"Symbol", "/Type1 /BaseFont /Symbol", "", 0x61, 0x61, "alpha"},
      {"SymbolDifferences", "/Type1 /BaseFont /Symbol /Encoding << /Differences [65 /alpha] >>", "", 0x41, 0x61,
       "alpha"},
      {"ZapfFour", "/Type1 /BaseFont /ZapfDingbats /Encoding << /Differences [52 /four] >>", "", 52, 0x2714, "four"},
      {"Type3", "/Type3 /Encoding << /Differences [65 /Aacute] >>", "", 0x41, 0xC1, "Aacute"},
      // TrueType with differences: the name's value; without: the name's value unless
      // symbolic, named Symbol or embedded; no glyph names.
      {"TrueTypeDifferences", "/TrueType /BaseFont /Foo /Encoding << /Differences [66 /Euro] >>", "", 0x42, 0x20AC, ""},
      {"TrueTypeWinAnsi", "/TrueType /BaseFont /Foo /Encoding /WinAnsiEncoding", "", 0x80, 0x20AC, ""},
      {"TrueTypeNoEncoding", "/TrueType /BaseFont /Foo", "", 0x80, 0x80, ""},
      {"TrueTypeSymbolic", "/TrueType /BaseFont /Foo /Encoding /WinAnsiEncoding", "/Flags 4", 0x80, 0x80, ""},
      {"TrueTypeEmbedded", "/TrueType /BaseFont /Foo /Encoding /WinAnsiEncoding", "/FontFile2 12 0 R", 0x80, 0x80, ""},
      {"UnknownSubtype", "/Foo /BaseFont /Foo /Encoding /WinAnsiEncoding", "", 0x93, 0x201C, ""},
  };
  for (const TCase& c : cases) {
    // Stream 12 is written for each case, but only the case with /FontFile2 in its descriptor
    // refers to it.
    std::map<uint32_t, std::string> objects = {
        {10, "<< /Type /Font /Subtype " + c.Font + (c.Descriptor.empty() ? "" : " /FontDescriptor 11 0 R") + " >>"},
        {12, pagetest::StreamObject("program")}};
    if (!c.Descriptor.empty()) objects[11] = Descriptor(c.Descriptor);
    TFontObjects file(objects);
    auto font = file.Make();
    const TkxShownChar shown = Decode(*font, std::string(1, static_cast<char>(c.Byte)));
    EXPECT_EQ(shown.Code, c.Code) << c.Name;
    EXPECT_EQ(*shown.CharName, c.CharName) << c.Name;
    EXPECT_EQ(shown.RawCode, c.Byte) << c.Name;
    EXPECT_EQ(shown.Processed, 1) << c.Name;
    // The same through the interface over widened strings.
    int32_t processed = 0, code = -1;
    std::string name;
    double dx = 0, dy = 0, ox = 0, oy = 0;
    // Positions count from 1, so 2 is the tested byte, and the x before it shows that the position
    // is respected.
    EXPECT_EQ(font->GetNextChar(rtl::AnsiToWide(std::string("x") + static_cast<char>(c.Byte)), 2, processed, code, name,
                                dx, dy, ox, oy),
              1);
    EXPECT_EQ(code, c.Code) << c.Name;
    EXPECT_EQ(dx, shown.Dx) << c.Name;
  }
}

// Pages make their fonts afresh: the fonts of one load share a ToUnicode CMap parsed
// once, a CMap changed since the file gave it is parsed again, and a new load never
// sees the CMaps of the one before.
TEST(PDSimpleFontTest, ToUnicodeCMapsAreParsedOncePerLoad) {
  // A CMap with one entry, for code 0x41. The text of that code then tells which CMap is in use:
  // 0078 gives x and 0079 gives y.
  const auto cmap = [](const char* AText) {
    return pagetest::StreamObject(std::string("begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar "
                                              "<41> <") + AText + "> endbfchar endcmap");
  };
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 11 0 R >>";
  TFontObjects objects(std::map<uint32_t, std::string>{{10, font}, {11, cmap("0078")}, {12, font}});
  std::u16string text;
  {
    auto first = objects.Make(10);
    auto again = objects.Make(10);
    auto other = objects.Make(12);
    ASSERT_NE(first->GetToUnicode(), nullptr);
    // Equal pointers show that nothing was parsed again, neither for the same font made twice nor,
    // below, for another font with the same /ToUnicode reference.
    EXPECT_EQ(again->GetToUnicode(), first->GetToUnicode());
    EXPECT_EQ(other->GetToUnicode(), first->GetToUnicode());
    EXPECT_TRUE(other->GetUnicode(0x41, text));
    EXPECT_EQ(text, u"x");

    // Marking the object as changed is enough to have it parsed again. Its bytes stay the same, so
    // the text is x as before and only the pointer can show the difference.
    objects.Doc().GetBaseDoc()->GetObject(11)->SetIsChanged(true);
    auto changed = objects.Make(10);
    ASSERT_NE(changed->GetToUnicode(), nullptr);
    // The comparison means something because first is still alive: a new CMap cannot have been
    // given the address of the old one.
    EXPECT_NE(changed->GetToUnicode(), first->GetToUnicode());
    EXPECT_TRUE(changed->GetUnicode(0x41, text));
    EXPECT_EQ(text, u"x");
    // The fonts made before keep their CMap.
    EXPECT_TRUE(first->GetUnicode(0x41, text));
    EXPECT_EQ(text, u"x");
  }

  // The same object numbers in the next file the document loads hold another CMap.
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "next.pdf",
                         pagetest::MakePdf(1, "", std::map<uint32_t, std::string>{{10, font}, {11, cmap("0079")}}));
  // The fonts of the first file are gone by now, as their block has ended. A CMap kept by object
  // number across loads would still answer x for code 0x41.
  objects.Doc().LoadDocument((dir / "next.pdf").string(), false);
  auto next = objects.Make(10);
  EXPECT_TRUE(next->GetUnicode(0x41, text));
  EXPECT_EQ(text, u"y");
}

TEST(PDSimpleFontTest, UnicodeTextOfCodes) {
  TFontObjects objects(std::map<uint32_t, std::string>{
      {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 11 0 R >>"},
      {11, pagetest::StreamObject("begincmap 1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar "
                                  "<41> <00660069> <42> <D835DC00> endbfchar endcmap")},
      {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 13 0 R >>"},
      {13, pagetest::StreamObject("begincmap 1 beginbfchar <41> <nothex> endbfchar endcmap")},
      {14, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [1 /fi /ffl /uni20AC /a20] >> >>"},
      {15, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"}});
  std::u16string text;
  auto mapped = objects.Make(10);
  ASSERT_NE(mapped->GetToUnicode(), nullptr);
  EXPECT_TRUE(mapped->GetUnicode(0x41, text));
  EXPECT_EQ(text, u"fi");
  EXPECT_TRUE(mapped->GetUnicode(0x42, text));
  // <D835DC00> is a surrogate pair: 0x35 times 0x400 plus 0x10000 is 0x1D400, a single character
  // in two UTF-16 units.
  EXPECT_EQ(text, u"\U0001D400");
  EXPECT_TRUE(mapped->GetUnicode(0x43, text));  // not in the CMap: the encoding's name
  EXPECT_EQ(text, u"C");
  // A ToUnicode CMap that cannot be read leaves the font without one.
  auto damaged = objects.Make(12);
  EXPECT_EQ(damaged->GetToUnicode(), nullptr);
  // The text falls back to the name in the encoding, as it does for a code the CMap leaves out.
  EXPECT_TRUE(damaged->GetUnicode(0x41, text));
  EXPECT_EQ(text, u"A");
  // Ligature names spell their letters; unknown names give nothing.
  auto names = objects.Make(14);
  // Text and device code part ways for ligatures: fi is two letters here, while the code rule test
  // above expects the single U+FB01 for the same name.
  const std::pair<uint32_t, std::u16string> expected[] = {{1, u"fi"}, {2, u"ffl"}, {3, u"\u20AC"}};
  for (const auto& [code, want] : expected) {
    EXPECT_TRUE(names->GetUnicode(code, text));
    EXPECT_EQ(text, want);
  }
  // The name a20 belongs to ZapfDingbats and has no meaning in the font Foo. In a ZapfDingbats
  // font, as in the next check, a name of this kind does have a character.
  EXPECT_FALSE(names->GetUnicode(4, text));
  EXPECT_TRUE(objects.Make(15)->GetUnicode(0x21, text));
  EXPECT_EQ(text, u"\u2701");
}

TEST(PDSimpleFontTest, Type3ProceduresAndResources) {
  TFontObjects objects(std::map<uint32_t, std::string>{
      {10, "<< /Type /Font /Subtype /Type3 /CharProcs << /a 11 0 R /A 11 0 R /x 12 0 R >> /Encoding << "
           "/Differences [97 /a 98 /x] >> /Resources << /XObject << >> >> >>"},
      {11, pagetest::StreamObject("0 0 d0")},
      {12, "<< /NotAStream true >>"},
      {13, "<< /Type /Font /Subtype /Type3 /CharProcs << /A 11 0 R >> /Encoding /WinAnsiEncoding >>"}});
  auto font = objects.Make(10);
  TkxPD8bitFont& type3 = Simple(font);
  EXPECT_NE(type3.GetCharProc('a'), nullptr);
  EXPECT_EQ(type3.GetCharProc('b'), nullptr);  // not a stream
  EXPECT_EQ(type3.GetCharProc('A'), nullptr);  // not named by the dictionary
  EXPECT_NE(font->GetResources(), nullptr);
  // Asking twice gives the same object, not a fresh one for each call.
  EXPECT_EQ(font->GetResources(), font->GetResources());
  // An explicit base encoding names codes too.
  auto based = objects.Make(13);
  // WinAnsiEncoding names byte 0x41 A, and that name leads to the procedure although the font has
  // no /Differences.
  EXPECT_NE(Simple(based).GetCharProc('A'), nullptr);
}

TEST(PDSimpleFontTest, DifferencesAreBounded) {
  // The run of /x from code 0 gives 65 the name x early on and then uses up the limit, so the 65
  // /Z at the end is not read. A Z at code 65 would mean that the limit is not kept.
  std::string elements;
  for (int32_t i = 0; i < kxMaxDifferencesElements; ++i) elements += "/x ";
  TFontObjects objects("<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [0 " + elements +
                       " 65 /Z] >> >>");
  auto font = objects.Make();
  EXPECT_EQ(Simple(font).GetEncoding(65), "x");
}

TEST(PDSimpleFontTest, FontFilesAreFoundOnlyByPlainNames) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "Foo.pfb", "x");
  const std::vector<std::string> dirs = {"/nonexistent/", dir.Path().string() + "/"};
  // The type of the font decides which file extensions are tried, so the same name finds the .pfb
  // as Type1 and nothing as TrueType. A folder that does not exist is passed over. The name is put
  // straight after the folder, which therefore has to end in a slash.
  EXPECT_EQ(TkxPDFont::FindFontFile(dirs, "Foo", Type1), dirs[1] + "Foo.pfb");
  EXPECT_EQ(TkxPDFont::FindFontFile(dirs, "Foo", TrueType), "");
  EXPECT_EQ(TkxPDFont::FindFontFile(dirs, "Foo", CIDType0), "");
  // A name that climbs out of its folder finds nothing.
  EXPECT_EQ(TkxPDFont::FindFontFile({dir.Path().string() + "/sub/"}, "../Foo.pfb", Type1), "");
}

TEST(PDSimpleFontTest, FontDescriptionsCopyTheirProgram) {
  TkxFont font("Courier", 12, TFontStyles{fsBold}, 0x0000FF);
  rtl::TMemoryStream program;
  program.Write("abc", 3);
  font.SetStream(&program);
  // Written after SetStream, this byte must not reach the font, which has its own copy: the size
  // stays 3, not 4. Copying the font copies the stream once more, so the two fonts can be changed
  // and destroyed independently.
  program.Write("d", 1);
  TkxFont copy = font;
  ASSERT_NE(copy.GetStream(), nullptr);
  EXPECT_NE(copy.GetStream(), font.GetStream());
  EXPECT_EQ(copy.GetStream()->GetSize(), 3);
  EXPECT_EQ(copy.GetEncoding(), kxFont::feWinAnsiEncoding);
  EXPECT_EQ(copy.GetSize(), 12);
  // The font takes over the stream. An empty one replaces the program as any other would and does
  // not mean that the old one is kept. The last argument is the colour.
  copy.SetFont(std::make_unique<rtl::TMemoryStream>(), 9, 1);
  EXPECT_EQ(copy.GetStream()->GetSize(), 0);
  EXPECT_EQ(copy.GetColor(), 1);
  EXPECT_EQ(TkxFont().GetName(), "Arial");
}
