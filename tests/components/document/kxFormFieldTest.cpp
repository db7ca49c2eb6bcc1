// The component's form fields: the AF scripts byte for byte and as pdfinfo -js lists
// them, the operations by number and name on a reportlab form read back by pypdf and
// qpdf, the wrappers of existing fields, new fields of every kind, and removal.
#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// ---- The generated scripts

struct TScript {
  std::u16string Text;
  // The trigger as an int32_t, so the triggers of the list and the expected fft constants compare
  // as plain numbers.
  int32_t Trigger;
};

// Generates the action's scripts and pairs the two parallel lists by index: entry i of the trigger
// list belongs to entry i of the action list. PrepareActions adds to the lists instead of
// refilling them, so an action may pass through here once only; a second call would return its
// scripts twice. The cast is unchecked and fits only composites whose generated actions are all
// JavaScript actions.
std::vector<TScript> Scripts(TkxPDFCompositeAction& AAction) {
  AAction.PrepareActions();
  std::vector<TScript> scripts;
  for (size_t i = 0; i < AAction.GetActionList().size(); ++i)
    scripts.push_back({static_cast<TkxPDFJavaScriptAction*>(AAction.GetActionList()[i])->GetJavaScript(),
                       AAction.GetTriggerList()[i]});
  return scripts;
}

// The expected texts are narrow literals, so the euro sign in the currency case matches only where
// the compiler encodes narrow strings as UTF-8.
std::string Utf8(const std::u16string& AText) { return QString::fromStdU16String(AText).toStdString(); }

// Compares count, order, text and trigger. The fatal size check keeps the loop from indexing past
// the shorter list, but it leaves only this helper: the calling test goes on with its next case.
void ExpectScripts(TkxPDFCompositeAction& AAction, const std::vector<std::pair<std::string, int32_t>>& AExpected) {
  const std::vector<TScript> scripts = Scripts(AAction);
  ASSERT_EQ(scripts.size(), AExpected.size());
  for (size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(Utf8(scripts[i].Text), AExpected[i].first);
    EXPECT_EQ(scripts[i].Trigger, AExpected[i].second) << AExpected[i].first;
  }
}

TEST(FormScriptTest, ValidationScriptsByInputType) {
  struct TCase {
    TkxPDFFormFieldInputFormat Type;
    int32_t Decimals;
    bool Negative;
    // Both zero means no range. One nonzero bound is enough to call for a range script, which then
    // writes both.
    double Min, Max;
    std::u16string Currency;
    std::vector<std::pair<std::string, int32_t>> Expected;
  };
  // The spacing is part of what is compared: the keystroke script of a number has "2, 0,1, 0"
  // where its format script has "2, 0, 1, 0". The rows also show which settings a type ignores.
  // Time has the range 5 to 9 yet gets no AFRange_Validate, currency keeps 0 as its third argument
  // though Negative is true, and "$" is set for all but appears in no script of the other types.
  const std::vector<TCase> cases = {
      {ffiNone, 0, false, 0, 0, u"$", {}},
      {ffiNumber, 2, true, 0, 0, u"$",
       {{"AFNumber_Format(2, 0, 1, 0, \"\", true);", fftFormat}, {"AFNumber_Keystroke(2, 0,1, 0,\"\", true);", fftOnKeyPress}}},
      {ffiNumber, 2, true, 0, 100, u"$",
       {{"AFNumber_Format(2, 0, 1, 0, \"\", true);", fftFormat},
        {"AFNumber_Keystroke(2, 0,1, 0,\"\", true);", fftOnKeyPress},
        {"AFRange_Validate(true,0, true, 100)", fftValidate}}},
      {ffiPercentage, 1, false, 1.5, 0, u"$",
       {{"AFPercent_Format(1, 0, 0, 0, \"\", true);", fftFormat},
        {"AFPercent_Keystroke(1, 0, 0, 0,\"\", true);", fftOnKeyPress},
        {"AFRange_Validate(true,1.5, true, 0)", fftValidate}}},
      {ffiDate, 0, false, 0, 0, u"$",
       {{"AFDate_FormatEx(\"mm/dd/yyyy\");", fftFormat}, {"AFDate_KeystrokeEx(\"mm/dd/yyyy\");", fftOnKeyPress}}},
      {ffiTime, 0, false, 5, 9, u"$", {{"AFTime_Format(0);", fftFormat}, {"AFTime_Keystroke(\"HH:MM\");", fftOnKeyPress}}},
      {ffiCurrency, 2, true, 0, 0, u"\u20ac",
       {{"AFNumber_Format(2, 0, 0, 0, \"\u20ac\", true);", fftFormat},
        {"AFNumber_Keystroke(2, 0, 0, 0,\"\u20ac\", true);", fftOnKeyPress}}},
      {ffiZipCode, 0, false, 0, 0, u"$", {{"AFSpecial_Format(0);", fftFormat}, {"AFSpecial_Keystroke(0);", fftOnKeyPress}}},
      {ffi9DigitUSZipCode, 0, false, 0, 0, u"$",
       {{"AFSpecial_Format(1);", fftFormat}, {"AFSpecial_Keystroke(1);", fftOnKeyPress}}},
      {ffiPhoneNumber, 0, false, 0, 0, u"$", {{"AFSpecial_Format(2);", fftFormat}, {"AFSpecial_Keystroke(2);", fftOnKeyPress}}},
      {ffiSocialSecurityNumber, 0, false, 0, 0, u"$",
       {{"AFSpecial_Format(3);", fftFormat}, {"AFSpecial_Keystroke(3);", fftOnKeyPress}}},
      {ffiArbitraryMask, 0, false, 0, 0, u"$", {{"AFSpecial_KeystrokeEx(\"999-AAA\");", fftOnKeyPress}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    // A fresh action for each row, since generated scripts pile up in the lists of an action that
    // is used again.
    TkxPDFFormFieldValidateAction action;
    action.SetInputType(c.Type);
    action.SetDecimalPos(c.Decimals);
    action.SetHighlightNegativeNumber(c.Negative);
    action.SetNumberRangeMin(c.Min);
    action.SetNumberRangeMax(c.Max);
    action.SetCurrencySymbol(c.Currency);
    // Set for every type, though only the arbitrary mask writes it, and that type has a keystroke
    // script but no format script.
    action.SetArbitraryMask(u"999-AAA");
    ExpectScripts(action, c.Expected);
  }
}

// Whole numbers get no point, and a fraction without end stops after fifteen digits, as 1/3 shows.
TEST(FormScriptTest, NumbersAreWrittenWithAPointWhateverTheLocale) {
  EXPECT_EQ(ScriptNumber(1.5), u"1.5");
  EXPECT_EQ(ScriptNumber(10), u"10");
  EXPECT_EQ(ScriptNumber(-0.25), u"-0.25");
  EXPECT_EQ(ScriptNumber(1.0 / 3), u"0.333333333333333");
}

TEST(FormScriptTest, CalculationScripts) {
  TkxPDFFormFieldAutoCalcAction average;
  average.SetOperation(foAverage);
  // The field names are joined by a bare comma, in the order given: "a","b".
  average.SetFields({u"a", u"b"});
  ExpectScripts(average, {{"AFNumber_Format(0, 0, 0, 0, \"\", true);", fftFormat},
                          {"AFNumber_Keystroke(0, 0, 0, 0,\"\", true);", fftOnKeyPress},
                          {"AFSimple_Calculate(\"AVG\", new Array (\"a\",\"b\"));", fftCalculate}});
  // The operation is a sum unless set, as the "total" field further down relies on. It is the
  // empty list of fields that leaves out the calculate script here.
  TkxPDFFormFieldAutoCalcAction none;
  ExpectScripts(none, {{"AFNumber_Format(0, 0, 0, 0, \"\", true);", fftFormat},
                       {"AFNumber_Keystroke(0, 0, 0, 0,\"\", true);", fftOnKeyPress}});
  const std::pair<TkxFormAutoCalcOperation, const char*> words[] = {
      {foSum, "SUM"}, {foProduct, "PRD"}, {foMinimum, "MIN"}, {foMaximum, "MAX"}};
  // Format and keystroke scripts come first and do not depend on the operation, so looking at the
  // last script is enough.
  for (const auto& [operation, word] : words) {
    TkxPDFFormFieldAutoCalcAction action;
    action.SetOperation(operation);
    action.SetFields({u"x"});
    EXPECT_EQ(Utf8(Scripts(action).back().Text), std::string("AFSimple_Calculate(\"") + word + "\", new Array (\"x\"));");
  }
}

// ---- Documents

class FormDocumentTest : public ::testing::Test {
protected:
  // These two tools serve all tests of the fixture. pdfinfo is needed by one test alone, which
  // asks for it itself, so that its absence does not skip the others.
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("python3");
  }
  fs::path Form() { return formtest::IndependentForm(Dir, false); }
  // Saves under a name of the test's choice and checks the file with qpdf. The document can be
  // changed and saved again afterwards, but the save frees the engine's fields, so wrappers
  // fetched before it read as empty and have to be fetched anew.
  fs::path Save(TkxPDFDocument& ADoc, const std::string& AName) {
    const fs::path path = Dir / AName;
    ADoc.SaveToFile(U(path), false, true);
    EXPECT_TRUE(pagetest::QpdfCheckClean(path));
    return path;
  }
  TempDir Dir;
};

TEST_F(FormDocumentTest, ValuesOfAnUntouchedFormAsPypdfReadsThem) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Form()), u""));
  const formtest::TOracleForm oracle = formtest::ReadForm(Form());
  // No count first: the values are there all the same.
  const auto values = doc.GetFormFieldValues();
  ASSERT_TRUE(values.has_value());
  // A list for each name, because a field with several widgets yields one line per widget.
  std::map<std::string, std::vector<std::string>> ours;
  for (const std::u16string& line : *values) {
    const std::string text = Utf8(line);
    // Splits at the first "=" only, so a value may hold more of them: "a=b=c" gives the name "a"
    // and the value "b=c". A line without "=" would end up whole as both name and value, since
    // npos + 1 wraps to 0.
    ours[text.substr(0, text.find('='))].push_back(text.substr(text.find('=') + 1));
  }
  for (const char* name : {"name", "agree", "color", "fruit", "size", "notes"}) {
    SCOPED_TRACE(name);
    // Has to come before ours[name]: on a missing name the index operator would add an empty list,
    // and the loop would pass without comparing anything.
    ASSERT_TRUE(ours.count(name)) << oracle.Output;
    for (const std::string& value : ours[name]) EXPECT_EQ(value, oracle.Pypdf.at(name));
  }
  // The two widgets of "notes" on pages 1 and 2 are two numbers; the push button one.
  EXPECT_EQ(ours["notes"].size(), 2u);
  EXPECT_EQ(static_cast<size_t>(doc.GetFormFieldCount()), values->size());
  // Numbers start at 1 and 0 means not found. This lookup minds the case of the name, while
  // GetFormField and GetPDFFormField by name do not.
  EXPECT_EQ(doc.GetFieldIndexOf(u"name"), 1);
  EXPECT_EQ(doc.GetFieldIndexOf(u"NAME"), 0);
  EXPECT_GT(doc.GetFieldIndexOf(u"go"), doc.GetFieldIndexOf(u"notes"));

  // With no document loaded there is no list at all, as opposed to an empty one, while the count
  // is simply 0.
  TkxPDFDocument empty;
  EXPECT_FALSE(empty.GetFormFieldValues().has_value());
  EXPECT_EQ(empty.GetFormFieldCount(), 0);
}

TEST_F(FormDocumentTest, SetFormFieldsFillsEveryFieldOfTheNameAsPypdfAndQpdfReadIt) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Form()), u""));
  // No GetFormFieldCount first; "Agree" differs in case and names no field, "On" is no
  // state of the check box.
  doc.SetFormFields({u"name=Bob", u"agree=On", u"Agree=Yes", u"fruit=Banana", u"size=L", u"color=blue",
                     u"notes=second", u"nobody=x"});
  // Saved in between to show that neither "agree=On" nor "Agree=Yes" touched the check box. The
  // next call then sets a state it does have.
  const formtest::TOracleForm onOff = formtest::ReadForm(Save(doc, "filled-on.pdf"));
  EXPECT_EQ(onOff.Pypdf.at("agree"), "Off");
  // Names only the check box: the values set before the first save are expected to be in the
  // second file too.
  doc.SetFormFields({u"agree=Yes"});
  const formtest::TOracleForm form = formtest::ReadForm(Save(doc, "filled.pdf"));
  const std::map<std::string, std::string> expected = {{"name", "Bob"},   {"agree", "Yes"}, {"fruit", "Banana"},
                                                       {"size", "L"},     {"color", "blue"}, {"notes", "second"}};
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(form.Pypdf.at(name), value) << form.Output;
    ASSERT_TRUE(form.Qpdf.count(name)) << form.Output;
    // The value is searched for within qpdf's text, not matched whole, so that a mark around it,
    // such as the slash of a name, does not fail the test.
    for (const formtest::TQpdfWidget& widget : form.Qpdf.at(name))
      EXPECT_NE(widget.Value.find(value), std::string::npos) << widget.Value;
  }
  EXPECT_EQ(form.Qpdf.at("notes").size(), 2u);
  // The form asks the viewer to draw the fields from their new values.
  EXPECT_TRUE(form.NeedAppearances);
}

TEST_F(FormDocumentTest, WrappersFindFieldsByNumberAndByNameInAnyCase) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Form()), u""));
  // A number outside the fields gives null, whereas an unknown name throws. Callers by number must
  // test the pointer, callers by name must catch.
  EXPECT_EQ(doc.GetFormField(0), nullptr);
  EXPECT_EQ(doc.GetFormField(1000), nullptr);
  EXPECT_EQ(doc.GetPDFFormField(0), nullptr);
  // Written out instead of EXPECT_THROW because the message is checked as well; ADD_FAILURE is
  // reached only if nothing was thrown.
  try {
    doc.GetFormField(u"nobody");
    ADD_FAILURE() << "no exception";
  } catch (const EFieldNotFound& e) {
    EXPECT_STREQ(e.what(), "Field (nobody) does not exist");
  }
  EXPECT_THROW(doc.GetPDFFormField(u"nobody"), EFieldNotFound);

  std::unique_ptr<TkxFormField> name = doc.GetFormField(u"NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetFieldName(), u"name");
  EXPECT_EQ(name->GetPageNum(), 1);
  EXPECT_EQ(name->GetFieldType(), ftText);
  EXPECT_EQ(name->GetFieldValue(), u"Ann");
  // Null, not an empty list, for a kind of field that has no options.
  EXPECT_EQ(name->GetAllowedValues(), nullptr);
  // reportlab's /Rect [72 700 272 724] on a 792-point page, top-down.
  EXPECT_EQ(name->GetFieldRect(), kxRect(72, 92, 272, 68));
  EXPECT_TRUE(name->GetVisible());
  EXPECT_TRUE(name->GetPrintable());
  name->SetPrintable(false);
  EXPECT_TRUE(name->GetAdditionalPreferences().Contains(afpNoPrint));
  name->SetVisible(false);
  name->SetVisible(true);
  EXPECT_TRUE(name->GetVisible());
  name->SetFieldValue(u"Carol");

  std::unique_ptr<TkxFormField> fruit = doc.GetFormField(u"fruit");
  ASSERT_NE(fruit, nullptr);
  EXPECT_EQ(fruit->GetFieldType(), ftComboBox);
  ASSERT_NE(fruit->GetAllowedValues(), nullptr);
  // Options come in the form's order and duplicates are kept, so positions in this list still
  // match option indexes.
  EXPECT_EQ(*fruit->GetAllowedValues(), (std::vector<std::u16string>{u"Apple", u"Banana", u"Apple"}));
  std::unique_ptr<TkxFormField> color = doc.GetFormField(u"color");
  EXPECT_EQ(color->GetFieldType(), ftRadio);
  EXPECT_EQ(color->GetOptionCount(), 3);
  EXPECT_EQ(*color->GetAllowedValues(), (std::vector<std::u16string>{u"red", u"green", u"blue"}));
  std::unique_ptr<TkxFormField> agree = doc.GetFormField(u"agree");
  EXPECT_EQ(agree->GetFieldType(), ftCheckBox);
  EXPECT_FALSE(agree->GetIsChecked());
  agree->SetIsChecked(true);

  // The typed objects by kind; a list box takes an option by its index.
  const std::pair<const char16_t*, TkxPDFFormFieldType> kinds[] = {
      {u"name", ftText},      {u"agree", ftCheckBox}, {u"color", ftRadio},
      {u"fruit", ftComboBox}, {u"size", ftListBox},   {u"go", ftButton}};
  // The static casts further down rest on these kinds: each wrapper must really be the class that
  // its field type stands for.
  for (const auto& [fieldName, type] : kinds) {
    std::unique_ptr<TkxPDFFormField> typed = doc.GetPDFFormField(fieldName);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetFieldType(), type);
    EXPECT_EQ(typed->GetFieldName(), fieldName);
  }
  std::unique_ptr<TkxPDFFormField> size = doc.GetPDFFormField(u"size");
  // The index counts from 0. The selection is checked through the saved file, where pypdf reads
  // "L".
  static_cast<TkxPDFFormListBox&>(*size).SetSelectedItemIndex(2);
  EXPECT_EQ(static_cast<TkxPDFFormListBox&>(*size).GetSelectedItemIndex(), 0);
  std::unique_ptr<TkxPDFFormField> go = doc.GetPDFFormField(u"go");
  EXPECT_EQ(static_cast<TkxPDFFormPushButton&>(*go).GetNormalCaption(), u"Go");
  // Rect is the same rectangle in pixels.
  const TkxRect pixels = doc.GetPDFFormField(u"name")->GetRect();
  // Pixels are 96 to the inch and points 72, so the left edge of 72 points becomes 96 pixels.
  // Bottom is the last number of the rectangle, 68 = 792 - 724.
  EXPECT_NEAR(pixels.Left, ConvertToMU(muPixels, 72), 1e-9);
  EXPECT_NEAR(pixels.Bottom, ConvertToMU(muPixels, 68), 1e-9);

  const formtest::TOracleForm form = formtest::ReadForm(Save(doc, "wrapped.pdf"));
  EXPECT_EQ(form.Pypdf.at("name"), "Carol") << form.Output;
  EXPECT_EQ(form.Pypdf.at("agree"), "Yes");
  EXPECT_EQ(form.Pypdf.at("size"), "L");
  // No flag is left: SetPrintable(false) took away the print bit, and hiding then showing the
  // field left no hidden bit behind.
  EXPECT_EQ(form.Qpdf.at("name")[0].Flags, "0");
  // The save freed the fields: the wrappers read nothing and change nothing.
  EXPECT_EQ(name->GetFieldName(), u"");
  name->SetFieldValue(u"late");
  EXPECT_EQ(size->GetFieldName(), u"");
}

TEST_F(FormDocumentTest, APagesFieldsAreTheNumberedFieldsOnThatPageInOrder) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Form()), u""));
  const int32_t count = doc.GetFormFieldCount();
  // Without any field the comparison below would hold for empty lists and prove nothing.
  ASSERT_GT(count, 0);
  std::map<int32_t, std::vector<std::u16string>> byNumber;
  for (int32_t n = 1; n <= count; ++n)
    if (std::unique_ptr<TkxPDFFormField> field = doc.GetPDFFormField(n))
      byNumber[field->GetPageNum()].push_back(field->GetFieldName());
  // "notes" has a widget on pages 1 and 2: each page lists its own.
  ASSERT_EQ(byNumber.size(), 2u);
  // Runs from one page before the first to one after the last: a page number out of range must
  // give an empty list. byNumber[page] adds an empty entry for such pages, which is why the map's
  // size is checked before this loop.
  for (int32_t page = 0; page <= doc.GetPageCount() + 1; ++page) {
    SCOPED_TRACE(page);
    std::vector<std::u16string> names;
    for (const std::unique_ptr<TkxPDFFormField>& field : doc.GetPDFFormFieldsOfPage(page)) {
      EXPECT_EQ(field->GetPageNum(), page);
      names.push_back(field->GetFieldName());
    }
    EXPECT_EQ(names, byNumber[page]);
  }
}

TEST_F(FormDocumentTest, RemovalByNumberAndByName) {
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(Form()), u""));
  const int32_t count = doc.GetFormFieldCount();
  // None of these three calls removes anything or throws: numbers outside 1 to count are ignored,
  // and removal by name minds the case, so "NAME" does not match "name".
  doc.RemoveFormField(0);
  doc.RemoveFormField(count + 1);
  doc.RemoveFormField(u"NAME");
  EXPECT_EQ(doc.GetFormFieldCount(), count);
  // Holds a field other than the ones removed, to show that a removal can also end wrappers of
  // fields that stay in the form.
  std::unique_ptr<TkxFormField> held = doc.GetFormField(u"name");
  doc.RemoveFormField(doc.GetFieldIndexOf(u"fruit"));
  // A removal may free the engine's fields: the wrappers held before go dead.
  EXPECT_EQ(held->GetFieldName(), u"");
  // The field itself is still there; a newly fetched wrapper reads it.
  EXPECT_EQ(doc.GetFormField(u"name")->GetFieldName(), u"name");
  doc.RemoveFormField(u"agree");
  // "fruit" and "agree" take up one number each.
  EXPECT_EQ(doc.GetFormFieldCount(), count - 2);
  const formtest::TOracleForm form = formtest::ReadForm(Save(doc, "removed.pdf"));
  EXPECT_FALSE(form.Qpdf.count("fruit")) << form.Output;
  EXPECT_FALSE(form.Qpdf.count("agree"));
  EXPECT_TRUE(form.Qpdf.count("name"));
}

TEST_F(FormDocumentTest, NewFieldsOfEveryKindAsQpdfPypdfAndPdfinfoReadThem) {
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(comptest::WritePdf(Dir, "plain.pdf")), u""));
  const double px = 96.0 / 72;  // pixels per point
  // Takes the top in points from the upper page edge and makes a field 200 points wide and 20
  // high. SetRect expects pixels, hence the factor.
  const auto place = [&](TkxPDFFormField& AField, const char16_t* AName, double ATop) {
    AField.SetFieldName(AName);
    AField.SetRect(kxRect(100 * px, ATop * px, 300 * px, (ATop + 20) * px));
  };

  TkxPDFFormTextField amount;
  place(amount, u"amount", 100);
  amount.SetValue(u"12.5");
  amount.SetMaxLength(8);
  TkxPDFFormFieldValidateAction number;
  number.SetInputType(ffiNumber);
  number.SetDecimalPos(2);
  number.SetNumberRangeMax(100);
  // The action has to be set up completely before this call, which generates its scripts. They
  // keep their own triggers (format, key press, validate); the fftOnEnter given here does not
  // replace them.
  amount.AddAction(&number, fftOnEnter);
  amount.SetAdditionalPreferences({afpLocked});
  // Print was not set, and its absence reads back as afpNoPrint.
  EXPECT_EQ(amount.GetAdditionalPreferences(), (TkxAdditionalPreferences{afpNoPrint, afpLocked}));
  doc.AddFormField(amount, 1);
  // Later changes stay the object's.
  amount.SetValue(u"99");

  TkxPDFFormTextField total;
  place(total, u"total", 140);
  TkxPDFFormFieldAutoCalcAction sum;
  // No operation is set, so this is the default sum: the file is expected to contain
  // AFSimple_Calculate("SUM", ...).
  sum.SetFields({u"amount"});
  total.AddAction(&sum, fftOnEnter);
  total.SetAdditionalPreferences({afpPrint});
  doc.AddFormField(total, 1);

  TkxPDFFormCheckBox agree;
  place(agree, u"agree", 180);
  agree.SetChecked(true);
  doc.AddFormField(agree, 1);

  TkxPDFFormComboBox fruit;
  place(fruit, u"fruit", 220);
  fruit.AddItem(u"Apple");
  // AddItem returns the index of the new option, counted from 0.
  EXPECT_EQ(fruit.AddItem(u"Pear"), 1);
  fruit.SetValue(u"Pear");
  doc.AddFormField(fruit, 1);

  TkxPDFFormListBox size;
  place(size, u"size", 260);
  for (const char16_t* option : {u"S", u"M", u"L"}) size.AddItem(option);
  // Index 1 of S, M, L, which pypdf must read back as "M".
  size.SetSelectedItemIndex(1);
  EXPECT_EQ(size.GetBackgroundColor(), clWhite);
  doc.AddFormField(size, 2);

  TkxPDFFormRadioButton color;
  // The group gets a name but no rectangle; each item brings its own place and value.
  color.SetFieldName(u"color");
  std::vector<std::unique_ptr<TkxPDFFormRadioItem>> items;
  for (int i = 0; i < 2; ++i) {
    items.push_back(std::make_unique<TkxPDFFormRadioItem>());
    items.back()->SetValue(i ? u"blue" : u"red");
    // The items stand side by side, at 100 to 120 and 140 to 160 points from the left.
    items.back()->SetRect(kxRect((100 + 40 * i) * px, 300 * px, (120 + 40 * i) * px, 320 * px));
    color.AddItem(*items.back());
  }
  EXPECT_EQ(color.GetItemCount(), 2);
  doc.AddFormField(color, 2);

  TkxPDFFormPushButton send;
  place(send, u"send", 340);
  send.SetNormalCaption(u"Send");
  send.SetFormSubmitFormat(fsfXML);
  send.SetSubmitURL(u"https://example.invalid/form");
  send.SetPushButtonAction(pbaReset);
  // The format and URL set before do not decide the action, and choosing pbaReset leaves the
  // format as it was.
  EXPECT_EQ(send.GetPushButtonAction(), pbaReset);
  EXPECT_EQ(send.GetFormSubmitFormat(), fsfXML);
  EXPECT_EQ(send.GetBackgroundColor(), ColorToRGB(clBtnFace));
  doc.AddFormField(send, 2);

  // The document has two pages and they count from 1, so page 3 is refused with an exception.
  EXPECT_THROW(doc.AddFormField(agree, 3), EInvalidPageError);

  const fs::path saved = Save(doc, "new-fields.pdf");
  const formtest::TOracleForm form = formtest::ReadForm(saved);
  // "amount" is 12.5 and not 99: AddFormField took the value the object had at that moment.
  const std::map<std::string, std::string> values = {{"amount", "12.5"}, {"agree", "Yes"}, {"fruit", "Pear"},
                                                     {"size", "M"}};
  for (const auto& [name, value] : values) EXPECT_EQ(form.Pypdf.at(name), value) << name << "\n" << form.Output;
  // These were given no value, so only their presence is checked.
  for (const char* name : {"total", "color", "send"}) EXPECT_TRUE(form.Pypdf.count(name)) << name;
  ASSERT_TRUE(form.Qpdf.count("amount"));
  // On a page 792 points high, a top of 100 gives 792 - 100 = 692 as the upper edge and 792 - 120
  // = 672 as the lower one.
  EXPECT_EQ(form.Qpdf.at("amount")[0].Rect, "100,672,300,692");
  EXPECT_EQ(form.Qpdf.at("size")[0].Page, 2);
  // One field name with one widget for each of the two radio items.
  EXPECT_EQ(form.Qpdf.at("color").size(), 2u);

  const auto js = testsupport::RunTool({"pdfinfo", "-js", saved.string()});
  EXPECT_EQ(js.ExitCode, 0) << js.Output;
  // The minimum of "amount" was never set and is written as 0 beside the maximum of 100; the third
  // argument of the number scripts is 0 because negative highlighting was not asked for.
  for (const char* script :
       {"AFNumber_Format(2, 0, 0, 0, \"\", true);", "AFNumber_Keystroke(2, 0,0, 0,\"\", true);",
        "AFRange_Validate(true,0, true, 100)", "AFSimple_Calculate(\"SUM\", new Array (\"amount\"));"})
    EXPECT_NE(js.Output.find(script), std::string::npos) << script << "\n" << js.Output;

  // Read by a second document, so the answers come from the file and not from objects the first
  // one still holds.
  TkxPDFDocument reread;
  ASSERT_TRUE(reread.LoadFromFile(U(saved), u""));
  EXPECT_EQ(reread.GetFormField(u"amount")->GetFieldValue(), u"12.5");
  // The page's writer makes every new widget printable and keeps the flags up to
  // ToggleNoView: Locked stays.
  EXPECT_EQ(reread.GetFormField(u"amount")->GetAdditionalPreferences(), (TkxAdditionalPreferences{afpPrint, afpLocked}));
  EXPECT_EQ(reread.GetFormField(u"total")->GetAdditionalPreferences(), (TkxAdditionalPreferences{afpPrint}));
  EXPECT_EQ(reread.GetFormField(u"amount")->GetMaxLen(), 8);
}

TEST(FormFieldObjectTest, PreferencesAndColoursMapAsSpecified) {
  // Locked writes both lock bits (128 + 512).
  EXPECT_TRUE(AnnotFlagsOf({afpLocked}).Contains(pdcore::afLocked));
  EXPECT_TRUE(AnnotFlagsOf({afpLocked}).Contains(pdcore::afLockedContents));
  // When both are given, print wins over no print.
  EXPECT_EQ(AnnotFlagsOf({afpPrint, afpNoPrint}), pdcore::TkxPDAnnotFlags({pdcore::afPrint}));
  // Either way back, the lock on the contents alone is enough for afpLocked.
  EXPECT_EQ(AdditionalPreferencesOf({pdcore::afLockedContents}), (TkxAdditionalPreferences{afpNoPrint, afpLocked}));

  pdcore::TkxPDColorValue gray;
  gray.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceGray;
  gray.Value = {0.2, 0, 0, 0};
  // With true, a gray value is not converted and gives white. With false, the components are taken
  // as red, green and blue whatever the colour space: 0.2 x 255 = 51 becomes red.
  EXPECT_EQ(FieldColor(gray, true), clWhite);
  EXPECT_EQ(FieldColor(gray, false), RGBToColor(51, 0, 0));
  pdcore::TkxPDColorValue cmyk;
  cmyk.ColorSpace = pdcore::TkxPDColorSpaceType::DeviceCMYK;
  // The first three components are read as red, green and blue, and the fourth is ignored.
  cmyk.Value = {1, 0.5, 0, 1};
  // 0.5 x 255 = 127.5 goes to the even 128.
  EXPECT_EQ(FieldColor(cmyk, true), RGBToColor(255, 128, 0));
  // clBtnFace is a system colour. With false its red byte is taken from the constant as it stands;
  // with true the constant is resolved to a real colour first.
  EXPECT_EQ(FieldColorValue(clBtnFace, false).Value[0], GetRValue(clBtnFace) / 255.0);
  EXPECT_EQ(FieldColorValue(clBtnFace, true).Value[0], GetRValue(ColorToRGB(clBtnFace)) / 255.0);

  TkxPDFFormPushButton button;
  button.SetDownCaption(u"Down");
  EXPECT_EQ(button.GetDownCaption(), u"Down");
  EXPECT_EQ(button.GetPushButtonAction(), pbaNone);
  EXPECT_EQ(button.GetJavaScript(), u"");
  // Setting a script also makes it the button's action, which was pbaNone until here.
  button.SetJavaScript(u"app.alert(1);");
  EXPECT_EQ(button.GetPushButtonAction(), pbaJavaScript);
  EXPECT_EQ(button.GetJavaScript(), u"app.alert(1);");
  // The button's action is now JavaScript, so the URL is dropped without an exception.
  button.SetSubmitURL(u"ignored");
  EXPECT_EQ(button.GetSubmitURL(), u"");

  TkxPDFFormTextField text;
  // With no action added, asking for one throws, while the trigger still has a default.
  EXPECT_THROW(text.GetAction(), rtl::EListError);
  EXPECT_EQ(text.GetTrigger(), fftOnEnter);
  TkxPDFJavaScriptAction script;
  script.SetJavaScript(u"1;");
  text.AddAction(&script, fftCalculate);
  // The field hands back the very pointer it was given, so the script object has to live as long
  // as it is asked for.
  EXPECT_EQ(text.GetAction(), &script);
  EXPECT_EQ(text.GetTrigger(), fftCalculate);
  // Changes the trigger of the action already there and adds none, so the field still has one
  // action before the composites come.
  text.SetTrigger(fftFormat);
  EXPECT_EQ(text.GetTrigger(), fftFormat);
  // Each AddAction of a composite generates its actions again and adds the whole list,
  // the earlier ones included (1 + 2 + 4).
  TkxPDFFormFieldValidateAction zip;
  zip.SetInputType(ffiZipCode);
  text.AddAction(&zip, fftOnEnter);
  text.AddAction(&zip, fftOnEnter);
  EXPECT_EQ(text.GetPDFormField()->GetActions()->size(), 7u);
  EXPECT_EQ(text.GetPDFormField()->GetTriggers().size(), 7u);
  // Entry 0 is the plain script and entries 1 and 2 are the format and keystroke scripts of the
  // first composite added. The third trigger is therefore key press, though the call passed
  // fftOnEnter.
  EXPECT_EQ(text.GetPDFormField()->GetTriggers()[2], pdcore::fftOnKeyPress);

  // Rect is pixels; muPoints takes it to pixels and back.
  text.SetRect(kxRect(100, 100, 300, 120));
  text.SetMeasurementUnit(muPoints);
  const pdcore::TkxPDRect* points = text.GetPDFormField()->GetRect();
  ASSERT_NE(points, nullptr);
  // 100 pixels x 72 / 96 = 75 points, and 120 pixels give 90. The field is on no page, so its
  // vertical values are scaled but not turned over.
  EXPECT_DOUBLE_EQ(points->GetLeft(), 75);
  EXPECT_DOUBLE_EQ(points->GetBottom(), 90);
}

}  // namespace
