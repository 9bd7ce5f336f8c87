// The date reading and the calendar arithmetic behind date-times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/sjis.h"
#include "text/date_reading.h"

namespace kiru {
namespace {

// Each text is converted to Shift_JIS before reading. The result counts days from 1899/12/30 (day
// 0), with the time of day as the fraction, so 2003/01/19 12:00 is 37640 + 12/24 = 37640.5.
TEST(DateReading, AcceptedForms) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"1899/12/30", 0},
      {"1900/01/01", 2},
      {"2003/01/19", 37640},
      {"2003-01-19", 37640},
      {" 2003/1/19 ", 37640},
      {"２００３／０１／１９", 37640},
      {"2003年1月19日", 37640},
      {"03/01/19", 37640},
      {"99/01/01", 36161},
      {"2003/01/19 12:00", 37640.5},
      {"2003/01/19T06:00:00", 37640.25},
      {"2003/01/19　18時0分", 37640.75},
      {"12:00", 0.5},
      {"0:0:1.5", 1.5 / 86400},
      {"1800/01/01", -36522},
      {"2004/02/29", 38046},
  };
  for (const auto& c : cases) {
    // A value far from every expected result, so a success that wrote nothing would show.
    double dt = -1e9;
    EXPECT_TRUE(ReadDateTime(Utf8ToSjis(c.text), dt)) << c.text;
    EXPECT_NEAR(dt, c.expected, 1e-9) << c.text;
  }
}

TEST(DateReading, RefusedForms) {
  for (const char* text : {"", " ", "abc", "2003", "2003/01", "2003/13/01", "2003/02/29", "2003/01/32", "0000/01/01",
                           "2003/01-19", "2003/01/19 24:00", "2003/01/19 10:60", "10", "10:", "2003/01/19T",
                           "2003/01/19 10:00 x", "12:00:00.1234", "1234567890/1/1"}) {
    // A refused text must leave the output as it was, so it stays 42.
    double dt = 42;
    EXPECT_FALSE(ReadDateTime(Utf8ToSjis(text), dt)) << text;
    EXPECT_EQ(dt, 42) << text;
  }
  double dt = 42;
  // Passed as raw bytes without conversion, so a lead byte 0x82 with no trail byte reaches the
  // reader.
  EXPECT_FALSE(ReadDateTime("2003/01/19\x82", dt));  // a lone lead byte
}

TEST(DateReading, SplitJoinAndWeekdayRoundTrip) {
  // Covers days before the epoch, day 0 itself and the last day of year 9999. Adding 0.75 gives
  // 18:00, and the split, the day number and the join must all reproduce the input.
  for (std::int64_t day : {-700000LL, -1LL, 0LL, 1LL, 37640LL, 2958465LL}) {
    TDateParts t;
    ASSERT_TRUE(SplitDateTime(static_cast<double>(day) + 0.75, t));
    EXPECT_EQ(t.hour, 18);
    EXPECT_EQ(DayNumber(t.year, t.month, t.day), day);
    EXPECT_DOUBLE_EQ(JoinDateTime(t), static_cast<double>(day) + 0.75);
  }
  TDateParts t;
  ASSERT_TRUE(SplitDateTime(2958465, t));  // the last day of year 9999
  EXPECT_EQ(FormatDate(t.year, t.month, t.day), "9999/12/31");
  EXPECT_EQ(WeekdayOf(37640), 0);  // 2003/01/19 was a Sunday
  // Day 0 is a Saturday (6) and day -1 a Friday (5), so the weekday also works for negative days.
  EXPECT_EQ(WeekdayOf(0), 6);
  EXPECT_EQ(WeekdayOf(-1), 5);
  EXPECT_FALSE(SplitDateTime(NAN, t));
  // NaN and a value beyond every representable date are refused.
  EXPECT_FALSE(SplitDateTime(1e300, t));
  EXPECT_EQ(FormatTime(0, 5, 9), "00:05:09");
}

}  // namespace
}  // namespace kiru
