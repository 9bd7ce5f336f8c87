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
  std::string source;  // the text it was compiled from, with its mode first
  bool usable = false;
  // Comparisons look at whether their right operand is a number; without
  // them, operands holding text are read as numbers like any other.
  bool compares = false;
  int depth = 0;
  std::vector<NumericStep> steps;
};

struct NumericExprCache {
  std::unordered_map<const char*, NumericExpr> entries;
};

}  // namespace kiru
