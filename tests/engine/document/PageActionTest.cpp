// Page transitions, display durations, additional page actions and thumbnails.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDPageAction.h"
#include "engine/document/PDThumbnail.h"
#include "engine/document/PDTransition.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::ObjectText;
using navtest::TNavDoc;

namespace {

// Pairs an effect with the exact text its dictionary must serialise to. The text is compared
// whole, so key order and spacing count as well as the values.
struct TEffectCase {
  TkxPDTransitionEffect Effect;
  const char* Text;
};

class TransitionDicts : public ::testing::TestWithParam<TEffectCase> {};

// The duration is the same 2.5 in each case, so a row can differ only from /S onwards.
TEST_P(TransitionDicts, StyleEntries) {
  auto dict = TkxPDTransition::GetTransitionDict(2.5f, GetParam().Effect);
  EXPECT_EQ(ObjectText(dict.get()), GetParam().Text);
}

// The rows show how one enum value splits into separate entries: horizontal or vertical goes to
// /Dm, inward or outward to /M, and a direction becomes an angle in /Di, such as 180 for right to
// left and 270 for top to bottom. The raw value 31 must come out like teNone, as /S /R.
INSTANTIATE_TEST_SUITE_P(
    Effects, TransitionDicts,
    ::testing::Values(TEffectCase{teNone, "<</Type /Trans /D 2.5 /S /R>>"},
                      TEffectCase{teSplitHorizontalInward, "<</Type /Trans /D 2.5 /S /Split /Dm /H /M /I>>"},
                      TEffectCase{teSplitVerticalOutward, "<</Type /Trans /D 2.5 /S /Split /Dm /V /M /O>>"},
                      TEffectCase{teBlindsVertical, "<</Type /Trans /D 2.5 /S /Blinds /Dm /V>>"},
                      TEffectCase{teBoxOutward, "<</Type /Trans /D 2.5 /S /Box /M /O>>"},
                      TEffectCase{teWipeRightToLeft, "<</Type /Trans /D 2.5 /S /Wipe /Di 180>>"},
                      TEffectCase{teWipeTopToBottom, "<</Type /Trans /D 2.5 /S /Wipe /Di 270>>"},
                      TEffectCase{teDissolve, "<</Type /Trans /D 2.5 /S /Dissolve>>"},
                      TEffectCase{teGlitterTopLeftToBottomRight, "<</Type /Trans /D 2.5 /S /Glitter /Di 315>>"},
                      TEffectCase{static_cast<TkxPDTransitionEffect>(31), "<</Type /Trans /D 2.5 /S /R>>"}));

TEST(Transition, SetTwiceReadBackAndSave) {
  // Object 20 is an extra page dictionary whose /Dur is a string. It plays no part until the last
  // check, which reaches it by object number.
  TNavDoc file(pagetest::MakePdf(2, "", {{20, "<< /Type /Page /Parent 2 0 R /Dur (x) >>"}}));
  TkxPDPage* page = file.Doc.GetPage(1);
  TkxPDTransition transition(page);
  // A page without /Dur reads as zero rather than failing.
  EXPECT_EQ(transition.GetDuration(), 0);
  transition.SetPageTransitionEffect(1.0f, teDissolve);
  // The second call has to replace both entries of the first; a leftover Dissolve or a duration of
  // 1 would show in the two checks below.
  transition.SetPageTransitionEffect(2.5f, teWipeRightToLeft);
  TkxPDDictionary* dict = page->GetPageDict();
  EXPECT_EQ(ObjectText(dict->LookUp("Trans")), "<</Type /Trans /D 2.5 /S /Wipe /Di 180>>");
  EXPECT_EQ(ObjectText(dict->LookUp("Dur")), "2.5");
  // The real /Dur reads back, rounded halves to even.
  EXPECT_EQ(transition.GetDuration(), 2);
  // Replaces the real 2.5 with 7 in /Dur, which is also the value looked for in the saved file.
  transition.SetDuration(7);
  EXPECT_EQ(transition.GetDuration(), 7);

  TkxPDPage* second = file.Doc.GetPage(2);
  // The transition object is a temporary. The setting outlives it because it is written into the
  // page's dictionary.
  TkxPDTransition(second).SetPageTransitionEffect(0.1f, teBoxInward);
  EXPECT_EQ(ObjectText(second->GetPageDict()->LookUp("Dur")), "0.1");
  const auto out = file.Save("trans.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "qpdf"));
  EXPECT_NE(json.find("\"/S\":\"/Box\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"/Dur\":7"), std::string::npos) << json;

  // Wraps object 20 directly as a page. A /Dur of the wrong type raises ExBadPage, unlike a
  // missing one, which gives 0.
  TkxPDPage bad(&file.Doc, nullptr, file.Object(20));
  EXPECT_THROW(TkxPDTransition(&bad).GetDuration(), PDModelException::ExBadPage);
}

TEST(PageAction, AddReplaceRemoveAndRead) {
  // The /AA of object 20 has an /S of its own, so it is itself an action. Pages 1 and 2 start
  // without any /AA.
  TNavDoc file(pagetest::MakePdf(2, "", {{20, "<< /Type /Page /Parent 2 0 R /AA << /S /URI /URI (http://aa) >> >>"}}));
  TkxPDPage* page = file.Doc.GetPage(1);
  TkxPDPageAction actions(page);
  EXPECT_EQ(actions.GetActions(), nullptr);
  actions.RemoveAction(atBeforePageOpen);  // nothing to remove
  // Removing from a page that has no /AA must not leave an empty one behind.
  EXPECT_EQ(page->GetPageDict()->LookUp("AA"), nullptr);

  TkxPDURIAction first("http://one");
  actions.AddAction(first, atBeforePageOpen);
  TkxPDURIAction second("http://two");
  // The same trigger is used twice, so the second address must replace the first instead of being
  // chained to it or dropped.
  actions.AddAction(second, atBeforePageOpen);
  // The action takes ownership of the destination. Page 2 is object 4 in this document, and FitAll
  // is written as /Fit, which gives the [4 0 R /Fit] expected below.
  TkxPDGoToAction back(std::make_unique<TkxPDDestination>(&file.Doc, file.Doc.GetPage(2), TkxPageDisplayOptions::FitAll,
                                                          nullptr));
  actions.AddAction(back, atAfterPageClose);
  const std::string aa = ObjectText(page->GetPageDict()->LookUp("AA"));
  EXPECT_EQ(aa.find("http://one"), std::string::npos) << aa;
  // The trigger picks the key inside /AA: before opening is stored under /O, after closing under
  // /C.
  EXPECT_NE(aa.find("/O <</Type /Action /S /URI /URI (http://two)"), std::string::npos) << aa;
  EXPECT_NE(aa.find("/C <</Type /Action /S /GoTo /D [4 0 R /Fit]>>"), std::string::npos) << aa;
  // /AA holds no /S: no action of its own.
  EXPECT_EQ(actions.GetActions(), nullptr);
  actions.RemoveAction(atBeforePageOpen);
  EXPECT_EQ(ObjectText(page->GetPageDict()->LookUp("AA")).find("/O "), std::string::npos);

  TkxPDPage withS(&file.Doc, nullptr, file.Object(20));
  TkxPDPageAction other(&withS);
  // Asserted rather than expected, because the next check dereferences the result.
  ASSERT_NE(other.GetActions(), nullptr);
  EXPECT_EQ(other.GetActions()->GetType(), actionURI);

  // Puts back the /O entry removed above, so that the saved file holds both triggers. The /GoTo
  // check at the end also shows that the earlier removal left /C in place.
  actions.AddAction(second, atBeforePageOpen);
  const auto out = file.Save("aa.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "qpdf"));
  // The JSON lists the keys alphabetically and marks text strings with u:, so this needle is
  // ordered differently from the object text checked before saving.
  EXPECT_NE(json.find("\"/O\":{\"/IsMap\":false,\"/S\":\"/URI\",\"/Type\":\"/Action\",\"/URI\":\"u:http://two\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"/Fit\"],\"/S\":\"/GoTo\""), std::string::npos) << json;
}

TEST(Thumbnail, ImageStreamWithIntegerSizes) {
  TNavDoc file(pagetest::MakePdf(1));
  TkxPDPage* page = file.Doc.GetPage(1);
  rtl::TMemoryStream image;
  // The explicit length is needed because the pixels contain zero bytes; without it the string
  // would end after the first byte. Two by two pixels of three bytes each make 12, the /Length
  // expected below.
  const std::string rgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  image.Write(rgb.data(), static_cast<int64_t>(rgb.size()));
  // The sizes are passed as floating point but must be stored as integers: /Width 2, not 2.0.
  TkxPDThumbnail::AddThumbnail(*page, image, 2.0L, 2.0L);
  TkxPDBaseObject* thumb = page->GetPageDict()->LookUp("Thumb");
  ASSERT_NE(thumb, nullptr);
  ASSERT_TRUE(thumb->IsStream());
  EXPECT_EQ(ObjectText(static_cast<TkxPDStream*>(thumb)->GetDict()),
            "<</Length 12 /Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace "
            "/DeviceRGB>>");
  // LookUp follows the reference, while LookupRefObj shows the entry as stored. A PDF stream has
  // to be an indirect object, so the page may hold only a reference to it.
  EXPECT_TRUE(page->GetPageDict()->LookupRefObj("Thumb")->IsIndirectRef());

  const auto out = file.Save("thumb.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = navtest::Compact(pagetest::QpdfJson(out, "qpdf"));
  EXPECT_NE(json.find("\"/Width\":2"), std::string::npos) << json;
}

}  // namespace
