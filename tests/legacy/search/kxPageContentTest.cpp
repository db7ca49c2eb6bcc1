// Real content streams from the corpus, decoded through the legacy reader, run through
// the content parser.
#include "legacy/search/kxPageContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/kxFilters.h"
#include "legacy/search/kxContentStreamParser.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/legacy/LegacySaveSupport.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

namespace {

// Records each shown string token with the world transform at the show operator.
class ShowRecorder : public IkxContentExtension {
public:
  struct Shown {
    std::string Token;
    // The translation part of the surface transform, so the origin of the string and not its
    // extent.
    double X, Y;
  };
  std::vector<Shown> Strings;
  std::vector<std::string> Fonts;

  void LoadPageFonts(TkxPDFContentStreamParser&, TkxPDFDictObject*) override {}
  void SelectFont(TkxPDFContentStreamParser&, const std::string& AName, double) override { Fonts.push_back(AName); }
  // Serves only as a hook: the token and the current position are noted, and empty text goes back
  // to the parser. The token is copied because the view need not stay valid after the call.
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override {
    Strings.push_back({std::string(AToken), AParser.Surface().GetTransform().dx(), AParser.Surface().GetTransform().dy()});
    return {};
  }
  bool HasGlyphWidths(TkxPDFContentStreamParser&) override { return false; }
  bool HandleOperator(TkxPDFContentStreamParser&, TkxContentOp, bool) override { return false; }
  void EndParse(TkxPDFContentStreamParser&) override {}
};

std::filesystem::path CorpusFile(const char* AName) { return testsupport::CorpusDir() / "qpdf-tests" / AName; }

// Parses every page of a loaded document; returns the number of pages parsed.
int ParseAllPages(TkxExProPDFDocument& ADoc, IkxContentExtension* AExtension) {
  // Page numbers start at 1. Each page gets a new parser, while the extension is shared, so a
  // recorder gathers the strings of all pages in order.
  for (int32_t page = 1; page <= ADoc.GetPageCount(); ++page) {
    auto content = GetPageContent(ADoc, page);
    TkxPDFContentStreamParser parser(*content);
    parser.PageNumber = page;
    // A fixed height, not read from the page. The positions expected below rest on it.
    parser.PageHeight = 792;
    parser.SetExtension(AExtension);
    parser.ParsePageContent(&ADoc, cElementText, nullptr);
  }
  return ADoc.GetPageCount();
}

TEST(PageContentCorpus, TextPageTokenizesWithPositions) {
  PD_SKIP_WITHOUT_CORPUS();
  const auto path = CorpusFile("qpdf_qtest_qpdf_boxes2.pdf");
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not in the corpus";
  TkxExProPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(path.string()));
  ShowRecorder rec;
  ASSERT_NO_THROW(ParseAllPages(doc, &rec));
  ASSERT_FALSE(rec.Strings.empty());
  EXPECT_EQ(rec.Fonts.front(), "/F1");
  // Needed because the loop checks nothing at all if the string never turns up. Tokens are
  // compared in their raw form, with the parentheses.
  bool found = false;
  for (const auto& s : rec.Strings)
    if (s.Token == "(Media inherited)") {
      found = true;
      // 144 470 Td on a page 792 high, before any cm.
      EXPECT_NEAR(s.X, 144, 1e-3);
      // Y is measured from the top of the page: 792 - 470 = 322.
      EXPECT_NEAR(s.Y, 322, 1e-3);
    }
  EXPECT_TRUE(found);
}

TEST(PageContentCorpus, InlineImagesAndDamagedContentEnd) {
  PD_SKIP_WITHOUT_CORPUS();
  for (const char* name :
       {"qpdf_qtest_qpdf_inline-images.pdf", "qpdf_qtest_qpdf_large-inline-image.pdf",
        "qpdf_qtest_qpdf_damaged-inline-image.pdf", "qpdf_qtest_qpdf_eof-in-inline-image.pdf",
        "qpdf_qtest_qpdf_nested-form-xobjects-inline-images-ii-all.pdf",
        "qpdf_qtest_qpdf_inline-image-colorspace-lookup.pdf"}) {
    const auto path = CorpusFile(name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not in the corpus";
    TkxExProPDFDocument doc;
    // A file that the reader refuses is passed over; the test is about content, not about loading.
    if (!doc.LoadFromFile(path.string())) continue;
    ShowRecorder rec;
    // Only the file with "damaged" in its name may throw. The one whose data stop inside an inline
    // image has to end without an exception.
    try {
      EXPECT_GT(ParseAllPages(doc, &rec), 0) << name;
    } catch (const rtl::Exception& e) {
      // Damaged content may end a parse with one of the parse errors, never otherwise.
      EXPECT_NE(std::string(name).find("damaged"), std::string::npos) << name << ": " << e.what();
    }
  }
}

// Page content whose Flate data end early is searched as far as it goes, and the cut is
// reported through the document's warning event.
TEST(PageContent, CutContentIsReadAsFarAsItGoesAndReported) {
  std::string LContent = "BT /F1 12 Tf 72 700 Td (Readable) Tj ET\n";
  // The changing numbers keep the text from packing down too far, so that half of the packed data
  // still unpacks to more than the 100 bytes asked for below.
  for (int i = 0; i < 400; ++i) LContent += "BT 72 " + std::to_string(i) + " Td (line " + std::to_string(i * 31 % 97) + ") Tj ET\n";
  const std::string LPacked = TkxFlateFilter().EncodeString(LContent, 2);
  // Half of the packed bytes: the data break off before the end of the Flate stream and its
  // checksum.
  const std::string LCut = LPacked.substr(0, LPacked.size() / 2);
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  b.Stream(4, "/Filter /FlateDecode", LCut);
  b.XRef("/Root 1 0 R");
  TkxExProPDFDocument LDoc;
  std::vector<std::string> LWarnings;
  // Set before loading, so that a warning from any later step is caught.
  LDoc.OnWarning = [&](TkxCustomPDFDocument*, const std::string& AText) { LWarnings.push_back(AText); };
  ASSERT_TRUE(legacytest::LoadBytes(LDoc, b.Data()));
  const std::string LRead = ReadWholeStream(*GetPageContent(LDoc, 1));
  EXPECT_GT(LRead.size(), 100u);
  EXPECT_LT(LRead.size(), LContent.size());
  // What was read must be an exact beginning of the original. Together with the two size checks
  // this rules out an empty result, a full one and stray bytes at the cut.
  EXPECT_EQ(LRead, LContent.substr(0, LRead.size()));
  ASSERT_EQ(LWarnings.size(), 1u);
  EXPECT_NE(LWarnings[0].find("Damaged Flate data"), std::string::npos) << LWarnings[0];
}

TEST(PageContent, PageOutsideTheDocumentIsEmpty) {
  TkxExProPDFDocument doc;
  // The document was never loaded and has no pages. Page 1 and a negative number both give an
  // empty stream, so callers need not check the number first.
  EXPECT_EQ(GetPageContent(doc, 1)->GetSize(), 0);
  EXPECT_EQ(GetPageContent(doc, -3)->GetSize(), 0);
}

// Linear in the content: a few megabytes of typical operators parse quickly.
TEST(ContentParserSpeed, LargeContentIsLinear) {
  // Each unit closes its own q with Q and its BT with ET, and whole units are appended, so the
  // state depth must be back at 0 at the end.
  std::string unit = "q 1 0 0 1 10 10 cm BT /F1 12 Tf 72 712 Td (Hello world) Tj [(A) -250 (B)] TJ ET Q 0.5 g ";
  std::string content;
  while (content.size() < (8u << 20)) content += unit;
  auto parser = TkxPDFContentStreamParser::CreateFromBytes(content);
  parser->PageHeight = 792;
  const auto start = std::chrono::steady_clock::now();
  // Runs without a document and without an extension, so the time is that of the parser alone.
  parser->ParsePageContent(nullptr, cElementText, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(parser->StateDepth(), 0);
  // A wide limit for 8 MiB: it leaves room for slow machines but is meant to catch time that grows
  // with the square of the size.
  EXPECT_LT(seconds, 5.0);
  RecordProperty("seconds_for_8MB", std::to_string(seconds));
}

}  // namespace

namespace {

// Every page of every corpus file that the legacy reader loads: each parse ends, either
// cleanly or with one of the parse errors. Bounded in time so that the suite stays fast.
TEST(PageContentCorpus, EveryPageParsesOrFailsCleanly) {
  PD_SKIP_WITHOUT_CORPUS();
  constexpr double cBudgetSeconds = 60;
  const auto start = std::chrono::steady_clock::now();
  int files = 0, pages = 0, failures = 0;
  for (const auto& path : testsupport::CorpusFiles()) {
    // Looked at between files only, so one slow file can run past the budget. How many files are
    // covered depends on the machine.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > cBudgetSeconds) break;
    TkxExProPDFDocument doc;
    try {
      // Files that do not load, by result or by exception, count neither as files nor as failures.
      if (!doc.LoadFromFile(path.string())) continue;
    } catch (const std::exception&) {
      continue;
    }
    ++files;
    // At most 50 pages of a file, so that one long document does not use up the time of the
    // others.
    for (int32_t page = 1; page <= doc.GetPageCount() && page <= 50; ++page) {
      // Only rtl::Exception is caught. An exception of another type leaves the test body and fails
      // the test. A page is counted once its parse has ended normally.
      try {
        auto content = GetPageContent(doc, page);
        TkxPDFContentStreamParser parser(*content);
        parser.PageNumber = page;
        parser.PageHeight = 792;
        parser.ParsePageContent(&doc, cElementText | cElementPaths, nullptr);
        ++pages;
      } catch (const rtl::Exception& e) {
        ++failures;
        std::cerr << path.filename().string() << " page " << page << ": " << e.what() << "\n";
      }
    }
  }
  RecordProperty("files", files);
  RecordProperty("pages", pages);
  RecordProperty("failures", failures);
  std::cerr << files << " files, " << pages << " pages parsed, " << failures << " failures\n";
  // Failures are reported but do not fail the test; it asks only that some page was parsed.
  EXPECT_GT(pages, 0);
}

}  // namespace
