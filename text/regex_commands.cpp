// The regular-expression commands: matching, splitting, substitution and
// translation through the front end of regex.h. マッチ数 receives the count.
#include "text/regex_commands.h"

#include "text/regex.h"

namespace kiru {

namespace {

// Passed as the limit argument of every Split call.
constexpr int kSplitLimit = 1000;

// Names the command, then appends the engine's own text. Being noreturn lets Begin and the catch
// in Guarded continue without a value.
[[noreturn]] void RaiseLibraryError(TKiruBase& k, const THashNode* cmd, std::string_view message) {
  std::string text = Format("\"%s\"で、Bregexp.dllのエラー。"_sj, {cmd->name});
  text += message;
  throw EKiru(k.MakeErrorMessage(text));
}

void SetMatchCount(TKiruBase& k, int count) {
  // Does nothing when マッチ数 is not registered, so the commands still work without that variable
  // row.
  if (THashNode* n = k.words.FindExact("マッチ数"_sj)) n->SetNumber(count);
}

// Takes the subject and the expression, empties それ unless told not to,
// and fails at once when the engine is missing.
struct RegexArgs {
  std::string subject, expression;
};

// The expression is popped before the subject because it is the later argument. それ is emptied
// before the engine check, so a missing engine still leaves それ empty for match, split and
// substitute.
RegexArgs Begin(TKiruBase& k, const THashNode* cmd, bool emptySore) {
  RegexArgs a;
  a.expression = k.PopEvaluated().s;
  a.subject = k.PopEvaluated().s;
  if (emptySore) k.SetSoreText(std::string());
  if (!RegexEngineAvailable()) RaiseLibraryError(k, cmd, "Bregexp.dllがありません。インストールしてください。"_sj);
  return a;
}

// Only EBRegExpError becomes a library error naming the command; any other exception passes
// through unchanged.
template <class F>
void Guarded(TKiruBase& k, const THashNode* cmd, F work) {
  try {
    work();
  } catch (const EBRegExpError& e) {
    RaiseLibraryError(k, cmd, e.what());
  }
}

void CmdMatch(TKiruBase& k, THashNode* cmd) {
  RegexArgs a = Begin(k, cmd, true);
  Guarded(k, cmd, [&] {
    TBRegExp re;
    re.Match(AsMatchExpression(a.expression), a.subject);
    k.SetSoreText(re.List());
    SetMatchCount(k, re.Count());
  });
}

void CmdSplit(TKiruBase& k, THashNode* cmd) {
  RegexArgs a = Begin(k, cmd, true);
  Guarded(k, cmd, [&] {
    TBRegExp re;
    re.Split(AsMatchExpression(a.expression), a.subject, kSplitLimit);
    k.SetSoreText(re.List());
    SetMatchCount(k, re.Count());
  });
}

void CmdSubstitute(TKiruBase& k, THashNode* cmd) {
  RegexArgs a = Begin(k, cmd, true);
  // An empty subject skips the engine entirely: それ is already empty and マッチ数 becomes 0.
  if (a.subject.empty()) return SetMatchCount(k, 0);
  Guarded(k, cmd, [&] {
    TBRegExp re;
    // それ takes a.subject as it stands after this call, and the count is kept only when Substitute
    // returns true.
    bool substituted = re.Substitute(a.expression, a.subject);
    k.SetSoreText(std::move(a.subject));
    SetMatchCount(k, substituted ? re.Count() : 0);
  });
}

void CmdTranslate(TKiruBase& k, THashNode* cmd) {
  // Passing false keeps それ's old value until the translation succeeds, and マッチ数 is always reset to
  // 0 here.
  RegexArgs a = Begin(k, cmd, false);
  Guarded(k, cmd, [&] {
    TBRegExp re;
    re.Translate(a.expression, a.subject);
    k.SetSoreText(std::move(a.subject));
    SetMatchCount(k, 0);
  });
}

// Each row holds a name, an argument pattern, a number and a handler. RE is an alias sharing
// 正規表現マッチ's number. The マッチ数 row is a writable variable with no handler.
const TRow kRegexRows[] = {
    {"正規表現マッチ"_sj, "?を,?で"_sj, 187, CmdMatch},
    {"RE", "?,?", 187, CmdMatch},
    {"正規表現区切る"_sj, "?を,?で"_sj, 190, CmdSplit},
    {"正規表現置換"_sj, "?を,?で"_sj, 191, CmdSubstitute},
    {"正規表現入換"_sj, "?を,?で"_sj, 192, CmdTranslate},
    {"マッチ数"_sj, "", kWritable, nullptr, "正規表現でマッチした数を返すe"_sj},
};

}  // namespace

std::span<const TRow> RegexLibrary() { return kRegexRows; }

}  // namespace kiru
