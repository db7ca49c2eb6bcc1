#include "engine/objects/PDValueSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDLexer.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDObjectArena.h"
#include "engine/objects/PDParser.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/objects/PDSyntaxTestSupport.h"

using namespace pdcore;
using Kind = TkxValueSlot::TKind;

namespace {

struct TSlotCase {
  const char* Name;
  TkxValueSlot (*Make)();
  Kind Held;
  const char* Described;  // the object it becomes
};

const TSlotCase kSlotCases[] = {
    {"Integer", [] { return TkxValueSlot::Integer(-2147483647 - 1); }, Kind::Integer, "int:-2147483648"},
    {"Real", [] { return TkxValueSlot::Real(-0.25); }, Kind::Real, "real:-0.25"},
    {"RealZero", [] { return TkxValueSlot::Real(0.0); }, Kind::Real, "real:0"},
    {"HugeReal", [] { return TkxValueSlot::Real(-1e308); }, Kind::Real, "real:-1e+308"},
    {"True", [] { return TkxValueSlot::Boolean(true); }, Kind::Boolean, "bool:true"},
    {"False", [] { return TkxValueSlot::Boolean(false); }, Kind::Boolean, "bool:false"},
    {"Null", [] { return TkxValueSlot::Null(); }, Kind::Null, "null"},
    {"Name", [] { return TkxValueSlot::Name(TkxNameAtom("Widget")); }, Kind::Name, "name:/Widget"},
    {"SharedName", [] { return TkxValueSlot::Name(TkxNameAtom("NotBuiltIn#x")); }, Kind::Name, "name:/NotBuiltIn#x"},
    {"Reference", [] { return TkxValueSlot::Reference(4000000000u, 65535); }, Kind::Reference, "ref:4000000000,65535"},
    // A NaN is an object from the start; generations are those of the format.
    {"NaN", [] { return TkxValueSlot::Real(std::numeric_limits<double>::quiet_NaN()); }, Kind::Object, "real:nan"},
    {"LargeGeneration", [] { return TkxValueSlot::Reference(7, 70000); }, Kind::Reference, "ref:7,65535"},
};

class PDValueSlotKinds : public testing::TestWithParam<TSlotCase> {};

TEST_P(PDValueSlotKinds, HoldsItsValueAndBecomesThatObjectOnce) {
  const TSlotCase& c = GetParam();
  TkxValueSlot slot = c.Make();
  EXPECT_EQ(slot.Kind(), c.Held);
  EXPECT_TRUE(slot);
  TkxValueSlot copy = slot.Copy();
  TkxPDBaseObject* object = slot.get();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(syntaxtest::Describe(object), c.Described);
  // From then on the slot owns that object and hands out the same one.
  EXPECT_EQ(slot.Kind(), Kind::Object);
  EXPECT_EQ(slot.get(), object);
  EXPECT_EQ(slot.Object(), object);
  // A reference carries the numbers of the object it names; everything else is direct.
  EXPECT_TRUE(object->IsDirectObject() || object->IsIndirectRef());
  // A copy made before stands for the same value, and is independent.
  EXPECT_EQ(copy.Kind(), c.Held);
  EXPECT_EQ(syntaxtest::Describe(copy.get()), c.Described);
  EXPECT_NE(copy.get(), object);
  std::unique_ptr<TkxPDBaseObject> taken = slot.release();
  EXPECT_EQ(taken.get(), object);
  EXPECT_FALSE(slot);
  EXPECT_EQ(slot.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, PDValueSlotKinds, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<TSlotCase>& AInfo) { return AInfo.param.Name; });

TEST(PDValueSlot, ReferencesAndNamesAreReadWithoutObjects) {
  uint32_t number = 0;
  TkxValueSlot ref = TkxValueSlot::Reference(12, 0);
  EXPECT_TRUE(ref.IsReference(number));
  EXPECT_EQ(number, 12u);
  EXPECT_EQ(ref.Kind(), Kind::Reference);
  TkxValueSlot name = TkxValueSlot::Name(TkxNameAtom("Page"));
  EXPECT_TRUE(name.IsNameText("Page"));
  EXPECT_FALSE(name.IsNameText("page"));
  EXPECT_EQ(name.Kind(), Kind::Name);
  // Held as objects, they answer the same.
  TkxValueSlot heldRef(std::make_unique<TkxPDIndirectRef>(13, 0));
  EXPECT_TRUE(heldRef.IsReference(number));
  EXPECT_EQ(number, 13u);
  TkxValueSlot heldName(std::make_unique<TkxPDName>("Page"));
  EXPECT_TRUE(heldName.IsNameText("Page"));
  EXPECT_FALSE(TkxValueSlot::Integer(12).IsReference(number));
}

TEST(PDValueSlot, ChangesThroughTheObjectAreTheContainersValue) {
  // A caller changes the object it was given; the container writes the change.
  auto dict = std::make_unique<TkxPDDictionary>();
  dict->GetStorage()->Add(TkxNameAtom("N"), TkxValueSlot::Integer(1));
  auto* n = static_cast<TkxPDInteger*>(dict->LookUp("N"));
  ASSERT_TRUE(n && n->IsInteger());
  n->SetValue(5);
  EXPECT_EQ(dict->LookUp("N"), n);
  EXPECT_EQ(syntaxtest::Describe(dict.get()), "<</N int:5>>");
}

// Parsed from a file, a container's scalars take no blocks of their own: a dictionary
// of many numbers, names and references is its object, its storage and one list.
TEST(PDValueSlot, ParsedScalarsTakeNoBlocksOfTheirOwn) {
  std::string text = "<< ";
  for (int i = 0; i < 40; ++i) text += "/K" + std::to_string(i) + " [" + std::to_string(i) + " 1.5 /Name true null 3 0 R] ";
  text += ">>";
  TkxArenaHolder holder;
  TkxObjectArena* arena = holder.Get();
  std::unique_ptr<TkxPDBaseObject> object;
  {
    TkxArenaScope scope(arena);
    TkxPDParser parser(nullptr, std::make_unique<TkxPDLexer>(syntaxtest::MemSource(text).release()), false);
    object = parser.GetObject();
  }
  ASSERT_TRUE(object->IsDict());
  // The dictionary (3 blocks) and 40 arrays (3 blocks each).
  EXPECT_EQ(arena->GetLiveBlocks(), 3u + 40u * 3u);
  EXPECT_EQ(syntaxtest::Describe(static_cast<TkxPDDictionary*>(object.get())->LookupRefObj("K7")),
            "[int:7 real:1.5 name:/Name bool:true null ref:3,0]");
}

}  // namespace
