/*
 * Checks how the document catalog reads and writes its layout, mode, metadata, actions and first
 * bookmark. Each test builds a small PDF in a temporary directory, opens it and works on the
 * catalog in memory. Tests of lasting changes then save the document, have qpdf check the file,
 * and either load it again or look at it through mutool or qpdf, so an error shared by the reader
 * and the writer still shows. The directory is declared before the document and therefore outlives
 * it.
 */
#include "engine/document/PDCatalog.h"

#include <gtest/gtest.h>

#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDJavaScriptAction.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDURIAction.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/document/CatalogTestSupport.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using catalogtest::CatalogPdf;

namespace {

// Gives "(absent)" for a missing entry and also for one that is not a name, so a value written as
// a string does not pass for a name. The check also guards the cast.
std::string NameEntry(TkxPDCatalog& ACatalog, const char* AKey) {
  TkxPDBaseObject* value = ACatalog.GetCatalogDict()->LookUp(AKey);
  return value && value->IsName() ? static_cast<TkxPDName*>(value)->GetValue() : "(absent)";
}

}  // namespace

// Names are matched exactly and with regard to case. An unknown name, a string in place of a name
// and a missing entry all read as lmNone.
TEST(Catalog, ReadsPageLayoutNames) {
  const struct {
    const char* Entry;
    TkxPDLayoutMode Mode;
  } cases[] = {
      {"/PageLayout /OneColumn", lmOneColumn},      {"/PageLayout /SinglePage", lmSinglePage},
      {"/PageLayout /TwoColumnLeft", lmTwoColumnLeft}, {"/PageLayout /TwoPageRight", lmTwoPageRight},
      {"/PageLayout /Foo", lmNone},                 {"/PageLayout /onecolumn", lmNone},
      {"/PageLayout (OneColumn)", lmNone},          {"", lmNone},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    auto doc = catalogtest::Open(dir, CatalogPdf(c.Entry));
    EXPECT_EQ(doc->GetCatalog()->GetPageLayout(), c.Mode) << c.Entry;
  }
}

// UseThumb and UseThumbs both read as pmUseThumbs; an unknown name reads as pmNone, like a missing
// entry.
TEST(Catalog, ReadsPageModeNamesAndTheOldThumbnailName) {
  const struct {
    const char* Entry;
    TkxPDPageMode Mode;
  } cases[] = {
      {"/PageMode /UseThumbs", pmUseThumbs},   {"/PageMode /UseThumb", pmUseThumbs},
      {"/PageMode /UseNone", pmUseNone},       {"/PageMode /UseOutlines", pmUseBookmarks},
      {"/PageMode /FullScreen", pmFullScreen}, {"/PageMode /UseOC", pmOCVisible},
      {"/PageMode /UseAttachments", pmAttachmentsVisible}, {"/PageMode /Bogus", pmNone},
      {"", pmNone},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    auto doc = catalogtest::Open(dir, CatalogPdf(c.Entry));
    EXPECT_EQ(doc->GetCatalog()->GetPageMode(), c.Mode) << c.Entry;
  }
}

// Each layout and mode written reads back the same and shows in mutool and qpdf under the
// standard name; the "none" values leave no entry at all.
TEST(Catalog, LayoutAndModeRoundTripAndShowInOracles) {
  for (int layout = lmNone; layout <= lmTwoPageRight; ++layout) {
    // One loop drives both settings. The remainder keeps the mode within its own range, starting
    // again at 0 after pmAttachmentsVisible, should there be more layouts than modes.
    const int mode = layout % (pmAttachmentsVisible + 1);
    testsupport::TempDir dir;
    // Both entries are present at the start, so a "none" value has to remove an existing entry and
    // not just refrain from adding one.
    auto doc = catalogtest::Open(dir, CatalogPdf("/PageLayout /TwoColumnRight /PageMode /UseOC"));
    TkxPDCatalog& catalog = *doc->GetCatalog();
    catalog.SetPageLayout(static_cast<TkxPDLayoutMode>(layout));
    catalog.SetPageMode(static_cast<TkxPDPageMode>(mode));
    // Read back before saving, to tell a fault in the setters from one in writing or loading the
    // file.
    EXPECT_EQ(catalog.GetPageLayout(), layout);
    EXPECT_EQ(catalog.GetPageMode(), mode);
    const auto out = catalogtest::Save(*doc, dir);
    pagetest::ExpectQpdfCheckClean(out);

    auto again = pagetest::Load(out);
    EXPECT_EQ(again->GetCatalog()->GetPageLayout(), layout);
    EXPECT_EQ(again->GetCatalog()->GetPageMode(), mode);
    // The name is empty for a "none" value, and the checks below take an empty name to mean that
    // the entry must be missing.
    const std::string layoutName = TkxPDCatalog::LayoutModeName(static_cast<TkxPDLayoutMode>(layout));
    const std::string modeName = TkxPDCatalog::PageModeName(static_cast<TkxPDPageMode>(mode));
    EXPECT_EQ(NameEntry(*again->GetCatalog(), "PageLayout"), layoutName.empty() ? "(absent)" : layoutName);
    EXPECT_EQ(NameEntry(*again->GetCatalog(), "PageMode"), modeName.empty() ? "(absent)" : modeName);

    // A tool that is not installed contributes an empty string, which the loop skips, so the test
    // also runs with one tool or none.
    for (const std::string& root :
         {testsupport::OracleAvailable("mutool") ? pagetest::MutoolShow(out, "Root") : std::string(),
          testsupport::OracleAvailable("qpdf") ? catalogtest::QpdfRoot(out) : std::string()}) {
      if (root.empty()) continue;
      // Compares two truth values, so it fails both when a wanted entry is missing and when an
      // unwanted one is left over.
      EXPECT_EQ(root.find("/PageLayout") != std::string::npos, !layoutName.empty()) << root;
      EXPECT_EQ(root.find("/PageMode") != std::string::npos, !modeName.empty()) << root;
      if (!layoutName.empty()) {
        EXPECT_NE(root.find("/PageLayout /" + layoutName), std::string::npos) << root;
      }
      if (!modeName.empty()) {
        EXPECT_NE(root.find("/PageMode /" + modeName), std::string::npos) << root;
      }
    }
  }
}

// The old name already reads as pmUseThumbs, so the value set is equal to the current one. The
// setter must write all the same, or UseThumb would stay in the catalog.
TEST(Catalog, ThumbnailModeIsWrittenUnderTheStandardName) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, CatalogPdf("/PageMode /UseThumb"));
  doc->GetCatalog()->SetPageMode(pmUseThumbs);
  EXPECT_EQ(NameEntry(*doc->GetCatalog(), "PageMode"), "UseThumbs");
}

TEST(Catalog, MetadataIsReadWholeWhateverTheEncodedLength) {
  std::string xmp = "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
  // Two hundred nearly equal lines compress to far fewer bytes than the text has. A reader that
  // took the encoded length for the length of the text would return only its beginning.
  for (int i = 0; i < 200; ++i) xmp += "<rdf:li>repeated text " + std::to_string(i) + "</rdf:li>";
  xmp += "</x:xmpmeta><?xpacket end=\"w\"?>";
  // The uncompressed round holds the same text, so both ways of storing it must give identical
  // bytes.
  for (bool compressed : {true, false}) {
    testsupport::TempDir dir;
    const std::string stream = compressed ? catalogtest::FlateStreamObject(xmp, "/Type /Metadata /Subtype /XML")
                                          : pagetest::StreamObject(xmp, "/Type /Metadata /Subtype /XML");
    auto doc = catalogtest::Open(dir, CatalogPdf("/Metadata 4 0 R", {stream}));
    std::unique_ptr<rtl::TMemoryStream> metadata = doc->GetCatalog()->GetMetadata();
    ASSERT_NE(metadata, nullptr);
    // The stream is handed over at its start, so a caller can read it without seeking first.
    EXPECT_EQ(metadata->GetPosition(), 0);
    EXPECT_EQ(std::string(metadata->Bytes().begin(), metadata->Bytes().end()), xmp) << compressed;
    EXPECT_EQ(doc->GetXMPMetadata(), xmp);
  }
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, CatalogPdf(""));
  // Missing metadata is a null stream from the catalog but an empty string from the document.
  EXPECT_EQ(doc->GetCatalog()->GetMetadata(), nullptr);
  EXPECT_EQ(doc->GetXMPMetadata(), "");
}

TEST(Catalog, SetXMPMetadataWritesAMetadataStream) {
  testsupport::TempDir dir;
  // The old stream is made without /Type or /Subtype, so the entries found in the saved file must
  // come from SetXMPMetadata.
  auto doc = catalogtest::Open(dir, CatalogPdf("/Metadata 4 0 R", {pagetest::StreamObject("old")}));
  // C3 A9 is one accented letter in UTF-8. The comparison after loading shows that its two bytes
  // are neither converted nor encoded a second time.
  const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">new \xC3\xA9</x:xmpmeta>";
  doc->GetCatalog()->SetXMPMetadata(xmp);
  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
  auto again = pagetest::Load(out);
  EXPECT_EQ(again->GetXMPMetadata(), xmp);
  if (testsupport::OracleAvailable("mutool")) {
    const std::string shown = pagetest::MutoolShow(out, "Root/Metadata");
    EXPECT_NE(shown.find("/Type /Metadata"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/Subtype /XML"), std::string::npos) << shown;
  }
}

// Save, close and print triggers live in the /AA dictionary, while the action for opening is
// stored under /OpenAction. The file starts with a /WC action so that there is one to remove.
TEST(Catalog, DocumentActions) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, CatalogPdf("/AA << /WC << /S /JavaScript /JS (old) >> >>"));
  TkxPDCatalog& catalog = *doc->GetCatalog();

  TkxPDURIAction uri("http://example.com/");
  // The handler names the exact exception type, so another kind of exception fails the test as
  // well. ADD_FAILURE covers the case that nothing is thrown.
  try {
    catalog.AddAction(uri, atBeforeDocSave);
    ADD_FAILURE() << "a URI action was accepted for a save trigger";
  } catch (const PDModelException::ExBadAction& e) {
    EXPECT_STREQ(e.what(), "Java Script Action required");
  }
  // The same URI action that was refused for saving is accepted for opening.
  catalog.AddAction(uri, atBeforeDocOpen);

  TkxPDJavaScriptAction print;
  print.SetJavaScript("app.alert('printed');");
  catalog.AddAction(print, atAfterDocPrint);
  // Takes out the /WC entry that the file came with; the last check of this test looks for its
  // absence.
  catalog.RemoveAction(atBeforeDocClose);
  // The action for opening set above must survive this call, which the search for /OpenAction in
  // the saved file confirms.
  catalog.RemoveAction(atBeforeDocOpen);  // removes nothing

  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
  // The contents are checked only through mutool; without it the test ends with the qpdf check.
  if (!testsupport::OracleAvailable("mutool")) return;
  const std::string root = pagetest::MutoolShow(out, "Root");
  EXPECT_NE(root.find("/OpenAction"), std::string::npos) << root;
  EXPECT_NE(root.find("/URI (http://example.com/)"), std::string::npos) << root;
  EXPECT_NE(root.find("/DP"), std::string::npos) << root;
  // mutool prints the string with its inner parentheses escaped, hence the backslashes in the
  // expected text.
  EXPECT_NE(root.find("(app.alert\\('printed'\\);)"), std::string::npos) << root;
  EXPECT_EQ(root.find("/WC"), std::string::npos) << root;
}

// Here /AA does not exist yet and has to be created by AddAction. Its length of 1 shows that only
// the print trigger was added.
TEST(Catalog, JavaScriptActionOnCatalogWithoutAA) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, CatalogPdf(""));
  TkxPDJavaScriptAction script;
  script.SetJavaScript("x()");
  doc->GetCatalog()->AddAction(script, atAfterDocPrint);
  auto* aa = static_cast<TkxPDDictionary*>(doc->GetCatalog()->GetCatalogDict()->LookUp("AA"));
  // The ASSERT checks guard the pointers used after them; LookUp can return null for an absent
  // key.
  ASSERT_NE(aa, nullptr);
  ASSERT_EQ(aa->GetLength(), 1);
  auto* dp = static_cast<TkxPDDictionary*>(aa->LookUp("DP"));
  ASSERT_NE(dp, nullptr);
  EXPECT_TRUE(dp->LookUp("S")->IsName("JavaScript"));
}

// Follows one outline from nothing to three siblings, first in memory and then in the saved file
// as qpdf and mutool see it.
TEST(Catalog, FirstBookmarkOfADocumentWithoutOutlines) {
  testsupport::TempDir dir;
  auto doc = catalogtest::Open(dir, CatalogPdf(""));
  TkxPDDestination dest(doc.get(), doc->GetPage(1), TkxPageDisplayOptions::FitAll, nullptr);
  TkxPDOutlineFlag flags;
  flags.Bold = true;
  TkxPDCatalog* catalog = doc->GetCatalog();
  // With no /Outlines in the catalog, this call creates the dictionary and returns the new item
  // itself. A later call returns the root instead, so the result alone does not prove that an item
  // was added.
  TkxPDBookmark* item = catalog->CreateNewBookmark("Chapter One", &dest, flags);
  ASSERT_NE(item, nullptr);
  // The item is the first child of a root over the new /Outlines, and points back at it.
  TkxPDBookmark* root = catalog->GetBookmarkRoot();
  ASSERT_NE(root, nullptr);
  auto* outlines = static_cast<TkxPDDictionary*>(catalog->GetCatalogDict()->LookUp("Outlines"));
  ASSERT_NE(outlines, nullptr);
  // The root bookmark wraps the /Outlines dictionary of the catalog itself, not a copy, so changes
  // made through the bookmarks show up in it.
  EXPECT_EQ(root->GetBaseObject(), outlines);
  EXPECT_EQ(root->GetFirstChild(), item);
  EXPECT_EQ(item->GetParent(), root);
  EXPECT_EQ(item->GetLevel(), 1);
  EXPECT_EQ(item->GetTitle(), u"Chapter One");
  auto* itemDict = static_cast<TkxPDDictionary*>(item->GetBaseObject());
  // /Parent has to be an indirect reference, so the reference is looked up and its object number
  // compared with that of /Outlines.
  ASSERT_NE(itemDict->LookupRefObj("Parent"), nullptr);
  EXPECT_EQ(itemDict->LookupRefObj("Parent")->GetObjNumber(), outlines->GetObjNumber());
  EXPECT_EQ(static_cast<TkxPDInteger*>(outlines->LookUp("Count"))->GetValue(), 1);
  // A second call finds /Outlines and writes nothing.
  EXPECT_EQ(catalog->CreateNewBookmark("Other", &dest, flags), root);

  // Siblings on both sides of the first item.
  TkxPDOutlineFlag plain;
  // The cast gives the null argument its pointer type; the new sibling has no destination. Going
  // in front of the first item moves Chapter One from index 0 to 1.
  ASSERT_NE(item->AddNewPrev("Preface", static_cast<TkxPDDestination*>(nullptr), plain), nullptr);
  ASSERT_NE(item->AddNewNext("Chapter Two", static_cast<TkxPDDestination*>(nullptr), plain), nullptr);
  // Each new sibling must raise the count in the root: 1 for the first item, then 3 after the two
  // additions.
  EXPECT_EQ(static_cast<TkxPDInteger*>(outlines->LookUp("Count"))->GetValue(), 3);
  EXPECT_EQ(root->GetChild(0)->GetTitle(), u"Preface");
  EXPECT_EQ(root->GetChild(2)->GetTitle(), u"Chapter Two");

  const auto out = catalogtest::Save(*doc, dir);
  pagetest::ExpectQpdfCheckClean(out);
  const std::string json = pagetest::QpdfJson(out, "outlines");
  // The positions of the titles in the JSON stand for the order of the siblings, so comparing the
  // offsets checks the links between them. The ASSERTs come first because npos would make the
  // comparison meaningless.
  const size_t preface = json.find("\"title\": \"Preface\"");
  const size_t one = json.find("\"title\": \"Chapter One\"");
  const size_t two = json.find("\"title\": \"Chapter Two\"");
  ASSERT_NE(preface, std::string::npos) << json;
  ASSERT_NE(one, std::string::npos) << json;
  ASSERT_NE(two, std::string::npos) << json;
  EXPECT_LT(preface, one);
  EXPECT_LT(one, two);
  // The title passed to the second CreateNewBookmark call must not have reached the file.
  EXPECT_EQ(json.find("Other"), std::string::npos) << json;
  // Only Chapter One was given a destination, the first page, so this entry must belong to it.
  EXPECT_NE(json.find("\"destpageposfrom1\": 1"), std::string::npos) << json;
  std::vector<std::string> titles;
  for (const auto& line : navtest::MutoolOutline(out)) {
    // All three are siblings directly below the root; a deeper level would mean that one was
    // attached as a child of another.
    EXPECT_EQ(line.Level, 1) << line.Title;
    titles.push_back(line.Title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Preface", "Chapter One", "Chapter Two"}));
  const std::string saved = pagetest::MutoolShow(out, "Root/Outlines");
  EXPECT_NE(saved.find("/Count 3"), std::string::npos) << saved;
}
