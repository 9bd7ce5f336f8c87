// The expression evaluator: the word evaluator ("&" joins and hand-over to
// the operators), the term evaluator (literals, numbers, groups, names,
// items, calls) and the operator evaluator over dual text/number values.
#include <cmath>
#include <stdexcept>

#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of a negated number: a leading "-" is dropped rather than
// doubled, so that the negation of -5 reads as 5.
std::string Negated(std::string_view number) {
  if (!number.empty() && number[0] == '-') return std::string(number.substr(1));
  return "-" + std::string(number);
}

// True when text is already how a whole number is written ("0", or an
// optional "-" and up to 15 digits without a leading zero).
bool IsWrittenInteger(std::string_view text) {
  std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits.empty() || digits.size() > 15) return false;
  // A leading zero rejects the text unless it is exactly "0", so "-0" and "007" do not count as
  // written integers.
  if (digits[0] == '0') return text == "0";
  for (char ch : digits)
    if (!IsDigit(ch)) return false;
  return true;
}
}  // namespace

// A token or operand of the operator evaluator. Number results keep their
// number and are written as text only when a text is needed.
struct Token {
  enum Kind { kString = 0, kNumber = 1, kStart = 2, kOperator = 3, kEnd = 4 };
  // Starts as kStart, so NextToken treats the first operator it meets as the start of an
  // expression, where "-" and "+" are unary.
  int kind = kStart;
  std::string text;
  // At least one of text and num is valid at any time. SetNumber invalidates the text, and
  // SetValue invalidates the number when the value carries none. Each accessor fills its side from
  // the other on demand.
  bool textValid = true;
  Num num = 0;
  bool numValid = false;
  // One or two operator characters and a terminating zero, so the array reads as a C string in
  // IsOp and in error messages.
  char op[3] = {0, 0, 0};

  Num Number() {
    if (!numValid) {
      num = ReadNumber(text);
      numValid = true;
    }
    return num;
  }
  const std::string& Text() {
    if (!textValid) {
      text.clear();
      AppendNumber(text, num);
      textValid = true;
    }
    return text;
  }
  void SetNumber(Num n) {
    kind = kNumber;
    num = n;
    numValid = true;
    textValid = false;
  }
  void SetValue(const Val& v) {
    kind = v.tag == kTagE ? kNumber : kString;
    text = v.s;
    textValid = true;
    num = v.num;
    numValid = v.hasNum;
  }
  void SetValue(Val&& v) {
    kind = v.tag == kTagE ? kNumber : kString;
    text = std::move(v.s);
    textValid = true;
    num = v.num;
    numValid = v.hasNum;
  }
};

// ------------------------------------------------------------ literals

std::string TKiruBase::StringLiteralValue(std::string_view lit) {
  // lit begins with its opening quote, which is skipped. The scan steps by CharLen and compares
  // quotes and escapes only when n is 1, so no byte inside a multi-byte character is taken for
  // one.
  std::string out;
  if (lit.empty()) return out;
  const char* p = lit.data() + 1;
  const char* e = lit.data() + lit.size();
  // In a backquote literal everything is kept as written. "``" stands for one backquote and a
  // single one ends the literal. Reaching the end without it returns the text read so far.
  if (lit[0] == '`') {
    out.reserve(lit.size());
    while (p < e) {
      std::size_t n = CharLen(p, e);
      if (n == 1 && *p == '`') {
        if (p + 1 < e && p[1] == '`') {
          out.push_back('`');
          p += 2;
          continue;
        }
        break;
      }
      out.append(p, n);
      p += n;
    }
    return out;
  }
  out.reserve(lit.size());
  while (p < e) {
    std::size_t n = CharLen(p, e);
    std::string_view ch(p, n);
    if (n == 1 && *p == '"') return out;
    // Either backslash form escapes the next character: n becomes CR LF, t becomes a tab, and
    // anything else stands for itself, so \" keeps a quote. A backslash as the last character
    // stops the scan, and the missing-end error follows.
    if (ch == "\\" || ch == "￥"_sj) {
      p += n;
      if (p >= e) break;
      std::size_t k = CharLen(p, e);
      std::string_view next(p, k);
      if (next == "n" || next == "ｎ"_sj)
        out += "\r\n";
      else if (next == "t" || next == "ｔ"_sj)
        out += '\t';
      else
        out.append(next);
      p += k;
      continue;
    }
    // The text up to the closing brace (either width) goes through Convert and EvaluateWord, and
    // its text is embedded; e.g. "a{x}b" with x holding 1 gives a1b. The scan also stops at a
    // quote that is the literal's last byte.
    if (ch == "{" || ch == "｛"_sj) {
      p += n;
      const char* s = p;
      while (p < e) {
        std::size_t k = CharLen(p, e);
        std::string_view c2(p, k);
        if (c2 == "}" || c2 == "｝"_sj) break;
        if (k == 1 && *p == '"' && p + 1 == e) break;
        p += k;
      }
      std::string inner = Convert(std::string_view(s, static_cast<std::size_t>(p - s)));
      out += EvaluateWord(inner).s;
      // Steps over the closing brace but not over the final quote, which the next round then takes
      // as the end.
      if (p < e && *p != '"') p += CharLen(p, e);
      continue;
    }
    out.append(ch);
    p += n;
  }
  // Reached only when no unescaped closing quote was found; the message shows the text gathered so
  // far.
  Raise("文字列\"%s\"の最後に」がありません。"_sj, {out});
}

// ------------------------------------------------------------ EvaluateWord

namespace {
// A number as the number reader reads it whole: an optional "-", digits,
// and an optional fraction and exponent.
bool IsPlainNumberText(std::string_view s) {
  // An exponent is accepted only after a fraction point: "12", "1." and "1.5e3" pass, while "1e3",
  // "-", "$10" and "1.5e" do not.
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  std::size_t d = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == d) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      std::size_t x = i;
      while (i < s.size() && IsDigit(s[i])) ++i;
      if (i == x) return false;
    }
  }
  return i == s.size();
}
}  // namespace

Val TKiruBase::EvaluateWord(std::string_view word) {
  // An empty word yields an empty value carrying the tag of the previous evaluation.
  if (word.empty()) {
    Val v;
    v.tag = lastTag;
    return v;
  }
  Cur c = CurOf(word);
  SkipSeparators(c);
  Val v = EvaluateTerm(c);
  // Terms joined by a single "&" build one string from left to right, and a line break right after
  // "&" continues the join. "&&" is not a join.
  while (!c.atEnd()) {
    SkipSeparators(c);
    if (c.atEnd()) break;
    char ch = *c.p;
    if (ch == '&' && c.at(1) != '&') {
      ++c.p;
      SkipSeparators(c);
      if (PassLineBreakIfAny(c)) SkipSeparators(c);
      Val t = EvaluateTerm(c);
      v.s += t.s;
      v.tag = kTagS;
      v.hasNum = false;
      continue;
    }
    if (IsOperatorChar(ch)) {
      // The value so far and the rest form one expression. A string or a
      // plainly written number is handed over as the first operand, which
      // is what reading it back from "(" + value + rest + ")" would give.
      if (v.tag == kTagS || (v.tag == kTagE && IsPlainNumberText(v.s))) {
        // The first operand's number is taken from v. EvaluateNumeric may finish the rest from it;
        // otherwise the token parser continues with v as its first token and as the text named in
        // a failure.
        CheckStack();
        Val fast;
        Num n = v.Number();
        if (EvaluateNumeric(c, &n, v.tag == kTagE, fast)) return fast;
        Token first;
        first.SetValue(v);
        return ParseExpression(c, first, &v);
      }
      // Number text the plain form does not cover, such as "$1F", is written back into a
      // parenthesised expression, with strings quoted, and the whole is parsed again; e.g. "$1F"
      // followed by "+1" becomes "($1F+1)".
      std::string text = "(" + (v.tag == kTagS ? Quote(v.s) : v.s);
      text.append(c.p, c.left());
      text += ')';
      Cur e = CurOf(text);
      return EvaluateExpression(e);
    }
    // Any other character ends the word, and what follows is left unread here.
    break;
  }
  lastTag = v.tag;
  return v;
}

// ------------------------------------------------------------ EvaluateTerm

Val TKiruBase::EvaluateTerm(Cur& c) {
  // Each nested term (groups, negation, calls) passes this stack-depth guard, which raises once
  // the stack budget would be exceeded.
  CheckStack();
  SkipSeparators(c);
  Val v;
  char ch = c.ch();
  if (c.atEnd()) {
    lastTag = v.tag;
    return v;
  }
  if (ch == '"' || ch == '`') {
    v.s = StringLiteralValue(ReadLiteral(c));
    v.tag = kTagS;
  } else if (ch == '$' || IsDigit(ch)) {
    v.s = ReadNumberText(c);
    v.tag = kTagE;
  } else if (ch == '(') {
    std::string_view g = ReadGroup(c);
    Cur gc = CurOf(g);
    v = EvaluateExpression(gc);
  } else if (ch == '-') {
    // Negated drops or adds the "-" of a number's text, and other text gets "-" in front. A cached
    // number is carried over negated only when the inner text had no leading "-": a cached 5 gives
    // "-5" with -5, while "-5" gives "5", whose number is read again later.
    ++c.p;
    Val inner = EvaluateTerm(c);
    v.s = inner.tag == kTagE ? Negated(inner.s) : "-" + inner.s;
    v.tag = inner.tag;
    if (inner.hasNum && !inner.s.empty() && inner.s[0] != '-') {
      v.hasNum = true;
      v.num = -inner.num;
    }
  } else {
    std::string_view word = ReadWord(c);
    THashNode* n = nullptr;
    // A word directly followed by "(" is a call only when it names a command, label or DLL
    // function. The call's result and tag come back through v and lastTag.
    if (c.ch() == '(' && !c.atEnd() && (n = words.Find(word, true)) != nullptr &&
        (n->kind == kCommand || n->kind == kLabel || n->kind == kDllFunction)) {
      Call(word, c, false, &v);
      v.tag = lastTag;
      return v;
    }
    // "Xの" followed by an item reads that item of X, provided X is a known word; otherwise the
    // whole word is looked up as usual.
    if (EndsWithChars(word, "の"_sj)) {
      std::string_view xname = word.substr(0, word.size() - "の"_sj.size());
      if (THashNode* x = words.FindExact(xname)) {
        v = ItemAccess(x, c);
        return v;
      }
    }
    n = words.FindExact(word);
    // An unknown word stands for its own text.
    if (!n) {
      v.s = std::string(word);
      v.tag = kTagS;
    } else {
      switch (n->kind) {
        case kCommand:
        case 1: {
          // The command leaves its result in sore. Sore's previous value and tag are put back, so
          // evaluating a term does not change it.
          std::string savedValue = sore->Value();
          Tag savedTag = sore->tag;
          Dispatch(n);
          v.s = sore->Value();
          v.tag = sore->tag;
          sore->Set(std::move(savedValue), savedTag);
          break;
        }
        // A label used as a value runs as a nested run under its own script path, starting with an
        // empty sore. Its result is what sore holds when that run ends.
        case kLabel: {
          std::string savedValue = sore->Value();
          Tag savedTag = sore->tag;
          sore->Set(std::string(), sore->tag);
          std::string savedPath = scriptPath;
          scriptPath = *n->tag;
          RunNested(n->target);
          scriptPath = std::move(savedPath);
          v.s = sore->Value();
          v.tag = sore->tag;
          sore->Set(std::move(savedValue), savedTag);
          break;
        }
        case kVariable:
          v.s = n->Value();
          v.tag = n->tag;
          v.hasNum = n->CachedNumber(v.num);
          // A "#" right after a variable reads a table cell from its value instead of the whole
          // text.
          if (c.ch() == '#' && !c.atEnd()) v = TableAccess(n->name, c);
          break;
        case kObject:
          v.s = host.PartDefaultValue(n->name);
          v.tag = kTagS;
          break;
        case kDictionary:
          // A dictionary not yet created reads as empty text.
          v.s = n->dict ? n->dict->Lines() : std::string();
          v.tag = kTagS;
          break;
        default:
          v.s = std::string(word);
          v.tag = kTagS;
          break;
      }
    }
  }
  lastTag = v.tag;
  return v;
}

Val TKiruBase::ItemAccess(THashNode* x, Cur& c) {
  SkipSeparators(c);
  // The item is a group's text, not evaluated here, or else the next word.
  std::string item(c.ch() == '(' && !c.atEnd() ? ReadGroup(c) : ReadWord(c));
  // A variable whose value names a non-variable word stands for that word. Such redirections are
  // followed at most 64 times before the access fails.
  for (int hops = 0; hops < 64; ++hops) {
    switch (x->kind) {
      case kVariable: {
        THashNode* other = x->Value().empty() ? nullptr : words.FindExact(x->Value());
        if (other && other->kind != kVariable) {
          x = other;
          continue;
        }
        std::string key = item;
        // An item naming a variable is replaced by that variable's value as the key.
        if (THashNode* k = words.FindExact(item); k && k->kind == kVariable) key = k->Value();
        Val v;
        v.tag = lastTag;
        // The value is read as "name=value" lines. The first line whose trimmed name equals the
        // key and whose value is non-empty gives the text after "=": "a=1\r\nb=2" with key b gives
        // "2". A missing key gives empty text.
        ForEachLine(x->Value(), [&](std::string_view line) {
          std::size_t eq = line.find('=');
          if (eq != std::string_view::npos && Trim(line.substr(0, eq)) == key && v.s.empty()) v.s = line.substr(eq + 1);
        });
        return v;
      }
      case kObject: {
        Val v;
        host.ReadPartProperty(x->name, item, v.s);
        v.tag = lastTag;
        return v;
      }
      case kDictionary: {
        if (!x->dict)
          Raise("作成されていないハッシュ\"%s\"が、見つかりました。メモリが足りないか、バグの可能性があります。"_sj,
                {x->name});
        // The item is tried as written first, then as its evaluated value.
        THashNode* it = x->dict->FindExact(item);
        if (!it) it = x->dict->FindExact(EvaluateWord(item).s);
        Val v;
        if (it) {
          v.s = it->Value();
          // The tag comes from the last character of the entry's tag text, or is kTagEmpty when
          // that text is empty. A missing entry gives empty text tagged as a string.
          v.tag = it->tag->empty() ? kTagEmpty : Intern(LastChar(*it->tag));
        } else {
          v.tag = kTagS;
        }
        lastTag = v.tag;
        return v;
      }
      // Other kinds of word have no items.
      default: Raise("オブジェクト\"%s\"から、直接値を得ることは出来ません。"_sj, {x->name});
    }
  }
  Raise("オブジェクト\"%s\"から、直接値を得ることは出来ません。"_sj, {x->name});
}

// A row or column index after "#": a group evaluated as an expression, a
// number, or a word evaluated on its own (so that in t#i#j the "#j" is not
// taken as a table access of i); read as an integer (-1 when it is no number).
int TKiruBase::TableIndex(Cur& c) {
  Val v;
  if (c.ch() == '(' && !c.atEnd()) {
    std::string_view g = ReadGroup(c);
    Cur gc = CurOf(g);
    v = EvaluateExpression(gc);
  } else if (c.ch() == '-' || c.ch() == '+' || c.ch() == '$' || IsDigit(c.ch())) {
    v.s = ReadNumberText(c);
  } else {
    v = EvaluateWord(ReadWord(c));
  }
  Num n;
  return ReadStrictDecimal(v.s, n) ? ToInt(n) : -1;
}

// The indices may run code that changes or removes the variable: it is
// looked up by name after them.
Val TKiruBase::TableAccess(const std::string& name, Cur& c) {
  if (!tableItems) Raise("\"%s\"は、文法が正しくないため、実行できません。"_sj, {"#"});
  ++c.p;
  int row = TableIndex(c), column = -1;
  // Blanks are skipped on a copy, so without a second "#" the cursor stays right after the row
  // index.
  Cur probe = c;
  SkipBlanks(probe);
  bool hasColumn = probe.ch() == '#' && !probe.atEnd();
  if (hasColumn) {
    c.p = probe.p + 1;
    column = TableIndex(c);
  }
  const THashNode* table = words.FindExact(name);
  Val v;
  bool isTable = table && table->kind == kVariable;
  // When the name does not name a variable, read gets an empty table text. The column stays -1
  // when there is no "#" column.
  v.s = tableItems->read(isTable ? std::string_view(table->Value()) : std::string_view(), row, column, hasColumn);
  v.tag = kTagS;
  return v;
}

// ------------------------------------------------------- operator evaluator

void TKiruBase::NextToken(Cur& c, Token& t) {
  // The previous token's kind decides whether "-" or "+" is unary.
  int prev = t.kind;
  SkipSeparators(c);
  if (c.atEnd()) {
    t.kind = Token::kEnd;
    return;
  }
  char ch = *c.p;
  if (ch == '(') {
    // A group becomes a single value token, evaluated whole.
    std::string_view g = ReadGroup(c);
    Cur gc = CurOf(g);
    t.SetValue(EvaluateExpression(gc));
    return;
  }
  if (IsOperatorChar(ch)) {
    // Any two characters from & < = > | pair into one operator, so "<=", "<>" and "&&" form, and
    // so do "=<" and "&<".
    auto pairs = [](char a) { return a == '&' || a == '<' || a == '=' || a == '>' || a == '|'; };
    t.op[0] = ch;
    t.op[1] = 0;
    ++c.p;
    if (pairs(ch) && !c.atEnd() && pairs(*c.p)) t.op[1] = *c.p++;
    // After an operator or at the start, a lone "-" negates the next term, which is tagged a
    // number whatever its text, so "2*-3" reads -3 as an operand. A "+" before a digit or "$"
    // reads that number, and any other "+" stays an operator.
    if (prev == Token::kOperator || prev == Token::kStart) {
      if (ch == '-' && t.op[1] == 0) {
        Val v;
        v.s = Negated(EvaluateTerm(c).s);
        v.tag = kTagE;
        t.SetValue(std::move(v));
        return;
      }
      if (ch == '+' && t.op[1] == 0 && (c.ch() == '$' || IsDigit(c.ch()))) {
        Val v;
        v.s = ReadNumberText(c);
        v.tag = kTagE;
        t.SetValue(std::move(v));
        return;
      }
    }
    t.kind = Token::kOperator;
    return;
  }
  const char* before = c.p;
  Val v = EvaluateTerm(c);
  // A term that consumes nothing ends the token stream, so an unreadable character cannot stall
  // the parse.
  if (c.p == before) {
    t.kind = Token::kEnd;
    return;
  }
  t.SetValue(std::move(v));
}

namespace {
bool IsOp(const Token& t, const char* op) { return t.kind == Token::kOperator && std::string_view(t.op) == op; }
}  // namespace

Val TKiruBase::ParsePrimary(Cur& c, Token& t) {
  if (t.kind == Token::kString || t.kind == Token::kNumber) {
    Val v;
    v.tag = t.kind == Token::kNumber ? kTagE : kTagS;
    // The value keeps both forms: the token's text and its number, read here if not yet known.
    v.s = t.Text();
    v.num = t.Number();
    v.hasNum = true;
    NextToken(c, t);
    return v;
  }
  // An operator where an operand belongs is reported with that operator; reaching the end there is
  // reported as an invalid result.
  if (t.kind == Token::kOperator) Raise("演算子「%s」の位置が不正。"_sj, {t.op});
  Raise("計算結果が不正"_sj);
}

namespace {
Val FromNumber(Num n) {
  Val v;
  v.tag = kTagE;
  v.hasNum = true;
  v.num = n;
  return v;  // text written lazily by the caller
}
Num Power(Num a, Num b) {
  if (b == 0) return 1;
  return std::pow(a, b);
}
}  // namespace

// Numbers computed by the operators carry hasNum with an empty text; the
// text is written once, when the expression's result is produced.
Val TKiruBase::ParseMultiplicative(Cur& c, Token& t) {
  Val left = ParsePrimary(c, t);
  // The four operators share one level and group from left to right, so 2*3^2 gives 36 and 2^3^2
  // gives 64.
  while (t.kind == Token::kOperator && t.op[1] == 0 &&
         (t.op[0] == '*' || t.op[0] == '/' || t.op[0] == '%' || t.op[0] == '^')) {
    char op = t.op[0];
    NextToken(c, t);
    Val right = ParsePrimary(c, t);
    Num a = left.Number(), b = right.Number();
    Num r = 0;
    switch (op) {
      case '*': r = a * b; break;
      // Dividing by zero gives 0 rather than an error, and so does % by zero.
      case '/': r = b == 0 ? 0 : a / b; break;
      case '%': {
        if (b == 0) {
          r = 0;
          break;
        }
        // A nonzero divisor whose integer value is 0 raises domain_error, and a divisor of -1
        // gives 0 directly.
        long long ib = ToInt64(b);
        // An arithmetic fault, not an interpreter failure: the expression's
        // wrapper reports it.
        if (ib == 0) throw std::domain_error(std::string("0で除算しました。"_sj));
        long long ia = ToInt64(a);
        r = (ib == -1) ? 0 : static_cast<Num>(ia % ib);
        break;
      }
      default: r = Power(a, b); break;
    }
    // A NaN from non-NaN operands, such as an infinite product multiplied by 0, raises EInvalidOp.
    CheckFloat(r, a, b);
    left = FromNumber(r);
  }
  return left;
}

Val TKiruBase::ParseAdditive(Cur& c, Token& t) {
  Val left = ParseMultiplicative(c, t);
  // Here "&" joins at the additive level, so "1+2&3" gives "33": the computed 3 gets its text
  // written first.
  while (t.kind == Token::kOperator && t.op[1] == 0 && (t.op[0] == '+' || t.op[0] == '-' || t.op[0] == '&')) {
    char op = t.op[0];
    NextToken(c, t);
    Val right = ParseMultiplicative(c, t);
    if (op == '&') {
      if (left.tag == kTagE && left.s.empty()) AppendNumber(left.s, left.num);
      if (right.tag == kTagE && right.s.empty()) AppendNumber(right.s, right.num);
      left.s += right.s;
      left.tag = kTagS;
      left.hasNum = false;
    } else {
      Num a = left.Number(), b = right.Number();
      Num r = op == '+' ? a + b : a - b;
      CheckFloat(r, a, b);
      left = FromNumber(r);
    }
  }
  return left;
}

Val TKiruBase::ParseComparison(Cur& c, Token& t) {
  Val left = ParseAdditive(c, t);
  // Comparisons chain from left to right on 1/0 results, so in 1<2<3 the 1 from 1<2 is compared
  // with 3. An operator that is not a comparison stops the loop and stays in t.
  while (t.kind == Token::kOperator) {
    std::string_view op(t.op);
    int rel;  // 0 eq, 1 ne, 2 lt, 3 gt, 4 ge, 5 le
    if (op == "=" || op == "==")
      rel = 0;
    else if (op == "<>" || op == "><")
      rel = 1;
    else if (op == "<")
      rel = 2;
    else if (op == ">")
      rel = 3;
    else if (op == ">=" || op == "=>")
      rel = 4;
    else if (op == "<=" || op == "=<")
      rel = 5;
    else
      break;
    NextToken(c, t);
    Val right = ParseAdditive(c, t);
    int cmp;
    // The right operand's tag alone chooses the comparison. Against a number, both sides compare
    // as numbers; otherwise they compare as byte-wise text, so 9 < "10" is false because "9" sorts
    // after "1".
    if (right.tag == kTagE) {
      Num a = left.Number(), b = right.Number();
      cmp = a < b ? -1 : a > b ? 1 : 0;
    } else {
      // A computed left number has empty text until it is written here.
      if (left.tag == kTagE && left.s.empty()) AppendNumber(left.s, left.num);
      int r = left.s.compare(right.s);
      cmp = r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    bool res = rel == 0   ? cmp == 0
               : rel == 1 ? cmp != 0
               : rel == 2 ? cmp < 0
               : rel == 3 ? cmp > 0
               : rel == 4 ? cmp >= 0
                          : cmp <= 0;
    left = FromNumber(res ? 1 : 0);
  }
  return left;
}

Val TKiruBase::ParseLogical(Cur& c, Token& t) {
  Val left = ParseComparison(c, t);
  while (IsOp(t, "&&") || IsOp(t, "||")) {
    bool isAnd = t.op[0] == '&';
    NextToken(c, t);
    Val right = ParseComparison(c, t);
    // Both operands are always evaluated. An operand counts as true only when its number is above
    // 0, so -1 is false.
    bool a = left.Number() > 0, b = right.Number() > 0;
    left = FromNumber((isAnd ? (a && b) : (a || b)) ? 1 : 0);
  }
  return left;
}

// c is taken by value, so the caller's cursor does not move.
Num TKiruBase::EvaluateCondition(Cur c) {
  Num n;
  // the value travels as its text: what the text cannot hold exactly is
  // read back from it
  if (EvaluateNumericValue(c, nullptr, true, n)) return WritesExactly(n) ? n : ReadNumber(FormatNumber(n));
  return EvaluateExpression(c).Number();
}

Val TKiruBase::EvaluateExpression(Cur& c) {
  CheckStack();
  Val fast;
  // A successful fast evaluation consumes the whole cursor.
  if (EvaluateNumeric(c, nullptr, true, fast)) {
    c.p = c.e;
    return fast;
  }
  Token t;
  t.kind = Token::kStart;
  return ParseExpression(c, t, nullptr);
}

// Parses the expression at c. When the first operand was evaluated
// beforehand (t holds it and left is its text as written into the
// expression), the expression stands for "(" + left + rest + ")", which is
// also how a failure's message names it.
Val TKiruBase::ParseExpression(Cur& c, Token& t, const Val* left) {
  const char* start = c.p;
  // Only the outermost expression wraps a failure with the expression's text, and nested ones
  // rethrow. Each path lowers the depth exactly once.
  ++exprDepth_;
  auto text = [&] {
    // The text is built only on failure, from where this parse began to the cursor's end.
    std::string all(start, static_cast<std::size_t>(c.e - start));
    if (!left) return all;
    return "(" + (left->tag == kTagS ? Quote(left->s) : left->s) + all + ")";
  };
  try {
    if (t.kind == Token::kStart) {
      SkipSeparators(c);
      NextToken(c, t);
    }
    Val r = ParseLogical(c, t);
    // An operator that no level consumes, such as "&<", makes the result invalid.
    if (t.kind == Token::kOperator) Raise("計算結果が不正"_sj);
    --exprDepth_;
    // A number result keeps its text only when it has a cached number and is already written as an
    // integer. Otherwise the text is rewritten from the number: "007" becomes "7" and a computed 3
    // gets "3". The cached number is kept only if that text holds it exactly.
    if (r.tag == kTagE) {
      if (!r.hasNum || !IsWrittenInteger(r.s)) {
        Num n = r.Number();
        r.s.clear();
        AppendNumber(r.s, n);
        r.num = n;
        r.hasNum = WritesExactly(n);
      }
    } else {
      // Any other tag becomes a plain string.
      r.tag = kTagS;
    }
    lastTag = r.tag;
    return r;
  } catch (const EKiru& e) {
    --exprDepth_;
    // A runaway failure passes up unwrapped even at the outermost level.
    if (exprDepth_ > 0 || runaway_) throw;
    std::string msg = MakeErrorMessage("計算式に誤りがあります。"_sj);
    msg += e.Message();
    msg += text();
    throw EKiru(msg);
  } catch (const std::exception& e) {
    --exprDepth_;
    if (exprDepth_ > 0) throw;
    std::string msg = MakeErrorMessage("計算式に誤りがあります。"_sj);
    msg += e.what();
    msg += text();
    throw EKiru(msg);
  }
}

// -------------------------------------------------------------- calls

void TKiruBase::ReadArgumentList(std::string_view inner) {
  // Splits a call's argument text into words on the value stack, with either separator byte or a
  // line break between arguments. Plain words are pushed as written, for whoever consumes them.
  // Groups, joins, table cells and operator expressions are evaluated here, with string results
  // quoted so that reading them back gives the text.
  Cur c = CurOf(inner);
  while (true) {
    SkipBlanks(c);
    if (c.atEnd()) break;
    char ch = *c.p;
    if (ch == '\r' || ch == '\n') {
      PassLineBreak(c);
      continue;
    }
    if (ch == ',' || ch == '\xA4') {
      ++c.p;
      continue;
    }
    const char* start = c.p;
    std::string word(ReadWord(c));
    SkipBlanks(c);
    ch = c.ch();
    if (c.atEnd() || ch == ',' || ch == '\xA4') {
      stack.Push(std::move(word));
      if (!c.atEnd()) ++c.p;
    } else if (ch == '\r' || ch == '\n') {
      if (!word.empty()) stack.Push(std::move(word));
      PassLineBreak(c);
    } else if (ch == '"' || ch == '`') {
      if (!word.empty()) stack.Push(std::move(word));
      std::string lit(ReadLiteral(c));
      // Characters glued right after the literal become part of the same word.
      if (!c.atEnd() && !IsWordDelimiter(c.ch())) lit += ReadWord(c);
      stack.Push(std::move(lit));
    } else if (ch == '(') {
      if (!word.empty()) {
        // A callable word runs at once and pushes its result. Any other word keeps its group as
        // one word, so f(1,2) stays "f(1,2)".
        THashNode* n = words.Find(word, true);
        if (n && (n->kind == kCommand || n->kind == kLabel || n->kind == kDllFunction)) {
          Call(word, c, true, nullptr);
        } else {
          std::string_view g = ReadGroup(c);
          stack.Push(word + "(" + std::string(g) + ")");
        }
      } else {
        std::string_view g = ReadGroup(c);
        Cur gc = CurOf(g);
        Val v = EvaluateExpression(gc);
        std::string pushed = v.tag == kTagS ? Quote(v.s) : v.s;
        if (!c.atEnd() && !IsWordDelimiter(c.ch())) pushed += ReadWord(c);
        stack.Push(std::move(pushed));
      }
    } else if (ch == '#' && !word.empty()) {
      stack.Push(Quote(TableAccess(word, c).s));
    } else if (IsOperatorChar(ch)) {
      // With no word before the operator, the left operand is the item just pushed, such as a
      // literal.
      std::string left = word.empty() ? stack.Pop() : word;
      if (ch == '&' && c.at(1) != '&') {
        std::string joined = EvaluateWord(left).s;
        while (c.ch() == '&' && !c.atEnd()) {
          ++c.p;
          joined += EvaluateTerm(c).s;
          SkipBlanks(c);
        }
        stack.Push(Quote(joined));
      } else {
        const char* s = c.p;
        // The rest of the argument runs to a comma or line break, with literals and groups skipped
        // whole so that commas inside them do not split it. For example, a+1,b evaluates "a+1" and
        // leaves b as the next word.
        while (c.p < c.e && *c.p != ',' && *c.p != '\r' && *c.p != '\n') {
          if (*c.p == '"' || *c.p == '`') {
            ReadLiteral(c);
            continue;
          }
          if (*c.p == '(') {
            ReadGroup(c);
            continue;
          }
          c.p += CharLen(c.p, c.e);
        }
        std::string text = left;
        text.append(s, c.p);
        Cur e = CurOf(text);
        Val v = EvaluateExpression(e);
        stack.Push(v.tag == kTagS ? Quote(v.s) : v.s);
      }
    } else {
      if (!word.empty()) stack.Push(std::move(word));
      // A character that no branch consumed is stepped over, so the loop always advances.
      if (c.p == start) c.p += CharLen(c.p, c.e);
    }
  }
}

bool TKiruBase::Call(std::string_view name, Cur& c, bool push, Val* out) {
  THashNode* n = words.Find(name, true);
  // A name that is not callable is pushed as a plain word and reported with false.
  if (!n || !(n->kind == kCommand || n->kind == kLabel || n->kind == kDllFunction)) {
    stack.Push(std::string(name));
    return false;
  }
  if (c.ch() != '(' || c.atEnd()) Raise("関数\"%s\"の呼び出しで、引数の()は、すぐ後ろに書いてください。"_sj, {name});
  std::string_view inner = ReadGroup(c);
  // The stack count before the arguments marks which words the callee should consume; any left
  // above it afterwards cause the too-many-arguments error.
  std::size_t base = stack.Count();
  if (!inner.empty()) ReadArgumentList(inner);
  std::string savedValue = sore->Value();
  Tag savedTag = sore->tag;
  if (n->kind == kLabel) {
    // A label call saves the position and run-control level and lets CallLabel take its arguments.
    // It then moves the statement's remaining words aside and runs the label's body to its end
    // with RunLoop. restore runs on success and on failure alike.
    Cur savedPos = pos;
    pos = Cur();
    rc.SaveLevel();
    // The statement's other words wait while the label runs, in a vector
    // of the spare pool, so that calls reuse its storage.
    std::vector<std::string> waiting;
    if (!spareStacks_.empty()) {
      waiting = std::move(spareStacks_.back());
      spareStacks_.pop_back();
    }
    auto restore = [&] {
      rc.RestoreLevel();
      pos = savedPos;
      stack.Items().swap(waiting);
      waiting.clear();
      spareStacks_.push_back(std::move(waiting));
    };
    try {
      positional = true;
      CallLabel(n);
      waiting.swap(stack.Items());
      RunLoop();
    } catch (...) {
      restore();
      throw;
    }
    restore();
  } else {
    positional = true;
    Dispatch(n);
  }
  positional = false;
  Val v;
  // The result is moved out of sore before sore gets its saved value and tag back.
  v.s = sore->TakeValue();
  v.tag = sore->tag;
  lastTag = v.tag;
  sore->Set(std::move(savedValue), savedTag);
  if (stack.Count() > base) {
    std::string msg = "\"" + n->name;
    msg += "\"命令の引数に誤りがあります。引数が多いです。\""_sj;
    for (std::size_t i = base; i < stack.Count(); ++i) msg += stack.At(i) + "\r\n";
    msg += "\"";
    // The extra words are listed in the message and dropped from the stack before the error is
    // raised.
    stack.Items().resize(base);
    Raise(msg);
  }
  // When pushed, a string result is quoted so that it reads back as text.
  if (push) stack.Push(v.tag == kTagS ? Quote(v.s) : v.s);
  if (out) *out = std::move(v);
  return true;
}

// Evaluates word only if it names something. A plain word must be known exactly as a whole, and an
// "Xの" word needs X to be an object, dictionary or variable. Otherwise it returns false without
// evaluating.
bool TKiruBase::Resolve(std::string_view word, Val& out) {
  Cur c = CurOf(word);
  std::string_view first = ReadWord(c);
  if (!EndsWithChars(first, "の"_sj)) {
    if (!words.FindExact(word)) return false;
    out = EvaluateWord(word);
    return true;
  }
  THashNode* x = words.FindExact(first.substr(0, first.size() - "の"_sj.size()));
  if (!x || !(x->kind == kObject || x->kind == kDictionary || x->kind == kVariable)) return false;
  out = EvaluateWord(word);
  return true;
}

}  // namespace kiru
