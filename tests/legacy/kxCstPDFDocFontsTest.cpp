// The font and graphics-state objects of the document component, checked in saved
// files through pdffonts, pdftotext and qpdf.
#include <gtest/gtest.h>

#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFFont.h"
#include "legacy/kxPDFUtils.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace legacy;

// The size matches the 24 Tf in the page contents drawn below. The character set matters most: the
// default leads to a simple font with one-byte codes, RUSSIAN_CHARSET to a composite one.
TFont MakeFont(const char* AName, TFontStyles AStyle = {}, uint8_t ACharset = ANSI_CHARSET) {
  TFont font;
  font.Name = AName;
  font.Size = 24;
  font.Style = AStyle;
  font.Charset = ACharset;
  return font;
}

// Gives each test a loaded two-page document and a temporary directory. The usual path is
// GetFontReference, StoredDict to look at the objects it made, Draw to put the font on a page,
// then Save and the outside tools on the result.
class FontDocument : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(legacytest::LoadBytes(Doc, DocumentBytes(2))); }

  static std::string DocumentBytes(int APages) {
    legacytest::TPdfBuilder b = legacytest::SimpleDocument(APages);
    b.XRef("/Root 1 0 R");
    return b.Data();
  }

  // AIndex counts from 0. The reference leads into the loaded document, so a change made through
  // it reaches the saved file.
  TkxPDFDictObject& PageDict(int AIndex) { return CastKind<TkxPDFDictObject>(Doc.Pages[AIndex]->Value.get()); }

  // Gives null when the store has no such object, so callers assert before they read keys.
  TkxPDFDictObject* StoredDict(const TkxPDFIndirectReference& ARef) {
    TkxPDFIndirectObject* object = Doc.Objects->Find(&ARef);
    return object ? AsKind<TkxPDFDictObject>(object->Value.get()) : nullptr;
  }

  // Draws AContent on page AIndex with the font under /F1 (and a graphics state under
  // /GS1 when given).
  void Draw(int AIndex, const TkxPDFIndirectReference& AFont, const std::string& AContent,
            const TkxPDFIndirectReference* AState = nullptr) {
    // PDF streams have to be indirect objects, so the content gets its own object number and the
    // page only a reference. /Length must equal the bytes written here.
    auto data = std::make_unique<rtl::TMemoryStream>();
    data->WriteBuffer(AContent.data(), static_cast<int64_t>(AContent.size()));
    auto dict = std::make_unique<TkxPDFDictObject>();
    dict->AddInteger("/Length", static_cast<int32_t>(AContent.size()));
    TkxPDFIndirectObject* stream = Doc.Objects->Add(std::make_unique<TkxPDFIndirectObject>(
        Doc.DocumentId, Doc.Objects->NewObjectNumber(), 0,
        std::make_unique<TkxPDFStreamObject>(std::move(dict), std::move(data)), true));
    TkxPDFDictObject& page = PageDict(AIndex);
    page.SetValue("/Contents", MakeReference(*stream));
    auto fontsDict = std::make_unique<TkxPDFDictObject>();
    // The caller keeps its reference for further pages, so the dictionary owns a clone.
    fontsDict->AddObject("/F1", AFont.Clone());
    auto resources = std::make_unique<TkxPDFDictObject>();
    resources->AddObject("/Font", std::move(fontsDict));
    if (AState) {
      auto states = std::make_unique<TkxPDFDictObject>();
      states->AddObject("/GS1", AState->Clone());
      resources->AddObject("/ExtGState", std::move(states));
    }
    // Replaces the whole resource dictionary: a second Draw on the same page drops the fonts and
    // states of the first.
    page.SetValue("/Resources", std::move(resources));
  }

  // Each call writes to the same out.pdf, so an earlier result must be read before the next save.
  // A complaint from qpdf is recorded, but the path is still returned and later checks run.
  std::filesystem::path Save() {
    const std::filesystem::path path = Dir / "out.pdf";
    legacytest::SaveQuietly(Doc, path);
    EXPECT_TRUE(legacytest::QpdfClean(path));
    return path;
  }

  // APage counts from 1, as pdftotext does, while Draw counts from 0: what Draw(1, ...) wrote is
  // read with PageText(path, 2).
  static std::string PageText(const std::filesystem::path& APath, int APage) {
    const std::string page = std::to_string(APage);
    return testsupport::RunTool({"pdftotext", "-f", page, "-l", page, "-enc", "UTF-8", APath.string(), "-"}).Output;
  }

  TkxPDFDocument Doc;
  testsupport::TempDir Dir;
};

TEST(kxCstPDFDocFonts, PDFFontNameCarriesTheStyle) {
  EXPECT_EQ(TkxCustomPDFDocument::GetPDFFontName(MakeFont("Arial", {fsBold, fsItalic})), "Arial,BoldItalic");
  EXPECT_EQ(TkxCustomPDFDocument::GetPDFFontName(MakeFont("Times New Roman", {fsItalic})), "TimesNewRoman,Italic");
  EXPECT_EQ(TkxCustomPDFDocument::GetPDFFontName(MakeFont("Courier New", {fsUnderline})), "CourierNew");
}

TEST_F(FontDocument, SubsetTrueTypeFontEmbedsAndExtracts) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  const TFont font = MakeFont("Arial", {fsBold});
  auto ref = Doc.GetFontReference(font, "/F1", tfeSubset, feWinAnsiEncoding, u"Hello World");
  ASSERT_TRUE(ref);
  const TkxPDFDictObject* dict = StoredDict(*ref);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(ScalarText(dict->GetValue("/Subtype")), "/TrueType");
  // Six capitals and a plus sign are the PDF mark of a subset. The style follows the name here but
  // is absent from the descriptor's /FontName, so the two are not interchangeable.
  EXPECT_EQ(ScalarText(dict->GetValue("/BaseFont")), "/WYOIAS+Arial,Bold");
  EXPECT_EQ(ScalarText(dict->GetValue("/Encoding")), "/WinAnsiEncoding");
  const auto* descriptor = StoredDict(CastKind<TkxPDFIndirectReference>(dict->GetValue("/FontDescriptor")));
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(ScalarText(descriptor->GetValue("/FontName")), "/WYOIAS+Arial");
  // Numbered after its parts.
  EXPECT_EQ(ref->ObjectNumber, Doc.Objects->Counter);

  Draw(0, *ref, "BT /F1 24 Tf 72 700 Td (Hello World) Tj ET");
  // Page 2 writes digits that the first text did not hold (a page number).
  Draw(1, *ref, "BT /F1 24 Tf 72 700 Td (Page 2 of 2) Tj ET");
  const auto path = Save();
  const std::string fontsList = testsupport::RunTool({"pdffonts", path.string()}).Output;
  EXPECT_NE(fontsList.find("WYOIAS+Arial,Bold"), std::string::npos) << fontsList;
  // The two yes columns of pdffonts mean embedded and subset. The blanks are its column padding
  // and have to match exactly.
  EXPECT_NE(fontsList.find("TrueType          WinAnsi          yes yes"), std::string::npos) << fontsList;
  EXPECT_NE(PageText(path, 1).find("Hello World"), std::string::npos);
  // P, a, g, f and 2 are not in the text given to GetFontReference, yet they must come back from
  // the page.
  EXPECT_NE(PageText(path, 2).find("Page 2 of 2"), std::string::npos);
}

TEST_F(FontDocument, CompositeFontForOtherCharsetsExtractsThroughToUnicode) {
  PD_SKIP_WITHOUT_TOOL("pdffonts");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  const TFont font = MakeFont("DejaVu Sans", {}, RUSSIAN_CHARSET);
  const rtl::WideString text = u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 42";
  // Both modes use one document. The second pass draws on the first page again and so replaces the
  // font and content of the first pass.
  for (TkxFontEmbedding mode : {tfeSubset, tfeFull}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto ref = Doc.GetFontReference(font, "/F1", mode, feWinAnsiEncoding, text);
    ASSERT_TRUE(ref);
    const TkxPDFDictObject* dict = StoredDict(*ref);
    ASSERT_NE(dict, nullptr);
    // The character set decides the kind of font: WinAnsi is asked for, but the Russian set gives
    // a Type0 font with two-byte codes.
    EXPECT_EQ(ScalarText(dict->GetValue("/Subtype")), "/Type0");
    EXPECT_EQ(ScalarText(dict->GetValue("/Encoding")), "/Identity-H");
    const auto& descendants = CastKind<TkxPDFArrayObject>(dict->GetValue("/DescendantFonts"));
    const auto* cid = StoredDict(CastKind<TkxPDFIndirectReference>(descendants.GetItem(0)));
    ASSERT_NE(cid, nullptr);
    EXPECT_EQ(ScalarText(cid->GetValue("/Subtype")), "/CIDFontType2");
    EXPECT_EQ(ScalarText(cid->GetValue("/CIDToGIDMap")), "/Identity");

    TkxPDFFont measure(font, false, false);
    // With Identity-H and an identity glyph map, the codes in the string are glyph indexes, not
    // characters. TextToGlyphCodes supplies them as hex digits, hence the angle brackets.
    Draw(0, *ref, "BT /F1 24 Tf 72 700 Td <" + measure.TextToGlyphCodes(text, RUSSIAN_CHARSET) + "> Tj ET");
    const auto path = Save();
    const std::string fontsList = testsupport::RunTool({"pdffonts", path.string()}).Output;
    // The leading line break pins the name to the start of a row. Without it, the untagged name
    // expected for full embedding would also be found inside a tagged subset name.
    EXPECT_NE(fontsList.find(mode == tfeSubset ? "\nWYOIAS+DejaVuSans " : "\nDejaVuSans "), std::string::npos) << fontsList;
    EXPECT_NE(fontsList.find("CID TrueType      Identity-H       yes"), std::string::npos) << fontsList;
    // The expected bytes are the same text in UTF-8. Glyph indexes do not tell characters, so the
    // extraction relies on the font's /ToUnicode map.
    EXPECT_NE(PageText(path, 1).find("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 42"),
              std::string::npos)
        << PageText(path, 1);
  }
}

TEST_F(FontDocument, NonTrueTypeFonts) {
  // Another character set needs TrueType data.
  try {
    Doc.GetFontReference(MakeFont("Nimbus Roman", {}, RUSSIAN_CHARSET), "/F2", tfeNone, feWinAnsiEncoding, u"x");
    FAIL() << "no exception";
  } catch (const EUnsupportedFontError& e) {
    EXPECT_STREQ(e.what(), "Unsupported Font (Nimbus Roman)");
  }
  // A simple font without TrueType data is a Type 1 font named by the font's own name.
  auto ref = Doc.GetFontReference(MakeFont("Nimbus Roman"), "/F1", tfeSubset, feMacRomanEncoding, u"x");
  const TkxPDFDictObject* dict = StoredDict(*ref);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(ScalarText(dict->GetValue("/Subtype")), "/Type1");
  // The subset request has no effect on this font: the name has no tag, and there is no
  // /FontFile2, where PDF keeps an embedded TrueType program.
  EXPECT_EQ(ScalarText(dict->GetValue("/BaseFont")), "/NimbusRoman");
  EXPECT_EQ(ScalarText(dict->GetValue("/Encoding")), "/MacRomanEncoding");
  const auto* descriptor = StoredDict(CastKind<TkxPDFIndirectReference>(dict->GetValue("/FontDescriptor")));
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor->GetValue("/FontFile2"), nullptr);
  Draw(0, *ref, "BT /F1 24 Tf 72 700 Td (x) Tj ET");
  Save();
}

TEST_F(FontDocument, SimpleFontsUsedByAPageAreReusedCompositeFontsNot) {
  const TFont font = MakeFont("Arial");
  auto first = Doc.GetFontReference(font, "/F1", tfeFull, feWinAnsiEncoding, u"a");
  // The font has to be on a page before the second request, because reuse is expected for fonts
  // that a page already uses.
  Draw(0, *first, "BT /F1 24 Tf 72 700 Td (a) Tj ET");
  const int32_t count = Doc.Objects->Count();
  // Another resource name and another text make no difference: the same object comes back and the
  // store does not grow. FindFontResource then gives the name the page already has, /F1 and not
  // /F9.
  auto again = Doc.GetFontReference(font, "/F9", tfeFull, feWinAnsiEncoding, u"b");
  EXPECT_EQ(again->ObjectNumber, first->ObjectNumber);
  EXPECT_EQ(Doc.Objects->Count(), count);
  EXPECT_EQ(Doc.FindFontResource(AsKind<TkxPDFDictObject>(Doc.Objects->ResolveDirect(
                                     AsKind<TkxPDFDictObject>(PageDict(0).GetValue("/Resources"))->GetValue("/Font"))),
                                 font, feWinAnsiEncoding),
            "/F1");
  EXPECT_EQ(Doc.FindFontResource(nullptr, font, feWinAnsiEncoding), "");

  const TFont cyrillic = MakeFont("DejaVu Sans", {}, RUSSIAN_CHARSET);
  auto c1 = Doc.GetFontReference(cyrillic, "/F2", tfeNone, feWinAnsiEncoding, u"a");
  Draw(1, *c1, "BT /F1 24 Tf 72 700 Td <0044> Tj ET");
  // The arguments are the same and c1 is in use on the second page, yet a composite font is built
  // anew.
  auto c2 = Doc.GetFontReference(cyrillic, "/F2", tfeNone, feWinAnsiEncoding, u"a");
  EXPECT_NE(c1->ObjectNumber, c2->ObjectNumber);
}

TEST_F(FontDocument, FindFontResourceComparesNameSubtypeAndEncoding) {
  const TFont font = MakeFont("Arial", {fsBold});
  auto resources = std::make_unique<TkxPDFDictObject>();
  auto entry = [](const char* ABase, const char* ASubtype, const char* AEncoding) {
    auto d = std::make_unique<TkxPDFDictObject>();
    d->AddName("/Type", "/Font");
    if (ASubtype) d->AddName("/Subtype", ASubtype);
    d->AddName("/BaseFont", ABase);
    d->AddName("/Encoding", AEncoding);
    return d;
  };
  resources->AddObject("/A", std::make_unique<TkxPDFIntegerObject>(1));
  resources->AddObject("/B", entry("/Arial,Bold", "/TrueType", "/MacRomanEncoding"));
  resources->AddObject("/C", entry("/Arial", "/TrueType", "/WinAnsiEncoding"));
  resources->AddObject("/D", entry("/Arial,Bold", "/TrueType", "/WinAnsiEncoding"));
  resources->AddObject("/E", entry("/Arial,Bold", nullptr, "/WinAnsiEncoding"));
  // /A is not a dictionary and is passed over. /B fails on the encoding alone and /C on the
  // missing style in its name, which leaves /D. For MacRoman /B is the match, and for a third
  // encoding the result is empty.
  EXPECT_EQ(Doc.FindFontResource(resources.get(), font, feWinAnsiEncoding), "/D");
  EXPECT_EQ(Doc.FindFontResource(resources.get(), font, feMacRomanEncoding), "/B");
  EXPECT_EQ(Doc.FindFontResource(resources.get(), font, fePDFDocEncoding), "");
}

TEST_F(FontDocument, TransparencyStates) {
  // Two values of 100 mean fully opaque, which needs no state: the result is null and callers must
  // allow for it.
  EXPECT_EQ(Doc.AddTransparencyState(100, 100), nullptr);
  const int32_t before = Doc.Objects->Counter;
  // Percentages become fractions: 40 gives /CA 0.4 for strokes, and 100 gives /ca 1 for fills.
  auto half = Doc.AddTransparencyState(40, 100);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->ObjectNumber, before + 1);
  const TkxPDFDictObject* dict = StoredDict(*half);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(dict->Count(), 3);
  EXPECT_EQ(dict->KeyAt(0)->Text, "/CA");
  EXPECT_DOUBLE_EQ(CastKind<TkxPDFRealObject>(dict->ValueAt(0)).Value, 0.4);
  EXPECT_EQ(dict->KeyAt(1)->Text, "/ca");
  EXPECT_EQ(ScalarText(dict->ValueAt(1)), "1");
  EXPECT_EQ(ScalarText(dict->GetValue("/Type")), "/ExtGState");
  auto quarter = Doc.AddTransparencyState(25, 25);
  EXPECT_EQ(quarter->ObjectNumber, before + 2);

  auto font = Doc.GetFontReference(MakeFont("Arial"), "/F1", tfeNone, feWinAnsiEncoding, u"");
  Draw(0, *font, "q /GS1 gs BT /F1 24 Tf 72 700 Td (faint) Tj ET Q", quarter.get());
  const auto path = Save();
  const auto plain = Dir / "plain.pdf";
  // Saved objects may sit in compressed streams. The qdf form without object streams leaves
  // dictionaries as plain text that a string search can reach.
  testsupport::RunTool({"qpdf", "--qdf", "--object-streams=disable", path.string(), plain.string()});
  const std::string text = testsupport::ReadFile(plain);
  EXPECT_NE(text.find("/CA 0.25"), std::string::npos);
  EXPECT_NE(text.find("/ca 0.25"), std::string::npos);
}

}  // namespace
