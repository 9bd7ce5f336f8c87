// Arithmetic on variables (足す, 引く, 掛ける, 割る), 計算, integer and bit
// commands, the shared random generator, rounding, and the mathematical
// and angle functions.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "commands.h"
#include "sjtext.h"

namespace kiru {

namespace {

// ------------------------------------------------------------ arguments

// An integer argument: truncated towards zero; one outside 32 bits is a
// range failure.
int PopInt(TKiruBase& k, const THashNode* cmd) {
  Num n = k.PopNumber();
  if (!(n > -2147483649.0L && n < 2147483648.0L)) k.ArgError(cmd);
  return static_cast<int>(n);
}

// A whole number as 64-bit integer text; beyond 64 bits a range failure.
std::string Int64Text(TKiruBase& k, const THashNode* cmd, Num n) {
  if (!(n > -0x1p63L - 1 && n < 0x1p63L)) k.ArgError(cmd);
  return std::to_string(static_cast<long long>(n));
}

void SetSoreNumberText(TKiruBase& k, std::string text) {
  Val v;
  v.s = std::move(text);
  v.tag = kTagE;
  k.SetSore(std::move(v));
}

// The angle and trigonometric results change それ's value only.
void SetSoreValue(TKiruBase& k, Num n) {
  k.sore->Set(FormatNumber(n), k.sore->tag);
  k.lastTag = k.sore->tag;
}

// The operand that 足す and its kin change: a word's value when the word
// names one, otherwise the word evaluated.
struct Operand {
  THashNode* node = nullptr;
  Val value;
};

Operand PopOperand(TKiruBase& k) {
  std::string w = k.PopWritten();
  Operand o;
  o.node = k.words.FindExact(w);
  if (!o.node) {
    o.value = k.EvaluateWord(w);
  } else {
    o.value.s = o.node->Value();
    o.value.tag = o.node->tag;
  }
  return o;
}

// Only variables take the result: the value and tag of a label, command or
// part mean something else (a label's tag is the path of its script).
bool TakesResult(const TKiruBase& k, const THashNode* n) {
  return n && n != k.sore && (n->kind == kVariable || n->kind == kDictionary);
}

void StoreNumber(TKiruBase& k, const Operand& o, Num r) {
  if (TakesResult(k, o.node)) o.node->SetNumber(r);
  k.SetSoreNumber(r);
}

// ------------------------------------------------------ 足す and its kin

void CmdAdd(TKiruBase& k, THashNode*) {
  Val y = k.PopEvaluated();
  Operand x = PopOperand(k);
  if (y.tag == kTagE) {
    Num a = x.value.Number(), b = y.Number();
    Num r = a + b;
    CheckFloat(r, a, b);
    StoreNumber(k, x, r);
    return;
  }
  Val r;
  r.s = x.value.s + y.s;
  r.tag = y.tag;
  if (TakesResult(k, x.node)) x.node->Set(r.s, r.tag);
  k.SetSore(std::move(r));
}

template <class Op>
void Arith(TKiruBase& k, Op op) {
  Num b = k.PopNumber();
  Operand x = PopOperand(k);
  Num a = x.value.Number();
  Num r = op(a, b);
  CheckFloat(r, a, b);
  StoreNumber(k, x, r);
}

void CmdSubtract(TKiruBase& k, THashNode*) {
  Arith(k, [](Num a, Num b) { return a - b; });
}

void CmdMultiply(TKiruBase& k, THashNode*) {
  Arith(k, [](Num a, Num b) { return a * b; });
}

void CmdDivide(TKiruBase& k, THashNode*) {
  Arith(k, [](Num a, Num b) {
    if (b == 0) throw std::domain_error("Division by zero");
    return a / b;
  });
}

// A failing expression gives the empty text; its message stays in the
// error log (an EKiru puts it there when it is made).
void CmdCalculate(TKiruBase& k, THashNode*) {
  std::string expr = k.Convert(k.PopEvaluated().s);
  std::string result;
  try {
    Cur c = CurOf(expr);
    result = k.EvaluateExpression(c).s;
  } catch (const EKiru&) {
    if (k.Runaway()) throw;
  } catch (const EInvalidOp&) {
    EKiru logged(k.MakeErrorMessage("プログラムで不正な操作がありました。"_sj));
  } catch (const std::exception& e) {
    EKiru logged(k.MakeErrorMessage(e.what()));
  }
  k.SetSoreText(std::move(result));
}

// ------------------------------------------------------- integers and bits

template <class Op>
void IntPair(TKiruBase& k, THashNode* cmd, Op op) {
  int b = PopInt(k, cmd);
  int a = PopInt(k, cmd);
  k.SetSoreNumber(static_cast<Num>(op(a, b)));
}

// In 64 bits, so that the lowest integer modulo -1 cannot trap.
void CmdMod(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd, [](int a, int b) {
    if (b == 0) throw std::domain_error("Division by zero");
    return static_cast<long long>(a) % b;
  });
}

void CmdAnd(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd, [](int a, int b) { return a & b; });
}

void CmdOr(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd, [](int a, int b) { return a | b; });
}

void CmdXor(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd, [](int a, int b) { return a ^ b; });
}

void CmdNot(TKiruBase& k, THashNode* cmd) { k.SetSoreNumber(PopInt(k, cmd) == 0 ? 1 : 0); }

void CmdShiftRight(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd, [](int a, int bits) { return static_cast<std::uint32_t>(a) >> (bits & 31); });
}

void CmdShiftLeft(TKiruBase& k, THashNode* cmd) {
  IntPair(k, cmd,
          [](int a, int bits) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (bits & 31)); });
}

// Upper-case, at least two digits; a negative value shows the eight digits
// of its 32-bit two's complement.
void CmdHex(TKiruBase& k, THashNode* cmd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(PopInt(k, cmd)));
  SetSoreNumberText(k, buf);
}

// ---------------------------------------------------------- random numbers

// seed = seed * 134775813 + 1 (mod 2^32) before every draw.
std::uint32_t NextSeed(TKiruBase& k) {
  k.randomSeed = k.randomSeed * 134775813u + 1u;
  return k.randomSeed;
}

// A plain decimal integer that fits in 32 bits.
bool ReadPlainInt(std::string_view s, long long& out) {
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i == s.size() || s.size() - i > 10) return false;
  long long v = 0;
  for (std::size_t j = i; j < s.size(); ++j) {
    if (s[j] < '0' || s[j] > '9') return false;
    v = v * 10 + (s[j] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return out >= -2147483648LL && out <= 2147483647LL;
}

// A draw below N; with N below 1 the draw is still made and gives 0.
void CmdRandom(TKiruBase& k, THashNode*) {
  long long n = 100;
  if (!ReadPlainInt(k.PopEvaluated().s, n)) n = 100;
  std::uint64_t seed = NextSeed(k);
  k.SetSoreNumber(n < 1 ? 0 : static_cast<Num>((seed * static_cast<std::uint64_t>(n)) >> 32));
}

void CmdRnd(TKiruBase& k, THashNode*) { k.SetSoreNumber(std::ldexp(static_cast<Num>(NextSeed(k)), -32)); }

void CmdRandomize(TKiruBase& k, THashNode* cmd) {
  int seed = PopInt(k, cmd);
  if (seed == -1)
    k.randomSeed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  else
    k.randomSeed = static_cast<std::uint32_t>(seed);
}

// ---------------------------------------------------------------- rounding

// x cut at n decimal places by the rounding function: round(x * 10^n) /
// 10^n; beyond the range of the scale x keeps every digit it has, or none.
template <class Round>
void RoundAt(TKiruBase& k, THashNode* cmd, Round round) {
  int places = PopInt(k, cmd);
  Num x = k.PopNumber();
  Num scale = std::pow(10.0L, static_cast<Num>(places));
  Num scaled = x * scale;
  Num r;
  if (scale == 0)
    r = 0;
  else if (!std::isfinite(scaled))
    r = x;
  else
    r = round(scaled) / scale;
  CheckFloat(r, x, 0);
  k.SetSoreNumber(r);
}

void CmdTruncAt(TKiruBase& k, THashNode* cmd) {
  RoundAt(k, cmd, [](Num v) { return std::trunc(v); });
}

// rint rounds halves to the even neighbour in the default rounding mode.
void CmdRoundAt(TKiruBase& k, THashNode* cmd) {
  RoundAt(k, cmd, [](Num v) { return std::rint(v); });
}

void CmdTruncInt(TKiruBase& k, THashNode* cmd) { SetSoreNumberText(k, Int64Text(k, cmd, std::trunc(k.PopNumber()))); }

void CmdRoundInt(TKiruBase& k, THashNode* cmd) { SetSoreNumberText(k, Int64Text(k, cmd, std::rint(k.PopNumber()))); }

// The digits after the first "." of the text, behind "0.".
void CmdFrac(TKiruBase& k, THashNode*) {
  std::string text = k.Convert(k.PopEvaluated().s);
  std::size_t dot = text.find('.');
  SetSoreNumberText(k, dot == std::string::npos ? std::string() : "0" + text.substr(dot));
}

// ------------------------------------------------------------ mathematics

// A function of one number; the result is checked for an invalid operation.
template <Num (*F)(Num)>
void Unary(TKiruBase& k, THashNode*) {
  Num x = k.PopNumber();
  Num r = F(x);
  CheckFloat(r, x, 0);
  k.SetSoreNumber(r);
}

template <Num (*F)(Num)>
void UnaryValue(TKiruBase& k, THashNode*) {
  Num x = k.PopNumber();
  Num r = F(x);
  CheckFloat(r, x, 0);
  SetSoreValue(k, r);
}

constexpr Num kPi = 3.141592653589793238462643383279502884L;

Num Abs(Num x) { return std::fabs(x); }
Num Ceil(Num x) { return std::ceil(x); }
Num Floor(Num x) { return std::floor(x); }
Num Exp(Num x) { return std::exp(x); }
Num Ln(Num x) { return std::log(x); }
Num Log2(Num x) { return std::log2(x); }
Num Log10(Num x) { return std::log10(x); }
Num Sqrt(Num x) { return std::sqrt(x); }
Num Sin(Num x) { return std::sin(x); }
Num Cos(Num x) { return std::cos(x); }
Num Tan(Num x) { return std::tan(x); }
Num ArcSin(Num x) { return std::asin(x); }
Num ArcCos(Num x) { return std::acos(x); }
Num ArcTan(Num x) { return std::atan(x); }
Num CycleToRad(Num x) { return x * 2 * kPi; }
Num DegToRad(Num x) { return x * kPi / 180; }
Num GradToRad(Num x) { return x * kPi / 200; }
Num RadToCycle(Num x) { return x / (2 * kPi); }
Num RadToDeg(Num x) { return x * 180 / kPi; }
Num RadToGrad(Num x) { return x * 200 / kPi; }

// Whole exponents by repeated squaring and multiplication.
Num IntPower(Num base, Num exponent) {
  auto m = static_cast<unsigned long long>(std::fabs(exponent));
  Num r = 1;
  while (m) {
    if (m & 1) r *= base;
    base *= base;
    m >>= 1;
  }
  return exponent < 0 ? 1 / r : r;
}

Num Power(Num base, Num exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  if (exponent == std::trunc(exponent) && std::fabs(exponent) < 0x1p63L) return IntPower(base, exponent);
  return std::exp(exponent * std::log(base));
}

template <Num (*F)(Num, Num), bool ValueOnly>
void Binary(TKiruBase& k, THashNode*) {
  Num b = k.PopNumber();
  Num a = k.PopNumber();
  Num r = F(a, b);
  CheckFloat(r, a, b);
  if (ValueOnly)
    SetSoreValue(k, r);
  else
    k.SetSoreNumber(r);
}

Num LogBase(Num base, Num x) { return std::log(x) / std::log(base); }
Num Hypot(Num a, Num b) { return std::hypot(a, b); }

const TRow kArithRows[] = {
    {"足す"_sj, "?に,?を"_sj, 280, CmdAdd},
    {"引く"_sj, "?から,?を"_sj, 281, CmdSubtract},
    {"掛ける"_sj, "?に,?を"_sj, 282, CmdMultiply},
    {"割る"_sj, "?を,?で"_sj, 283, CmdDivide},
    {"計算"_sj, "?を"_sj, 11, CmdCalculate},
    {"MOD", "?と,?の"_sj, 343, CmdMod},
    {"余り"_sj, "?と,?の"_sj, 343, CmdMod},
    {"AND", "?と,?の"_sj, 340, CmdAnd},
    {"OR", "?と,?の"_sj, 341, CmdOr},
    {"XOR", "?と,?の"_sj, 342, CmdXor},
    {"NOT", "?の"_sj, 395, CmdNot},
    {"SHR", "?を,?ビット"_sj, 344, CmdShiftRight},
    {"右シフト"_sj, "?を,?ビット"_sj, 344, CmdShiftRight},
    {"SHL", "?を,?ビット"_sj, 345, CmdShiftLeft},
    {"左シフト"_sj, "?を,?ビット"_sj, 345, CmdShiftLeft},
    {"HEX", "?", 346, CmdHex},
    {"乱数"_sj, "?の"_sj, 17, CmdRandom},
    {"RND", "", 158, CmdRnd},
    {"乱数初期化"_sj, "?で"_sj, 159, CmdRandomize},
    {"整数"_sj, "?", 31, CmdTruncInt},
    {"切り捨て"_sj, "?を,?位で"_sj, 32, CmdTruncAt},
    {"四捨五入"_sj, "?を,?位で"_sj, 33, CmdRoundAt},
    {"ABS", "?", 146, Unary<Abs>},
    {"CEIL", "?", 147, Unary<Ceil>},
    {"EXP", "?", 148, Unary<Exp>},
    {"FLOOR", "?", 149, Unary<Floor>},
    {"FRAC", "?", 150, CmdFrac},
    {"INT", "?", 151, CmdTruncInt},
    {"LN", "?", 152, Unary<Ln>},
    {"LOG", "?,?", 153, Binary<LogBase, false>},
    {"LOG2", "?", 179, Unary<Log2>},
    {"LOG10", "?", 180, Unary<Log10>},
    {"POWER", "?,?", 154, Binary<Power, false>},
    {"ROUND", "?", 155, CmdRoundInt},
    {"SQRT", "?", 156, Unary<Sqrt>},
    {"TRUNC", "?", 157, CmdTruncInt},
    {"サイン"_sj, "?", 52, UnaryValue<Sin>},
    {"SIN", "?", 52, UnaryValue<Sin>},
    {"コサイン"_sj, "?", 53, UnaryValue<Cos>},
    {"COS", "?", 53, UnaryValue<Cos>},
    {"タンジェント"_sj, "?", 54, UnaryValue<Tan>},
    {"TAN", "?", 54, UnaryValue<Tan>},
    {"ARCSIN", "?", 218, UnaryValue<ArcSin>},
    {"ARCCOS", "?", 217, UnaryValue<ArcCos>},
    {"ARCTAN", "?", 216, UnaryValue<ArcTan>},
    {"HYPOT", "?,?", 219, Binary<Hypot, true>},
    {"サイクルからラジアン"_sj, "?を"_sj, 220, UnaryValue<CycleToRad>},
    {"度からラジアン"_sj, "?を"_sj, 221, UnaryValue<DegToRad>},
    {"グラードからラジアン"_sj, "?を"_sj, 222, UnaryValue<GradToRad>},
    {"ラジアンからサイクル"_sj, "?を"_sj, 223, UnaryValue<RadToCycle>},
    {"ラジアンから度"_sj, "?を"_sj, 224, UnaryValue<RadToDeg>},
    {"ラジアンからグラード"_sj, "?を"_sj, 225, UnaryValue<RadToGrad>},
};

}  // namespace

std::span<const TRow> ArithLibrary() { return kArithRows; }

std::uint32_t NextRandom(TKiruBase& k) { return NextSeed(k); }

}  // namespace kiru
