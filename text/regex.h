// The regular-expression front end: match expressions m/…/, substitutions
// s/…/…/, translations tr/…/…/ and splitting, on Shift_JIS byte strings,
// with Oniguruma (its Shift_JIS encoding and Perl syntax) as the engine.
// Results are byte-exact: texts may hold zero bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiru {

// A failure of the engine or of an expression; what() is its message.
class EBRegExpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the engine could be started (the commands fail with their
// missing-library message otherwise). Tests may pretend it could not.
bool RegexEngineAvailable();
void SetRegexEngineMissingForTest(bool missing);

// A plain pattern as a match expression: "m/" + pattern + "/", each "/"
// of the pattern escaped. A text that already is one ("m" followed by a
// delimiter) is returned unchanged.
std::string AsMatchExpression(std::string_view pattern);

// One object per command: the last operation's groups or parts.
class TBRegExp {
 public:
  // Each raises EBRegExpError for a malformed expression or when a pattern
  // runs away (more steps than the match limit allows).
  bool Match(std::string_view expression, std::string_view subject);
  // Replaces subject by the result; false when nothing was substituted.
  bool Substitute(std::string_view expression, std::string& subject);
  void Translate(std::string_view expression, std::string& subject);
  void Split(std::string_view expression, std::string_view subject, int limit);

  // Groups plus one after a match or substitution, parts after a split.
  int Count() const;
  std::string Group(int i) const;
  std::string Part(int i) const;
  // Every group or part, each followed by CR LF.
  std::string List() const;

 private:
  enum class Kind { kNothing, kGroups, kParts };
  Kind kind_ = Kind::kNothing;
  std::string subject_;                       // a private copy the offsets point into
  std::vector<std::pair<long, long>> spans_;  // -1 for a group that took no part
  std::vector<std::string> parts_;
};

}  // namespace kiru
