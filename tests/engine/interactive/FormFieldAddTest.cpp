// New form fields written into pages: every kind on plain, rotated and crop-shifted
// pages, read back by qpdf (page, rectangle, flags), pypdf, MuPDF (kind, value,
// rectangle) and drawn by pdftoppm where they belong; the form dictionary, the flag
// words, /DA, /AA, the radio group's widgets and the document's field lists.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/document/PDCatalog.h"
#include "engine/document/PDDocument.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDSignatureField.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using formtest::Dict;
using formtest::Entry;
using testsupport::TempDir;

namespace {

// The value array has four slots but an RGB colour uses three: the fields made with it are
// expected to store /BG and /BC as [1 0 0], without the trailing 0. The pixel checks depend on
// this pure red, so another colour here breaks the drawing test as well.
TkxPDColorValue Red() {
  TkxPDColorValue value;
  value.ColorSpace = TkxPDColorSpaceType::DeviceRGB;
  value.Value = {1, 0, 0, 0};
  return value;
}

// A blank field of kind T named AName over the top-down rectangle, with red colours.
template <typename T>
std::unique_ptr<T> Blank(const std::string& AName, double ALeft, double ATop, double ARight, double ABottom) {
  // The field is made without a document, so these setters fill the object and not a dictionary;
  // AddFormField turns them into entries later. The size of 12 matters to the tests that do not
  // set their own: they expect 9 in /DA.
  auto field = std::make_unique<T>();
  field->SetFieldName(AName);
  field->SetAltFieldName(AName);
  field->SetRect(TkxPDRect(ALeft, ATop, ARight, ABottom));
  field->SetBackGroundColor(Red());
  field->SetBorderColor(Red());
  field->GetFont()->SetSize(12);
  return field;
}

// The name is empty because an item is a kid of its group: the group carries /T and the kids are
// expected to have none. Each item is a square of 15 points, so an item at 130,150 ends at
// 145,165.
std::unique_ptr<TkxPDRadioItem> Item(const std::u16string& AValue, double ALeft, double ATop) {
  auto item = Blank<TkxPDRadioItem>("", ALeft, ATop, ALeft + 15, ATop + 15);
  item->SetValue(AValue);
  return item;
}

// One row holds what three readers should say of the same field: qpdf its /FT, MuPDF its kind and
// value, and both its rectangle. For the radio group the rectangle is that of the first item, not
// of the group, because the test compares the first widget found.
struct TAdded {
  const char* Name;
  const char* QpdfType;
  const char* MuType;
  const char* Value;  // as MuPDF reports it
  double L, T, R, B;  // top-down
};

// One field of each kind; the rectangles are top-down on the page as shown.
constexpr TAdded kAdded[] = {
    {"t", "/Tx", "text", "hello", 100, 50, 300, 80},
    {"c", "/Btn", "checkbox", "Yes", 100, 100, 120, 120},
    {"r", "/Btn", "radiobutton", "y", 100, 150, 115, 165},
    {"o", "/Ch", "combobox", "two", 100, 200, 250, 220},
    {"l", "/Ch", "listbox", "b", 100, 240, 250, 300},
    {"p", "/Btn", "button", "", 300, 100, 400, 130},
    {"s", "/Sig", "signature", "", 300, 200, 450, 250},
};

// The names, rectangles and values here must agree with kAdded, which is the expected side of the
// same fields. AddFormField gets a plain pointer and the caller keeps ownership: each blank is
// destroyed when this function ends, or at the end of the statement for the signature field, and
// the document is still saved afterwards.
void AddEveryKind(TkxPDDocument& ADoc, int32_t APage) {
  auto text = Blank<TkxPDFormTextField>("t", 100, 50, 300, 80);
  text->SetValue(u"hello");
  ADoc.AddFormField(text.get(), APage);
  auto check = Blank<TkxPDFormCheckBox>("c", 100, 100, 120, 120);
  check->SetIsChecked(true);
  ADoc.AddFormField(check.get(), APage);
  // The group's rectangle spans its three items, 100 to 175, while the widgets written are those
  // of the items. The value y names the second item, so the second widget should be in the state
  // /y.
  auto radio = Blank<TkxPDFormRadioButton>("r", 100, 150, 175, 165);
  radio->AddRadioItem(Item(u"x", 100, 150));
  radio->AddRadioItem(Item(u"y", 130, 150));
  radio->AddRadioItem(Item(u"z", 160, 150));
  radio->SetValue(u"y");
  ADoc.AddFormField(radio.get(), APage);
  auto combo = Blank<TkxPDFormComboBox>("o", 100, 200, 250, 220);
  for (const char* item : {"one", "two", "three"}) combo->AddItem(item);
  // The index counts from zero, so 1 selects "two", the value kAdded expects.
  combo->SetSelectedItemIndex(1);
  ADoc.AddFormField(combo.get(), APage);
  auto list = Blank<TkxPDFormListBox>("l", 100, 240, 250, 300);
  // The first text is what the list shows and the second is its export value. The selection below
  // is made with the export value b, which is also what MuPDF reports, not Banana.
  list->AddItem("Apple", "a");
  list->AddItem("Banana", "b");
  list->SetValue(u"b");
  ADoc.AddFormField(list.get(), APage);
  auto button = Blank<TkxPDFormPushButton>("p", 300, 100, 400, 130);
  button->SetNormalCaption("Go");
  ADoc.AddFormField(button.get(), APage);
  ADoc.AddFormField(Blank<TkxPDSignatureField>("s", 300, 200, 450, 250).get(), APage);
  ADoc.GetPage(APage)->GetAnnots();
}

// Entries is the page's text and the numbers repeat what it says, so the two must be changed
// together. Width and Height are measured before rotation: the crop box [50 100 562 742] gives 562
// - 50 = 512 and 742 - 100 = 642, also for the page turned by 90 degrees.
struct TPageCase {
  const char* Name;
  const char* Entries;
  int Rotate;
  double CropLeft, CropBottom, Width, Height;  // the crop box (media box when none)
};

constexpr TPageCase kPages[] = {
    {"Plain", "/MediaBox [0 0 612 792]", 0, 0, 0, 612, 792},
    {"Rotated90", "/MediaBox [0 0 612 792] /Rotate 90", 90, 0, 0, 612, 792},
    {"Rotated180", "/MediaBox [0 0 612 792] /Rotate 180", 180, 0, 0, 612, 792},
    {"Rotated270", "/MediaBox [0 0 612 792] /Rotate 270", 270, 0, 0, 612, 792},
    {"CropShifted", "/MediaBox [0 0 612 792] /CropBox [50 100 562 742]", 0, 50, 100, 512, 642},
    {"CropShiftedRotated90", "/MediaBox [0 0 612 792] /CropBox [50 100 562 742] /Rotate 90", 90, 50, 100, 512, 642},
};

// The PDF rectangle (llx, lly, urx, ury) of a top-down rectangle on the page as shown:
// upright, x is user space and y counts down from the crop box's top; rotated pages
// count both from the shown page's corner.
std::vector<double> PdfRect(const TPageCase& APage, const TAdded& AField) {
  // The crop origin and size are taken in unrotated user space, and each case below maps the shown
  // left, top, right and bottom onto them so that the lower value comes first. A rotation other
  // than the four listed would give four zeros.
  const double ox = APage.CropLeft, oy = APage.CropBottom, w = APage.Width, h = APage.Height;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // For the field t, 100,50 to 300,80 on a 612 by 792 page: upright gives [100 712 300 742], since
  // 792 - 80 = 712; 90 gives [50 100 80 300]; 180 gives [312 50 512 80]; 270 gives [532 492 562
  // 692]. Turning by 90 or 270 swaps the axes, so top and bottom become x.
  switch (APage.Rotate) {
    // The crop box's left edge is not added to x here, unlike in the rotated cases. With the crop
    // box at 50,100 and 642 high, t keeps x 100 to 300 while y becomes 100 + 642 - 80 = 662 to
    // 692.
    case 0: x0 = AField.L; x1 = AField.R; y0 = oy + h - AField.B; y1 = oy + h - AField.T; break;
    case 90: x0 = ox + AField.T; x1 = ox + AField.B; y0 = oy + AField.L; y1 = oy + AField.R; break;
    case 180: x0 = ox + w - AField.R; x1 = ox + w - AField.L; y0 = oy + AField.T; y1 = oy + AField.B; break;
    case 270: x0 = ox + w - AField.B; x1 = ox + w - AField.T; y0 = oy + h - AField.R; y1 = oy + h - AField.L; break;
  }
  return {x0, y0, x1, y1};
}

// The same rectangle as MuPDF and pdftoppm show it: from the shown crop box's top left.
std::vector<double> ShownRect(const TPageCase& APage, const TAdded& AField) {
  // An upright page takes x from user space, but a viewer starts at the crop box's left edge, so
  // that edge is subtracted: t at 100 shows at 50 when the crop box starts at 50. Rotated pages
  // already count from the shown corner and need no shift.
  const double shift = APage.Rotate == 0 ? APage.CropLeft : 0;
  return {AField.L - shift, AField.T, AField.R - shift, AField.B};
}

class FormFieldAddPages : public ::testing::TestWithParam<TPageCase> {};

// The same seven fields are checked on each page case by independent readers: qpdf for the stored
// entries, pypdf for the names and values, MuPDF for the shown widgets and pdftoppm for the
// pixels. A wrong coordinate mapping would show as a rectangle mismatch and as missing red.
TEST_P(FormFieldAddPages, EveryKindIsWhereItWasPut) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  const TPageCase& page = GetParam();
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {page.Entries});
  AddEveryKind(*doc, 1);
  const std::filesystem::path saved = dir / "added.pdf";
  pagetest::SaveFull(*doc, saved);
  EXPECT_TRUE(pagetest::QpdfCheckClean(saved));

  const formtest::TOracleForm form = formtest::ReadForm(saved);
  const auto widgets = formtest::MuWidgets(saved);
  for (const TAdded& field : kAdded) {
    SCOPED_TRACE(field.Name);
    // The counts are asserted before at() and front() are used, since a field that was not written
    // would otherwise end the test with an exception instead of a readable message.
    ASSERT_EQ(form.Qpdf.count(field.Name), 1u) << form.Output;
    const formtest::TQpdfWidget& first = form.Qpdf.at(field.Name).front();
    EXPECT_EQ(first.Type, field.QpdfType);
    EXPECT_EQ(first.Page, 1);
    EXPECT_TRUE(annottest::NearAll(PdfRect(page, field), annottest::Numbers(first.Rect)));
    EXPECT_EQ(form.Pypdf.count(field.Name), 1u);
    ASSERT_EQ(widgets.count(field.Name), 1u);
    const formtest::TMuWidget& shown = widgets.at(field.Name).front();
    EXPECT_EQ(shown.Type, field.MuType);
    EXPECT_EQ(shown.Value, field.Value);
    EXPECT_TRUE(annottest::NearAll(ShownRect(page, field), annottest::Numbers(shown.Rect)));
  }
  // The group r has one widget for each of its three items, in the order they were added, so index
  // 1 is y. The flag words of the combo box and push button must hold their kind's bit and nothing
  // else.
  EXPECT_EQ(form.Qpdf.at("r").size(), 3u);
  EXPECT_EQ(form.Qpdf.at("r")[1].State, "/y");
  EXPECT_EQ(form.Qpdf.at("c")[0].State, "/Yes");
  EXPECT_EQ(form.Qpdf.at("o")[0].Flags, std::to_string(kxFfCombo));
  EXPECT_EQ(form.Qpdf.at("p")[0].Flags, std::to_string(kxFfPushButton));
  EXPECT_EQ(form.Pypdf.at("t"), "hello");
  EXPECT_TRUE(form.NeedAppearances);

  // pdftoppm draws the fields (viewers make their appearances) in their red where they
  // were put: at 72 dpi one pixel is one point.
  const annottest::TImage image = annottest::Render(saved, 1, 72, dir);
  ASSERT_GT(image.Width, 0);
  for (const TAdded& field : kAdded) {
    // Two points inside the top left corner is past the edge but still clear of the text. On the
    // upright page with the shifted crop box, t is probed at 52,52; on the others at 102,52.
    const std::vector<double> shown = ShownRect(page, field);
    // A point inside, in a corner, away from any text, mark or caption.
    const int x = static_cast<int>(shown[0]) + 2;
    const int y = static_cast<int>(shown[1]) + 2;
    // The bounds are asserted first because At is then used to read raw bytes at that position.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < image.Width && y < image.Height) << field.Name;
    const uint8_t* pixel = image.At(x, y);
    EXPECT_TRUE(pixel[0] > 200 && pixel[1] < 80 && pixel[2] < 80)
        << field.Name << " at " << x << "," << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
        << int(pixel[2]);
  }
  // The box around the red pixels catches fields drawn too far left or too high, which the single
  // probes would miss. Its left edge comes from the fields at x 100 and its top from t at y 50;
  // two pixels of slack allow for the drawing of edges.
  const annottest::TPixelBox red = annottest::RedPixels(image);
  EXPECT_NEAR(red.Left, 100 - (page.Rotate == 0 ? page.CropLeft : 0), 2);
  EXPECT_NEAR(red.Top, 50, 2);
}

// GoogleTest builds the test names from this function, so each Name in kPages must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pages, FormFieldAddPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<TPageCase>& AInfo) { return std::string(AInfo.param.Name); });

// ---- The dictionaries

struct TOneField {
  // Dir must stand before Doc: members are initialised in the order of declaration, and Doc's
  // initialiser uses Dir. They are destroyed in reverse, so the document goes before its
  // directory.
  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  explicit TOneField(const std::string& APage = "/MediaBox [0 0 612 792]", const std::string& ACatalog = "")
      : Doc(annottest::PagesDoc(Dir, {APage}, ACatalog)) {}
  TkxPDDictionary* Catalog() { return Doc->GetCatalog()->GetCatalogDict(); }
  // Null until the first field is added to a document without /AcroForm, which the tests use to
  // see that the form is made on demand.
  TkxPDDictionary* Form() { return Dict(Catalog()->LookUp("AcroForm")); }
  // The dictionary of the field named AName that the document lists.
  TkxPDDictionary* Added(const std::string& AName) {
    // The look-up goes through page 1's field list, so it also shows that the list knows the new
    // field. An unknown name gives null rather than a failure.
    TkxPDFormField* field = Doc->GetFormField(1, AName);
    return field ? field->GetDict() : nullptr;
  }
};

TEST(FormFieldAddTest, TheFormDictionaryIsMadeOnceAndKeptConsistent) {
  TOneField f;
  ASSERT_EQ(f.Form(), nullptr);
  f.Doc->AddFormField(Blank<TkxPDFormTextField>("a", 10, 10, 100, 30).get(), 1);
  ASSERT_NE(f.Form(), nullptr);
  // LookupRefObj shows the entry as stored, before the reference is followed, so this proves that
  // the form is an object of its own and not a dictionary written inside the catalog.
  EXPECT_TRUE(f.Catalog()->LookupRefObj("AcroForm")->IsIndirectRef());
  EXPECT_EQ(Entry(f.Form(), "NeedAppearances"), "true");
  f.Doc->AddFormField(Blank<TkxPDFormTextField>("b", 10, 40, 100, 60).get(), 1);
  EXPECT_EQ(formtest::Text(f.Form()->LookUp("Fields")).size() > 0, true);
  EXPECT_EQ(static_cast<TkxPDArray*>(f.Form()->LookUp("Fields"))->GetLength(), 2);
  // The keys are counted because a look-up would find the first of two equal entries and hide that
  // the second AddFormField had written the flag again.
  int needs = 0;
  for (const std::string& key : formtest::Keys(f.Form())) needs += key == "NeedAppearances";
  EXPECT_EQ(needs, 1);
  // /DA names a font that /DR holds: a standard font while no appearance registers one.
  EXPECT_EQ(Entry(f.Added("a"), "DA"), "(/Helvetica 9 Tf 0.0000 0.0000 0.0000 rg)");
  TkxPDDictionary* fonts = Dict(Dict(f.Form()->LookUp("DR"))->LookUp("Font"));
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(Entry(Dict(fonts->LookUp("Helvetica")), "BaseFont"), "/Helvetica");
  // Both fields use Helvetica, so the second must reuse the entry the first one made.
  EXPECT_EQ(formtest::Keys(fonts).size(), 1u);
  EXPECT_EQ(f.Form()->LookUp("SigFlags"), nullptr);

  // A signature field marks the form signed and, as the first field, leaves appearances
  // to the fields; once other fields need theirs the flag stays.
  TOneField s;
  // The empty rectangle stays four zeros: it is not mapped through the page height, which would
  // have turned y into 792.
  s.Doc->AddFormField(Blank<TkxPDSignatureField>("sig", 0, 0, 0, 0).get(), 1);
  // The value 3 sets both bits PDF defines for /SigFlags: the form has signatures, and the file
  // should be changed by appending only.
  EXPECT_EQ(Entry(s.Form(), "SigFlags"), "3");
  EXPECT_EQ(Entry(s.Form(), "NeedAppearances"), "false");
  EXPECT_EQ(Entry(s.Added("sig"), "Rect"), "[0 0 0 0]") << "an invisible signature";
  EXPECT_EQ(s.Added("sig")->LookUp("V"), nullptr) << "no certificate, no placeholder";
  EXPECT_EQ(formtest::StoredEntry(s.Added("sig"), "P"), "3 0 R");
  // The reverse order of the case above: f already has text fields that need appearances, so
  // adding a signature must set /SigFlags without turning /NeedAppearances back to false.
  f.Doc->AddFormField(Blank<TkxPDSignatureField>("sig", 0, 0, 0, 0).get(), 1);
  EXPECT_EQ(Entry(f.Form(), "NeedAppearances"), "true");
  EXPECT_EQ(Entry(f.Form(), "SigFlags"), "3");
}

TEST(FormFieldAddTest, RotatedRectanglesAndDefaultAppearanceSizes) {
  const struct {
    const char* Page;
    const char* Rect;
  } cases[] = {{"/MediaBox [0 0 612 792] /Rotate 90", "[50 200 80 100]"},
               {"/MediaBox [0 0 612 792] /Rotate 180", "[512 50 412 80]"},
               {"/MediaBox [0 0 612 792]", "[100 742 200 712]"}};
  // The entry is compared as stored, with the top left corner first and the corners not sorted.
  // Upright, the top 50 gives 792 - 50 = 742 and the bottom 80 gives 712, so the higher y comes
  // first; at 180 degrees the left edge 100 gives 612 - 100 = 512.
  for (const auto& c : cases) {
    TOneField f(c.Page);
    f.Doc->AddFormField(Blank<TkxPDFormTextField>("t", 100, 50, 200, 80).get(), 1);
    EXPECT_EQ(Entry(f.Added("t"), "Rect"), c.Rect) << c.Page;
  }
  const struct {
    int32_t Size;
    const char* Da;
  } sizes[] = {{10, "(/Helvetica 8 Tf 0.0000 0.0000 0.0000 rg)"}, {14, "(/Helvetica 10 Tf 0.0000 0.0000 0.0000 rg)"}};
  // The expected sizes fit three quarters of the font's size with halves going to the even number:
  // 12 gives 9, 10 gives 7.5 and so 8, 14 gives 10.5 and so 10.
  for (const auto& c : sizes) {
    TOneField f;
    auto text = Blank<TkxPDFormTextField>("t", 10, 10, 50, 30);
    text->GetFont()->SetSize(c.Size);
    f.Doc->AddFormField(text.get(), 1);
    EXPECT_EQ(Entry(f.Added("t"), "DA"), c.Da);
  }
  TOneField f;
  auto bold = Blank<TkxPDFormTextField>("t", 10, 10, 50, 30);
  bold->GetFont()->SetName("Times New Roman");
  bold->GetFont()->SetStyle({fsBold});
  bold->GetFont()->SetColor(0x0000FF);  // red in the class library's byte order
  // Family and style become one font name in /DA, TimesBold, and the low byte of the colour
  // becomes the first of the three numbers. The font's colour goes to /DA alone, while /BG and /BC
  // come from the field's own colours.
  f.Doc->AddFormField(bold.get(), 1);
  EXPECT_EQ(Entry(f.Added("t"), "DA"), "(/TimesBold 9 Tf 1.0000 0.0000 0.0000 rg)");
  TkxPDDictionary* mk = Dict(f.Added("t")->LookUp("MK"));
  EXPECT_EQ(Entry(mk, "BG"), "[1 0 0]");
  EXPECT_EQ(Entry(mk, "BC"), "[1 0 0]");
  EXPECT_EQ(Entry(mk, "R"), "0");
}

TEST(FormFieldAddTest, FlagWords) {
  TOneField f;
  auto comb = Blank<TkxPDFormTextField>("comb", 10, 10, 50, 30);
  // Comb needs a maximum length. Without one it is dropped and the two other flags are written;
  // with a length of 8 comb wins and multi-line and password are dropped, although the field
  // object still has them set.
  comb->SetIsMultiLine(true);
  comb->SetIsPasswordField(true);
  comb->SetIsComb(true);
  f.Doc->AddFormField(comb.get(), 1);
  EXPECT_EQ(Entry(f.Added("comb"), "Ff"), std::to_string(kxFfMultiLine | kxFfPassword)) << "no length, no comb";
  comb->SetMaxLength(8);
  // The same blank is added a second time, which works because adding does not use it up. The new
  // name lets the look-up tell the two written fields apart.
  comb->SetFieldName("comb8");
  f.Doc->AddFormField(comb.get(), 1);
  EXPECT_EQ(Entry(f.Added("comb8"), "Ff"), std::to_string(kxFfComb));
  EXPECT_EQ(Entry(f.Added("comb8"), "MaxLen"), "8");

  auto readOnly = Blank<TkxPDFormComboBox>("ro", 10, 40, 50, 60);
  readOnly->SetIsReadOnly(true);
  readOnly->SetIsEditable(true);
  readOnly->SetIsSortedList(true);
  // Setting the preferences after SetIsReadOnly does not lose the read-only flag: the word written
  // holds both, along with the combo box's own bits.
  readOnly->SetPreferences({afpdRequired});
  // In /F hidden is 2 and print is 4, which gives the 6 expected below; print is added without
  // being asked for.
  readOnly->SetFlags({afHidden, afLockedContents});
  f.Doc->AddFormField(readOnly.get(), 1);
  EXPECT_EQ(Entry(f.Added("ro"), "Ff"),
            std::to_string(kxFfReadOnly | kxFfRequired | kxFfCombo | kxFfEdit | kxFfSort));
  EXPECT_EQ(Entry(f.Added("ro"), "F"), "6") << "print and hidden; locked contents is not carried";
}

TEST(FormFieldAddTest, ActionsGoUnderTheirTriggersOnce) {
  TOneField f;
  auto text = Blank<TkxPDFormTextField>("t", 10, 10, 50, 30);
  auto actions = std::make_unique<TkxPDActionList>();
  // The list owns the actions and the field then owns the list. Their order matters, since
  // triggers are matched to actions by position.
  for (const char* script : {"one;", "two;", "three;", "four;"}) {
    auto action = std::make_unique<TkxPDJavaScriptAction>();
    action->SetJavaScript(script);
    actions->push_back(std::move(action));
  }
  text->setActions(std::move(actions));
  // The third action has no trigger: it is an enter action; the fourth replaces the first.
  text->SetTriggers({fftCalculate, fftFormat});
  // With two triggers for four actions, "one;" goes to calculate and "two;" to format. "three;"
  // and "four;" both fall back to enter, where the later one stays, so /AA has three keys.
  f.Doc->AddFormField(text.get(), 1);
  TkxPDDictionary* aa = Dict(f.Added("t")->LookUp("AA"));
  ASSERT_NE(aa, nullptr);
  EXPECT_EQ(formtest::Keys(aa).size(), 3u);
  EXPECT_EQ(Entry(Dict(aa->LookUp("E")), "JS"), "(four;)");
  EXPECT_EQ(Entry(Dict(aa->LookUp("C")), "JS"), "(one;)");
  EXPECT_EQ(Entry(Dict(aa->LookUp("F")), "JS"), "(two;)");
  // A calculated field is in the calculation order.
  EXPECT_EQ(Entry(f.Form(), "CO"), "[" + std::to_string(f.Added("t")->GetObjNumber()) + " 0 R]");

  auto button = Blank<TkxPDFormPushButton>("b", 10, 40, 50, 60);
  auto press = std::make_unique<TkxPDActionList>();
  for (const char* script : {"first;", "second;"}) {
    auto action = std::make_unique<TkxPDJavaScriptAction>();
    action->SetJavaScript(script);
    press->push_back(std::move(action));
  }
  button->setActions(std::move(press));
  f.Doc->AddFormField(button.get(), 1);
  // A push button runs its first action from /A. The second has no trigger, and here it is left
  // out instead of going into /AA as it would for a text field.
  EXPECT_EQ(Entry(Dict(f.Added("b")->LookUp("A")), "JS"), "(first;)");
  EXPECT_EQ(f.Added("b")->LookUp("AA"), nullptr);
}

TEST(FormFieldAddTest, RadioGroupsAndChoiceFields) {
  // The page already has an empty /Annots array, so the widgets must be added to an existing array
  // and not just to a new one.
  TOneField f("/MediaBox [0 0 612 792] /Annots []");
  auto radio = Blank<TkxPDFormRadioButton>("r", 10, 10, 60, 25);
  radio->AddRadioItem(Item(u"a", 10, 10));
  radio->AddRadioItem(Item(u"b", 30, 10));
  radio->AddRadioItem(Item(u"c", 50, 10));
  radio->SetValue(u"b");
  radio->SetPreferences({afpdReadOnly});
  f.Doc->AddFormField(radio.get(), 1);
  // The group is a field without a place on the page: it has the value and flags but no /Rect, and
  // it is left out of /Annots. Its kids are the widgets, and they have no /T, since a name would
  // make them fields of their own.
  TkxPDDictionary* group = f.Added("r");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Entry(group, "V"), "/b") << "the value is the item shown on, one required or not";
  EXPECT_EQ(Entry(group, "Ff"), std::to_string(kxFfRadio | kxFfReadOnly));
  EXPECT_EQ(group->LookUp("Rect"), nullptr);
  auto* kids = static_cast<TkxPDArray*>(group->LookUp("Kids"));
  ASSERT_EQ(kids->GetLength(), 3);
  auto* annots = static_cast<TkxPDArray*>(f.Doc->GetPage(1)->GetPageDict()->LookUp("Annots"));
  ASSERT_EQ(annots->GetLength(), 3) << "the kids, not the group";
  for (int32_t i = 0; i < 3; ++i) {
    TkxPDDictionary* kid = Dict(kids->Get(i));
    EXPECT_EQ(kid->LookUp("T"), nullptr);
    EXPECT_EQ(formtest::StoredEntry(kid, "Parent"), std::to_string(group->GetObjNumber()) + " 0 R");
    EXPECT_EQ(Entry(kid, "AS"), i == 1 ? "/b" : "/Off");
    // The entry in /Annots and the one in /Kids must be the same object; two copies would let the
    // shown state and the group's state drift apart.
    EXPECT_EQ(annots->GetRefObj(i)->GetObjNumber(), kid->GetObjNumber());
  }
  EXPECT_EQ(Entry(Dict(Dict(kids->Get(0))->LookUp("MK")), "CA"), "(4)");
  // The group is one field of the page, found through any of its kids.
  EXPECT_EQ(f.Doc->GetPage(1)->GetFormFieldCount(), 1);
  // A click or a reference arrives at a kid, so the look-up has to climb to the group.
  // FindInAcroForms takes the kid's object number and gives the group's value b, not a name.
  EXPECT_EQ(f.Doc->GetFormFieldByRef(Dict(kids->Get(2))), f.Doc->GetFormField(1, "r"));
  EXPECT_EQ(f.Doc->GetPage(1)->FindInAcroForms(Dict(kids->Get(2))->GetObjNumber()), "b");

  auto combo = Blank<TkxPDFormComboBox>("o", 10, 40, 100, 60);
  for (const char* item : {"pear", "Apple", "banana"}) combo->AddItem(item);
  combo->AddItem("Cherry", "c");
  // Sorting goes by the shown text and ignores case: comparing bytes would put Cherry before
  // banana. The pair moves as a whole, so the export value c stays with Cherry.
  combo->SetIsSortedList(true);
  combo->SetValue(u"Cherry");
  f.Doc->AddFormField(combo.get(), 1);
  EXPECT_EQ(Entry(f.Added("o"), "Opt"), "[(Apple) (banana) [(c) (Cherry)] (pear)]");
  EXPECT_EQ(Entry(f.Added("o"), "V"), "(c)") << "the export value of the item shown";

  // An unchecked box still gets its value, state and default written as /Off. Its symbol is a
  // character of ZapfDingbats, which is why /DA names that font.
  auto unchecked = Blank<TkxPDFormCheckBox>("u", 10, 70, 25, 85);
  unchecked->SetSymbol(csStar);
  f.Doc->AddFormField(unchecked.get(), 1);
  for (const char* key : {"V", "AS", "DV"}) EXPECT_EQ(Entry(f.Added("u"), key), "/Off") << key;
  EXPECT_EQ(Entry(Dict(f.Added("u")->LookUp("MK")), "CA"), "(H)");
  EXPECT_EQ(Entry(f.Added("u"), "DA"), "(/ZapfDingbats 9 Tf 0.0000 0.0000 0.0000 rg)");
  EXPECT_EQ(f.Doc->GetPage(1)->GetFormFieldCount(), 3);
}

TEST(FormFieldAddTest, FieldsThatCannotBeWrittenLeaveTheDocumentAlone) {
  const struct {
    const char* Catalog;
    bool BaseClass;
  } cases[] = {{"/AcroForm 7", false}, {"/AcroForm << /Fields 7 >>", false}, {"", true}};
  for (const auto& c : cases) {
    TOneField f("/MediaBox [0 0 612 792]", c.Catalog);
    // The last object number and the catalog's text are taken before the attempt. Together with
    // the absent /Annots they show that the checks come before the first change, so a refused
    // field leaves no stray object behind.
    const uint32_t last = f.Doc->GetLastObjectNumber();
    const std::string before = formtest::Text(f.Catalog());
    if (c.BaseClass) {
      // The base class has a type but no writer of its own, so it is refused even in a document
      // whose form could be made.
      TkxPDFormField field(ftText);
      EXPECT_THROW(f.Doc->AddFormField(&field, 1), ExBadFormField);
    } else {
      EXPECT_THROW(f.Doc->AddFormField(Blank<TkxPDFormTextField>("t", 1, 1, 9, 9).get(), 1), ExBadFormField)
          << c.Catalog;
    }
    EXPECT_EQ(f.Doc->GetLastObjectNumber(), last);
    EXPECT_EQ(formtest::Text(f.Catalog()), before);
    EXPECT_EQ(f.Doc->GetPage(1)->GetPageDict()->LookUp("Annots"), nullptr);
  }
}

// Fields added to a page whose lists were built before, and to one whose were not,
// are counted and found all the same; an update of the file keeps them.
TEST(FormFieldAddTest, TheDocumentsListsFollow) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792]"});
  // Asking for the count builds page 1's list while it is empty; page 2 is not asked. The two
  // additions then cover both ways: extending a list already built and building one afterwards.
  EXPECT_EQ(doc->GetPage(1)->GetFormFieldCount(), 0);
  doc->AddFormField(Blank<TkxPDFormTextField>("one", 10, 10, 100, 30).get(), 1);
  doc->AddFormField(Blank<TkxPDFormTextField>("two", 10, 10, 100, 30).get(), 2);
  EXPECT_EQ(doc->GetPage(1)->GetFormFieldCount(), 1);
  EXPECT_EQ(doc->GetPage(2)->GetFormFieldCount(), 1);
  TkxPDFormField* one = doc->GetFormField(1, "one");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(doc->GetFormFieldByRef(one->GetBaseObject()), one);
  EXPECT_EQ(one->GetFullQualifiedName(), "one");
  doc->AddFormField(Blank<TkxPDFormTextField>("three", 10, 50, 100, 70).get(), 1);
  EXPECT_EQ(doc->GetPage(1)->GetFormFieldCount(), 2);
  // A field that was just added can be changed at once through the document's own object, and the
  // look-up by object number sees the new value.
  doc->GetFormField(1, "three")->SetValue(u"3");
  EXPECT_EQ(doc->GetPage(1)->FindInAcroForms(doc->GetFormField(1, "three")->GetBaseObject()->GetObjNumber()), "3");

  const std::filesystem::path saved = dir / "update.pdf";
  // An update writes the changed objects after the original bytes, so it would lose a page, form
  // or field that was changed without being marked as such.
  pagetest::SaveIncremental(*doc, saved);
  EXPECT_TRUE(pagetest::QpdfCheckClean(saved));
  const formtest::TOracleForm form = formtest::ReadForm(saved);
  EXPECT_EQ(form.Qpdf.at("one")[0].Page, 1);
  EXPECT_EQ(form.Qpdf.at("two")[0].Page, 2);
  EXPECT_EQ(form.Pypdf.at("three"), "3");
}

}  // namespace
