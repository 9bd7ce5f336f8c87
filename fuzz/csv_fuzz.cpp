// Fuzz target: the table engine. The input's first line is a condition (or
// search key), the rest a table text. Reading must stay within the text;
// a table read from what the writer wrote must read back to the same cells
// when written again, if the text holds no lead bytes (a lead byte at a
// cell's end would take the comma or line break after it) and no cell that
// the dialect changes on every trip: one enclosed in quotes (its quotes are
// removed once more after reading) or with blanks at its ends (trimmed). The
// dialect also drops an empty cell after the last comma of a line, which
// reads the same. Every operation must end without fault, raising at most
// the engine's own errors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/csv_db.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

bool HasHighBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool ChangesOnEveryTrip(const kiru::TCsvDb& db) {
  for (int r = 0; r < db.RowCount(); ++r) {
    const kiru::TCsvCells* row = db.GetRow(r);
    if (!row) continue;
    for (const std::string& c : row->cells) {
      if (c.size() >= 2 && c.front() == '"' && c.back() == '"') return true;
      if (!c.empty() && (static_cast<unsigned char>(c.front()) <= ' ' || static_cast<unsigned char>(c.back()) <= ' '))
        return true;
    }
  }
  return false;
}

bool SameCells(const kiru::TCsvDb& a, const kiru::TCsvDb& b) {
  if (a.RowCount() != b.RowCount()) return false;
  int width = std::max(a.ColCount(), b.ColCount());
  for (int r = 0; r < a.RowCount(); ++r)
    for (int c = 0; c < width; ++c)
      if (a.GetCell(c, r) != b.GetCell(c, r)) return false;
  return true;
}

void CheckRoundTrip(std::string_view text) {
  kiru::TCsvDb db;
  db.LoadFromText(text);
  std::string written = db.SaveToText();
  kiru::TCsvDb once, twice;
  once.LoadFromText(written);
  twice.LoadFromText(once.SaveToText());
  if (!HasHighBytes(text) && !ChangesOnEveryTrip(once))
    Check(SameCells(once, twice), "written table reads back the same");
  for (int stop : {0, 1, db.RowCount() - 1}) {
    if (stop < 0) continue;
    kiru::TCsvDb part;
    part.LoadFromText(text, stop);
    Check(part.RowCount() == std::min(stop + 1, db.RowCount()), "reading up to a row");
    Check(part.GetRow(stop) == nullptr || part.GetRow(stop)->cells == db.GetRow(stop)->cells, "same row");
  }
}

template <class F>
void Engine(F f) {
  try {
    f();
  } catch (const kiru::ETextEngine&) {
  }
}

void CheckOperations(std::string_view condition, std::string_view text) {
  kiru::TCsvDb db;
  db.LoadFromText(text);
  Engine([&] { db.Select(condition)->SaveToText(); });
  Engine([&] { db.Pickup(0, condition)->SaveToText(); });
  db.HasFieldNames = !condition.empty() && condition[0] == '1';
  Engine([&] {
    kiru::TWildcard pattern(condition);
    db.FindWildcard(pattern, -1, 0);
  });
  db.FindContains(condition, 0, 0);
  db.FindExact(condition, -1, 0);
  db.SortByNumber(1);
  db.SortByText(0);
  Engine([&] { db.SortByDate(0); });
  Engine([&] { db.MoveColumn(0, 1); });
  db.RemoveDuplicates(0);
  db.Reverse();
  db.Transpose();
  db.ToHtml(condition);
  kiru::TCsvDb other;
  other.LoadFromText(condition);
  db.JoinByKey(0, other, 0);
  db.InsertColumn(1, other.GetRow(0));
  db.DeleteColumn(0);
  Engine([&] { db.SaveToText(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::size_t eol = in.find('\n');
  std::string_view condition = eol == std::string_view::npos ? std::string_view() : in.substr(0, eol);
  std::string_view text = eol == std::string_view::npos ? in : in.substr(eol + 1);
  CheckRoundTrip(in);
  CheckOperations(condition, text);
  return 0;
}
