// Page display: the device's page frame, the crop-box clip, several content streams run
// as one, and the document's display operations.
#include <gtest/gtest.h>

#include "engine/content/PDContents.h"
#include "engine/document/PDPage.h"
#include "tests/engine/content/ContentTestSupport.h"

using contenttest::Calls;
using contenttest::Drawing;
using contenttest::Texts;

TEST(ContentsDisplayTest, StreamsRunAsOneStream) {
  const struct {
    const char* Name;
    std::vector<std::string> Streams;
    std::vector<std::string> Drawn;
  } cases[] = {
      {"cm operands in one stream, cm in the next", {"1 0 0 1 5 5", "cm 0 0 m 1 1 l S"},
       {"Stroke ctm=[1 0 0 1 5 5] path=M 0 0 L 1 1 DeviceGray(0)"}},
      {"q in one stream, Q in the next", {"q 2 0 0 2 0 0 cm", "Q 0 0 m 1 1 l S"},
       {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}},
      {"a path across streams", {"0 0 m", "1 1 l", "S"}, {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}},
      {"a colour kept", {"1 0 0 rg", "0 0 m 1 1 l f"}, {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceRGB(1 0 0)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Drawing(Calls(c.Streams)), c.Drawn) << c.Name;
}

TEST(ContentsDisplayTest, TheDeviceSeesAPageFrameAndTheCropBoxClipFirst) {
  // The crop box within the media box (0 0 200 200): what stands outside it is not shown.
  const auto calls = Calls({"0 0 m 1 1 l S"}, "/CropBox [10 20 110 190]");
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0].Name, "CheckPageSlice");
  EXPECT_EQ(calls[1].Text, "StartPage 1 ctm=[1 0 0 1 -10 -20]");
  EXPECT_EQ(calls[2].Text, "Clip ctm=[1 0 0 1 -10 -20] path=M 10 20 L 110 20 L 110 190 L 10 190 L 10 20 Z DeviceGray(0)");
  EXPECT_EQ(calls[3].Name, "SetDefaultCTM");
  EXPECT_EQ(calls[4].Name, "UpdateAll");
  EXPECT_EQ(calls.back().Name, "EndPage");
}

TEST(ContentsDisplayTest, ArraysOfStreamsAndEmptyContents) {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(dir, "page.pdf",
                                     contenttest::OnePage({"0 0 m 1 1 l S", "0 0 m 2 2 l S"}, "",
                                                          {{20, "[null 4 0 R 5 0 R]"}}));
  pdcore::TkxPDPage* page = loaded.Doc->GetPage(1);
  page->GetPageDict()->SetKeyValue("Contents", std::make_unique<pdcore::TkxPDIndirectRef>(20, 0));
  testsupport::TCommandLogDevice device;
  contenttest::Display(*loaded.Doc, device);
  EXPECT_EQ(Drawing(device.Calls).size(), 2u);
  pdcore::TkxPDContents* contents = loaded.Doc->GetPage(1)->GetContents();
  EXPECT_EQ(contents->GetStreamCount(), 3);
  EXPECT_EQ(contents->GetStream(2), nullptr);

  const auto empty = Calls({}, "/CropBox [0 0 0 0]");
  std::vector<std::string> names;
  for (const auto& call : empty) names.push_back(call.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"CheckPageSlice", "StartPage", "EndPage"}));
}

TEST(ContentsDisplayTest, PagesDisplayAgainAndInRanges) {
  testsupport::TempDir dir;
  const std::string pdf = pagetest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 50 50] >>",
       "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>", "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Rotate 90 >>",
       pagetest::StreamObject("q 1 0 0 1 1 1 cm 0 0 m 1 1 l S")});
  auto doc = pagetest::LoadText(dir, "two.pdf", pdf);
  testsupport::TCommandLogDevice first, again;
  doc->DisplayPage(&first, 1, 72, 72, 0, false, true, false, false);
  doc->DisplayPage(&again, 1, 72, 72, 0, false, true, false, false);
  EXPECT_EQ(first.Log(), again.Log());
  testsupport::TCommandLogDevice both;
  doc->DisplayPages(&both, 1, 2, 72, 72, 0, false, true, false, false);
  const auto pages = Texts(both.Calls, {"StartPage"});
  EXPECT_EQ(pages, (std::vector<std::string>{"StartPage 1 ctm=[1 0 0 1 0 0]", "StartPage 2 ctm=[0 -1 1 0 0 50]"}));
  testsupport::TCommandLogDevice none;
  doc->DisplayPages(&none, 2, 1, 72, 72, 0, false, true, false, false);
  doc->DisplayPage(&none, 7, 72, 72, 0, false, true, false, false);
  doc->DisplaySlice(&none, 1, 72, 0, false, true, false, 0, 0, 10, 10, false);
  EXPECT_TRUE(none.Calls.empty());
}
