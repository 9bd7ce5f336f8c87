// Fuzz target: the wildcard matcher. Any pattern and subject must match or
// fail without fault (a bad pattern raises the engine's error). For small
// patterns over a few letters the answer is compared with a plain
// backtracking matcher that retries the rest of the pattern at every
// position for every star, as the matcher's definition reads: the memo of
// the real matcher must not change which texts match or how far.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/wildcard.h"

namespace {

void Check(bool ok, const char* what, std::string_view p, std::string_view s) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s: pattern \"%.*s\" subject \"%.*s\"\n", what, static_cast<int>(p.size()), p.data(),
               static_cast<int>(s.size()), s.data());
  std::abort();
}

// Items: letters, digits, "?", "*", "#", "(" and ")"; every item one byte.
class Reference {
 public:
  Reference(std::string_view p, std::string_view s) : p_(p), s_(s) {}
  bool Run(std::size_t& end) {
    pp_ = sp_ = 0;
    if (!Sequence()) return false;
    end = sp_;
    return true;
  }

 private:
  bool Sequence() {
    while (pp_ < p_.size())
      if (!Item()) return false;
    return true;
  }
  bool Item() {
    char c = p_[pp_++];
    switch (c) {
      case '(':
      case ')': return true;
      case '?': ++sp_; return true;
      case '#': return sp_ < s_.size() && s_[sp_] >= '0' && s_[sp_++] <= '9';
      case '*': return Star();
      default: return sp_ < s_.size() && s_[sp_++] == c;
    }
  }
  bool Star() {
    std::size_t s = pp_;
    if (s == p_.size() || (s + 1 == p_.size() && p_[s] == ')')) {
      sp_ = s_.size();
      pp_ = p_.size();
      return true;
    }
    for (std::size_t cand = sp_; cand <= s_.size(); ++cand) {
      pp_ = s;
      sp_ = cand;
      if (Sequence()) {
        pp_ = s;
        sp_ = cand;
        return true;
      }
    }
    return false;
  }
  std::string_view p_, s_;
  std::size_t pp_ = 0, sp_ = 0;
};

void CompareWithReference(const std::uint8_t* data, std::size_t size) {
  static const char kPatternItems[] = "ab1?*#()";
  static const char kSubjectItems[] = "ab1";
  std::size_t plen = size > 0 ? data[0] % 9 : 0;
  std::string p, s;
  for (std::size_t i = 1; i < size; ++i) {
    if (p.size() < plen)
      p += kPatternItems[data[i] % 8];
    else if (s.size() < 14)
      s += kSubjectItems[data[i] % 3];
  }
  kiru::TWildcard w(p);
  std::size_t refEnd = 0, matched = 0;
  bool ref = Reference(p, s).Run(refEnd);
  Check(w.MatchPrefix(s, matched, nullptr) == ref, "prefix match", p, s);
  if (ref) Check(matched == std::min(refEnd, s.size()), "matched length", p, s);
  Check(w.Match(s) == (ref && refEnd == s.size()), "whole match", p, s);
}

void MatchAnything(std::string_view in) {
  std::size_t cut = in.find('\0');
  std::string_view pattern = in.substr(0, cut);
  std::string_view subject = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  try {
    kiru::TWildcard w(pattern);
    w.Match(subject);
    std::size_t matched = 0;
    std::vector<std::string> captures;
    if (w.MatchPrefix(subject, matched, &captures)) Check(matched <= subject.size(), "prefix length", pattern, subject);
    w.Match(pattern);
  } catch (const kiru::ETextEngine&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CompareWithReference(data, size);
  MatchAnything(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
