// The statement parser: reads normalised text at a cursor and turns it,
// one element at a time, into words on the value stack; recognises
// assignments, the question form, N回, case lines and labels, and executes
// a statement when it ends.
#include <charconv>

#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

namespace {

// Byte lookup tables for the three character classes, indexed by the unsigned value of a byte.
struct CharClasses {
  bool separator[256] = {};
  bool delimiter[256] = {};
  bool op[256] = {};
  CharClasses() {
    // Separators are tab, space, comma and the byte 0xA4.
    for (unsigned char c : std::string_view("\t ,\xA4")) separator[c] = true;
    for (unsigned char c : std::string_view("\t\r \"#%&()*+,-/:;<=>?\\^`\xA4")) delimiter[c] = true;
    // '|' is an operator character but not a word delimiter, so it does not end a word.
    for (unsigned char c : std::string_view("%&*+-/<=>^|")) op[c] = true;
  }
};
// Built during static initialisation, before any reader runs.
const CharClasses kClasses;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

constexpr int kMaxGroupDepth = 2000;
constexpr std::string_view kBadGrammar = "\"%s\"は、文法が正しくないため、実行できません。"_sj;

}  // namespace

bool IsSeparator(char c) { return kClasses.separator[static_cast<unsigned char>(c)]; }
bool IsWordDelimiter(char c) { return kClasses.delimiter[static_cast<unsigned char>(c)]; }
bool IsOperatorChar(char c) { return kClasses.op[static_cast<unsigned char>(c)]; }

// Wraps a value in backquotes and doubles each backquote inside it: a`b becomes `a``b`. Only
// one-byte characters are checked, so the trail byte of a two-byte character is never doubled.
std::string Quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out.push_back('`');
  const char* p = value.data();
  const char* e = p + value.size();
  while (p < e) {
    std::size_t n = CharLen(p, e);
    if (n == 1 && *p == '`') out.push_back('`');
    out.append(p, n);
    p += n;
  }
  out.push_back('`');
  return out;
}

// ---------------------------------------------------------------- readers

void TKiruBase::SkipSeparators(Cur& c) {
  while (c.p < c.e && IsSeparator(*c.p)) ++c.p;
}

// Unlike SkipSeparators, this does not skip commas.
void TKiruBase::SkipBlanks(Cur& c) {
  while (c.p < c.e && (*c.p == ' ' || *c.p == '\t')) ++c.p;
}

// Steps over whole characters, so a trail byte that equals a delimiter byte does not end the word.
// It may return an empty word.
std::string_view TKiruBase::ReadWord(Cur& c) {
  SkipBlanks(c);
  const char* start = c.p;
  while (c.p < c.e) {
    std::size_t n = CharLen(c.p, c.e);
    if (n == 1 && IsWordDelimiter(*c.p)) break;
    c.p += n;
  }
  return {start, static_cast<std::size_t>(c.p - start)};
}

namespace {
// Steps over a string literal starting at c (a double quote or a back
// quote); returns false when it is not closed.
bool SkipLiteral(Cur& c) {
  // Precondition: c is at the opening quote, which selects the closing one.
  char q = *c.p;
  ++c.p;
  while (c.p < c.e) {
    std::size_t n = CharLen(c.p, c.e);
    if (n == 1) {
      // Backslash escapes exist only in double-quoted literals. The escaped character is stepped
      // over whole.
      if (q == '"' && *c.p == '\\') {
        ++c.p;
        if (c.p < c.e) c.p += CharLen(c.p, c.e);
        continue;
      }
      if (*c.p == q) {
        // Inside a backquote literal, "``" stands for one backquote and does not close it.
        if (q == '`' && c.p + 1 < c.e && c.p[1] == '`') {
          c.p += 2;
          continue;
        }
        ++c.p;
        return true;
      }
    }
    c.p += n;
  }
  return false;
}
}  // namespace

// Returns the text between the parentheses, with c left after the ')'. If c is not at '(', it
// returns empty and consumes only separators. Literals are stepped over, so parentheses inside
// strings do not count.
std::string_view TKiruBase::ReadGroup(Cur& c) {
  SkipSeparators(c);
  if (c.ch() != '(') return {};
  ++c.p;
  const char* start = c.p;
  int depth = 1;
  while (c.p < c.e) {
    std::size_t n = CharLen(c.p, c.e);
    if (n == 1) {
      char ch = *c.p;
      if (ch == '"' || ch == '`') {
        // An unclosed literal inside the group ends the scan, which then raises the unmatched ')'
        // error.
        if (!SkipLiteral(c)) break;
        continue;
      }
      if (ch == '(') {
        // Deeper nesting could not be evaluated within the stack anyway;
        // refusing it here keeps the rescans of each level from taking
        // quadratic time.
        if (++depth > kMaxGroupDepth) {
          // The flag is set before raising so the handler can tell this error from others.
          runaway_ = true;
          Raise("実行が無限ループしている可能性があるので終了します。"_sj);
        }
      } else if (ch == ')') {
        if (--depth == 0) {
          std::string_view inner(start, static_cast<std::size_t>(c.p - start));
          ++c.p;
          return inner;
        }
      }
    }
    c.p += n;
  }
  // Reached when the text ends before the group or a literal inside it closes.
  Raise("\")\"が対応していません。"_sj);
}

// Returns the literal including its delimiters; returns empty if c is not at a quote.
std::string_view TKiruBase::ReadLiteral(Cur& c) {
  SkipSeparators(c);
  const char* start = c.p;
  char q = c.ch();
  if (q != '"' && q != '`') return {};
  if (!SkipLiteral(c)) {
    if (q == '"') Raise("対応するカッコ \" または 」 がありません。"_sj);
    Raise("対応するカッコ ` または 』 がありません。"_sj);
  }
  return {start, static_cast<std::size_t>(c.p - start)};
}

// Returns the number's text with an optional sign. Hex after '$' is converted to decimal: "-$ff"
// gives "-255". A '$' with no hex digit gives "$".
std::string TKiruBase::ReadNumberText(Cur& c) {
  SkipSeparators(c);
  std::string out;
  if (c.ch() == '+' || c.ch() == '-') out.push_back(*c.p++);
  if (c.ch() == '$') {
    ++c.p;
    unsigned long long v = 0;
    const char* d0 = c.p;
    while (c.p < c.e && IsHexDigit(*c.p)) {
      char h = *c.p++;
      v = v * 16 + static_cast<unsigned>(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
    }
    // Nothing is consumed after the '$' here, so the caller sees "$" as the text.
    if (c.p == d0) {
      out.push_back('$');
      return out;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    return out;
  }
  const char* s = c.p;
  while (c.p < c.e && IsDigit(*c.p)) ++c.p;
  if (c.ch() == '.') {
    ++c.p;
    while (c.p < c.e && IsDigit(*c.p)) ++c.p;
    // An exponent is taken only after a decimal point and only if digits follow it: "1.5e3" is
    // read whole, "1.5e" stops at "1.5", and in "1e3" only "1" is read.
    if (c.ch() == 'e' || c.ch() == 'E') {
      const char* x = c.p + 1;
      if (x < c.e && (*x == '+' || *x == '-')) ++x;
      const char* x0 = x;
      while (x < c.e && IsDigit(*x)) ++x;
      if (x > x0) c.p = x;
    }
  }
  out.append(s, c.p);
  return out;
}

// Steps over the break and blanks, then over the "N:" prefix that Normalise writes, setting lineNo
// to N. For example, "\r\n12:x" leaves lineNo 12 and c at x.
void TKiruBase::PassLineBreak(Cur& c) {
  ++breaksPassed;
  while (c.p < c.e && (*c.p == '\r' || *c.p == '\n' || *c.p == ' ' || *c.p == '\t')) ++c.p;
  const char* s = c.p;
  while (c.p < c.e && IsDigit(*c.p)) ++c.p;
  if (c.p < c.e && *c.p == ':') {
    int n = -1;
    auto r = std::from_chars(s, c.p, n);
    lineNo = (r.ec == std::errc() && r.ptr == c.p && c.p > s) ? n : -1;
    ++c.p;
  } else {
    // Digits without ':' belong to the statement, so the cursor goes back to them and the line is
    // unknown (-1).
    c.p = s;
    lineNo = -1;
  }
}

bool TKiruBase::PassLineBreakIfAny(Cur& c) {
  if (!IsBreak(c.ch())) return false;
  PassLineBreak(c);
  return true;
}

// Stops at a line break or ';' that lies outside literals and groups. These readers may raise on
// an unclosed literal or group.
std::string_view TKiruBase::ReadRestOfStatement(Cur& c) {
  const char* start = c.p;
  while (c.p < c.e) {
    char ch = *c.p;
    std::size_t n = CharLen(c.p, c.e);
    if (n == 1) {
      if (ch == '\r' || ch == '\n' || ch == ';') break;
      if (ch == '"' || ch == '`') {
        ReadLiteral(c);
        continue;
      }
      if (ch == '(') {
        ReadGroup(c);
        continue;
      }
      // '&' at the end of a line continues the statement on the next line; the break and its line
      // prefix are passed.
      if (ch == '&' && c.p + 1 < c.e && c.p[1] == '\r') {
        ++c.p;
        PassLineBreak(c);
        continue;
      }
    }
    c.p += n;
  }
  return {start, static_cast<std::size_t>(c.p - start)};
}

// Collects "&x&y..." into one word text. A literal becomes its quoted value, and a group keeps its
// parentheses.
std::string TKiruBase::ReadChain(Cur& c) {
  if (c.ch() != '&') return std::string(ReadWord(c));
  std::string out;
  while (c.ch() == '&') {
    while (c.ch() == '&') ++c.p;
    SkipSeparators(c);
    // One line break may follow an '&'.
    if (PassLineBreakIfAny(c)) SkipSeparators(c);
    char ch = c.ch();
    out.push_back('&');
    if (ch == '"' || ch == '`') {
      out += Quote(StringLiteralValue(ReadLiteral(c)));
      if (!c.atEnd() && !IsWordDelimiter(c.ch())) out += ReadWord(c);
    } else if (ch == '(') {
      out.push_back('(');
      out += ReadGroup(c);
      out.push_back(')');
      if (!c.atEnd() && !IsWordDelimiter(c.ch())) out += ReadWord(c);
    } else {
      out += ReadWord(c);
    }
    // The blanks are consumed only when another '&' follows them; otherwise c stays before the
    // blanks for the caller.
    Cur probe = c;
    SkipBlanks(probe);
    if (probe.ch() != '&') break;
    c = probe;
  }
  return out;
}

// A block is either the contents of a group or the rest of the statement, and one line break may
// come before it.
Cur TKiruBase::ReadBlock(Cur& c) {
  SkipSeparators(c);
  if (IsBreak(c.ch())) {
    PassLineBreak(c);
    SkipSeparators(c);
  }
  if (c.ch() == '(') {
    std::string_view inner = ReadGroup(c);
    return {inner.data(), inner.data() + inner.size()};
  }
  std::string_view rest = ReadRestOfStatement(c);
  return {rest.data(), rest.data() + rest.size()};
}

// ------------------------------------------------------------------- Step

void TKiruBase::Step(Cur& c) {
  // At the end of the text, the words pending on the stack are executed as a statement.
  SkipSeparators(c);
  if (c.atEnd()) {
    ExecuteStatement();
    return;
  }
  char ch = *c.p;
  switch (ch) {
    case '\r':
    case '\n': {
      // the character before the line break is always inside the text:
      // runnable texts start after a guard byte
      bool continued = c.p[-1] == ',';
      PassLineBreak(c);
      if (!continued) {
        // The position after the break and its line are recorded only while the statement runs.
        stmtAtBreak_ = c.p;
        stmtLine_ = lineNo;
        ExecuteStatement();
        stmtAtBreak_ = nullptr;
      }
      // In line-stop mode the debug dialog is shown after every break, and the main window is
      // closed when the dialog returns true.
      if (lineStop && host.ShowDebugDialog({})) host.CloseMainWindow();
      return;
    }
    case '"':
    case '`': StatementLiteral(c); return;
    case '$':
    case '+':
    case '-': NumberWord(c); return;
    case '(': {
      std::string word(ReadGroup(c));
      const char* after = c.p;
      word += ReadWord(c);
      WordHandling(c, std::move(word), false, after);
      return;
    }
    // A line starting with '*' is a label line and is skipped up to its CR.
    case '*':
      while (c.p < c.e && *c.p != '\r') ++c.p;
      return;
    case ';':
      ++c.p;
      ExecuteStatement();
      return;
    case '?':
      ++c.p;
      QuestionForm(c);
      return;
    case '#': TableWord(c); return;
    default: break;
  }
  if (IsDigit(ch)) {
    NumberWord(c);
    return;
  }
  std::string_view w = ReadWord(c);
  // An empty word means the character is a delimiter that no case above handles. The character is
  // consumed, and the message gains a hint for '&' or for an operator.
  if (w.empty()) {
    std::string bad(c.p, CharLen(c.p, c.e));
    c.p += bad.size();
    std::string msg(kBadGrammar);
    if (ch == '&')
      msg += "\"&\"は、文字列との連結に使います。"_sj;
    else if (IsOperatorChar(ch))
      msg += Format("\"%s\"は、計算式で使います。"_sj, {bad});
    Raise(msg, {bad});
  }
  // そして ends the statement just as ';' does.
  if (w == "そして"_sj) {
    ExecuteStatement();
    return;
  }
  // callCheck is true only for plain words, so only these may be called with parentheses directly
  // after them.
  WordHandling(c, std::string(w), true, c.p);
}

void TKiruBase::StatementLiteral(Cur& c) {
  // The literal's value is quoted again, and after records where the chain starts.
  std::string word = Quote(StringLiteralValue(ReadLiteral(c)));
  SkipBlanks(c);
  const char* after = c.p;
  word += ReadChain(c);
  WordHandling(c, std::move(word), false, after);
}

void TKiruBase::NumberWord(Cur& c) {
  std::string t = ReadNumberText(c);
  // Each operator and the number after it are evaluated at once, pair by pair from left to right,
  // without precedence. "1+2*3" becomes "3", then "3*3", giving "9".
  while (c.p < c.e && IsOperatorChar(*c.p)) {
    while (c.p < c.e && IsOperatorChar(*c.p)) t.push_back(*c.p++);
    SkipBlanks(c);
    t += ReadNumberText(c);
    SkipBlanks(c);
    Cur e = CurOf(t);
    t = EvaluateExpression(e).s;
  }
  char ch = c.ch();
  const char* after = c.p;
  // A word directly after the number is attached to it: "3回" becomes the word "3回".
  if (!c.atEnd() && ch != '\r' && ch != '\n' && ch != ',' && ch != ';' && ch != '\xA4') t += ReadWord(c);
  WordHandling(c, std::move(t), false, after);
}

namespace {

// Accepts only two-byte characters with lead byte 0x82 and trail byte from 0x9F to 0xF1.
bool IsHiragana(std::string_view ch) {
  return ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x82 && static_cast<unsigned char>(ch[1]) >= 0x9F &&
         static_cast<unsigned char>(ch[1]) <= 0xF1;
}

// The length of word without its trailing run of hiragana (its particle).
std::size_t WithoutParticle(std::string_view word) {
  // Strips characters from the end while they pass IsHiragana, so a word made only of hiragana
  // gives length 0.
  std::size_t end = word.size();
  while (end > 0) {
    std::size_t k = LastCharOffset(word.substr(0, end));
    if (!IsHiragana(word.substr(k, end - k))) break;
    end = k;
  }
  return end;
}

}  // namespace

// An index of a table word after "#": a group (kept with its parentheses,
// evaluated when the word is) or a word. A particle that follows the index
// (は, を, に ...) is left in the text: a number ends at its last digit, and
// a name that is no word ends before its trailing hiragana.
std::string TKiruBase::TableIndexText(Cur& c) {
  if (c.ch() == '(' && !c.atEnd()) {
    std::string_view g = ReadGroup(c);
    return "(" + std::string(g) + ")";
  }
  if ((c.ch() == '-' || c.ch() == '+') && (IsDigit(c.at(1)) || c.at(1) == '$')) return ReadNumberText(c);
  std::string_view w = ReadWord(c);
  std::size_t keep = w.size();
  // For a numeric index, only what ReadNumberText accepts is kept: "3は" keeps "3".
  if (!w.empty() && (IsDigit(w[0]) || w[0] == '$')) {
    Cur n{w.data(), w.data() + w.size()};
    ReadNumberText(n);
    keep = static_cast<std::size_t>(n.p - w.data());
  } else if (!words.FindExact(w)) {
    keep = WithoutParticle(w);
  }
  // The cursor is set back to the end of the part kept, so the particle is read next.
  c.p = w.data() + keep;
  return std::string(w.substr(0, keep));
}

// name#row or name#row#column: the name is the word before "#"; the column
// is evaluated now, the row when the word is.
void TKiruBase::TableWord(Cur& c) {
  // The table's name is the word pushed just before the '#'.
  if (stack.Empty()) Raise(kBadGrammar, {"#"});
  std::string name = stack.Pop();
  // An unknown name is added as an empty variable before the word is built.
  if (!words.FindExact(name)) words.Add(MakeVariable(name, false, -1, std::string()));
  ++c.p;
  std::string word = name + "#" + TableIndexText(c);
  SkipBlanks(c);
  if (c.ch() == '#' && !c.atEnd()) {
    ++c.p;
    std::string column = TableIndexText(c);
    word += "#";
    word += EvaluateWord(column).s;
  }
  const char* after = c.p;
  // Text directly after the index, such as a particle, becomes part of the word.
  if (!c.atEnd() && !IsWordDelimiter(c.ch())) word += ReadWord(c);
  WordHandling(c, std::move(word), false, after);
}

namespace {
bool IsCallable(const THashNode* n) {
  return n && (n->kind == kCommand || n->kind == 1 || n->kind == kLabel || n->kind == kDllFunction);
}
}  // namespace

// The order of checks matters. '=' and '&' are handled before any suffix, and の is tested before
// は, 回, 時 and て.
void TKiruBase::WordHandling(Cur& c, std::string word, bool callCheck, const char* afterWord) {
  SkipSeparators(c);
  char ch = c.ch();
  if (!c.atEnd() && ch == '=') {
    ++c.p;
    Assign(c, word);
    return;
  }
  if (!c.atEnd() && ch == '&') {
    Val v;
    // A word that resolves to a value enters the chain as that value, quoted.
    if (Resolve(word, v)) word = Quote(v.s);
    word += ReadChain(c);
    stack.Push(std::move(word));
    return;
  }
  std::string_view last = LastChar(word);
  // A word ending in の is pushed as the owner of the next word, unless it ends in の時, which makes
  // it a case line.
  if (last == "の"_sj) {
    if (EndsWithChars(word, "の時"_sj)) {
      word.resize(word.size() - "の時"_sj.size());
      CaseLine(c, word);
      return;
    }
    stack.Push(std::move(word));
    return;
  }
  // "X は ..." assigns to X.
  if (last == "は"_sj) {
    word.resize(word.size() - last.size());
    Assign(c, word);
    return;
  }
  if (last == "回"_sj) {
    word.resize(word.size() - last.size());
    Num n;
    Val v = EvaluateWord(word);
    // A count that is not a strict decimal is passed as -1.
    int count = ReadStrictDecimal(v.s, n) ? ToInt(n) : -1;
    StartRepeat(c, count);
    return;
  }
  if (last == "時"_sj && EndsWithChars(word, "の時"_sj)) {
    word.resize(word.size() - "の時"_sj.size());
    CaseLine(c, word);
    return;
  }
  if (last == "て"_sj) {
    THashNode* n = words.Find(word, true);
    if (IsCallable(n)) {
      // A callable word ending in て with '(' right after it is called with those arguments.
      // Otherwise it runs at once as a statement.
      if (afterWord < c.e && *afterWord == '(') {
        Val v;
        Call(word, c, false, &v);
        return;
      }
      stack.Push(std::move(word));
      ExecuteStatement();
      return;
    }
  }
  if (word == "もし"_sj) {
    stack.Push(std::move(word));
    ExecuteStatement();
    return;
  }
  {
    // The loop keywords are compared after folding, and the result of folding is cached per word.
    const std::string& folded = FoldCached(word);
    if (folded == "繰返"_sj || folded == "反復"_sj || folded == "ループ"_sj) {
      stack.Push(std::move(word));
      ExecuteStatement();
      return;
    }
  }
  if (callCheck && ch == '(' && !c.atEnd()) {
    THashNode* n = words.Find(word, true);
    if (IsCallable(n)) {
      // "f (1)" raises: the arguments must follow the name directly.
      if (afterWord != c.p) Raise("関数\"%s\"の呼び出しで、引数の()は、すぐ後ろに書いてください。"_sj, {word});
      Val v;
      Call(word, c, false, &v);
      Cur probe = c;
      SkipBlanks(probe);
      // A call that makes up the whole statement stores its result in sore. Otherwise the result
      // is pushed, quoted when it is text, together with the word directly after it.
      if (probe.atEnd() || probe.ch() == '\r' || probe.ch() == ';') {
        sore->Set(v.s, lastTag);
        return;
      }
      std::string pushed = lastTag == kTagS ? Quote(v.s) : v.s;
      pushed += ReadWord(c);
      stack.Push(std::move(pushed));
      return;
    }
  }
  stack.Push(std::move(word));
  if (c.atEnd()) ExecuteStatement();
}

// ------------------------------------------------------- ExecuteStatement

void TKiruBase::ExecuteStatement() {
  if (stack.Empty()) return;
  // The last word pushed is the command; the items still on the stack are its arguments.
  std::string word = stack.Pop();
  THashNode* n = words.Find(word, true);
  if (n) {
    switch (n->kind) {
      case kCommand:
      case 1: {
        Dispatch(n);
        // Any argument the command left unused is an error. The stack is cleared before raising so
        // the next statement starts empty.
        if (!stack.Empty()) {
          std::string msg = "\"";
          msg += n->name;
          msg += "\"命令の引数に誤りがあります。引数が多いです。\""_sj;
          for (auto& w : stack.Items()) {
            msg += w;
            msg += "\r\n";
          }
          msg += "\"";
          stack.Clear();
          Raise(msg);
        }
        return;
      }
      case kLabel: CallLabel(n); return;
      case kDllFunction: Raise("\"%s\"は、文法が正しくないため、実行できません。"_sj, {word});
      default: Raise("\"%s\"は、文法が正しくないため、実行できません。変数を実行することは出来ません。"_sj, {word});
    }
  }
  // Event names are matched after Fold, and the word before the event, with its の removed, names
  // the part.
  static const std::string_view kEvents[] = {
      "イベント"_sj,     "クリックした時"_sj, "ダブルクリックした時"_sj, "マウス押した時"_sj,   "マウス離した時"_sj,
      "キー押した時"_sj, "キー離した時"_sj,   "変更した時"_sj,           "マウス動かした時"_sj,
  };
  std::string folded = Fold(word);
  for (auto ev : kEvents) {
    if (folded == Fold(ev)) {
      std::string part = stack.Pop();
      if (EndsWithChars(part, "の"_sj)) part.resize(part.size() - "の"_sj.size());
      std::string value;
      host.ReadPartProperty(part, word, value);
      return;
    }
  }
  // For an unknown word, the message lists every pending item and then the word.
  std::string list;
  for (auto& w : stack.Items()) {
    list += w;
    list += ',';
  }
  list += word;
  stack.Clear();
  Raise("\"%s\"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！"_sj, {Trim(list)});
}

// ------------------------------------------------------------ assignment

THashNode* TKiruBase::CreateVariable(std::string_view name, std::string value, Tag tag) {
  // The new variable belongs to the current Level().
  auto node = MakeVariable(name, false, Level(), std::move(value));
  node->tag = tag;
  return words.Add(std::move(node));
}

namespace {
void MakeDictionary(THashNode* n, std::string_view lines) {
  auto d = std::make_shared<THash>();
  d->LoadLines(lines);
  n->dict = std::move(d);
  n->kind = kDictionary;
}
}  // namespace

// A = A & x & y, where every x, y is a literal without interpolation, a
// number or a plain variable: nothing in the chain can run code or read A
// after it changed, so the pieces are appended to A's value where it is
// instead of copying it (building a long text piece by piece stays linear).
bool TKiruBase::AppendInPlace(const std::string& target, std::string_view rest) {
  std::size_t lead = 0;
  while (lead < rest.size() && IsSeparator(rest[lead])) ++lead;
  // A cheap text check is done before any lookup: the rest must start with target, then '&'.
  if (rest.substr(lead, target.size()) != target) return false;
  std::size_t amp = lead + target.size();
  while (amp < rest.size() && IsSeparator(rest[amp])) ++amp;
  if (amp >= rest.size() || rest[amp] != '&') return false;
  THashNode* n = words.FindExact(target);
  // Only writable variables that are not tagged as dictionaries are appended to.
  if (!n || n->kind != kVariable || n->readOnly || n->tag == kTagHS) return false;
  Cur c = CurOf(rest);
  SkipSeparators(c);
  if (ReadWord(c) != target) return false;
  SkipSeparators(c);
  // "&&" is a logical operator, not concatenation.
  if (c.ch() != '&' || c.at(1) == '&') return false;
  // The tail starts after the first '&': for A = A & "x" & 1 it is `"x" & 1`. It is evaluated
  // once, after the whole chain has been checked.
  std::string_view tail(c.p + 1, c.left() - 1);
  ++c.p;
  while (true) {
    SkipSeparators(c);
    char ch = c.ch();
    // The chain must end exactly where the rest ends; a line break inside it means giving up.
    if (c.atEnd() || ch == '\r' || ch == '\n') return false;
    if (ch == '"' || ch == '`') {
      std::string_view lit = ReadLiteral(c);
      // A '{' in a double-quoted literal may interpolate, which could run code, so the function
      // gives up.
      if (ch == '"' && (lit.find('{') != std::string_view::npos || lit.find("｛"_sj) != std::string_view::npos))
        return false;
    } else if (IsDigit(ch)) {
      ReadNumberText(c);
    } else {
      std::string_view w = ReadWord(c);
      if (w.empty() || EndsWithChars(w, "の"_sj)) return false;
      THashNode* x = words.FindExact(w);
      if (x && x->kind != kVariable) return false;
      if (c.ch() == '(' || c.ch() == '#') return false;
    }
    SkipSeparators(c);
    if (c.atEnd()) break;
    if (c.ch() != '&' || c.at(1) == '&') return false;
    ++c.p;
  }
  // Every piece is evaluated before A's value is touched.
  Val piece = EvaluateWord(tail);
  n->MutableValue() += piece.s;
  n->tag = kTagS;
  // The cached number no longer matches the longer text.
  n->SetKnownNumberInvalid();
  lastTag = kTagS;
  return true;
}

// A variable given the value of a numeric expression of the program text
// keeps the number; its text is written only when needed.
bool TKiruBase::AssignNumber(std::string_view target, std::string_view expr) {
  // Table items and texts outside the program are left to the general path.
  if (!InProgramText(expr.data()) || target.find('#') != std::string_view::npos) return false;
  THashNode* n = words.FindExact(target);
  if (n && (n->kind != kVariable || n->readOnly)) return false;
  Num result;
  if (!EvaluateNumericValue(CurOf(expr), nullptr, true, result)) return false;
  // The variable is created only after evaluation succeeds, so a failed fast path leaves no new
  // word behind.
  if (!n) n = CreateVariable(target, std::string(), kTagE);
  n->SetNumber(result);
  return true;
}

void TKiruBase::Assign(Cur& c, const std::string& target) {
  // A non-empty stack means the form "X の Y は ...", which is an item assignment.
  if (!stack.Empty()) {
    ItemAssign(c, target);
    return;
  }
  if (!target.empty() && (target[0] == '"' || target[0] == '`'))
    Raise("\"%s\"は、文法が正しくないため、実行できません。『変数名は、「内容」』のように書いてください。"_sj,
          {target + "の代入文"_sj.data()});
  if (tableItems && target.find('#') != std::string::npos) return AssignTable(c, target);
  std::string_view rest = ReadRestOfStatement(c);
  // The in-place append, then the numeric fast path, are tried before general evaluation; each
  // returns false having changed nothing.
  if (AppendInPlace(target, rest)) return;
  if (AssignNumber(target, rest)) return;
  Val v = EvaluateWord(rest);
  THashNode* n = words.FindExact(target);
  // A new variable takes the tag of the value it receives.
  if (!n) n = CreateVariable(target, std::string(), v.tag);
  switch (n->kind) {
    case kCommand: {
      // 作業フォルダ is the only command that can be assigned. The value is passed to the command as its
      // argument.
      if (target != "作業フォルダ"_sj)
        Raise("\"%s\"は\"%s\"で予約語なので代入できません。"_sj, {target, "システム命令"_sj});
      stack.Push(Quote(v.s));
      positional = true;
      Dispatch(n);
      return;
    }
    case kVariable:
      if (n->readOnly) Raise("\"%s\"は、読取専用です。"_sj, {target});
      // A value tagged kTagHS turns the variable into a dictionary loaded from that text.
      if (v.tag == kTagHS) {
        MakeDictionary(n, v.s);
        return;
      }
      // The number is kept alongside the text only when the text holds it exactly.
      if (v.hasNum)
        n->SetKnown(std::move(v.s), v.tag, v.num);
      else
        n->Set(std::move(v.s), v.tag);
      return;
    case kObject:
      host.SetPartDefaultValue(target, v.s);
      so->CopyAttributes(*n);
      return;
    case kDictionary:
      if (v.tag == kTagHS) {
        MakeDictionary(n, v.s);
        return;
      }
      // A dictionary given a value that is not a dictionary becomes a plain variable again,
      // keeping its old tag.
      n->kind = kVariable;
      n->dict.reset();
      n->Set(std::move(v.s), n->tag);
      return;
    default: Raise("\"%s\"は、文法が正しくないため、実行できません。代入出来ません。"_sj, {target});
  }
}

// Assignment to a table item: the variable before "#" receives its table
// with the row or cell set. (Kept apart from Assign, whose stack frame every
// nested evaluation of an assigned value carries.)
void TKiruBase::AssignTable(Cur& c, const std::string& target) {
  Val v = EvaluateWord(ReadRestOfStatement(c));
  // A negative or non-numeric index assigns nothing and raises nothing.
  if (!AssignTableItem(target, v)) return;
  std::string name = target.substr(0, target.find('#'));
  THashNode* n = words.FindExact(name);
  if (!n) n = CreateVariable(name, std::string(), v.tag);
  if (n->kind != kVariable) Raise("\"%s\"は、文法が正しくないため、実行できません。代入出来ません。"_sj, {name});
  if (n->readOnly) Raise("\"%s\"は、読取専用です。"_sj, {name});
  n->Set(std::move(v.s), v.tag);
}

// target is name#row or name#row#column: v becomes the table with that row
// or cell set. False when an index is negative (nothing changes).
bool TKiruBase::AssignTableItem(const std::string& target, Val& v) {
  std::size_t hash = target.find('#');
  std::string_view indices = std::string_view(target).substr(hash + 1);
  std::size_t second = indices.find('#');
  // A group may hold "#" itself: the column is after the group.
  if (!indices.empty() && indices[0] == '(') {
    Cur g = CurOf(indices);
    ReadGroup(g);
    second = g.atEnd() || *g.p != '#' ? std::string_view::npos : static_cast<std::size_t>(g.p - indices.data());
  }
  std::string rowText(indices.substr(0, second));
  // A trailing は is stripped from the row, as in "表#3は".
  if (EndsWithChars(rowText, "は"_sj)) rowText.resize(rowText.size() - "は"_sj.size());
  auto index = [this](std::string_view text) {
    Num n;
    // An index that does not evaluate to a strict decimal becomes -1, which is rejected below.
    return ReadStrictDecimal(EvaluateWord(text).s, n) ? ToInt(n) : -1;
  };
  int row = index(rowText);
  bool hasColumn = second != std::string_view::npos;
  int column = hasColumn ? index(indices.substr(second + 1)) : -1;
  if (row < 0 || (hasColumn && column < 0)) return false;
  const THashNode* table = words.FindExact(target.substr(0, hash));
  bool isTable = table && table->kind == kVariable;
  // If the name is not a variable, the table is written into an empty text.
  v.s = tableItems->write(*this, isTable ? std::string_view(table->Value()) : std::string_view(), row, column,
                          hasColumn, v.s);
  v.tag = kTagS;
  v.hasNum = false;
  return true;
}

namespace {
// Sets (or, for an empty value, removes) the line "key=value" of a text of
// key=value lines.
std::string SetLineValue(std::string_view text, std::string_view key, std::string_view value) {
  std::string out;
  bool done = false;
  ForEachLine(text, [&](std::string_view line) {
    std::size_t eq = line.find('=');
    // A line without '=' is compared as a whole. Only the first matching line is replaced or
    // removed: setting b to 5 in "a=1\r\nb=2" gives "a=1\r\nb=5\r\n".
    std::string_view name = Trim(line.substr(0, eq));
    if (!done && name == key) {
      done = true;
      if (value.empty()) return;
      out.append(key);
      out.push_back('=');
      out.append(value);
    } else {
      out.append(line);
    }
    out += "\r\n";
  });
  // A key that is missing is appended as a new line, unless its value is empty.
  if (!done && !value.empty()) {
    out.append(key);
    out.push_back('=');
    out.append(value);
    out += "\r\n";
  }
  return out;
}
}  // namespace

void TKiruBase::ItemAssign(Cur& c, const std::string& target) {
  std::string xw = stack.Pop();
  // The owner, pushed by WordHandling, must end in の.
  if (!EndsWithChars(xw, "の"_sj))
    Raise("オブジェクトへの不正な代入(%s,%s)。『オブジェクトの、項目名は、値』の形式で指定してください。"_sj,
          {xw, target});
  xw.resize(xw.size() - "の"_sj.size());
  THashNode* x = words.FindExact(xw);
  // An unknown owner is evaluated to get a name. If that name is still unknown, it is created as
  // an empty dictionary.
  if (!x) {
    std::string name = EvaluateWord(xw).s;
    x = words.FindExact(name);
    if (!x) {
      auto d = MakeVariable(name, false, Level(), "ハッシュ"_sj.data());
      d->tag = Intern("ハッシュ"_sj);
      d->kind = kDictionary;
      d->dict = std::make_shared<THash>();
      x = words.Add(std::move(d));
    }
  }
  if (x->kind == kVariable && !x->Value().empty()) {
    // A variable whose value names another word stands for that word.
    if (THashNode* other = words.FindExact(x->Value()); other && other != x) x = other;
  }
  std::string_view valueText = Trim(ReadRestOfStatement(c));
  switch (x->kind) {
    case kVariable: {
      if (x->readOnly) Raise("\"%s\"は、読取専用です。"_sj, {x->name});
      std::string key = EvaluateWord(target).s;
      std::string value = EvaluateWord(valueText).s;
      x->Set(SetLineValue(x->Value(), key, value), x->tag);
      return;
    }
    // An object receives the raw value text, unevaluated.
    case kObject: host.WritePartProperty(x->name, target, valueText); return;
    case kDictionary: {
      if (!x->dict) x->dict = std::make_shared<THash>();
      std::string key = EvaluateWord(target).s;
      Val v = EvaluateWord(valueText);
      // An existing key is updated in place; otherwise a new item is added.
      if (THashNode* item = x->dict->FindExact(key)) {
        item->Set(std::move(v.s), v.tag);
      } else {
        auto node = MakeVariable(key, false, Level(), std::move(v.s));
        node->tag = v.tag;
        x->dict->Add(std::move(node));
      }
      return;
    }
    default: Raise("\"%s\"には代入できません！"_sj, {x->name});
  }
}

// --------------------------------------------------------- question form

void TKiruBase::QuestionForm(Cur& c) {
  if (stack.Empty()) Raise("\"%s\"は、文法が正しくないため、実行できません。"_sj, {"?"});
  std::string word = stack.Pop();
  Val resolved;
  // The condition is the word before '?'. If that word resolves to a value, the value's text is
  // evaluated instead.
  std::string text = Resolve(word, resolved) ? resolved.s : word;
  Cur e = CurOf(text);
  Val r = EvaluateExpression(e);
  // The condition holds when its value, converted to a 64-bit integer, is not zero.
  bool holds = ToInt64(r.Number()) != 0;
  SkipSeparators(c);
  // One line break may come between the condition and its branch.
  PassLineBreakIfAny(c);
  SkipSeparators(c);
  condResult = holds ? 1 : 0;
  bool keyword = c.startsWith("なら"_sj) || c.startsWith("違えば"_sj) || c.startsWith("でなければ"_sj);
  Branch(c, keyword);
}

// ----------------------------------------------------------------- labels

void TKiruBase::DefineLabels(std::string_view text, std::string_view path) {
  // Scans the whole text before it runs, skipping literals, so a '*' inside a string never defines
  // a label.
  Cur c = CurOf(text);
  const char* begin = text.data();
  Tag pathTag = Intern(path);
  while (c.p < c.e) {
    std::size_t n = CharLen(c.p, c.e);
    char ch = *c.p;
    if (n == 1 && (ch == '"' || ch == '`')) {
      if (!SkipLiteral(c)) break;
      continue;
    }
    if (n == 1 && ch == '*') {
      const char* star = c.p;
      // "**" never starts a label.
      if (c.p + 1 < c.e && c.p[1] == '*') {
        c.p += 2;
        continue;
      }
      const char* b = star;
      while (b > begin && (b[-1] == ' ' || b[-1] == '\t')) --b;
      // A '*' begins a label only at the start of the text or after a tab, line break or the ':'
      // of a line prefix, with only blanks in between. So "\r\n12:*start\r" defines "start".
      bool lineStart = b == begin || b[-1] == '\t' || b[-1] == '\r' || b[-1] == '\n' || b[-1] == ':';
      ++c.p;
      std::string_view name = ReadWord(c);
      // The name must be the whole rest of the line.
      bool ends = c.atEnd() || *c.p == '\r' || *c.p == '\n';
      if (lineStart && ends && !name.empty()) {
        // A name already in use raises, with pos set just after the name.
        if (words.FindExact(name)) {
          pos = c;
          Raise("ラベル\"%s\"の定義に失敗しました。既に単語として使われています。"_sj, {name});
        }
        auto node = std::make_unique<THashNode>();
        node->name = std::string(name);
        node->kind = kLabel;
        node->readOnly = true;
        // A call to the label continues just after its name.
        node->target = c;
        node->tag = pathTag;
        words.Add(std::move(node));
      }
      continue;
    }
    c.p += n;
  }
}

}  // namespace kiru
