#include "platform/crypto/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace crypto;

TEST(RandomTest, DrawsDifferAndFillTheBuffer) {
  const auto LA = RandomBytes(32);
  const auto LB = RandomBytes(32);
  EXPECT_EQ(LA.size(), 32u);
  EXPECT_NE(LA, LB);
  EXPECT_TRUE(RandomBytes(0).empty());
}

TEST(RandomTest, RandomBelowStaysInRangeAndCoversIt) {
  std::set<uint32_t> LSeen;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t v = RandomBelow(10);
    ASSERT_LT(v, 10u);
    LSeen.insert(v);
  }
  EXPECT_EQ(LSeen.size(), 10u);
  EXPECT_EQ(RandomBelow(1), 0u);
  EXPECT_EQ(RandomBelow(0), 0u);
}
