// Date reading and the calendar arithmetic of date-times. The reading is
// done on a short ASCII image of the text (full-width forms and the kanji
// units folded to one byte each), so it allocates nothing: table sorting
// reads dates for every comparison.
#include "text/date_reading.h"

#include <cmath>
#include <cstdio>

#include "core/sjis.h"

namespace kiru {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::size_t kMaxUnits = 48;

// One byte standing for the character at text[i]: digits and the ASCII
// separators as they are, ' ' for blanks, 'Y' 'M' 'D' 'h' 'n' 's' for
// 年月日時分秒; 0 for anything else. len receives the character's length.
char FoldUnit(std::string_view text, std::size_t i, std::size_t& len) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  len = CharLen(text.data() + i, text.data() + text.size());
  if (len == 1) {
    if (c <= ' ') return ' ';
    if ((c >= '0' && c <= '9') || c == '/' || c == '-' || c == ':' || c == '.') return static_cast<char>(c);
    return c == 'T' || c == 't' ? 'T' : 0;
  }
  std::string_view ch = text.substr(i, 2);
  if (ch[0] == '\x82' && ch[1] >= '\x4F' && ch[1] <= '\x58') return static_cast<char>('0' + (ch[1] - '\x4F'));
  struct Fold {
    std::string_view from;
    char to;
  };
  static constexpr Fold kFolds[] = {
      {"　"_sj, ' '}, {"／"_sj, '/'}, {"－"_sj, '-'}, {"："_sj, ':'}, {"．"_sj, '.'}, {"年"_sj, 'Y'},
      {"月"_sj, 'M'}, {"日"_sj, 'D'}, {"時"_sj, 'h'}, {"分"_sj, 'n'}, {"秒"_sj, 's'},
  };
  for (const Fold& f : kFolds)
    if (ch == f.from) return f.to;
  return 0;
}

// The folded image of text; false when it holds a character that no
// date-time has, or is too long to be one.
bool FoldText(std::string_view text, char (&out)[kMaxUnits + 1], std::size_t& n) {
  n = 0;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    char u = FoldUnit(text, i, len);
    if (u == 0 || n == kMaxUnits) return false;
    out[n++] = u;
  }
  out[n] = 0;
  return true;
}

struct Scanner {
  const char* p;

  void SkipBlanks() {
    while (*p == ' ') ++p;
  }
  bool Take(char c) {
    if (*p != c) return false;
    ++p;
    return true;
  }
  // Up to nine digits; digits receives how many were read.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (*p >= '0' && *p <= '9') {
      if (++digits > 9) return false;
      value = value * 10 + (*p++ - '0');
    }
    SkipBlanks();
    return digits > 0;
  }
  bool Number(int& value) {
    int digits;
    return Number(value, digits);
  }
};

int FullYear(int year, int digits) {
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// The date after its first number: "/m/d", "-m/d" or "年m月d日".
bool ReadDateRest(Scanner& s, int first, int firstDigits, TDateParts& out) {
  int month = 0, day = 0;
  char sep = *s.p;
  if (sep == '/' || sep == '-') {
    ++s.p;
    if (!s.Number(month) || !s.Take(sep) || !s.Number(day)) return false;
  } else if (s.Take('Y')) {
    if (!s.Number(month) || !s.Take('M') || !s.Number(day) || !s.Take('D')) return false;
  } else {
    return false;
  }
  int year = FullYear(first, firstDigits);
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  out.year = year;
  out.month = month;
  out.day = day;
  return true;
}

// Milliseconds written as a decimal fraction of the second.
bool ReadMilliseconds(Scanner& s, int& msec) {
  int scale = 100, digits = 0;
  msec = 0;
  for (; *s.p >= '0' && *s.p <= '9'; ++s.p, ++digits, scale /= 10) msec += (*s.p - '0') * scale;
  return digits > 0 && digits <= 3;
}

// The time after its hour: ":m", ":m:s", ":m:s.zzz" or "時m分", "時m分s秒".
bool ReadTimeRest(Scanner& s, int hour, TDateParts& out) {
  int minute = 0, second = 0, msec = 0;
  if (s.Take(':')) {
    if (!s.Number(minute)) return false;
    if (s.Take(':')) {
      if (!s.Number(second)) return false;
      if (s.Take('.') && !ReadMilliseconds(s, msec)) return false;
    }
  } else if (s.Take('h')) {
    if (!s.Number(minute) || !s.Take('n')) return false;
    int value;
    if (s.Number(value)) {
      if (!s.Take('s')) return false;
      second = value;
    }
  } else {
    return false;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  out.hour = hour;
  out.minute = minute;
  out.second = second;
  out.msec = msec;
  s.SkipBlanks();
  return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from the civil date, counted in 400-year eras of 146097 days.
std::int64_t DayNumber(std::int64_t year, int month, int day) {
  std::int64_t y = month <= 2 ? year - 1 : year;
  std::int64_t era = FloorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

void CivilFromDayNumber(std::int64_t dayNumber, TDateParts& out) {
  std::int64_t z = dayNumber - 25569 + 719468;
  std::int64_t era = FloorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = yoe + era * 400 + (out.month <= 2 ? 1 : 0);
}

int WeekdayOf(std::int64_t dayNumber) {
  // Day 0 (1899-12-30) was a Saturday.
  return static_cast<int>(((dayNumber + 6) % 7 + 7) % 7);
}

bool SplitDateTime(double dateTime, TDateParts& out) {
  if (!std::isfinite(dateTime) || std::fabs(dateTime) > 365.2425 * 1e6) return false;
  auto ms = static_cast<std::int64_t>(std::llround(dateTime * static_cast<double>(kMsPerDay)));
  std::int64_t days = FloorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  CivilFromDayNumber(days, out);
  out.hour = static_cast<int>(rest / 3600000);
  out.minute = static_cast<int>(rest / 60000 % 60);
  out.second = static_cast<int>(rest / 1000 % 60);
  out.msec = static_cast<int>(rest % 1000);
  return true;
}

double JoinDateTime(const TDateParts& t) {
  std::int64_t ms = ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.msec;
  return static_cast<double>(DayNumber(t.year, t.month, t.day)) +
         static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

bool ReadDateTime(std::string_view text, double& dateTime) {
  char image[kMaxUnits + 1];
  std::size_t n;
  if (!FoldText(text, image, n)) return false;
  Scanner s{image};
  TDateParts t;
  int first, digits;
  if (!s.Number(first, digits)) return false;
  if (*s.p == ':' || *s.p == 'h') {
    if (!ReadTimeRest(s, first, t)) return false;
  } else {
    if (!ReadDateRest(s, first, digits, t)) return false;
    s.SkipBlanks();
    bool joined = s.Take('T');
    if (*s.p != 0 || joined) {
      int hour;
      if (!s.Number(hour) || !ReadTimeRest(s, hour, t)) return false;
    }
  }
  if (*s.p != 0) return false;
  dateTime = JoinDateTime(t);
  return true;
}

std::string FormatDate(std::int64_t year, int month, int day) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld/%02d/%02d", static_cast<long long>(year), month, day);
  return buf;
}

std::string FormatTime(int hour, int minute, int second) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

}  // namespace kiru
