/*
 * Loads PDF forms, writes field values through TkxPDFDocument and checks what ends up in the
 * dictionaries, the appearance streams and the XFA data. Input is the sample form, a small PDF
 * assembled in memory by the helpers at the top, or the corpus files. Most tests follow one path:
 * load, set by index or name, then inspect the objects directly or save and let qpdf, pdftotext or
 * pdftoppm judge the file. A second theme is refusal: a value that cannot be stored must throw and
 * leave the field as it was. Tests that need an external tool or the corpus skip without it.
 */
#include "legacy/kxAcroForm.h"

#include <gtest/gtest.h>

#include "legacy/kxCommaText.h"
#include "legacy/kxFilters.h"
#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFResStrs.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/legacy/search/kxPdfToTextBoxes.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
using legacytest::Contains;
using legacytest::LoadBytes;
using legacytest::QpdfClean;
using legacytest::QpdfJson;
using legacytest::SampleForm;
using legacytest::SaveQuietly;
using legacytest::TPdfBuilder;

namespace {

// AIndex is the position in the document's field list, not an object number. The two differ as
// soon as a field in /Fields is not listed or has children that are.
TkxPDFDictObject* FieldDict(TkxPDFDocument& ADoc, int AIndex) { return (*ADoc.FormFields)[AIndex]->FieldDict(); }

// Returns the name with its leading slash, such as "/Yes". A value of another kind gives an empty
// string, so a state stored as a string instead of a name fails the comparison.
std::string NameValue(TkxPDFDictObject* ADict, std::string_view AKey) {
  const auto* LName = AsKind<TkxPDFNameObject>(ADict->GetValue(AKey));
  return LName ? LName->Text : std::string();
}

// One page with the given field objects (numbers from 10) in /Fields and /Annots.
using TExtra = std::vector<std::pair<int, std::string>>;

// /Length counts the bytes of AData alone, not the line break before endstream, so binary data and
// deliberately cut data still form a well-delimited stream.
std::string StreamBody(const std::string& AEntries, const std::string& AData) {
  return "<< " + AEntries + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream";
}

// AFields[i] becomes object 10 + i, and AFormExtra is pasted into the AcroForm dictionary. Extra
// objects need numbers other than 1 to 5 and those taken by the fields. Child widgets passed as
// extra objects are reachable through /Kids but do not appear in the page's /Annots.
std::string FormDocument(const std::vector<std::string>& AFields, const std::string& AFormExtra = {},
                         const TExtra& AExtraObjects = {}) {
  TPdfBuilder b;
  std::string LRefs;
  // Two fields give "10 0 R 11 0 R ". The same text serves as /Fields and /Annots, so a field
  // merged with its widget is found from both sides.
  for (size_t i = 0; i < AFields.size(); ++i) LRefs += std::to_string(10 + i) + " 0 R ";
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Annots [" + LRefs + "] >>");
  b.Object(4, "<< /Fields [" + LRefs + "] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 0 Tf 0 g) " + AFormExtra + " >>");
  b.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (size_t i = 0; i < AFields.size(); ++i) b.Object(static_cast<int>(10 + i), AFields[i]);
  for (const auto& [n, body] : AExtraObjects) b.Object(n, body);
  // The cross-reference table comes last because it has to cover all objects added before it.
  b.XRef("/Root 1 0 R");
  return b.Data();
}

}  // namespace

TEST(kxAcroFormTest, SampleFormIsListedOneEntryPerField) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
  ASSERT_EQ(LDoc.GetFormFieldCount(), 8);
  const char* LNames[] = {"name", "company", "email_id", "gender", "country", "department", "subscribe", "comments"};
  const TkxAcroFieldType LKinds[] = {atTextField, atTextField, atTextField, atRadio,
                                     atChoice,    atChoice,    atCheckBox,  atTextField};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(LDoc.GetFormFieldName(i), LNames[i]);
    EXPECT_EQ(LDoc.GetFormFieldType(i), LKinds[i]) << i;
    EXPECT_FALSE(LDoc.IsFormFieldReadOnly(i));
  }
  // A radio group that cannot be switched off lists only its on-states.
  EXPECT_EQ(JoinCommaText(LDoc.GetFormFieldAllowedValues(3)), "Male,Female");
  // The item holding a space is quoted in the joined text; the others stay bare.
  EXPECT_EQ(JoinCommaText(LDoc.GetFormFieldAllowedValues(4)), "Germany,India,Japan,\"United States\"");
  EXPECT_EQ(JoinCommaText(LDoc.GetFormFieldAllowedValues(6)), "Off,Yes");
  // A group with nothing chosen reads as "Off", even though "Off" is not among the values that may
  // be set on it.
  EXPECT_EQ(LDoc.GetFormFieldValue(3), "Off");
  EXPECT_EQ(LDoc.GetFormFieldIndex("subscribe"), 6);
  // Name lookup is case-sensitive, unlike the matching of radio and check box values. A name that
  // is not found gives -1 here rather than an exception.
  EXPECT_EQ(LDoc.GetFormFieldIndex("Subscribe"), -1);
}

TEST(kxAcroFormTest, FilledSampleIsValidAndShowsTheValues) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
  LDoc.SetFormFieldValue("name", u"Ada (Lovelace)");
  LDoc.SetFormFieldValue("company", u"Analytical Engines Ltd");
  LDoc.SetFormFieldValue("email_id", u"ada@example.org");
  LDoc.SetFormFieldValue("gender", u"male");  // accepted regardless of case
  LDoc.SetFormFieldValue(4, u"India");
  LDoc.SetFormFieldValue(5, u"Customer Service/Support");
  LDoc.SetFormFieldValue("subscribe", u"yes");
  LDoc.SetFormFieldValue("comments", u"First line of a long comment that wraps over the width of the box.\nSecond");
  // The value reads back in the spelling of the form's own state, not as typed: "male" became
  // "Male" and "yes" became "Yes".
  EXPECT_EQ(LDoc.GetFormFieldValue(3), "Male");
  EXPECT_EQ(LDoc.GetFormFieldValue(6), "Yes");
  const auto LOut = LDir / "FilledForm.pdf";
  SaveQuietly(LDoc, LOut);
  EXPECT_TRUE(QpdfClean(LOut));

  // qpdf prints text strings with the prefix "u:" and names with a slash. The expected texts
  // therefore also prove the type: choices are stored as strings, buttons as names, and the
  // widgets' appearance states follow the chosen value.
  const std::string LJson = QpdfJson(LOut, "acroform");
  for (const char* LValue : {"\"value\": \"u:Ada (Lovelace)\"", "\"value\": \"u:Analytical Engines Ltd\"",
                             "\"value\": \"u:ada@example.org\"", "\"value\": \"/Male\"", "\"value\": \"u:India\"",
                             "\"value\": \"u:Customer Service/Support\"", "\"value\": \"/Yes\"",
                             "\"appearancestate\": \"/Yes\"", "\"appearancestate\": \"/Male\""})
    EXPECT_TRUE(Contains(LJson, LValue)) << LValue;

  // pdftotext reads what the page draws, so this fails if /V was set but the appearance was not
  // rebuilt. "Second" stands after the line break in the comment and shows that text beyond the
  // first line is drawn too.
  const std::string LText = testsupport::RunTool({"pdftotext", LOut.string(), "-"}).Output;
  for (const char* LValue : {"Ada (Lovelace)", "Analytical Engines Ltd", "ada@example.org", "India", "Second"})
    EXPECT_TRUE(Contains(LText, LValue)) << LValue << "\n" << LText;

  // Reloading shows what was stored.
  TkxPDFDocument LAgain;
  ASSERT_TRUE(LAgain.LoadFromFile(LOut.string()));
  EXPECT_EQ(LAgain.GetFormFieldValue(0), "Ada (Lovelace)");
  EXPECT_EQ(LAgain.GetFormFieldValue(3), "Male");
  EXPECT_EQ(LAgain.GetFormFieldValue(4), "India");
  EXPECT_EQ(LAgain.GetFormFieldValue(6), "Yes");
}

TEST(kxAcroFormTest, FilledAppearancesRender) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  testsupport::TempDir LDir;
  // Both variants go through the same load and save, so a difference between the two pictures
  // comes from the two values alone.
  auto Render = [&](const char* AName, bool AFill) {
    TkxPDFDocument LDoc;
    EXPECT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
    if (AFill) {
      LDoc.SetFormFieldValue("subscribe", u"Yes");
      LDoc.SetFormFieldValue("name", u"Grace Hopper");
    }
    const auto LPdf = LDir / (std::string(AName) + ".pdf");
    SaveQuietly(LDoc, LPdf);
    // With -singlefile the output gets no page number, which is why the result can be read back as
    // AName plus ".pgm". -gray gives one byte per pixel, so bytes at the same offset are the same
    // pixel.
    const auto LResult = testsupport::RunTool(
        {"pdftoppm", "-r", "36", "-gray", "-singlefile", LPdf.string(), (LDir / AName).string()});
    EXPECT_EQ(LResult.ExitCode, 0) << LResult.Output;
    return testsupport::ReadFile(LDir / (std::string(AName) + ".pgm"));
  };
  const std::string LEmpty = Render("empty", false);
  const std::string LFilled = Render("filled", true);
  // The loop below indexes both buffers with the length of the first, so equal sizes are a
  // precondition and not just a check.
  ASSERT_EQ(LEmpty.size(), LFilled.size());
  // The check mark and the name darken pixels that were white before.
  size_t LDarker = 0;
  // Starting at 20 steps over the short PGM header. A pixel counts if it lost more than 64 grey
  // levels: 255 to 190 counts (254 < 255), 255 to 191 does not. The casts matter because a signed
  // char would turn white into -1.
  for (size_t i = 20; i < LEmpty.size(); ++i)
    if (static_cast<unsigned char>(LFilled[i]) + 64 < static_cast<unsigned char>(LEmpty[i])) ++LDarker;
  EXPECT_GT(LDarker, 10u);
}

// Each case offers a plausible value that is not one the field allows, for example "On" for a
// check box that knows "Off" and "Yes". The exact message is compared so that each field kind
// reports its own error.
TEST(kxAcroFormTest, RefusedValuesChangeNothing) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
  struct Case {
    int Index;
    const char16_t* Value;
    const char* Message;
  } LCases[] = {{3, u"Other", resstrs::SInvalidRadioValue},
                {6, u"On", resstrs::SInvalidCheckboxValue},
                {5, u"Marketing", resstrs::SInvalidChoiceValue},
                {4, u"France", resstrs::SInvalidChoiceValue}};
  for (const Case& c : LCases) {
    // The whole dictionary is compared as text, so a change to any entry is noticed, not just one
    // to /V. It is taken afresh for each case because all cases share one document.
    const std::string LBefore = ObjectText(FieldDict(LDoc, c.Index), LDoc.Objects.get());
    try {
      LDoc.SetFormFieldValue(c.Index, c.Value);
      // Reached only if the value was accepted. An exception of an unrelated type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << c.Index;
    } catch (const EInvalidFieldValue& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(ObjectText(FieldDict(LDoc, c.Index), LDoc.Objects.get()), LBefore);
  }
}

TEST(kxAcroFormTest, ErrorsOfTheFieldList) {
  TkxPDFDocument LEmpty;
  EXPECT_EQ(LEmpty.GetFormFieldCount(), 0);
  EXPECT_THROW(LEmpty.GetFormFieldName(0), ENoAcroFields);
  EXPECT_THROW(LEmpty.SetFormFieldValue(0, u"x"), ENoAcroFields);
  // With no fields at all the lookup throws, whereas a document with fields answers -1 for a name
  // it does not have. Callers have to handle both.
  EXPECT_THROW(LEmpty.GetFormFieldIndex("name"), EFieldNotFound);
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LDoc.LoadFromFile(SampleForm().string()));
  try {
    // The sample has eight fields, numbered 0 to 7, so 8 is the first index past the end.
    LDoc.GetFormFieldValue(8);
    ADD_FAILURE();
  } catch (const EFieldNotFound& e) {
    EXPECT_STREQ(e.what(), "Field corresponding to index (8) does not exist.");
  }
  EXPECT_THROW(LDoc.IsFormFieldReadOnly(-1), EFieldNotFound);
  try {
    // Setting by name throws for a name that is not there instead of passing on the -1 of
    // GetFormFieldIndex. Its message differs from the one for an index.
    LDoc.SetFormFieldValue("nobody", u"x");
    ADD_FAILURE();
  } catch (const EFieldNotFound& e) {
    EXPECT_STREQ(e.what(), "Field (nobody) does not exist");
  }
}

TEST(kxAcroFormTest, FailureLeavesFieldAndXFAUntouched) {
  // The second widget has no /Rect: its appearance cannot be built after the first one's was.
  const std::string LData = FormDocument(
      {"<< /FT /Tx /T (t) /V (old) /DA (/Helv 10 Tf 0 g) /Kids [20 0 R 21 0 R] >>"},
      "/XFA [(datasets) 30 0 R]",
      {{20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
       {21, "<< /Subtype /Widget /Parent 10 0 R >>"},
       {30, StreamBody("", "<xfa:datasets><xfa:data><t>old</t></xfa:data></xfa:datasets>")}});
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  ASSERT_EQ(LDoc.GetFormFieldCount(), 1);
  const std::string LBefore = ObjectText(FieldDict(LDoc, 0), LDoc.Objects.get());
  // Objects created by the failing call are appended from this position on, so the loop further
  // down looks at just those.
  const int32_t LCount = LDoc.Objects->Count();
  EXPECT_THROW(LDoc.SetFormFieldValue(0, u"new"), EAcroFormError);
  EXPECT_EQ(ObjectText(FieldDict(LDoc, 0), LDoc.Objects.get()), LBefore);
  EXPECT_EQ(LDoc.GetFormFieldValue(0), "old");
  // The appearance made for the first widget is no longer saved.
  for (int32_t i = LCount; i < LDoc.Objects->Count(); ++i) EXPECT_EQ(LDoc.Objects->GetItem(i)->UseCount, 0);
  // Find takes the object number and generation from the file, here 20 0, the first widget. Its
  // appearance had already been built when the second widget failed, so an /AP left here would
  // mean a half-done change.
  const auto* LWidget = AsKind<TkxPDFDictObject>(LDoc.Objects->Find(LDoc.DocumentId, 20, 0)->Value.get());
  EXPECT_EQ(LWidget->GetValue("/AP"), nullptr);
  const auto* LDatasets = AsKind<TkxPDFStreamObject>(LDoc.Objects->Find(LDoc.DocumentId, 30, 0)->Value.get());
  // The datasets must still hold the old value, otherwise the XFA copy and the field would
  // disagree after the error.
  EXPECT_EQ(ReadWholeStream(*LDatasets->Data), "<xfa:datasets><xfa:data><t>old</t></xfa:data></xfa:datasets>");
}

// An appearance whose Flate data end early cannot be brought up to date from what is
// left of it: the value is refused and the damaged stream is saved as it was read.
TEST(kxAcroFormTest, CutAppearanceStreamIsNotRewrittenFromItsRemains) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // The padding is made of PDF comments, which draw nothing. Each line carries a different number,
  // so the packed data stays long enough for half of it to be a real loss.
  std::string LAppearance = "/Tx BMC BT /Helv 9 Tf 2 5 Td (old) Tj ET EMC\n";
  while (LAppearance.size() < 5000) LAppearance += "% padding " + std::to_string(LAppearance.size()) + "\n";
  const std::string LPacked = TkxFlateFilter().EncodeString(LAppearance, 2);
  const std::string LCut = LPacked.substr(0, LPacked.size() / 2);
  // /Length is computed from the data passed in, so the cut version is still a well-formed PDF
  // stream. Only the Flate data inside it stops early.
  auto Form = [](const std::string& AStreamData) {
    return FormDocument(
        {"<< /FT /Tx /T (t) /V (old) /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 9 Tf 0 g) /AP << /N 20 0 R >> >>"},
        "", {{20, StreamBody("/BBox [0 0 100 20] /Filter /FlateDecode", AStreamData)}});
  };
  // The control case: the same form and value work with the complete stream, so the refusal below
  // can only come from the cut.
  TkxPDFDocument LWhole;
  ASSERT_TRUE(LoadBytes(LWhole, Form(LPacked)));
  EXPECT_NO_THROW(LWhole.SetFormFieldValue(0, u"multi\nline"));
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, Form(LCut)));
  EXPECT_THROW(LDoc.SetFormFieldValue(0, u"multi\nline"), EAcroFormError);
  EXPECT_EQ(LDoc.GetFormFieldValue(0), "old");
  testsupport::TempDir LDir;
  // The raw bytes are searched for, since the damaged stream must be written back undecoded and
  // unchanged.
  SaveQuietly(LDoc, LDir / "saved.pdf");
  EXPECT_TRUE(Contains(testsupport::ReadFile(LDir / "saved.pdf"), LCut));
}

TEST(kxAcroFormTest, EachEntryWritesIntoItsOwnDictionary) {
  // A field with /FT but no /T comes first, then a field with /FT holding a field with /FT.
  const std::string LData = FormDocument(
      {"<< /FT /Tx /Rect [0 0 10 10] /DA (/Helv 10 Tf 0 g) >>",
       "<< /FT /Tx /T (outer) /Kids [20 0 R] >>"},
      "", {{20, "<< /FT /Tx /T (inner) /Parent 11 0 R /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>"}});
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  ASSERT_EQ(LDoc.GetFormFieldCount(), 2);
  // Object 10 has no /T and gets no entry, so "outer" (object 11) is index 0. Its child follows as
  // a separate entry whose full name joins both parts with a dot.
  EXPECT_EQ(LDoc.GetFormFieldName(0), "outer");
  EXPECT_EQ(LDoc.GetFormFieldName(1), "outer.inner");
  // The value has to land in object 20, the inner field. Writing to the parent, or to the
  // dictionary at the same position in /Fields, is what the checks below would catch.
  LDoc.SetFormFieldValue("outer.inner", u"deep");
  const auto* LInner = AsKind<TkxPDFDictObject>(LDoc.Objects->Find(LDoc.DocumentId, 20, 0)->Value.get());
  ASSERT_NE(LInner, nullptr);
  EXPECT_EQ(ScalarText(LInner->GetValue("/V")), "(deep)");
  EXPECT_EQ(FieldDict(LDoc, 0)->GetValue("/V"), nullptr);
  const auto* LUnnamed = AsKind<TkxPDFDictObject>(LDoc.Objects->Find(LDoc.DocumentId, 10, 0)->Value.get());
  EXPECT_EQ(LUnnamed->GetValue("/V"), nullptr);
}

TEST(kxAcroFormTest, CheckBoxStatesFollowTheFieldsOwnNames) {
  const std::string LData = FormDocument(
      {"<< /FT /Btn /T (c) /V /Off /Kids [20 0 R 21 0 R] >>"}, "",
      {{20, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /AS /Off /AP << /N << /Yes 30 0 R /Off 30 0 R >> >> >>"},
       {21, "<< /Subtype /Widget /Parent 10 0 R /Rect [20 0 30 10] /AS /Off /AP << /N << /Ja 30 0 R /Off 30 0 R >> >> >>"},
       {30, StreamBody("", "")}});
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  // "Off" comes first, then the on-states in the order of the widgets: object 20 brings "Yes" and
  // object 21 brings "Ja".
  ASSERT_EQ(JoinCommaText(LDoc.GetFormFieldAllowedValues(0)), "Off,Yes,Ja");
  LDoc.SetFormFieldValue(0, u"YES");
  // Takes an object number, unlike FieldDict, which takes a list index.
  auto Widget = [&](int n) { return AsKind<TkxPDFDictObject>(LDoc.Objects->Find(LDoc.DocumentId, n, 0)->Value.get()); };
  EXPECT_EQ(NameValue(FieldDict(LDoc, 0), "/V"), "/Yes");
  EXPECT_EQ(NameValue(Widget(20), "/AS"), "/Yes");
  // This widget has no appearance called "Yes". It must stay "Off", because /AS has to name a
  // state that exists in the widget's own /AP.
  EXPECT_EQ(NameValue(Widget(21), "/AS"), "/Off");
  LDoc.SetFormFieldValue(0, u"off");
  EXPECT_EQ(NameValue(FieldDict(LDoc, 0), "/V"), "/Off");
  EXPECT_EQ(NameValue(Widget(20), "/AS"), "/Off");
}

TEST(kxAcroFormTest, TextAppearanceRules) {
  const std::string LData = FormDocument(
      {"<< /FT /Tx /T (short) /MaxLen 5 /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 0 Tf 0 0 1 rg) >>",
       "<< /FT /Tx /T (hidden) /Subtype /Widget /F 2 /Rect [0 0 100 20] /DA (/Helv 9 Tf 0 g) >>",
       "<< /FT /Tx /T (kept) /V (old) /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 9 Tf 0 g) /AP << /N 20 0 R >> >>"},
      "", {{20, StreamBody("/BBox [0 0 100 20]", "/Tx BMC BT /Helv 7 Tf 5 5 Td (old) Tj ET EMC")}});
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  LDoc.SetFormFieldValue(0, u"abcdefgh");
  // /MaxLen 5 shortens the eight characters to "abcde" without an error, and the shortened text is
  // both stored and drawn.
  EXPECT_EQ(LDoc.GetFormFieldValue(0), "abcde");
  const auto* LAP = AsKind<TkxPDFDictObject>(FieldDict(LDoc, 0)->GetValue("/AP"));
  ASSERT_NE(LAP, nullptr);
  // /N may be a reference or the object itself, so it is resolved before the cast.
  const auto* LN = AsKind<TkxPDFStreamObject>(LDoc.Objects->ResolveDirect(LAP->GetValue("/N")));
  ASSERT_NE(LN, nullptr);
  const std::string LText = ReadWholeStream(*LN->Data);
  // The automatic size of a 20-point-high field is 15; the colour comes from /DA.
  EXPECT_TRUE(Contains(LText, "/Tx BMC q BT /Helv 15 Tf\r")) << LText;
  EXPECT_TRUE(Contains(LText, " 0 0 1 rg ")) << LText;
  EXPECT_TRUE(Contains(LText, "(abcde) Tj")) << LText;

  // /F 2 is the Hidden flag. The value is still stored, but no appearance is made for a widget
  // that is not shown.
  LDoc.SetFormFieldValue(1, u"secret");
  EXPECT_EQ(FieldDict(LDoc, 1)->GetValue("/AP"), nullptr);
  EXPECT_EQ(ScalarText(FieldDict(LDoc, 1)->GetValue("/V")), "(secret)");

  LDoc.SetFormFieldValue(2, u"new)");
  const auto* LKept = AsKind<TkxPDFStreamObject>(LDoc.Objects->Find(LDoc.DocumentId, 20, 0)->Value.get());
  // The existing stream is edited rather than replaced. The position "5 5 Td" survives, the size 7
  // gives way to the 9 of /DA, and the closing parenthesis is escaped, as it would otherwise end
  // the string early.
  EXPECT_EQ(ReadWholeStream(*LKept->Data), "/Tx BMC BT /Helv 9 Tf 5 5 Td (new\\)) Tj ET EMC");
}

// Centred and right-aligned values land where the field's own font puts them: bold, a
// serif face, a monospaced one and a font with its own widths, each placed by pdftotext
// (which measures with the font the appearance names) within a fraction of a point.
TEST(kxAcroFormTest, AlignedValuesAreMeasuredWithTheFieldsFont) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  std::string LWidths;
  // Produces 91 widths for the codes 32 to 122, matching /FirstChar and /LastChar. The text set
  // below has 11 letters and 2 spaces, so it measures 11 * 700 + 2 * 250 = 8200 units, or 114.8
  // points at size 14. Widths taken from plain Helvetica would give a different start and miss the
  // tolerance.
  for (int c = 32; c <= 122; ++c) LWidths += c == 32 ? "250 " : "700 ";
  struct TCase {
    const char* Resource;
    std::string FontBody;
    // /Q as PDF defines it: 1 centres the text, 2 aligns it to the right.
    int Q;
  } const CCases[] = {
      {"/HeBo", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>", 2},
      {"/HeBo", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>", 1},
      {"/TiRo", "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>", 2},
      {"/Cour", "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>", 1},
      {"/Wide", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar 32 "
                "/LastChar 122 /Widths [" + LWidths + "] >>", 2},
  };
  const double LX1 = 100, LX2 = 400;
  for (const auto& c : CCases) {
    SCOPED_TRACE(std::string(c.Resource) + " /Q " + std::to_string(c.Q));
    TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
    b.Object(3, "<< /Type /Page /Parent 2 0 R /Annots [10 0 R] >>");
    b.Object(4, std::string("<< /Fields [10 0 R] /DR << /Font << ") + c.Resource + " 5 0 R >> >> >>");
    b.Object(5, c.FontBody);
    b.Object(10, "<< /FT /Tx /T (f) /Subtype /Widget /F 4 /Q " + std::to_string(c.Q) + " /Rect [" + std::to_string(LX1) +
                     " 600 " + std::to_string(LX2) + " 624] /DA (" + c.Resource + " 14 Tf 0 g) >>");
    b.XRef("/Root 1 0 R");
    TkxPDFDocument LDoc;
    ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
    LDoc.SetFormFieldValue(0, u"bold old idol");
    testsupport::TempDir LDir;
    SaveQuietly(LDoc, LDir / "aligned.pdf");
    const auto LPages = elementstest::PdfToTextBoxes(LDir / "aligned.pdf", 1, 1);
    ASSERT_EQ(LPages.size(), 1u);
    // One box per word: "bold", "old", "idol". The left edge of the first and the right edge of
    // the last therefore span the whole value.
    ASSERT_EQ(LPages[0].size(), 3u);
    const double LLeft = LPages[0].front().XMin, LRight = LPages[0].back().XMax;
    // With the field from 100 to 400, right-aligned text must end at 396 and centred text must
    // have its middle at 252, each within half a point.
    if (c.Q == 2)
      EXPECT_NEAR(LRight, LX2 - 4, 0.5);
    else
      EXPECT_NEAR((LLeft + LRight) / 2, (LX1 + LX2) / 2 + 2, 0.5);
  }
}

TEST(kxAcroFormTest, XFADatasetsAreDecodedAndRewritten) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  // Datasets stored ASCIIHex-encoded; a push button first does not count for the position.
  const std::string LXml =
      "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data><form1>"
      "<name>old</name><agree>1</agree></form1></xfa:data></xfa:datasets>";
  std::string LHex;
  // Each byte becomes two digits, for instance '<' (0x3C) becomes "3C". The unsigned type keeps
  // the shifted value from going negative as an index into the digits.
  for (unsigned char c : LXml) {
    static const char* d = "0123456789ABCDEF";
    LHex += d[c >> 4];
    LHex += d[c & 15];
  }
  // ">" is the end-of-data marker of ASCIIHexDecode.
  LHex += '>';
  // /Ff 65536 makes the first button a push button. /XFA alternates packet names and streams, and
  // the datasets come second here, so they must be found by name and not by position.
  const std::string LData = FormDocument(
      {"<< /FT /Btn /Ff 65536 /T (go) /Subtype /Widget /Rect [0 0 10 10] >>",
       "<< /FT /Tx /T (form1[0].name[0]) /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 9 Tf 0 g) >>",
       "<< /FT /Btn /T (form1[0].agree[0]) /V /1 /Subtype /Widget /Rect [0 0 10 10] /AP << /N << /1 31 0 R /Off 31 0 R >> >> >>"},
      "/XFA [(preamble) 31 0 R (datasets) 30 0 R]",
      {{30, StreamBody("/Filter /ASCIIHexDecode", LHex)}, {31, StreamBody("", "")}});
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  LDoc.SetFormFieldValue("form1[0].name[0]", u"Zoë & co");
  LDoc.SetFormFieldValue("form1[0].agree[0]", u"Off");
  const auto* LStream = AsKind<TkxPDFStreamObject>(LDoc.Objects->Find(LDoc.DocumentId, 30, 0)->Value.get());
  const std::string LNow = ReadWholeStream(*LStream->Data);
  // The value is written as UTF-8 with the ampersand escaped, or the XML would no longer parse.
  // The check box does not write its state name: "Off" becomes 0 where the file had 1.
  EXPECT_TRUE(Contains(LNow, "<name>Zo\xC3\xAB &amp; co</name><agree>0</agree>")) << LNow;
  // The rewritten stream holds plain XML. If the old /Filter stayed, a reader would try to decode
  // that XML as hex digits.
  EXPECT_EQ(LStream->Dict->GetValue("/Filter"), nullptr);
  SaveQuietly(LDoc, LDir / "x.pdf");
  EXPECT_TRUE(QpdfClean(LDir / "x.pdf"));
}

TEST(kxAcroFormTest, DecodeTextStringForms) {
  // Covers both string delimiters. Angle brackets hold hex digits, with or without the FEFF mark;
  // parentheses may hold plain text or hex parts that each carry their own mark and are joined by
  // a dot.
  struct Case {
    const char* Text;
    rtl::WideString Expected;
  } LCases[] = {{"()", u""},
                {"<>", u""},
                {"(plain)", u"plain"},
                {"<FEFF00410042>", u"AB"},
                {"(FEFF0041.FEFF0042)", u"A.B"},
                {"<616263>", u"abc"}};
  for (const Case& c : LCases) EXPECT_EQ(DecodeTextString(c.Text), c.Expected) << c.Text;
  // Literal forms hold raw bytes, NULs included.
  EXPECT_EQ(DecodeTextString(std::string("(\xFE\xFF\x00\x41\x00\x42)", 8)), u"AB");
  EXPECT_EQ(DecodeTextString(std::string("(\x00\x41.\x00\x42)", 7)), u"A.B");
  EXPECT_EQ(NameToText("/Customer#20Service"), "Customer Service");
  // A slash is put in front, and the space and inner slash become #20 and #2F, since either would
  // end the name.
  EXPECT_EQ(TextToName("a b/c"), "/a#20b#2Fc");
}

TEST(kxAcroFormTest, RealFormsFillWithoutCorruption) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir LDir;
  int LFilled = 0;
  for (const auto& LFile : testsupport::CorpusFiles()) {
    const std::string LName = LFile.filename().string();
    if (!Contains(LName, "form") && !Contains(LName, "field") && !Contains(LName, "acroform")) continue;
    // Noted before loading, because a file that qpdf already objects to cannot be expected to come
    // out without complaints.
    const bool LWasClean = static_cast<bool>(QpdfClean(LFile));
    TkxPDFDocument LDoc;
    try {
      if (!LDoc.LoadFromFile(LFile.string())) continue;
    } catch (const rtl::Exception&) {
      continue;
    }
    for (int32_t i = 0; i < LDoc.GetFormFieldCount(); ++i) {
      const TkxAcroFieldType LKind = LDoc.GetFormFieldType(i);
      const auto& LAllowed = LDoc.GetFormFieldAllowedValues(i);
      rtl::WideString LValue = u"Filled " + rtl::AnsiToWide(std::to_string(i));
      // Fields with a list of values get the last one, which for a list "Off,Yes" is the on-state.
      // Other fields, and those with an empty list, get a text such as "Filled 3".
      if ((LKind == atRadio || LKind == atCheckBox || LKind == atChoice) && !LAllowed.empty())
        LValue = rtl::AnsiToWide(LAllowed.back());
      try {
        LDoc.SetFormFieldValue(i, LValue);
      } catch (const EAcroFormError&) {
        // Refused values and fields that cannot take one are reported, never half-written.
      }
    }
    const auto LOut = LDir / ("out-" + LName);
    // Saving is required to work even when some fields refused their value, so a refusal must not
    // leave the document in a state that cannot be written.
    ASSERT_NO_THROW(SaveQuietly(LDoc, LOut)) << LName;
    if (LWasClean) {
      EXPECT_TRUE(QpdfClean(LOut)) << LName;
    }
    ++LFilled;
  }
  // LFilled counts saved documents, not fields. Without this lower limit the test would pass if
  // the name filter or the loading let nothing through.
  EXPECT_GT(LFilled, 10);
}

// The datasets lack their closing tag. The field itself has a /Rect and a /DA, so nothing but the
// XML stands in the way, and the field change has to be taken back because of it.
TEST(kxAcroFormTest, BrokenXFADataUndoesTheFieldChange) {
  const std::string LData = FormDocument(
      {"<< /FT /Tx /T (t) /V (old) /Subtype /Widget /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>"},
      "/XFA [(datasets) 30 0 R]", {{30, StreamBody("", "<xfa:datasets><t>old</t>")}});
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, LData));
  const std::string LBefore = ObjectText(FieldDict(LDoc, 0), LDoc.Objects.get());
  EXPECT_THROW(LDoc.SetFormFieldValue(0, u"new"), EAcroFormError);
  EXPECT_EQ(ObjectText(FieldDict(LDoc, 0), LDoc.Objects.get()), LBefore);
  EXPECT_EQ(LDoc.GetFormFieldValue(0), "old");
}

TEST(kxAcroFormTest, DirectAcroFormBecomesAnObjectOfItsOwn) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) "
              "/DR << /Font << /Helv 5 0 R >> >> >> >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Annots [4 0 R] >>");
  b.Object(4, "<< /FT /Tx /T (direct) /Subtype /Widget /Rect [10 10 200 30] /P 3 0 R >>");
  b.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.XRef("/Root 1 0 R");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, b.Data()));
  ASSERT_EQ(LDoc.GetFormFieldCount(), 1);
  // The file holds the AcroForm dictionary directly inside the catalog, but by now the catalog
  // refers to it. The field has no /DA of its own and depends on the one of the form.
  ASSERT_NE(AsKind<TkxPDFIndirectReference>(LDoc.Catalog->AcroForm.get()), nullptr);
  LDoc.SetFormFieldValue("direct", u"value here");
  // nasSetTrue must show up as needappearances in the saved form, so the separated dictionary has
  // to be the one that is written.
  SaveQuietly(LDoc, LDir / "d.pdf", nasSetTrue);
  EXPECT_TRUE(QpdfClean(LDir / "d.pdf"));
  const std::string LJson = QpdfJson(LDir / "d.pdf", "acroform");
  EXPECT_TRUE(Contains(LJson, "\"value\": \"u:value here\"")) << LJson;
  EXPECT_TRUE(Contains(LJson, "\"needappearances\": true")) << LJson;
}
