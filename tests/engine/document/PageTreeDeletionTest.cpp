// Deleting pages leaves gaps that later operations close: page numbers, look-ups and
// the saved tree must be as if every deletion had closed its gap at once, and deleting
// many pages must stay linear.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/document/PDPageTree.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/PageTestSupport.h"

using namespace pdcore;
using namespace pagetest;

namespace {

// A new document of ACount pages whose media box widths are 100, 101, ...: the width
// names the page after a save renumbers the objects.
std::unique_ptr<TkxPDDocument> NumberedPages(int32_t ACount) {
  auto doc = std::make_unique<TkxPDDocument>();
  doc->NewDocument(TkxPDRect(0, 0, 100, 100));
  for (int32_t i = 1; i < ACount; ++i) doc->CreatePage(i + 1, TkxPDRect(0, 0, 100 + i, 100));
  return doc;
}

int32_t WidthOf(TkxPDPage* APage) { return static_cast<int32_t>(APage->GetMediaBox()->GetRight()); }

// The widths in page order, read through GetPage, checking each page's number.
std::vector<int32_t> Widths(TkxPDDocument& ADoc) {
  std::vector<int32_t> widths;
  for (int32_t p = 1; p <= ADoc.GetPageCount(); ++p) {
    TkxPDPage* page = ADoc.GetPage(p);
    EXPECT_EQ(page->GetPageNum(), p);
    widths.push_back(WidthOf(page));
  }
  return widths;
}

}  // namespace

TEST(PageTreeDeletionTest, InterleavedOperationsMatchAPlainList) {
  constexpr int32_t kPages = 300;
  auto doc = NumberedPages(kPages);
  std::vector<int32_t> model(kPages);
  std::vector<uint32_t> numbers(kPages);
  for (int32_t i = 0; i < kPages; ++i) {
    model[static_cast<size_t>(i)] = 100 + i;
    numbers[static_cast<size_t>(i)] = doc->GetPage(i + 1)->GetBaseObject()->GetObjNumber();
  }
  const auto numberOfWidth = [&](int32_t AWidth) { return numbers[static_cast<size_t>(AWidth - 100)]; };
  std::mt19937 random(7);
  const auto pick = [&](int32_t AMax) { return std::uniform_int_distribution<int32_t>(1, AMax)(random); };
  for (int step = 0; step < 400 && model.size() > 2; ++step) {
    const int32_t count = static_cast<int32_t>(model.size());
    ASSERT_EQ(doc->GetPageCount(), count);
    switch (random() % 8) {
      case 0:
      case 1:
      case 2: {
        const int32_t p = pick(count);
        doc->DeletePage(p);
        model.erase(model.begin() + (p - 1));
        break;
      }
      case 3: {
        const int32_t first = pick(count);
        const int32_t last = std::min(count, first + pick(4) - 1);
        TkxPDDictionary* dict = doc->GetPage(first)->GetPageDict();
        doc->DeletePages(first, last);
        model.erase(model.begin() + (first - 1), model.begin() + last);
        EXPECT_EQ(dict->LookUp("Parent"), nullptr);
        break;
      }
      case 4: {
        const int32_t p = pick(count);
        TkxPDPage* page = doc->GetPage(p);
        EXPECT_EQ(WidthOf(page), model[static_cast<size_t>(p - 1)]);
        EXPECT_EQ(page->GetPageNum(), p);
        break;
      }
      case 5: {
        const int32_t p = pick(count);
        TkxPDIndirectRef ref(numberOfWidth(model[static_cast<size_t>(p - 1)]), 0);
        TkxPDPage* page = doc->GetPageByIndRef(&ref);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetPageNum(), p);
        break;
      }
      case 6: {
        // Shifting operations close the gaps first.
        const int32_t from = pick(count);
        const int32_t after = pick(count) - 1;
        doc->MovePage(after, from);
        const int32_t moved = model[static_cast<size_t>(from - 1)];
        model.erase(model.begin() + (from - 1));
        model.insert(model.begin() + after, moved);
        break;
      }
      default: {
        // A deleted page is found no more.
        const int32_t p = pick(count);
        const uint32_t number = numberOfWidth(model[static_cast<size_t>(p - 1)]);
        doc->DeletePage(p);
        model.erase(model.begin() + (p - 1));
        TkxPDIndirectRef ref(number, 0);
        EXPECT_EQ(doc->GetPageByIndRef(&ref), nullptr);
        break;
      }
    }
  }
  // Out of range stays out of range across the gaps.
  const int32_t count = static_cast<int32_t>(model.size());
  EXPECT_EQ(doc->GetPage(count + 1), nullptr);
  doc->DeletePage(count + 1);
  doc->DeletePages(count, count + 1);
  EXPECT_EQ(doc->GetPageCount(), count);
  EXPECT_EQ(Widths(*doc), model);

  testsupport::TempDir dir;
  SaveFull(*doc, dir / "out.pdf");
  auto saved = Load(dir / "out.pdf");
  EXPECT_EQ(Widths(*saved), model);
  if (testsupport::OracleAvailable("qpdf")) {
    const auto check = RunOracle({"qpdf", "--check", (dir / "out.pdf").string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
  }
}

// A page a caller holds across deletions reports its number as it is now.
TEST(PageTreeDeletionTest, HeldPagesKnowTheirNumberAcrossDeletions) {
  auto doc = NumberedPages(10);
  TkxPDPage* last = doc->GetPage(10);
  TkxPDPage* sixth = doc->GetPage(6);
  doc->DeletePage(2);
  doc->DeletePages(3, 4);  // the old pages 4 and 5
  EXPECT_EQ(last->GetPageNum(), 7);
  EXPECT_EQ(sixth->GetPageNum(), 3);
  EXPECT_EQ(WidthOf(doc->GetPage(3)), WidthOf(sixth));
}

TEST(PageTreeDeletionTest, DeletingEverySecondPageFromTheEndKeepsTheOthersInOrder) {
  auto doc = NumberedPages(9);
  for (int32_t p = 8; p >= 2; p -= 2) {
    ASSERT_NE(doc->GetPage(p), nullptr);
    doc->DeletePage(p);
  }
  EXPECT_EQ(Widths(*doc), (std::vector<int32_t>{100, 102, 104, 106, 108}));
  // A page created after the deletions lands where the numbers say.
  ASSERT_NE(doc->CreatePage(2, TkxPDRect(0, 0, 50, 50)), nullptr);
  EXPECT_EQ(Widths(*doc), (std::vector<int32_t>{100, 50, 102, 104, 106, 108}));
}

// Timing only means something in an optimised build without sanitizers.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(PageTreeDeletionTest, DeletingManyPagesIsLinear) {
  // The time to delete every second page, looking each one up first, as a caller
  // filtering pages would; the best of three runs.
  const auto deletionSeconds = [](int32_t APages) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      auto doc = NumberedPages(APages);
      const auto start = std::chrono::steady_clock::now();
      for (int32_t p = APages - APages % 2; p >= 2; p -= 2) {
        if (doc->GetPage(p)) doc->DeletePage(p);
      }
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(doc->GetPageCount(), (APages + 1) / 2);
      best = std::min(best, took.count());
    }
    return best;
  };
  const double small = deletionSeconds(4000);
  const double large = deletionSeconds(32000);
  // Eight times the pages: about eight times the time when linear, 64 when quadratic.
  // The floor keeps timer noise on a tiny small run from deciding.
  EXPECT_LT(large, 24 * std::max(small, 1e-4)) << "4000 pages: " << small << " s, 32000 pages: " << large << " s";
}
#endif

// A deleted page is gone from the saved file even where an outline, a link or a named
// destination still names it: those references become null, and neither the page nor
// its contents are written (its text must not survive in the file).
TEST(PageTreeDeletionTest, ADeletedPageNamedByDestinationsIsNotWritten) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  const std::string pdf = BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R /Names << /Dests << /Names [(second) [4 0 R /Fit]] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [<< /Type /Annot /Subtype /Link "
      "/Rect [0 0 10 10] /Dest [4 0 R /Fit] >>] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
      StreamObject("BT /F1 12 Tf 10 10 Td (kept page) Tj ET"),
      StreamObject("BT /F1 12 Tf 10 10 Td (deletedsecret) Tj ET"),
      "<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 1 >>",
      "<< /Title (to the second page) /Parent 7 0 R /Dest [4 0 R /Fit] >>",
  });
  auto doc = LoadText(dir, "named.pdf", pdf);
  doc->DeletePage(2);
  const auto out = dir / "out.pdf";
  SaveFull(*doc, out);
  ExpectQpdfCheckClean(out);
  EXPECT_EQ(RunOracle({"qpdf", "--show-npages", out.string()}).Output, "1\n");
  const auto plain = dir / "plain.pdf";
  ASSERT_EQ(RunOracle({"qpdf", "--qdf", "--object-streams=disable", out.string(), plain.string()}).ExitCode, 0);
  const std::string text = testsupport::ReadFile(plain);
  EXPECT_NE(text.find("kept page"), std::string::npos);
  EXPECT_EQ(text.find("deletedsecret"), std::string::npos);
}
