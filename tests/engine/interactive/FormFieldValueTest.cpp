// Form fields over dictionaries: the factory's classes, names, flags, colours and
// orientation, and the value entries each kind writes, refuses or leaves alone. The
// fixture is a small generated form; values are read back from the dictionaries and,
// after a save, with qpdf and pypdf.
#include <gtest/gtest.h>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDXFADocument.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDStream.h"
#include "platform/xml/XmlDocument.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using formtest::Entry;
using formtest::Text;
using testsupport::TempDir;

namespace {

// An empty stream is enough because the tests compare or replace appearances and do not draw this
// one. Having no text, it also cannot be mistaken for a rebuilt appearance.
constexpr const char* kAppearance = "<< /Length 0 >>\nstream\n\nendstream";

// Page 1 holds every field (some with widgets as kids); object 40 is an empty form
// XObject the appearances share.
std::string FieldsPdf(const std::string& AFormExtra = "") {
  // The /Ff words are sums of PDF's flag bits: 131072 is a combo box and 393216 adds 262144 for
  // editable; 49152 is 32768 for radio plus 16384 for no toggling to off; 65536 is a push button.
  // The object numbers are used directly by the tests, so renumbering one means changing the calls
  // of Object too.
  std::map<uint32_t, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 7 0 R 11 0 R 12 0 R 15 0 R 16 0 R "
          "17 0 R 18 0 R 19 0 R 20 0 R 23 0 R] " + AFormExtra + " >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R 6 0 R 8 0 R 9 0 R 10 0 R "
          "11 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 21 0 R 22 0 R 23 0 R] >>"},
      // A check box with the states Yes and Off, and a cross in /MK /CA.
      {4, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (cb) /Rect [10 10 30 30] /P 3 0 R /V /Off /AS /Off "
          "/AP << /N << /Yes 40 0 R /Off 40 0 R >> /D << /Yes 40 0 R /Off 40 0 R >> >> /MK << /CA (8) >> >>"},
      // A combo box whose options repeat A.
      {5, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (co) /Rect [10 40 90 60] /P 3 0 R "
          "/Opt [(A) (B) (A)] /V (B) /AP << /N 40 0 R >> >>"},
      // A text field, turned by 45 degrees (no orientation), with a one-number background.
      {6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (tx) /TU <FEFF0054006500780074> /DV /Old /Rect [10 70 90 90] "
          "/P 3 0 R /V (old) /Q 2 /Ff 1 /AP << /N 40 0 R >> /MK << /R 45 /BG [0.5] /BC [1 0 0] >> >>"},
      // A radio group of three kids with the on-states a, b, c; b is on.
      {7, "<< /FT /Btn /Ff 49152 /T (ra) /V /b /Kids [8 0 R 9 0 R 10 0 R] >>"},
      {8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [10 100 20 110] /P 3 0 R /AS /Off "
          "/AP << /N << /a 40 0 R /Off 40 0 R >> >> /MK << /CA (u) >> >>"},
      {9, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [30 100 40 110] /P 3 0 R /AS /b "
          "/AP << /N << /b 40 0 R /Off 40 0 R >> >> >>"},
      {10, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [50 100 60 110] /P 3 0 R /AS /Off "
           "/AP << /N << /c 40 0 R /Off 40 0 R >> >> >>"},
      // A list box of export and display pairs, one export value in hexadecimal form.
      {11, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (li) /Rect [10 120 90 160] /P 3 0 R "
           "/Opt [[(a) (Apple)] [<62> (Banana)]] /AP << /N 40 0 R >> >>"},
      // A text field with a widget on the page twice (kids), each with its appearance.
      {12, "<< /FT /Tx /T (mw) /V (one) /Kids [13 0 R 14 0 R] >>"},
      {13, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [10 170 90 190] /P 3 0 R /AP << /N 40 0 R >> >>"},
      {14, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [10 200 90 220] /P 3 0 R /AP << /N 40 0 R >> >>"},
      {15, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sg) /Rect [0 0 0 0] /P 3 0 R >>"},
      {16, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (pb) /Rect [10 230 90 250] /P 3 0 R >>"},
      // Buttons with every flag set, and with none.
      {17, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff -1 /T (all) /Rect [10 260 20 270] /P 3 0 R >>"},
      {18, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (none) /Rect [30 260 40 270] /P 3 0 R >>"},
      {19, "<< /Type /Annot /Subtype /Widget /FT /Xx /T (unknown) /Rect [50 260 60 270] /P 3 0 R >>"},
      // A check box whose two widgets are its kids, with the on-state On.
      {20, "<< /FT /Btn /T (kc) /V /Off /Kids [21 0 R 22 0 R] >>"},
      {21, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [10 280 20 290] /P 3 0 R /AS /Off "
           "/AP << /N << /On 40 0 R /Off 40 0 R >> >> >>"},
      {22, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [30 280 40 290] /P 3 0 R /AS /Off "
           "/AP << /N << /On 40 0 R /Off 40 0 R >> >> >>"},
      // An editable combo box.
      {23, "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 393216 /T (ed) /Rect [10 300 90 320] /P 3 0 R "
           "/Opt [(x) (y)] /V (x) /I [0] /AP << /N 40 0 R >> >>"},
      {40, kAppearance},
  };
  return pagetest::BuildNumberedPdf(objects);
}

// Each test makes its own fixture and may change it freely. Dir is declared before Doc because
// Doc's initialiser writes into it, and it outlives the document on destruction.
struct TFixture {
  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  explicit TFixture(const std::string& AFormExtra = "")
      : Doc(pagetest::LoadText(Dir, "fields.pdf", FieldsPdf(AFormExtra))) {}
  TkxPDFormField* Field(const std::string& AName) { return Doc->GetFormField(1, AName); }
  template <typename T>
  T& As(const std::string& AName) {
    auto* field = dynamic_cast<T*>(Field(AName));
    EXPECT_NE(field, nullptr) << AName;
    return *field;
  }
  // Reaches a dictionary by its number, past the field classes. This is how the tests look at
  // kids, which have no name to ask for, and how they change entries under a field.
  TkxPDDictionary* Object(uint32_t ANumber) { return formtest::Dict(Doc->GetBaseDoc()->GetObject(ANumber)); }
  TkxPDDictionary* Form() { return formtest::Dict(Doc->GetCatalog()->GetAcroFormFieldDict()); }
  // Turns PDF text into an object for SetKeyValue, so a test can state an entry in the very form
  // it is about, such as a hexadecimal string or a name.
  std::unique_ptr<TkxPDBaseObject> Parse(const std::string& AText) {
    return annottest::ParseObject(AText, Doc->GetBaseDoc());
  }
};

TEST(FormFieldValueTest, TheFactoryChoosesTheClassByTypeAndFlags) {
  TFixture f;
  const struct {
    const char* Name;
    TkxFormFieldType Type;
  } cases[] = {{"cb", ftCheckBox}, {"co", ftComboBox}, {"tx", ftText},      {"ra", ftRadio},
               {"li", ftListBox},  {"mw", ftText},     {"sg", ftSignature}, {"pb", ftButton},
               {"all", ftCheckBox}, {"none", ftCheckBox}, {"kc", ftCheckBox}, {"ed", ftComboBox}};
  // /FT alone does not decide. Of the /Btn fields, ra is a radio group and pb a push button by
  // their flags, while all, with each bit set, and none, with no flags, both become check boxes. A
  // clone must keep the class chosen.
  for (const auto& c : cases) {
    TkxPDFormField* field = f.Field(c.Name);
    ASSERT_NE(field, nullptr) << c.Name;
    EXPECT_EQ(field->GetFormFieldType(), c.Type) << c.Name;
    ASSERT_NE(field->Clone(), nullptr);
    EXPECT_EQ(field->Clone()->GetFormFieldType(), c.Type) << c.Name;
  }
  // An unknown /FT gives no field. This is why the page counts 12 fields although the form lists
  // 13; the widgets of ra, mw and kc are not counted on their own.
  EXPECT_EQ(f.Field("unknown"), nullptr);
  EXPECT_FALSE(f.Field("all")->GetIsReadOnly()) << "every flag set is no read-only check box";
  EXPECT_TRUE(f.Field("tx")->GetIsReadOnly());
  // The radio group's kids and the text field's widgets are one field each.
  EXPECT_EQ(f.Doc->GetPage(1)->GetFormFieldCount(), 12);
  EXPECT_EQ(f.Doc->GetFormFieldByRef(f.Object(9)), f.Field("ra"));
  EXPECT_EQ(f.Doc->GetFormFieldByRef(f.Object(14)), f.Field("mw"));
  // The base class cannot make a copy of itself and answers null, unlike each of the classes the
  // factory makes.
  EXPECT_EQ(TkxPDFormField(ftText).Clone(), nullptr);
}

TEST(FormFieldValueTest, XfaFieldNodesGiveBlankFieldsOfTheirKind) {
  const struct {
    const char* Ui;
    bool Made;
    TkxFormFieldType Type;
  } cases[] = {{"<button/>", true, ftButton},
               {"<checkButton shape=\"square\"/>", true, ftCheckBox},
               {"<checkButton shape=\"round\"/>", true, ftRadio},
               {"<checkButton/>", false, ftText},
               {"<choiceList open=\"onEntry\"/>", true, ftComboBox},
               {"<choiceList open=\"always\"/>", true, ftListBox},
               {"<choiceList open=\"userControl\"/>", false, ftText},
               {"<textEdit/>", true, ftText},
               {"<passwordEdit/>", true, ftText},
               {"<imageEdit/>", false, ftText},
               // The last child that names a kind decides.
               {"<textEdit/><button/><barcode/>", true, ftButton}};
  TkxFormFieldVals values;
  values.FieldName = "x";
  // The child of the ui node picks the class, and for two kinds its attribute does: shape tells a
  // check box from a radio button, and open tells a combo box from a list box. Where the attribute
  // is absent or has another value no field is made, so the Type in those rows is not looked at.
  for (const auto& c : cases) {
    xml::TXMLDocument doc;
    doc.LoadFromXML(std::string("<field name=\"x\"><caption/><ui>") + c.Ui + "</ui></field>");
    std::unique_ptr<TkxPDFormField> field = TkxPDFormField::MakeFormField(doc.GetDocumentElement(), values);
    EXPECT_EQ(field != nullptr, c.Made) << c.Ui;
    if (!field) continue;
    EXPECT_EQ(field->GetFormFieldType(), c.Type) << c.Ui;
    // Such a field has no dictionary behind it; what it knows comes from the values passed in.
    EXPECT_EQ(field->GetDict(), nullptr);
    EXPECT_EQ(field->GetFieldRec().FieldName, "x");
  }
}

TEST(FormFieldValueTest, NamesDefaultsAndFlags) {
  TFixture f;
  TkxPDFormField& text = *f.Field("tx");
  // These getters read the fixture's raw entries: /TU is UTF-16 with a byte order mark and gives
  // Text, /DV is a name and gives Old, /Q 2 is right-justified and the lowest bit of /Ff is
  // read-only.
  EXPECT_EQ(text.GetFieldName(), "tx");
  EXPECT_EQ(text.GetAltFieldName(), "Text");
  EXPECT_EQ(text.GetFullQualifiedName(), "tx");
  EXPECT_EQ(text.GetDefaultValue(), "Old");
  EXPECT_EQ(text.GetJustification(), fjRightJustified);
  EXPECT_TRUE(text.GetPreferences().Contains(afpdReadOnly));

  text.SetDefaultValue("New");
  EXPECT_EQ(Entry(text.GetDict(), "DV"), "/New") << "a name stays a name";
  // Changing an entry keeps the kind of object it had. The hexadecimal form stays, but the text no
  // longer needs UTF-16: 4F 74 68 65 72 is Other in single bytes, without the mark FEFF.
  text.SetAltFieldName("Other");
  EXPECT_EQ(Entry(text.GetDict(), "TU"), "<4F74686572>") << "a hexadecimal string keeps its form";
  text.SetFieldName("tx2");
  EXPECT_EQ(Entry(text.GetDict(), "T"), "(tx2)");
  text.SetJustification(fjCentered);
  EXPECT_EQ(Entry(text.GetDict(), "Q"), "1");
  // Clearing the last flag leaves /Ff at 0 instead of removing the entry.
  text.SetIsReadOnly(false);
  EXPECT_EQ(Entry(text.GetDict(), "Ff"), "0");
  EXPECT_EQ(Entry(f.Form(), "NeedAppearances"), "true");

  // On a field that is already in a document the setters change /Ff one bit at a time, so
  // multi-line and comb stand together here. AddFormField behaves differently: it drops multi-line
  // when it writes a comb field.
  auto& multi = f.As<TkxPDFormTextField>("mw");
  multi.SetIsMultiLine(true);
  multi.SetMaxLength(5);
  multi.SetIsComb(true);
  EXPECT_EQ(Entry(multi.GetDict(), "Ff"), std::to_string(kxFfMultiLine | kxFfComb));
  EXPECT_TRUE(multi.GetIsComb());
  multi.SetMaxLength(0);
  EXPECT_FALSE(TkxPDFormTextField().GetIsComb());

  auto& list = f.As<TkxPDFormListBox>("li");
  list.SetIsMultiSelect(true);
  EXPECT_EQ(Entry(list.GetDict(), "Ff"), std::to_string(kxFfMultiSelect));
  list.SetIsMultiSelect(false);
  EXPECT_EQ(Entry(list.GetDict(), "Ff"), "0");
  auto& editable = f.As<TkxPDFormComboBox>("ed");
  EXPECT_TRUE(editable.GetIsEditable());
  editable.SetIsEditable(false);
  EXPECT_EQ(Entry(editable.GetDict(), "Ff"), std::to_string(kxFfCombo));

  // SubStr gives the text before the marker, and the whole text when the marker does not occur.
  EXPECT_EQ(TkxPDFormField::SubStr("a[0]", "["), "a");
  EXPECT_EQ(TkxPDFormField::SubStr("plain", "["), "plain");
}

TEST(FormFieldValueTest, ColoursOrientationAndTransparency) {
  TFixture f;
  TkxPDFormField& text = *f.Field("tx");
  // The angle and the orientation are two readings of /MK /R. GetRotationAngle gives the number as
  // it is, 45, while GetOrientation knows quarter turns only and keeps its former answer, which
  // starts as ffo0.
  EXPECT_EQ(text.GetOrientation(), ffo0) << "45 degrees is no orientation: the stored one";
  EXPECT_EQ(text.GetRotationAngle(), 45);
  text.SetOrientation(ffo180);
  EXPECT_EQ(text.GetOrientation(), ffo180);
  EXPECT_EQ(f.Field("co")->GetOrientation(), ffo0) << "no /MK";
  // The length of the array gives the colour space: [0.5] is grey and [1 0 0] is RGB. Reading it
  // back into the same field must not widen it to three numbers, which the write below checks.
  const TkxPDColorValue background = text.GetBackGroundColor();
  EXPECT_EQ(background.ColorSpace, TkxPDColorSpaceType::DeviceGray);
  EXPECT_DOUBLE_EQ(background.Value[0], 0.5);
  EXPECT_EQ(text.GetBorderColor().ColorSpace, TkxPDColorSpaceType::DeviceRGB);
  EXPECT_FALSE(text.GetTransparent());

  // A colour is written in its own space.
  TkxPDColorValue blue;
  blue.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  blue.Value = {0, 0, 1, 0};
  text.SetBackGroundColor(background);
  EXPECT_EQ(Entry(formtest::Dict(text.GetDict()->LookUp("MK")), "BG"), "[0.5]");
  text.SetBorderColor(blue);
  EXPECT_EQ(Entry(formtest::Dict(text.GetDict()->LookUp("MK")), "BC"), "[0 0 1]");

  // Transparency empties the colours of a radio group's items.
  auto& radio = f.As<TkxPDFormRadioButton>("ra");
  // The kid gets colours first, since the fixture's /MK has only a symbol and an emptied colour
  // could not be told from one that was never there.
  f.Object(8)->SetKeyValue("MK", f.Parse("<< /BG [1 1 1] /BC [0 0 0] /CA (u) >>"));
  radio.SetTransparent(true);
  // An empty array is PDF's way of saying transparent. The entry stays, and the group reports
  // itself transparent from its items.
  EXPECT_EQ(Entry(formtest::Dict(f.Object(8)->LookUp("MK")), "BG"), "[]");
  EXPECT_TRUE(radio.GetTransparent());
  EXPECT_EQ(radio.GetSymbol(), csDiamond) << "the first kid's /MK /CA";
  // The cross has more than one character in the symbol font: 8 in the fixture is read as csCross,
  // but setting csCross writes 6. Code that compares /CA texts must therefore go through
  // GetSymbol.
  EXPECT_EQ(f.As<TkxPDFormCheckBox>("cb").GetSymbol(), csCross);
  f.As<TkxPDFormCheckBox>("cb").SetSymbol(csCross);
  EXPECT_EQ(Entry(formtest::Dict(f.Field("cb")->GetDict()->LookUp("MK")), "CA"), "(6)");
}

TEST(FormFieldValueTest, ValuesAreDecodedByTheirForm) {
  TFixture f;
  TkxPDDictionary* text = f.Field("tx")->GetDict();
  const struct {
    const char* V;
    std::u16string Value;
  } cases[] = {{"/Name#20x", u"Name x"},
               {"(plain \\351)", u"plain \u00E9"},
               {"<FEFF00410042>", u"AB"},
               {"<41 42>", u"AB"},
               {"(\\376\\377\\000A)", u"A"}};
  // /V is replaced behind the field's back, and GetValue must follow each time. #20 in a name is a
  // space, octal 351 is the byte E9, spaces inside a hexadecimal string do not count, and a string
  // that starts with FE FF is UTF-16 in either notation, so 00 41 is A.
  for (const auto& c : cases) {
    text->SetKeyValue("V", f.Parse(c.V));
    EXPECT_EQ(f.Field("tx")->GetValue(), c.Value) << c.V;
  }
  // Another kind of /V keeps what was read last.
  text->SetKeyValue("V", f.Parse("[(a) (b)]"));
  // An array is no text value, so the answer is still A from the last row of the table; the order
  // of the rows matters for this check.
  EXPECT_EQ(f.Field("tx")->GetValue(), u"A");
}

TEST(FormFieldValueTest, CheckBoxesSwitchTheirStatesAndRefuseOthers) {
  TFixture f;
  auto& box = f.As<TkxPDFormCheckBox>("cb");
  TkxPDDictionary* dict = box.GetDict();
  // The pointer is kept to show later that the very same object is still there, which a comparison
  // of texts would not prove.
  const TkxPDBaseObject* appearance = dict->LookUp("AP");
  // The options are the states named in the normal appearance, Off included, so there are two. An
  // index past the end gives an empty text instead of failing.
  ASSERT_EQ(box.GetOptionCount(), 2);
  EXPECT_EQ(box.GetOption(0), "Yes");
  EXPECT_EQ(box.GetOption(5), "");
  EXPECT_FALSE(box.GetIsChecked());

  // The match ignores case, but the state's own spelling is written: yes becomes /Yes. Names in
  // PDF are case-sensitive, so writing the caller's spelling would select no appearance.
  box.SetValue(u"yes");
  EXPECT_EQ(Entry(dict, "V"), "/Yes");
  EXPECT_EQ(Entry(dict, "AS"), "/Yes");
  EXPECT_TRUE(box.GetIsChecked());
  box.SetValue(u"Off");
  EXPECT_EQ(Entry(dict, "V"), "/Off");
  EXPECT_EQ(Entry(dict, "AS"), "/Off");
  // A value that names no state changes nothing.
  EXPECT_THROW(box.SetValue(u"On"), ExBadFormField);
  // /V and /AS must always change together or not at all. The state is therefore looked up before
  // either is written, and a refused value leaves both at /Off.
  EXPECT_EQ(Entry(dict, "V"), "/Off");
  EXPECT_EQ(Entry(dict, "AS"), "/Off");
  EXPECT_EQ(box.GetValue(), u"Off");
  EXPECT_EQ(dict->LookUp("AP"), appearance) << "appearances are chosen, never rebuilt";
  EXPECT_EQ(formtest::Keys(formtest::Dict(dict->LookUp("AP"))).size(), 2u);

  // SetIsChecked finds the on-state by itself and also writes the default value /DV.
  box.SetIsChecked(true);
  EXPECT_EQ(Entry(dict, "DV"), "/Yes");
  EXPECT_EQ(Entry(dict, "AS"), "/Yes");

  // A check box whose widgets are its kids switches each of them.
  auto& kids = f.As<TkxPDFormCheckBox>("kc");
  kids.SetValue(u"on");
  // The value belongs to the parent and the state to each widget. The parent is not a widget here,
  // so it must not get an /AS of its own.
  EXPECT_EQ(Entry(kids.GetDict(), "V"), "/On");
  EXPECT_EQ(Entry(f.Object(21), "AS"), "/On");
  EXPECT_EQ(Entry(f.Object(22), "AS"), "/On");
  EXPECT_EQ(kids.GetDict()->LookUp("AS"), nullptr);
  EXPECT_TRUE(kids.GetIsChecked());
}

TEST(FormFieldValueTest, RadioGroupsSelectOneKid) {
  TFixture f;
  auto& radio = f.As<TkxPDFormRadioButton>("ra");
  // The options are the on-states of the kids in their order, a, b and c. Off is not counted here,
  // while the single check box above counts it. The selected index follows the kid that is on, so
  // it starts at 1 for b.
  ASSERT_EQ(radio.GetOptionCount(), 3);
  EXPECT_EQ(radio.GetItemCount(), 3);
  EXPECT_EQ(radio.GetOptions(2), "c");
  EXPECT_EQ(radio.GetSelectedItemIndex(), 1);
  ASSERT_NE(radio.GetRadioItem(0), nullptr);
  // An index outside 0 to 2, negative or too large, gives null.
  EXPECT_EQ(radio.GetRadioItem(3), nullptr);
  EXPECT_EQ(radio.GetRadioItem(-1), nullptr);

  // Case is ignored as for check boxes, so C selects c. Selecting one kid also has to switch off
  // the one that was on: object 9 goes from /b to /Off.
  radio.SetValue(u"C");
  EXPECT_EQ(Entry(radio.GetDict(), "V"), "/c");
  EXPECT_EQ(Entry(f.Object(8), "AS"), "/Off");
  EXPECT_EQ(Entry(f.Object(9), "AS"), "/Off");
  EXPECT_EQ(Entry(f.Object(10), "AS"), "/c");
  EXPECT_THROW(radio.SetValue(u"d"), ExBadFormField);
  // The refused value d must not switch off the kid that is on before the failure is noticed, so
  // both the group and the kid are looked at again.
  EXPECT_EQ(Entry(radio.GetDict(), "V"), "/c");
  EXPECT_EQ(Entry(f.Object(10), "AS"), "/c");

  // Selecting by index counts from zero and sets the default value too, unlike a plain change of
  // state.
  radio.SetSelectedItemIndex(0);
  EXPECT_EQ(Entry(f.Object(8), "AS"), "/a");
  EXPECT_EQ(Entry(f.Object(10), "AS"), "/Off");
  EXPECT_EQ(Entry(radio.GetDict(), "V"), "/a");
  EXPECT_EQ(Entry(radio.GetDict(), "DV"), "/a");
  EXPECT_EQ(radio.GetSelectedItemIndex(), 0);
  // Off is accepted although it is not among the options, and it leaves the group with the
  // formerly selected kid switched off.
  radio.SetValue(u"Off");
  EXPECT_EQ(Entry(f.Object(8), "AS"), "/Off");
}

TEST(FormFieldValueTest, ChoiceFieldsSelectAnOptionOrRefuse) {
  TFixture f;
  auto& combo = f.As<TkxPDFormComboBox>("co");
  TkxPDDictionary* dict = combo.GetDict();
  // The options A, B, A count as three: equal texts are not merged, and a value that fits two of
  // them selects the later one, index 2.
  EXPECT_EQ(combo.GetOptionCount(), 3);
  combo.SetValue(u"A");
  EXPECT_EQ(Entry(dict, "V"), "(A)");
  EXPECT_EQ(Entry(dict, "I"), "[2]") << "the last of the options named A";
  // C is not an option yet, so it is refused with /V and /I unchanged. Further down it is added
  // and can be selected.
  EXPECT_THROW(combo.SetValue(u"C"), ExBadFormField);
  EXPECT_EQ(Entry(dict, "V"), "(A)");
  EXPECT_EQ(Entry(dict, "I"), "[2]");

  // Pairs: the display text or the export value selects, /V is the export value.
  auto& list = f.As<TkxPDFormListBox>("li");
  // Each option is a pair of export value and shown text. GetOptions gives the shown text and
  // GetExportValue the other one; selection takes either, and /V gets the export string in the
  // notation /Opt uses, so <62> is not rewritten as (b).
  EXPECT_EQ(list.GetOptions(1), "Banana");
  EXPECT_EQ(list.GetExportValue(1), "b");
  list.SetValue(u"Banana");
  EXPECT_EQ(Entry(list.GetDict(), "V"), "<62>") << "the export string as /Opt holds it";
  EXPECT_EQ(Entry(list.GetDict(), "I"), "[1]");
  list.SetValue(u"a");
  EXPECT_EQ(Entry(list.GetDict(), "V"), "(a)");

  // An editable combo box takes any value.
  auto& editable = f.As<TkxPDFormComboBox>("ed");
  // The typed text is no option, so the fixture's old /I [0] has to go; left in place it would
  // still point at x.
  editable.SetValue(u"typed");
  EXPECT_EQ(Entry(editable.GetDict(), "V"), "(typed)");
  EXPECT_EQ(editable.GetDict()->LookUp("I"), nullptr);

  // Options added and replaced go into /Opt.
  EXPECT_EQ(combo.AddItem("C"), 4);
  // AddItem returned the new count, 4. Index 4 is thus one past the last option and appends D,
  // while index 0 replaces the first A by Z.
  combo.SetOptions(4, "D");
  combo.SetOptions(0, "Z");
  EXPECT_EQ(Entry(dict, "Opt"), "[(Z) (B) (A) (C) (D)]");
  // With an export value the new option is written as a pair, in keeping with the others in the
  // list.
  EXPECT_EQ(list.AddItem("Cherry", "c"), 3);
  EXPECT_EQ(Entry(list.GetDict(), "Opt"), "[[(a) (Apple)] [<62> (Banana)] [(c) (Cherry)]]");
  combo.SetSelectedItemIndex(3);
  EXPECT_EQ(Entry(dict, "V"), "(C)");
}

// The content of a widget's normal appearance ("" when it has none).
std::string NormalAppearance(TkxPDDictionary* AWidget) {
  // Each step may find nothing, and a widget without /AP or without a stream under /N gives an
  // empty text, so a failed search in the tests means that the new value is not shown.
  TkxPDDictionary* ap = formtest::Dict(AWidget->LookUp("AP"));
  TkxPDStream* normal = ap ? AsStream(ap->LookUp("N")) : nullptr;
  return normal ? ReadStreamData(*normal) : std::string();
}

TEST(FormFieldValueTest, TextValuesAreTextStringsAndRebuildAppearances) {
  TFixture f;
  TkxPDFormField& text = *f.Field("tx");
  // An empty value is still written, as a UTF-16 string with nothing after its byte order mark, so
  // the field has a value and not an absent /V.
  text.SetValue(u"");
  EXPECT_EQ(Entry(text.GetDict(), "V"), "<FEFF>");
  text.SetValue(u"Ab");
  EXPECT_EQ(Entry(text.GetDict(), "V"), "<FEFF00410062>");
  EXPECT_EQ(text.GetValue(), u"Ab");
  // Every widget's appearance is made anew and shows the new value.
  EXPECT_NE(NormalAppearance(text.GetDict()).find("(Ab) Tj"), std::string::npos);
  // The value is set once on the parent, but both widgets show it, so both need a new appearance.
  // A stale second widget would show the old text in viewers that do not rebuild appearances.
  f.Field("mw")->SetValue(u"two");
  EXPECT_NE(NormalAppearance(f.Object(13)).find("(two) Tj"), std::string::npos);
  EXPECT_NE(NormalAppearance(f.Object(14)).find("(two) Tj"), std::string::npos);
  EXPECT_EQ(Entry(f.Form(), "NeedAppearances"), "true");

  // A push button keeps its caption's appearance; a signature field takes no text.
  TkxPDFormField& button = *f.Field("pb");
  // The button has no appearance in the fixture, so it is given one first; otherwise there would
  // be nothing for SetValue to keep.
  f.Object(16)->SetKeyValue("AP", f.Parse("<< /N 40 0 R >>"));
  button.SetValue(u"pressed");
  EXPECT_NE(button.GetDict()->LookUp("AP"), nullptr);
  EXPECT_THROW(f.Field("sg")->SetValue(u"text"), ExBadFormField);
  EXPECT_EQ(f.Field("sg")->GetDict()->LookUp("V"), nullptr);

  // A blank field keeps the value only.
  TkxPDFormTextField blank;
  // Without a dictionary there is nowhere to write and no form to flag, so the value lives in the
  // object alone.
  blank.SetValue(u"cached");
  EXPECT_EQ(blank.GetValue(), u"cached");
  EXPECT_FALSE(blank.GetNeedAppearances());
}

// Options outside the code page are told apart by their Unicode texts (in the code page
// both would read "?????").
TEST(FormFieldValueTest, OptionsOutsideTheCodePageAreToldApart) {
  TFixture f;
  // The two options are Greek words of five letters each, written as UTF-16. The options are
  // compared as Unicode, so they get the indexes 0 and 1, and five question marks match neither of
  // them.
  f.Object(11)->SetKeyValue("Opt", f.Parse("[<FEFF039103B803AE03BD03B1> <FEFF039C03CC03C303C703B1>]"));
  TkxPDFormField& list = *f.Field("li");
  list.SetValue(u"\u0391\u03B8\u03AE\u03BD\u03B1");
  EXPECT_EQ(Entry(list.GetDict(), "I"), "[0]");
  list.SetValue(u"\u039C\u03CC\u03C3\u03C7\u03B1");
  EXPECT_EQ(Entry(list.GetDict(), "I"), "[1]");
  EXPECT_EQ(list.GetValue(), u"\u039C\u03CC\u03C3\u03C7\u03B1");
  EXPECT_THROW(list.SetValue(u"?????"), ExBadFormField);
}

// /MaxLen bounds a text value in characters, inherited from the parent field; a value
// beyond it is refused and nothing changes.
TEST(FormFieldValueTest, TextLongerThanMaxLenIsRefused) {
  TFixture f;
  // The text field holds its limit itself; for mw it stands in the parent of the two widgets,
  // which is the field's own dictionary.
  f.Object(6)->SetKeyValue("MaxLen", f.Parse("4"));
  f.Object(12)->SetKeyValue("MaxLen", f.Parse("3"));
  TkxPDFormField& text = *f.Field("tx");
  const std::string before = Entry(text.GetDict(), "V");
  // Both the value and the appearance object are remembered, since a refusal that came after the
  // appearance was rebuilt would leave the two in disagreement.
  TkxPDBaseObject* appearance = text.GetDict()->LookUp("AP");
  EXPECT_THROW(text.SetValue(u"fives"), ExBadFormField);
  EXPECT_EQ(Entry(text.GetDict(), "V"), before);
  EXPECT_EQ(text.GetDict()->LookUp("AP"), appearance);
  // Four characters with a limit of 4 are accepted: the limit itself is allowed, and five are one
  // too many.
  text.SetValue(u"four");
  EXPECT_EQ(text.GetValue(), u"four");
  // A character beyond the BMP is one character.
  f.Field("mw")->SetValue(u"a😀b");
  // The text set before has three characters but four UTF-16 units, as the emoji takes two, and it
  // fits the limit of 3. The plain four letters do not, and the earlier value stays.
  EXPECT_THROW(f.Field("mw")->SetValue(u"abcd"), ExBadFormField);
  EXPECT_EQ(f.Field("mw")->GetValue(), u"a😀b");
}

// The limit a field inherits is also the one it tells its inputs of.
TEST(FormFieldValueTest, TheInheritedMaxLenIsTheFieldsOwn) {
  TFixture f;
  // The field has no /MaxLen of its own, so the limit can only come from this parent. Both the
  // getter and the check in SetValue must climb to it, or an input box would allow text that is
  // then refused.
  f.Object(6)->SetKeyValue("Parent", f.Parse("<< /MaxLen 2 >>"));
  auto& text = f.As<TkxPDFormTextField>("tx");
  EXPECT_EQ(text.GetMaxLength(), 2);
  EXPECT_THROW(text.SetValue(u"abc"), ExBadFormField);
  text.SetValue(u"ab");
  EXPECT_EQ(text.GetValue(), u"ab");
}

TEST(FormFieldValueTest, ButtonCaptions) {
  TFixture f;
  auto& button = f.As<TkxPDFormPushButton>("pb");
  // The button has no /MK, so the three captions fall back to the same default word.
  EXPECT_EQ(button.GetNormalCaption(), "Button");
  EXPECT_EQ(button.GetRollOverCaption(), "Button");
  EXPECT_EQ(button.GetDownCaption(), "Button");
  // The down caption is set first on purpose: setting the normal caption afterwards must not
  // overwrite it. The normal caption is stored in /MK under /CA.
  button.SetDownCaption("Pressed");
  button.SetNormalCaption("Press");
  EXPECT_EQ(button.GetDownCaption(), "Pressed");
  EXPECT_EQ(Entry(formtest::Dict(button.GetDict()->LookUp("MK")), "CA"), "(Press)");
  // A button without a dictionary has the default for its normal and down captions, but its
  // roll-over caption is empty, unlike that of a button read from a file.
  TkxPDFormPushButton blank;
  EXPECT_EQ(blank.GetNormalCaption(), "Button");
  EXPECT_EQ(blank.GetDownCaption(), "Button");
  EXPECT_EQ(blank.GetRollOverCaption(), "");
}

TEST(FormFieldValueTest, SettingAValueDropsTheXfaData) {
  // The references name objects the fixture does not hold; only the presence of the entry is
  // looked at. XFA data keeps its own copy of the values, so a viewer that prefers it would go on
  // showing the old one if the entry stayed.
  TFixture f("/XFA [(template) 41 0 R (datasets) 42 0 R]");
  ASSERT_NE(f.Form()->LookUp("XFA"), nullptr);
  f.Field("tx")->SetValue(u"new");
  EXPECT_EQ(f.Form()->LookUp("XFA"), nullptr);
}

// Each value written reads back the same with qpdf and pypdf, in a full save and in an
// update of the file.
TEST(FormFieldValueTest, SavedValuesReadBackWithQpdfAndPypdf) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  // Each way of saving gets a new fixture, so the second pass does not start from values the first
  // has set.
  for (bool incremental : {false, true}) {
    TFixture f;
    // The text mixes a letter of Latin-1 with the euro sign, which lies outside it, so a value
    // written byte by byte as Latin-1 would not read back.
    f.Field("tx")->SetValue(u"caf\u00E9 \u20AC");
    f.Field("cb")->SetValue(u"Yes");
    f.Field("ra")->SetValue(u"a");
    f.Field("co")->SetValue(u"B");
    f.Field("mw")->SetValue(u"both");
    const std::filesystem::path saved = f.Dir / "saved.pdf";
    if (incremental)
      pagetest::SaveIncremental(*f.Doc, saved);
    else
      pagetest::SaveFull(*f.Doc, saved);
    EXPECT_TRUE(pagetest::QpdfCheckClean(saved));
    const formtest::TOracleForm form = formtest::ReadForm(saved);
    EXPECT_EQ(form.Pypdf.at("tx"), "caf\u00E9 \u20AC") << form.Output;
    EXPECT_EQ(form.Pypdf.at("cb"), "Yes");
    EXPECT_EQ(form.Pypdf.at("ra"), "a");
    EXPECT_EQ(form.Pypdf.at("co"), "B");
    EXPECT_EQ(form.Pypdf.at("mw"), "both");
    ASSERT_EQ(form.Qpdf.at("ra").size(), 3u);
    // The widgets are listed in the order of the kids. The second was on in the fixture, so its
    // /Off shows that the change of the old kid was saved too, which an update could miss.
    EXPECT_EQ(form.Qpdf.at("ra")[0].State, "/a");
    EXPECT_EQ(form.Qpdf.at("ra")[1].State, "/Off");
    EXPECT_EQ(form.Qpdf.at("cb")[0].State, "/Yes");
    // The prefix u: is how qpdf's JSON marks a Unicode text string; it is not part of the value.
    EXPECT_EQ(form.Qpdf.at("tx")[0].Value, "u:caf\u00E9 \u20AC");
    EXPECT_TRUE(form.NeedAppearances);
  }
}

}  // namespace
