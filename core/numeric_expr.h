// Numeric expressions of the program text, compiled once per text position.
//
// Most expressions in loops are arithmetic and comparisons on numbers and
// variables holding numbers. Reading such an expression's text again on
// every evaluation is the evaluator's main cost, so its tokens are turned
// into postfix order the first time and evaluated on numbers from then on.
// The fast evaluation gives up (returns false, having changed nothing)
// whenever the general evaluator could do anything else: a word that is not
// a variable holding a number, a string, a call, a sign, a failure; the
// expression is then evaluated from its text as usual.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "value.h"
#include "words.h"

namespace kiru {

struct NumericStep {
  enum Kind : std::uint8_t { kConst, kVariable, kFirst, kGroupEnd, kBinary };
  enum Op : std::uint8_t { kMul, kDiv, kMod, kPow, kAdd, kSub, kEq, kNe, kLt, kGt, kGe, kLe, kAnd, kOr };
  explicit NumericStep(Kind k) : kind(k) {}
  Kind kind;
  Op op = kAdd;
  Num value = 0;
  std::string name;
};

struct NumericExpr {
  const char* end = nullptr;  // the end of the text it was compiled from
  bool afterOperand = false;
  bool usable = false;
  // Comparisons look at whether their right operand is a number; without
  // them, operands holding text are read as numbers like any other.
  bool compares = false;
  int depth = 0;
  std::vector<NumericStep> steps;
};

// Where the parts of a もし or question-form branch lie in the text.
struct BranchShape {
  Cur thenBlock, elseBlock;
  bool hasThen = false, hasElse = false;
  Cur after;                 // where execution goes on after both parts
  bool passedBreak = false;  // line breaks were passed: lineAfter is the line
  int lineAfter = 0;
};

// What もし learned at one position of the program text: where its
// condition ends, the condition as an expression and its branch.
struct IfShape {
  const char* end = nullptr;
  const char* condEnd = nullptr;
  bool translated = false;
  std::string expression;
  BranchShape branch;
};

// What is learned per position of the program's texts, which stay as they
// are for the whole run; emptied when the run is prepared.
struct PositionCache {
  std::unordered_map<const char*, NumericExpr> entries;
  std::unordered_map<const char*, IfShape> ifs;
};

}  // namespace kiru
