// Graphics-state, path, painting, clipping, colour, shading and XObject operators.
#include <gtest/gtest.h>

#include "tests/engine/content/ContentTestSupport.h"

using contenttest::Calls;
using contenttest::Drawing;
using contenttest::Texts;

TEST(GraphicsOperatorsTest, PathsPaintingAndPendingClips) {
  // W and W* only mark a clip; it is made by the next operator that ends the path, after any
  // painting, so "W* f" lists the fill before the clip. In "W S 0 0 m 3 3 l n" the S has no path
  // to end, and the mark waits until n. The curve operators fill in a missing control point: v
  // repeats the current point 0 0 as its first, y repeats the end point 4 4 as its second.
  const struct {
    const char* Name;
    std::string Content;
    // The expected drawing calls in order; an empty list means that nothing may be drawn.
    std::vector<std::string> Drawn;
  } cases[] = {
      {"l without m draws nothing", "10 10 l S", {}},
      {"W n clips without painting", "0 0 m 10 0 l 10 10 l W n 0 0 m 5 5 l S",
       {"Clip ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 DeviceGray(0)",
        "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 5 5 DeviceGray(0)"}},
      {"W f fills, then clips", "0 0 m 10 0 l 10 10 l W* f",
       {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 DeviceGray(0)",
        "EvenOddClip ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 DeviceGray(0)"}},
      {"b* closes, fills even-odd and strokes", "0 0 m 10 0 l 10 10 l b*",
       {"EvenOddFill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 L 0 0 Z DeviceGray(0)",
        "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 L 0 0 Z DeviceGray(0)"}},
      {"B* leaves the subpath open", "0 0 m 10 0 l 10 10 l B*",
       {"EvenOddFill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 DeviceGray(0)",
        "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 DeviceGray(0)"}},
      {"a clip pending over a painting without a current point", "W S 0 0 m 3 3 l n",
       {"Clip ctm=[1 0 0 1 0 0] path=M 0 0 L 3 3 DeviceGray(0)"}},
      {"a move alone paints nothing but ends the path", "0 0 m f 5 5 l S", {}},
      {"re with a width of 0 is 0.2 wide", "0 0 0 5 re f",
       {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 0.2 0 L 0.2 5 L 0 5 L 0 0 Z DeviceGray(0)"}},
      {"v and y take the current and the end point", "0 0 m 1 1 2 2 v 3 3 4 4 y S",
       {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 C 0 0 1 1 2 2 C 3 3 4 4 4 4 DeviceGray(0)"}},
      {"s closes and strokes", "0 0 m 5 0 l s",
       {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 5 0 L 0 0 Z DeviceGray(0)"}},
      {"h closes a move alone", "1 1 m h f", {"Fill ctm=[1 0 0 1 0 0] path=M 1 1 Z DeviceGray(0)"}},
      {"q and Q around cm", "q 2 0 0 2 0 0 cm Q 0 0 m 1 1 l S",
       {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}},
      {"the path survives Q", "0 0 m q 1 1 l Q S", {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}},
      {"an unbalanced Q changes nothing", "Q Q 0 0 m 1 1 l S",
       {"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}},
  };
  // Whole lists are compared, so an extra, missing or reordered call fails as well as a wrong one.
  for (const auto& c : cases) EXPECT_EQ(Drawing(Calls({c.Content})), c.Drawn) << c.Name;
}

TEST(GraphicsOperatorsTest, LineStyleReachesTheState) {
  // The dash pattern is set and then reset to solid, so both changes must show up. J and j get
  // different values, 1 and 2, so that mixing up cap and join would be noticed.
  const auto calls = Calls({"[3 2] 1 d [] 0 d 2.5 w 1 J 2 j 4 M 0.5 i ri"});
  // The first entry is the initial state sent before the content runs; the other two come from the
  // two d operators.
  EXPECT_EQ(Texts(calls, {"UpdateLineDash"}),
            (std::vector<std::string>{"UpdateLineDash [] 0", "UpdateLineDash [3 2] 1", "UpdateLineDash [] 0"}));
  // The initial state also produces a call of this kind, so only the last one tells what the
  // operator set. The checks below work the same way.
  EXPECT_EQ(Texts(calls, {"UpdateLineWidth"}).back(), "UpdateLineWidth 2.5");
  EXPECT_EQ(Texts(calls, {"UpdateMiterLimit"}).back(), "UpdateMiterLimit 4");
  EXPECT_EQ(Texts(calls, {"UpdateFlatness"}).back(), "UpdateFlatness 0.5");
  EXPECT_EQ(Texts(calls, {"UpdateLineJoin"}).back(), "UpdateLineJoin 2");
}

TEST(GraphicsOperatorsTest, TheSaveDepthIsBounded) {
  // Beyond the bound, saves and their restores are counted but not made: the state
  // stays balanced and the device sees matching pairs.
  std::string content;
  for (int i = 0; i < 600; ++i) content += "q ";
  // The scale is set at the deepest level. Unless the 600 restores lead back to the outermost
  // state, it would still be in force for the stroke, which would then show ctm=[2 0 0 2 0 0].
  content += "2 0 0 2 0 0 cm ";
  for (int i = 0; i < 600; ++i) content += "Q ";
  content += "0 0 m 1 1 l S";
  const auto calls = Calls({content});
  // Only the numbers of calls are compared, not the depth reached, so the test does not depend on
  // the exact bound.
  EXPECT_EQ(Texts(calls, {"SaveState"}).size(), Texts(calls, {"RestoreState"}).size());
  EXPECT_EQ(Drawing(calls), (std::vector<std::string>{"Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"}));
}

TEST(GraphicsOperatorsTest, ColourOperators) {
  // CS0 is a palette of two entries, red and green, so its highest valid index is 1. P0 is a
  // pattern space with an underlying gray space, as used with patterns that carry no colour of
  // their own.
  const std::string resources =
      "/Resources << /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] /P0 [/Pattern /DeviceGray] >> "
      "/Pattern << /T1 20 0 R >> >>";
  // /PaintType 2 makes T1 an uncoloured tiling pattern: its content only gives the shape.
  const std::map<uint32_t, std::string> extra = {
      {20, pagetest::StreamObject("0 0 1 1 re f", "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 1 1] "
                                                  "/XStep 1 /YStep 1 /Resources << >>")}};
  // Selecting a space already sends its initial colour, which for CMYK is black, 0 0 0 1, and for
  // an indexed space entry 0. sc accepts fewer operands than the space has components and leaves
  // the rest at 0, while SC ignores a wrong count. An index beyond the palette, such as 3 in CS0,
  // is passed on unchanged. After an unknown space name the old DeviceGray stays, so "0.5 sc" sets
  // a gray.
  const struct {
    const char* Name;
    std::string Content;
    std::vector<std::string> Colors;  // UpdateFillColor and UpdateStrokeColor after UpdateAll
  } cases[] = {
      {"gray, RGB and CMYK", "0.5 g 1 0 0 RG 0 0 0 1 k",
       {"UpdateFillColor DeviceGray(0.5)", "UpdateStrokeColor DeviceRGB(1 0 0)", "UpdateFillColor DeviceCMYK(0 0 0 1)"}},
      {"cs sets the initial colour", "/DeviceCMYK cs /CS0 CS",
       {"UpdateFillColor DeviceCMYK(0 0 0 1)", "UpdateStrokeColor Indexed(0)"}},
      {"sc sets as many components as given", "/DeviceRGB cs 0.5 sc",
       {"UpdateFillColor DeviceRGB(0 0 0)", "UpdateFillColor DeviceRGB(0.5 0 0)"}},
      {"SC with the wrong count does nothing", "/DeviceRGB CS 0.5 SC 0.25 0.5 0.75 SC",
       {"UpdateStrokeColor DeviceRGB(0 0 0)", "UpdateStrokeColor DeviceRGB(0.25 0.5 0.75)"}},
      {"scn in an indexed space", "/CS0 cs 1 scn 3 scn 1 2 scn",
       {"UpdateFillColor Indexed(0)", "UpdateFillColor Indexed(1)", "UpdateFillColor Indexed(3)"}},
      {"a pattern by scn calls nothing", "/Pattern cs /T1 scn 0.5 /T1 scn", {}},
      {"SCN in a pattern space: a fresh colour", "/P0 CS /T1 SCN", {"UpdateStrokeColor Pattern()", "UpdateStrokeColor Pattern()"}},
      {"an unknown space changes nothing", "/Nothing cs 0.5 sc", {"UpdateFillColor DeviceGray(0.5)"}},
  };
  for (const auto& c : cases) {
    // Fill and stroke updates are taken together, so their order relative to each other is checked
    // too.
    std::vector<std::string> colors =
        Texts(Calls({c.Content}, resources, extra), {"UpdateFillColor", "UpdateStrokeColor"});
    // The initial update sends one fill and one stroke colour before the content runs. Both must
    // be present, or the erased range would reach past the end of the list.
    colors.erase(colors.begin(), colors.begin() + 2);  // those of UpdateAll
    EXPECT_EQ(colors, c.Colors) << c.Name;
  }
  // Filled with the pattern: the painting call sees it as the fill colour.
  const auto drawn = Drawing(Calls({"/Pattern cs /T1 scn 0 0 5 5 re f"}, resources, extra));
  // The element is read below, so the test must stop here if nothing was drawn.
  ASSERT_EQ(drawn.size(), 1u);
  // Only this part of the text is searched for, which leaves the path and the rest of the call
  // open.
  EXPECT_NE(drawn[0].find("Pattern() pattern"), std::string::npos) << drawn[0];
}

TEST(GraphicsOperatorsTest, GraphicsStateDictionaries) {
  // Each dictionary sets one thing: A the fill opacity, B the line width, and M a luminosity soft
  // mask whose group is the form in object 20.
  const std::string resources =
      "/Resources << /ExtGState << /A << /ca 0.5 >> /B << /LW 7 >> /M << /SMask << /S /Luminosity /G 20 0 R >> >> >> "
      ">>";
  const std::map<uint32_t, std::string> extra = {
      {20, pagetest::StreamObject("0 0 1 1 re f", "/Subtype /Form /BBox [0 0 1 1]")}};
  // The resources hold neither /Unknown nor /Fm as a graphics state, so these two gs operators
  // must have no effect and must not stop the fill that follows.
  const auto calls = Calls({"/A gs /B gs /M gs /Unknown gs /Fm gs 0 0 1 1 re f"}, resources, extra);
  // The first entry is the initial opacity 1. Each of the three dictionaries found then sends the
  // opacity again, even B and M, which do not change it; the two unknown names add no entry.
  EXPECT_EQ(Texts(calls, {"UpdateFillOpacity"}),
            (std::vector<std::string>{"UpdateFillOpacity 1", "UpdateFillOpacity 0.5", "UpdateFillOpacity 0.5",
                                      "UpdateFillOpacity 0.5"}));
  // Stroke opacity is sent alongside: once at the start and once for each of the three
  // dictionaries found, although none of them sets it.
  EXPECT_EQ(Texts(calls, {"UpdateStrokeOpacity"}).size(), 4u);
  // The soft mask's group goes to the device as such and is not painted; the fill
  // after it is an ordinary one.
  EXPECT_EQ(Drawing(calls), (std::vector<std::string>{
                                "DrawFormXObject Tag softmask",
                                "Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 1 0 L 1 1 L 0 1 L 0 0 Z DeviceGray(0)"}));
}

TEST(GraphicsOperatorsTest, XObjectsAndShadings) {
  const std::string resources =
      "/Resources << /XObject << /Im1 20 0 R /PS1 21 0 R /Fm1 22 0 R >> "
      "/Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >> >> >>";
  // Object 20 is an image of a single 8-bit gray sample. The form in object 22 scales by 2 and
  // moves by 5 5, which makes its matrix visible in the calls of its content.
  const std::map<uint32_t, std::string> extra = {
      {20, pagetest::StreamObject("\x7f", "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                          "/BitsPerComponent 8")},
      {21, pagetest::StreamObject("", "/Subtype /PS")},
      {22, pagetest::StreamObject("0 0 m 1 1 l S", "/Subtype /Form /Matrix [2 0 0 2 5 5]")}};
  const auto drawn = Drawing(Calls({"/Im1 Do /PS1 Do /Nothing Do /Fm1 Do /Sh1 sh /None sh"}, resources, extra));
  // The PostScript XObject and the unknown name leave no trace. The form's matrix applies to its
  // own stroke only: the shading after it sees the identity again. An unknown shading name, unlike
  // an unknown XObject, still reaches the device, with "none" in place of the name.
  EXPECT_EQ(drawn, (std::vector<std::string>{
                       "DrawImage Im1 1x1 ctm=[1 0 0 1 0 0]", "DrawFormXObject Fm1",
                       "Stroke ctm=[2 0 0 2 5 5] path=M 0 0 L 1 1 DeviceGray(0)",
                       "ProcessShadingPattern Sh1 ctm=[1 0 0 1 0 0] 0", "DoPathShade Sh1",
                       "ProcessShadingPattern none ctm=[1 0 0 1 0 0] 0", "DoPathShade none"}));
  // Without resources nothing is drawn.
  EXPECT_TRUE(Drawing(Calls({"/Im1 Do /Sh1 sh"})).empty());
}

TEST(GraphicsOperatorsTest, FormsThatDrawThemselvesEndAndThePageGoesOn) {
  const std::string resources = "/Resources << /XObject << /Fm1 20 0 R /Fm2 21 0 R >> >>";
  // Fm1 finds itself through its own resources, so the recursion does not depend on those of the
  // page. It strokes before it calls itself, which makes each run of its content countable.
  const std::map<uint32_t, std::string> extra = {
      {20, pagetest::StreamObject("0 0 m 1 1 l S /Fm1 Do", "/Subtype /Form /Resources << /XObject << /Fm1 20 0 R >> >>")},
      // Two forms drawing each other.
      {21, pagetest::StreamObject("/Fm3 Do", "/Subtype /Form /Resources << /XObject << /Fm3 22 0 R >> >>")},
      {22, pagetest::StreamObject("/Fm2 Do", "/Subtype /Form /Resources << /XObject << /Fm2 21 0 R >> >>")}};
  const auto drawn = Drawing(Calls({"/Fm1 Do /Fm2 Do 0 0 m 2 2 l S"}, resources, extra));
  ASSERT_FALSE(drawn.empty());
  // Exactly one stroke means that the form ran once and that its inner Do was refused before any
  // content was drawn again.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 1 1 DeviceGray(0)"), 1);
  // The page's own line must come last and with the identity matrix, which shows that the page's
  // remaining operators ran after both loops were cut off and that no form left its state behind.
  EXPECT_EQ(drawn.back(), "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 2 2 DeviceGray(0)");
}
