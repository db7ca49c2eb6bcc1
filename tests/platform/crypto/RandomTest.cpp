/*
 * Checks the random sources by properties, as their output cannot be predicted: sizes, ranges, and
 * draws that do not repeat within a process or across a fork.
 */
#include "platform/crypto/Random.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <set>

using namespace crypto;

TEST(RandomTest, DrawsDifferAndFillTheBuffer) {
  const auto LA = RandomBytes(32);
  const auto LB = RandomBytes(32);
  EXPECT_EQ(LA.size(), 32u);
  // Two equal draws of 32 bytes have a chance of 1 in 2^256, so equality means a broken source.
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
  // A bound of 0 gives 0 rather than an error.
  EXPECT_EQ(RandomBelow(0), 0u);
}

// Bytes taken from a thread's reserve: no two draws alike, and a forked child does not
// draw what its parent draws next from the reserve it copied.
TEST(RandomTest, PublicBytesAreNotRepeatedAcrossDrawsOrForks) {
  std::set<std::array<uint8_t, 16>> LSeen;
  std::array<uint8_t, 16> LDraw{};
  for (int i = 0; i < 1000; ++i) {
    PublicRandomBytes(LDraw.data(), LDraw.size());
    EXPECT_TRUE(LSeen.insert(LDraw).second);
  }
  int LPipe[2];
  ASSERT_EQ(pipe(LPipe), 0);
  const pid_t LChild = fork();
  ASSERT_GE(LChild, 0);
  if (LChild == 0) {
    PublicRandomBytes(LDraw.data(), LDraw.size());
    // _exit ends the child at once, so it does not run the rest of the test or the parent's exit
    // handlers.
    _exit(write(LPipe[1], LDraw.data(), LDraw.size()) == static_cast<ssize_t>(LDraw.size()) ? 0 : 1);
  }
  // With the parent's write end closed, read returns 0 if the child dies without writing, instead
  // of waiting for ever.
  close(LPipe[1]);
  std::array<uint8_t, 16> LChildDraw{};
  ASSERT_EQ(read(LPipe[0], LChildDraw.data(), LChildDraw.size()), static_cast<ssize_t>(LChildDraw.size()));
  close(LPipe[0]);
  int LStatus = 0;
  waitpid(LChild, &LStatus, 0);
  EXPECT_TRUE(WIFEXITED(LStatus) && WEXITSTATUS(LStatus) == 0);
  PublicRandomBytes(LDraw.data(), LDraw.size());
  EXPECT_NE(LDraw, LChildDraw);
}
