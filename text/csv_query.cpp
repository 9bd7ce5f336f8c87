// Select: the table's condition language. A condition gives one flag per
// row; simple conditions written one after another are ORed, "AND " and
// "OR " combine the condition so far with everything after them, and
// parenthesised groups are evaluated on their own.
#include <algorithm>

#include "core/errors.h"
#include "core/sjis.h"
#include "core/sjtext.h"
#include "core/value.h"
#include "text/csv_db.h"
#include "text/date_reading.h"

namespace kiru {

namespace {

using Flags = std::vector<char>;

// Deepest group nesting that Evaluate accepts. One level more raises the same message as an
// unclosed parenthesis, which bounds the recursion through Group.
constexpr int kMaxGroupDepth = 256;

enum class Op { kEq, kNe, kGt, kGe, kLt, kLe };

// Both orders of the two-character operators are accepted, so "=>" means ">=" and "><" means "<>".
// An empty run, or one such as "==", returns false and Simple raises.
bool ReadOperator(std::string_view s, Op& op) {
  if (s == "=")
    op = Op::kEq;
  else if (s == "<>" || s == "><")
    op = Op::kNe;
  else if (s == ">")
    op = Op::kGt;
  else if (s == ">=" || s == "=>")
    op = Op::kGe;
  else if (s == "<")
    op = Op::kLt;
  else if (s == "<=" || s == "=<")
    op = Op::kLe;
  else
    return false;
  return true;
}

// Uses only == and <, so one template serves text views, doubles and Num values; for example kGe
// is !(a < b).
template <class T>
bool Compare(const T& a, Op op, const T& b) {
  switch (op) {
    case Op::kEq: return a == b;
    case Op::kNe: return !(a == b);
    case Op::kGt: return b < a;
    case Op::kGe: return !(a < b);
    case Op::kLt: return a < b;
    case Op::kLe: return !(b < a);
  }
  return false;
}

// Steps over a whole double-byte character, so a trail byte is never mistaken for an operator,
// quote or parenthesis.
std::size_t NextChar(std::string_view s, std::size_t i) { return i + CharLen(s.data() + i, s.data() + s.size()); }

}  // namespace

class TQuery {
 public:
  explicit TQuery(const TCsvDbBase& table) : t_(table) {}

  Flags Evaluate(std::string_view cond, int depth) {
    if (depth > kMaxGroupDepth) throw ETextEngine("\")\"が対応していません。"_sj.data());
    // Conditions joined by AND/OR: the flags so far, and each connective's
    // right side, combined from the right end.
    Flags flags(Rows(), 0);
    std::vector<std::pair<bool, Flags>> chain;  // (is AND, flags before it)
    std::size_t p = 0;
    while (true) {
      while (p < cond.size() && (cond[p] == ' ' || cond[p] == '\t')) ++p;
      if (p >= cond.size()) break;
      std::string_view rest = cond.substr(p);
      // A group is ORed in like a single condition, so "(A AND B) C" means (A AND B) OR C.
      if (rest[0] == '(') {
        std::string_view inner = Group(cond, p);
        OrInto(flags, Evaluate(inner, depth + 1));
        continue;
      }
      bool isAnd = StartsWith(rest, "AND ") || StartsWith(rest, "and ");
      // The connective needs a following space. The flags gathered so far are parked with it, and
      // collection starts over for its right side.
      if (isAnd || StartsWith(rest, "OR ") || StartsWith(rest, "or ")) {
        chain.emplace_back(isAnd, std::move(flags));
        flags.assign(Rows(), 0);
        p += isAnd ? 4 : 3;
        continue;
      }
      OrInto(flags, Simple(cond, p));
    }
    // The chain folds from its end, so connectives group to the right. "A OR B AND C" leaves (OR,
    // A), (AND, B) and C, which gives A OR (B AND C).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Flags& before = it->second;
      for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = it->first ? before[i] && flags[i] : before[i] || flags[i];
      flags = std::move(before);
    }
    return flags;
  }

 private:
  std::size_t Rows() const { return static_cast<std::size_t>(t_.RowCount()); }

  static void OrInto(Flags& to, const Flags& from) {
    for (std::size_t i = 0; i < to.size(); ++i) to[i] = to[i] || from[i];
  }

  // The inside of the balanced group at p; p moves past it.
  static std::string_view Group(std::string_view s, std::size_t& p) {
    // Parentheses inside quotes are not counted. Inside double quotes a backslash skips the next
    // character; single quotes have no escape.
    std::size_t start = p + 1, i = start;
    int depth = 1;
    char quote = 0;
    while (i < s.size()) {
      std::size_t next = NextChar(s, i);
      if (next == i + 1) {
        char c = s[i];
        if (quote) {
          if (quote == '"' && c == '\\' && next < s.size())
            next = NextChar(s, next);
          else if (c == quote)
            quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')' && --depth == 0) {
          p = i + 1;
          return s.substr(start, i - start);
        }
      }
      i = next;
    }
    throw ETextEngine("\")\"が対応していません。"_sj.data());
  }

  // field OP value; the value ends at a tab, line break or space.
  Flags Simple(std::string_view s, std::size_t& p) {
    // The field name runs up to the first single-byte <, = or >. The operator is the whole run of
    // those characters that follows it.
    std::size_t i = p;
    while (i < s.size() && !(NextChar(s, i) == i + 1 && (s[i] == '<' || s[i] == '=' || s[i] == '>')))
      i = NextChar(s, i);
    std::string_view field = Trim(s.substr(p, i - p));
    std::size_t opStart = i;
    while (i < s.size() && (s[i] == '<' || s[i] == '=' || s[i] == '>')) ++i;
    std::string_view opText = s.substr(opStart, i - opStart);
    std::size_t valueStart = i;
    while (i < s.size() && !(NextChar(s, i) == i + 1 && (s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == ' ')))
      i = NextChar(s, i);
    std::string_view value = Trim(s.substr(valueStart, i - valueStart));
    // p steps over the blank that ended the value.
    p = i < s.size() ? i + 1 : i;
    Op op;
    if (!ReadOperator(opText, op)) throw ETextEngine("演算子の指定エラー。"_sj.data());
    int column = t_.FieldIndex(field);
    if (column < 0) throw ETextEngine(Format("フィールド名\"%s\"が見つかりません。"_sj, {field}));
    return Compared(column, op, value);
  }

  Flags Compared(int column, Op op, std::string_view value) {
    Flags flags(Rows(), 0);
    if (flags.empty()) return flags;
    // Row 0 holds the field names and is set here, so Select keeps the header.
    flags[0] = 1;
    char kind = value.empty() ? 0 : value[0];
    // A value opening with " or ` is text, and its first and last characters are dropped. = and <>
    // match the text as a TWildcard pattern; the other operators compare it as plain text.
    if (kind == '"' || kind == '`') {
      std::string_view text = value.substr(1);
      if (!text.empty()) text.remove_suffix(LastChar(text).size());
      TWildcard pattern(text);
      ForEachCell(flags, column, [&](std::string_view cell) {
        if (op == Op::kEq) return pattern.Match(cell);
        if (op == Op::kNe) return !pattern.Match(cell);
        return Compare(cell, op, text);
      });
    } else if (kind == '#') {
      double when = 0;
      // A value after # that is not a date leaves every data row unset instead of raising.
      if (!ReadDateTime(value.substr(1), when)) return flags;
      ForEachCell(flags, column, [&](std::string_view cell) {
        double d = 0;
        return ReadDateTime(cell, d) && Compare(d, op, when);
      });
    } else {
      Num n = ReadNumber(value);
      ForEachCell(flags, column, [&](std::string_view cell) { return Compare(ReadNumber(cell), op, n); });
    }
    return flags;
  }

  template <class Test>
  void ForEachCell(Flags& flags, int column, Test test) {
    // Starts at row 1, past the header; a null row counts as not matching.
    for (int r = 1; r < t_.RowCount(); ++r) {
      const TCsvCells* row = t_.GetRow(r);
      flags[static_cast<std::size_t>(r)] = row && test(row->GetCell(column));
    }
  }

  const TCsvDbBase& t_;
};

std::unique_ptr<TCsvDbBase> TCsvDbBase::Select(std::string_view condition) {
  HasFieldNames = true;
  auto result = std::make_unique<TCsvDb>();
  condition = Trim(condition);
  // An empty condition or an empty table yields a result with no rows, header included.
  if (condition.empty() || rows_.empty()) return result;
  Flags flags = TQuery(*this).Evaluate(condition, 0);
  // Row 0 is forced on so the result starts with the header. Kept rows are copied, and a null row
  // stays null.
  flags[0] = 1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (flags[i]) result->rows_.push_back(rows_[i] ? std::make_unique<TCsvCells>(*rows_[i]) : nullptr);
  return result;
}

}  // namespace kiru
