// The date and time commands (the clock, weekdays, date and time
// arithmetic, differences, the Japanese era calendar) and the number
// formatting commands.
#include "text/date_commands.h"

#include <time.h>

#include <cmath>
#include <cstdint>

#include "core/sjtext.h"
#include "text/date_reading.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace kiru {

namespace {

// Bound on each period part. It keeps part * 12 and part * 3600 well inside 64 bits before the
// range checks run.
constexpr std::int64_t kMaxPeriodPart = 1000000000000;  // far beyond every valid date

// Replaces the result's text but keeps the tag it already had.
void SetSoreValueOnly(TKiruBase& k, std::string s) { k.SetSore(Val{std::move(s), k.sore->tag}); }

// ------------------------------------------------------------ the clock

struct tm LocalNow() {
  time_t now = time(nullptr);
  struct tm t {};
  // localtime_r fills the caller's struct in the machine's local time zone.
  localtime_r(&now, &t);
  return t;
}

void CmdNow(TKiruBase& k, THashNode*) {
  struct tm t = LocalNow();
  k.SetSoreText(FormatTime(t.tm_hour, t.tm_min, t.tm_sec));
}

void CmdToday(TKiruBase& k, THashNode*) {
  struct tm t = LocalNow();
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers.
  k.SetSoreText(FormatDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
}

// Milliseconds since the machine started, wrapping at 2^32.
void CmdTickCount(TKiruBase& k, THashNode*) {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
  k.SetSoreNumber(static_cast<Num>(static_cast<std::uint32_t>(ms)));
}

// ------------------------------------------------------------ weekdays and eras

// The day number of the evaluated argument; raises with the weekday message.
std::int64_t PopWeekdayDate(TKiruBase& k) {
  std::string text = k.PopEvaluated().s;
  double dt;
  TDateParts t;
  // Text that is not a date, or a date-time outside SplitDateTime's range, raises with the text in
  // the message.
  if (!ReadDateTime(text, dt) || !SplitDateTime(dt, t))
    k.Raise("\"%s\"命令の引数に誤りがあります。：年月日の取得に失敗"_sj, {text});
  return DayNumber(t.year, t.month, t.day);
}

void CmdWeekday(TKiruBase& k, THashNode*) {
  static constexpr std::string_view kNames = "日月火水木金土"_sj;
  // Each name is one double-byte character, so weekday w takes bytes 2w and 2w+1, with 0 meaning
  // Sunday.
  k.SetSoreText(std::string(kNames.substr(WeekdayOf(PopWeekdayDate(k)) * 2, 2)));
}

void CmdWeekdayNumber(TKiruBase& k, THashNode*) { k.SetSoreNumber(WeekdayOf(PopWeekdayDate(k)) + 1); }

struct Era {
  std::int64_t from;  // first day, as year * 10000 + month * 100 + day
  std::string_view name;
  std::int64_t offset;  // year in era = year - offset
};

// Newest era first, so the first entry whose start is not after the date wins.
constexpr Era kEras[] = {
    {20190501, "令和"_sj, 2018}, {19890108, "平成"_sj, 1988}, {19261225, "昭和"_sj, 1925},
    {19120730, "大正"_sj, 1911}, {18690101, "明治"_sj, 1867},
};

// The era date, or empty text before 1869.
std::string EraText(const TDateParts& t) {
  // For example, 2019/04/30 gives key 20190430, which is below the first start. The next era
  // applies, with year 2019 - 1988 = 31.
  std::int64_t key = t.year * 10000 + t.month * 100 + t.day;
  for (const Era& e : kEras) {
    if (key < e.from) continue;
    std::int64_t year = t.year - e.offset;
    std::string out(e.name);
    // An era's first year is written as a word instead of 1.
    out += year == 1 ? std::string("元"_sj) : std::to_string(year);
    out += "年"_sj;
    out += std::to_string(t.month) + std::string("月"_sj) + std::to_string(t.day) + std::string("日"_sj);
    return out;
  }
  return {};
}

void CmdToEra(TKiruBase& k, THashNode* cmd) {
  std::string text = k.PopEvaluated().s;
  double dt;
  TDateParts t;
  if (!ReadDateTime(text, dt) || !SplitDateTime(dt, t))
    k.Raise("\"%s\"命令の引数に誤りがあります。日付に変換出来ません。"_sj, {cmd->name});
  k.SetSoreText(EraText(t));
}

// ------------------------------------------------------------ arithmetic

struct Period {
  bool subtract = false;
  std::int64_t part[3] = {0, 0, 0};
};

// "Y/M/D" or "h:m:s" with an optional sign; missing parts are 0.
Period ReadPeriod(std::string_view text, std::string_view separator) {
  Period p;
  std::string rest(Trim(text));
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
    p.subtract = rest[0] == '-';
    rest.erase(0, 1);
  }
  for (std::int64_t& part : p.part) {
    auto [before, after] = CutAtDelimiter(separator, rest);
    part = ReadIntegerText(before, 0);
    rest = std::move(after);
  }
  return p;
}

[[noreturn]] void InvalidDate(TKiruBase& k) { k.Raise("日付の指定が範囲を超えています。"_sj); }

double PopBaseDate(TKiruBase& k) {
  std::string text(Trim(k.PopEvaluated().s));
  double dt;
  if (!ReadDateTime(text, dt)) k.Raise("\"%s\"は日付として読めません。"_sj, {text});
  return dt;
}

// Months are carried into years, the day is kept within the month, then
// the days are added to the day number, so any period costs the same.
std::int64_t AddToDate(TKiruBase& k, const TDateParts& base, const Period& p) {
  // Any part beyond ±kMaxPeriodPart raises before the multiplications.
  for (std::int64_t part : p.part)
    if (part > kMaxPeriodPart || part < -kMaxPeriodPart) InvalidDate(k);
  std::int64_t sign = p.subtract ? -1 : 1;
  // From 2024/01/31 plus "0/1/0": months = 2024*12 + 0 + 1 = 24289, so year 2024 and month 2. The
  // day becomes min(31, 29) = 29, giving 2024/02/29.
  std::int64_t months = base.year * 12 + (base.month - 1) + sign * (p.part[0] * 12 + p.part[1]);
  // Rounds toward minus infinity, so a negative month count still leaves the month in 1 to 12.
  std::int64_t year = months >= 0 ? months / 12 : -((-months + 11) / 12);
  int month = static_cast<int>(months - year * 12) + 1;
  // Subtracting into a year before 1900 raises its own message. Any other year outside 1 to 9999
  // raises the range message.
  if (p.subtract && year < 1900) k.Raise("1900年以下は計算できません。"_sj);
  if (year > 9999 || year < 1) InvalidDate(k);
  int day = std::min(base.day, DaysInMonth(year, month));
  // Days are added last, so "0/1/1" from 2024/01/31 gives 2024/03/01.
  return DayNumber(year, month, day) + sign * p.part[2];
}

void CmdAddDate(TKiruBase& k, THashNode*) {
  // The period is the last argument, so it is popped before the base date.
  Period p = ReadPeriod(k.PopEvaluated().s, "/");
  TDateParts t;
  if (!SplitDateTime(PopBaseDate(k), t)) InvalidDate(k);
  std::int64_t day = AddToDate(k, t, p);
  // Adding days can leave years 1 to 9999 again, so the result is checked once more.
  if (!SplitDateTime(static_cast<double>(day), t) || t.year < 1 || t.year > 9999) InvalidDate(k);
  SetSoreValueOnly(k, FormatDate(t.year, t.month, t.day));
}

void CmdAddTime(TKiruBase& k, THashNode*) {
  Period p = ReadPeriod(k.PopEvaluated().s, ":");
  TDateParts t;
  if (!SplitDateTime(PopBaseDate(k), t)) InvalidDate(k);
  // Only the base's time of day is used; its date is dropped.
  std::int64_t base[3] = {t.hour, t.minute, t.second};
  for (int i = 0; i < 3; ++i) {
    // When adding, each base field plus its part must stay below 65536. When subtracting, only the
    // ±kMaxPeriodPart bound applies.
    bool tooLarge = p.subtract ? p.part[i] > kMaxPeriodPart || p.part[i] < -kMaxPeriodPart
                               : base[i] + p.part[i] >= 65536 || p.part[i] < -kMaxPeriodPart;
    if (tooLarge) k.Raise("時間の指定が範囲を超えています。"_sj);
  }
  std::int64_t sign = p.subtract ? -1 : 1;
  std::int64_t seconds =
      base[0] * 3600 + base[1] * 60 + base[2] + sign * (p.part[0] * 3600 + p.part[1] * 60 + p.part[2]);
  // Wraps into one day. 23:30:00 plus "1:0:0" is 88200 seconds, which wraps to 1800, that is
  // 00:30:00. Negative totals wrap upward the same way.
  seconds = ((seconds % 86400) + 86400) % 86400;
  SetSoreValueOnly(k, FormatTime(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                                 static_cast<int>(seconds % 60)));
}

// The difference of the two evaluated date-times in milliseconds.
std::int64_t PopDifference(TKiruBase& k) {
  // Arguments come off in reverse, so the result is the first argument minus the second.
  std::string subtrahend(Trim(k.PopEvaluated().s));
  std::string minuend(Trim(k.PopEvaluated().s));
  double a, b;
  if (!ReadDateTime(minuend, a) || !ReadDateTime(subtrahend, b)) k.Raise("日時の指定が不正です。"_sj);
  return std::llround(a * 86400000.0) - std::llround(b * 86400000.0);
}

// Integer division truncates toward zero, so -1.5 days gives -1.
void CmdDayDifference(TKiruBase& k, THashNode*) { k.SetSoreNumber(static_cast<Num>(PopDifference(k) / 86400000)); }

void CmdSecondDifference(TKiruBase& k, THashNode*) {
  std::int64_t ms = PopDifference(k);
  // Rounds half away from zero: 1500 ms gives 2 and -1500 ms gives -2.
  k.SetSoreNumber(static_cast<Num>(ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000)));
}

// ------------------------------------------------------------ numbers

void CmdCurrency(TKiruBase& k, THashNode*) {
  Val v = k.PopEvaluated();
  // Whether the written value has a decimal point is passed along with its number.
  SetSoreValueOnly(k, CurrencyText(v.Number(), v.s.find('.') != std::string::npos));
}

void CmdFormat(TKiruBase& k, THashNode* cmd) {
  std::string format = k.PopEvaluated().s;
  std::string value = k.PopEvaluated().s;
  std::string out;
  if (!FormatValue(format, value, out)) k.Raise("\"%s\"は、文法が正しくないため、実行できません。"_sj, {cmd->name});
  k.SetSoreText(std::move(out));
}

void PadLeft(TKiruBase& k, THashNode* cmd, char fill) {
  // The width is the last argument, so it is popped before the text.
  long long width = ToInt64(k.PopNumber());
  std::string text = k.PopEvaluated().s;
  if (width > static_cast<long long>(kMaxTextBytes)) k.ArgError(cmd);
  // Width counts bytes, so a double-byte character counts two. "42" at width 5 with '0' becomes
  // "00042"; a text already as wide, or a negative width, is left unchanged.
  if (width > static_cast<long long>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
  SetSoreValueOnly(k, std::move(text));
}

void CmdAlignRight(TKiruBase& k, THashNode* cmd) { PadLeft(k, cmd, ' '); }
void CmdZeroFill(TKiruBase& k, THashNode* cmd) { PadLeft(k, cmd, '0'); }

// Each row gives a command's name, its argument pattern, a number and its handler.
const TRow kDateRows[] = {
    {"今"_sj, "", 34, CmdNow},
    {"今日"_sj, "", 35, CmdToday},
    {"曜日"_sj, "?の"_sj, 142, CmdWeekday},
    {"曜日を数値で得る"_sj, "?の"_sj, 376, CmdWeekdayNumber},
    {"日付加算"_sj, "?に,?を"_sj, 303, CmdAddDate},
    {"時間加算"_sj, "?に,?を"_sj, 302, CmdAddTime},
    {"日数差"_sj, "?と,?の"_sj, 304, CmdDayDifference},
    {"秒差"_sj, "?と,?の"_sj, 305, CmdSecondDifference},
    {"システム時間"_sj, "", 377, CmdTickCount},
    {"和暦に変換"_sj, "?を"_sj, 389, CmdToEra},
    {"通貨形式に変換"_sj, "?を"_sj, 173, CmdCurrency},
    {"指定形式に変換"_sj, "?を,?の"_sj, 293, CmdFormat},
    {"右寄せ"_sj, "?を,?桁で"_sj, 174, CmdAlignRight},
    {"ゼロで埋める"_sj, "?を,?桁の"_sj, 175, CmdZeroFill},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const TRow> DateLibrary() { return kDateRows; }

}  // namespace kiru
