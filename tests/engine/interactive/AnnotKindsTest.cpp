// The annotation kinds over dictionaries and blank: border effects, line endings,
// vertices, line coordinates, quad points, notes, free text, carets, stamps, links,
// attachments, the media kinds, and the appearance a widget shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/PDXObject.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDRect.h"
#include "engine/interactive/PDAnnotEntries.h"
#include "engine/interactive/PDAppearanceStream.h"
#include "engine/interactive/PDCaretAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDFileAttachmentAnnot.h"
#include "engine/interactive/PDFreeTextAnnot.h"
#include "engine/interactive/PDInkAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDPopUpAnnot.h"
#include "engine/interactive/PDRubberStampAnnot.h"
#include "engine/interactive/PDSoundAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/interactive/PDTextAnnot.h"
#include "engine/interactive/PDWatermarkAnnot.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/NavigationTestPdf.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using navtest::ObjectText;
using testsupport::TempDir;

namespace {

// One page 792 high; objects 10 and 11 are appearance streams, 12 an embedded file.
class AnnotKindsTest : public ::testing::Test {
protected:
  // Every test starts from a fresh document, so an edit made through one annotation can't leak
  // into the next test.
  void SetUp() override {
    // The page height of 792 is what the expected y values below rest on: a y of 700 in the file
    // reads as 792 - 700 = 92. Object 11 deliberately differs from object 10 in having no
    // /Subtype, which the appearance test relies on.
    Doc = annottest::PagesDoc(Dir, {"/MediaBox [0 0 612 792]"}, "",
                              {{10, pagetest::StreamObject("0 0 m", "/Subtype /Form /BBox [0 0 10 10]")},
                               {11, pagetest::StreamObject("1 1 m", "/BBox [0 0 10 10]")},
                               {12, pagetest::StreamObject("embedded bytes", "/Type /EmbeddedFile")}});
    Page = Doc->GetPage(1);
  }

  // Parses against the document's own base so that references such as 12 0 R in the text can reach
  // the objects made in SetUp. The caller owns the result and has to keep it alive for as long as
  // an annotation built over it is in use.
  std::unique_ptr<TkxPDDictionary> Dict(const std::string& AText) {
    std::unique_ptr<TkxPDBaseObject> object = annottest::ParseObject(AText, Doc->GetBaseDoc());
    EXPECT_TRUE(object && object->IsDict()) << AText;
    return std::unique_ptr<TkxPDDictionary>(static_cast<TkxPDDictionary*>(object.release()));
  }

  // Binds an annotation to the caller's dictionary without handing over ownership. Tests can
  // therefore change the object and then look in the same dictionary to see what was written.
  template <typename T>
  std::unique_ptr<T> Over(TkxPDDictionary& ADict) {
    return std::make_unique<T>(Doc.get(), Page, &ADict);
  }

  // A dictionary's entries in key order.
  static std::string Entries(TkxPDBaseObject* ADict) {
    // Going through a sorted map makes the text independent of the order in which a setter added
    // its entries, so /I 1 followed by /CA 0 still gives "/CA 0 /I 1".
    std::map<std::string, std::string> sorted;
    auto* dict = static_cast<TkxPDDictionary*>(ADict);
    for (int32_t i = 0; i < dict->GetLength(); ++i) sorted[dict->GetKey(i)] = ObjectText(dict->GetValueRefObj(i));
    std::string text;
    for (const auto& [key, value] : sorted) text += (text.empty() ? "/" : " /") + key + " " + value;
    return text;
  }

  // Declared before Doc, so it is destroyed after it: the document is gone before its directory is
  // cleaned up.
  TempDir Dir;
  std::unique_ptr<TkxPDDocument> Doc;
  // Borrowed from Doc and valid only while Doc lives.
  TkxPDPage* Page = nullptr;
};

TEST_F(AnnotKindsTest, BorderEffects) {
  auto none = Dict("<< /Subtype /Square >>");
  auto square = Over<TkxPDSquareAnnot>(*none);
  // Over a dictionary, -1 means that no intensity is given, which differs from the 0 a blank
  // square answers at the end of this test.
  EXPECT_DOUBLE_EQ(square->GetIntensity(), -1);
  EXPECT_FALSE(square->GetIsCloudy());
  square->SetIntensity(1);
  // A square's new /BE carries /CA 0 as well; a circle's and a polygon's /I alone.
  EXPECT_EQ(Entries(none->LookUp("BE")), "/CA 0 /I 1");

  auto cloudy = Dict("<< /BE << /S /C /I 2 >> >>");
  auto circle = Over<TkxPDCircleAnnot>(*cloudy);
  EXPECT_DOUBLE_EQ(circle->GetIntensity(), 2);
  EXPECT_TRUE(circle->GetIsCloudy());
  // An existing /BE is edited in place: /I changes from 2 to 1.5 while the cloudy /S /C stays.
  circle->SetIntensity(1.5);
  EXPECT_EQ(Entries(cloudy->LookUp("BE")), "/I 1.5 /S /C");

  auto plain = Dict("<< >>");
  auto polygon = Over<TkxPDPolygonAnnot>(*plain);
  // Setting only the cloudiness creates a /BE with /S and no /I. Turning it off again writes the
  // solid style /S /S instead of removing the entry, and a later intensity is added beside it.
  polygon->SetIsCloudy(true);
  EXPECT_EQ(Entries(plain->LookUp("BE")), "/S /C");
  polygon->SetIsCloudy(false);
  EXPECT_EQ(Entries(plain->LookUp("BE")), "/S /S");
  polygon->SetIntensity(3);
  EXPECT_EQ(Entries(plain->LookUp("BE")), "/I 3 /S /S");

  // Blank: intensity 0, a white interior without a colour space.
  TkxPDSquareAnnot blank;
  EXPECT_DOUBLE_EQ(blank.GetIntensity(), 0);
  EXPECT_EQ(blank.GetInteriorColor().Value, (std::array<double, 4>{1, 1, 1, 0}));
  EXPECT_EQ(blank.GetInteriorColor().ColorSpace, TkxPDColorSpaceType::Transparent);
}

TEST_F(AnnotKindsTest, LineEndings) {
  // The last two rows are the edge cases. With one name only, that name is the beginning and the
  // ending falls back to laNone; an unknown name reads as laNone without disturbing its neighbour,
  // so /Square is still found.
  const struct {
    const char* LE;
    TkxLineStyle Beginning, Ending;
  } cases[] = {{"[/None /OpenArrow]", laNone, laOpenArrow},
               {"[/ROpenArrow /Slash]", laROpenArrow, laSlash},
               {"[/Butt /RClosedArrow]", laButt, laRClosedArrow},
               {"[/Diamond]", laDiamond, laNone},
               {"[/Unheard /Square]", laNone, laSquare}};
  // The same dictionary is read through three classes, which shows that polygon, polyline and line
  // agree on the meaning of /LE.
  for (const auto& c : cases) {
    auto dict = Dict(std::string("<< /LE ") + c.LE + " >>");
    EXPECT_EQ(Over<TkxPDPolygonAnnot>(*dict)->GetLineBeginningStyle(), c.Beginning) << c.LE;
    EXPECT_EQ(Over<TkxPDPolyLineAnnot>(*dict)->GetLineEndingStyle(), c.Ending) << c.LE;
    EXPECT_EQ(Over<TkxPDLineAnnot>(*dict)->GetLineEndingStyle(), c.Ending) << c.LE;
  }
  // Without /LE: None, the file format's default.
  auto none = Dict("<< >>");
  auto line = Over<TkxPDLineAnnot>(*none);
  EXPECT_EQ(line->GetLineBeginningStyle(), laNone);
  // Setting one end where /LE is missing has to create both items, because position decides the
  // meaning: /None fills the first place so that /OpenArrow lands in the second. Setting the
  // beginning afterwards replaces the first item alone.
  line->SetLineEndingStyle(laOpenArrow);
  EXPECT_EQ(ObjectText(none->LookUp("LE")), "[/None /OpenArrow]");
  line->SetLineBeginningStyle(laCircle);
  EXPECT_EQ(ObjectText(none->LookUp("LE")), "[/Circle /OpenArrow]");
  EXPECT_EQ(line->GetLineBeginningStyle(), laCircle);
  TkxPDPolygonAnnot blank;
  // With no dictionary behind it, the object itself keeps the style.
  blank.SetLineBeginningStyle(laDiamond);
  EXPECT_EQ(blank.GetLineBeginningStyle(), laDiamond);
}

TEST_F(AnnotKindsTest, VerticesAreTopDown) {
  auto dict = Dict("<< /Vertices [100 700 200 650.5] >>");
  auto polygon = Over<TkxPDPolygonAnnot>(*dict);
  // The x values pass through unchanged and the y values are measured from the top: 792 - 700 = 92
  // and 792 - 650.5 = 141.5. Setting the same text applies the inverse, so the array comes back as
  // it was.
  EXPECT_EQ(polygon->GetVertices(), "100,92,200,141.5");
  polygon->SetVertices("100,92,200,141.5");
  EXPECT_EQ(ObjectText(dict->LookUp("Vertices")), "[100 700 200 650.5]");
  // Even a whole number such as 100 is written as a real, which the printed text alone would not
  // show.
  EXPECT_TRUE(static_cast<TkxPDArray*>(dict->LookUp("Vertices"))->Get(0)->IsReal());
  // Only the entries /Vertices has are written; a bad number changes nothing.
  polygon->SetVertices("1, 2, 3, 4, 5, 6");
  // Four entries take the first four numbers, with y flipped: 792 - 2 = 790 and 792 - 4 = 788. The
  // 5 and 6 have no entry to go to and are dropped.
  EXPECT_EQ(ObjectText(dict->LookUp("Vertices")), "[1 790 3 788]");
  // The 7 and 8 ahead of the bad item are valid, yet they must not be written either: the text has
  // to convert as a whole before the array is touched.
  EXPECT_THROW(polygon->SetVertices("7,8,x,9"), rtl::EConvertError);
  EXPECT_EQ(ObjectText(dict->LookUp("Vertices")), "[1 790 3 788]");

  // Without /Vertices the text is only held; /Vertices is never created.
  auto none = Dict("<< >>");
  auto polyline = Over<TkxPDPolyLineAnnot>(*none);
  polyline->SetVertices("1,2,3,4");
  EXPECT_EQ(polyline->GetVertices(), "1,2,3,4");
  EXPECT_EQ(none->LookUp("Vertices"), nullptr);
  TkxPDPolyLineAnnot blank;
  blank.SetVertices("not numbers");  // a blank object only keeps the text
  EXPECT_EQ(blank.GetVertices(), "not numbers");
  TkxPDColorValue red;
  red.Value = {1, 0, 0, 0};
  // A blank polyline does not take up the colour: after red is set, it still answers its white
  // default.
  blank.SetInteriorColor(red);
  EXPECT_EQ(blank.GetInteriorColor().Value, (std::array<double, 4>{1, 1, 1, 0}));
}

TEST_F(AnnotKindsTest, PointListsAreBounded) {
  auto dict = Dict("<< /Vertices [] >>");
  auto* vertices = static_cast<TkxPDArray*>(dict->LookUp("Vertices"));
  // Ten entries more than the limit, so that the cut is visible in the result.
  for (size_t i = 0; i < kxMaxAnnotCoordinates + 10; ++i) vertices->Add(std::make_unique<TkxPDInteger>(1));
  const std::string text = Over<TkxPDPolygonAnnot>(*dict)->GetVertices();
  // Numbers are joined by single commas, so n numbers hold n - 1 commas; adding one gives the
  // number of coordinates returned.
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1, kxMaxAnnotCoordinates);
  std::string many;
  for (size_t i = 0; i < kxMaxAnnotCoordinates + 10; ++i) many += "1,";
  // Text that is too long is cut at the same limit, and no exception is raised for the excess.
  EXPECT_EQ(ParsePointList(many).size(), kxMaxAnnotCoordinates);
  // Commas and white space separate; quotes group; "" is an empty item, which is no
  // number.
  EXPECT_EQ(ParsePointList(" 1,2  3,\"4.5\" "), (std::vector<double>{1, 2, 3, 4.5}));
  EXPECT_THROW(ParsePointList("1,\"\""), rtl::EConvertError);
}

TEST_F(AnnotKindsTest, LineCoordinates) {
  auto dict = Dict("<< /L [10 700 110 600] /LL 15 >>");
  auto line = Over<TkxPDLineAnnot>(*dict);
  // Both ends are flipped against the page height: 792 - 700 = 92 and 792 - 600 = 192.
  EXPECT_EQ((std::vector<double>{line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2()}),
            (std::vector<double>{10, 92, 110, 192}));
  // One setter changes one item of /L: the new y of 100 is stored as 792 - 100 = 692 and the other
  // three numbers stay.
  line->SetY2(100);
  EXPECT_EQ(ObjectText(dict->LookUp("L")), "[10 700 110 692]");
  EXPECT_DOUBLE_EQ(line->GetLeaderLines(), 15);
  auto none = Dict("<< >>");
  auto other = Over<TkxPDLineAnnot>(*none);
  // Without /L the value lives in the object only, as with a missing /Vertices. It reads back, but
  // the dictionary gains no entry.
  other->SetX1(5);
  EXPECT_DOUBLE_EQ(other->GetX1(), 5);
  EXPECT_EQ(none->LookUp("L"), nullptr);
  // As with intensity, -1 stands for an entry that is not there, here /LL.
  EXPECT_DOUBLE_EQ(other->GetLeaderLines(), -1);
  TkxPDLineAnnot blank;
  EXPECT_EQ(blank.GetType(), annotLine);
  EXPECT_EQ(blank.GetBorderStyle(), absSolid);
  EXPECT_EQ(blank.GetLineBeginningStyle(), laNone);
  EXPECT_EQ(blank.GetLineEndingStyle(), laNone);
}

TEST_F(AnnotKindsTest, QuadPoints) {
  auto dict = Dict("<< /Subtype /Highlight /QuadPoints [0 0 0 0 0 0 0 0 9 9] >>");
  auto highlight = Over<TkxPDHighlightAnnot>(*dict);
  // The four points replace the first eight numbers, with y flipped (792 - 20 = 772, 792 - 40 =
  // 752). The trailing 9 9 lies beyond them and survives.
  highlight->SetQuadPoints(10, 20, 30, 20, 10, 40, 30, 40);
  EXPECT_EQ(ObjectText(dict->LookUp("QuadPoints")), "[10 772 30 772 10 752 30 752 9 9]");
  // Reading covers the whole array, not just the first quadrilateral, so the last pair appears
  // too, its y as 792 - 9 = 783. The text is wide and is converted for the comparison.
  EXPECT_EQ(rtl::WideToAnsi(highlight->GetQuadPoints()), "10,20,30,20,10,40,30,40,9,783");
  // A short /QuadPoints is completed; a missing one is not created.
  auto shorter = Dict("<< /QuadPoints [1 2] >>");
  Over<TkxPDUnderlineAnnot>(*shorter)->SetQuadPoints(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(static_cast<TkxPDArray*>(shorter->LookUp("QuadPoints"))->GetLength(), 8);
  TkxPDMarkUpAnnot blank(maStrikeOut);
  EXPECT_EQ(blank.GetType(), annotStrikeOut);
  // A blank object has no page to flip against, so the numbers come back as given.
  blank.SetQuadPoints(1.5, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(rtl::WideToAnsi(blank.GetQuadPoints()), "1.5,2,3,4,5,6,7,8");
  for (auto [kind, type] : {std::pair{maHighlight, annotHighlight}, std::pair{maUnderline, annotUnderline},
                            std::pair{maSquiggly, annotSquiggly}})
    EXPECT_EQ(TkxPDMarkUpAnnot(kind).GetType(), type);
}

TEST_F(AnnotKindsTest, NotesFreeTextCaretsAndStamps) {
  auto note = Dict("<< /Open true /State (Accepted) /StateModel (Review) >>");
  auto text = Over<TkxPDTextAnnot>(*note);
  EXPECT_TRUE(text->GetOpen());
  EXPECT_EQ(text->GetState(), "Accepted");
  EXPECT_EQ(text->GetStateModel(), "Review");
  text->setOpen(false);
  EXPECT_FALSE(static_cast<TkxPDBoolean*>(note->LookUp("Open"))->GetValue());
  auto badNote = Dict("<< /Open 1 /State 5 >>");
  // An entry of the wrong type is reported, not replaced by a default: the integer 1 is no boolean
  // for /Open, and 5 is no string for /State. A blank note, in contrast, simply answers false.
  EXPECT_THROW(Over<TkxPDTextAnnot>(*badNote)->GetOpen(), PDModelException::ExBadAnnotation);
  EXPECT_THROW(Over<TkxPDTextAnnot>(*badNote)->GetState(), PDModelException::ExBadAnnotation);
  EXPECT_FALSE(TkxPDTextAnnot().GetOpen());

  auto free = Dict("<< /IT /FreeTextTypeWriter /Q 0 >>");
  auto freeText = Over<TkxPDFreeTextAnnot>(*free);
  EXPECT_EQ(freeText->GetIntent(), ftTypeWriter);
  EXPECT_EQ(freeText->GetTextAllign(), ftLeftJustified);
  // The alignment is stored as a number in /Q, where 0 is left and 1 is centred.
  freeText->SetTextAllign(ftCentered);
  EXPECT_EQ(static_cast<TkxPDInteger*>(free->LookUp("Q"))->GetValue(), 1);
  EXPECT_EQ(freeText->GetTextAllign(), ftCentered);
  auto noIntent = Dict("<< >>");
  // Choosing ftNone still creates an /IT entry; it does not leave the dictionary without one.
  Over<TkxPDFreeTextAnnot>(*noIntent)->SetIntent(ftNone);
  EXPECT_TRUE(noIntent->LookUp("IT")->IsName(""));
  EXPECT_EQ(TkxPDFreeTextAnnot().GetFont()->GetName(), "Arial");

  auto noSymbol = Dict("<< >>");
  // The default depends on how the caret was made: over a dictionary without /Sy it is
  // csParagraph, while a blank caret answers csNone.
  EXPECT_EQ(Over<TkxPDCaretAnnot>(*noSymbol)->GetCaretSymbol(), csParagraph);
  auto symbol = Dict("<< /Sy /None >>");
  auto caret = Over<TkxPDCaretAnnot>(*symbol);
  EXPECT_EQ(caret->GetCaretSymbol(), csNone);
  caret->SetCaretSymbol(csParagraph);
  EXPECT_TRUE(symbol->LookUp("Sy")->IsName("P"));
  EXPECT_EQ(TkxPDCaretAnnot().GetCaretSymbol(), csNone);

  TkxPDRubberStampAnnot stamp;
  // Setting the icon of a blank stamp has no effect on what it answers, which remains riDraft.
  stamp.SetIconName(riApproved);
  EXPECT_EQ(stamp.GetIconName(), riDraft);
  EXPECT_EQ(stamp.GetType(), annotStamp);
  EXPECT_EQ(TkxPDInkAnnot().GetType(), annotInk);
}

TEST_F(AnnotKindsTest, Links) {
  auto dict = Dict("<< /Subtype /Link /H /O /A << /S /URI /URI (http://x) >> /Dest [3 0 R /Fit] >>");
  auto link = Over<TkxPDLinkAnnot>(*dict);
  EXPECT_EQ(link->GetHighLightType(), lhOutline);
  link->SetHighLightType(lhPush);
  EXPECT_TRUE(dict->LookUp("H")->IsName("P"));
  ASSERT_NE(link->GetAction(), nullptr);
  // Repeated calls must give the same object, so a caller may compare or hold the pointer while
  // the link exists.
  EXPECT_EQ(link->GetAction(), link->GetAction());
  ASSERT_NE(link->GetDestination(), nullptr);
  // The reference 3 0 R in /Dest has to lead to the document's own page object, not to a second
  // one for the same page.
  EXPECT_EQ(link->GetDestination()->GetPage(), Page);
  // GetDest answers null although /Dest is present; the destination is reached through
  // GetDestination.
  EXPECT_EQ(link->GetDest(), nullptr);
  EXPECT_EQ(link->GetQuadPoints(), nullptr);
  auto named = Dict("<< /Subtype /Link /Dest /Chapter1 >>");
  // A destination given as a name yields null here and raises nothing, so callers have to check
  // the result.
  EXPECT_EQ(Over<TkxPDLinkAnnot>(*named)->GetDestination(), nullptr);
  TkxPDLinkAnnot blank;
  EXPECT_EQ(blank.GetType(), annotLink);
  EXPECT_EQ(blank.GetHighLightType(), lhInvert);
  EXPECT_EQ(blank.GetAction(), nullptr);
}

TEST_F(AnnotKindsTest, Attachments) {
  auto dict = Dict(
      "<< /Subtype /FileAttachment /Name /Graph /T (Ann) /Subj (Why) /C [0 1 0] "
      "/FS << /Type /Filespec /F (a.txt) /EF << /F 12 0 R >> >> >>");
  auto attachment = Over<TkxPDFileAttachmentAnnot>(*dict);
  EXPECT_EQ(attachment->GetAttachmentIcon(), faGraph);
  attachment->SetAttachmentIcon(faPaperclip);
  EXPECT_TRUE(dict->LookUp("Name")->IsName("Paperclip"));
  EXPECT_EQ(attachment->GetAttachmentIcon(), faPaperclip);
  EXPECT_EQ(attachment->GetAuthor(), "Ann");
  EXPECT_EQ(attachment->GetSubject(), "Why");
  EXPECT_EQ(attachment->GetIconColor().Value[1], 1);
  EXPECT_EQ(attachment->GetFileName(), "a.txt");
  // The new name goes into /F of the file specification already under /FS, not into the
  // annotation's own dictionary.
  attachment->SetFileName("b.txt");
  EXPECT_EQ(static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(dict->LookUp("FS"))->LookUp("F"))->GetString(),
            "b.txt");

  // The embedded bytes go to the stream from position 0; longer old content stays.
  rtl::TMemoryStream out;
  // Leaves the stream at position 100 with old content, so the check can tell writing from the
  // start apart from appending. The embedded text is 14 bytes long, hence the fifteenth byte is
  // still an x and the size stays 100.
  out.WriteBuffer(std::string(100, 'x').data(), 100);
  attachment->SaveToStream(&out);
  ASSERT_EQ(out.GetSize(), 100);
  EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().begin() + 15), "embedded bytes" + std::string("x"));

  // /FS may also be a plain string. Four backslashes in the source are two in the PDF text, which
  // its string syntax reads as one.
  auto plainName = Dict("<< /Subtype /FileAttachment /FS (c:\\\\docs\\\\c.pdf) >>");
  EXPECT_EQ(Over<TkxPDFileAttachmentAnnot>(*plainName)->GetFileName(), "c:\\docs\\c.pdf");
  // Without /FS nothing fails.
  auto none = Dict("<< /Subtype /FileAttachment >>");
  auto bare = Over<TkxPDFileAttachmentAnnot>(*none);
  EXPECT_EQ(bare->GetFileName(), "");
  // With no /FS to write to, setting a name is quietly accepted, and saving leaves the target
  // stream empty.
  bare->SetFileName("x");
  rtl::TMemoryStream untouched;
  bare->SaveToStream(&untouched);
  EXPECT_EQ(untouched.GetSize(), 0);

  TkxPDFileAttachmentAnnot blank;
  EXPECT_EQ(blank.GetAttachmentIcon(), faPushPin);
  EXPECT_EQ(blank.GetIconColor().Value, (std::array<double, 4>{1, 0, 0, 0}));
  blank.SetFileName("/tmp/f.bin");
  EXPECT_EQ(blank.GetFileName(), "/tmp/f.bin");
}

TEST_F(AnnotKindsTest, MediaKindsAnswerZeroValues) {
  auto dict = Dict("<< /Subtype /Sound /Sound << /C 2 /B 16 >> >>");
  auto sound = Over<TkxPDSoundAnnot>(*dict);
  // The dictionary does hold /C 2 and /B 16; the zeros show that the getters don't draw on it. The
  // popup likewise answers false in spite of /Open true.
  EXPECT_EQ(sound->GetNoOfSoundChannels(), 0);
  EXPECT_EQ(sound->GetNoOfBitsPerSample(), 0);
  EXPECT_DOUBLE_EQ(sound->GetOpacity(), 0);
  auto popupDict = Dict("<< /Subtype /Popup /Open true >>");
  auto popup = Over<TkxPDPopUpAnnot>(*popupDict);
  EXPECT_FALSE(popup->GetIsOpen());
  EXPECT_EQ(popup->GetParent(), nullptr);
  // The watermark keeps no link to the dictionary it is given, so it reports neither that
  // dictionary nor a type taken from its /Subtype.
  TkxPDWatermarkAnnot watermark(Doc.get(), Page, dict.get());
  EXPECT_EQ(watermark.GetDict(), nullptr);
  EXPECT_EQ(watermark.GetType(), annotText);
  EXPECT_EQ(watermark.GetMatrix(), nullptr);
}

TEST_F(AnnotKindsTest, AppearanceStreamsPickTheState) {
  // A state passed in wins over /AS, and /AS is used when none is passed. A state that /N lacks,
  // such as Maybe, falls back to /Off, giving object 11. When /N is itself a stream the state
  // doesn't matter, and /D never stands in for a missing /N.
  const struct {
    const char* Widget;
    const char* State;
    uint32_t Expected;  // 0: none
  } cases[] = {
      {"<< /AS /Yes /AP << /N << /Yes 10 0 R /Off 11 0 R >> >> >>", "", 10},
      {"<< /AS /Yes /AP << /N << /Yes 10 0 R /Off 11 0 R >> >> >>", "Off", 11},
      {"<< /AS /Yes /AP << /N << /Yes 10 0 R /Off 11 0 R >> >> >>", "Maybe", 11},
      {"<< /AP << /N << /Yes 10 0 R >> >> >>", "", 0},
      {"<< /AP << /N 11 0 R >> >>", "Yes", 11},
      {"<< /AP << /D 10 0 R >> >>", "", 0},
      {"<< /Rect [10 20 110 40] >>", "", 0},
  };
  for (const auto& c : cases) {
    auto dict = Dict(c.Widget);
    TkxPDAppearanceStream appearance(Doc.get(), dict.get(), c.State);
    TkxPDXObject* form = appearance.GetXObject();
    EXPECT_EQ(form ? form->GetStream()->GetObjNumber() : 0u, c.Expected) << c.Widget << " " << c.State;
    // Holds for object 11 as well, which has no /Subtype: being used as an appearance is enough to
    // make the stream a form.
    if (form) {
      EXPECT_TRUE(form->IsForm());
    }
    // A second call gives the same object, or null again where nothing was found.
    EXPECT_EQ(appearance.GetXObject(), form);
  }
  auto rect = Dict("<< /Rect [10 20 110 40] >>");
  TkxPDAppearanceStream appearance(Doc.get(), rect.get(), "");
  ASSERT_NE(appearance.GetDestRect(), nullptr);
  // This rectangle keeps the file's own numbers: 20 and 40 are not flipped against the page
  // height, unlike the coordinates of the annotation kinds above.
  EXPECT_EQ((std::vector<double>{appearance.GetDestRect()->GetLeft(), appearance.GetDestRect()->GetTop(),
                                 appearance.GetDestRect()->GetRight(), appearance.GetDestRect()->GetBottom()}),
            (std::vector<double>{10, 20, 110, 40}));
  auto noRect = Dict("<< >>");
  EXPECT_EQ(TkxPDAppearanceStream(Doc.get(), noRect.get(), "").GetDestRect(), nullptr);
}

}  // namespace
