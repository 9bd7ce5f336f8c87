// The table engine: CSV reader and writer, cell and column editing, sorts,
// searches, joins and HTML output. The query language is in csv_query.cpp.
#include "text/csv_db.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/errors.h"
#include "core/sjis.h"
#include "core/sjtext.h"
#include "core/value.h"
#include "text/date_reading.h"
#include "text/text_helpers.h"

namespace kiru {

// This is the message thrown whenever padding or saved text would grow past the limits below.
const std::string_view kTableTooLarge = "表が大きすぎるため、作成できません。"_sj;

namespace {

// Padding from one index may create at most this many rows or cells.
constexpr std::size_t kMaxPadding = std::size_t{1} << 24;

[[noreturn]] void TooLarge() { throw ETextEngine(std::string(kTableTooLarge)); }

// The error is raised only when want exceeds have by more than kMaxPadding; a negative want or a
// want at or below have never throws. For example, have 10 and want 10 + 2^24 passes, while one
// more throws.
void CheckPadding(std::size_t have, long long want) {
  if (want >= 0 && static_cast<std::size_t>(want) > have && static_cast<std::size_t>(want) - have > kMaxPadding)
    TooLarge();
}

// A cell holding only blanks counts as empty for trimming.
bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// ------------------------------------------------------------- the reader

struct ByteClasses {
  // Marks CR, LF, comma and double quote; the view is built from the literal, so no terminating
  // NUL is marked.
  bool special[256] = {};  // ends a plain run of a field
  ByteClasses() {
    for (unsigned char c : std::string_view("\r\n,\"")) special[c] = true;
  }
};
const ByteClasses kBytes;

// Walks a cursor through text the reader does not own, so the caller must keep that text alive.
// Returned fields view either that text or scratch_.
class TCsvReader {
 public:
  explicit TCsvReader(std::string_view text) : t_(text) {}
  bool AtEnd() const { return p_ >= t_.size(); }

  // Reads at least one field, then stops before CR, LF or the end. Because ReadField consumes a
  // trailing comma, "a,\r\n" gives the single cell a, not a second empty one.
  void ReadRow(TCsvCells& row) {
    do {
      row.Add(CellText(ReadField()));
    } while (!AtEnd() && t_[p_] != '\r' && t_[p_] != '\n');
  }

  // After a row: one CR or comma, then one LF.
  void EndRow() {
    // A lone LF, a CR LF pair or a single CR each end one row.
    if (!AtEnd() && (t_[p_] == '\r' || t_[p_] == ',')) ++p_;
    if (!AtEnd() && t_[p_] == '\n') ++p_;
  }

 private:
  // Trims blanks and removes one pair of enclosing quotes that is still left after ReadField.
  static std::string CellText(std::string_view field) {
    field = Trim(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    return std::string(field);
  }

  // Steps one whole character as CharLen measures it, so the scan tests only the first byte of
  // each character against the special table.
  std::size_t Next(std::size_t i) const { return i + CharLen(t_.data() + i, t_.data() + t_.size()); }

  // Whether the quote at i closes the field: past spaces comes the end, CR,
  // LF or a comma. Returns where the field's reading continues.
  bool ClosingQuote(std::size_t i, std::size_t& after) const {
    // For `"a" ,b` the quote is followed by a space and then a comma, so it closes, and reading
    // resumes after the comma; for `"a"b` it does not close and stays as text.
    std::size_t q = i + 1;
    while (q < t_.size() && t_[q] == ' ') ++q;
    if (q < t_.size() && t_[q] != '\r' && t_[q] != '\n' && t_[q] != ',') return false;
    after = q < t_.size() && t_[q] == ',' ? q + 1 : q;
    return true;
  }

  // One field. Plain runs are taken whole; the field is copied into the
  // scratch buffer only when a doubled quote or a quoted separator makes
  // it differ from the text.
  std::string_view ReadField() {
    while (!AtEnd() && t_[p_] == ' ') ++p_;
    bool quoted = !AtEnd() && t_[p_] == '"';
    if (quoted) ++p_;
    std::size_t start = p_;
    bool copied = false;
    scratch_.clear();
    // Copies the text from start up to upTo into scratch_; for a doubled quote upTo includes the
    // first quote only, so one quote survives.
    auto flush = [&](std::size_t upTo) {
      scratch_.append(t_.data() + start, upTo - start);
      copied = true;
    };
    while (p_ < t_.size()) {
      unsigned char c = static_cast<unsigned char>(t_[p_]);
      if (!kBytes.special[c]) {
        p_ = Next(p_);
        continue;
      }
      // Inside quotes, CR, LF and comma are text. Outside quotes they end the field, but only the
      // comma is consumed: CR and LF are left for ReadRow and EndRow.
      if (c != '"') {
        if (quoted) {
          ++p_;
          continue;
        }
        std::string_view field = Taken(start, p_, copied);
        if (c == ',') ++p_;
        return field;
      }
      if (p_ + 1 < t_.size() && t_[p_ + 1] == '"') {
        flush(p_ + 1);
        p_ += 2;
        start = p_;
        continue;
      }
      std::size_t after;
      // In an unquoted field, a quote followed by a separator also ends the field and is dropped.
      if (ClosingQuote(p_, after)) {
        std::string_view field = Taken(start, p_, copied);
        p_ = after;
        return field;
      }
      ++p_;
    }
    // The end of the text ends any field, including a quoted one that was never closed.
    return Taken(start, p_, copied);
  }

  // Gives a view into the source when nothing was copied; otherwise it adds the remaining tail to
  // scratch_.
  std::string_view Taken(std::size_t start, std::size_t end, bool copied) {
    if (!copied) return t_.substr(start, end - start);
    scratch_.append(t_.data() + start, end - start);
    return scratch_;
  }

  std::string_view t_;
  std::size_t p_ = 0;
  // Reused for every field, so a view it backs lasts only until the next ReadField; ReadRow copies
  // each field through CellText first.
  std::string scratch_;
};

// ------------------------------------------------------------- the writer

struct QuoteScan {
  bool quote = false;    // a double quote inside
  bool special = false;  // a comma, "ID", CR or LF
};

// Bytes that can make a cell need quotes ("I" may start "ID"); a cell
// without any of them is written as it is, without a character walk.
struct QuoteBytes {
  bool suspect[256] = {};
  QuoteBytes() {
    for (unsigned char c : std::string_view("\"\r\n,I")) suspect[c] = true;
  }
};
const QuoteBytes kQuoteBytes;

// A cell with none of the suspect bytes returns at once. Otherwise the walk skips a lead byte
// together with the byte after it, so a trail byte never counts as a quote or separator.
QuoteScan ScanCell(std::string_view s) {
  QuoteScan r;
  if (std::none_of(s.begin(), s.end(), [](char c) { return kQuoteBytes.suspect[static_cast<unsigned char>(c)]; }))
    return r;
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (IsLead(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    if (c == '"') r.quote = true;
    // Any "ID" pair counts, not only one at the start: "PID" is quoted too.
    if (c == ',' || c == '\r' || c == '\n' || (c == 'I' && i + 1 < s.size() && s[i + 1] == 'D')) r.special = true;
    ++i;
  }
  return r;
}

}  // namespace

// quoted is written only when the cell holds a quote, and then it holds the cell with each quote
// doubled. The caller adds the enclosing quotes itself.
bool CsvNeedsQuotes(std::string_view cell, std::string& quoted) {
  QuoteScan scan = ScanCell(cell);
  if (scan.quote) quoted = ReplaceText(cell, "\"", "\"\"", true);
  return scan.quote || scan.special;
}

// For example, abc is written as it is, x,y becomes "x,y", and a"b becomes "a""b".
void AppendCsvCell(std::string& out, std::string_view cell) {
  QuoteScan scan = ScanCell(cell);
  if (!scan.quote && !scan.special) {
    out += cell;
    return;
  }
  out += '"';
  if (scan.quote) {
    for (char c : cell) {
      if (c == '"') out += '"';
      out += c;
    }
  } else {
    out += cell;
  }
  out += '"';
}

// ------------------------------------------------------------------ rows

void TCsvCells::Delete(int index) {
  if (index >= 0 && index < Count()) cells.erase(cells.begin() + index);
}

int TCsvCells::IndexOf(std::string_view text) const {
  // An empty name is never found, even when an empty cell exists; otherwise the first match wins.
  if (text.empty()) return -1;
  for (int i = 0; i < Count(); ++i)
    if (cells[static_cast<std::size_t>(i)] == text) return i;
  return -1;
}

std::string_view TCsvCells::GetCell(int index) const {
  // An index out of range reads the same as an empty cell.
  return index >= 0 && index < Count() ? std::string_view(cells[static_cast<std::size_t>(index)]) : std::string_view();
}

void TCsvCells::SetCell(int index, std::string text) {
  if (index < 0) return;
  // The check runs before the resize, so a huge index throws instead of allocating.
  CheckPadding(cells.size(), static_cast<long long>(index) + 1);
  // For example, with 2 cells, index 5 gives 6 cells, and cells 2 to 4 are empty.
  if (index >= Count()) cells.resize(static_cast<std::size_t>(index) + 1);
  cells[static_cast<std::size_t>(index)] = std::move(text);
}

void TCsvCells::InsertCell(int index, std::string text) {
  if (index < 0) return;
  CheckPadding(cells.size(), index);
  // Pads up to index before inserting, so the new cell lands exactly at index: 2 cells with index
  // 4 become 5 cells.
  if (index > Count()) cells.resize(static_cast<std::size_t>(index));
  cells.insert(cells.begin() + index, std::move(text));
}

void TCsvCells::MoveCell(int from, int to) {
  // The same index returns even when it is out of range.
  if (from == to) return;
  if (from < 0 || to < 0 || from >= Count() || to >= Count())
    throw ETextEngine(Format("リストのインデックスが範囲を超えています(%d)。"_sj,
                             {std::to_string(from < 0 || from >= Count() ? from : to)}));
  std::string cell = std::move(cells[static_cast<std::size_t>(from)]);
  // Erase then insert, so to is a position in the final list: [a,b,c] moved from 0 to 2 gives
  // [b,c,a].
  cells.erase(cells.begin() + from);
  cells.insert(cells.begin() + to, std::move(cell));
}

void TCsvCells::AddStrings(std::string_view lines) {
  ForEachLine(lines, [this](std::string_view line) { Add(std::string(line)); });
}

void TCsvCells::TrimRight() {
  while (!cells.empty() && IsBlank(cells.back())) cells.pop_back();
}

void TCsvCells::AppendCsvLine(std::string& out, int n) const {
  // Writes exactly n fields without a line end, padding short rows and dropping cells past n:
  // cells a,b with n 4 give "a,b,,".
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    if (i < Count()) AppendCsvCell(out, cells[static_cast<std::size_t>(i)]);
  }
}

std::string TCsvCells::ToCsvLine(int n) const {
  std::string out;
  AppendCsvLine(out, n);
  return out;
}

// ----------------------------------------------------------------- table

int TCsvDbBase::ColCount() const {
  // Rescans every row on each call; missing rows count as zero wide.
  std::size_t n = 0;
  for (const auto& r : rows_)
    if (r) n = std::max(n, r->cells.size());
  return static_cast<int>(n);
}

std::string_view TCsvDbBase::GetCell(int column, int row) const {
  const TCsvCells* r = GetRow(row);
  return r ? r->GetCell(column) : std::string_view();
}

// May create missing slots before row; callers must pass row of 0 or more.
TCsvCells& TCsvDbBase::RowForWriting(int row) {
  CheckPadding(rows_.size(), static_cast<long long>(row) + 1);
  if (row >= RowCount()) rows_.resize(static_cast<std::size_t>(row) + 1);
  auto& r = rows_[static_cast<std::size_t>(row)];
  if (!r) r = std::make_unique<TCsvCells>();
  return *r;
}

void TCsvDbBase::SetCell(int column, int row, std::string text) {
  if (column < 0 || row < 0) return;
  CheckPadding(rows_.size(), static_cast<long long>(row) + 1);
  // Both checks run before RowForWriting grows anything, so a column that is too large throws
  // without first adding rows.
  CheckPadding(
      row < RowCount() && rows_[static_cast<std::size_t>(row)] ? rows_[static_cast<std::size_t>(row)]->cells.size() : 0,
      static_cast<long long>(column) + 1);
  RowForWriting(row).SetCell(column, std::move(text));
}

TCsvCells* TCsvDbBase::GetRow(int row) const {
  // Returns a non-owning pointer, or null for an index out of range or a missing row.
  return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)].get() : nullptr;
}

void TCsvDbBase::SetRow(int row, std::unique_ptr<TCsvCells> cells) {
  if (row < 0) return;
  CheckPadding(rows_.size(), static_cast<long long>(row) + 1);
  if (row >= RowCount()) rows_.resize(static_cast<std::size_t>(row) + 1);
  // A null cells pointer leaves a missing row, which later code skips.
  rows_[static_cast<std::size_t>(row)] = std::move(cells);
}

void TCsvDbBase::SetRowFromCsv(int row, std::string_view line) {
  auto cells = std::make_unique<TCsvCells>();
  TCsvReader reader(line);
  // Only the first row of line is read and the rest is ignored; an empty line gives a row with no
  // cells.
  if (!reader.AtEnd()) reader.ReadRow(*cells);
  SetRow(row, std::move(cells));
}

void TCsvDbBase::DeleteRow(int row) {
  if (row >= 0 && row < RowCount()) rows_.erase(rows_.begin() + row);
}

void TCsvDbBase::LoadFromText(std::string_view text, int stopAfter) {
  Clear();
  TCsvReader reader(text);
  while (!reader.AtEnd()) {
    auto row = std::make_unique<TCsvCells>();
    reader.ReadRow(*row);
    rows_.push_back(std::move(row));
    // With stopAfter 0 only the first row is read; a negative value reads everything. A final CR
    // LF is consumed by EndRow, so it adds no empty row.
    if (stopAfter >= 0 && RowCount() > stopAfter) break;
    reader.EndRow();
  }
}

std::string TCsvDbBase::SaveToText() const {
  const int n = ColCount();
  std::size_t bytes = 0;
  for (const auto& r : rows_) {
    // The estimate per row is CR LF, then n commas plus one, plus the cell bytes. Quotes added
    // when writing are not counted, hence the extra sixteenth reserved. For example, a row a,b
    // with n 2 estimates 7 for the 5 bytes actually written.
    bytes += 2;
    if (!r) continue;
    bytes += static_cast<std::size_t>(n) + 1;
    for (const auto& c : r->cells) bytes += c.size();
    // Throws before any output is built, once the running estimate passes the limit.
    if (bytes > kMaxTextBytes) TooLarge();
  }
  std::string out;
  out.reserve(bytes + bytes / 16);
  for (const auto& r : rows_) {
    // Each row is padded to ColCount fields, and a missing row is written as an empty line.
    if (r) r->AppendCsvLine(out, n);
    out += "\r\n";
  }
  return out;
}

// ------------------------------------------------------- column editing

void TCsvDbBase::InsertColumn(int column, const TCsvCells* source) {
  if (column < 0) return;
  std::size_t padding = 0;
  for (const auto& r : rows_)
    if (r && r->cells.size() < static_cast<std::size_t>(column))
      padding += static_cast<std::size_t>(column) - r->cells.size();
  // Padding is summed over all rows first, so this throw leaves the table unchanged.
  if (padding > kMaxPadding) TooLarge();
  for (int i = 0; i < RowCount(); ++i) {
    TCsvCells* r = rows_[static_cast<std::size_t>(i)].get();
    // Row i takes the cell at index i of source, so source lists the new column from top to
    // bottom; missing rows stay missing.
    if (r) r->InsertCell(column, source ? std::string(source->GetCell(i)) : std::string());
  }
}

void TCsvDbBase::DeleteColumn(int column) {
  for (auto& r : rows_)
    if (r) r->Delete(column);
}

void TCsvDbBase::MoveColumn(int from, int to) {
  // A row too short for either index makes MoveCell throw, after the earlier rows have already
  // been moved.
  for (auto& r : rows_)
    if (r) r->MoveCell(from, to);
}

void TCsvDbBase::Reverse() {
  // With field names, the first row stays first.
  auto first = rows_.begin() + (HasFieldNames && !rows_.empty() ? 1 : 0);
  std::reverse(first, rows_.end());
}

void TCsvDbBase::TrimBlankRows() {
  // Trims trailing blank cells of each row it inspects, as a side effect; only blank or missing
  // rows at the ends are removed, and inner ones stay.
  auto keepsCell = [](std::unique_ptr<TCsvCells>& r) {
    if (!r) return false;
    r->TrimRight();
    return r->Count() > 0;
  };
  std::size_t front = 0;
  while (front < rows_.size() && !keepsCell(rows_[front])) ++front;
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(front));
  while (!rows_.empty() && !keepsCell(rows_.back())) rows_.pop_back();
}

// --------------------------------------------------------------- sorting

namespace {

// A merge sort of entries [first, last] by key: halves split at
// first / 2 + last / 2, ties taken from the left; ranges of fewer than 21
// entries by a selection sort that exchanges the smallest (first met) into
// place.
template <class Entry>
class TRowSorter {
 public:
  explicit TRowSorter(std::vector<Entry>& e) : e_(e) {}

  void Sort(std::size_t first, std::size_t last) {
    if (last < first) return;
    // Ranges of 21 or more entries are merged. The halving form avoids overflow: first 3 and last
    // 25 give a mid of 13.
    if (last - first >= 20) {
      std::size_t mid = first / 2 + last / 2;
      Sort(first, mid);
      Sort(mid + 1, last);
      Merge(first, mid, last);
      return;
    }
    // Swapping can reorder equal keys: [b1,b2,a] becomes [a,b2,b1].
    for (std::size_t p = first; p < last; ++p) {
      std::size_t best = p;
      for (std::size_t j = p + 1; j <= last; ++j)
        if (e_[j].key < e_[best].key) best = j;
      if (best != p) std::swap(e_[p], e_[best]);
    }
  }

 private:
  void Merge(std::size_t first, std::size_t mid, std::size_t last) {
    scratch_.clear();
    std::size_t l = first, r = mid + 1;
    while (l <= mid && r <= last) scratch_.push_back(std::move(e_[r].key < e_[l].key ? e_[r++] : e_[l++]));
    while (l <= mid) scratch_.push_back(std::move(e_[l++]));
    while (r <= last) scratch_.push_back(std::move(e_[r++]));
    std::move(scratch_.begin(), scratch_.end(), e_.begin() + static_cast<std::ptrdiff_t>(first));
  }

  std::vector<Entry>& e_;
  std::vector<Entry> scratch_;
};

}  // namespace

template <class Key>
void TCsvDbBase::SortRows(int column, Key key) {
  // Trimming first means rows that are blank or missing at the ends take no part; fewer than two
  // data rows leaves nothing to sort.
  TrimBlankRows();
  const std::size_t first = HasFieldNames ? 1 : 0;
  if (rows_.size() <= first + 1) return;
  using K = decltype(key(std::string_view()));
  struct Entry {
    K key;
    std::unique_ptr<TCsvCells> row;
  };
  std::vector<Entry> entries;
  entries.reserve(rows_.size() - first);
  for (std::size_t i = first; i < rows_.size(); ++i) {
    std::string_view cell = rows_[i] ? rows_[i]->GetCell(column) : std::string_view();
    // All keys are computed while the rows are still in place, so a key that throws leaves the
    // rows unmoved. A missing row keys as an empty cell.
    entries.push_back({key(cell), nullptr});
  }
  // Moving the unique_ptrs keeps each TCsvCells at its address, so keys that view cell text stay
  // valid.
  for (std::size_t i = first; i < rows_.size(); ++i) entries[i - first].row = std::move(rows_[i]);
  TRowSorter<Entry>(entries).Sort(0, entries.size() - 1);
  for (std::size_t i = first; i < rows_.size(); ++i) rows_[i] = std::move(entries[i - first].row);
}

void TCsvDbBase::SortByText(int column) {
  // The key views stay valid: rows are moved as pointers, never copied.
  SortRows(column, [](std::string_view cell) { return cell; });
}

void TCsvDbBase::SortByNumber(int column) {
  SortRows(column, [](std::string_view cell) { return ReadNumber(cell); });
}

void TCsvDbBase::SortByDate(int column) {
  SortRows(column, [](std::string_view cell) {
    double d = 0;
    // An unreadable cell throws during key building, after TrimBlankRows but before any row moves.
    if (!ReadDateTime(cell, d)) throw ETextEngine(Format("\"%s\"は日付として読めません。"_sj, {cell}));
    return d;
  });
}

void TCsvDbBase::Transpose() {
  const int rows = RowCount(), cols = ColCount();
  std::vector<std::unique_ptr<TCsvCells>> out(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c) {
    out[static_cast<std::size_t>(c)] = std::make_unique<TCsvCells>();
    auto& cells = out[static_cast<std::size_t>(c)]->cells;
    cells.reserve(static_cast<std::size_t>(rows));
    // Each column becomes a row; missing rows and cells become empty strings, which TrimBlankRows
    // then cuts from the ends.
    for (int r = 0; r < rows; ++r) cells.emplace_back(GetCell(c, r));
  }
  rows_ = std::move(out);
  TrimBlankRows();
}

// ------------------------------------------------------------- searches

int TCsvDbBase::FieldIndex(std::string_view name) const {
  // Row 0 is taken as the names whether HasFieldNames is set or not.
  const TCsvCells* r = GetRow(0);
  return r ? r->IndexOf(name) : -1;
}

int TCsvDbBase::FindExact(std::string_view key, int column, int start) const {
  for (int i = std::max(start, 0); i < RowCount(); ++i) {
    const TCsvCells* r = rows_[static_cast<std::size_t>(i)].get();
    if (!r) continue;
    // Column -1 matches a key in any cell of the row; a negative start begins at row 0.
    if (column == -1 ? std::find(r->cells.begin(), r->cells.end(), key) != r->cells.end() : r->GetCell(column) == key)
      return i;
  }
  return -1;
}

// The first existing row at or after start whose cell (or, for a column
// below 0, whole CSV line) passes the test.
template <class Test>
int TCsvDbBase::FindRow(int column, int start, Test test) const {
  std::string line;
  for (int i = std::max(start, 0); i < RowCount(); ++i) {
    const TCsvCells* r = rows_[static_cast<std::size_t>(i)].get();
    if (!r) continue;
    std::string_view text = r->GetCell(column);
    if (column < 0) {
      line.clear();
      // A negative column tests the row written as one CSV line, quoted the way SaveToText writes
      // it.
      r->AppendCsvLine(line, r->Count());
      text = line;
    }
    if (test(text)) return i;
  }
  return -1;
}

int TCsvDbBase::FindContains(std::string_view key, int column, int start) const {
  // An empty key matches the first existing row.
  return FindRow(column, start, [key](std::string_view text) { return text.find(key) != std::string_view::npos; });
}

int TCsvDbBase::FindWildcard(TWildcard& pattern, int column, int start) const {
  return FindRow(column, start, [&pattern](std::string_view text) { return pattern.Match(text); });
}

std::unique_ptr<TCsvDbBase> TCsvDbBase::Pickup(int column, std::string_view key) const {
  auto result = std::make_unique<TCsvDb>();
  int start = 0;
  if (HasFieldNames) {
    const TCsvCells* names = GetRow(0);
    // The names row is copied, and a missing one stays missing; a negative column returns only
    // this row.
    result->rows_.push_back(names ? std::make_unique<TCsvCells>(*names) : nullptr);
    start = 1;
  }
  if (column < 0) return result;
  // A key containing *, ? or [ is matched as a wildcard pattern, built once on first use; any
  // other key matches cells that contain it.
  bool wild = FindFrom("*", key, 1) || FindFrom("?", key, 1) || FindFrom("[", key, 1);
  std::unique_ptr<TWildcard> pattern;
  for (int i = start; i < RowCount(); ++i) {
    const TCsvCells* r = rows_[static_cast<std::size_t>(i)].get();
    if (!r) continue;
    bool taken;
    if (wild) {
      if (!pattern) pattern = std::make_unique<TWildcard>(key);
      taken = pattern->Match(r->GetCell(column));
    } else {
      taken = FindFrom(key, r->GetCell(column), 1) != 0;
    }
    if (taken) result->rows_.push_back(std::make_unique<TCsvCells>(*r));
  }
  return result;
}

// The first row of other holding each key in otherColumn (rows that do not
// exist skipped), found through an index instead of a scan per row.
void TCsvDbBase::JoinByKey(int column, const TCsvDbBase& other, int otherColumn) {
  // width is fixed before joining, so appended cells start at the old ColCount in every row. For
  // example, ["1","x"] joined with ["1","a","b"] on column 0 gives ["1","x","a","b"].
  const int width = ColCount();
  auto appendFrom = [&](TCsvCells& to, const TCsvCells& from) {
    int at = width;
    for (int c = 0; c < from.Count(); ++c)
      if (c != otherColumn) to.SetCell(at++, std::string(from.GetCell(c)));
  };
  int start = 0;
  if (HasFieldNames) {
    if (other.HasFieldNames && GetRow(0) && other.GetRow(0)) appendFrom(*GetRow(0), *other.GetRow(0));
    start = 1;
  }
  std::unordered_map<std::string_view, int> firstRow;
  for (int i = 0; i < other.RowCount(); ++i)
    if (const TCsvCells* r = other.GetRow(i)) firstRow.emplace(r->GetCell(otherColumn), i);
  auto find = [&](std::string_view key) {
    if (otherColumn == -1) return other.FindExact(key, -1, 0);  // any cell of a row
    auto it = firstRow.find(key);
    return it == firstRow.end() ? -1 : it->second;
  };
  for (int i = start; i < RowCount(); ++i) {
    TCsvCells* r = GetRow(i);
    if (!r) continue;
    int match = find(r->GetCell(column));
    // A match must be above 0, so row 0 of other never supplies cells to data rows.
    if (match > 0) appendFrom(*r, *other.GetRow(match));
  }
}

// A row goes when a later existing row has the same key; so the last of
// each group stays and the survivors keep their order.
void TCsvDbBase::RemoveDuplicates(int column) {
  // The views stay valid while rows move, because the unique_ptr moves leave the cells where they
  // are. Keys a, b, a keep rows 1 and 2.
  std::unordered_map<std::string_view, std::size_t> lastRow;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]) lastRow[rows_[i]->GetCell(column)] = i;
  std::vector<std::unique_ptr<TCsvCells>> kept;
  kept.reserve(lastRow.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    std::string_view key = rows_[i] ? rows_[i]->GetCell(column) : std::string_view();
    auto it = lastRow.find(key);
    // A missing row looks up the empty key, so it goes only when a later row has an empty key
    // cell.
    if (it == lastRow.end() || it->second <= i) kept.push_back(std::move(rows_[i]));
  }
  rows_ = std::move(kept);
}

std::string TCsvDbBase::ToHtml(std::string_view options) const {
  std::string out = "<TABLE ";
  out += options;
  out += ">\r\n";
  const int cols = ColCount();
  for (int r = 0; r < RowCount(); ++r) {
    out += "<TR>";
    // Every row is padded to ColCount cells, and missing rows give empty cells.
    for (int c = 0; c < cols; ++c) {
      out += "<TD>";
      out += GetCell(c, r);
      out += "</TD>";
    }
    out += "</TR>\r\n";
  }
  out += "</TABLE>";
  return out;
}

// ------------------------------------------------------------------ grid

void TCsvDbBase::LoadFromGrid(const IStringGrid& grid) {
  // Cells outside the grid's shape keep their old text, since nothing is cleared first.
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) SetCell(c, r, grid.Cell(c, r));
}

void TCsvDbBase::SaveToGrid(IStringGrid& grid) const {
  const int rows = RowCount(), cols = ColCount();
  // The grid gets one more row than the table, and that last row is written empty.
  grid.SetShape(rows + 1, cols, 1, 0);
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c < cols; ++c) grid.SetCell(c, r, r < rows ? GetCell(c, r) : std::string_view());
  grid.FitColumns();
}

}  // namespace kiru
