/*
 * Runs PDF date texts through TkxPDDate and compares the six fields, the written form and the
 * error behaviour. A table feeds one parameterized test of the getters, while single dates cover
 * ToString, the setters and a text that does not convert. The expected values show that fields are
 * taken by position after the D: marker and that a zone suffix is not applied to them.
 */
#include "engine/document/PDDate.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/rtl/Exception.h"

using pdcore::TkxPDDate;

namespace {

struct DateCase {
  const char* Text;
  uint16_t Year, Month, Day, Hour, Minutes, Seconds;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const DateCase& ACase, std::ostream* AOut) { *AOut << ACase.Text; }

class DateParseTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateParseTest, ReadsTheSixFields) {
  const DateCase& c = GetParam();
  const TkxPDDate date(c.Text);
  EXPECT_EQ(date.GetYear(), c.Year);
  EXPECT_EQ(date.GetMonth(), c.Month);
  EXPECT_EQ(date.GetDay(), c.Day);
  EXPECT_EQ(date.GetHOur(), c.Hour);
  EXPECT_EQ(date.GetMinutes(), c.Minutes);
  EXPECT_EQ(date.GetSeconds(), c.Seconds);
}

// A field out of range falls back without an error: hour 25, minute 61 and second 99 in
// D:20240315256199 each read as 0, while month 13 in D:20241301 reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateParseTest,
    ::testing::Values(DateCase{"D:20240315134501+05'30'", 2024, 3, 15, 13, 45, 1},
                      DateCase{"D:20240315134501Z", 2024, 3, 15, 13, 45, 1},
                      DateCase{"D:20240315134501", 2024, 3, 15, 13, 45, 1},
                      DateCase{"D:20240315134501-08'00'", 2024, 3, 15, 13, 45, 1},
                      // The zone marker at position 11: minutes and seconds are not read.
                      DateCase{"D:2024031513+05'00'", 2024, 3, 15, 13, 0, 0},
                      // Hour 00, or no hour at all, is midnight.
                      DateCase{"D:2024", 2024, 1, 1, 0, 0, 0},
                      DateCase{"D:20241301", 2024, 1, 1, 0, 0, 0},
                      DateCase{"D:20240315000000", 2024, 3, 15, 0, 0, 0},
                      DateCase{"D:20240315003000Z", 2024, 3, 15, 0, 30, 0},
                      DateCase{"D:20240315256199", 2024, 3, 15, 0, 0, 0},
                      DateCase{"no date here", 0, 0, 0, 0, 0, 0},
                      // Text before the marker stays part of the text.
                      DateCase{"2024D:", 2024, 1, 1, 0, 0, 0}));

TEST(DateTest, ToStringWritesTwoDigitFieldsWithoutZone) {
  EXPECT_EQ(TkxPDDate("D:20240315134501+05'30'").ToString(), "D:20240315134501");
  EXPECT_EQ(TkxPDDate("D:20240305090801Z").ToString(), "D:20240305090801");
  // Eleven zeros, not fourteen: year 0 is written as a single digit and the five other fields take
  // two digits each.
  EXPECT_EQ(TkxPDDate("nothing").ToString(), "D:00000000000");
}

TEST(DateTest, SettersLeaveTheDateFixed) {
  TkxPDDate date("D:20240315134501");
  date.SetYear(1999);
  date.SetMonth(2);
  date.SetSeconds(3);
  EXPECT_EQ(date.ToString(), "D:20240315134501");
}

// The year would come from 20x4. The error leaves the constructor, unlike a text without the D:
// marker, which gives zero fields.
TEST(DateTest, AFieldThatIsNoNumberRaises) {
  EXPECT_THROW(TkxPDDate("D:20x40315"), rtl::EConvertError);
}

}  // namespace
