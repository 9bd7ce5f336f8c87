// Fuzz target: the date reading. Whatever the text, reading it must end
// without fault; a text that reads as a date-time must name a real day and
// time, and that day written as "yyyy/mm/dd" and its time as "hh:nn:ss" must
// read back to the same date-time (to the millisecond dropped by the form).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/date_reading.h"

namespace {

void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  double dt = 0;
  if (!kiru::ReadDateTime(text, dt)) return 0;
  kiru::TDateParts t;
  if (!kiru::SplitDateTime(dt, t)) Fail("unsplittable date-time", text);
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > kiru::DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    Fail("no real day or time", text);
  std::string written = kiru::FormatDate(t.year, t.month, t.day) + " " + kiru::FormatTime(t.hour, t.minute, t.second);
  double back = 0;
  if (!kiru::ReadDateTime(written, back)) Fail("written form unreadable", written);
  if (std::fabs(back - dt) > 1.0 / 86400) Fail("written form reads differently", written);
  return 0;
}
