/*
 * Compiles numeric expressions of the program text once into postfix steps and evaluates those
 * steps on numbers afterwards. NumericAt looks up a text position in the per-run PositionCache,
 * calling CompileNumeric the first time; the result, usable or not, is kept for the same start,
 * end and mode. EvaluateNumericValue runs the steps on a fixed-size stack and returns false as
 * soon as a variable, operand or result falls outside what the fast form handles, leaving the
 * caller to use the general evaluator. EvaluateNumeric wraps the number into a Val with its text.
 */
#include "numeric_expr.h"

#include <cmath>

#include "kiru_base.h"
#include "sjtext.h"

namespace kiru {

namespace {

// The largest operand-stack height a usable expression may reach. The evaluation stack is sized
// one above it.
constexpr int kMaxDepth = 32;

// Multiplication, division, remainder and power share the highest level, and every level is
// left-associative. So "2*3^2" is (2*3)^2 = 36, and "1+2<4" compares 3 with 4.
int Precedence(NumericStep::Op op) {
  switch (op) {
    case NumericStep::kMul:
    case NumericStep::kDiv:
    case NumericStep::kMod:
    case NumericStep::kPow: return 4;
    case NumericStep::kAdd:
    case NumericStep::kSub: return 3;
    case NumericStep::kAnd:
    case NumericStep::kOr: return 1;
    // Every comparison falls to the default level, 2, which CompileNumeric also uses to set
    // compares.
    default: return 2;
  }
}

// The operator at c as the tokenizer reads it; false for one the
// expression grammar has no place for.
bool ReadOperator(Cur& c, NumericStep::Op& op) {
  // Only these characters can form a two-character operator. So "<=" is read as one operator,
  // while in "<-" only '<' is read and '-' is left in the text.
  auto pairs = [](char a) { return a == '&' || a == '<' || a == '=' || a == '>' || a == '|'; };
  char a = *c.p++;
  char b = 0;
  if (pairs(a) && !c.atEnd() && pairs(*c.p)) b = *c.p++;
  // s views exactly the one or two bytes consumed. A '|' or '&' that is not doubled finds no entry
  // and yields false.
  std::string_view s = b ? std::string_view(c.p - 2, 2) : std::string_view(c.p - 1, 1);
  static const struct {
    std::string_view text;
    NumericStep::Op op;
  } kOps[] = {{"*", NumericStep::kMul},  {"/", NumericStep::kDiv}, {"%", NumericStep::kMod}, {"^", NumericStep::kPow},
              {"+", NumericStep::kAdd},  {"-", NumericStep::kSub}, {"=", NumericStep::kEq},  {"==", NumericStep::kEq},
              {"<>", NumericStep::kNe},  {"><", NumericStep::kNe}, {"<", NumericStep::kLt},  {">", NumericStep::kGt},
              {">=", NumericStep::kGe},  {"=>", NumericStep::kGe}, {"<=", NumericStep::kLe}, {"=<", NumericStep::kLe},
              {"&&", NumericStep::kAnd}, {"||", NumericStep::kOr}};
  for (const auto& o : kOps)
    if (o.text == s) {
      op = o.op;
      return true;
    }
  return false;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Turns the text at c into postfix steps (shunting-yard; every level is
// left-associative); afterOperand: the first operand is given.
void TKiruBase::CompileNumeric(Cur c, bool afterOperand, NumericExpr& out) {
  // Reset first, so that every early return below leaves the entry marked not usable.
  out.steps.clear();
  out.usable = false;
  out.compares = false;
  std::vector<int> opStack;  // operators as Op, -1 for an open group
  bool wantOperand = true;
  int depth = 0, operators = 0;
  auto push = [&](NumericStep s) {
    // Tracks the operand-stack height the postfix steps will reach. An operand adds one, a binary
    // operator removes one, and a group end leaves the height unchanged. For "1+2*3" the heights
    // are 1, 2, 3, 2, 1, so depth is 3.
    depth += s.kind == NumericStep::kBinary ? -1 : (s.kind == NumericStep::kGroupEnd ? 0 : 1);
    out.depth = std::max(out.depth, depth);
    out.steps.push_back(std::move(s));
  };
  auto popOperator = [&] {
    NumericStep s{NumericStep::kBinary};
    s.op = static_cast<NumericStep::Op>(opStack.back());
    opStack.pop_back();
    push(std::move(s));
  };
  out.depth = 0;
  // In the continued form the given operand comes first, so the next token must be an operator.
  if (afterOperand) {
    push(NumericStep{NumericStep::kFirst});
    wantOperand = false;
  }
  // The number reader may throw; any exception just leaves the expression not usable.
  try {
    while (true) {
      SkipSeparators(c);
      if (c.atEnd()) break;
      char ch = *c.p;
      if (wantOperand) {
        if (ch == '(') {
          opStack.push_back(-1);
          ++c.p;
          continue;
        }
        // No sign is accepted before an operand: '-' or '+' in operand position ends the compile
        // at the check below.
        if (ch == '$' || IsDigitChar(ch)) {
          NumericStep s{NumericStep::kConst};
          s.value = ReadNumber(ReadNumberText(c));
          push(std::move(s));
        } else {
          // Strings, signs and a ')' where an operand should be all leave the expression to the
          // general evaluator.
          if (IsOperatorChar(ch) || ch == '"' || ch == '`' || ch == ')') return;
          std::string_view w = ReadWord(c);
          // A word ending in の, or followed by '(' (a call) or '#' (a table item), is not a plain
          // variable.
          if (w.empty() || EndsWithChars(w, "の"_sj) || c.ch() == '(' || c.ch() == '#') return;
          NumericStep s{NumericStep::kVariable};
          s.name = std::string(w);
          push(std::move(s));
        }
        wantOperand = false;
        continue;
      }
      if (ch == ')') {
        while (!opStack.empty() && opStack.back() != -1) popOperator();
        // A ')' with no matching '(' makes the expression not usable.
        if (opStack.empty()) return;
        opStack.pop_back();
        // Marks where the group's value is rounded through its text during evaluation.
        push(NumericStep{NumericStep::kGroupEnd});
        ++c.p;
        continue;
      }
      // Any other character after an operand ends the compile, still not usable.
      if (!IsOperatorChar(ch)) return;
      NumericStep::Op op;
      if (!ReadOperator(c, op)) return;
      // Pops operators of equal or higher level before pushing, which makes every level
      // left-associative. For "8-3-2" the steps are 8 3 - 2 -, giving 3.
      while (!opStack.empty() && opStack.back() != -1 &&
             Precedence(static_cast<NumericStep::Op>(opStack.back())) >= Precedence(op))
        popOperator();
      opStack.push_back(op);
      ++operators;
      if (Precedence(op) == 2) out.compares = true;
      wantOperand = true;
    }
  } catch (const std::exception&) {
    return;
  }
  // A trailing operator leaves an operand missing.
  if (wantOperand) return;
  while (!opStack.empty()) {
    // A '(' that was never closed makes the expression not usable.
    if (opStack.back() == -1) return;
    popOperator();
  }
  // A lone number or variable has no operator and is left to the general evaluator. So is any
  // expression deeper than the fixed stack.
  out.usable = operators > 0 && out.depth <= kMaxDepth;
}

const NumericExpr* TKiruBase::NumericAt(const Cur& c, bool afterOperand) {
  if (!positionCache_) positionCache_ = std::make_unique<PositionCache>();
  // Entries are made only for the program's own texts, which stay as they
  // are for the whole run (the cache is emptied when the run is prepared):
  // the same start, end and mode mean the same expression.
  auto it = positionCache_->entries.find(c.p);
  // A failed compile is cached as well, so it is answered with null at once and never compiled
  // again.
  if (it != positionCache_->entries.end() && it->second.end == c.e && it->second.afterOperand == afterOperand)
    return it->second.usable ? &it->second : nullptr;
  // Texts built at run time are neither compiled nor cached, so the fast form never applies to
  // them.
  if (!InProgramText(c.p)) return nullptr;
  // The entry exists before compiling, so an expression given up on stays recorded with usable
  // false.
  NumericExpr& e = positionCache_->entries[c.p];
  e.end = c.e;
  e.afterOperand = afterOperand;
  CompileNumeric(c, afterOperand, e);
  return e.usable ? &e : nullptr;
}

namespace {
// An exponent of 0 yields 1 for every base.
Num PowerOf(Num a, Num b) { return b == 0 ? 1 : std::pow(a, b); }
}  // namespace

// Evaluates the expression at c on numbers; first is the given first
// operand in the continued form. False when the fast form does not apply.
bool TKiruBase::EvaluateNumeric(const Cur& c, const Num* first, bool firstIsNumber, Val& out) {
  Num n;
  if (!EvaluateNumericValue(c, first, firstIsNumber, n)) return false;
  out.s.clear();
  // The text is written from the number; hasNum is set only when that text holds the number
  // exactly.
  AppendNumber(out.s, n);
  out.tag = kTagE;
  out.num = n;
  out.hasNum = WritesExactly(n);
  return true;
}

bool TKiruBase::EvaluateNumericValue(const Cur& c, const Num* first, bool firstIsNumber, Num& result) {
  const NumericExpr* e = NumericAt(c, first != nullptr);
  // In the continued form, a first operand holding text would make a comparison compare texts, so
  // the fast form gives up.
  if (!e || (first && !firstIsNumber && e->compares)) return false;
  // usable guarantees depth ≤ kMaxDepth, so the pushes below stay within this array.
  Num stack[kMaxDepth + 1];
  int top = 0;
  for (const NumericStep& s : e->steps) {
    switch (s.kind) {
      case NumericStep::kConst: stack[top++] = s.value; break;
      // kFirst is only emitted when compiled with afterOperand, and NumericAt is called with
      // afterOperand exactly when first is given, so first is non-null here.
      case NumericStep::kFirst: stack[top++] = *first; break;
      case NumericStep::kVariable: {
        const THashNode* n = words.FindExact(s.name);
        // The word must exist and be a variable. When the expression compares, the variable must
        // also hold a number.
        if (!n || n->kind != kVariable || (n->tag != kTagE && e->compares)) return false;
        stack[top++] = n->Number();
        break;
      }
      case NumericStep::kGroupEnd: {
        // a group's value travels as its text: what the text cannot hold
        // exactly is read back from it
        Num v = stack[top - 1];
        if (!WritesExactly(v)) stack[top - 1] = ReadNumber(FormatNumber(v));
        break;
      }
      case NumericStep::kBinary: {
        // b is popped and a stays in place, to be replaced by the result.
        Num b = stack[--top], a = stack[top - 1], r = 0;
        switch (s.op) {
          case NumericStep::kMul: r = a * b; break;
          // Division by zero yields 0 instead of infinity.
          case NumericStep::kDiv: r = b == 0 ? 0 : a / b; break;
          case NumericStep::kMod: {
            // A zero divisor leaves r at 0.
            if (b == 0) break;
            long long ib = ToInt64(b);
            // A divisor that is non-zero but converts to integer 0 cannot be handled here, so the
            // fast form gives up.
            if (ib == 0) return false;
            // A divisor of -1 always leaves remainder 0. Computing it directly would overflow for
            // the smallest 64-bit integer.
            r = ib == -1 ? 0 : static_cast<Num>(ToInt64(a) % ib);
            break;
          }
          case NumericStep::kPow: r = PowerOf(a, b); break;
          case NumericStep::kAdd: r = a + b; break;
          case NumericStep::kSub: r = a - b; break;
          case NumericStep::kEq: r = a == b; break;
          case NumericStep::kNe: r = a != b; break;
          case NumericStep::kLt: r = a < b; break;
          case NumericStep::kGt: r = a > b; break;
          case NumericStep::kGe: r = a >= b; break;
          case NumericStep::kLe: r = a <= b; break;
          // Only positive values count as true: -1 && 1 gives 0.
          case NumericStep::kAnd: r = (a > 0 && b > 0); break;
          case NumericStep::kOr: r = (a > 0 || b > 0); break;
        }
        // A NaN produced from operands that were not NaN, such as infinity minus infinity, is left
        // to the general evaluator.
        if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) return false;
        stack[top - 1] = r;
        break;
      }
    }
  }
  // Valid postfix leaves exactly one value, at the bottom of the stack.
  result = stack[0];
  lastTag = kTagE;
  return true;
}

}  // namespace kiru
