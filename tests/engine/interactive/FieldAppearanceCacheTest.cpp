// What a fill keeps between fields: a field font measured once for the process, the last
// default appearance string parsed. Each field still gets its own size, colour, font and
// document: right-aligned text sits where its size puts it (the width scales with the
// size), a bold face is measured as bold, a /DA changed between two fills is read anew,
// and each document's appearances name a font dictionary of that document.
#include <gtest/gtest.h>

#include <regex>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

constexpr double kFieldWidth = 300;
// The inset of right-aligned text from the field's right side.
constexpr double kRightInset = 2;
constexpr const char16_t* kText = u"Measured once, placed by size";

struct TField {
  const char* Name;
  const char* DA;
};

// One page of right-aligned single-line text fields, each its own widget; /DR names
// AFontDR as /Helv.
std::string FormPdf(const std::vector<TField>& AFields, const std::string& AFontDR) {
  std::map<uint32_t, std::string> objects;
  std::string refs;
  uint32_t next = pagetest::kFirstPageNum + 1;
  for (size_t i = 0; i < AFields.size(); ++i) {
    const uint32_t number = next++;
    const int y = 40 + static_cast<int>(i) * 40;
    objects[number] = std::string("<< /Type /Annot /Subtype /Widget /FT /Tx /Q 2 /T (") + AFields[i].Name +
                      ") /DA (" + AFields[i].DA + ") /Rect [72 " + std::to_string(y) + " " +
                      std::to_string(72 + static_cast<int>(kFieldWidth)) + " " + std::to_string(y + 30) +
                      "] /F 4 /P 3 0 R >>";
    refs += std::to_string(number) + " 0 R ";
  }
  objects[pagetest::kFirstPageNum] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>";
  objects[pagetest::kCatalogNum] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs +
                                   "] /DR << /Font << /Helv " + std::to_string(next) + " 0 R >> >> >> >>";
  objects[next] = "<< /Type /Font /Subtype /Type1 /BaseFont /" + AFontDR + " >>";
  objects[pagetest::kPagesNum] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  return pagetest::BuildNumberedPdf(objects);
}

// What a text field's normal appearance shows: its font size, colour, the x of its
// line, and the number of the font dictionary its /FHelv names.
struct TShown {
  int Size = -1;
  std::string Color;
  double X = -1;
  uint32_t Font = 0;
};

TShown Shown(TkxPDFormField& AField) {
  TShown shown;
  TkxPDDictionary* ap = formtest::Dict(AField.GetDict()->LookUp("AP"));
  TkxPDStream* normal = ap ? AsStream(ap->LookUp("N")) : nullptr;
  if (!normal) return shown;
  const std::string content = ReadStreamData(*normal);
  std::smatch match;
  if (std::regex_search(content, match, std::regex(R"(/FHelv (\d+) Tf ([0-9. ]+) rg 1 0 0 1 ([0-9.]+) )"))) {
    shown.Size = std::stoi(match[1]);
    shown.Color = match[2];
    shown.X = std::stod(match[3]);
  }
  TkxPDDictionary* resources = formtest::Dict(normal->GetDict()->LookUp("Resources"));
  TkxPDDictionary* fonts = resources ? formtest::Dict(resources->LookUp("Font")) : nullptr;
  if (TkxPDBaseObject* font = fonts ? fonts->LookupRefObj("FHelv") : nullptr; font && font->IsIndirectRef())
    shown.Font = font->GetObjNumber();
  return shown;
}

// The width of kText as placed in a field's appearance.
double Width(const TShown& AShown) { return kFieldWidth - kRightInset - AShown.X; }

TkxPDFormField& Filled(TkxPDDocument& ADoc, const char* AName) {
  TkxPDFormField* field = ADoc.GetFormField(1, AName);
  EXPECT_NE(field, nullptr) << AName;
  if (!field) throw std::runtime_error(AName);
  field->SetValue(kText);
  return *field;
}

}  // namespace

TEST(FieldAppearanceCacheTest, EachFieldKeepsItsSizeFaceAndColour) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "form.pdf",
                                FormPdf({{"small", "/Helv 10 Tf 0 g"},
                                         {"large", "/Helv 20 Tf 0 0 1 rg"},
                                         {"small2", "/Helv 10 Tf 0 g"},
                                         {"bold", "/Helv-Bold 10 Tf 0 g"}},
                                        "Helvetica"));
  const TShown small = Shown(Filled(*doc, "small"));
  const TShown large = Shown(Filled(*doc, "large"));
  const TShown again = Shown(Filled(*doc, "small2"));
  const TShown bold = Shown(Filled(*doc, "bold"));
  ASSERT_EQ(small.Size, 10);
  ASSERT_EQ(large.Size, 20);
  EXPECT_EQ(small.Color, "0 0 0");
  EXPECT_EQ(large.Color, "0 0 1");
  EXPECT_GT(Width(small), 100);
  // One face's widths at two sizes: the text is twice as wide at twice the size.
  EXPECT_NEAR(Width(large), 2 * Width(small), 0.01);
  EXPECT_EQ(again.Size, 10);
  EXPECT_EQ(again.Color, "0 0 0");
  EXPECT_NEAR(Width(again), Width(small), 1e-9);
  EXPECT_EQ(large.Font, small.Font);
  // A bold face is measured as its own: its letters are wider, and written as its own font.
  ASSERT_EQ(bold.Size, 10);
  EXPECT_GT(Width(bold), Width(small) + 1);
  EXPECT_NE(bold.Font, small.Font);
}

TEST(FieldAppearanceCacheTest, ADefaultAppearanceChangedBetweenFillsIsReadAnew) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "form.pdf",
                                FormPdf({{"changed", "/Helv 10 Tf 0 g"}, {"kept", "/Helv 10 Tf 0 g"}}, "Helvetica"));
  TkxPDFormField& changed = Filled(*doc, "changed");
  const TShown before = Shown(changed);
  ASSERT_EQ(before.Size, 10);
  changed.GetDict()->SetKeyValue("DA", std::make_unique<TkxPDString>("/Helv 14 Tf 1 0 0 rg", false));
  changed.SetValue(kText);
  const TShown after = Shown(changed);
  EXPECT_EQ(after.Size, 14);
  EXPECT_EQ(after.Color, "1 0 0");
  EXPECT_NEAR(Width(after), 1.4 * Width(before), 0.01);
  // The other field still has the string it had.
  const TShown kept = Shown(Filled(*doc, "kept"));
  EXPECT_EQ(kept.Size, 10);
  EXPECT_EQ(kept.Color, "0 0 0");
  // Changed back, it is read back.
  changed.GetDict()->SetKeyValue("DA", std::make_unique<TkxPDString>("/Helv 14 Tf 0 g", false));
  changed.SetValue(kText);
  EXPECT_EQ(Shown(changed).Color, "0 0 0");
}

// Two documents whose /DR give /Helv different fonts, filled in turn: each one's
// appearances name a font dictionary of its own document, measured alike (the written
// font comes from the field's description, not from /DR).
TEST(FieldAppearanceCacheTest, EachDocumentNamesAFontOfItsOwn) {
  TempDir dir;
  // The second file has objects in front, so the numbers of new objects differ.
  auto first = pagetest::LoadText(dir, "first.pdf", FormPdf({{"a", "/Helv 12 Tf 0 g"}}, "Helvetica"));
  auto second = pagetest::LoadText(
      dir, "second.pdf",
      FormPdf({{"x1", "/Helv 9 Tf 0 g"}, {"x2", "/Helv 9 Tf 0 g"}, {"x3", "/Helv 9 Tf 0 g"}, {"a", "/Helv 12 Tf 0 g"}},
              "Courier"));
  for (TkxPDDocument* doc : {first.get(), second.get(), first.get()}) {
    SCOPED_TRACE(doc == first.get() ? "first" : "second");
    const TShown shown = Shown(Filled(*doc, "a"));
    ASSERT_NE(shown.Font, 0u);
    auto* font = dynamic_cast<TkxPDDictionary*>(doc->GetBaseDoc()->GetObject(shown.Font));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(formtest::Entry(font, "Type"), "/Font");
    EXPECT_FALSE(formtest::Entry(font, "BaseFont").empty());
  }
  EXPECT_NEAR(Width(Shown(*first->GetFormField(1, "a"))), Width(Shown(*second->GetFormField(1, "a"))), 1e-9);
}
