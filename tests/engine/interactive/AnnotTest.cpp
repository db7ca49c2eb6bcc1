// The annotation base and factory: the class chosen for each /Subtype (widgets as the
// document's form fields), top-down rectangles, flags, colours, borders, texts,
// actions and the defaults of blank and bound objects.
#include <gtest/gtest.h>

#include "engine/document/PDDate.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDMovieAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDPopUpAnnot.h"
#include "engine/interactive/PDScreenAnnot.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/interactive/PDSoundAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using annottest::Rgb;
using testsupport::TempDir;

namespace {

// Page 1 is 792 high; page 2 has a crop box whose top edge is at y 742.
class AnnotTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The order of the pages matters: ActionsDatePageAndParent names page 2 by its object number
    // in a /P entry, 4 0 R, so a page put in front of it would make that test look at the wrong
    // page.
    Doc = annottest::PagesDoc(Dir, {"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612 792] /CropBox [0 100 612 742]"});
    Page = Doc->GetPage(1);
  }

  // A dictionary of the document, parsed from PDF syntax (the test owns it).
  std::unique_ptr<TkxPDDictionary> Dict(const std::string& AText) {
    // EXPECT is used because a helper that returns a value cannot hold an ASSERT. The cast below
    // is not checked at run time, so the text must be a dictionary. release hands the parsed
    // object to the returned pointer, which has to outlive each annotation made on it.
    std::unique_ptr<TkxPDBaseObject> object = annottest::ParseObject(AText, Doc->GetBaseDoc());
    EXPECT_TRUE(object && object->IsDict()) << AText;
    return std::unique_ptr<TkxPDDictionary>(static_cast<TkxPDDictionary*>(object.release()));
  }

  // The order is left, top, right, bottom, and the expected lists of the tests follow it.
  static std::vector<double> Sides(TkxPDRect* ARect) {
    return {ARect->GetLeft(), ARect->GetTop(), ARect->GetRight(), ARect->GetBottom()};
  }

  // Integers and reals both come out as doubles, so a test can compare /Rect or /C without caring
  // how a number was written. The casts are unchecked: the object must be an array that holds only
  // numbers.
  static std::vector<double> ArrayNumbers(TkxPDBaseObject* AArray) {
    std::vector<double> numbers;
    auto* array = static_cast<TkxPDArray*>(AArray);
    for (int32_t i = 0; i < array->GetLength(); ++i) {
      TkxPDBaseObject* e = array->Get(i);
      numbers.push_back(e->IsReal() ? static_cast<TkxPDReal*>(e)->GetValue()
                                    : static_cast<TkxPDInteger*>(e)->GetValue());
    }
    return numbers;
  }

  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  // A plain pointer into Doc, so it is good only as long as Doc is.
  TkxPDPage* Page = nullptr;
};

TEST_F(AnnotTest, TypeFollowsTheSubtype) {
  // Each pair is tested both ways: the name in the dictionary must give the type, and
  // AnnotSubtypeName must give the same name back.
  const std::pair<const char*, TkxPDAnnotType> kinds[] = {
      {"Text", annotText},          {"Link", annotLink},           {"FreeText", annotFreeText},
      {"Highlight", annotHighlight}, {"Popup", annotPopup},        {"FileAttachment", annotFileAttachment},
      {"Widget", annotWidget},       {"Watermark", annotWatermark}, {"3D", annot3D}};
  for (const auto& [name, type] : kinds) {
    auto dict = Dict(std::string("<< /Type /Annot /Subtype /") + name + " >>");
    TkxPDAnnot annot(Doc.get(), Page, dict.get());
    EXPECT_EQ(annot.GetType(), type) << name;
    EXPECT_STREQ(AnnotSubtypeName(type), name);
  }
  auto unknown = Dict("<< /Subtype /Unheard >>");
  TkxPDAnnot annot(Doc.get(), Page, unknown.get());
  annot.SetType(annotInk);
  EXPECT_EQ(annot.GetType(), annotInk);  // an unknown subtype keeps the stored kind
}

template <typename T>
bool Is(const TkxMadeAnnot& AMade) {
  // Owned must be set as well, which tells an annotation made for the caller from a form field
  // that is only shared. dynamic_cast also accepts a class derived from T, so this proves "T or a
  // subclass", not the exact class.
  return dynamic_cast<T*>(AMade.Get()) != nullptr && AMade.Owned;
}

TEST_F(AnnotTest, FactoryChoosesTheClassBySubtype) {
  // The dictionary ends with the lambda while the made annotation is returned, so the base object
  // is compared in here. Callers may look only at the class and at who owns the result, not at
  // anything read from the dictionary.
  const auto make = [&](const char* ASubtype) {
    auto dict = Dict(std::string("<< /Type /Annot /Subtype /") + ASubtype + " /Rect [0 0 10 10] >>");
    TkxMadeAnnot made = TkxPDAnnot::MakeAnnot(Doc.get(), Page, dict.get());
    // A null result passes here because the subtypes that have no class go through the same
    // lambda.
    EXPECT_TRUE(!made.Get() || made.Get()->GetBaseObject() == dict.get()) << ASubtype;
    return made;
  };
  EXPECT_TRUE(Is<TkxPDPolygonAnnot>(make("Polygon")));
  EXPECT_TRUE(Is<TkxPDPolyLineAnnot>(make("PolyLine")));
  EXPECT_TRUE(Is<TkxPDSquareAnnot>(make("Square")));
  EXPECT_TRUE(Is<TkxPDCircleAnnot>(make("Circle")));
  EXPECT_TRUE(Is<TkxPDHighlightAnnot>(make("Highlight")));
  EXPECT_TRUE(Is<TkxPDSquigglyAnnot>(make("Squiggly")));
  EXPECT_TRUE(Is<TkxPDStrikeOutAnnot>(make("StrikeOut")));
  EXPECT_TRUE(Is<TkxPDUnderlineAnnot>(make("Underline")));
  EXPECT_TRUE(Is<TkxPDCaretAnnot>(make("Caret")));
  EXPECT_TRUE(Is<TkxPDFileAttachmentAnnot>(make("FileAttachment")));
  EXPECT_TRUE(Is<TkxPDSoundAnnot>(make("Sound")));
  EXPECT_TRUE(Is<TkxPDMovieAnnot>(make("Movie")));
  EXPECT_TRUE(Is<TkxPDScreenAnnot>(make("Screen")));
  EXPECT_TRUE(Is<TkxPDPopUpAnnot>(make("Popup")));
  EXPECT_TRUE(Is<TkxPDLineAnnot>(make("Line")));
  EXPECT_TRUE(Is<TkxPDLinkAnnot>(make("Link")));
  EXPECT_TRUE(Is<TkxPDTextAnnot>(make("Text")));
  EXPECT_TRUE(Is<TkxPDFreeTextAnnot>(make("FreeText")));
  // Watermark and 3D have a type of their own in TypeFollowsTheSubtype, yet the factory makes no
  // object for them. The lower-case "text" shows that the subtype is matched with regard to case.
  for (const char* none : {"Stamp", "Ink", "PrinterMark", "TrapNet", "Watermark", "3D", "Unheard", "text"})
    EXPECT_EQ(make(none).Get(), nullptr) << none;
  // Widgets of no field of the document, and objects that are no dictionary, give
  // nothing.
  EXPECT_EQ(make("Widget").Get(), nullptr);
  // The factory takes a pointer that is not const, hence the cast. The name lives on the stack,
  // which works because nothing is made from it and so nothing holds on to it.
  const TkxPDName notADict("x");
  EXPECT_EQ(TkxPDAnnot::MakeAnnot(Doc.get(), Page, const_cast<TkxPDName*>(&notADict)).Get(), nullptr);
  EXPECT_EQ(TkxPDAnnot::MakeAnnot(Doc.get(), Page, nullptr).Get(), nullptr);
}

// A text field with two widget kids on page 1, a merged signature field, and a widget
// without /Subtype that belongs to no field.
std::string FormPdf() {
  // Objects are numbered by their place in this list, from 1: catalog 1, page tree 2, pages 3 and
  // 4, text field 5, its widgets 6 and 7, signature field 8 and the stray widget 9. The references
  // inside the texts and the GetObject calls of the test below rely on these numbers, so a new
  // object belongs at the end.
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R 8 0 R 9 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 500] >>",
      "<< /FT /Tx /T (Name) /Kids [6 0 R 7 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 10 100 30] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 40 100 60] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig) /Rect [0 0 0 0] /P 3 0 R >>",
      "<< /Type /Annot /Rect [0 0 5 5] >>",
  });
}

TEST_F(AnnotTest, WidgetsAreTheDocumentsFormFields) {
  auto doc = pagetest::LoadText(Dir, "form.pdf", FormPdf());
  TkxPDPage* page = doc->GetPage(1);
  TkxMadeAnnot first = TkxPDAnnot::MakeAnnot(doc.get(), page, doc->GetBaseDoc()->GetObject(6));
  TkxMadeAnnot second = TkxPDAnnot::MakeAnnot(doc.get(), page, doc->GetBaseDoc()->GetObject(7));
  // Both widgets stand for their field, which the catalog owns.
  ASSERT_NE(first.Shared, nullptr);
  EXPECT_EQ(first.Owned, nullptr);
  // Equal pointers, not just equal names: two widget dictionaries lead to one field object, the
  // one the document finds for object 5.
  EXPECT_EQ(first.Shared, second.Shared);
  EXPECT_EQ(first.Shared, doc->GetFormFieldByRef(doc->GetBaseDoc()->GetObject(5)));
  EXPECT_EQ(first.Shared->GetParentElement(), page);
  // Object 8 is field and widget in one dictionary, so it is found by its own number and not
  // through a /Parent. Its /FT /Sig picks the signature class, and like any field it comes back in
  // Shared.
  EXPECT_NE(dynamic_cast<TkxPDSignatureField*>(
                TkxPDAnnot::MakeAnnot(doc.get(), page, doc->GetBaseDoc()->GetObject(8)).Shared),
            nullptr);
  // No /Subtype counts as Widget; this one belongs to no field.
  EXPECT_EQ(TkxPDAnnot::MakeAnnot(doc.get(), page, doc->GetBaseDoc()->GetObject(9)).Get(), nullptr);

  // The page lists the field once and the signature field.
  TkxPDPageAnnots* annots = page->GetAnnots();
  // Four entries of /Annots shrink to two: 6 and 7 fall together into field 5, 8 is the signature
  // field, and 9 gives nothing.
  ASSERT_EQ(annots->GetCount(), 2);
  EXPECT_EQ(annots->GetAnnot(0), first.Shared);
  EXPECT_EQ(page->GetFormFieldCount(), 2);
  // The field that GetAnnot gives at index 0 is found here at 1, so an index of one list must not
  // be used in the other.
  EXPECT_EQ(page->GetFormField(1)->GetFieldName(), "Name");
  // A field without /Rect has the rectangle of its last kid on the page.
  EXPECT_EQ(Sides(first.Shared->GetRect()), (std::vector<double>{10, 752, 100, 732}));
  // Freeing the page's list leaves the catalog's fields alive.
  page->FreeAnnotList();
  EXPECT_EQ(doc->GetFormFieldByRef(doc->GetBaseDoc()->GetObject(5))->GetFieldName(), "Name");
}

TEST_F(AnnotTest, RectanglesAreTopDown) {
  auto dict = Dict("<< /Subtype /Square /Rect [100 200 300 400] >>");
  TkxPDSquareAnnot square(Doc.get(), Page, dict.get());
  TkxPDRect* rect = square.GetRect();
  // The second and fourth numbers are each taken from the page top and stay in their places: 792 -
  // 200 = 592 and 792 - 400 = 392. The sides are not sorted, so the value called top is the
  // greater one here.
  EXPECT_EQ(Sides(rect), (std::vector<double>{100, 592, 300, 392}));
  EXPECT_EQ(square.GetRect(), rect);
  square.SetRect(TkxPDRect(10, 20, 30, 40));
  // Writing is the same subtraction the other way, 792 - 20 = 772 and 792 - 40 = 752. It reaches
  // the dictionary because GetRect was called before; the case further down without that call
  // leaves /Rect as it was.
  EXPECT_EQ(ArrayNumbers(dict->LookUp("Rect")), (std::vector<double>{10, 772, 30, 752}));
  EXPECT_EQ(Sides(square.GetRect()), (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(square.GetRect(), rect);  // the rectangle handed out stays valid

  // On a page whose crop box is shifted, y counts from the box's top edge.
  auto shifted = Dict("<< /Subtype /Square /Rect [100 200 300 400.5] >>");
  TkxPDSquareAnnot onShifted(Doc.get(), Doc->GetPage(2), shifted.get());
  // The crop box top is 742, not the media box's 792: 742 - 200 = 542 and 742 - 400.5 = 341.5. The
  // half shows that nothing is rounded to whole points.
  EXPECT_EQ(Sides(onShifted.GetRect()), (std::vector<double>{100, 542, 300, 341.5}));
  EXPECT_DOUBLE_EQ(AnnotPageTop(Doc->GetPage(2)), 742);
  EXPECT_DOUBLE_EQ(AnnotPageTop(nullptr), 0);

  // Without a /Rect read first, SetRect holds the values and leaves /Rect alone.
  auto unread = Dict("<< /Subtype /Square /Rect [1 2 3 4] >>");
  TkxPDSquareAnnot later(Doc.get(), Page, unread.get());
  later.SetRect(TkxPDRect(10, 20, 30, 40));
  EXPECT_EQ(ArrayNumbers(unread->LookUp("Rect")), (std::vector<double>{1, 2, 3, 4}));
  // The held values win over /Rect even on this first read, and they come back as they were set.
  EXPECT_EQ(Sides(later.GetRect()), (std::vector<double>{10, 20, 30, 40}));

  // A blank annotation holds its rectangle unconverted; all sides start at -1.
  TkxPDSquareAnnot blank;
  EXPECT_EQ(Sides(blank.GetRect()), (std::vector<double>{-1, -1, -1, -1}));
  blank.SetRect(TkxPDRect(5, 6, 7, 8));
  EXPECT_EQ(Sides(blank.GetRect()), (std::vector<double>{5, 6, 7, 8}));
}

TEST_F(AnnotTest, FlagsAreTheTenLowBits) {
  // 6 is 2 + 4, hidden and print. 1030 adds 1024, the eleventh bit, which must be dropped. -1 has
  // all bits set and so must give exactly the ten known flags.
  const struct {
    int32_t F;
    TkxPDAnnotFlags Flags;
  } cases[] = {{6, {afHidden, afPrint}},
               {1030, {afHidden, afPrint}},
               {1, {afInvisible}},
               {512 | 128, {afLockedContents, afLocked}},
               {-1, TkxPDAnnotFlags::FromBits(kxAnnotFlagBits)}};
  for (const auto& c : cases) {
    auto dict = Dict("<< /F " + std::to_string(c.F) + " >>");
    TkxPDAnnot annot(Doc.get(), Page, dict.get());
    EXPECT_EQ(annot.GetFlags(), c.Flags) << c.F;
  }
  auto dict = Dict("<< /F (no number) >>");
  TkxPDAnnot annot(Doc.get(), Page, dict.get());
  // A value of the wrong kind counts as no flags and does not throw, unlike a bad /T or /OC.
  EXPECT_TRUE(annot.GetFlags().Empty());
  annot.SetFlags({afPrint, afNoZoom});
  // Print is 4 and NoZoom is 8, together 12. The new integer takes the place of the string that
  // stood under /F, and the length check below shows that no second key was added.
  EXPECT_EQ(static_cast<TkxPDInteger*>(dict->LookUp("F"))->GetValue(), 12);
  EXPECT_EQ(dict->GetLength(), 1);  // one /F
}


TEST_F(AnnotTest, ColoursReadAsRgbAndWriteThreeReals) {
  // One number is a grey repeated in all three channels. Of four numbers the first three are taken
  // as they stand and the fourth is ignored, with no conversion from CMYK. An empty array means
  // transparent, not black.
  const struct {
    const char* C;
    TkxPDColorSpaceType Space;
    std::array<double, 3> Rgb;
  } cases[] = {{"[1 0 0.5]", TkxPDColorSpaceType::DeviceRGB, {1, 0, 0.5}},
               {"[0.25]", TkxPDColorSpaceType::DeviceRGB, {0.25, 0.25, 0.25}},
               {"[0.1 0.2 0.3 0.4]", TkxPDColorSpaceType::DeviceRGB, {0.1, 0.2, 0.3}},
               {"[]", TkxPDColorSpaceType::Transparent, {0, 0, 0}}};
  for (const auto& c : cases) {
    auto dict = Dict(std::string("<< /C ") + c.C + " >>");
    TkxPDAnnot annot(Doc.get(), Page, dict.get());
    const TkxPDColorValue colour = annot.GetColor();
    EXPECT_EQ(colour.ColorSpace, c.Space) << c.C;
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(colour.Value[i], c.Rgb[i]) << c.C;
    // Every case is written after it was read, so arrays that held three, one, four and no numbers
    // must all end with exactly three. Leftover numbers would show in the comparison below.
    annot.SetColor(Rgb(0.5, 0.25, 1));
    EXPECT_EQ(ArrayNumbers(dict->LookUp("C")), (std::vector<double>{0.5, 0.25, 1})) << c.C;
    EXPECT_TRUE(static_cast<TkxPDArray*>(dict->LookUp("C"))->Get(0)->IsReal());
  }
  auto none = Dict("<< >>");
  TkxPDAnnot annot(Doc.get(), Page, none.get());
  // A missing /C reads like an empty one, and SetColor then has to add the array itself.
  EXPECT_EQ(annot.GetColor().ColorSpace, TkxPDColorSpaceType::Transparent);
  annot.SetColor(Rgb(0, 1, 0));
  EXPECT_EQ(ArrayNumbers(none->LookUp("C")), (std::vector<double>{0, 1, 0}));
}

TEST_F(AnnotTest, BordersComeFromBS) {
  auto dict = Dict("<< /BS << /S /D /W 2 >> >>");
  TkxPDAnnot annot(Doc.get(), Page, dict.get());
  EXPECT_EQ(annot.GetBorderStyle(), absDashed);
  EXPECT_DOUBLE_EQ(annot.GetBorderWidth(), 2);
  annot.SetBorderWidth(1.5);
  annot.SetBorderStyle(absUnderline);
  auto* bs = static_cast<TkxPDDictionary*>(dict->LookUp("BS"));
  // /W was the integer 2, so the setter has to replace the object with a real; an integer could
  // not hold 1.5.
  EXPECT_TRUE(bs->LookUp("W")->IsReal());
  EXPECT_DOUBLE_EQ(annot.GetBorderWidth(), 1.5);
  EXPECT_TRUE(bs->LookUp("S")->IsName("U"));
  // Still only /S and /W: both setters changed the existing entries and did not add their own
  // beside them.
  EXPECT_EQ(bs->GetLength(), 2);

  // Without /BS: a new /BS; a /BS without /S keeps the held style.
  auto plain = Dict("<< /BS << /W 3 >> >>");
  TkxPDAnnot other(Doc.get(), Page, plain.get());
  // Solid is the style held from construction, as nothing has set another one.
  EXPECT_EQ(other.GetBorderStyle(), absSolid);
  auto empty = Dict("<< >>");
  TkxPDAnnot fresh(Doc.get(), Page, empty.get());
  fresh.SetBorderStyle(absBeveled);
  EXPECT_TRUE(static_cast<TkxPDDictionary*>(empty->LookUp("BS"))->LookUp("S")->IsName("B"));
}

TEST_F(AnnotTest, TextsAreDecodedAndWrittenBack) {
  auto dict = Dict("<< /Contents <48656C6C6F> /NM <FEFF00E9> /T (Ann) >>");
  TkxPDAnnot annot(Doc.get(), Page, dict.get());
  EXPECT_EQ(annot.GetContents(), "Hello");
  // <FEFF00E9> is UTF-16 with a byte order mark and holds the single character U+00E9. It comes
  // back as one byte, not as the two bytes of UTF-8.
  EXPECT_EQ(annot.GetName(), "\xE9");
  EXPECT_EQ(annot.GetTitle(), "Ann");
  annot.SetContents("Bye");
  auto* contents = static_cast<TkxPDString*>(dict->LookUp("Contents"));
  // /Contents was written in hex, so the setter must store hex digits too. Plain "Bye" inside a
  // hex string would not decode back to "Bye".
  EXPECT_EQ(contents->GetHexToString(), "Bye");  // a hex string stays valid hex text
  annot.SetTitle("New");
  EXPECT_EQ(static_cast<TkxPDString*>(dict->LookUp("T"))->GetString(), "New");
  EXPECT_EQ(annot.GetTitle(), "New");

  auto fresh = Dict("<< >>");
  TkxPDAnnot added(Doc.get(), Page, fresh.get());
  added.SetContents("x");
  added.SetName("n");
  EXPECT_EQ(static_cast<TkxPDString*>(fresh->LookUp("Contents"))->GetString(), "x");
  // A string that the setter creates itself is a literal one; hex is kept only where the document
  // already had it.
  EXPECT_FALSE(static_cast<TkxPDString*>(fresh->LookUp("NM"))->IsHexString());

  auto bad = Dict("<< /T 12 /Contents 5 /OC 7 >>");
  TkxPDAnnot damaged(Doc.get(), Page, bad.get());
  // The getters differ on damaged entries: /T and /OC of the wrong kind throw, while /Contents
  // gives an empty text. Callers that read titles or optional content have to be ready for the
  // exception.
  EXPECT_THROW(damaged.GetTitle(), PDModelException::ExBadAnnotation);
  EXPECT_EQ(damaged.GetContents(), "");  // anything but a string is ignored
  EXPECT_THROW(damaged.GetOCMD(), PDModelException::ExBadAnnotation);
}

TEST_F(AnnotTest, DefaultsOfBlankAndBoundObjects) {
  TkxPDSquareAnnot blank;
  EXPECT_DOUBLE_EQ(blank.GetBorderWidth(), 1.0);
  EXPECT_DOUBLE_EQ(blank.GetOpacity(), 1.0);  // new annotations are opaque
  EXPECT_EQ(blank.GetDict(), nullptr);
  EXPECT_FALSE(blank.IsValid());

  auto dict = Dict("<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] >>");
  TkxPDHighlightAnnot highlight(Doc.get(), Page, dict.get());
  // The same missing entry reads differently by origin: a blank annotation has a border width of
  // 1, one bound to a dictionary without a border has 0.
  EXPECT_DOUBLE_EQ(highlight.GetBorderWidth(), 0.0);
  EXPECT_DOUBLE_EQ(highlight.GetOpacity(), 100.0);
  EXPECT_TRUE(highlight.IsValid());
  // The square is built on the highlight's dictionary on purpose. With the same entries the
  // opacity is 100 for one class and 0 for the other, so the default follows the C++ class and not
  // /Subtype.
  TkxPDSquareAnnot square(Doc.get(), Page, dict.get());
  EXPECT_DOUBLE_EQ(square.GetOpacity(), 0.0);
  // The only difference from the dictionary above is the missing /Type, so that entry alone
  // decides IsValid here.
  auto noType = Dict("<< /Subtype /Highlight /Rect [0 0 1 1] >>");
  EXPECT_FALSE(TkxPDAnnot(Doc.get(), Page, noType.get()).IsValid());
}

TEST_F(AnnotTest, ActionsDatePageAndParent) {
  auto dict = Dict(
      "<< /Subtype /Text /A << /S /URI /URI (http://x) >> /AA << /E << /S /URI /URI (http://e) >> >> "
      "/M (D:20240102030405) /OC << /Type /OCMD >> >>");
  TkxPDAnnot annot(Doc.get(), Page, dict.get());
  TkxPDActionList* actions = annot.GetActions();
  ASSERT_EQ(actions->size(), 1u);
  EXPECT_EQ(dynamic_cast<TkxPDURIAction*>((*actions)[0].get())->GetURI(), "http://x");
  // The second call returns the same list, so the actions are not parsed anew and pointers into
  // the list stay good between calls.
  EXPECT_EQ(annot.GetActions(), actions);
  EXPECT_EQ(annot.GetAdditionalAction(), nullptr);  // /AA itself names no action type
  ASSERT_NE(annot.GetDate(), nullptr);
  EXPECT_EQ(annot.GetDate()->GetYear(), 2024);
  EXPECT_EQ(annot.GetDate()->GetSeconds(), 5);
  EXPECT_NE(annot.GetOCMD(), nullptr);
  EXPECT_EQ(annot.GetPage(), Page);
  annot.Update();
  // Update has added the missing /Parent as a reference to the page. Object numbers are compared
  // because the entry holds a reference, not the page dictionary itself.
  EXPECT_EQ(dict->LookupRefObj("Parent")->GetObjNumber(), Page->GetBaseObject()->GetObjNumber());

  // A widget's /Parent is its field: Update leaves it.
  auto widget = Dict("<< /Subtype /Widget /Parent 99 0 R >>");
  TkxPDAnnot field(Doc.get(), Page, widget.get());
  field.Update();
  // There is no object 99 in this document; the test reads only the number in the reference and
  // never resolves it.
  EXPECT_EQ(widget->LookupRefObj("Parent")->GetObjNumber(), 99u);

  // /P names the page: an annotation read from page 1 but placed on page 2.
  auto placed = Dict("<< /P 4 0 R >>");
  // Object 4 is page 2, and it wins over the page given to the constructor.
  EXPECT_EQ(TkxPDAnnot(Doc.get(), Page, placed.get()).GetPage(), Doc->GetPage(2));
  auto none = Dict("<< >>");
  // Without /A the list is empty but not null, so callers can loop over it at once.
  EXPECT_TRUE(TkxPDAnnot(Doc.get(), Page, none.get()).GetActions()->empty());
}

}  // namespace
