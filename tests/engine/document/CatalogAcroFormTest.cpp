// The catalog's walk of the interactive form: names, inherited entries, default
// appearances, and how field objects are found again.
#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/CatalogTestSupport.h"

using namespace pdcore;

namespace {

// Keeps the order of the catalog's list, so the comparisons below check the order of the fields as
// well as their names. The tests that use this call GetAcroFormField first, with null when no
// particular field is wanted.
std::vector<std::string> FieldNames(TkxPDCatalog& ACatalog) {
  std::vector<std::string> names;
  for (TkxPDFormField* field : ACatalog.GetFormFieldList()) names.push_back(field->GetFullQualifiedName());
  return names;
}

// A catalog with /AcroForm 4 0 R; AObjects follow as objects 5, 6, ...
std::unique_ptr<TkxPDDocument> OpenForm(const testsupport::TempDir& ADir, const std::string& AAcroForm,
                                        const std::vector<std::string>& AObjects) {
  // The form dictionary has to lead the list: it then becomes object 4, the number that the
  // /AcroForm entry points at.
  std::vector<std::string> more = {AAcroForm};
  more.insert(more.end(), AObjects.begin(), AObjects.end());
  return catalogtest::Open(ADir, catalogtest::CatalogPdf("/AcroForm 4 0 R", more));
}

}  // namespace

// A full name joins the /T values from the root of the tree down to the field with dots. The
// expected list is depth first and holds just the leaves: objects 5 and 6 only lend their names p
// and q. Names may be literal strings, hex strings or UTF-16BE with a byte order mark.
TEST(CatalogAcroForm, FullNamesFollowTheFieldTree) {
  testsupport::TempDir dir;
  auto doc = OpenForm(dir, "<< /Fields [5 0 R 9 0 R 10 0 R] >>",
                      {
                          "<< /T (p) /Kids [6 0 R 8 0 R] >>",              // 5
                          "<< /T (q) /Parent 5 0 R /Kids [7 0 R] >>",      // 6
                          "<< /T (r) /FT /Tx /Parent 6 0 R >>",            // 7
                          "<< /T <74> /FT /Tx /Parent 5 0 R >>",           // 8: hex below a named field
                          "<< /T <FEFF00410042> /FT /Tx >>",               // 9
                          "<< /T (\\376\\377\\000X\\000Y) /FT /Btn /Ff 65536 >>",  // 10: UTF-16BE literal
                      });
  TkxPDCatalog& catalog = *doc->GetCatalog();
  // A null object matches no field, yet the list read on the next line is complete: the result of
  // a lookup says nothing about whether the fields were collected.
  EXPECT_EQ(catalog.GetAcroFormField(nullptr), nullptr);
  // Object 7 climbs through 6 and 5 to give p.q.r. Object 8 has the hex byte 74, the letter t,
  // below p. In object 9 the mark FEFF is dropped and 0041 0042 become AB; in object 10 the octal
  // escapes 376 377 spell the same mark.
  EXPECT_EQ(FieldNames(catalog), (std::vector<std::string>{"p.q.r", "p.t", "AB", "XY"}));
}

// Field b has no /DA or /F of its own and must take both from its parent, object 5. Field c has no
// parent and falls back to the /DA of the form itself.
TEST(CatalogAcroForm, InheritedEntriesAndFontsOfTheDefaultAppearance) {
  testsupport::TempDir dir;
  auto doc = OpenForm(dir, "<< /Fields [5 0 R 7 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 9 0 R >> >> >>",
                      {
                          "<< /T (a) /DA (/Cour-Bold 10.5 Tf 1 0 0 rg) /Kids [6 0 R] /F 4 >>",  // 5
                          "<< /T (b) /FT /Tx /Parent 5 0 R /DV (def) >>",                         // 6
                          "<< /T (c) /FT /Tx >>",                                                 // 7
                          "<< >>",                                                                // 8
                          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",                // 9
                      });
  TkxPDCatalog& catalog = *doc->GetCatalog();
  TkxPDFormField* b = catalog.GetAcroFormField(catalog.GetCatalogDict()->GetParentDoc()->GetObject(6));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetFullQualifiedName(), "a.b");
  // The nearest /DA wins: the parent's text hides the one in the form dictionary.
  EXPECT_EQ(b->GetFieldRec().DAValue, "/Cour-Bold 10.5 Tf 1 0 0 rg");
  EXPECT_EQ(b->GetFieldRec().DefaultValue, "def");
  EXPECT_EQ(b->GetFieldRec().FFlag, 4);
  // The /DR of the form lists only /Helv, so a font dictionary is expected even though the
  // appearance names /Cour-Bold.
  EXPECT_NE(b->GetFieldRec().FontDict, nullptr);
  ASSERT_NE(b->GetFont(), nullptr);
  // The leading space stands where the slash of the PDF name was, and the part from the hyphen on
  // is taken off and turned into a style.
  EXPECT_EQ(b->GetFont()->GetName(), " Cour");
  EXPECT_TRUE(b->GetFont()->GetStyle().Contains(fsBold));
  // 10.5 lies halfway between two integers and goes to the even one, 10.
  EXPECT_EQ(b->GetFont()->GetSize(), 10);
  // Red sits in the lowest byte of the colour, so 1 0 0 rg becomes 0x0000FF.
  EXPECT_EQ(b->GetFont()->GetColor(), 0x0000FF);

  TkxPDFormField* c = catalog.GetAcroFormField(catalog.GetCatalogDict()->GetParentDoc()->GetObject(7));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFont()->GetName(), " Helv");
  // The inherited text says 0 Tf, and 0 asks for an automatic size, which is set to 8 here.
  EXPECT_EQ(c->GetFont()->GetSize(), 8);  // auto size
}

TEST(CatalogAcroForm, DefaultAppearanceTexts) {
  const struct {
    const char* DA;
    // A font operand keeps a space in place of its slash and ends before a hyphen or comma. Empty
    // text gives Arial, and a lone Tf with no operand before it is itself taken as the name,
    // without a space.
    const char* Name;
    bool Bold, Italic;
    // Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. Zero, negative sizes, text
    // that is no number and 1e400, which is beyond the range of a double, all give 8.
    int32_t Size;
    // Blue is the high byte and red the low one: 0 0.5 1 rg has blue FF, green 80 and red 00, so
    // 0xFF8000. A single grey value fills all three bytes.
    TColor Color;
  } cases[] = {
      {"/Helv 0 Tf 0 g", " Helv", false, false, 8, 0},
      {"/Helv-Bold 10.5 Tf", " Helv", true, false, 10, 0},
      {"/F1,Italic 12 Tf 1 0 0 rg", " F1", false, true, 12, 0x0000FF},
      {"/F1,BoldItalic 11.5 Tf 0 0.5 1 rg", " F1", true, true, 12, 0xFF8000},
      {"/Helv abc Tf", " Helv", false, false, 8, 0},   // not a number: the default size
      {"/Helv 1e400 Tf", " Helv", false, false, 8, 0},
      {"/Helv -3 Tf", " Helv", false, false, 8, 0},
      {"0 0 1 rg /TiRo 9 Tf", " TiRo", false, false, 9, 0xFF0000},  // the font operand of Tf
      {"", "Arial", false, false, 8, 0},
      {"Tf", "Tf", false, false, 8, 0},
      {"0.5 g /Helv 7 Tf", " Helv", false, false, 7, 0x808080},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TkxFont> font = TkxPDCatalog::GetDefaultAppearance(c.DA, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), c.Name) << c.DA;
    EXPECT_EQ(font->GetStyle().Contains(fsBold), c.Bold) << c.DA;
    EXPECT_EQ(font->GetStyle().Contains(fsItalic), c.Italic) << c.DA;
    EXPECT_EQ(font->GetSize(), c.Size) << c.DA;
    EXPECT_EQ(font->GetColor(), c.Color) << c.DA;
  }
}

// A size that is not a number used to end the walk: the later fields must still appear.
TEST(CatalogAcroForm, BadSizeDoesNotEndTheWalk) {
  testsupport::TempDir dir;
  auto doc = OpenForm(dir, "<< /Fields [5 0 R 6 0 R 7 0 R] >>",
                      {
                          "<< /T (one) /FT /Tx /DA (/Helv 9 Tf) >>",
                          "<< /T (two) /FT /Tx /DA (/Helv x.y Tf 0 g) >>",
                          "<< /T (three) /FT /Tx /DA (/Helv 11 Tf) >>",
                      });
  TkxPDCatalog& catalog = *doc->GetCatalog();
  catalog.GetAcroFormField(nullptr);
  // An ASSERT, because the lines below index the list at 1 and 2 and would read past its end if a
  // field were missing.
  ASSERT_EQ(FieldNames(catalog), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(catalog.GetFormFieldList()[1]->GetFont()->GetSize(), 8);
  // The bad size of the second field must not leak into the third, which keeps its own 11.
  EXPECT_EQ(catalog.GetFormFieldList()[2]->GetFont()->GetSize(), 11);
}

// Both loops must end the walk without repeating a field: object 6 lists its own parent and itself
// as kids, and object 8 lists itself.
TEST(CatalogAcroForm, WidgetsFindTheirFieldAndLoopsEnd) {
  testsupport::TempDir dir;
  auto doc = OpenForm(dir, "<< /Fields [5 0 R 8 0 R] >>",
                      {
                          "<< /T (f) /FT /Btn /Kids [6 0 R 7 0 R] >>",                  // 5
                          "<< /Parent 5 0 R /Subtype /Widget /Kids [5 0 R 6 0 R] >>",   // 6: loops back
                          "<< /Parent 5 0 R /Subtype /Widget >>",                       // 7
                          "<< /T (g) /FT /Tx /Kids [8 0 R] >>",                         // 8: its own kid
                          "<< /Parent 99 0 R /Subtype /Widget >>",                      // 9: no field
                      });
  TkxPDCatalog& catalog = *doc->GetCatalog();
  TkxPDBaseDoc* base = doc->GetBaseDoc();
  TkxPDFormField* f = catalog.GetAcroFormField(base->GetObject(5));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetFullQualifiedName(), "f");
  // Objects 6 and 7 have no /T, so they are widgets of f and not fields with names of their own.
  // The lookup returns the same field pointer for each of them.
  EXPECT_EQ(catalog.GetAcroFormField(base->GetObject(6)), f);
  EXPECT_EQ(catalog.GetAcroFormField(base->GetObject(7)), f);
  // An indirect reference serves as well as the object it points to.
  TkxPDIndirectRef ref(7, 0);
  EXPECT_EQ(catalog.GetAcroFormField(&ref), f);
  // Object 9 is in no /Kids or /Fields array and its /Parent does not exist, so nothing ties it to
  // a field.
  EXPECT_EQ(catalog.GetAcroFormField(base->GetObject(9)), nullptr);
  EXPECT_EQ(FieldNames(catalog), (std::vector<std::string>{"f", "g"}));
}

// In the first form /Fields refers to a dictionary instead of an array; in the second it is
// absent. Object 5 would be a valid field, but a field counts only when the array leads to it.
TEST(CatalogAcroForm, NoFieldsWithoutAFieldsArray) {
  for (const char* form : {"<< /Fields 5 0 R >>", "<< >>"}) {
    testsupport::TempDir dir;
    auto doc = OpenForm(dir, form, {"<< /T (x) /FT /Tx >>"});
    TkxPDCatalog& catalog = *doc->GetCatalog();
    EXPECT_EQ(catalog.GetAcroFormField(doc->GetBaseDoc()->GetObject(5)), nullptr) << form;
    EXPECT_FALSE(catalog.GetHasFormFieldList()) << form;
  }
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf(""));
  // Without an /AcroForm entry both the form dictionary and the XFA document are null.
  EXPECT_EQ(doc->GetCatalog()->GetAcroFormFieldDict(), nullptr);
  EXPECT_EQ(doc->GetCatalog()->GetPDXFADoc(), nullptr);
}
