// The interpreter core: the operand stack, the operator table's count and kind rules,
// unknown operators and compatibility sections, errors ending a stream, nested runs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/content/PDContentException.h"
#include "engine/content/PDContentLimits.h"
#include "engine/content/PDContentReader.h"
#include "engine/content/PDContentStream.h"
#include "engine/content/PDOperatorTable.h"
#include "engine/content/PDState.h"
#include "engine/document/PDPage.h"
#include "tests/engine/content/ContentTestSupport.h"

using namespace pdcore;
using contenttest::Calls;
using contenttest::Drawing;

namespace {

// What 0 0 m 10 0 l S alone logs in the default graphics state. A case that expects it claims that
// whatever came before left no trace in path, matrix or colour.
const char* const kLine = "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 DeviceGray(0)";

// Both ends are included and a space follows the last number too, so an operator can be appended
// directly.
std::string Numbers(int AFrom, int ATo) {
  std::string text;
  for (int i = AFrom; i <= ATo; ++i) text += std::to_string(i) + " ";
  return text;
}

}  // namespace

TEST(InterpreterTest, OperandCountAndKindRules) {
  // Each content ends in a painted path, and the logged call shows which operands took effect. In
  // the re case the first four of eight give a 10 by 10 square at the origin; the last four would
  // have started it at 50 50. For sc, one number on DeviceRGB leaves the other two components at
  // 0, none at all turns the gray 0.5 into 0, and five leave the 0.5 as it was.
  const struct {
    const char* Name;
    std::string Content;
    std::vector<std::string> Drawn;
  } cases[] = {
      {"six numbers for cm", "1 0 0 1 5 5 cm 0 0 m 10 0 l S",
       {"Stroke ctm=[1 0 0 1 5 5] path=M 0 0 L 10 0 DeviceGray(0)"}},
      {"too few for cm: skipped", "5 5 cm 0 0 m 10 0 l S", {kLine}},
      {"seven for m: the first two", "0 0 3 4 5 6 7 m 10 0 l S", {kLine}},
      {"a name for a number: skipped", "0 0 m /X 0 l 10 0 l S", {kLine}},
      {"an unknown operator and its operands", "1 2 foo 0 0 m 10 0 l S", {kLine}},
      {"unknown operators inside BX EX", "BX 1 2 foo /x bar EX 0 0 m 10 0 l S", {kLine}},
      {"re takes the first four of eight", "0 0 10 10 50 50 50 50 re f",
       {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z DeviceGray(0)"}},
      {"sc with one number", "/DeviceRGB cs 0.5 sc 0 0 m 10 0 l f",
       {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 DeviceRGB(0.5 0 0)"}},
      {"sc with none", "0.5 g sc 0 0 m 10 0 l f", {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 DeviceGray(0)"}},
      {"sc with five: skipped", "0.5 g 1 1 1 1 1 sc 0 0 m 10 0 l f",
       {"Fill ctm=[1 0 0 1 0 0] path=M 0 0 L 10 0 DeviceGray(0.5)"}},
      {"a stray delimiter drops the operands", "0 0 ] m 0 0 m 10 0 l S", {kLine}},
      {"arrays and dictionaries are single operands", "[1 [2] << /A [3] >>] << /B 1 >> n 0 0 m 10 0 l S", {kLine}},
  };
  for (const auto& c : cases) EXPECT_EQ(Drawing(Calls({c.Content})), c.Drawn) << c.Name;
  // Nested containers are elements of the one operand.
  EXPECT_EQ(contenttest::Texts(Calls({"[2 [3] << /A [4] >> 5.5] 1 d"}), {"UpdateLineDash"}).back(),
            "UpdateLineDash [2 0 0 5.5] 1");
  // An integer operand: a real is of the wrong kind.
  EXPECT_EQ(contenttest::Texts(Calls({"1.5 J 2 J"}), {"UpdateLineCap"}),
            (std::vector<std::string>{"UpdateLineCap 0", "UpdateLineCap 2"}));
}

// Object 20 is a DeviceN space with 32 colorants, so scn can use as many components as the stack
// holds. If the stack dropped its oldest entries instead, the colour would run from 9 to 40, not
// from 1 to 32.
TEST(InterpreterTest, TheStackKeepsTheFirst32Operands) {
  // 32 colorants: 40 numbers before scn reach it as the first 32.
  std::string names;
  for (int i = 0; i < 32; ++i) names += "/C" + std::to_string(i) + " ";
  const auto calls = Calls({"/CS32 cs " + Numbers(1, 40) + "scn"}, "/Resources << /ColorSpace << /CS32 20 0 R >> >>",
                           {{20, "[/DeviceN [" + names + "] /DeviceRGB /Identity]"}});
  const std::vector<std::string> colors = contenttest::Texts(calls, {"UpdateFillColor"});
  ASSERT_FALSE(colors.empty());
  std::string expected = "UpdateFillColor DeviceN(";
  for (int i = 1; i <= 32; ++i) expected += std::to_string(i) + (i < 32 ? " " : ")");
  EXPECT_EQ(colors.back(), expected);
}

TEST(InterpreterTest, TheTableHoldsEveryOperatorWithItsRule) {
  const auto& table = OperatorTable();
  EXPECT_EQ(table.size(), 73u);
  TkxOperator op;
  ASSERT_TRUE(TkxPDContentStream::FindOperator("Tf", op));
  EXPECT_EQ(op.NumArgs, 2);
  EXPECT_EQ(op.ArgChk[0], acName);
  EXPECT_EQ(op.ArgChk[1], acNumber);
  ASSERT_TRUE(TkxPDContentStream::FindOperator("scn", op));
  // A negative count marks an operator that takes a varying number of operands. The 33 slots of
  // scn leave room for 32 components and a pattern name, so the last slot, index 32, must accept a
  // name.
  EXPECT_EQ(op.NumArgs, -33);
  EXPECT_EQ(op.ArgChk[32], acSCN);
  ASSERT_TRUE(TkxPDContentStream::FindOperator("\"", op));
  EXPECT_EQ(op.ArgChk[2], acString);
  EXPECT_FALSE(TkxPDContentStream::FindOperator("TF", op));  // case-sensitive
  // This name and the next are a real operator, Tf or BDC, with one more letter, so a lookup that
  // compares only a prefix would find them.
  EXPECT_FALSE(TkxPDContentStream::FindOperator("Tfx", op));
  EXPECT_FALSE(TkxPDContentStream::FindOperator("BDCX", op));
  // A lookup that relies on the table's order would miss a record out of place, so the loop asks
  // for each one by its own name.
  for (const TkxOperator& record : table) {
    ASSERT_TRUE(TkxPDContentStream::FindOperator(record.Op, op)) << record.Op;
    EXPECT_EQ(op.Op, record.Op);
  }
}

TEST(InterpreterTest, KindChecks) {
  struct TCase {
    std::string Content;  // one operand
    TkxArgCheck Kind;
    bool Passes;
  };
  // acProps accepts a dictionary or a name and acSCN a number or a name, so both are tried with
  // the kinds they take and one they refuse. A number with a fraction passes acNumber but not
  // acInteger.
  const TCase cases[] = {
      {"1", acInteger, true},   {"1.5", acInteger, false}, {"1.5", acNumber, true},  {"/N", acNumber, false},
      {"(s)", acString, true},  {"<41>", acString, true},  {"/N", acName, true},     {"[1]", acArray, true},
      {"<< >>", acProps, true}, {"/N", acProps, true},     {"1", acProps, false},    {"/N", acSCN, true},
      {"2", acSCN, true},       {"(s)", acSCN, false},     {"true", acBoolean, true}, {"1", acNone, false},
  };
  for (const TCase& c : cases) {
    TkxContentReader reader(reinterpret_cast<const uint8_t*>(c.Content.data()),
                            reinterpret_cast<const uint8_t*>(c.Content.data() + c.Content.size()));
    TkxOperandArena arena;
    TkxOperand operand;
    ASSERT_EQ(reader.Next(operand, arena), ciOperand) << c.Content;
    EXPECT_EQ(TkxPDContentStream::CheckArg(operand, c.Kind), c.Passes) << c.Content << " kind " << c.Kind;
  }
}

TEST(InterpreterTest, OperandsKeepTheirValues) {
  const std::string content = "-3 .5 (a\\(b) <4142> /A#20B [1 [2 3] /x] << /K [4] /L (v) /K 5 >> null";
  TkxContentReader reader(reinterpret_cast<const uint8_t*>(content.data()),
                          reinterpret_cast<const uint8_t*>(content.data() + content.size()));
  TkxOperandArena arena;
  std::vector<TkxOperand> operands(8);
  for (TkxOperand& operand : operands) ASSERT_EQ(reader.Next(operand, arena), ciOperand);
  // The ninth read is given operands[0], whose -3 is checked on the next line, so a read that
  // meets the end must leave the operand passed in unchanged.
  EXPECT_EQ(reader.Next(operands[0], arena), ciEnd);
  EXPECT_EQ(operands[0].GetNumber(), -3);
  EXPECT_EQ(operands[1].GetNumber(), 0.5);
  EXPECT_EQ(operands[2].GetStringBytes(), "a(b");
  // A hex string keeps its digits as text and GetStringBytes decodes them, 41 42 becoming AB. In a
  // name the text is already decoded: #20 is a space.
  EXPECT_EQ(operands[3].GetText(), "4142");
  EXPECT_EQ(operands[3].GetStringBytes(), "AB");
  EXPECT_EQ(operands[4].GetText(), "A B");
  EXPECT_EQ(operands[5].GetCount(), 3);
  EXPECT_EQ(operands[5].GetFirst()->GetNext()->GetCount(), 2);
  EXPECT_TRUE(operands[5].GetFirst()->GetNext()->GetNext()->IsName("x"));
  // Both entries for K are counted, so a repeated key is kept when read and it is LookUp that
  // settles which one holds.
  EXPECT_EQ(operands[6].GetCount(), 3);
  EXPECT_EQ(operands[6].LookUp("K")->GetNumber(), 5);  // the last of equal keys
  EXPECT_EQ(operands[6].LookUp("L")->GetText(), "v");
  EXPECT_EQ(operands[6].LookUp("M"), nullptr);
  EXPECT_EQ(operands[7].GetKind(), TkxOperandKind::okNull);
  std::unique_ptr<TkxPDBaseObject> object = operands[5].ToObject(nullptr);
  ASSERT_TRUE(object->IsArray());
}

namespace {

// Fails on every fill, as a broken device or form would.
class TFailingDevice : public testsupport::TCommandLogDevice {
public:
  // Logs the call before throwing, so a failed fill still appears in Calls and can be told from
  // one that was never reached.
  void Fill(TkxPDState* AState) override {
    TCommandLogDevice::Fill(AState);
    throw std::runtime_error("device failure");
  }
};

}  // namespace

TEST(InterpreterTest, AnErrorEndsItsStreamOnlyAndThePageStillEnds) {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(
      dir, "page.pdf", contenttest::OnePage({"0 0 m 10 0 l S 0 0 5 5 re f 0 0 m 20 0 l S", "0 0 m 30 0 l S"}));
  // The first stream fails at its fill, so the stroke to 20 0 after it is lost, while the second
  // stream still runs. That makes three drawing calls, not four.
  TFailingDevice device;
  contenttest::Display(*loaded.Doc, device);
  const std::vector<std::string> drawn = Drawing(device.Calls);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], kLine);
  EXPECT_EQ(drawn[1].substr(0, 4), "Fill");
  EXPECT_EQ(drawn[2], "Stroke ctm=[1 0 0 1 0 0] path=M 0 0 L 30 0 DeviceGray(0)");
  EXPECT_EQ(device.Calls.back().Name, "EndPage");
}

TEST(InterpreterTest, ANestedRunHandsErrorsToItsCallerAndNeverRestoresBelowItsState) {
  testsupport::TempDir dir;
  // Two Q without a q come first; they would pop past the caller's state if the run had no floor.
  // The line width and the failing fill follow them.
  auto loaded = contenttest::LoadPdf(dir, "page.pdf", contenttest::OnePage({"Q Q 2 w 0 0 5 5 re f"}));
  TkxPDPage* page = loaded.Doc->GetPage(1);
  TkxPDContentStream stream(loaded.Doc.get(), page, loaded.Doc->GetBaseDoc()->GetObject(contenttest::kFirstStream));
  TkxPDState state(72, 72, 0, nullptr);
  TFailingDevice device;
  // Run directly on a given state, the stream lets the device's exception through, unlike the page
  // run above, which goes on with the next stream.
  EXPECT_THROW(stream.DispalyObject(&device, &state, page->GetResource()), std::runtime_error);
  // The state given is the one the stream ran in, not one below it.
  EXPECT_EQ(stream.GetCurrentState(), &state);
  EXPECT_EQ(state.GetLineWidth(), 2);
  // The device must not hear of an unmatched Q either, or its own saved states would no longer
  // pair up.
  EXPECT_TRUE(contenttest::Texts(device.Calls, {"RestoreState"}).empty());
}

TEST(InterpreterTest, AStreamRunningAlreadyIsNotRunAgain) {
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(dir, "page.pdf", contenttest::OnePage({"0 0 m 10 0 l S"}));
  TkxPDPage* page = loaded.Doc->GetPage(1);
  TkxPDBaseObject* object = loaded.Doc->GetBaseDoc()->GetObject(contenttest::kFirstStream);
  TkxPDContentStream stream(loaded.Doc.get(), page, object);
  TkxPDState state(72, 72, 0, nullptr);
  testsupport::TCommandLogDevice device;
  // Marks the object as running while the scope lives, as an outer run of the same stream would,
  // so it must exist before DispalyObject is called.
  TkxContentRunScope running(object);
  EXPECT_THROW(stream.DispalyObject(&device, &state, page->GetResource()), PDContentException::ExContentLimit);
  EXPECT_TRUE(Drawing(device.Calls).empty());
}
