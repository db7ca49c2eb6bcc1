// Destination and action objects of the component: constructors, the zoom kept where
// Right is, display types, strings through the code page, composite actions, and
// AddDestination's conversion into points.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDPage.h"
#include "platform/rtl/Exception.h"
#include "tests/components/document/ComponentTestSupport.h"

namespace {

using namespace pdcomps;

// Checks the component's destination and action objects, first on their own and then handed to a
// loaded document. SidesOf copies the four sides of a destination or a go-to action into one plain
// struct, so ExpectSides can compare both kinds with the same code. Where the wrapper's own
// getters are not enough, the tests look at the engine object behind it. The last group loads a
// three-page file before each test and lets AddDestination rewrite the caller's action in place,
// so its expectations read the very object that was passed in.
struct TSides {
  double Left, Bottom, Right, Top;
};

// Needs only the four getters, so it takes destinations and go-to actions though they are
// different classes.
template <typename T>
TSides SidesOf(const T& AObject) {
  return {AObject.GetLeft(), AObject.GetBottom(), AObject.GetRight(), AObject.GetTop()};
}

// Uses EXPECT rather than ASSERT, so one run reports each side that differs; AWhat names the table
// row or case in the message.
void ExpectSides(const TSides& AActual, const TSides& AExpected, const std::string& AWhat) {
  EXPECT_DOUBLE_EQ(AActual.Left, AExpected.Left) << AWhat;
  EXPECT_DOUBLE_EQ(AActual.Bottom, AExpected.Bottom) << AWhat;
  EXPECT_DOUBLE_EQ(AActual.Right, AExpected.Right) << AWhat;
  EXPECT_DOUBLE_EQ(AActual.Top, AExpected.Top) << AWhat;
}

TEST(ComponentDestination, ConstructorsSetTheSidesOfTheirType) {
  const TkxPDFDestination plain;
  EXPECT_EQ(plain.GetPageNo(), 1);
  EXPECT_EQ(plain.GetDestinationType(), dtFit);
  ExpectSides(SidesOf(plain), {-1, -1, -1, -1}, "default");

  // Sides are listed as Left, Bottom, Right, Top, and -1 stands for a side the type does not set.
  // A single number goes to Top for dtFitH and dtFitBH, to Left for dtFitV and dtFitBV, and is
  // dropped for dtFit. For dtXYZ the third number is the zoom and lands in Right: 10, 20, 1.5
  // reads back as Left 10, Top 20, Right 1.5.
  const struct {
    const char* Name;
    TkxPDFDestination Destination;
    TkxPDFDestinationType Type;
    TSides Sides;
  } cases[] = {
      {"FitH top", {3, dtFitH, 100}, dtFitH, {-1, -1, -1, 100}},
      {"FitV left", {3, dtFitV, 100}, dtFitV, {100, -1, -1, -1}},
      {"FitBH top", {3, dtFitBH, 50}, dtFitBH, {-1, -1, -1, 50}},
      {"FitBV left", {3, dtFitBV, 50}, dtFitBV, {50, -1, -1, -1}},
      {"Fit ignores", {2, dtFit, 100}, dtFit, {-1, -1, -1, -1}},
      {"XYZ", {1, dtXYZ, 10, 20, 1.5}, dtXYZ, {10, -1, 1.5, 20}},
      {"FitR", {1, dtFitR, 1, 2, 3, 4}, dtFitR, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Destination.GetDestinationType(), c.Type) << c.Name;
    ExpectSides(SidesOf(c.Destination), c.Sides, c.Name);
  }
}

TEST(ComponentDestination, ZoomIsRightAndTypesRoundTrip) {
  TkxPDFDestination destination(1, dtXYZ, 0, 0, 2);
  // Each value is written through one name and read through the other, which fails as soon as the
  // two are stored apart.
  destination.SetZoom(3);
  EXPECT_EQ(destination.GetRight(), 3);
  destination.SetRight(4);
  EXPECT_EQ(destination.GetZoom(), 4);

  // The loop relies on the enumerators from dtXYZ to dtFitBV being consecutive.
  for (int type = dtXYZ; type <= dtFitBV; ++type) {
    destination.SetDestinationType(static_cast<TkxPDFDestinationType>(type));
    EXPECT_EQ(destination.GetDestinationType(), type);
  }
  // Starts from a type other than the first, so that falling back to a default would show: a value
  // outside the enumeration has to leave dtFitR in place.
  destination.SetDestinationType(dtFitR);
  destination.SetDestinationType(static_cast<TkxPDFDestinationType>(42));
  EXPECT_EQ(destination.GetDestinationType(), dtFitR);
}

TEST(ComponentDestination, BindingKeepsThePageAndLeavesTheEngineDestinationItsOwners) {
  // The engine object lives on the stack, so a wrapper that deleted it would break the test at the
  // end of the inner block.
  pdcore::TkxPDDestination engine;
  engine.SetDisplayOption(pdcore::TkxPageDisplayOptions::FitHeight);
  engine.GetRect()->SetTop(700);
  {
    TkxPDFDestination destination(4, dtFit);
    // The type and the sides now come from the engine object, FitHeight reading as dtFitH, while
    // page 4 stays the wrapper's own.
    destination.SetDestination(&engine);
    EXPECT_EQ(destination.GetPageNo(), 4);
    EXPECT_EQ(destination.GetDestinationType(), dtFitH);
    EXPECT_EQ(destination.GetTop(), 700);
    // Binding the same object a second time must not release it either.
    destination.SetDestination(&engine);
  }
  // Still alive: the wrapper did not free it.
  EXPECT_EQ(engine.GetRect()->GetTop(), 700);
}

TEST(ComponentAction, GoToActionsStartWithoutDisplayOptionAndCountRemotePagesFromZero) {
  const TkxPDFGoToAction goTo;
  EXPECT_EQ(goTo.GetPageNo(), 0);
  EXPECT_EQ(goTo.GetDestinationType(), dtXYZ);
  const TkxPDFGoToRAction remote;
  EXPECT_EQ(remote.GetPageNo(), 1);

  // The component counts remote pages from 1 and the engine from 0, so page 5 is stored as 4.
  TkxPDFGoToRAction five(5, dtFitH, 30);
  EXPECT_EQ(five.GetPageNo(), 5);
  EXPECT_EQ(static_cast<pdcore::TkxPDGoToRemoteAction*>(five.GetPDAction())->GetPageNum(), 4);
  EXPECT_EQ(five.GetTop(), 30);
  // An unknown type turns a go-to action into dtXYZ, whereas a destination keeps the type it had.
  five.SetDestinationType(static_cast<TkxPDFDestinationType>(-1));
  EXPECT_EQ(five.GetDestinationType(), dtXYZ);

  const TkxPDFGoToAction xyz(2, dtXYZ, 5, 6, 1.25);
  EXPECT_EQ(xyz.GetPageNo(), 2);
  ExpectSides(SidesOf(xyz), {5, -1, 1.25, 6}, "xyz");
  EXPECT_EQ(xyz.GetZoom(), 1.25);
}

TEST(ComponentAction, StringsKeepEveryCharacter) {
  TkxPDFURIAction uri;
  uri.SetURI(u"https://example.org/caf\u00e9");
  EXPECT_EQ(uri.GetURI(), u"https://example.org/caf\u00e9");
  TkxPDFJavaScriptAction script;
  // This character lies outside the Western single-byte code pages, so a plain conversion through
  // one of them would lose it.
  script.SetJavaScript(u"app.alert('\u4e2d');");
  EXPECT_EQ(script.GetJavaScript(), u"app.alert('\u4e2d');");
  TkxPDFLaunchAction launch;
  launch.SetApplicationToLaunch(u"viewer");
  launch.SetParameterToApplication(u"-x");
  launch.SetLaunchActionType(atPrint);
  launch.SetOpenInNewWindow(true);
  EXPECT_EQ(launch.GetApplicationToLaunch(), u"viewer");
  EXPECT_EQ(launch.GetParameterToApplication(), u"-x");
  EXPECT_EQ(launch.GetLaunchActionType(), atPrint);
  EXPECT_TRUE(launch.GetOpenInNewWindow());
  TkxPDFGoToRAction remote;
  remote.SetFileName(u"other.pdf");
  remote.SetOpenInNewWindow(true);
  EXPECT_EQ(remote.GetFileName(), u"other.pdf");
  EXPECT_TRUE(remote.GetOpenInNewWindow());
}

TEST(ComponentAction, CompositeKeepsItsActionsInOrderAndLeavesThemToTheCaller) {
  // The composite stores bare pointers to these actions, which therefore have to outlive it;
  // declared first, they are destroyed last.
  TkxPDFJavaScriptAction a, b, c;
  TkxPDFCompositeAction composite;
  EXPECT_TRUE(composite.GetIsCompositeAction());
  EXPECT_FALSE(a.GetIsCompositeAction());
  // A composite has no engine action of its own, so callers must go through its lists.
  EXPECT_EQ(composite.GetPDAction(), nullptr);
  composite.AddAction(&a, fftFormat);
  composite.AddAction(&b, fftOnEnter);
  composite.AddAction(&c, fftCalculate);
  EXPECT_EQ(composite.GetActionList(), (std::vector<TkxPDFAction*>{&a, &b, &c}));
  EXPECT_EQ(composite.GetTriggerList(), (std::vector<int32_t>{fftFormat, fftOnEnter, fftCalculate}));
  EXPECT_THROW(composite.PrepareActions(), rtl::EAbstractError);
}

class ComponentAddDestination : public comptest::TLoadedDocumentTest {
protected:
  // Three pages make 4 the first page number that is out of range below.
  void SetUp() override { Load(pagetest::MakePdf(3)); }
};

TEST_F(ComponentAddDestination, ConvertsSidesIntoPointsAndBindsThePage) {
  // 96 pixels are 72 points, a factor of 0.75. The unset Bottom of -1 is scaled too and becomes
  // -0.75, while the zoom in Right stays 2.
  TkxPDFGoToAction xyz(2, dtXYZ, 96, 96, 2);
  Doc.AddDestination(&xyz);
  ExpectSides(SidesOf(xyz), {72, -0.75, 2, 72}, "xyz in pixels");
  ASSERT_NE(xyz.GetPDDestination()->GetPage(), nullptr);
  EXPECT_EQ(xyz.GetPDDestination()->GetPage()->GetPageNum(), 2);

  Doc.SetMeasurementUnit(muInches);
  // For dtFitR, Right is a real side and is scaled like the others: 3 inches become 216 points.
  TkxPDFGoToAction rect(1, dtFitR, 1, 2, 3, 4);
  Doc.AddDestination(&rect);
  ExpectSides(SidesOf(rect), {72, 144, 216, 288}, "FitR in inches");

  // A remote page is no page of this document; nothing binds.
  TkxPDFGoToRAction remote(9, dtFitV, 1);
  // The unit is still inches, so Left goes from 1 to 72 even though page 9 is not looked up.
  Doc.AddDestination(&remote);
  EXPECT_EQ(remote.GetLeft(), 72);
  EXPECT_EQ(remote.GetPDDestination()->GetPage(), nullptr);

  // Without a display option the action becomes what it reads as.
  TkxPDFGoToAction bare;
  bare.SetPageNo(3);
  Doc.AddDestination(&bare);
  EXPECT_EQ(bare.GetPDDestination()->GetDisplayOption(), pdcore::TkxPageDisplayOptions::FitZoom);
}

TEST_F(ComponentAddDestination, APageTheDocumentLacksChangesNothing) {
  for (int page : {0, 4, -1}) {
    TkxPDFGoToAction action(page, dtFitH, 96);
    comptest::ExpectInvalidPage([&] { Doc.AddDestination(&action); }, page);
    // Had the sides been converted before the page was checked, Top would read 72 here.
    EXPECT_EQ(action.GetTop(), 96) << page;
  }
  // Without an engine document nothing happens at all.
  TkxPDFDocument empty;
  // Page 7 raises nothing here, and Top keeps its 96 pixels.
  TkxPDFGoToAction action(7, dtFitH, 96);
  empty.AddDestination(&action);
  EXPECT_EQ(action.GetTop(), 96);
  // Other actions pass untouched.
  TkxPDFURIAction uri;
  Doc.AddDestination(&uri);
  Doc.AddDestination(nullptr);
}

}  // namespace
