// Actions: the factory, the type, the destination of go-to actions, the /Next chain, the
// accessors and the action-dictionary writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/document/PDAction.h"
#include "engine/document/PDActionWriter.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDFormActions.h"
#include "engine/document/PDGoToActions.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDLaunchAction.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDPlainActions.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::TNavDoc;

namespace {

constexpr uint32_t kActionNum = 20;

std::unique_ptr<TkxPDAction> ActionOver(TNavDoc& AFile, uint32_t ANumber = kActionNum) {
  return TkxPDAction::MakeAction(&AFile.Doc, nullptr, AFile.Object(ANumber));
}

// ---- Factory and type

struct TFactoryCase {
  const char* S;
  TkxPDActionType Type;
  const std::type_info* Class;  // null: the factory makes nothing
};

class ActionFactory : public ::testing::TestWithParam<TFactoryCase> {};

TEST_P(ActionFactory, MakesTheClassOfTheNameAndReadsTheType) {
  const TFactoryCase& c = GetParam();
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, std::string("<< /S /") + c.S + " >>"}}));
  std::unique_ptr<TkxPDAction> action = ActionOver(file);
  if (!c.Class) {
    EXPECT_EQ(action, nullptr);
    // An action over the dictionary still answers the type.
    TkxPDAction plain(&file.Doc, nullptr, file.Object(kActionNum));
    EXPECT_EQ(plain.GetType(), c.Type);
    return;
  }
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(typeid(*action), *c.Class);
  EXPECT_EQ(action->GetType(), c.Type);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ActionFactory,
    ::testing::Values(TFactoryCase{"GoTo", actionGoTo, &typeid(TkxPDGoToAction)},
                      TFactoryCase{"GoToR", actionGoToR, &typeid(TkxPDGoToRemoteAction)},
                      TFactoryCase{"GoToE", actionGoToE, &typeid(TkxPDGoToEmbeddedAction)},
                      TFactoryCase{"Launch", actionLaunch, &typeid(TkxPDLaunchAction)},
                      TFactoryCase{"Thread", actionThread, &typeid(TkxPDThreadAction)},
                      TFactoryCase{"URI", actionURI, &typeid(TkxPDURIAction)},
                      TFactoryCase{"Sound", actionSound, &typeid(TkxPDSoundAction)},
                      TFactoryCase{"Movie", actionMovie, &typeid(TkxPDMovieAction)},
                      TFactoryCase{"Hide", actionHide, &typeid(TkxPDHideAction)},
                      TFactoryCase{"Named", actionNamed, &typeid(TkxPDNamedAction)},
                      TFactoryCase{"SubmitForm", actionSubmitForm, &typeid(TkxPDSubmitFormAction)},
                      TFactoryCase{"ResetForm", actionResetForm, &typeid(TkxPDResetFormAction)},
                      TFactoryCase{"ImportData", actionImportData, nullptr},
                      TFactoryCase{"JavaScript", actionJavaScript, &typeid(TkxPDJavaScriptAction)},
                      TFactoryCase{"SetOCGState", actionSetOCGState, nullptr},
                      TFactoryCase{"Rendition", actionRendition, &typeid(TkxPDRenditionAction)},
                      TFactoryCase{"Trans", actionTrans, &typeid(TkxPDTransitionAction)},
                      TFactoryCase{"GoTo3DView", actionGoTo3DView, &typeid(TkxPDGoTo3DViewAction)},
                      TFactoryCase{"goto", actionNone, nullptr}));

TEST(Action, MissingOrBadTypeName) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, "<< /S (GoTo) >>"}, {kActionNum + 1, "<< /D [3 0 R /Fit] >>"}}));
  EXPECT_EQ(ActionOver(file), nullptr);
  EXPECT_EQ(ActionOver(file, kActionNum + 1), nullptr);
  TkxPDAction bad(&file.Doc, nullptr, file.Object(kActionNum));
  EXPECT_THROW(bad.GetType(), PDModelException::ExBadAction);
  TkxPDAction none(&file.Doc, nullptr, file.Object(kActionNum + 1));
  EXPECT_EQ(none.GetType(), actionNone);
  EXPECT_EQ(TkxPDAction::MakeAction(&file.Doc, nullptr, actionGoTo), nullptr);
}

// ---- Destinations of go-to actions

struct TGoToCase {
  const char* D;
  TkxPageDisplayOptions Option;
  double Left, Top, Right, Bottom;
  bool HasPage;
};

class GoToDestinations : public ::testing::TestWithParam<TGoToCase> {};

TEST_P(GoToDestinations, ReadTheDestination) {
  const TGoToCase& c = GetParam();
  TNavDoc file(pagetest::MakePdf(3, "", {{kActionNum, std::string("<< /S /GoTo /D ") + c.D + " >>"}}));
  auto action = ActionOver(file);
  ASSERT_NE(action, nullptr);
  TkxPDDestination* dest = action->GetDest();
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(dest->GetDisplayOption(), c.Option);
  EXPECT_DOUBLE_EQ(dest->GetRect()->GetLeft(), c.Left);
  EXPECT_DOUBLE_EQ(dest->GetRect()->GetTop(), c.Top);
  EXPECT_DOUBLE_EQ(dest->GetRect()->GetRight(), c.Right);
  EXPECT_DOUBLE_EQ(dest->GetRect()->GetBottom(), c.Bottom);
  EXPECT_EQ(dest->GetPage(), c.HasPage ? file.Doc.GetPage(1) : nullptr);
  // Read again into the same object.
  EXPECT_EQ(action->GetDest(), dest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoToDestinations,
    ::testing::Values(TGoToCase{"[3 0 R /XYZ null null 0]", TkxPageDisplayOptions::FitZoom, 0, 0, 0, 0, true},
                      TGoToCase{"[3 0 R /XYZ 10 20 1.5]", TkxPageDisplayOptions::FitZoom, 10, 20, 1.5, 0, true},
                      TGoToCase{"[3 0 R /FitR 10 20 300 400]", TkxPageDisplayOptions::FitRect, 10, 400, 300, 20, true},
                      TGoToCase{"[3 0 R /FitV 7]", TkxPageDisplayOptions::FitWidth, 7, 0, 0, 0, true},
                      TGoToCase{"[3 0 R /FitBH 8]", TkxPageDisplayOptions::FitBoundingBoxHeight, 0, 8, 0, 0, true},
                      TGoToCase{"/FitB", TkxPageDisplayOptions::FitBoundingBox, 0, 0, 0, 0, false},
                      TGoToCase{"/Chapter1", TkxPageDisplayOptions::None, 0, 0, 0, 0, false}));

TEST(Action, StringDestinationGivesNone) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, "<< /S /GoTo /D (Chapter1) >>"}}));
  EXPECT_EQ(ActionOver(file)->GetDest(), nullptr);
  TkxPDGoToAction blank;
  EXPECT_NE(blank.GetDest(), nullptr);
}

// ---- /Next

TEST(Action, NextChainInOrderAndCached) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, "<< /S /GoTo /D [3 0 R /Fit] /Next [<< /S /URI /URI (a) >> "
                                                     "[<< /S /JavaScript /JS (b) >>] 5 << /S /Named /N /NextPage >>] >>"},
                                        {kActionNum + 1, "<< /S /Hide /Next << /S /Launch >> >>"}}));
  auto action = ActionOver(file);
  TkxPDActionList* list = action->GetAllActions();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0]->GetType(), actionURI);
  EXPECT_EQ((*list)[1]->GetType(), actionJavaScript);
  EXPECT_EQ((*list)[2]->GetType(), actionNamed);
  EXPECT_EQ((*list)[0]->GetParentElement(), action.get());
  EXPECT_EQ(action->GetAllActions(), list);
  ASSERT_EQ(ActionOver(file, kActionNum + 1)->GetAllActions()->size(), 1u);
  TkxPDURIAction free;
  EXPECT_EQ(free.GetAllActions(), nullptr);
}

// ---- Accessors

TEST(Action, AccessorsReadAndWriteTheirEntries) {
  TNavDoc file(pagetest::MakePdf(
      1, "",
      {{kActionNum, "<< /S /URI /URI (http://a.b) /IsMap true >>"},
       {kActionNum + 1, "<< /S /Launch /F (app.exe) /NewWindow true /Win << /O (print) /P (-x) /D (C:\\\\tmp) >> >>"},
       {kActionNum + 2, "<< /S /GoToE /T << /R /C >> /F << /F (inner.pdf) >> >>"},
       {kActionNum + 3, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>"},
       {kActionNum + 4, "<< /S /GoToR /F (other.pdf) /D [4 /Fit] >>"}}));
  auto uri = ActionOver(file);
  auto* u = dynamic_cast<TkxPDURIAction*>(uri.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetURI(), "http://a.b");
  EXPECT_TRUE(u->GetTrackMousePointer());
  u->SetURI("http://c.d");
  u->SetTrackMousePointer(false);
  EXPECT_EQ(u->GetURI(), "http://c.d");  // the literal string took the bytes
  EXPECT_FALSE(u->GetTrackMousePointer());

  auto launch = ActionOver(file, kActionNum + 1);
  auto* l = dynamic_cast<TkxPDLaunchAction*>(launch.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetApplicationToLaunch(), "app.exe");
  EXPECT_TRUE(l->GetOpenInNewWindow());
  EXPECT_EQ(l->GetLaunchActionType(), ltPrint);
  EXPECT_EQ(l->GetApplicationParameter(), "-x");
  EXPECT_EQ(l->GetDefaultDirectory(), "C:\\tmp");
  l->SetLaunchActionType(ltOpen);
  EXPECT_EQ(l->GetLaunchActionType(), ltOpen);
  l->SetApplicationToLaunch("tool.exe");
  EXPECT_EQ(l->GetApplicationToLaunch(), "tool.exe");

  auto embedded = ActionOver(file, kActionNum + 2);
  auto* e = dynamic_cast<TkxPDGoToEmbeddedAction*>(embedded.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetTargetType(), ttChild);
  EXPECT_EQ(e->GetFileName(), "inner.pdf");
  e->SetTargetType(ttParent);
  EXPECT_EQ(e->GetTargetType(), ttParent);
  e->SetFileName("outer.pdf");
  EXPECT_EQ(e->GetFileName(), "outer.pdf");

  auto script = ActionOver(file, kActionNum + 3);
  EXPECT_EQ(dynamic_cast<TkxPDJavaScriptAction*>(script.get())->GetJavaScript(), "app.alert(1)");

  auto remote = ActionOver(file, kActionNum + 4);
  auto* r = dynamic_cast<TkxPDGoToRemoteAction*>(remote.get());
  EXPECT_EQ(r->GetFileName(), "other.pdf");
  EXPECT_EQ(r->GetDest()->GetDisplayOption(), TkxPageDisplayOptions::FitAll);
  EXPECT_EQ(r->GetDest()->GetPage(), nullptr);  // a page number names no page here
}

TEST(Action, SettersKeepHexStringsValid) {
  // <...> strings given new bytes stay hex strings of those bytes.
  TNavDoc file(pagetest::MakePdf(1, "/OpenAction 20 0 R", {{kActionNum, "<< /S /URI /URI <687474703A2F2F612E62> >>"}}));
  auto uri = ActionOver(file);
  auto* u = static_cast<TkxPDURIAction*>(uri.get());
  EXPECT_EQ(u->GetURI(), "http://a.b");  // the bytes the digits stand for
  u->SetURI("http://c.d/(x)");
  auto* dict = static_cast<TkxPDDictionary*>(file.Object(kActionNum));
  auto* stored = static_cast<TkxPDString*>(dict->LookUp("URI"));
  EXPECT_TRUE(stored->IsHexString());
  EXPECT_EQ(stored->GetHexToString(), "http://c.d/(x)");
  const auto out = file.Save("hex.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = pagetest::QpdfJson(out, "qpdf");
  EXPECT_NE(json.find("\"/URI\": \"u:http://c.d/(x)\""), std::string::npos) << json;
}

TEST(Action, HexURIsReadAsTheirBytes) {
  struct TCase {
    const char* Stored;
    const char* Bytes;
  };
  // An odd last digit counts as followed by 0; white space between digits is skipped.
  const TCase cases[] = {{"<68 74 74 70 3A 2F 2F 61>", "http://a"}, {"<687474703A2F2F6>", "http://`"}, {"<>", ""}};
  for (const TCase& c : cases) {
    TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, std::string("<< /S /URI /URI ") + c.Stored + " >>"}}));
    auto uri = ActionOver(file);
    EXPECT_EQ(static_cast<TkxPDURIAction*>(uri.get())->GetURI(), c.Bytes) << c.Stored;
    // Written again, the action carries the bytes (an empty string keeps its form).
    if (!*c.Bytes) continue;
    const std::string text =
        navtest::ObjectText(TkxPDActionWriter::CreateActionDict(*uri, advPage, nullptr, file.Doc.GetBaseDoc()).get());
    EXPECT_NE(text.find(std::string("/URI (") + c.Bytes + ")"), std::string::npos) << text;
  }
}

TEST(Action, SettersOnDirectDictionariesReachAnIncrementalSave) {
  TNavDoc file(pagetest::MakePdf(1, "/Outlines 20 0 R",
                                {{20, "<< /First 21 0 R /Last 21 0 R /Count 1 >>"},
                                 {21, "<< /Title (Link) /Parent 20 0 R /A << /S /URI /URI (http://old) >> >>"}}));
  TkxPDBookmark* item = file.Doc.GetBookmarkRoot()->GetFirstChild();
  auto* uri = dynamic_cast<TkxPDURIAction*>(item->GetAction());
  ASSERT_NE(uri, nullptr);
  uri->SetURI("http://new");
  const auto out = file.SaveIncremental("incremental.pdf");
  pagetest::ExpectQpdfCheckClean(out);
  const auto items = navtest::MutoolOutline(out);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Target, "http://new");
}

TEST(Action, NewStringEntriesAreTextStrings) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, "<< /S /JavaScript >>"}, {kActionNum + 1, "<< /S /GoToR >>"}}));
  auto script = ActionOver(file);
  static_cast<TkxPDJavaScriptAction*>(script.get())->SetJavaScript("go");
  auto* js = static_cast<TkxPDString*>(static_cast<TkxPDDictionary*>(file.Object(kActionNum))->LookUp("JS"));
  ASSERT_NE(js, nullptr);
  EXPECT_TRUE(js->IsHexString());
  EXPECT_EQ(js->GetString(), "FEFF0067006F");
  auto remote = ActionOver(file, kActionNum + 1);
  auto* r = static_cast<TkxPDGoToRemoteAction*>(remote.get());
  r->SetFileName("x.pdf");
  EXPECT_EQ(r->GetFileName(), "x.pdf");
  EXPECT_NE(static_cast<TkxPDDictionary*>(file.Object(kActionNum + 1))->LookUp("F"), nullptr);
}

TEST(Action, FreeStandingActionsKeepTheirValues) {
  TkxPDLaunchAction launch;
  launch.SetApplicationToLaunch("run.exe");
  launch.SetApplicationParameter("-p");
  EXPECT_EQ(launch.GetApplicationToLaunch(), "run.exe");
  EXPECT_EQ(launch.GetApplicationParameter(), "-p");
  TkxPDSubmitFormAction submit;
  submit.SetURL("http://x/submit");
  EXPECT_EQ(submit.GetURL(), "http://x/submit");
  TkxPDURIAction uri("http://u");
  EXPECT_EQ(uri.GetURI(), "http://u");
  EXPECT_EQ(uri.GetType(), actionURI);
}

// ---- Writer

std::string Compact(const TkxPDBaseObject& AObject) { return navtest::ObjectText(&AObject); }

TEST(ActionWriter, GoToConvertsACopyOfTheRectangle) {
  TNavDoc file(pagetest::MakePdf(1));
  TkxPDPage* page = file.Doc.GetPage(1);
  ASSERT_NE(page, nullptr);
  TkxPDRect rect(10, 50, 100, 150);
  TkxPDGoToAction action(std::make_unique<TkxPDDestination>(&file.Doc, page, TkxPageDisplayOptions::FitRect, &rect));
  const std::string expected = "/D [3 0 R /FitR 10 642 100 742]";
  for (int round = 0; round < 2; ++round) {
    auto dict = TkxPDActionWriter::CreateActionDict(action, advCatalog, nullptr, file.Doc.GetBaseDoc());
    const std::string text = Compact(*dict);
    EXPECT_NE(text.find("/S /GoTo"), std::string::npos) << text;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
  // The destination keeps what the caller gave.
  EXPECT_DOUBLE_EQ(action.GetDest()->GetRect()->GetTop(), 50);
  EXPECT_DOUBLE_EQ(action.GetDest()->GetRect()->GetBottom(), 150);
}

TEST(ActionWriter, VariantsOfTheKinds) {
  TNavDoc file(pagetest::MakePdf(1));
  TkxPDPage* page = file.Doc.GetPage(1);
  TkxPDBaseDoc* doc = file.Doc.GetBaseDoc();
  const auto write = [&](TkxPDAction& AAction, TkxActionDictVariant AVariant) {
    return Compact(*TkxPDActionWriter::CreateActionDict(AAction, AVariant, page, doc));
  };
  TkxPDLaunchAction launch;
  launch.SetApplicationToLaunch("app.exe");
  EXPECT_NE(write(launch, advPage).find("/Win <</F (app.exe) /O (open)>>"), std::string::npos) << write(launch, advPage);
  EXPECT_NE(write(launch, advPage).find("/NewWindow false"), std::string::npos);
  // The parameters and the folder go into /Win when there are any.
  launch.SetApplicationParameter("-v file.txt");
  launch.SetDefaultDirectory("/tmp");
  launch.SetLaunchActionType(ltPrint);
  EXPECT_NE(write(launch, advPage).find("/Win <</F (app.exe) /D (/tmp) /O (print) /P (-v file.txt)>>"),
            std::string::npos)
      << write(launch, advPage);

  TkxPDSubmitFormAction submit;
  submit.SetURL("http://x");
  submit.SetFormat(fsfXML);
  EXPECT_NE(write(submit, advPage).find("/Flags 32"), std::string::npos) << write(submit, advPage);
  submit.SetFormat(fsfHTML);
  EXPECT_NE(write(submit, advOutlineItem).find("/Flags 4"), std::string::npos);
  TkxPDResetFormAction reset;
  EXPECT_NE(write(reset, advPage).find("/S /ResetForm /Flags 0"), std::string::npos) << write(reset, advPage);

  TkxPDURIAction uri("http://u");
  EXPECT_NE(write(uri, advOutlineItem).find("/URI (http://u) /IsMap false"), std::string::npos)
      << write(uri, advOutlineItem);
  TkxPDJavaScriptAction script;
  script.SetJavaScript("x(1)");
  EXPECT_NE(write(script, advCatalog).find("/JS (x\\(1\\))"), std::string::npos) << write(script, advCatalog);

  // GoToR: the page number leads /D; only the outline variant leaves the numbers as given.
  TkxPDRect rect(0, 100, 0, 0);
  TkxPDGoToRemoteAction remote(std::make_unique<TkxPDDestination>(nullptr, page, TkxPageDisplayOptions::FitHeight, &rect));
  remote.SetPageNum(4);
  remote.SetFileName("other.pdf");
  EXPECT_NE(write(remote, advOutlineItem).find("/D [4 /FitH 100] /F (other.pdf) /NewWindow false"), std::string::npos)
      << write(remote, advOutlineItem);
  EXPECT_NE(write(remote, advPage).find("/D [4 /FitH 692]"), std::string::npos) << write(remote, advPage);

  // Kinds without accessors keep what their dictionary says.
  TNavDoc named(pagetest::MakePdf(1, "", {{kActionNum, "<< /Type /Action /S /Named /N /NextPage >>"}}));
  auto next = TkxPDAction::MakeAction(&named.Doc, nullptr, named.Object(kActionNum));
  const std::string text = Compact(*TkxPDActionWriter::CreateActionDict(*next, advPage, nullptr, named.Doc.GetBaseDoc()));
  EXPECT_NE(text.find("/S /Named"), std::string::npos) << text;
  EXPECT_NE(text.find("/N /NextPage"), std::string::npos) << text;
  EXPECT_EQ(text.find("/Type /Action /Type"), std::string::npos) << text;
}

TEST(ActionWriter, ActionsOfTheNextChainAreWrittenAsTheirKind) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kActionNum, "<< /S /Hide /Next << /S /URI /URI (http://n) >> >>"}}));
  auto action = ActionOver(file);
  TkxPDAction& next = *(*action->GetAllActions())[0];
  const std::string text = Compact(*TkxPDActionWriter::CreateActionDict(next, advPage, nullptr, file.Doc.GetBaseDoc()));
  EXPECT_NE(text.find("/URI (http://n)"), std::string::npos) << text;
}

}  // namespace
