/*
 * Exercises the table that keeps objects by number: how it sizes itself, what it hands back, and
 * which objects its destruction frees. Ownership is observed through a null object that counts its
 * own destructions, while the direct object number marks an object that now belongs to a
 * container. The closing test runs through a document, where the number handed out, the stored
 * object and a reference looked up in a dictionary have to agree.
 */
#include <gtest/gtest.h>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDCollection.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/objects/PDObjectsTestUtil.h"

using namespace pdcore;

namespace {

// Counts its destructions.
class TCounted : public TkxPDNull {
public:
  TCounted(uint32_t ANumber, int& ADestroyed) : TkxPDNull(ANumber, 0), FDestroyed(ADestroyed) {}
  ~TCounted() override { ++FDestroyed; }

private:
  // Refers to a counter of the test, which therefore has to be declared before the table and
  // outlive it.
  int& FDestroyed;
};

TEST(PDCollection, CapacityComesFromTheFileTableAndGrowsByAQuarter) {
  pdtest::TTestDoc doc(10);
  TkxPDCollection table(&doc);
  EXPECT_EQ(table.GetCapacity(), 10u);
  // With 10 slots, 10 is the first number past the end; a look-up out there gives null and does
  // not grow the table.
  for (uint32_t n : {10u, 11u, 1000u}) EXPECT_EQ(table.GetObject(n), nullptr);
  table.Add(std::make_unique<TkxPDInteger>(1, 10, 0));
  EXPECT_EQ(table.GetCapacity(), 12u);  // 10 + 10 / 4
  ASSERT_NE(table.GetObject(10), nullptr);
  EXPECT_TRUE(table.GetObject(10)->IsInteger());
}

TEST(PDCollection, SmallTablesStillGrow) {
  TkxPDCollection table(nullptr);
  EXPECT_EQ(table.GetCapacity(), 0u);
  // A quarter of 0 is 0, so growth by a quarter alone would never make room; number 3 needs slots
  // 0 to 3.
  table.Add(std::make_unique<TkxPDInteger>(1, 3, 0));
  EXPECT_NE(table.GetObject(3), nullptr);
  EXPECT_GE(table.GetCapacity(), 4u);
}

TEST(PDCollection, AddingOverAnObjectHandsTheOldOneBack) {
  TkxPDCollection table(nullptr);
  table.Add(std::make_unique<TkxPDInteger>(1, 5, 0));
  auto old = table.Add(std::make_unique<TkxPDInteger>(2, 5, 0));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(static_cast<TkxPDInteger&>(*old).GetValue(), 1);
  EXPECT_EQ(static_cast<TkxPDInteger*>(table.GetObject(5))->GetValue(), 2);
}

TEST(PDCollection, RejectsNoObjectAndDirectObjects) {
  TkxPDCollection table(nullptr);
  EXPECT_THROW(table.Add(nullptr), PDBaseExceptions::ExInvalidObject);
  EXPECT_THROW(table.Add(std::make_unique<TkxPDInteger>(1)), PDBaseExceptions::ExInvalidObject);
  // A refused object must not have grown the table either.
  EXPECT_EQ(table.GetCapacity(), 0u);
}

TEST(PDCollection, DestructionFreesAllButObjectsMovedIntoContainers) {
  int destroyed = 0;
  auto moved = std::make_unique<TCounted>(4, destroyed);
  TCounted* movedRaw = moved.get();
  {
    TkxPDCollection table(nullptr);
    table.Add(std::make_unique<TCounted>(2, destroyed));
    table.Add(std::move(moved));
    // Model code takes the object into a container and marks it direct.
    movedRaw->SetObjNumber(kxDirectObjNumber);
    moved.reset(movedRaw);
  }
  // Object 2 went with the table. Object 4 still sat in its slot, but its direct number made the
  // table pass it over.
  EXPECT_EQ(destroyed, 1);
  moved.reset();
  EXPECT_EQ(destroyed, 2);
}

TEST(PDCollection, AnObjectMovedIntoAContainerInAnEarlierSlotIsFreedOnce) {
  int destroyed = 0;
  {
    TkxPDCollection table(nullptr);
    auto array = std::make_unique<TkxPDArray>(static_cast<TkxPDBaseDoc*>(nullptr));
    array->SetObjNumber(2);
    TkxPDArray* container = array.get();
    table.Add(std::move(array));
    auto counted = std::make_unique<TCounted>(7, destroyed);
    TCounted* raw = counted.get();
    table.Add(std::move(counted));
    // The container (slot 2) frees the object before the walk reaches its slot (7).
    raw->SetObjNumber(kxDirectObjNumber);
    container->Add(std::unique_ptr<TkxPDBaseObject>(raw));
  }
  // Both the slot and the array pointed at the object, so the count would exceed 1 if the table
  // freed it again.
  EXPECT_EQ(destroyed, 1);
}

TEST(PDCollection, ExtractTakesOwnership) {
  TkxPDCollection table(nullptr);
  table.Add(std::make_unique<TkxPDInteger>(1, 2, 0));
  auto taken = table.Extract(2);
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(table.GetObject(2), nullptr);
  // A number beyond the capacity is no error for Extract.
  EXPECT_EQ(table.Extract(99), nullptr);
}

TEST(PDCollection, NewObjectContract) {
  pdtest::TTestDoc doc(5);
  // NextNumber continues after the last number recorded, so 4 here gives 5.
  doc.GetReaderXRef()->SetLastObjectNumber(4);
  const uint32_t n = doc.NextNumber();
  EXPECT_EQ(n, 5u);
  TkxPDBaseObject* added = doc.AddToCollection(std::make_unique<TkxPDDictionary>(n, 0, &doc));
  TkxPDDictionary holder(&doc);
  holder.Add("New", std::make_unique<TkxPDIndirectRef>(n, 0));
  EXPECT_EQ(holder.LookUp("New"), added);
  EXPECT_EQ(doc.GetCollection()->GetObject(5), added);
}

}  // namespace
