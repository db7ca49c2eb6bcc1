// Document-level and page-level actions through the component: the open action, the
// catalog's triggers and the page's open and close triggers, as qpdf reads them back
// from the saved file.
#include <gtest/gtest.h>

#include "components/document/kxPDFDoc.h"
#include "engine/objects/kxTypes.h"
#include "platform/rtl/CodePage.h"
#include "tests/components/document/NavigationTestSupport.h"

namespace {

using namespace pdcomps;
using navcomp::QpdfText;
using navcomp::TQpdfJson;

class ComponentActions : public comptest::TLoadedDocumentTest {
protected:
  void SetUp() override {
    Load(pagetest::MakePdf(3));
    // Coordinates given to actions are then plain points, which is what lets the tests compare
    // them with the page height of 792 without conversion.
    Doc.SetMeasurementUnit(muPoints);
  }
  // Writes the document as it stands at the moment of the call, so it must come after the changes
  // under test. Each call uses the same file name, so a test that saves repeatedly reads its
  // latest state.
  TQpdfJson Saved() {
    const auto path = SaveAs("out.pdf");
    // A complaint from qpdf is recorded without stopping, so the caller still gets the JSON and
    // can report what differs.
    EXPECT_TRUE(pagetest::QpdfCheckClean(path));
    return navcomp::ReadQpdfJson(path);
  }
};

TEST_F(ComponentActions, OpenActionAndEveryCatalogTrigger) {
  TkxPDFGoToAction open(2, dtFitH, 100);
  // Pairs each trigger with the key it must have in the catalog's /AA. The same table drives both
  // the writing and the reading back.
  const struct {
    TkxDocActionTriggers Trigger;
    const char* Key;
  } triggers[] = {{aatBeforeDocClose, "/WC"},
                  {aatBeforeDocSave, "/WS"},
                  {aatAfterDocSave, "/DS"},
                  {aatBeforeDocPrint, "/WP"},
                  {aatAfterDocPrint, "/DP"}};
  // The action holds a plain pointer to its script. Separate heap objects keep their addresses
  // when the vector grows, and they live until the file has been saved.
  std::vector<std::unique_ptr<TkxPDFJavaScriptAction>> scripts;
  for (const auto& t : triggers) {
    scripts.push_back(std::make_unique<TkxPDFJavaScriptAction>());
    // Key + 1 skips the slash, so /WC gets the script app.alert('WC');. Every trigger has its own
    // text, which shows up a script stored under the wrong key.
    scripts.back()->SetJavaScript(u"app.alert('" + rtl::AnsiToWide(t.Key + 1) + u"');");
    TkxPDFDocumentLevelAction action;
    action.SetAdditionalAction(scripts.back().get());
    action.SetTriggerType(t.Trigger);
    // Only the first call carries the open action. The four later calls have none, and must leave
    // the one already written in place.
    if (t.Trigger == aatBeforeDocClose) action.SetOpenAction(&open);
    Doc.AddDocumentLevelAction(action);
  }
  const TQpdfJson json = Saved();
  const QJsonObject catalog = json.Catalog();
  const QJsonObject openAction = json.Resolve(catalog.value("/OpenAction")).toObject();
  EXPECT_EQ(openAction.value("/S").toString(), "/GoTo");
  const QJsonArray dest = openAction.value("/D").toArray();
  ASSERT_EQ(dest.size(), 3);
  EXPECT_EQ(json.PageNumber(dest.at(0)), 2);
  EXPECT_EQ(dest.at(1).toString(), "/FitH");
  // The action's 100 is a distance from the top of the page, while the file counts from the
  // bottom: 792 - 100 = 692.
  EXPECT_DOUBLE_EQ(dest.at(2).toDouble(), 792 - 100);
  const QJsonObject aa = json.Resolve(catalog.value("/AA")).toObject();
  for (const auto& t : triggers) {
    const QJsonObject script = json.Resolve(aa.value(t.Key)).toObject();
    EXPECT_EQ(script.value("/S").toString(), "/JavaScript") << t.Key;
    EXPECT_EQ(QpdfText(script.value("/JS")), std::string("app.alert('") + (t.Key + 1) + "');") << t.Key;
  }
}

TEST_F(ComponentActions, AnyActionOpensTheDocumentButTriggersTakeOnlyScripts) {
  TkxPDFURIAction uri;
  uri.SetURI(u"https://example.org/");
  TkxPDFDocumentLevelAction action;
  action.SetOpenAction(&uri);
  // The same URI action is given in both roles: it is valid as the open action and refused as a
  // trigger, so a single call shows both outcomes.
  action.SetAdditionalAction(&uri);
  action.SetTriggerType(aatBeforeDocPrint);
  try {
    Doc.AddDocumentLevelAction(action);
    // Reached only when nothing was thrown. It records a failure without throwing, so the handler
    // below cannot hide it.
    ADD_FAILURE() << "a URI action was taken for a print trigger";
  } catch (const pdcore::EDocforge& e) {
    EXPECT_STREQ(e.what(), "Java Script Action required");
  }
  // The open action was written before the trigger failed.
  const TQpdfJson json = Saved();
  const QJsonObject catalog = json.Catalog();
  const QJsonObject open = json.Resolve(catalog.value("/OpenAction")).toObject();
  EXPECT_EQ(open.value("/S").toString(), "/URI");
  EXPECT_EQ(QpdfText(open.value("/URI")), "https://example.org/");
  // The refused trigger must not leave even an empty /AA behind.
  EXPECT_FALSE(catalog.contains("/AA"));
}

TEST_F(ComponentActions, OpenActionsOfEveryKind) {
  TkxPDFGoToRAction remote(5, dtFit);
  remote.SetFileName(u"other.pdf");
  TkxPDFLaunchAction launch;
  launch.SetApplicationToLaunch(u"notes.txt");
  TkxPDFJavaScriptAction script;
  script.SetJavaScript(u"1;");
  // The trigger aatBeforeDocOpen is the open action too.
  const struct {
    TkxPDFAction* Action;
    const char* Type;
  } cases[] = {{&remote, "/GoToR"}, {&launch, "/Launch"}, {&script, "/JavaScript"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    TkxPDFDocumentLevelAction action;
    action.SetAdditionalAction(c.Action);
    // With this trigger the additional action itself goes to /OpenAction. SetOpenAction is not
    // called here, so whatever is read back came by way of the trigger.
    action.SetTriggerType(aatBeforeDocOpen);
    Doc.AddDocumentLevelAction(action);
    const TQpdfJson json = Saved();
    const QJsonObject open = json.Resolve(json.Catalog().value("/OpenAction")).toObject();
    EXPECT_EQ(open.value("/S").toString(), c.Type);
    // Only the remote action has a page and a file to compare; the other kinds are checked by
    // their /S alone.
    if (c.Action == &remote) {
      // The remote page is written from 0.
      EXPECT_EQ(open.value("/D").toArray().at(0).toInt(), 4);
      EXPECT_EQ(QpdfText(open.value("/F")), "other.pdf");
    }
    // Loads the untouched source again, so the next case cannot pass on the open action left by
    // this one.
    Doc.LoadFromFile(comptest::U(Source), u"");
  }
}

TEST_F(ComponentActions, RemovingTriggersLeavesTheOpenAction) {
  TkxPDFJavaScriptAction open, save, close;
  open.SetJavaScript(u"open();");
  save.SetJavaScript(u"save();");
  close.SetJavaScript(u"close();");
  TkxPDFDocumentLevelAction action;
  action.SetOpenAction(&open);
  action.SetAdditionalAction(&save);
  action.SetTriggerType(aatBeforeDocSave);
  Doc.AddDocumentLevelAction(action);
  // The action object is used a second time. Clearing its open action makes the second call carry
  // the close trigger alone.
  action.SetOpenAction(nullptr);
  action.SetAdditionalAction(&close);
  action.SetTriggerType(aatBeforeDocClose);
  Doc.AddDocumentLevelAction(action);
  // Removing by aatBeforeDocOpen does not touch /OpenAction, although adding with that trigger
  // writes it. The check of open(); below holds this difference in place.
  Doc.RemoveExistingDocActions(aatBeforeDocOpen);
  Doc.RemoveExistingDocActions(aatBeforeDocSave);
  const TQpdfJson json = Saved();
  const QJsonObject catalog = json.Catalog();
  EXPECT_EQ(QpdfText(json.Resolve(catalog.value("/OpenAction")).toObject().value("/JS")), "open();");
  const QJsonObject aa = json.Resolve(catalog.value("/AA")).toObject();
  EXPECT_FALSE(aa.contains("/WS"));
  // The close script has to survive the removal of its neighbour, so a removal takes out one key
  // and not the whole /AA.
  EXPECT_EQ(QpdfText(json.Resolve(aa.value("/WC")).toObject().value("/JS")), "close();");
}

TEST_F(ComponentActions, PageTriggersReplaceAndRemove) {
  TkxPDFJavaScriptAction first, second;
  first.SetJavaScript(u"first();");
  second.SetJavaScript(u"second();");
  TkxPDFGoToAction toThree(3, dtFit);
  TkxPDFPageLevelAction action;
  // No trigger type is set for the first two calls. The script is later found under /O, so the
  // default is the opening of the page.
  action.SetAdditionalAction(&first);
  Doc.AddPageLevelAction(action, 1);
  action.SetAdditionalAction(&second);
  // Same page and same trigger as before: the new script takes the place of the first, and only
  // second(); is read back.
  Doc.AddPageLevelAction(action, 1);
  action.SetAdditionalAction(&toThree);
  action.SetTriggerType(aatAfterPageClose);
  Doc.AddPageLevelAction(action, 1);
  // Page 2 gets the close action just to have it removed on the next line, while page 1 keeps its
  // own. This shows that removal is confined to the page named.
  Doc.AddPageLevelAction(action, 2);
  Doc.RemoveExistingPageActions(2, aatAfterPageClose);
  // Pages count from 1 to 3 here, so 4 and 0 are the nearest numbers outside the range, one tried
  // for adding and one for removing.
  comptest::ExpectInvalidPage([&] { Doc.AddPageLevelAction(action, 4); }, 4);
  comptest::ExpectInvalidPage([&] { Doc.RemoveExistingPageActions(0, aatBeforePageOpen); }, 0);

  const TQpdfJson json = Saved();
  const QJsonObject aa = json.Resolve(json.Page(1).value("/AA")).toObject();
  EXPECT_EQ(QpdfText(json.Resolve(aa.value("/O")).toObject().value("/JS")), "second();");
  const QJsonObject close = json.Resolve(aa.value("/C")).toObject();
  EXPECT_EQ(close.value("/S").toString(), "/GoTo");
  EXPECT_EQ(json.PageNumber(close.value("/D").toArray().at(0)), 3);
  const QJsonObject aa2 = json.Resolve(json.Page(2).value("/AA")).toObject();
  EXPECT_FALSE(aa2.contains("/C"));
  // Page 3 is the target of the go-to action but was given no trigger, so it must not have gained
  // an /AA.
  EXPECT_FALSE(json.Page(3).contains("/AA"));
}

TEST(ComponentActionsWithoutDocument, DoNothing) {
  TkxPDFDocument doc;
  TkxPDFJavaScriptAction script;
  TkxPDFDocumentLevelAction document;
  document.SetAdditionalAction(&script);
  // Without a loaded document each of these calls has to return quietly. An exception from any of
  // them would fail the test.
  doc.AddDocumentLevelAction(document);
  TkxPDFPageLevelAction page;
  page.SetAdditionalAction(&script);
  doc.AddPageLevelAction(page, 1);
  doc.RemoveExistingDocActions(aatBeforeDocClose);
  doc.RemoveExistingPageActions(1, aatBeforePageOpen);
  EXPECT_FALSE(doc.GetIsLoaded());
}

}  // namespace
