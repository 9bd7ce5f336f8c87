/*
 * Compiles a wildcard pattern into a list of items, with bracket sets held in sets_, and matches
 * subjects against it. The constructor parses the pattern, requires every repeated set to be
 * followed by a plain character, and notes the first star. Each match calls Prepare to index the
 * subject's characters and then Run, a single forward pass. At a star that is not at the end, Run
 * has FillRows work out backwards where the remaining items can match, and the star jumps to the
 * first such position. Those rows are built once per subject and reset by Prepare.
 */
#include "text/wildcard.h"

#include <algorithm>
#include <cstring>

#include "core/sjis.h"

namespace kiru {

namespace {

constexpr std::size_t kMaxCountedLength = 999;

// The code of the character at p: its byte, or lead * 256 + trail.
unsigned CodeAt(std::string_view s, std::size_t i, std::size_t len) {
  unsigned b0 = static_cast<unsigned char>(s[i]);
  return len == 2 ? b0 * 256 + static_cast<unsigned char>(s[i + 1]) : b0;
}

std::size_t NextChar(std::string_view s, std::size_t i) { return i + CharLen(s.data() + i, s.data() + s.size()); }

// Splits an alternatives text at every "|"; an empty last part adds nothing.
std::vector<std::string> SplitAlternatives(std::string_view body) {
  std::vector<std::string> parts;
  std::size_t start = 0, i = 0;
  while (i < body.size()) {
    std::size_t next = NextChar(body, i);
    if (next == i + 1 && body[i] == '|') {
      parts.emplace_back(body.substr(start, i - start));
      start = next;
    }
    i = next;
  }
  // Example: "a||b" gives "a", "" and "b"; "a|" gives only "a"; an empty body gives no
  // alternatives.
  if (start < body.size()) parts.emplace_back(body.substr(start));
  return parts;
}

// For k = 0 .. m - 1: the first shortest alternative among those after k
// (lengths below 999 only), or the one at k, moves to the front.
void ReorderAlternatives(std::vector<std::string>& alts) {
  const std::size_t m = alts.size();
  // Each chosen alternative moves to index 0, not to index k. Example: "abc", "a", "ab" becomes
  // "a", "abc", "ab", then "ab", "a", "abc", and finally "abc", "ab", "a".
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t chosen = k, best = kMaxCountedLength;
    for (std::size_t j = k + 1; j < m; ++j) {
      if (alts[j].size() < best) {
        best = alts[j].size();
        chosen = j;
      }
    }
    std::rotate(alts.begin(), alts.begin() + static_cast<std::ptrdiff_t>(chosen),
                alts.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
  }
}

}  // namespace

TWildcard::TWildcard(std::string_view pattern) {
  Parse(pattern);
  CheckRepetitions();
  // firstStar_ keeps its maximum value when there is no star; FillRows, the only place that reads
  // it, is reached only from a star.
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].kind == kStar) {
      firstStar_ = k;
      break;
    }
  }
}

void TWildcard::Parse(std::string_view p) {
  auto addChar = [this](std::string_view c) {
    Item item{kChar};
    item.len = static_cast<std::uint8_t>(c.size());
    std::memcpy(item.ch, c.data(), c.size());
    items_.push_back(item);
  };
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t next = NextChar(p, i);
    // A double-byte character is always literal, even when its trail byte equals a special
    // character.
    if (next == i + 2) {
      addChar(p.substr(i, 2));
      i = next;
      continue;
    }
    switch (p[i]) {
      case '#': items_.push_back({kDigit}); break;
      case '(': items_.push_back({kOpen}); break;
      case ')': items_.push_back({kClose}); break;
      case '*': items_.push_back({kStar}); break;
      case '?': items_.push_back({kQuestion}); break;
      case '[': next = ParseSet(p, i + 1); break;
      case '\\':
        // A backslash at the very end of the pattern adds nothing.
        if (next >= p.size()) break;
        i = next;
        next = NextChar(p, i);
        if (next == i + 1 && p[i] == 'n') {
          // \n stands for the pair CR LF, so it consumes two subject characters.
          addChar("\r");
          addChar("\n");
        } else if (next == i + 1 && p[i] == 't') {
          addChar("\t");
        } else {
          addChar(p.substr(i, next - i));
        }
        break;
      default: addChar(p.substr(i, 1));
    }
    i = next;
  }
}

// Reads a bracket set whose body starts at i; returns the offset after it.
std::size_t TWildcard::ParseSet(std::string_view p, std::size_t i) {
  Set set;
  if (i < p.size() && p[i] == '!') {
    set.negate = true;
    ++i;
  }
  if (i < p.size() && (p[i] == '*' || p[i] == '+' || p[i] == '='))
    set.repeat = p[i++] == '*' ? 1 : p[i - 1] == '+' ? 2 : 3;
  if (set.repeat == 3) {
    std::size_t close = i;
    while (close < p.size() && p[close] != ']') close = NextChar(p, close);
    set.alternatives = SplitAlternatives(p.substr(i, close - i));
    ReorderAlternatives(set.alternatives);
    i = close < p.size() ? close + 1 : close;
  } else {
    while (i < p.size() && p[i] != ']') {
      std::size_t next = NextChar(p, i);
      unsigned c = CodeAt(p, i, next - i);
      bool single = next == i + 1;
      i = next;
      if (i < p.size() && p[i] == '-') {
        ++i;
        unsigned d = c;
        if (i < p.size()) {
          next = NextChar(p, i);
          d = CodeAt(p, i, next - i);
          i = next;
        }
        // The ends are ordered, so "[z-a]" equals "[a-z]"; a "-" at the very end of the pattern
        // gives a range of one character.
        set.ranges.push_back({std::min(c, d), std::max(c, d)});
      } else if (single && c == '\\') {
        char after = i < p.size() ? p[i] : '\0';
        // \n covers codes 10 through 13 and \t covers code 9.
        if (after == 'n')
          set.ranges.push_back({10, 13});
        else if (after == 't')
          set.ranges.push_back({9, 9});
        else
          throw ETextEngine("ワイルドカードの[ ]中で\\記号を使うときは、\\t,\\nしか許されていません。"_sj.data());
      } else {
        set.ranges.push_back({c, c});
      }
    }
    if (i < p.size()) ++i;
  }
  Item item{kSet};
  item.set = static_cast<int>(sets_.size());
  sets_.push_back(std::move(set));
  items_.push_back(item);
  return i;
}

// A repeated set stops at the character that follows it (past one
// parenthesis); anything else after it is not allowed.
void TWildcard::CheckRepetitions() {
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].kind != kSet) continue;
    Set& set = sets_[static_cast<std::size_t>(items_[k].set)];
    if (set.repeat != 1 && set.repeat != 2) continue;
    std::size_t j = k + 1;
    // One parenthesis may sit between the set and its stop character. With two in a row, j lands
    // on a parenthesis and the pattern is rejected.
    if (j < items_.size() && (items_[j].kind == kOpen || items_[j].kind == kClose)) ++j;
    if (j >= items_.size()) continue;
    if (items_[j].kind != kChar)
      throw ETextEngine("ワイルドカード[*...]に続けてワイルドカードを書くことは出来ません。"_sj.data());
    // RunEnd and FillSetRow end a run at this character even when it is a member; the run never
    // backtracks.
    set.stop = static_cast<int>(j);
  }
}

void TWildcard::Prepare(std::string_view subject) {
  subject_ = subject;
  offsets_.clear();
  for (std::size_t i = 0; i < subject.size(); i = NextChar(subject, i))
    offsets_.push_back(static_cast<std::uint32_t>(i));
  // offsets_ holds count_ + 1 entries, so offsets_[i + 1] - offsets_[i] is the byte length of
  // character i for every i below count_.
  offsets_.push_back(static_cast<std::uint32_t>(subject.size()));
  count_ = offsets_.size() - 1;
  rowsReady_ = false;
}

bool TWildcard::SameChar(const Item& item, std::size_t i) const {
  // Positions at or past the end never match, including the position count_ + 1 that "?" can
  // produce.
  return i < count_ && offsets_[i + 1] - offsets_[i] == item.len &&
         std::memcmp(subject_.data() + offsets_[i], item.ch, item.len) == 0;
}

bool TWildcard::IsMember(const Set& set, std::size_t i) const {
  if (i >= count_) return false;
  unsigned code = CodeAt(subject_, offsets_[i], offsets_[i + 1] - offsets_[i]);
  bool in = std::any_of(set.ranges.begin(), set.ranges.end(),
                        [code](const Range& r) { return code >= r.lo && code <= r.hi; });
  return in != set.negate;
}

std::size_t TWildcard::RunEnd(const Set& set, std::size_t i) const {
  while (i < count_) {
    if (set.stop >= 0 && SameChar(items_[static_cast<std::size_t>(set.stop)], i)) break;
    if (!IsMember(set, i)) break;
    ++i;
  }
  return i;
}

std::size_t TWildcard::Step(std::size_t k, std::size_t i) const {
  const Item& item = items_[k];
  switch (item.kind) {
    case kChar: return SameChar(item, i) ? i + 1 : kFail;
    // "?" never fails: at the end of the subject it moves to count_ + 1. Match then fails, while
    // MatchPrefix clamps the position, so "a?" matches a prefix of "a" but not all of "a".
    case kQuestion: return std::min(i + 1, count_ + 1);
    case kDigit: return i < count_ && subject_[offsets_[i]] >= '0' && subject_[offsets_[i]] <= '9' ? i + 1 : kFail;
    case kSet: break;
    default: return i;
  }
  const Set& set = sets_[static_cast<std::size_t>(item.set)];
  switch (set.repeat) {
    case 0: return IsMember(set, i) ? i + 1 : kFail;
    case 1: return RunEnd(set, i);
    case 2: {
      std::size_t e = RunEnd(set, i);
      return e > i ? e : kFail;
    }
    default: break;
  }
  // Alternatives are tried in their stored order and the first that fits wins. An empty
  // alternative matches without consuming, even at the end.
  for (const std::string& alt : set.alternatives) {
    if (alt.empty()) return i;
    if (i >= count_) continue;
    std::size_t from = offsets_[i];
    if (subject_.compare(from, alt.size(), alt) != 0) continue;
    // The alternative must end where a subject character ends.
    std::size_t j = i;
    while (j < count_ && offsets_[j] < from + alt.size()) ++j;
    // An alternative that would end inside a double-byte character of the subject is skipped.
    if (offsets_[j] == from + alt.size()) return j;
  }
  return kFail;
}

bool TWildcard::EndsWithCapture(std::size_t k) const { return k + 2 == items_.size() && items_[k + 1].kind == kClose; }

// Works backwards from the end of the pattern: row k tells, for every
// subject position, whether items k.. match from there. Only the rows that
// follow a star are kept; the forward pass needs nothing else.
void TWildcard::FillRows() {
  const std::size_t width = count_ + 2;
  rows_.resize(items_.size() + 1);
  std::vector<std::uint8_t> next(width, 1), row(width);
  // next starts all 1 because after the last item every position succeeds; Match checks the end
  // itself.
  for (std::size_t k = items_.size(); k-- > firstStar_ + 1;) {
    row.assign(width, 0);
    const Item& item = items_[k];
    if (item.kind == kStar) {
      if (k + 1 == items_.size() || EndsWithCapture(k)) {
        std::fill(row.begin(), row.end(), 1);
      } else {
        std::uint8_t any = 0;
        // A star may stop at any position from i to count_, so its row is the running OR of next
        // from the right; row[count_ + 1] stays 0.
        for (std::size_t i = count_ + 1; i-- > 0;) row[i] = any = any | next[i];
      }
    } else if (item.kind == kSet && (sets_[static_cast<std::size_t>(item.set)].repeat == 1 ||
                                     sets_[static_cast<std::size_t>(item.set)].repeat == 2)) {
      FillSetRow(k, next, row);
    } else {
      for (std::size_t i = 0; i < width; ++i) {
        std::size_t s = Step(k, i);
        // A non-star item has one outcome per position, so after a star picks a position marked 1,
        // the forward pass, using the same Step, cannot fail later.
        row[i] = s != kFail && next[s];
      }
    }
    // Run reads only the rows directly after a star.
    if (items_[k - 1].kind == kStar) rows_[k].assign(row.begin(), row.end());
    next.swap(row);
  }
  rowsReady_ = true;
}

// A repeated set: where each run of members ends, from the right, so the
// row costs one pass over the subject.
void TWildcard::FillSetRow(std::size_t k, const std::vector<std::uint8_t>& next, std::vector<std::uint8_t>& row) {
  const Set& set = sets_[static_cast<std::size_t>(items_[k].set)];
  runEnd_.assign(count_ + 2, 0);
  runEnd_[count_ + 1] = static_cast<std::uint32_t>(count_ + 1);
  runEnd_[count_] = static_cast<std::uint32_t>(count_);
  for (std::size_t i = count_; i-- > 0;) {
    bool stops = (set.stop >= 0 && SameChar(items_[static_cast<std::size_t>(set.stop)], i)) || !IsMember(set, i);
    runEnd_[i] = stops ? static_cast<std::uint32_t>(i) : runEnd_[i + 1];
  }
  // Example: subject "ab1" with [*a-z] gives runEnd_ 2, 2, 2, 3, 4. With [+a-z], positions 2 and 3
  // fail because their runs are empty.
  for (std::size_t i = 0; i < count_ + 2; ++i) row[i] = !(set.repeat == 2 && runEnd_[i] == i) && next[runEnd_[i]];
}

std::string TWildcard::ItemsText(std::size_t from, std::size_t to) const {
  std::size_t a = std::min(from, count_), b = std::min(to, count_);
  if (a >= b) return {};
  return std::string(subject_.substr(offsets_[a], offsets_[b] - offsets_[a]));
}

// The forward pass: each item in turn, a star taking the first position
// from which the rest matches; captures are recorded on the way.
bool TWildcard::Run(std::size_t& end, std::vector<std::string>* captures) {
  std::size_t i = 0, captureStart = 0;
  std::size_t lastCaptureEnd = 0;
  bool captured = false;
  auto record = [&] {
    // A capture is kept only if it ends beyond the previous one, so for "(a)()" against "a" the
    // empty second capture is dropped.
    if (!captures || (captured && i <= lastCaptureEnd)) return;
    captured = true;
    lastCaptureEnd = i;
    captures->push_back(ItemsText(captureStart, i));
  };
  for (std::size_t k = 0; k < items_.size(); ++k) {
    switch (items_[k].kind) {
      case kStar: {
        // A final star, or a star followed only by the closing ")", takes the rest of the subject
        // and records that capture. Setting k past the items then ends the loop.
        if (k + 1 == items_.size() || EndsWithCapture(k)) {
          i = count_;
          if (k + 1 < items_.size()) record();
          k = items_.size();
          break;
        }
        if (!rowsReady_) FillRows();
        const std::vector<std::uint8_t>& rest = rows_[k + 1];
        while (i <= count_ && !rest[i]) ++i;
        if (i > count_) return false;
        break;
      }
      // Each "(" overwrites the start, so every ")" captures from the latest "(" before it.
      case kOpen: captureStart = i; break;
      case kClose: record(); break;
      default:
        i = Step(k, i);
        if (i == kFail) return false;
    }
  }
  end = i;
  return true;
}

bool TWildcard::Match(std::string_view subject) {
  Prepare(subject);
  std::size_t end = 0;
  // Run may stop before the end or one position beyond it; only a stop exactly at count_ is a
  // whole match.
  return Run(end, nullptr) && end == count_;
}

bool TWildcard::MatchPrefix(std::string_view subject, std::size_t& matched, std::vector<std::string>* captures) {
  Prepare(subject);
  if (captures) captures->clear();
  std::size_t end = 0;
  if (!Run(end, captures)) {
    if (captures) captures->clear();
    return false;
  }
  matched = offsets_[std::min(end, count_)];
  return true;
}

// The pattern is parsed on every call, so a bad pattern throws here. The subject comes first,
// unlike in WildcardPrefixMatch.
bool WildcardMatch(std::string_view subject, std::string_view pattern) { return TWildcard(pattern).Match(subject); }

bool WildcardPrefixMatch(std::string_view pattern, std::string_view subject, std::string& matched,
                         std::string& remainder, std::vector<std::string>& captures) {
  matched.clear();
  remainder.clear();
  std::size_t length = 0;
  if (!TWildcard(pattern).MatchPrefix(subject, length, &captures)) return false;
  matched = subject.substr(0, length);
  remainder = subject.substr(length);
  return true;
}

}  // namespace kiru
