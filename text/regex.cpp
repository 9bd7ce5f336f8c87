// The regular-expression front end on Oniguruma. Expressions are read
// character by character, so the trail byte 0x5C of a double-byte
// character is never taken for a backslash. Every search runs with retry
// limits: a pattern that backtracks without end fails instead of freezing
// the runtime.
#include "text/regex.h"

#include <oniguruma.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/sjis.h"
#include "core/sjtext.h"

namespace kiru {

namespace {

constexpr unsigned long kRetryLimitInMatch = 1000000;
constexpr unsigned long kRetryLimitInSearch = 20000000;
constexpr std::size_t kMaxTranslationList = std::size_t{1} << 20;

bool missingForTest = false;

bool EngineStarted() {
  static const bool started = [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
    return onig_initialize(encodings, 1) == ONIG_NORMAL;
  }();
  return started;
}

std::string EngineMessage(int code, OnigErrorInfo* info) {
  if (code == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER || code == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER)
    return "match limit exceeded: the pattern backtracks too much";
  OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
  int n = info ? onig_error_code_to_str(buf, code, info) : onig_error_code_to_str(buf, code);
  return std::string(reinterpret_cast<const char*>(buf), n > 0 ? static_cast<std::size_t>(n) : 0);
}

// ------------------------------------------------------------ expressions

struct Expression {
  std::string pattern, replacement, options;
  bool Has(char option) const { return options.find(option) != std::string::npos; }
};

bool IsDelimiter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  return u > ' ' && u < 0x7F && !alnum && c != '\\';
}

// The text up to the next delimiter that is no escaped character; escapes
// stay as they are. i moves past the delimiter.
bool ReadSection(std::string_view text, std::size_t& i, char delimiter, std::string& out) {
  while (i < text.size()) {
    std::size_t n = CharLen(text.data() + i, text.data() + text.size());
    if (n == 1 && text[i] == delimiter) {
      ++i;
      return true;
    }
    if (n == 1 && text[i] == '\\' && i + 1 < text.size()) n += CharLen(text.data() + i + 1, text.data() + text.size());
    out.append(text.substr(i, n));
    i += n;
  }
  return false;
}

bool StartsExpression(std::string_view text, std::string_view head) {
  return text.size() > head.size() && StartsWith(text, head) && IsDelimiter(text[head.size()]);
}

Expression ParseExpression(std::string_view text, std::string_view head, bool twoSections, std::string_view options) {
  if (!StartsExpression(text, head)) throw EBRegExpError("invalid expression: " + std::string(head) + " expected");
  char delimiter = text[head.size()];
  std::size_t i = head.size() + 1;
  Expression e;
  if (!ReadSection(text, i, delimiter, e.pattern) || (twoSections && !ReadSection(text, i, delimiter, e.replacement)))
    throw EBRegExpError("invalid expression: closing delimiter missing");
  e.options = std::string(text.substr(i));
  for (char c : e.options)
    if (options.find(c) == std::string_view::npos) throw EBRegExpError(std::string("unknown option: ") + c);
  return e;
}

OnigOptionType EngineOptions(const Expression& e) {
  OnigOptionType o = ONIG_OPTION_NONE;
  if (e.Has('i')) o |= ONIG_OPTION_IGNORECASE;
  if (e.Has('m')) o |= ONIG_OPTION_NEGATE_SINGLELINE;  // ^ and $ at every line
  if (e.Has('s')) o |= ONIG_OPTION_MULTILINE;          // . also matches a line feed
  if (e.Has('x')) o |= ONIG_OPTION_EXTEND;
  return o;
}

// ------------------------------------------------------------ the engine

// The last pattern compiled, kept for the next command that uses it (loops
// tend to repeat one pattern).
struct CompiledPattern {
  std::string pattern;
  OnigOptionType options = 0;
  regex_t* reg = nullptr;
  ~CompiledPattern() {
    if (reg) onig_free(reg);
  }
};

regex_t* Compile(const std::string& pattern, OnigOptionType options) {
  static CompiledPattern last;
  if (last.reg && last.options == options && last.pattern == pattern) return last.reg;
  if (last.reg) onig_free(last.reg);
  last.reg = nullptr;
  auto begin = reinterpret_cast<const OnigUChar*>(pattern.data());
  OnigErrorInfo info;
  regex_t* reg = nullptr;
  int r = onig_new(&reg, begin, begin + pattern.size(), options, ONIG_ENCODING_SJIS, ONIG_SYNTAX_PERL, &info);
  if (r != ONIG_NORMAL) throw EBRegExpError(EngineMessage(r, &info));
  last.reg = reg;
  last.pattern = pattern;
  last.options = options;
  return reg;
}

// Searches one compiled pattern in one subject. The subject is a
// std::string, so the byte after its end is readable even when it ends in
// a lone lead byte.
class Searcher {
 public:
  Searcher(const Expression& e, const std::string& subject)
      : reg_(Compile(e.pattern, EngineOptions(e))), subject_(subject) {
    onig_initialize_match_param(param_.get());
    onig_set_retry_limit_in_match_of_match_param(param_.get(), kRetryLimitInMatch);
    onig_set_retry_limit_in_search_of_match_param(param_.get(), kRetryLimitInSearch);
  }

  // Finds the first match at or after from; false when there is none.
  bool Find(std::size_t from) {
    auto b = reinterpret_cast<const OnigUChar*>(subject_.data());
    auto e = b + subject_.size();
    int r = onig_search_with_param(reg_, b, e, b + from, e, region_.get(), ONIG_OPTION_NONE, param_.get());
    if (r == ONIG_MISMATCH) return false;
    if (r < 0) throw EBRegExpError(EngineMessage(r, nullptr));
    return true;
  }
  int Groups() const { return onig_number_of_captures(reg_); }
  long Begin(int i) const { return i < region_->num_regs ? region_->beg[i] : -1; }
  long End(int i) const { return i < region_->num_regs ? region_->end[i] : -1; }
  std::size_t MatchBegin() const { return static_cast<std::size_t>(region_->beg[0]); }
  std::size_t MatchEnd() const { return static_cast<std::size_t>(region_->end[0]); }
  std::string GroupText(int i) const {
    return Begin(i) < 0 ? std::string() : subject_.substr(Begin(i), End(i) - Begin(i));
  }
  std::vector<std::pair<long, long>> Spans() const {
    std::vector<std::pair<long, long>> spans;
    for (int i = 0; i <= Groups(); ++i) spans.emplace_back(Begin(i), End(i));
    return spans;
  }
  // Offset after the character at offset at.
  std::size_t NextChar(std::size_t at) const {
    return at + CharLen(subject_.data() + at, subject_.data() + subject_.size());
  }

 private:
  struct RegionFree {
    void operator()(OnigRegion* r) const { onig_region_free(r, 1); }
  };
  struct ParamFree {
    void operator()(OnigMatchParam* p) const { onig_free_match_param(p); }
  };
  regex_t* reg_;
  const std::string& subject_;
  std::unique_ptr<OnigRegion, RegionFree> region_{onig_region_new()};
  std::unique_ptr<OnigMatchParam, ParamFree> param_{onig_new_match_param()};
};

// ------------------------------------------------------------ substitution

// The replacement with $&, $n, ${n} and \n (n a group number) filled in,
// and \n \r \t as line feed, carriage return and tab; any other escaped
// character stands for itself.
class Expander {
 public:
  Expander(std::string_view replacement, const Searcher& s) : r_(replacement), s_(s) {}

  std::string Run() {
    while (i_ < r_.size()) {
      std::size_t n = CharLen(r_.data() + i_, r_.data() + r_.size());
      bool done = n == 1 && ((r_[i_] == '$' && Dollar()) || (r_[i_] == '\\' && Escape()));
      if (!done) {
        out_.append(r_.substr(i_, n));
        i_ += n;
      }
    }
    return std::move(out_);
  }

 private:
  char At(std::size_t k) const { return k < r_.size() ? r_[k] : '\0'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // The group whose number starts at offset at; returns the offset after it.
  std::size_t Group(std::size_t at) {
    int g = 0;
    for (; IsDigit(At(at)); ++at) g = std::min(g * 10 + (r_[at] - '0'), 1000000);
    out_ += s_.GroupText(g);
    return at;
  }

  bool Dollar() {
    char next = At(i_ + 1);
    if (next == '&') {
      out_ += s_.GroupText(0);
      i_ += 2;
    } else if (IsDigit(next)) {
      i_ = Group(i_ + 1);
    } else if (next == '{' && IsDigit(At(i_ + 2))) {
      std::size_t end = i_ + 2;
      while (IsDigit(At(end))) ++end;
      if (At(end) != '}') return false;
      Group(i_ + 2);
      i_ = end + 1;
    } else {
      return false;
    }
    return true;
  }

  bool Escape() {
    if (i_ + 1 >= r_.size()) return false;
    char next = r_[i_ + 1];
    if (IsDigit(next)) {
      i_ = Group(i_ + 1);
      return true;
    }
    std::size_t m = CharLen(r_.data() + i_ + 1, r_.data() + r_.size());
    out_ += next == 'n' ? "\n" : next == 'r' ? "\r" : next == 't' ? "\t" : std::string(r_.substr(i_ + 1, m));
    i_ += 1 + m;
    return true;
  }

  std::string_view r_;
  const Searcher& s_;
  std::size_t i_ = 0;
  std::string out_;
};

// ------------------------------------------------------------ translation

// A character as a code: the byte, or lead << 8 | trail.
unsigned CodeAt(std::string_view s, std::size_t i, std::size_t& len) {
  len = CharLen(s.data() + i, s.data() + s.size());
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  return len == 2 ? b(i) << 8 | b(i + 1) : b(i);
}

bool IsCharacterCode(unsigned code) {
  if (code < 0x100) return !IsLead(static_cast<unsigned char>(code));
  unsigned trail = code & 0xFF;
  return IsLead(static_cast<unsigned char>(code >> 8)) && trail >= 0x40 && trail != 0x7F && trail <= 0xFC;
}

void AppendCode(std::string& out, unsigned code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// The characters of a tr list; "a-z" walks the Shift_JIS characters from a
// to z, skipping byte pairs that are no character.
std::vector<unsigned> ReadList(std::string_view list) {
  std::vector<unsigned> raw;  // codes, with the unescaped "-" as 0x10000
  constexpr unsigned kDash = 0x10000;
  for (std::size_t i = 0, len = 0; i < list.size(); i += len) {
    unsigned code = CodeAt(list, i, len);
    if (code == '\\' && i + len < list.size()) {
      std::size_t m;
      unsigned next = CodeAt(list, i + len, m);
      code = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
      len += m;
    } else if (code == '-') {
      code = kDash;
    }
    raw.push_back(code);
  }
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    bool range = raw[i] != kDash && i + 2 < raw.size() && raw[i + 1] == kDash && raw[i + 2] != kDash;
    if (!range) {
      out.push_back(raw[i] == kDash ? '-' : raw[i]);
      continue;
    }
    if (raw[i] > raw[i + 2]) throw EBRegExpError("invalid range in translation");
    for (unsigned c = raw[i]; c <= raw[i + 2]; ++c) {
      if (IsCharacterCode(c)) out.push_back(c);
      if (out.size() > kMaxTranslationList) throw EBRegExpError("translation list too long");
    }
    i += 2;
  }
  return out;
}

// The character a found character becomes, or -1 when it is deleted.
long TargetOf(unsigned code, int at, const std::vector<unsigned>& to, bool complement, bool del) {
  if (complement) return del ? -1 : to.empty() ? static_cast<long>(code) : static_cast<long>(to.back());
  auto slot = static_cast<std::size_t>(at);
  if (slot < to.size()) return to[slot];
  return del || to.empty() ? -1 : static_cast<long>(to.back());
}

std::string TranslateText(const Expression& e, std::string_view subject) {
  std::vector<unsigned> from = ReadList(e.pattern), to = ReadList(e.replacement);
  bool complement = e.Has('c'), del = e.Has('d'), squeeze = e.Has('s');
  if (to.empty() && !del && !complement) to = from;
  std::vector<int> index(0x10000, -1);
  for (std::size_t k = from.size(); k-- > 0;) index[from[k]] = static_cast<int>(k);
  std::string out;
  long lastAppended = -1;  // the last character a translation appended, for squeezing
  for (std::size_t i = 0, len = 0; i < subject.size(); i += len) {
    unsigned code = CodeAt(subject, i, len);
    int at = index[code];
    if (complement == (at >= 0)) {
      out.append(subject.substr(i, len));
      lastAppended = -1;
      continue;
    }
    long target = TargetOf(code, at, to, complement, del);
    if (target < 0 || (squeeze && lastAppended == target)) continue;
    AppendCode(out, static_cast<unsigned>(target));
    lastAppended = target;
  }
  return out;
}

}  // namespace

bool RegexEngineAvailable() { return !missingForTest && EngineStarted(); }
void SetRegexEngineMissingForTest(bool missing) { missingForTest = missing; }

std::string AsMatchExpression(std::string_view pattern) {
  if (StartsExpression(pattern, "m")) return std::string(pattern);
  std::string out = "m/";
  for (std::size_t i = 0; i < pattern.size();) {
    std::size_t n = CharLen(pattern.data() + i, pattern.data() + pattern.size());
    if (n == 1 && pattern[i] == '\\' && i + 1 < pattern.size()) {
      n += CharLen(pattern.data() + i + 1, pattern.data() + pattern.size());
    } else if (n == 1 && pattern[i] == '/') {
      out += '\\';
    }
    out.append(pattern.substr(i, n));
    i += n;
  }
  return out + "/";
}

bool TBRegExp::Match(std::string_view expression, std::string_view subject) {
  kind_ = Kind::kNothing;
  Expression e = ParseExpression(expression, "m", false, "imsxgko");
  subject_.assign(subject);
  Searcher s(e, subject_);
  if (!s.Find(0)) return false;
  spans_ = s.Spans();
  kind_ = Kind::kGroups;
  return true;
}

bool TBRegExp::Substitute(std::string_view expression, std::string& subject) {
  kind_ = Kind::kNothing;
  Expression e = ParseExpression(expression, "s", true, "imsxgko");
  subject_ = subject;
  Searcher s(e, subject_);
  std::string out;
  std::size_t copied = 0, from = 0;
  bool any = false;
  while (from <= subject_.size() && s.Find(from)) {
    any = true;
    spans_ = s.Spans();
    std::size_t b = s.MatchBegin(), end = s.MatchEnd();
    out.append(subject_, copied, b - copied);
    out += Expander(e.replacement, s).Run();
    copied = end;
    if (!e.Has('g')) break;
    if (end > b) {
      from = end;
      continue;
    }
    // After an empty match the next search starts one character later.
    if (end >= subject_.size()) break;
    from = s.NextChar(end);
    out.append(subject_, copied, from - copied);
    copied = from;
  }
  if (!any) return false;
  out.append(subject_, copied, std::string::npos);
  subject = std::move(out);
  kind_ = Kind::kGroups;
  return true;
}

void TBRegExp::Translate(std::string_view expression, std::string& subject) {
  kind_ = Kind::kNothing;
  std::string_view head = StartsWith(expression, "y") ? "y" : "tr";
  subject = TranslateText(ParseExpression(expression, head, true, "cdsk"), subject);
}

// Perl's split with a positive limit: a leading empty part stays, so do
// trailing ones; an empty match splits between characters but never
// before the first; the groups of each separator are parts too.
void TBRegExp::Split(std::string_view expression, std::string_view subject, int limit) {
  kind_ = Kind::kParts;
  parts_.clear();
  Expression e = ParseExpression(expression, "m", false, "imsxgko");
  subject_.assign(subject);
  if (subject_.empty()) return;
  Searcher s(e, subject_);
  std::size_t pos = 0, from = 0;
  while (static_cast<int>(parts_.size()) + 1 < limit && from <= subject_.size() && s.Find(from)) {
    std::size_t b = s.MatchBegin(), end = s.MatchEnd();
    if (b == end && (b == pos || b >= subject_.size())) {
      if (b >= subject_.size()) break;
      from = s.NextChar(b);
      continue;
    }
    parts_.push_back(subject_.substr(pos, b - pos));
    for (int g = 1; g <= s.Groups(); ++g) parts_.push_back(s.GroupText(g));
    pos = from = end;
  }
  parts_.push_back(subject_.substr(pos));
}

int TBRegExp::Count() const {
  if (kind_ == Kind::kGroups) return static_cast<int>(spans_.size());
  if (kind_ == Kind::kParts) return static_cast<int>(parts_.size());
  return 0;
}

std::string TBRegExp::Group(int i) const {
  if (kind_ != Kind::kGroups || i < 0 || i >= Count()) throw EBRegExpError("index out of range");
  auto [b, e] = spans_[i];
  return b < 0 ? std::string() : subject_.substr(b, e - b);
}

std::string TBRegExp::Part(int i) const {
  if (kind_ != Kind::kParts || i < 0 || i >= Count()) throw EBRegExpError("index out of range");
  return parts_[i];
}

std::string TBRegExp::List() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += kind_ == Kind::kGroups ? Group(i) : Part(i);
    out += "\r\n";
  }
  return out;
}

}  // namespace kiru
