// What the showing operators tell the device: the deferred font update, the brackets
// around strings, one DrawChar per glyph with its advance (or one RawTextOut per
// string), raw codes for devices that do not draw composite glyphs, TJ shifts, and that
// a device failing on a font ends that font only.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/fonts/PDFont.h"
#include "tests/engine/content/TextTestSupport.h"

namespace {

using contenttest::Texts;

// /W: a font of widths 500 for codes 32 to 66; /V an Identity-V font whose CIDs advance
// by 1000 down; /H the same in Identity-H; /T a Type 3 font.
const std::map<uint32_t, std::string> kFonts = {
    {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FirstChar 32 /LastChar 66 /Widths [" +
             [] {
               std::string w;
               for (int i = 32; i <= 66; ++i) w += "500 ";
               return w;
             }() +
             "] /Encoding << /Differences [33 /space] >> >>"},
    {21, "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-V /DescendantFonts [23 0 R] >>"},
    {22, "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [23 0 R] >>"},
    {23, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering "
         "(Identity) /Supplement 0 >> /W [1 [600]] >>"},
    {24, "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 25 0 R >> /Encoding << "
         "/Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [500] >>"},
    {25, pagetest::StreamObject("500 0 d0 0 0 10 10 re f")}};

const char* kResources = "/Resources << /Font << /W 20 0 R /V 21 0 R /H 22 0 R /T 24 0 R >> >>";

std::vector<testsupport::TDeviceCall> ShowInto(testsupport::TCommandLogDevice& ADevice, const std::string& AContent) {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(dir, "page.pdf", contenttest::OnePage({AContent}, kResources, kFonts));
  contenttest::Display(*loaded.Doc, ADevice);
  return ADevice.Calls;
}

std::vector<testsupport::TDeviceCall> Shown(const std::string& AContent, bool ACIDToGIDNeeded = true,
                                            bool AInterpretType3 = true) {
  texttest::TTextLogDevice device(ACIDToGIDNeeded, AInterpretType3);
  return ShowInto(device, AContent);
}

}  // namespace

TEST(TextShowingTest, AdvancesWithSpacingAndScaling) {
  // Size 10, Tc 1, Tw 2, Tz 50 and advances of 0.5: 3, then 4 for the space, then 3.
  const auto calls = Shown("BT /W 10 Tf 1 Tc 2 Tw 50 Tz (A B) Tj (!) Tj ET");
  EXPECT_EQ(Texts(calls, {"DrawChar"}),
            (std::vector<std::string>{"DrawChar 0 0 3 0 65 A", "DrawChar 3 0 4 0 32 space", "DrawChar 7 0 3 0 66 B",
                                      // Byte 33 named "space" takes no word spacing.
                                      "DrawChar 10 0 3 0 32 space"}));
  // Vertical writing: downwards by the advance, less the character spacing; scaling
  // does not apply, nor word spacing to two-byte codes.
  EXPECT_EQ(Texts(Shown("BT /V 10 Tf 1 Tc 2 Tw 50 Tz <00010020> Tj ET"), {"DrawChar"}),
            (std::vector<std::string>{"DrawChar -3 -8.8 0 -9 1 ", "DrawChar -5 -17.8 0 -9 32 "}));
}

TEST(TextShowingTest, DeviceCallsAroundStrings) {
  const auto calls = Shown("BT /W 10 Tf (A) Tj [(B) -500 (A)] TJ 12 TL (B) ' ET");
  EXPECT_EQ(contenttest::Texts(calls, {"UpdateFont", "BeginStringOp", "EndStringOp", "BeginString", "EndString",
                                       "UpdateTextShift", "DrawChar"}),
            (std::vector<std::string>{"UpdateFont 10", "BeginStringOp", "BeginString A", "DrawChar 0 0 5 0 65 A",
                                      "EndString", "EndStringOp", "BeginStringOp", "BeginString B",
                                      "DrawChar 5 0 5 0 66 B", "EndString", "UpdateTextShift -500", "BeginString A",
                                      "DrawChar 15 0 5 0 65 A", "EndString", "EndStringOp", "BeginStringOp",
                                      "BeginString B", "DrawChar 0 -12 5 0 66 B", "EndString", "EndStringOp"}));
}

TEST(TextShowingTest, FontUpdatesAreDeferredToTheNextString) {
  const auto names = [](const std::vector<testsupport::TDeviceCall>& ACalls) {
    return contenttest::Texts(ACalls, {"UpdateFont", "BeginStringOp"});
  };
  EXPECT_EQ(names(Shown("BT /W 10 Tf /W 12 Tf (A) Tj (B) Tj 1 0 0 1 5 5 Tm (A) Tj ET")),
            (std::vector<std::string>{"UpdateFont 12", "BeginStringOp", "BeginStringOp", "UpdateFont 12", "BeginStringOp"}));
  // An unknown font changes nothing, not even the size.
  const auto calls = Shown("BT /W 10 Tf /Nope 20 Tf (A) Tj ET");
  EXPECT_EQ(Texts(calls, {"DrawChar"}), (std::vector<std::string>{"DrawChar 0 0 5 0 65 A"}));
  // Without a font nothing is shown, but ' still moves to the next line.
  const auto noFont = Shown("BT 10 TL (A) Tj [(A)] TJ (A) ' ET");
  EXPECT_TRUE(Texts(noFont, {"BeginStringOp", "DrawChar", "UpdateFont"}).empty());
  EXPECT_EQ(Texts(noFont, {"UpdateTextPos"}).back(), "UpdateTextPos 0 -10");
}

TEST(TextShowingTest, StringDevicesGetEachStringAtItsStart) {
  testsupport::TCommandLogDevice device;
  ShowInto(device, "BT /W 10 Tf (AB) Tj (A) Tj [(B) 1000 (A)] TJ ET");
  EXPECT_EQ(Texts(device.Calls, {"RawTextOut", "DrawChar", "BeginString"}),
            (std::vector<std::string>{"RawTextOut 0 0 AB", "RawTextOut 10 0 A", "RawTextOut 15 0 B",
                                      "RawTextOut 10 0 A"}));
}

TEST(TextShowingTest, HexadecimalStringsShowTheirBytes) {
  // An odd last digit is the high half of its byte; composite fonts split the bytes by
  // their CMap as for literal strings.
  EXPECT_EQ(Texts(Shown("BT /W 10 Tf <41 4> Tj ET"), {"BeginString", "DrawChar"}),
            (std::vector<std::string>{"BeginString A@", "DrawChar 0 0 5 0 65 A", "DrawChar 5 0 5 0 64 at"}));
  EXPECT_EQ(Texts(Shown("BT /H 10 Tf <000100> Tj ET"), {"DrawChar"}),
            (std::vector<std::string>{"DrawChar 0 0 6 0 1 ", "DrawChar 6 0 10 0 0 "}));
}

TEST(TextShowingTest, DevicesWithoutCompositeGlyphsGetCharacterCodes) {
  const auto calls = Shown("BT /H 10 Tf <00010041> Tj ET", false);
  EXPECT_EQ(Texts(calls, {"DrawChar"}), (std::vector<std::string>{"DrawChar 0 0 6 0 1 ", "DrawChar 6 0 10 0 65 "}));
}

TEST(TextShowingTest, Type3TextWithoutProcedures) {
  // A device that does not run procedures gets DrawChar with the advance in text space.
  EXPECT_EQ(Texts(Shown("BT /T 10 Tf (aa) Tj ET", true, false), {"DrawChar", "Fill"}),
            (std::vector<std::string>{"DrawChar 0 0 5 0 97 a", "DrawChar 5 0 5 0 97 a"}));
  const auto run = Shown("BT /T 10 Tf (aa) Tj ET");
  EXPECT_TRUE(Texts(run, {"DrawChar"}).empty());
  EXPECT_EQ(Texts(run, {"Fill"}).size(), 2u);
}

// A device that fails on a font (its program cannot be read, a glyph cannot be built):
// that font is marked, its text still advances, and the page goes on.
class TFailingDevice : public texttest::TTextLogDevice {
public:
  bool FailUpdate = false;
  void UpdateFont(pdcore::TkxPDState* AState) override {
    if (FailUpdate) throw std::runtime_error("unreadable program");
    TTextLogDevice::UpdateFont(AState);
  }
  void DrawChar(pdcore::TkxPDState* AState, double X, double Y, double Dx, double Dy, uint32_t ACode,
                const std::string& ACharName) override {
    if (!FailUpdate && ACode == 'B') throw std::runtime_error("glyph");
    TTextLogDevice::DrawChar(AState, X, Y, Dx, Dy, ACode, ACharName);
  }
};

TEST(TextShowingTest, AFailingFontEndsItsProgramNotThePage) {
  for (bool failUpdate : {true, false}) {
    TFailingDevice device;
    device.FailUpdate = failUpdate;
    testsupport::TempDir dir;
    auto loaded = contenttest::LoadPdf(dir, "page.pdf",
                                       contenttest::OnePage({"BT /W 10 Tf (ABA) Tj ET 0 0 5 5 re f"}, kResources, kFonts));
    // Held before the display, so that the page keeps the fonts the display marks.
    pdcore::TkxPDResource* resources = loaded.Doc->GetPage(1)->GetResource();
    contenttest::Display(*loaded.Doc, device);
    EXPECT_EQ(Texts(device.Calls, {"Fill"}).size(), 1u);
    EXPECT_EQ(device.Glyphs.size(), failUpdate ? 3u : 2u);
    EXPECT_EQ(device.Glyphs.back().X, 10);
    pdcore::TkxPDFont* font = resources->LookUpFont("W");
    EXPECT_TRUE(font->GetProgramFailed());
  }
}
