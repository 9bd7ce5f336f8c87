// The directive formatter and the currency format. Numbers are written with
// std::to_chars, so neither a script's text nor the machine's locale ever
// steers the C library's formatting.
#include "text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "text/text_helpers.h"

namespace kiru {

namespace {

constexpr int kMaxSignificant = 18;  // what a long double holds

struct Directive {
  int index = -1;
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Digits at f[i], capped; -1 when there are none.
int ReadCount(std::string_view f, std::size_t& i) {
  if (i >= f.size() || f[i] < '0' || f[i] > '9') return -1;
  int n = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = std::min(n * 10 + (f[i] - '0'), kMaxFormatWidth);
  return n;
}

// The directive after a "%" at f[i - 1]; i ends after its type letter.
bool ParseDirective(std::string_view f, std::size_t& i, Directive& d) {
  int n = ReadCount(f, i);
  if (n >= 0 && i < f.size() && f[i] == ':') {
    d.index = n;
    ++i;
    n = -1;
  }
  if (n < 0) {
    if (i < f.size() && f[i] == '-') {
      d.left = true;
      ++i;
    }
    n = ReadCount(f, i);
  }
  d.width = n;
  if (i < f.size() && f[i] == '.') {
    ++i;
    d.precision = std::max(ReadCount(f, i), 0);
  }
  if (i >= f.size()) return false;
  char t = f[i++];
  d.type = static_cast<char>(t >= 'A' && t <= 'Z' ? t - 'A' + 'a' : t);
  return std::string_view("duxpfnegms").find(d.type) != std::string_view::npos;
}

bool SpecialNumber(Num v, std::string& out) {
  if (std::isnan(v)) {
    out = "NAN";
  } else if (std::isinf(v)) {
    out = v < 0 ? "-INF" : "INF";
  } else {
    return false;
  }
  return true;
}

// v rounded to decimals digits after the point; a negative zero loses its sign.
std::string Fixed(Num v, int decimals) {
  std::string out;
  if (SpecialNumber(v, out)) return out;
  char buf[5000 + kMaxFormatWidth];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.assign(buf, r.ptr);
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

// "," between groups of three digits of the whole part.
std::string Grouped(std::string text) {
  std::size_t begin = text[0] == '-' ? 1 : 0;
  std::size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  for (std::size_t at = end; at > begin + 3; at -= 3) text.insert(at - 3, 1, ',');
  return text;
}

// Mantissa and decimal exponent of v with digits significant digits.
void Scientific(Num v, int digits, std::string& mantissa, int& exponent) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t e = s.find('e');
  mantissa = std::string(s.substr(0, e));
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
}

// 1000 with 15 digits gives 1.00000000000000E+003.
std::string ExponentText(Num v, int digits) {
  std::string out;
  if (SpecialNumber(v, out)) return out;
  int exponent = 0;
  Scientific(v, digits, out, exponent);
  std::string e = std::to_string(std::abs(exponent));
  out += exponent < 0 ? "E-" : "E+";
  out.append(e.size() < 3 ? 3 - e.size() : 0, '0');
  return out + e;
}

void DropTrailingZeros(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
}

// The shorter of fixed and scientific with digits significant digits.
std::string GeneralText(Num v, int digits) {
  std::string out;
  if (SpecialNumber(v, out)) return out;
  if (v == 0) return "0";
  int exponent = 0;
  Scientific(v, digits, out, exponent);
  if (exponent >= digits || exponent < -5) {
    DropTrailingZeros(out);
    return out + "E" + std::to_string(exponent);
  }
  out = Fixed(v, digits - 1 - exponent);
  DropTrailingZeros(out);
  return out;
}

std::string IntegerText(std::uint64_t magnitude, bool negative, int minDigits, int base) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, base);
  std::string digits(buf, r.ptr);
  std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// The money format of Japanese settings: the yen sign (the byte 0x5C) in
// front, no decimals unless asked for.
std::string MoneyText(Num v, int decimals) {
  std::string fixed = Grouped(Fixed(v, decimals));
  if (fixed[0] == '-') return "-\\" + fixed.substr(1);
  return "\\" + fixed;
}

// Text cut to at most count characters.
std::string_view FirstChars(std::string_view text, int count) {
  std::size_t i = 0;
  for (; i < text.size() && count > 0; --count) i = CharStep(text, i);
  return text.substr(0, i);
}

std::string Apply(const Directive& d, std::string_view value) {
  Num v = ReadNumber(value);
  long long whole = ToInt64(v);
  auto bits = static_cast<std::uint64_t>(whole);
  bool negative = whole < 0;
  std::uint64_t magnitude = negative ? 0 - bits : bits;
  int p = d.precision;
  int significant = std::clamp(p < 0 ? 15 : p, 1, kMaxSignificant);
  switch (d.type) {
    case 'd': return IntegerText(magnitude, negative, p, 10);
    case 'u': return IntegerText(bits, false, p, 10);
    case 'x': return IntegerText(bits, false, p, 16);
    case 'p': return IntegerText(bits, false, 8, 16);
    case 'f': return Fixed(v, p < 0 ? 2 : p);
    case 'n': return Grouped(Fixed(v, p < 0 ? 2 : p));
    case 'e': return ExponentText(v, significant);
    case 'g': return GeneralText(v, significant);
    case 'm': return MoneyText(v, p < 0 ? 0 : p);
    default: return std::string(p < 0 ? value : FirstChars(value, p));
  }
}

}  // namespace

bool FormatValue(std::string_view format, std::string_view value, std::string& out) {
  out.clear();
  int next = 0;
  for (std::size_t i = 0; i < format.size();) {
    std::size_t pct = format.find('%', i);
    out.append(format.substr(i, pct - i));
    if (pct == std::string_view::npos) break;
    i = pct + 1;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Directive d;
    if (!ParseDirective(format, i, d)) return false;
    if (d.index >= 0) next = d.index;
    if (next++ != 0) return false;  // the value is the only argument
    std::string text = Apply(d, value);
    std::size_t pad = d.width > static_cast<int>(text.size()) ? d.width - text.size() : 0;
    if (!d.left) out.append(pad, ' ');
    out += text;
    if (d.left) out.append(pad, ' ');
    if (out.size() > kMaxTextBytes) return false;
  }
  return true;
}

std::string CurrencyText(Num n, bool decimals) {
  Num rounded = std::round(n * 10000) / 10000;
  return Grouped(Fixed(rounded, decimals ? 2 : 0));
}

}  // namespace kiru
