// The text operators as far as they need no font: text objects, text state and
// positioning.
#include <gtest/gtest.h>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDState.h"
#include "engine/document/PDPage.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;

namespace {

// The state after running AContent in a fresh page state, and the device's calls.
struct TRun {
  std::unique_ptr<TkxPDState> State = std::make_unique<TkxPDState>(72, 72, 0, nullptr);
  testsupport::TCommandLogDevice Device;
};

void RunText(TRun& ARun, const std::string& AContent) {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(dir, "page.pdf",
                                     contenttest::OnePage({AContent}, "/Resources << /Font << /F1 20 0 R >> >>",
                                                          {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}}));
  TkxPDPage* page = loaded.Doc->GetPage(1);
  TkxPDContentStream stream(loaded.Doc.get(), page, loaded.Doc->GetBaseDoc()->GetObject(contenttest::kFirstStream));
  stream.DispalyObject(&ARun.Device, ARun.State.get(), page->GetResource());
  EXPECT_NE(ARun.State->GetFont(), nullptr);
}

}  // namespace

TEST(TextOperatorsTest, TextStateOperators) {
  TRun run;
  RunText(run, "BT /F1 12 Tf 1 Tc 2 Tw 50 Tz 14 TL 3 Tr 4 Ts ET");
  const TkxPDState& state = *run.State;
  EXPECT_EQ(state.GetFontSize(), 12);
  EXPECT_EQ(state.GetCharSpace(), 1);
  EXPECT_EQ(state.GetWordSpace(), 2);
  EXPECT_EQ(state.GetHorizScaling(), 0.5);
  EXPECT_EQ(state.GetLeading(), 14);
  EXPECT_EQ(state.GetRender(), 3);
  EXPECT_EQ(state.GetRise(), 4);
  EXPECT_EQ(contenttest::Texts(run.Device.Calls, {"UpdateCharSpace", "UpdateWordSpace", "UpdateHorizScaling",
                                                  "UpdateRender", "UpdateRise", "EndTextObject"}),
            (std::vector<std::string>{"UpdateCharSpace 1", "UpdateWordSpace 2", "UpdateHorizScaling 0.5",
                                      "UpdateRender 3", "UpdateRise 4", "EndTextObject"}));
}

TEST(TextOperatorsTest, PositioningMovesTheLineStartInTextSpace) {
  TRun run;
  RunText(run, "BT /F1 10 Tf 2 0 0 2 100 200 Tm 10 20 Td 5 -12 TD T* (a) ' 1 2 (b) \" ET");
  const TkxPDState& state = *run.State;
  EXPECT_EQ(state.GetTextMatrix().GetDx(), 100);
  EXPECT_EQ(state.GetLeading(), 12);
  EXPECT_EQ(state.GetWordSpace(), 1);
  EXPECT_EQ(state.GetCharSpace(), 2);
  EXPECT_EQ(contenttest::Texts(run.Device.Calls, {"UpdateTextPos"}),
            (std::vector<std::string>{"UpdateTextPos 0 0", "UpdateTextPos 0 0", "UpdateTextPos 10 20",
                                      "UpdateTextPos 15 8", "UpdateTextPos 15 -4", "UpdateTextPos 15 -16",
                                      "UpdateTextPos 15 -28"}));
  EXPECT_EQ(contenttest::Texts(run.Device.Calls, {"UpdateTextMatrix"}),
            (std::vector<std::string>{"UpdateTextMatrix [1 0 0 1 0 0]", "UpdateTextMatrix [2 0 0 2 100 200]"}));
  // A device that takes whole strings gets each at the start of its line.
  EXPECT_EQ(contenttest::Texts(run.Device.Calls, {"DrawChar", "RawTextOut", "BeginString"}),
            (std::vector<std::string>{"RawTextOut 15 -16 a", "RawTextOut 15 -28 b"}));
}
