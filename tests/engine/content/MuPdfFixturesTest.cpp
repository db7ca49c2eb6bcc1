// Device calls against MuPDF's trace on generated pages: the same fills, strokes, clips,
// images and shadings in the same order, with the same fill rules, and paths in device
// space within 0.01 pt.
#include <gtest/gtest.h>

#include "tests/engine/content/ContentTestSupport.h"

using contenttest::LoadPdf;
using contenttest::OnePage;
using contenttest::SameAsMuPdf;

namespace {

// Streams become separate content streams of one page, PageEntries is raw text for its dictionary
// and Extra holds further objects by number. The last two default to empty, so plain cases give
// only a name and streams.
struct TPageCase {
  const char* Name;
  std::vector<std::string> Streams;
  std::string PageEntries = "";
  std::map<uint32_t, std::string> Extra = {};
};

void ExpectSameAsMuPdf(const std::vector<TPageCase>& ACases) {
  for (const TPageCase& c : ACases) {
    testsupport::TempDir dir;
    auto loaded = LoadPdf(dir, "case.pdf", OnePage(c.Streams, c.PageEntries, c.Extra));
    EXPECT_TRUE(SameAsMuPdf(loaded)) << c.Name;
  }
}

std::string Numbers(int ACount) {
  std::string text;
  for (int i = 1; i <= ACount; ++i) text += std::to_string(i) + " ";
  return text;
}

}  // namespace

// The stack's bound is met exactly: Numbers(30) and two zeros make 32 operands, of which m takes
// the first two, so that path starts at 1 2 and not at 0 0.
TEST(MuPdfFixturesTest, OperandRules) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  ExpectSameAsMuPdf({
      {"exact counts", {"1 0 0 rg 10 10 50 20 re f 0.5 0 0 0.5 20 20 cm 0 0 m 40 40 l 50 0 60 10 70 0 c S"}},
      {"extra operands: the first ones count", {"0 0 3 4 5 6 7 m 10 10 99 l 20 30 40 50 60 70 80 90 c S"}},
      {"more operands than re takes", {"0 0 10 10 50 50 50 50 re f"}},
      {"unknown operators and their operands", {"1 2 foo 0 0 m 10 0 l S /x bar 5 5 m 6 6 l S"}},
      {"a compatibility section", {"BX 1 2 foo /x bar EX 0 0 m 10 0 l S"}},
      {"a stray delimiter", {"0 0 ] m 0 0 m 10 0 l S"}},
      {"32 operands, the stack's bound", {Numbers(30) + "0 0 m 90 90 l S " + Numbers(32) + "m 5 5 l S"}},
      {"containers as single operands", {"[1 [2] << /A [3] >>] 3 d 0 0 m 40 0 l S"}},
  });
}

TEST(MuPdfFixturesTest, OperandRulesWhereThePartsRulesHold) {
  // Too few operands, operands of the wrong kind and operands beyond the stack's 32 make
  // the operator skipped here; MuPDF reads missing and wrong operands as 0 and starts its
  // stack afresh when it overflows. Both sides draw what the rest of the page draws.
  const std::vector<std::string> kept = contenttest::Drawing(contenttest::Calls(
      {"5 5 cm 10 l (a) 0 m /X 1 2 3 re f 0 0 m 10 0 l S " + Numbers(40) + "m 5 5 l S"}));
  // The skipped cm leaves the matrix alone, and re has a name among its four operands, so f finds
  // no path. The 40 numbers before m are cut to the first 32, of which m takes 1 and 2; hence the
  // second line starts at M 1 2.
  EXPECT_EQ(kept, (std::vector<std::string>{"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 DeviceGray(0)",
                                            "Stroke ctm=[1 0 0 1 0 0] path=M 1 2 L 5 5 DeviceGray(0)"}));
}

// The page's streams are read as one content: operands, saved states, an open path and a pending W
// carry over from one to the next.
TEST(MuPdfFixturesTest, ContentsArraysSplitAcrossStreams) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  ExpectSameAsMuPdf({
      {"cm operands in one stream, the operator in the next", {"1 0 0 1 20 30", "cm 0 0 m 10 10 l S"}},
      {"q in one stream, Q in another", {"q 2 0 0 2 0 0 cm 0 0 m 5 5 l S", "0 0 m 6 6 l S", "Q 0 0 m 7 7 l S"}},
      {"a path across three streams", {"10 10 m 20 20 l", "30 10 l", "h f"}},
      {"colour and clip across streams", {"1 0 0 rg 0 0 100 100 re W", "n 10 10 50 50 re f"}},
  });
}

// W only marks the path; the clip applies after the next painting operator. In W f the triangle is
// filled under the old clip and only the later rectangle is cut by it. W with B* clips and fills
// the same path by different rules.
TEST(MuPdfFixturesTest, PendingClips) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  ExpectSameAsMuPdf({
      {"W n", {"10 10 m 90 10 l 90 90 l W n 0 0 m 100 100 l S"}},
      {"W* n", {"10 10 80 80 re 30 30 20 20 re W* n 0 0 100 100 re f"}},
      {"W then fill", {"10 10 m 90 10 l 50 90 l W f 0 0 100 100 re f"}},
      {"W then B*", {"10 10 m 90 10 l 50 90 l h W B*"}},
      {"clips nested in q", {"q 0 0 50 50 re W n q 10 10 20 20 re W* n 0 0 100 100 re f Q 0 0 90 90 re f Q"}},
  });
}

// The planted EI lies inside the byte count that the dictionary implies: 8 RGB pixels take 24
// bytes, here 4 for " EI " and 20 of 0x41, and a 16 by 2 mask at one bit takes 4.
TEST(MuPdfFixturesTest, InlineImages) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  ExpectSameAsMuPdf({
      {"abbreviated keys", {"q 20 0 0 20 10 10 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x10\x80\xC0\xFF EI Q 0 0 m 5 5 l S"}},
      {"binary data holding EI",
       {"q 20 0 0 20 10 10 cm BI /W 8 /H 1 /BPC 8 /CS /RGB ID " + std::string(" EI ") + std::string(20, '\x41') +
        " EI Q 0 0 m 5 5 l S"}},
      {"an image mask with EI in its data", {"q 30 0 0 30 5 5 cm BI /W 16 /H 2 /IM true ID  EI  EI Q 1 1 m 9 9 l S"}},
      {"a filtered inline image", {"q 8 0 0 8 40 40 cm BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 00FF> EI Q 2 2 m 7 7 l S"}},
  });
}

TEST(MuPdfFixturesTest, NestedFormsWithMatrixAndBBox) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Form 21's matrix turns its box by 45 degrees, so its clip is no upright rectangle in device
  // space, and its line to 50 50 runs past that box. Form 20 names Fm2 in its own resources, not
  // in the page's.
  const std::map<uint32_t, std::string> forms = {
      {20, pagetest::StreamObject("0 0 1 rg 0 0 40 40 re f /Fm2 Do",
                                  "/Subtype /Form /BBox [0 0 30 30] /Matrix [1 0 0 1 10 20] "
                                  "/Resources << /XObject << /Fm2 21 0 R >> >>")},
      {21, pagetest::StreamObject("q 1 0 0 rg 5 5 m 25 5 l 15 25 l f Q 0 0 m 50 50 l S",
                                  "/Subtype /Form /BBox [0 0 20 20] /Matrix [0.5 0.5 -0.5 0.5 10 0]")},
      {22, pagetest::StreamObject("0 0 m 10 10 l S", "/Subtype /Form /BBox [-5 -5 15 15]")}};
  // Fm1's matrix applies inside the page's cm: its origin lands at 2 * 10 + 10 and 2 * 20 + 10,
  // that is 30 50. The Q keeps the scale away from Fm3.
  ExpectSameAsMuPdf({
      {"a form inside a form", {"q 2 0 0 2 10 10 cm /Fm1 Do Q /Fm3 Do"},
       "/Resources << /XObject << /Fm1 20 0 R /Fm3 22 0 R >> >>", forms},
      {"a form drawn twice", {"/Fm3 Do 1 0 0 1 50 50 cm /Fm3 Do"}, "/Resources << /XObject << /Fm3 22 0 R >> >>", forms},
  });
}

TEST(MuPdfFixturesTest, RotatedPagesWithCropBoxesAwayFromTheOrigin) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  const std::string content = "0 0 1 rg 120 220 40 30 re f 100 200 m 180 290 l 150 250 160 210 170 270 c S";
  std::vector<TPageCase> cases;
  // The crop box is square with its corner at 100 200, where the curve's path starts. The media
  // box used alone is 200 by 250, so a quarter turn that did not swap width and height would show
  // there.
  for (const char* rotate : {"0", "90", "180", "270"}) {
    cases.push_back({rotate, {content}, std::string("/MediaBox [0 0 400 500] /CropBox [100 200 200 300] /Rotate ") + rotate});
    cases.push_back({rotate, {content}, std::string("/MediaBox [50 100 250 350] /Rotate ") + rotate});
  }
  ExpectSameAsMuPdf(cases);
}
