// The runtime's wildcard language: "?" any character, "*" any run, "#" a
// digit, "[...]" sets with ranges, negation ("!"), repetition ("*", "+")
// and alternatives ("="), the escapes \n and \t, and captures "(" ... ")".
//
// The pattern is parsed once; the subject is always plain characters (a
// backslash or "[" in the data is data). A star takes the shortest extent
// after which the rest of the pattern matches; whether the rest matches
// from a (pattern item, subject character) pair is worked out once per
// subject, so any number of stars stays linear in the subject's length per
// star.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace kiru {

// A failure of a text engine (a bad wildcard pattern, a table query, a
// table operation); the command that ran the engine reports it with its own
// wording.
class ETextEngine : public std::exception {
 public:
  explicit ETextEngine(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

class TWildcard {
 public:
  // Parses the pattern; a bad bracket set raises ETextEngine.
  explicit TWildcard(std::string_view pattern);

  // Whether the whole subject matches.
  bool Match(std::string_view subject);
  // Whether a prefix of the subject matches; on success *matched is the
  // byte length of that prefix and captures holds the captured texts.
  bool MatchPrefix(std::string_view subject, std::size_t& matched, std::vector<std::string>* captures);

 private:
  enum Kind : std::uint8_t { kChar, kQuestion, kStar, kDigit, kSet, kOpen, kClose };
  struct Item {
    Kind kind;
    std::uint8_t len = 0;  // kChar: its bytes
    char ch[2] = {};
    int set = -1;  // kSet: index into sets_
  };
  struct Range {
    unsigned lo, hi;
  };
  struct Set {
    std::vector<Range> ranges;
    bool negate = false;
    int repeat = 0;  // 0 one member, 1 zero or more, 2 one or more, 3 alternatives
    int stop = -1;   // repetition: the character item after the set, or -1
    std::vector<std::string> alternatives;
  };

  void Parse(std::string_view pattern);
  std::size_t ParseSet(std::string_view p, std::size_t i);
  void CheckRepetitions();
  void Prepare(std::string_view subject);
  bool SameChar(const Item& item, std::size_t i) const;
  bool IsMember(const Set& set, std::size_t i) const;
  std::size_t RunEnd(const Set& set, std::size_t i) const;
  // The subject position after item k from position i; kFail when it fails.
  std::size_t Step(std::size_t k, std::size_t i) const;
  bool EndsWithCapture(std::size_t k) const;
  void FillRows();
  void FillSetRow(std::size_t k, const std::vector<std::uint8_t>& next, std::vector<std::uint8_t>& row);
  bool Run(std::size_t& end, std::vector<std::string>* captures);
  std::string ItemsText(std::size_t from, std::size_t to) const;

  static constexpr std::size_t kFail = static_cast<std::size_t>(-1);

  std::vector<Item> items_;
  std::vector<Set> sets_;
  std::size_t firstStar_ = static_cast<std::size_t>(-1);

  // The current subject: its text, the byte offset of every character (and
  // of the end), and its character count.
  std::string_view subject_;
  std::vector<std::uint32_t> offsets_;
  std::size_t count_ = 0;
  // rows_[k] (for k after a star): whether items k.. match from each
  // subject position 0 .. count + 1; filled when a star is first reached.
  std::vector<std::vector<std::uint8_t>> rows_;
  bool rowsReady_ = false;
  std::vector<std::uint32_t> runEnd_;
};

// Whole-text match of subject against pattern.
bool WildcardMatch(std::string_view subject, std::string_view pattern);

// Prefix match: on success matched is the matched text, remainder the rest
// and captures the captured texts; on failure all three are left empty.
bool WildcardPrefixMatch(std::string_view pattern, std::string_view subject, std::string& matched,
                         std::string& remainder, std::vector<std::string>& captures);

}  // namespace kiru
