/*
 * Interns type tags and converts between text and numbers. Tags live in one process-wide set whose
 * elements never move, so a tag is a stable pointer that compares by identity. ReadNumber tries
 * three steps in order: an exact read of plain digits, an early 0 for text that cannot start a
 * number, and otherwise a folded copy (full-width forms mapped to ASCII, commas removed) that
 * ReadFolded parses as "$" hexadecimal or a sign with the longest decimal prefix. AppendNumber
 * writes whole numbers below 10^15 exactly and other values with 15 significant digits, putting an
 * exponent only after a point, which is the form ReadNumber reads.
 */
#include "value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_set>

namespace kiru {

namespace {
// Transparent hashing lets find take a string_view without building a std::string.
struct SvHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
std::unordered_set<std::string, SvHash, std::equal_to<>>& TagSet() {
  // Allocated once and never destroyed, so interned pointers stay valid even during static
  // destruction; built on first use, before the tag constants below need it.
  static auto* set = new std::unordered_set<std::string, SvHash, std::equal_to<>>();
  return *set;
}
}  // namespace

// Nodes of an unordered_set keep their address across rehashing, so equal texts always give the
// same fixed pointer.
Tag Intern(std::string_view tag) {
  auto& set = TagSet();
  auto it = set.find(tag);
  if (it == set.end()) it = set.emplace(tag).first;
  return &*it;
}

const Tag kTagE = Intern("e");
const Tag kTagS = Intern("s");
const Tag kTagHS = Intern("hs");
const Tag kTagEmpty = Intern("");

namespace {

// Full-width digits, signs and letters that matter to a number, folded to
// their half-width forms (a subset of the width mapping: what can change
// the reading of a number).
int FullWidthToAscii(unsigned char a, unsigned char b) {
  // The lead and trail bytes form one code that is matched against ranges and single codes; -1
  // means the pair does not affect a number.
  unsigned code = (a << 8) | b;
  if (code >= 0x824F && code <= 0x8258) return '0' + (code - 0x824F);
  if (code >= 0x8260 && code <= 0x8279) return 'A' + (code - 0x8260);
  if (code >= 0x8281 && code <= 0x829A) return 'a' + (code - 0x8281);
  switch (code) {
    case 0x8140: return ' ';
    case 0x817B: return '+';
    case 0x817C: return '-';
    case 0x8144: return '.';
    case 0x8143: return ',';
    case 0x8190: return '$';
    default: return -1;
  }
}

bool IsBlankOrControl(unsigned char c) { return c <= ' '; }

// Reads text already folded to ASCII with commas removed; anything it cannot read gives 0.
Num ReadFolded(std::string_view s) {
  // trim blanks and control characters at both ends
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  s = s.substr(b, e - b);
  if (s.empty()) return 0;
  // Every character after "$" must be a hex digit or the whole text reads 0, e.g. "$1F" gives 31
  // and "$1G" gives 0; "-$1F" takes the decimal path and also reads 0.
  if (s[0] == '$') {
    if (s.size() == 1) return 0;
    unsigned long long v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      char c = s[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return 0;
      v = v * 16 + d;
    }
    return static_cast<Num>(v);
  }
  std::size_t i = 0;
  Num sign = 1;
  if (s[i] == '+' || s[i] == '-') {
    if (s[i] == '-') sign = -1;
    ++i;
  }
  std::size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  bool digits = i > start;
  bool simple = true;
  // An exponent is read only after a point: "1e5" reads 1, "1.e5" reads 100000, and "1.5e" ignores
  // the bare "e" and reads 1.5.
  if (i < s.size() && s[i] == '.') {
    simple = false;
    ++i;
    std::size_t fraction = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    digits = digits || i > fraction;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      std::size_t k = j;
      while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
      if (k > j) i = k;
    }
  }
  if (!digits) return 0;
  // Up to 18 integer digits fit in long long without overflow, so they are summed exactly; longer
  // or fractional text goes to strtold.
  if (simple && i - start <= 18) {
    long long v = 0;
    for (std::size_t k = start; k < i; ++k) v = v * 10 + (s[k] - '0');
    return sign * static_cast<Num>(v);
  }
  // Only the matched span is copied, without its sign, so strtold sees nothing after the number;
  // the sign is applied afterwards.
  std::string buf(s.substr(start, i - start));
  return sign * std::strtold(buf.c_str(), nullptr);
}

}  // namespace

Num ReadNumber(std::string_view text) {
  if (text.empty()) return 0;
  // Fast path: plain ASCII digits with an optional sign, nothing else.
  {
    std::size_t i = 0, n = text.size();
    bool neg = false;
    // Only "-" is taken here; "+", blanks, commas or more than 18 digits fall through to the later
    // paths, and "-" alone skips this block.
    if (text[0] == '-') neg = true, i = 1;
    if (i < n && n - i <= 18) {
      long long v = 0;
      std::size_t k = i;
      for (; k < n; ++k) {
        char c = text[k];
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
      }
      if (k == n) return neg ? -static_cast<Num>(v) : static_cast<Num>(v);
    }
  }
  // A text that starts with no sign, digit, "." or "$" reads as 0 at once,
  // without copying it (long texts are often measured this way).
  {
    // Blanks, control characters and commas, ASCII or full-width, are skipped, and the first other
    // character decides; a full-width character outside the mapping becomes 'x', so e.g. "abc"
    // gives 0 here.
    std::size_t i = 0;
    while (i < text.size()) {
      unsigned char c = text[i];
      if (c <= ' ' || c == ',') {
        ++i;
        continue;
      }
      if (IsLead(c) && i + 1 < text.size()) {
        int a = FullWidthToAscii(c, static_cast<unsigned char>(text[i + 1]));
        if (a == ' ' || a == ',') {
          i += 2;
          continue;
        }
        c = a < 0 ? 'x' : static_cast<unsigned char>(a);
      }
      if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '$')) return 0;
      break;
    }
  }
  // General path: fold full-width characters in the first 254 bytes and
  // drop every ",". Beyond them only what can still belong to a number is
  // copied; one further character marks that the text goes on.
  std::string folded;
  // A pair starting at byte 253 is still taken whole, since its check uses the full size, so the
  // tail loop may start at 255.
  std::size_t limit = text.size() < 254 ? text.size() : 254;
  folded.reserve(limit + 32);
  std::size_t i = 0;
  while (i < limit) {
    unsigned char c = text[i];
    if (IsLead(c) && i + 1 < text.size()) {
      int a = FullWidthToAscii(c, static_cast<unsigned char>(text[i + 1]));
      // A full-width comma is dropped like an ASCII one; unmapped pairs are copied unchanged and
      // end the decimal scan in ReadFolded.
      if (a == ',') {
      } else if (a >= 0) {
        folded.push_back(static_cast<char>(a));
      } else {
        folded.append(text.substr(i, 2));
      }
      i += 2;
      continue;
    }
    if (c != ',') folded.push_back(static_cast<char>(c));
    ++i;
  }
  // ASCII hex letters are kept so a long "$" value goes on; at the first other character one
  // marker is pushed only if anything but blanks follows, which makes a hex text read 0 and ends a
  // decimal one.
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ',') continue;
    bool numeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' || c == '+' || c == '-';
    if (numeric) {
      folded.push_back(c);
      continue;
    }
    std::size_t k = i;
    while (k < text.size() && static_cast<unsigned char>(text[k]) <= ' ') ++k;
    // A blank that has more text after it becomes 'x' so the trim in ReadFolded cannot remove it.
    if (k < text.size()) folded.push_back(static_cast<unsigned char>(c) <= ' ' ? 'x' : c);
    break;
  }
  return ReadFolded(folded);
}

void AppendNumber(std::string& out, Num n) {
  // Also covers -0, which prints as "0".
  if (n == 0) {
    out.push_back('0');
    return;
  }
  if (std::isnan(n)) {
    out += "NAN";
    return;
  }
  if (std::isinf(n)) {
    out += n < 0 ? "-INF" : "INF";
    return;
  }
  // Whole numbers in this range are written digit by digit from the end of buf, e.g. -42 gives
  // "-42".
  if (n > -1e15L && n < 1e15L) {
    long long whole = static_cast<long long>(n);
    if (static_cast<Num>(whole) == n) {
      char buf[24];
      char* e = buf + sizeof buf;
      char* p = e;
      unsigned long long u =
          whole < 0 ? 0ull - static_cast<unsigned long long>(whole) : static_cast<unsigned long long>(whole);
      do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
      } while (u);
      if (whole < 0) *--p = '-';
      out.append(p, e);
      return;
    }
  }
  // General format with 15 significant digits: fixed when the exponent is
  // from -5 to 14, otherwise scientific as d.dddE[-]x.
  char buf[64];
  // One digit before the point and 14 after give 15 significant digits; trailing zeros are trimmed
  // below, e.g. 1.5 gives digits "15" and exp 0.
  int len = std::snprintf(buf, sizeof buf, "%.14Le", n);
  // buf: [-]d.dddddddddddddde[+-]xx
  std::string_view sv(buf, static_cast<std::size_t>(len));
  std::size_t epos = sv.find('e');
  int exp = std::atoi(buf + epos + 1);
  bool neg = buf[0] == '-';
  std::string digits;
  for (std::size_t k = neg ? 1 : 0; k < epos; ++k)
    if (buf[k] != '.') digits.push_back(buf[k]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (neg) out.push_back('-');
  // e.g. 1e20 gives "1.0E20" and 1.5e-7 gives "1.5E-7".
  if (exp >= 15 || exp < -5) {
    // The mantissa always has a ".": the numeric reading takes an exponent
    // only after one, so "1E20" would read back as 1.
    out.push_back(digits[0]);
    out.push_back('.');
    if (digits.size() > 1)
      out.append(digits, 1);
    else
      out.push_back('0');
    out.push_back('E');
    char eb[16];
    auto r = std::to_chars(eb, eb + sizeof eb, exp);
    out.append(eb, r.ptr);
    return;
  }
  // e.g. 0.00123 has exp -3 and digits "123", so "0." is followed by two zeros and then "123".
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
    return;
  }
  // e.g. 1234.5 has exp 3 and digits "12345", so 4 integer digits give "1234.5".
  std::size_t intDigits = static_cast<std::size_t>(exp) + 1;
  // A value that rounds to a whole number at 15 digits, such as 123.0000000000001 with digits
  // "123", is written without a point.
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
    return;
  }
  out.append(digits, 0, intDigits);
  out.push_back('.');
  out.append(digits, intDigits);
}

std::string FormatNumber(Num n) {
  std::string s;
  AppendNumber(s, n);
  return s;
}

int ToInt(Num n) {
  // NaN gives 0; values beyond the 32-bit range saturate, and others truncate towards zero, e.g.
  // -2.7 gives -2.
  if (std::isnan(n)) return 0;
  if (n >= 2147483647.0L) return 2147483647;
  if (n <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<int>(n);
}

long long ToInt64(Num n) {
  if (std::isnan(n)) return 0;
  // The bounds are ±9.2e18, so any value from there to the true 64-bit limit already saturates.
  if (n >= 9.2e18L) return std::numeric_limits<long long>::max();
  if (n <= -9.2e18L) return std::numeric_limits<long long>::min();
  return static_cast<long long>(n);
}

// Unlike ReadNumber, only spaces and tabs are trimmed, the whole text must match, and an exponent
// needs no point: "1e5" gives 100000 and "+.5" gives 0.5, while "." or "1e" give false and leave
// out unchanged.
bool ReadStrictDecimal(std::string_view s, Num& out) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  s = s.substr(b, e - b);
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t d0 = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  bool digits = i > d0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t f0 = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    digits = digits || i > f0;
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t x0 = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == x0) return false;
  }
  if (i != s.size()) return false;
  // strtold needs a NUL-terminated copy.
  std::string buf(s);
  out = std::strtold(buf.c_str(), nullptr);
  return true;
}

}  // namespace kiru
