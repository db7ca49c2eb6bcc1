/*
 * Checks reading and writing the boolean entries of a catalog's /ViewerPreferences dictionary, in
 * memory and through a saved file. Tests build a small PDF around a given catalog entry, open it
 * and reach the preferences through the catalog. What the getters return is compared with the
 * expected value, and some tests also look into the dictionary behind them or reload a saved copy.
 * A table pairs keys with their getters and setters, so that one loop can run the same checks over
 * the entries.
 */
#include "engine/document/PDViewerPref.h"

#include <gtest/gtest.h>

#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/CatalogTestSupport.h"

using namespace pdcore;

namespace {

struct TPref {
  const char* Key;
  bool (TkxPDViewerPref::*Get)();
  void (TkxPDViewerPref::*Set)(bool);
};

// The keys are spelled as in the PDF, which is not always how the methods are: HideToolbar and
// HideMenubar have a small b.
const TPref kPrefs[] = {
    {"HideToolbar", &TkxPDViewerPref::GetHideToolBar, &TkxPDViewerPref::SetHideToolBar},
    {"HideMenubar", &TkxPDViewerPref::GetHideMenuBar, &TkxPDViewerPref::SetHideMenuBar},
    {"HideWindowUI", &TkxPDViewerPref::GetHideWindowUI, &TkxPDViewerPref::SetHideWindowUI},
    {"FitWindow", &TkxPDViewerPref::GetFitWindow, &TkxPDViewerPref::SetFitWindow},
    {"CenterWindow", &TkxPDViewerPref::GetCenterWindow, &TkxPDViewerPref::SetCenterWindow},
    {"DisplayDocTitle", &TkxPDViewerPref::GetDisplayDocTitle, &TkxPDViewerPref::SetDisplayDocTitle},
};

}  // namespace

TEST(ViewerPref, ReadsOnlyBooleanTrueAsTrue) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(
      dir, catalogtest::CatalogPdf("/ViewerPreferences << /HideToolbar true /FitWindow 1 /CenterWindow false >>"));
  TkxPDViewerPref* prefs = doc->GetCatalog()->GetViewerPref();
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->GetHideToolBar());
  EXPECT_FALSE(prefs->GetFitWindow());  // an integer is not a boolean
  EXPECT_FALSE(prefs->GetCenterWindow());
  EXPECT_FALSE(prefs->GetHideMenuBar());
  EXPECT_FALSE(prefs->GetHideWindowUI());
  EXPECT_FALSE(prefs->GetDisplayDocTitle());
}

TEST(ViewerPref, EachPropertyHasItsOwnCache) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf("/ViewerPreferences << /CenterWindow true >>"));
  TkxPDViewerPref* prefs = doc->GetCatalog()->GetViewerPref();
  // Read first, so that a cache shared between properties would make the next two getters return
  // true.
  EXPECT_TRUE(prefs->GetCenterWindow());
  EXPECT_FALSE(prefs->GetHideToolBar());
  EXPECT_FALSE(prefs->GetHideMenuBar());
  prefs->SetHideMenuBar(true);  // read as false before
  EXPECT_TRUE(prefs->GetHideMenuBar());
  // The getter could answer from its cache, so the entry is also looked up in the dictionary
  // itself.
  auto* dict = static_cast<TkxPDDictionary*>(prefs->GetBaseObject());
  TkxPDBaseObject* value = dict->LookUp("HideMenubar");
  ASSERT_NE(value, nullptr);
  ASSERT_TRUE(value->IsBoolean());
  EXPECT_TRUE(static_cast<TkxPDBoolean*>(value)->GetValue());
}

TEST(ViewerPref, MissingDictionaryIsAddedEmpty) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf(""));
  TkxPDViewerPref* prefs = doc->GetCatalog()->GetViewerPref();
  ASSERT_NE(prefs, nullptr);
  // A second call gives the same object, not another new dictionary.
  EXPECT_EQ(doc->GetCatalog()->GetViewerPref(), prefs);
  auto* catalog = doc->GetCatalog()->GetCatalogDict();
  ASSERT_NE(catalog->LookUp("ViewerPreferences"), nullptr);
  for (const TPref& p : kPrefs) EXPECT_FALSE((prefs->*p.Get)()) << p.Key;
}

TEST(ViewerPref, NonBooleanValueIsReplaced) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf("/ViewerPreferences << /FitWindow /Yes >>"));
  TkxPDViewerPref* prefs = doc->GetCatalog()->GetViewerPref();
  prefs->SetFitWindow(true);
  auto* dict = static_cast<TkxPDDictionary*>(prefs->GetBaseObject());
  ASSERT_TRUE(dict->LookUp("FitWindow")->IsBoolean());
  // The boolean took the place of the name /Yes under the same key; nothing was added beside it.
  EXPECT_EQ(dict->GetLength(), 1);
}

// Every preference written, alone, reads back after a save and shows in mutool and qpdf.
TEST(ViewerPref, RoundTripsAndShowsInOracles) {
  for (const TPref& p : kPrefs) {
    for (bool value : {true, false}) {
      testsupport::TempDir dir;
      // Writing true starts from a catalog without the dictionary, writing false from one with an
      // empty dictionary, so both starting points are covered.
      auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf(value ? "" : "/ViewerPreferences << >>"));
      // The opposite value first: the setter must change an existing entry.
      (doc->GetCatalog()->GetViewerPref()->*p.Set)(!value);
      (doc->GetCatalog()->GetViewerPref()->*p.Set)(value);
      const auto out = catalogtest::Save(*doc, dir);
      pagetest::ExpectQpdfCheckClean(out);

      auto again = pagetest::Load(out);
      TkxPDViewerPref* prefs = again->GetCatalog()->GetViewerPref();
      EXPECT_EQ((prefs->*p.Get)(), value) << p.Key;
      // The other five must still read false, which shows that the setter wrote under no other key
      // of the table.
      for (const TPref& other : kPrefs) {
        if (&other != &p) {
          EXPECT_FALSE((prefs->*other.Get)()) << p.Key << " " << other.Key;
        }
      }

      // For HideToolbar and false the text sought is "/HideToolbar false": a false value must be
      // written out, not dropped.
      const std::string entry = std::string("/") + p.Key + " " + (value ? "true" : "false");
      if (testsupport::OracleAvailable("mutool")) {
        const std::string root = pagetest::MutoolShow(out, "Root");
        EXPECT_NE(root.find(entry), std::string::npos) << root;
      }
      if (testsupport::OracleAvailable("qpdf")) {
        const std::string root = catalogtest::QpdfRoot(out);
        EXPECT_NE(root.find(entry), std::string::npos) << root;
      }
    }
  }
}

// An incremental save writes only changed objects: a change inside the catalog's direct
// /ViewerPreferences must still reach the file.
TEST(ViewerPref, IncrementalSaveKeepsTheChange) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, catalogtest::CatalogPdf("/ViewerPreferences << /FitWindow false >>"));
  // The file starts with false, so a true after reloading can only come from the saved change.
  doc->GetCatalog()->GetViewerPref()->SetFitWindow(true);
  const auto out = dir / "incremental.pdf";
  pagetest::SaveIncremental(*doc, out);
  pagetest::ExpectQpdfCheckClean(out);
  auto again = pagetest::Load(out);
  EXPECT_TRUE(again->GetCatalog()->GetViewerPref()->GetFitWindow());
}
