/*
 * Checks number formatting and parsing with the caller's separators, and rounding decided by the
 * exact binary value of a double.
 */
#include "platform/rtl/FloatFormat.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(FloatFormat, SeparatorsOfTheCaller) {
  TFloatFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  comma.CurrencyString = "EUR ";
  EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 15, 0, comma), "1234,5");
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1, comma), "1.234.567,5");
  EXPECT_EQ(FloatToStrF(-12.345, ffCurrency, 15, 2, comma), "-EUR 12,35");
  // Rounding comes before grouping: 999.5 becomes 1000, which then needs a separator.
  EXPECT_EQ(FloatToStrF(999.5, ffNumber, 15, 0), "1,000");
  double v = 0;
  EXPECT_TRUE(TryStrToFloat("1,25", v, ','));
  EXPECT_DOUBLE_EQ(v, 1.25);
  EXPECT_FALSE(TryStrToFloat("1.25", v, ','));
}

TEST(FloatFormat, RoundingLooksAtTheExactValue) {
  // 0.125 and 2.675 as doubles: the first is an exact half, the second lies below one.
  EXPECT_EQ(FloatToStrF(0.125, ffFixed, 15, 2), "0.13");
  EXPECT_EQ(FloatToStrF(2.675, ffFixed, 15, 2), "2.67");  // rounded once, from 2.67499999999999982...
  // At 15 significant digits the tiny shortfall of the double disappears, so the short form
  // returns.
  EXPECT_EQ(FloatToStrF(2.675, ffGeneral, 15, 0), "2.675");
  EXPECT_EQ(FloatToStrF(9.9999999999999995, ffGeneral, 15, 0), "10");
  // Halves go away from zero here, unlike PascalRound, which takes 0.5 to 0.
  EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 0), "1");
  EXPECT_EQ(FloatToStrF(-0.5, ffFixed, 15, 0), "-1");
  EXPECT_EQ(FloatToStrF(0.4, ffFixed, 15, 0), "0");
  EXPECT_EQ(FloatToStrF(1e-7, ffExponent, 2, 3), "1.0E-007");
  EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 2), "0.00E+00");
}
