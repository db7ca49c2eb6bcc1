/*
 * Checks how a page's annotations become form elements, first through the helper functions on
 * plain values, then through small PDF pages that are loaded and walked. Widgets numbers the
 * annotation dictionaries, lists them on the page and in the form, and returns the element list;
 * At picks one entry as a form element. The walk tests compare kind, name, value, rectangle and
 * matrix figures with numbers worked out from the dictionaries. The tests build their own objects,
 * so their order does not matter.
 */
#include "legacy/search/kxWidgetElements.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/legacy/search/kxElementsTestDocs.h"

using namespace legacy;
using namespace elementstest;

namespace {

TEST(WidgetHelpers, FieldKinds) {
  // With -1 each bit is set, the push button bit 65536 included, yet a check box is expected: a
  // bare mask test on the flags would give the wrong kind here.
  EXPECT_EQ(FieldKindOf("/Btn", -1), cFieldKindCheckBox);
  EXPECT_EQ(FieldKindOf("/Btn", 65536), cFieldKindPushButton);
  EXPECT_EQ(FieldKindOf("/Btn", 49152), cFieldKindRadioButton);
  EXPECT_EQ(FieldKindOf("/Btn", 0), cFieldKindCheckBox);
  EXPECT_EQ(FieldKindOf("/Tx", 0), cFieldKindText);
  EXPECT_EQ(FieldKindOf("/Sig", 0), cFieldKindSignature);
  EXPECT_EQ(FieldKindOf("/Ch", 0), cFieldKindChoice);
  EXPECT_EQ(FieldKindOf("/tx", 0), cFieldKindChoice);  // case-sensitive
  // A missing type ends as a choice field, which ParentCyclesEnd relies on.
  EXPECT_EQ(FieldKindOf("", 0), cFieldKindChoice);
}

TEST(WidgetHelpers, ColourOperators) {
  // Red sits in the lowest byte and blue in the highest, so pure blue is 0xFF0000 and not
  // 0x0000FF.
  EXPECT_EQ(ParseColorOperator("0 0 1 rg"), 0xFF0000);
  EXPECT_EQ(ParseColorOperator(" 0 1 0 rg "), 0x00FF00);
  // 0.5 * 255 = 127.5, rounded up to 128; cutting off the fraction would give 127.
  EXPECT_EQ(ParseColorOperator("0.5 g"), 128);
  EXPECT_EQ(ParseColorOperator(""), 0);
  // Operands without an operator, like operands that are no numbers, give 0 instead of an error.
  EXPECT_EQ(ParseColorOperator("1 0 0"), 0);
  EXPECT_EQ(ParseColorOperator("x rg"), 0);
}

TEST(WidgetHelpers, ColourArraysAndFaces) {
  TkxPDFDocument doc;
  TkxPDFArrayObject rgb;
  rgb.AddInteger(1);
  rgb.Add(std::make_unique<TkxPDFRealObject>(0.5));
  rgb.AddInteger(0);
  // Components 1, 0.5, 0 become the bytes FF, 80, 00 and are stored with red lowest: 0x0080FF.
  EXPECT_EQ(ColorFromArray(doc, &rgb), 0x0080FF);
  TkxPDFArrayObject grey;
  grey.Add(std::make_unique<TkxPDFRealObject>(0.5));
  EXPECT_EQ(ColorFromArray(doc, &grey), 0x808080);
  TkxPDFArrayObject two;
  two.AddInteger(1);
  two.AddInteger(1);
  // Two components are neither grey nor RGB, so the result is 0, as for a null array.
  EXPECT_EQ(ColorFromArray(doc, &two), 0);
  EXPECT_EQ(ColorFromArray(doc, nullptr), 0);
  EXPECT_EQ(MapDAFontFace("TimesNewRomanPSMT"), "Times New Roman");
  EXPECT_EQ(MapDAFontFace("HelveticaNeue"), "Arial");
  EXPECT_EQ(MapDAFontFace("CourierNewPS"), "Courier New");
  EXPECT_EQ(MapDAFontFace("SymbolPS"), "Symbol");
  EXPECT_EQ(MapDAFontFace("ZapfDingbats"), "Arial");
}

// A page whose annotations are the given dictionaries (objects 20, 21, …), listed in a
// form with the fields AFields.
std::unique_ptr<TkxPDFPageElementList> Widgets(const std::vector<std::string>& AAnnots,
                                               const std::map<int, std::string>& AMore = {},
                                               const std::string& AFields = "") {
  TTestPage s("");
  std::string refs;
  for (size_t i = 0; i < AAnnots.size(); ++i) {
    const int n = 20 + static_cast<int>(i);
    s.Objects[n] = AAnnots[i];
    refs += std::to_string(n) + " 0 R ";
  }
  // Runs after the annotations are stored, so a number of AMore that is also an annotation's (20,
  // 21, …) would replace it; the tests use numbers from 30.
  for (const auto& [n, body] : AMore) s.Objects[n] = body;
  s.PageEntries = "/Annots [" + refs + "]";
  // With AFields empty the annotations themselves are the form's fields; tests with a parent chain
  // pass the topmost fields instead.
  s.CatalogEntries = "/AcroForm << /Fields [" + (AFields.empty() ? refs : AFields) + "] >>";
  auto doc = LoadPage(s);
  // The document handle ends with this function while the list lives on, so the tests look at the
  // elements alone.
  return doc->Elements(cElementWidgets);
}

// The entry at the zero-based AIndex must be a form element. The reference is for use while AList
// is alive, hence the tests keep the list in a local variable.
TkxPDFFormElement& At(TkxPDFPageElementList& AList, int32_t AIndex) {
  auto* e = dynamic_cast<TkxPDFFormElement*>(AList.GetItem(AIndex));
  EXPECT_NE(e, nullptr);
  return *e;
}

TEST(WidgetWalk, LinkAnnotationGivesAnEmptyElement) {
  auto list = Widgets({"<< /Type /Annot /Subtype /Link /Rect [1 2 3 4] >>",
                       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [0 0 1 1] >>"});
  ASSERT_EQ(list->Count(), 2);
  const TkxPDFFormElement& link = At(*list, 0);
  EXPECT_EQ(link.FieldKind, cFieldKindPushButton);
  EXPECT_EQ(link.FieldName, "");
  // The /Rect begins at 1, so 0 shows that a link's rectangle is not taken over. The link still
  // uses up an index, and the widget after it gets 1.
  EXPECT_EQ(link.X, 0);
  EXPECT_EQ(link.Index, 0);
  EXPECT_EQ(link.PageNumber, 1);
  EXPECT_EQ(At(*list, 1).Index, 1);
}

TEST(WidgetWalk, TextFieldWithoutAppearanceInTheFlippedSpace) {
  auto list = Widgets({"<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (John) /DA (/F1 12 Tf 0 g) "
                       "/Rect [300 720 100 700] >>"});
  ASSERT_EQ(list->Count(), 1);
  const TkxPDFFormElement& e = At(*list, 0);
  EXPECT_EQ(e.FieldKind, cFieldKindText);
  EXPECT_EQ(e.FieldName, "Name");
  EXPECT_EQ(rtl::WideToAnsi(e.ValueElement->Text), "John");
  EXPECT_EQ(rtl::WideToAnsi(e.ValueElement->RawText), "John");
  // The /Rect has its corners swapped and is put in order first: 100, 700, 300, 720. Then y
  // changes its sign and both axes move by 3: 100 + 3 = 103, -700 + 3 = -697, 300 + 3 = 303, -720
  // + 3 = -717.
  EXPECT_DOUBLE_EQ(e.X, 103);
  EXPECT_DOUBLE_EQ(e.Y, -697);
  EXPECT_DOUBLE_EQ(e.RectElement->X, 103);
  EXPECT_DOUBLE_EQ(e.RectElement->Y, -697);
  EXPECT_DOUBLE_EQ(e.RectElement->X2, 303);
  EXPECT_DOUBLE_EQ(e.RectElement->Y2, -717);
}

TEST(WidgetWalk, CheckBoxTakesTheStreamOfItsState) {
  const std::map<int, std::string> streams = {
      {30, "STREAM /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [0 1 -1 0 0 0]\nq Q"},
      {31, "STREAM /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 3 0 0]\nq Q"}};
  auto on = Widgets({"<< /Subtype /Widget /FT /Btn /T (c) /AS /Yes /Rect [10 20 30 40] "
                     "/AP << /N << /Yes 30 0 R /Off 31 0 R >> >> >>"},
                    streams);
  const TkxPDFFormElement& yes = At(*on, 0);
  EXPECT_EQ(yes.FieldKind, cFieldKindCheckBox);
  // /AS /Yes picks object 30, whose matrix [0 1 -1 0 0 0] is a quarter turn without scaling.
  // Object 31, picked by /Off below, has no turn but scales by 2 and 3, so the two streams cannot
  // be confused.
  EXPECT_EQ(yes.Angle, 90);
  EXPECT_EQ(yes.ScaleX, 1);
  // With an appearance the rectangle stays as the /Rect gives it.
  EXPECT_EQ(yes.X, 10);
  EXPECT_EQ(yes.Y, 20);
  EXPECT_EQ(yes.RectElement->X2, 30);
  EXPECT_EQ(yes.RectElement->Y2, 40);
  auto off = Widgets({"<< /Subtype /Widget /FT /Btn /T (c) /AS /Off /Rect [10 20 30 40] "
                      "/AP << /N << /Yes 30 0 R /Off 31 0 R >> >> >>"},
                     streams);
  EXPECT_EQ(At(*off, 0).Angle, 0);
  EXPECT_EQ(At(*off, 0).ScaleX, 2);
  EXPECT_EQ(At(*off, 0).ScaleY, 3);
}

TEST(WidgetWalk, ChoiceIndexNamesTheAppearanceState) {
  const std::map<int, std::string> streams = {
      {30, "STREAM /Subtype /Form /BBox [0 0 1 1] /Matrix [4 0 0 4 0 0]\n"},
      {31, "STREAM /Subtype /Form /BBox [0 0 1 1] /Matrix [5 0 0 5 0 0]\n"}};
  auto list = Widgets({"<< /Subtype /Widget /FT /Btn /Ff 49152 /T (r) /I [2] /Opt [(a) (b) (c)] /Rect [0 0 1 1] "
                       "/AP << /N << /c 30 0 R /Off 31 0 R >> >> >>"},
                      streams);
  EXPECT_EQ(At(*list, 0).FieldKind, cFieldKindRadioButton);
  // There is no /AS here. /I [2] counts from zero into /Opt and gives "c", the state of object 30
  // with scale 4; falling back to /Off would give 5.
  EXPECT_EQ(At(*list, 0).ScaleX, 4);
}

TEST(WidgetWalk, FieldDataFromParentsAndTypeTwoLevelsUp) {
  auto list = Widgets({"<< /Subtype /Widget /Parent 31 0 R /Rect [0 0 50 20] >>",
                       "<< /Subtype /Widget /Parent 32 0 R /Rect [0 0 50 20] >>"},
                      {{30, "<< /FT /Tx /T (top) >>"},
                       {31, "<< /Parent 30 0 R /T (mid) /V (value) >>"},
                       {32, "<< /FT /Btn /Ff 65536 /T (button) /Parent 33 0 R >>"},
                       {33, "<< /Parent 32 0 R >>"}},
                      "30 0 R 32 0 R");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(At(*list, 0).FieldKind, cFieldKindText);
  // The widget has no /T, and the nearest parent that has one wins: "mid" of object 31, not "top"
  // of object 30. The type comes from object 30, since 31 has none.
  EXPECT_EQ(At(*list, 0).FieldName, "mid");
  EXPECT_EQ(rtl::WideToAnsi(At(*list, 0).ValueElement->Text), "value");
  EXPECT_EQ(At(*list, 1).FieldKind, cFieldKindPushButton);
  // Objects 32 and 33 are each other's parent, so looking further up after the name is found must
  // also come to an end.
  EXPECT_EQ(At(*list, 1).FieldName, "button");
}

TEST(WidgetWalk, ParentCyclesEnd) {
  TkxPDFDocument doc;
  TkxPDFDictObject field;  // no parent at all
  EXPECT_EQ(FindParentFieldType(doc, field), "");
  // Objects 30 and 31 point at each other and neither has an /FT. The search for a type has to
  // stop by itself and leave it empty, which makes the field a choice.
  auto list = Widgets({"<< /Subtype /Widget /Parent 30 0 R /Rect [0 0 1 1] >>"},
                      {{30, "<< /Parent 31 0 R >>"}, {31, "<< /Parent 30 0 R >>"}}, "30 0 R");
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(At(*list, 0).FieldKind, cFieldKindChoice);
}

TEST(WidgetWalk, SignatureKeepsItsRectangleAsGiven) {
  auto list = Widgets({"<< /Subtype /Widget /FT /Sig /T (s) /Rect [10 20 30 40] >>"});
  const TkxPDFFormElement& e = At(*list, 0);
  EXPECT_EQ(e.FieldKind, cFieldKindSignature);
  // Like the text field above it has no appearance, but a signature gets neither the inset of 3
  // nor the change of sign.
  EXPECT_EQ(e.X, 10);
  EXPECT_EQ(e.Y, 20);
}

TEST(WidgetWalk, KidsWithoutRectKeepZeroes) {
  auto list = Widgets({"<< /Subtype /Widget /FT /Ch /T (k) /Kids [31 0 R] >>"}, {{31, "<< /Subtype /Widget >>"}});
  const TkxPDFFormElement& e = At(*list, 0);
  EXPECT_EQ(e.FieldKind, cFieldKindChoice);
  // Without a /Rect the kid's rectangle reads as zeroes, moved in by the text inset.
  EXPECT_EQ(e.RectElement->X2, 3);
}

}  // namespace
