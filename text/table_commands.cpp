// Array and table commands. Every table command reads its argument into a
// TCsvDb, applies one engine operation and writes the table back, so its
// result is normalised CSV. Engine failures (a bad pattern, an index or a
// date that cannot be read, a table too large) become runtime errors.
#include "text/table_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/commands.h"
#include "core/sjtext.h"
#include "text/csv_db.h"
#include "text/japanese.h"
#include "text/text_helpers.h"
#include "text/wildcard.h"

namespace kiru {

namespace {

// FieldNamesOn treats the first row as field names only when this variable's value is exactly "1".
constexpr std::string_view kFieldNamesVar = "表フィールド名"_sj;

// Runs a command and turns an engine failure into a runtime error.
template <CommandFn F>
void Guarded(TKiruBase& k, THashNode* cmd) {
  // Rows that name a command directly, without this wrapper, get no conversion of ETextEngine.
  try {
    F(k, cmd);
  } catch (const ETextEngine& e) {
    k.Raise("%s", {e.Message()});
  }
}

bool FieldNamesOn(TKiruBase& k) {
  const THashNode* v = k.words.FindExact(kFieldNamesVar);
  return v && v->Value() == "1";
}

// HasFieldNames is set after loading, so it affects the later operations, not the parse.
std::unique_ptr<TCsvDb> ReadTable(std::string_view text, bool fieldNames) {
  auto db = std::make_unique<TCsvDb>();
  db->LoadFromText(text);
  db->HasFieldNames = fieldNames;
  return db;
}

std::unique_ptr<TCsvDb> PopTable(TKiruBase& k, bool fieldNames) { return ReadTable(k.PopEvaluated().s, fieldNames); }

int PopColumnText(TKiruBase& k) {
  // Unreadable text gives -1, which callers read as "whole lines" or as an argument error. The
  // clamp keeps large values inside int.
  return static_cast<int>(std::clamp<std::int64_t>(ReadIntegerText(k.PopEvaluated().s, -1), INT32_MIN, INT32_MAX));
}

// Unlike PopColumnText, this reads the argument as a number.
int PopIndex(TKiruBase& k) { return ToInt(k.PopNumber()); }

void SetSoreValueOnly(TKiruBase& k, std::string s) { k.SetSore(Val{std::move(s), k.sore->tag}); }

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  // Every line, the last included, ends in CRLF, and the exact size is reserved first. An empty
  // list gives empty text.
  std::size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size() + 2;
  std::string out;
  out.reserve(bytes);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// ---------------------------------------------------------------- arrays

void CmdElementCount(TKiruBase& k, THashNode*) { k.SetSoreNumber(static_cast<Num>(PopTable(k, false)->RowCount())); }

// Case is ignored by comparing the lower-case forms; equal forms keep the
// byte order of the lines, so the order is total.
void CmdSort(TKiruBase& k, THashNode*) {
  struct Keyed {
    std::string key, line;
  };
  std::vector<Keyed> lines;
  for (auto& l : Lines(k.PopEvaluated().s)) lines.push_back({ToLowerCase(l), std::move(l)});
  // The lower-case key decides first, then the raw bytes. For example, "b", "B", "a" sorts to a,
  // B, b, because 'B' < 'b'.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.line < b.line; });
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (auto& l : lines) out.push_back(std::move(l.line));
  SetSoreValueOnly(k, JoinLines(out));
}

// The numbers are compared as numbers (no truncated difference), and lines
// of equal value keep their order.
void CmdNumberSort(TKiruBase& k, THashNode*) {
  std::vector<std::pair<Num, std::string>> lines;
  // Each line is read whole with ReadNumber, and stable_sort keeps lines of equal value in input
  // order.
  for (auto& l : Lines(k.PopEvaluated().s)) lines.emplace_back(ReadNumber(l), std::move(l));
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (auto& l : lines) out.push_back(std::move(l.second));
  SetSoreValueOnly(k, JoinLines(out));
}

void CmdReverse(TKiruBase& k, THashNode*) {
  // The text passes through TCsvDb, so the result is normalised CSV, not the original lines.
  auto db = PopTable(k, false);
  db->Reverse();
  SetSoreValueOnly(k, db->SaveToText());
}

void CmdShuffle(TKiruBase& k, THashNode*) {
  std::vector<std::string> lines = Lines(k.PopEvaluated().s);
  const std::uint64_t n = lines.size();
  if (n > 0) {
    // Scales the draw by n and keeps the high bits. For a draw r below 2^32 the index is floor(r·n
    // / 2^32), for example r = 2^31 and n = 10 gives 5.
    auto draw = [&] { return static_cast<std::size_t>((static_cast<std::uint64_t>(NextRandom(k)) * n) >> 32); };
    // Makes n + 1 swaps between two random positions, which may coincide.
    for (std::uint64_t i = 0; i <= n; ++i) {
      std::size_t a = draw(), b = draw();
      std::swap(lines[a], lines[b]);
    }
  }
  SetSoreValueOnly(k, JoinLines(lines));
}

// Beyond the end, empty lines are written up to the index: the text grows
// by two bytes a line, within the text size limit.
void CmdInsertLine(TKiruBase& k, THashNode* cmd) {
  // Popped in reverse: the new line, the index, then the text.
  std::string line = k.PopEvaluated().s;
  Num at = k.PopNumber();
  std::vector<std::string> lines = Lines(k.PopEvaluated().s);
  // A negative or NaN index fails this test and returns, leaving それ unchanged.
  if (!(at >= 0)) return;
  if (at >= static_cast<Num>(kMaxTextBytes / 2)) k.ArgError(cmd);
  auto i = static_cast<std::size_t>(at);
  if (i < lines.size()) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(line));
    return SetSoreValueOnly(k, JoinLines(lines));
  }
  std::string out = JoinLines(lines);
  // For example, with 2 lines and at = 4, two empty lines are added so the new line lands at index
  // 4.
  std::size_t padding = i - lines.size();
  out.reserve(out.size() + 2 * padding + line.size() + 2);
  for (std::size_t n = 0; n < padding; ++n) out += "\r\n";
  out += line;
  out += "\r\n";
  SetSoreValueOnly(k, std::move(out));
}

void CmdDeleteLine(TKiruBase& k, THashNode*) {
  Num at = k.PopNumber();
  std::vector<std::string> lines = Lines(k.PopEvaluated().s);
  // An out-of-range or NaN index returns and leaves それ unchanged.
  if (!(at >= 0) || at >= static_cast<Num>(lines.size())) return;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  SetSoreValueOnly(k, JoinLines(lines));
}

// ------------------------------------------------------------ statistics

std::vector<Num> ArrayNumbers(std::string_view text) {
  // Lines are converted to half-width and trimmed, and blank lines are skipped. Empty input yields
  // a single 0, so Mean never divides by zero and max or min always has an element.
  std::vector<Num> values;
  ForEachLine(text, [&](std::string_view line) {
    std::string half = WidthToHalf(line);
    std::string_view trimmed = Trim(half);
    if (!trimmed.empty()) values.push_back(ReadNumber(trimmed));
  });
  if (values.empty()) values.push_back(0);
  return values;
}

Num Mean(const std::vector<Num>& x) {
  Num s = 0;
  for (Num v : x) s += v;
  return s / static_cast<Num>(x.size());
}

// Squared deviations from the mean, summed in a second pass: never
// negative, unlike the sum of squares less the squared sum.
Num Deviations(const std::vector<Num>& x) {
  // For example, 1, 2, 3 have mean 2 and deviations 1 + 0 + 1 = 2.
  Num m = Mean(x), d = 0;
  for (Num v : x) d += (v - m) * (v - m);
  return d;
}

enum Statistic { kSum, kAverage, kVariance, kDeviation, kMax, kMin };

template <Statistic S>
void CmdStatistic(TKiruBase& k, THashNode*) {
  std::vector<Num> x = ArrayNumbers(k.PopEvaluated().s);
  Num r = 0;
  switch (S) {
    case kSum:
      for (Num v : x) r += v;
      break;
    case kAverage: r = Mean(x); break;
    // Divides by n. For 1, 2, 3 this gives 2/3, while kDeviation divides by n - 1 and gives
    // sqrt(2/2) = 1.
    case kVariance: r = Deviations(x) / static_cast<Num>(x.size()); break;
    case kDeviation:
      // One value leaves no degree of freedom: 0 / 0.
      if (x.size() < 2) throw EInvalidOp();
      r = std::sqrt(Deviations(x) / static_cast<Num>(x.size() - 1));
      break;
    case kMax: r = *std::max_element(x.begin(), x.end()); break;
    case kMin: r = *std::min_element(x.begin(), x.end()); break;
  }
  k.SetSoreNumber(r);
}

// ------------------------------------------------------------------ query

// The normaliser's character map, applied outside quoted values only, so
// that full-width data inside quotes is searched for as written.
std::string NormaliseCondition(TKiruBase& k, std::string_view cond) {
  // Single-byte characters other than the two quotes pass unchanged, and every other character
  // goes through k.Convert. Inside a quoted value the original character is kept unless it closes
  // the quote.
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < cond.size();) {
    std::size_t n = CharLen(cond.data() + i, cond.data() + cond.size());
    std::string_view ch = cond.substr(i, n);
    std::string mapped = n == 1 && ch[0] != '"' && ch[0] != '`' ? std::string(ch) : k.Convert(ch);
    bool isQuote = mapped == "\"" || mapped == "`";
    if (quote && !(isQuote && mapped[0] == quote))
      out += ch;
    else
      out += mapped;
    // A quote opens a value, and the same quote closes it. The other quote kind inside is ordinary
    // text. A character that k.Convert maps to a quote counts as one.
    if (isQuote) quote = quote ? (mapped[0] == quote ? 0 : quote) : mapped[0];
    i += n;
  }
  // These replacements run over the whole string, quoted parts included.
  out = ReplaceText(out, ",", " ", true);
  out = ReplaceText(out, "または "_sj, "OR ", true);
  return ReplaceText(out, "かつ "_sj, "AND ", true);
}

void CmdSelect(TKiruBase& k, THashNode*) {
  std::string cond = k.PopEvaluated().s;
  auto db = PopTable(k, true);
  k.SetSoreText(std::string());
  // それ is emptied first, so a failed query leaves it empty. The error is rethrown with a
  // database-parse prefix instead of going through Guarded.
  try {
    k.SetSoreText(db->Select(NormaliseCondition(k, cond))->SaveToText());
  } catch (const ETextEngine& e) {
    throw EKiru("CSVデータベースの解析エラー。"_sj.data() + e.Message());
  }
}

bool HasWildcard(std::string_view key) {
  // True when FindFrom reports *, ? or [ in the key from position 1.
  return FindFrom("*", key, 1) || FindFrom("?", key, 1) || FindFrom("[", key, 1);
}

// Column -1 works on the lines of the text, not on its cells.
std::string PickLines(std::string_view text, std::string_view key, bool fieldNames) {
  // With a pattern, each line must match it. Otherwise a line is kept when the key occurs anywhere
  // in it.
  std::string out;
  std::unique_ptr<TWildcard> pattern;
  if (HasWildcard(key)) pattern = std::make_unique<TWildcard>(key);
  bool skip = fieldNames;
  ForEachLine(text, [&](std::string_view line) {
    // When field names are on, the first line is dropped once, and std::exchange turns the flag
    // off.
    if (std::exchange(skip, false)) return;
    if (pattern ? pattern->Match(line) : CharIndexOf(key, line) > 0) {
      out += line;
      out += "\r\n";
    }
  });
  return out;
}

void CmdPickup(TKiruBase& k, THashNode*) {
  std::string key = k.PopEvaluated().s;
  int column = PopColumnText(k);
  std::string text = k.PopEvaluated().s;
  bool fieldNames = FieldNamesOn(k);
  // Column -1 includes unreadable column text, because PopColumnText falls back to -1.
  if (column == -1) return k.SetSoreText(PickLines(text, key, fieldNames));
  // An empty key gives no search: それ keeps its own value, retagged as kTagS.
  if (key.empty()) return k.SetSore(Val{k.sore->Value(), kTagS});
  k.SetSoreText(ReadTable(text, fieldNames)->Pickup(column, key)->SaveToText());
}

// ---------------------------------------------------------------- search

struct TFindCsv : TLibraryState {
  TCsvDb table;
  std::string key;
  int column = -1;
  // The row where SearchNext resumes. After a miss it equals RowCount, so further calls find
  // nothing until a new search.
  int nextRow = 0;
  bool exact = false;
  // Built only for a fuzzy search whose key holds * or ?.
  std::unique_ptr<TWildcard> pattern;  // when the key is a pattern
};

TFindCsv& SearchState(TKiruBase& k) {
  // Created on first use and kept in k.tableSearch across commands, so 表検索次の値 continues a search.
  // k.tableSearch must only ever hold a TFindCsv for this cast.
  if (!k.tableSearch) k.tableSearch = std::make_unique<TFindCsv>();
  return static_cast<TFindCsv&>(*k.tableSearch);
}

void SearchNext(TKiruBase& k, THashNode*) {
  TFindCsv& s = SearchState(k);
  // それ is -1 whenever the table is empty or nothing further is found.
  k.SetSoreNumber(-1);
  if (s.table.RowCount() == 0) return;
  int found;
  if (s.exact)
    found = s.table.FindExact(s.key, s.column, s.nextRow);
  else if (s.pattern)
    found = s.table.FindWildcard(*s.pattern, s.column, s.nextRow);
  else
    found = s.table.FindContains(s.key, s.column, s.nextRow);
  s.nextRow = found >= 0 ? found + 1 : s.table.RowCount();
  k.SetSoreNumber(found);
}

template <bool Exact>
void CmdSearch(TKiruBase& k, THashNode* cmd) {
  std::string key = k.PopEvaluated().s;
  int column = PopColumnText(k);
  std::string text = k.PopEvaluated().s;
  TFindCsv& s = SearchState(k);
  // Unlike ReadTable, this reuses the stored table and sets HasFieldNames after loading.
  s.table.LoadFromText(text);
  s.key = std::move(key);
  s.column = column;
  s.exact = Exact;
  // With field names on, the search starts at row 1 to skip the header.
  s.nextRow = FieldNamesOn(k) ? 1 : 0;
  s.table.HasFieldNames = s.nextRow == 1;
  // Only * and ? mark a pattern here, whereas HasWildcard also counts [.
  bool wild = !Exact && (s.key.find('*') != std::string::npos || s.key.find('?') != std::string::npos);
  s.pattern = wild ? std::make_unique<TWildcard>(s.key) : nullptr;
  SearchNext(k, cmd);
}

void CmdSearchClear(TKiruBase& k, THashNode*) {
  // The exact flag is left as it was, but the empty table makes SearchNext return -1 at once.
  TFindCsv& s = SearchState(k);
  s.key.clear();
  s.column = -1;
  s.table.Clear();
  s.nextRow = 0;
  s.pattern.reset();
}

// --------------------------------------------------- column statistics

struct TColumn {
  std::unique_ptr<TCsvDb> db;
  int column;
  // Is 1 when the first row holds field names, so statistics skip it.
  int first;  // first data row
};

TColumn PopColumn(TKiruBase& k, THashNode* cmd) {
  int column = PopColumnText(k);
  // -1, including unreadable text, is an argument error because column statistics need a real
  // column.
  if (column == -1) k.ArgError(cmd);
  bool names = FieldNamesOn(k);
  return {PopTable(k, names), column, names ? 1 : 0};
}

void CmdColumnMax(TKiruBase& k, THashNode* cmd) {
  TColumn t = PopColumn(k, cmd);
  Num r = 0;
  // r starts at 0, so the result is never below 0.
  for (int i = t.first; i < t.db->RowCount(); ++i) r = std::max(r, ReadNumber(t.db->GetCell(t.column, i)));
  k.SetSoreNumber(r);
}

void CmdColumnMin(TKiruBase& k, THashNode* cmd) {
  TColumn t = PopColumn(k, cmd);
  // The first data cell seeds the minimum, even if empty. Later empty cells are skipped.
  Num r = ReadNumber(t.db->GetCell(t.column, t.first));
  for (int i = t.first; i < t.db->RowCount(); ++i) {
    std::string_view cell = t.db->GetCell(t.column, i);
    if (!cell.empty()) r = std::min(r, ReadNumber(cell));
  }
  k.SetSoreNumber(r);
}

Num ColumnSum(const TColumn& t) {
  Num r = 0;
  for (int i = t.first; i < t.db->RowCount(); ++i) r += ReadNumber(t.db->GetCell(t.column, i));
  return r;
}

void CmdColumnSum(TKiruBase& k, THashNode* cmd) { k.SetSoreNumber(ColumnSum(PopColumn(k, cmd))); }

void CmdColumnAverage(TKiruBase& k, THashNode* cmd) {
  TColumn t = PopColumn(k, cmd);
  // Every data row counts, empty cells included. Without data rows the result is 0, not a division
  // by zero.
  int rows = t.db->RowCount() - t.first;
  k.SetSoreNumber(rows > 0 ? ColumnSum(t) / rows : 0);
}

// ----------------------------------------------------------------- sorts

enum SortKind { kByText, kByNumber, kByDate };

template <SortKind S>
void CmdTableSort(TKiruBase& k, THashNode* cmd) {
  TColumn t = PopColumn(k, cmd);
  if (S == kByText) t.db->SortByText(t.column);
  if (S == kByNumber) t.db->SortByNumber(t.column);
  if (S == kByDate) t.db->SortByDate(t.column);
  // The text sort retags それ as text, while number and date sorts keep its tag.
  if (S == kByText)
    k.SetSoreText(t.db->SaveToText());
  else
    SetSoreValueOnly(k, t.db->SaveToText());
}

// -------------------------------------------------------- column editing

// The column-editing commands: a negative column leaves それ as it was;
// otherwise それ's value becomes the edited table.
template <class Edit>
void EditAtColumn(TKiruBase& k, Edit edit) {
  // Pops the column, then the table. A negative column returns before editing, leaving それ as it
  // was.
  int c = PopIndex(k);
  auto db = PopTable(k, false);
  if (c < 0) return;
  edit(*db, c);
  SetSoreValueOnly(k, db->SaveToText());
}

void CmdInsertColumn(TKiruBase& k, THashNode*) {
  EditAtColumn(k, [](TCsvDb& db, int c) { db.InsertColumn(c, nullptr); });
}

void CmdDeleteColumn(TKiruBase& k, THashNode*) {
  EditAtColumn(k, [](TCsvDb& db, int c) { db.DeleteColumn(c); });
}

void CmdRemoveDuplicates(TKiruBase& k, THashNode*) {
  EditAtColumn(k, [](TCsvDb& db, int c) { db.RemoveDuplicates(c); });
}

void CmdPasteColumn(TKiruBase& k, THashNode*) {
  // The cells are popped first because they are the last argument, before EditAtColumn pops the
  // column and the table.
  TCsvCells source;
  source.AddStrings(k.PopEvaluated().s);
  EditAtColumn(k, [&source](TCsvDb& db, int c) { db.InsertColumn(c, &source); });
}

void CmdCopyColumn(TKiruBase& k, THashNode*) {
  int c = PopIndex(k);
  auto db = PopTable(k, false);
  if (c < 0) return;
  std::string out;
  // Every row is copied, a header row included, each followed by CRLF.
  for (int r = 0; r < db->RowCount(); ++r) {
    out += db->GetCell(c, r);
    out += "\r\n";
  }
  SetSoreValueOnly(k, std::move(out));
}

void CmdReplaceInColumn(TKiruBase& k, THashNode*) {
  std::string replacement = k.PopEvaluated().s;
  std::string find = k.PopEvaluated().s;
  int c = PopIndex(k);
  auto db = PopTable(k, false);
  // The replacement runs over every row of column c, through GetCell and SetCell.
  for (int r = 0; r < db->RowCount(); ++r) db->SetCell(c, r, ReplaceText(db->GetCell(c, r), find, replacement, true));
  k.SetSoreText(db->SaveToText());
}

void CmdMoveColumn(TKiruBase& k, THashNode*) {
  int to = PopIndex(k);
  // The target is popped before the source because it is the later argument.
  int from = PopIndex(k);
  auto db = PopTable(k, false);
  db->MoveColumn(from, to);
  k.SetSoreText(db->SaveToText());
}

void CmdJoin(TKiruBase& k, THashNode*) {
  int otherColumn = PopIndex(k);
  std::string other = k.PopEvaluated().s;
  int column = PopIndex(k);
  std::string table = k.PopEvaluated().s;
  bool names = FieldNamesOn(k);
  // Both tables are read with the same field-names setting. Any std::exception, not only engine
  // errors, gives an empty それ.
  try {
    auto a = ReadTable(table, names);
    a->JoinByKey(column, *ReadTable(other, names), otherColumn);
    k.SetSoreText(a->SaveToText());
  } catch (const std::exception&) {
    k.SetSoreText(std::string());
  }
}

void CmdTranspose(TKiruBase& k, THashNode*) {
  auto db = PopTable(k, false);
  db->Transpose();
  k.SetSoreText(db->SaveToText());
}

void CmdRowCount(TKiruBase& k, THashNode*) { k.SetSoreNumber(PopTable(k, false)->RowCount()); }

void CmdColCount(TKiruBase& k, THashNode*) { k.SetSoreNumber(PopTable(k, false)->ColCount()); }

void CmdHtml(TKiruBase& k, THashNode*) {
  std::string options = k.PopEvaluated().s;
  k.SetSoreText(PopTable(k, false)->ToHtml(options));
}

// --------------------------------------------------------------- マッチ

void CmdMatch(TKiruBase& k, THashNode* cmd) {
  // The subject comes from a variable's value, or from evaluating the written word when it is not
  // a variable.
  std::string pattern = k.PopEvaluated().s;
  std::string written = k.PopWritten();
  THashNode* var = k.words.FindExact(written);
  if (var && var->kind != kVariable) var = nullptr;
  std::string subject = var ? var->Value() : k.EvaluateWord(written).s;
  if (!var && subject.empty()) k.ArgError(cmd);
  k.SetSoreText(std::string());
  // An empty pattern leaves それ empty and the variable untouched.
  if (pattern.empty()) return;
  std::string matched, remainder;
  std::vector<std::string> captures;
  bool found;
  try {
    found = WildcardPrefixMatch(pattern, subject, matched, remainder, captures);
  } catch (const ETextEngine& e) {
    k.Raise("マッチでエラー。%s"_sj, {e.Message()});
  }
  // それ gets the matched text, then each capture, one per line, trimmed at both ends.
  std::string out = matched + "\r\n";
  for (const auto& c : captures) out += c + "\r\n";
  k.SetSoreText(std::string(Trim(out)));
  // The remainder is written back only on a match and only to a variable other than それ.
  if (found && var && var != k.sore) var->Set(std::move(remainder), var->tag);
}

// ----------------------------------------------------------- table items

std::string ReadItem(std::string_view table, int row, int column, bool hasColumn) {
  // A negative row gives empty text, and row is passed on to LoadFromText.
  if (row < 0) return {};
  TCsvDb db;
  db.LoadFromText(table, row);
  if (hasColumn) return std::string(db.GetCell(column, row));
  const TCsvCells* r = db.GetRow(row);
  if (!r) return {};
  // A row of one cell is returned raw, and a longer row as a CSV line of all its cells. A missing
  // row gives empty text.
  return r->Count() == 1 ? r->cells[0] : r->ToCsvLine(r->Count());
}

std::string WriteItem(TKiruBase& k, std::string_view table, int row, int column, bool hasColumn,
                      std::string_view value) {
  // With a column only that cell is set. Without one, the value is parsed as a CSV row replacing
  // the row. Engine errors are raised as runtime errors.
  try {
    TCsvDb db;
    db.LoadFromText(table);
    if (hasColumn)
      db.SetCell(column, row, std::string(value));
    else
      db.SetRowFromCsv(row, value);
    return db.SaveToText();
  } catch (const ETextEngine& e) {
    k.Raise("%s", {e.Message()});
  }
}

// Gives TKiruBase read and write access to single table items.
const TTableItems kTableItems{ReadItem, WriteItem};

// Most rows run through Guarded. 表条件抽出, 表キー合成 and マッチ handle their own errors, and 表検索クリア is
// unwrapped.
const TRow kTableRows[] = {
    {"要素数"_sj, "?の"_sj, 317, Guarded<CmdElementCount>},
    {"ソート"_sj, "?を"_sj, 77, Guarded<CmdSort>},
    {"数値ソート"_sj, "?を"_sj, 78, Guarded<CmdNumberSort>},
    {"逆にする"_sj, "?を"_sj, 79, Guarded<CmdReverse>},
    {"配列シャッフル"_sj, "?を"_sj, 330, Guarded<CmdShuffle>},
    {"行挿入"_sj, "?の,?行目へ,?を"_sj, 105, Guarded<CmdInsertLine>},
    {"行削除"_sj, "?の,?行目を"_sj, 106, Guarded<CmdDeleteLine>},
    {"配列合計値"_sj, "?の"_sj, 226, Guarded<CmdStatistic<kSum>>},
    {"SUM", "?", 226, Guarded<CmdStatistic<kSum>>},
    {"配列平均値"_sj, "?の"_sj, 227, Guarded<CmdStatistic<kAverage>>},
    {"AVERAGE", "?", 227, Guarded<CmdStatistic<kAverage>>},
    {"配列分散値"_sj, "?の"_sj, 228, Guarded<CmdStatistic<kVariance>>},
    {"VAR", "?", 228, Guarded<CmdStatistic<kVariance>>},
    {"標準偏差値"_sj, "?の"_sj, 229, Guarded<CmdStatistic<kDeviation>>},
    {"STDEV", "?", 229, Guarded<CmdStatistic<kDeviation>>},
    {"配列最大値"_sj, "?の"_sj, 239, Guarded<CmdStatistic<kMax>>},
    {"配列最小値"_sj, "?の"_sj, 240, Guarded<CmdStatistic<kMin>>},
    {"表条件抽出"_sj, "?を,?で"_sj, 310, CmdSelect},
    {"表ピックアップ"_sj, "?の,?列目から,?を"_sj, 82, Guarded<CmdPickup>},
    {"表検索"_sj, "?の,?列目から,?を"_sj, 83, Guarded<CmdSearch<true>>},
    {"表曖昧検索"_sj, "?の,?列目から,?を"_sj, 86, Guarded<CmdSearch<false>>},
    {"表検索次の値"_sj, "", 84, Guarded<SearchNext>},
    {"表検索クリア"_sj, "", 85, CmdSearchClear},
    {"表最大値"_sj, "?の,?列目の"_sj, 93, Guarded<CmdColumnMax>},
    {"表最小値"_sj, "?の,?列目の"_sj, 94, Guarded<CmdColumnMin>},
    {"表平均値"_sj, "?の,?列目の"_sj, 95, Guarded<CmdColumnAverage>},
    {"表合計"_sj, "?の,?列目の"_sj, 98, Guarded<CmdColumnSum>},
    {"表ソート"_sj, "?の,?列目を"_sj, 96, Guarded<CmdTableSort<kByText>>},
    {"表数値ソート"_sj, "?の,?列目を"_sj, 97, Guarded<CmdTableSort<kByNumber>>},
    {"表日付ソート"_sj, "?の,?列目を"_sj, 298, Guarded<CmdTableSort<kByDate>>},
    {"表列挿入"_sj, "?の,?列目へ"_sj, 107, Guarded<CmdInsertColumn>},
    {"表列削除"_sj, "?の,?列目を"_sj, 108, Guarded<CmdDeleteColumn>},
    {"表列コピー"_sj, "?の,?列目を"_sj, 237, Guarded<CmdCopyColumn>},
    {"表列貼付け"_sj, "?の,?列目に,?を"_sj, 238, Guarded<CmdPasteColumn>},
    {"表重複項目削除"_sj, "?の,?列目をキーに"_sj, 196, Guarded<CmdRemoveDuplicates>},
    {"表列指定置換"_sj, "?の,?列目にある,?を,?に"_sj, 391, Guarded<CmdReplaceInColumn>},
    {"表列移動"_sj, "?の,?列目と,?列目を"_sj, 392, Guarded<CmdMoveColumn>},
    {"表キー合成"_sj, "?の,?列目と,?の,?列目で"_sj, 311, CmdJoin},
    {"表行列交換"_sj, "?の"_sj, 349, Guarded<CmdTranspose>},
    {"表行数"_sj, "?の"_sj, 350, Guarded<CmdRowCount>},
    {"表列数"_sj, "?の"_sj, 351, Guarded<CmdColCount>},
    {"テーブルタグで囲む"_sj, "?を,?で"_sj, 394, Guarded<CmdHtml>},
    {"マッチ"_sj, "?を,?で"_sj, 374, CmdMatch},
    {kFieldNamesVar, "0", kWritable, nullptr, "表の１行目をフィールド名として扱うかどうか。オンかオフを指定する。"_sj},
};

}  // namespace

std::span<const TRow> TableLibrary() {
  // TKiruBase::tableItems stays unset until the table library is fetched.
  TKiruBase::tableItems = &kTableItems;
  return kTableRows;
}

}  // namespace kiru
