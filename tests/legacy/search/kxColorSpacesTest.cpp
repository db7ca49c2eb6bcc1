// Resources looked up by the content parser in a small document: colour spaces for the
// colour operators, graphics-state dictionaries for gs, the page's joined content streams.
#include "legacy/search/kxColorSpaces.h"

#include <gtest/gtest.h>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxPageContent.h"
#include "platform/rtl/Classes.h"
#include "tests/legacy/LegacyPdfBuilder.h"

using namespace legacy;

namespace {

// SetUp builds the PDF in memory and loads it anew for each test, so parsers of different tests
// never share a document. A failed ASSERT in SetUp keeps the test body from running.
class ResourceDocument : public ::testing::Test {
protected:
  void SetUp() override {
    legacytest::TPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The resources pair each kind of entry with its counterpart: CS0, CS1, CS2 and CS3 are
    // references while CSD is an array written in place, and GS1 is a reference while GS2 is a
    // direct dictionary. The tests depend on that difference, so moving an entry into an object of
    // its own changes what they check.
    b.Object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R]"
             " /Resources << /ColorSpace << /CS0 6 0 R /CS1 7 0 R /CSD [/ICCBased 8 0 R] /CS2 9 0 R /CS3 10 0 R >>"
             " /ExtGState << /GS1 11 0 R /GS2 << /ca 0.5 >> >> >> >>");
    b.Stream(4, "", "q 0.5 g");
    b.Stream(5, "", "Q");
    b.Object(6, "[/ICCBased 8 0 R]");
    b.Object(7, "[/ICCBased 12 0 R]");
    b.Stream(8, "/N 3", "icc");
    b.Object(9, "[/Separation /Spot /DeviceCMYK 13 0 R]");
    b.Object(10, "[/CalGray << /WhitePoint [1 1 1] >>]");
    b.Object(11, "<< /Type /ExtGState /ca 0.5 /CA 0 >>");
    b.Stream(12, "/N 4", "icc");
    b.Object(13, "<< /FunctionType 2 /Domain [0 1] /N 1 >>");
    b.XRef("/Root 1 0 R");
    rtl::TMemoryStream data;
    data.WriteBuffer(b.Data().data(), static_cast<int64_t>(b.Data().size()));
    // Writing leaves the position at the end, so the stream is rewound before the document reads
    // it.
    data.SetPosition(0);
    ASSERT_TRUE(Doc.LoadFromStream(data));
    ASSERT_EQ(Doc.GetPageCount(), 1);
  }

  // The page number and height are set before the parse, since page 1 supplies the resources. The
  // finished parser is returned so that tests can inspect its final state.
  std::unique_ptr<TkxPDFContentStreamParser> Parse(const std::string& AContent) {
    auto p = TkxPDFContentStreamParser::CreateFromBytes(AContent);
    p->PageNumber = 1;
    p->PageHeight = 792;
    p->ParsePageContent(&Doc, cElementText, nullptr);
    return p;
  }

  TkxExProPDFDocument Doc;
};

TEST_F(ResourceDocument, ICCBasedByReferenceFollowsItsComponentCount) {
  auto rgb = Parse("/CS0 cs 1 0 0 sc");
  EXPECT_EQ(rgb->FillBrush, 0xFFFF0000u);
  // The profile behind CS1 has /N 4, so sc takes four operands as CMYK and full black gives
  // 0xFF000000; CS0 with /N 3 takes three as RGB.
  auto cmyk = Parse("/CS1 cs 0 0 0 1 sc");
  EXPECT_EQ(cmyk->FillBrush, 0xFF000000u);
  EXPECT_EQ(cmyk->OperandCount(), 0);
}

TEST_F(ResourceDocument, DirectArrayClearsTheSide) {
  // DeviceRGB is selected first so that the cleared flag can be seen. With no space known, sc
  // leaves its three operands on the stack.
  auto p = Parse("/DeviceRGB cs /CSD cs 1 0 0 sc");
  EXPECT_FALSE(p->FillSpace.RGB);
  EXPECT_EQ(p->OperandCount(), 3);
}

TEST_F(ResourceDocument, SeparationWithCMYKAlternate) {
  auto p = Parse("/CS2 cs 1 sc");
  EXPECT_TRUE(p->Separation);
  EXPECT_TRUE(p->FillSpace.CMYK);
  EXPECT_EQ(p->OperandCount(), 1);  // nothing taken
  auto stroke = Parse("/CS2 CS /DeviceGray CS 1 g 0 SCN");
  // Stroke grey with the separation flag after SCN: white, nothing popped.
  EXPECT_EQ(stroke->StrokePen.Color, 0xFFFFFFFFu);
  // The 1 was taken by g, so the operand left over is the 0 in front of SCN.
  EXPECT_EQ(stroke->OperandCount(), 1);
}

TEST_F(ResourceDocument, CalGray) {
  auto p = Parse("/CS3 cs 0.5 sc");
  // 0.5 * 255 = 127.5 rounds to 128, which is 0x80 in each channel.
  EXPECT_EQ(p->FillBrush, 0xFF808080u);
}

TEST_F(ResourceDocument, ExtGStateByReferenceSetsTheAlphas) {
  auto p = Parse("/GS1 gs 0 g 1 G");
  EXPECT_EQ(p->FillAlpha, 0.5);
  EXPECT_EQ(p->StrokeAlpha, 0);
  // /ca 0.5 applies to filling and becomes 0x80 in the top byte; /CA 0 applies to stroking and
  // leaves white with a zero top byte.
  EXPECT_EQ(p->FillBrush, 0x80000000u);
  EXPECT_EQ(p->StrokePen.Color, 0x00FFFFFFu);
  // q starts with opaque colours until the next gs; Q brings the alphas back.
  auto inside = Parse("/GS1 gs q 0 g");
  EXPECT_EQ(inside->FillBrush, 0xFF000000u);
  auto after = Parse("/GS1 gs q 0 g Q");
  EXPECT_EQ(after->FillAlpha, 0.5);
  EXPECT_EQ(after->FillBrush, 0x80000000u);
}

TEST_F(ResourceDocument, DirectExtGStateIsIgnored) {
  auto p = Parse("/GS2 gs 0 g");
  // GS2 carries the same /ca 0.5 as GS1 but sits directly in the resources, so the fill alpha
  // keeps its initial 1.0.
  EXPECT_EQ(p->FillAlpha, 1.0);
}

TEST_F(ResourceDocument, ContentArrayIsJoinedWithLineBreaks) {
  auto content = GetPageContent(Doc, 1);
  std::string bytes(static_cast<size_t>(content->GetSize()), '\0');
  content->SetPosition(0);
  content->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Each stream is followed by its own CR LF. Without a break the end of one stream and the start
  // of the next would fuse into the single token "gQ".
  EXPECT_EQ(bytes, "q 0.5 g\r\nQ\r\n");
  TkxPDFContentStreamParser parser(*content);
  parser.PageNumber = 1;
  parser.PageHeight = 792;
  parser.ParsePageContent(&Doc, cElementText, nullptr);
  // The q of the first stream is matched by the Q of the second, which also undoes the 0.5 g in
  // between.
  EXPECT_EQ(parser.StateDepth(), 0);
  EXPECT_EQ(parser.FillBrush, cOpaqueBlack);
}

}  // namespace
