// Date-times and their text forms. A date-time is a count of days since
// 1899-12-30 00:00 (the whole part, rounded down) plus the time of day as
// the fraction. The proleptic Gregorian calendar is used throughout; no
// locale of the machine is consulted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiru {

// Reads a date "y/m/d" or "y-m-d" (also 2003年1月19日), optionally followed
// by a time "h:m" or "h:m:s" (also with milliseconds ".zzz", or written
// 10時30分15秒), or a time alone, which falls on day 0. Full-width digits
// and separators are read like their ASCII forms, a "T" may join date and
// time, and blanks around the parts are ignored. A year written with one or
// two digits is taken as 1930 to 2029. False when the text is no date-time
// or names a day or time that does not exist (2003/02/29, 24:00).
bool ReadDateTime(std::string_view text, double& dateTime);

struct TDateParts {
  std::int64_t year = 1899;
  int month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);
// Day number (days since 1899-12-30) of a valid date, and back.
std::int64_t DayNumber(std::int64_t year, int month, int day);
void CivilFromDayNumber(std::int64_t dayNumber, TDateParts& out);
// 0 for Sunday to 6 for Saturday.
int WeekdayOf(std::int64_t dayNumber);

// Splits a date-time to the millisecond; false when it is not finite or
// lies beyond the years -999999 to 999999.
bool SplitDateTime(double dateTime, TDateParts& out);
double JoinDateTime(const TDateParts& parts);

// "yyyy/mm/dd" and "hh:nn:ss".
std::string FormatDate(std::int64_t year, int month, int day);
std::string FormatTime(int hour, int minute, int second);

}  // namespace kiru
