// Rectangles alone and bound to PDF arrays.
#include <gtest/gtest.h>

#include "engine/document/PDRect.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDName.h"

using namespace pdcore;

namespace {

// Whole-number elements are made by a cast that drops the fraction, so 612.5 would become 612. The
// tests that ask for integers pass whole values only.
std::unique_ptr<TkxPDArray> Numbers(std::initializer_list<double> AValues, bool AIntegers) {
  auto array = std::make_unique<TkxPDArray>();
  for (double v : AValues) {
    if (AIntegers)
      array->Add(std::make_unique<TkxPDInteger>(static_cast<int32_t>(v)));
    else
      array->Add(std::make_unique<TkxPDReal>(v));
  }
  return array;
}

// Reads the element itself and not the rectangle's copy, to show what a setter wrote into the
// array. The element must be a number, as anything but an integer is cast to a real.
double ElementValue(const TkxPDArray& AArray, int32_t AIndex) {
  TkxPDBaseObject* e = AArray.Get(AIndex);
  if (e->IsInteger()) return static_cast<TkxPDInteger*>(e)->GetValue();
  return static_cast<TkxPDReal*>(e)->GetValue();
}

}  // namespace

TEST(RectTest, BlankRectangleIsInvalidUntilASetterRuns) {
  TkxPDRect rect;
  EXPECT_EQ(rect.GetLeft(), -1);
  EXPECT_EQ(rect.GetTop(), -1);
  EXPECT_EQ(rect.GetRight(), -1);
  EXPECT_EQ(rect.GetBottom(), -1);
  EXPECT_FALSE(rect.GetIsValid());
  EXPECT_EQ(rect.GetArray(), nullptr);
  // One setter is enough to make the rectangle valid, while the sides not set keep their -1.
  rect.SetTop(5);
  EXPECT_TRUE(rect.GetIsValid());
  EXPECT_EQ(rect.GetTop(), 5);
  EXPECT_EQ(rect.GetLeft(), -1);
}

TEST(RectTest, BoundRectangleReadsElementsInArrayOrder) {
  auto array = Numbers({0, 0, 612.5, 792}, false);
  TkxPDRect rect(array.get());
  EXPECT_EQ(rect.GetArray(), array.get());
  EXPECT_EQ(rect.GetLeft(), 0);
  EXPECT_EQ(rect.GetTop(), 0);
  EXPECT_EQ(rect.GetRight(), 612.5);
  EXPECT_EQ(rect.GetBottom(), 792);
  // Reading from an array does not set the flag, so it does not tell whether a bound rectangle has
  // usable values.
  EXPECT_FALSE(rect.GetIsValid());
  rect.SetRight(600.25);
  EXPECT_EQ(ElementValue(*array, 2), 600.25);
}

TEST(RectTest, IntegerElementsTakeTheValueRoundedHalfToEven) {
  struct Case {
    double Value;
    // An integer element keeps its type. Halves go to the even neighbour, so 600.5 gives 600 and
    // 601.5 gives 602, and 1e12 stops at the largest 32-bit value. The rectangle itself keeps the
    // exact number.
    int32_t Stored;
  } cases[] = {{600.5, 600}, {601.5, 602}, {-2.5, -2}, {7.4, 7}, {1e12, 2147483647}};
  for (const Case& c : cases) {
    auto array = Numbers({0, 0, 612, 792}, true);
    TkxPDRect rect(array.get());
    rect.SetRight(c.Value);
    EXPECT_EQ(rect.GetRight(), c.Value);
    EXPECT_EQ(static_cast<TkxPDInteger*>(array->Get(2))->GetValue(), c.Stored) << c.Value;
  }
}

TEST(RectTest, ShortOrOddArraysLeaveSidesAtZeroAndUnwritten) {
  auto array = std::make_unique<TkxPDArray>();
  array->Add(std::make_unique<TkxPDInteger>(1));
  array->Add(std::make_unique<TkxPDName>("x"));
  array->Add(std::make_unique<TkxPDInteger>(3));
  TkxPDRect rect(array.get());
  EXPECT_EQ(rect.GetLeft(), 1);
  EXPECT_EQ(rect.GetTop(), 0);
  EXPECT_EQ(rect.GetBottom(), 0);
  // The array has no fourth element and is not extended, so the 9 lives in the rectangle alone.
  // The name at index 1 is not overwritten by SetTop either.
  rect.SetBottom(9);
  rect.SetTop(4);
  EXPECT_EQ(array->GetLength(), 3);
  EXPECT_TRUE(array->Get(1)->IsName());
  EXPECT_EQ(rect.GetBottom(), 9);
}

TEST(RectTest, AssignAndCloneCopyValuesNotTheBinding) {
  auto first = Numbers({1, 2, 3, 4}, false);
  auto second = Numbers({0, 0, 0, 0}, false);
  TkxPDRect a(first.get());
  TkxPDRect b(second.get());
  // Writes the values of the first array into the elements of the second, and both rectangles stay
  // bound to their own arrays.
  b.Assign(&a);
  EXPECT_EQ(b.GetArray(), second.get());
  EXPECT_EQ(ElementValue(*second, 3), 4);
  EXPECT_EQ(ElementValue(*first, 3), 4);
  b.SetLeft(10);
  EXPECT_EQ(ElementValue(*first, 0), 1);

  std::unique_ptr<TkxPDRect> clone = a.Clone();
  EXPECT_EQ(clone->GetArray(), nullptr);
  EXPECT_TRUE(clone->GetIsValid());
  EXPECT_EQ(clone->GetRight(), 3);

  TkxObject other;
  // A source that is no rectangle, or is null, changes nothing.
  b.Assign(&other);
  b.Assign(nullptr);
  EXPECT_EQ(b.GetLeft(), 10);
}

TEST(RectTest, BindingSurvivesTheArrayObject) {
  auto array = Numbers({0, 0, 10, 10}, false);
  auto clone = array->Clone();  // shares the elements
  TkxPDRect rect(array.get());
  array.reset();
  // The array object is gone by now, so the write has to go through elements the rectangle keeps
  // alive itself. The clone shares them and shows the new value.
  rect.SetRight(20);
  EXPECT_EQ(ElementValue(static_cast<TkxPDArray&>(*clone), 2), 20);
}

TEST(RectTest, MapArrayToRectSkipsWhatIsNoNumber) {
  auto array = std::make_unique<TkxPDArray>();
  array->Add(std::make_unique<TkxPDReal>(1.5));
  array->Add(std::make_unique<TkxPDName>("n"));
  array->Add(std::make_unique<TkxPDInteger>(7));
  // Starting from 9 shows which sides were left alone: the name and the missing fourth element
  // keep it, where a bound rectangle would read 0.
  TkxPDRect rect(9, 9, 9, 9);
  MapArrayToRect(array.get(), &rect);
  EXPECT_EQ(rect.GetLeft(), 1.5);
  EXPECT_EQ(rect.GetTop(), 9);
  EXPECT_EQ(rect.GetRight(), 7);
  EXPECT_EQ(rect.GetBottom(), 9);
}
