// Reading annotations made by independent writers: every kind MuPDF creates (checked
// against what MuPDF's own getters read back from the same file) and links made by
// reportlab (checked against what reportlab was asked to write).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/document/PDAction.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDRect.h"
#include "engine/document/PDURIAction.h"
#include "engine/interactive/PDAnnot.h"
#include "engine/interactive/PDBorderEffectAnnot.h"
#include "engine/interactive/PDInkAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDLinkAnnot.h"
#include "engine/interactive/PDMarkUpAnnot.h"
#include "engine/interactive/PDPageAnnots.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDRubberStampAnnot.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcore;
using annottest::Fields;
using annottest::NearAll;
using annottest::Numbers;
using testsupport::TempDir;

namespace {

// The fields of one line of make_annotations.js.
enum TMuField { mfPage, mfNumber, mfType, mfRect, mfColor, mfInterior, mfVertices, mfQuads, mfEndings, mfLine,
                // The order here is the order in which the fields stand in a line, as they are
                // picked out by index. mfCount stays last: its value, 14, is the number of fields
                // the reading test demands of each line.
                mfBorder, mfBorderStyle, mfFlags, mfContents, mfCount };

// Gives smaller x, smaller y, larger x, larger y, whichever edge the engine calls top. A rectangle
// with top 60 and bottom 40 yields 40 before 60, so the comparison does not depend on the
// direction of y.
std::vector<double> Normalised(const TkxPDRect& ARect) {
  return {std::min(ARect.GetLeft(), ARect.GetRight()), std::min(ARect.GetTop(), ARect.GetBottom()),
          std::max(ARect.GetLeft(), ARect.GetRight()), std::max(ARect.GetTop(), ARect.GetBottom())};
}

// A MuPDF colour list against ours: one number is a gray, none no colour.
void ExpectColor(const std::string& AMuPDF, const TkxPDColorValue& AOurs, const std::string& AWhat) {
  std::vector<double> expected = Numbers(AMuPDF);
  // The early return matters: without a colour there are no components to compare, only the colour
  // space.
  if (expected.empty()) {
    EXPECT_EQ(AOurs.ColorSpace, TkxPDColorSpaceType::Transparent) << AWhat;
    return;
  }
  // A gray of 0.5 becomes 0.5, 0.5, 0.5, because the engine is expected to report grays as
  // DeviceRGB too.
  if (expected.size() == 1) expected = {expected[0], expected[0], expected[0]};
  EXPECT_EQ(AOurs.ColorSpace, TkxPDColorSpaceType::DeviceRGB) << AWhat;
  EXPECT_TRUE(NearAll(expected, {AOurs.Value[0], AOurs.Value[1], AOurs.Value[2]}, 1e-4)) << AWhat;
}

// A template, as it needs nothing of the annotation but the two line style getters; the names are
// joined by a comma to match the script's field.
template <typename T>
void ExpectEndings(T& AAnnot, const std::string& AMuPDF, const std::string& AWhat) {
  EXPECT_EQ(std::string(LineStyleName(AAnnot.GetLineBeginningStyle())) + "," + LineStyleName(AAnnot.GetLineEndingStyle()),
            AMuPDF)
      << AWhat;
}

// The page's object for the dictionary numbered ANumber; ink and stamp dictionaries,
// for which the factory makes none, get an object of their class made directly.
TkxPDAnnot* ObjectFor(TkxPDDocument& ADoc, TkxPDPage& APage, uint32_t ANumber, const std::string& AType,
                      std::vector<std::unique_ptr<TkxPDAnnot>>& AMade) {
  // The page's own objects come first, so an object made directly never hides one the factory did
  // make.
  if (TkxPDPageAnnots* annots = APage.GetAnnots())
    for (TkxPDAnnot* annot : annots->GetAnnots())
      if (annot->GetBaseObject()->GetObjNumber() == ANumber) return annot;
  TkxPDBaseObject* dict = ADoc.GetBaseDoc()->GetObject(ANumber);
  // Only these two kinds may be missing from the page's list. Any other kind gives nullptr, which
  // fails the caller's assertion instead of being covered up by a substitute.
  if (AType == "Ink") AMade.push_back(std::make_unique<TkxPDInkAnnot>(&ADoc, &APage, dict));
  else if (AType == "Stamp") AMade.push_back(std::make_unique<TkxPDRubberStampAnnot>(&ADoc, &APage, dict));
  else return nullptr;
  // AMade owns the object. The plain pointer stays valid while the vector grows, since growing
  // moves the unique_ptrs and not what they point to.
  return AMade.back().get();
}

TEST(AnnotReadTest, EveryKindReadsAsMuPDFReadsIt) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  TempDir dir;
  const auto file = dir / "kinds.pdf";
  const testsupport::ToolResult made = annottest::MutoolRun("make_annotations.js", {file.string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  auto doc = pagetest::Load(file);
  // Declared after the document, so these objects are destroyed before the document they were
  // built with.
  std::vector<std::unique_ptr<TkxPDAnnot>> direct;
  int compared = 0;
  for (const std::string& line : annottest::Lines(made.Output)) {
    const std::vector<std::string> f = Fields(line, '|');
    // Must hold before any field is picked out by index; a failure ends the test here.
    ASSERT_EQ(f.size(), static_cast<size_t>(mfCount)) << line;
    const std::string what = "page " + f[mfPage] + " " + f[mfType];
    TkxPDPage* page = doc->GetPage(std::stoi(f[mfPage]));
    TkxPDAnnot* annot = ObjectFor(*doc, *page, static_cast<uint32_t>(std::stoul(f[mfNumber])), f[mfType], direct);
    ASSERT_NE(annot, nullptr) << what;
    ++compared;

    EXPECT_STREQ(AnnotSubtypeName(annot->GetType()), f[mfType].c_str()) << what;
    EXPECT_TRUE(NearAll(Numbers(f[mfRect]), Normalised(*annot->GetRect()))) << what;
    ExpectColor(f[mfColor], annot->GetColor(), what + " colour");
    EXPECT_EQ(annot->GetFlags().Bits(), std::stoul(f[mfFlags])) << what;
    // The engine's contents are ANSI text and the script's line is taken as UTF-8, so the text
    // goes through wide characters before the comparison.
    EXPECT_EQ(rtl::WideToUtf8(rtl::AnsiToWide(annot->GetContents())), f[mfContents]) << what;
    // An empty field means there is no width to compare, and std::stod would throw on it.
    if (!f[mfBorder].empty()) {
      EXPECT_DOUBLE_EQ(annot->GetBorderWidth(), std::stod(f[mfBorder])) << what;
    }
    if (!f[mfBorderStyle].empty()) {
      EXPECT_EQ(BorderStyleName(annot->GetBorderStyle()), f[mfBorderStyle]) << what;
    }

    // The casts from here on choose the checks by class. They are separate ifs, not a chain, so an
    // object gets the checks of every class it belongs to.
    if (auto* shape = dynamic_cast<TkxPDBorderEffectAnnot*>(annot))
      ExpectColor(f[mfInterior], shape->GetInteriorColor(), what + " interior");
    if (auto* polygon = dynamic_cast<TkxPDPolygonAnnot*>(annot)) {
      // Compared as numbers, so a different spelling of the same value, such as 10 and 10.0, does
      // not matter.
      EXPECT_TRUE(NearAll(Numbers(f[mfVertices]), Numbers(polygon->GetVertices()))) << what;
      ExpectEndings(*polygon, f[mfEndings], what);
    }
    if (auto* polyline = dynamic_cast<TkxPDPolyLineAnnot*>(annot)) {
      EXPECT_TRUE(NearAll(Numbers(f[mfVertices]), Numbers(polyline->GetVertices()))) << what;
      ExpectEndings(*polyline, f[mfEndings], what);
    }
    if (auto* segment = dynamic_cast<TkxPDLineAnnot*>(annot)) {
      ExpectColor(f[mfInterior], segment->GetInteriorColor(), what + " interior");
      EXPECT_TRUE(NearAll(Numbers(f[mfLine]), {segment->GetX1(), segment->GetY1(), segment->GetX2(), segment->GetY2()}))
          << what;
      ExpectEndings(*segment, f[mfEndings], what);
    }
    if (auto* markup = dynamic_cast<TkxPDMarkUpAnnot*>(annot)) {
      EXPECT_TRUE(NearAll(Numbers(f[mfQuads]), Numbers(rtl::WideToAnsi(markup->GetQuadPoints())))) << what;
    }
  }
  // Without this count, a script that printed nothing would pass, as the loop would never run. It
  // changes with the number of annotations the script makes.
  EXPECT_EQ(compared, 30);
}

TEST(AnnotReadTest, LinksReadAsReportlabWroteThem) {
  TempDir dir;
  const auto file = dir / "links.pdf";
  const testsupport::ToolResult made = annottest::PythonRun("make_links.py", {file.string()});
  // Only the missing module is handled here; any other failure of the script reaches the assertion
  // below.
  if (made.ExitCode != 0 && made.Output.find("No module named 'reportlab'") != std::string::npos)
    PD_SKIP_OR_FAIL("python3-reportlab is not installed");
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  auto doc = pagetest::Load(file);
  // The next list position for each page, starting at 0. The lines carry no object number, so a
  // page's links must be printed in the order of its annotation list.
  std::map<int, size_t> next;
  for (const std::string& line : annottest::Lines(made.Output)) {
    const std::vector<std::string> f = Fields(line, '|');
    ASSERT_EQ(f.size(), 3u) << line;
    const int pageNumber = std::stoi(f[0]);
    TkxPDPage* page = doc->GetPage(pageNumber);
    ASSERT_NE(page->GetAnnots(), nullptr);
    auto* link = dynamic_cast<TkxPDLinkAnnot*>(page->GetAnnots()->GetAnnot(static_cast<int32_t>(next[pageNumber]++)));
    ASSERT_NE(link, nullptr) << line;
    // Top-down: y counts down from the top of the page.
    const std::vector<double> pdf = Numbers(f[1]);
    // On a page 792 high, a y of 700 becomes 92. The edges are not sorted here, so the test also
    // fixes which one is left, top, right and bottom.
    const double height = page->GetPageHeight();
    EXPECT_TRUE(NearAll({pdf[0], height - pdf[1], pdf[2], height - pdf[3]},
                        {link->GetRect()->GetLeft(), link->GetRect()->GetTop(), link->GetRect()->GetRight(),
                         link->GetRect()->GetBottom()}))
        << line;
    // rfind from position 0 matches only at the start. The five characters of the prefix are cut
    // off, leaving page number, left and top.
    if (f[2].rfind("dest:", 0) == 0) {
      const std::vector<double> dest = Numbers(f[2].substr(5));
      TkxPDDestination* destination = link->GetDestination();
      ASSERT_NE(destination, nullptr) << line;
      ASSERT_NE(destination->GetPage(), nullptr) << line;
      EXPECT_EQ(destination->GetPage()->GetPageNum(), static_cast<int32_t>(dest[0])) << line;
      EXPECT_EQ(destination->GetDisplayOption(), TkxPageDisplayOptions::FitZoom) << line;
      EXPECT_DOUBLE_EQ(destination->GetRect()->GetLeft(), dest[1]) << line;
      // Compared as printed, without the subtraction from the page height that the link's
      // rectangle needs.
      EXPECT_DOUBLE_EQ(destination->GetRect()->GetTop(), dest[2]) << line;
      // A link has either a destination or an action; each branch checks that the other one is
      // absent.
      EXPECT_EQ(link->GetAction(), nullptr) << line;
    } else {
      auto* uri = dynamic_cast<TkxPDURIAction*>(link->GetAction());
      ASSERT_NE(uri, nullptr) << line;
      EXPECT_EQ(uri->GetURI(), f[2]) << line;
      EXPECT_EQ(link->GetDestination(), nullptr) << line;
    }
  }
  // Two jobs: it shows that lines were read at all, and that the four links lie on pages 1 and 2.
  EXPECT_EQ(next[1] + next[2], 4u);
}

}  // namespace
