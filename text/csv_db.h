// TCsvDb: the in-memory table behind the table commands, table items in
// expressions and the grid part. A table is CSV text; the reader accepts
// the runtime's dialect (cells trimmed, optional quotes, "" for a quote,
// CR LF, CR or LF between rows) and the writer pads every row to the
// widest one and quotes a cell holding a quote, a comma, "ID", CR or LF.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/wildcard.h"

namespace kiru {

// A table that padding from a script's index would make larger than this
// many new rows or cells, or whose text would pass the text size limit, is
// refused with this message.
extern const std::string_view kTableTooLarge;

// One row. An empty cell and a missing one read the same.
class TCsvCells {
 public:
  std::vector<std::string> cells;

  void Add(std::string text) { cells.push_back(std::move(text)); }
  void Assign(const TCsvCells& other) { cells = other.cells; }
  void Clear() { cells.clear(); }
  int Count() const { return static_cast<int>(cells.size()); }
  void Delete(int index);
  int IndexOf(std::string_view text) const;
  std::string_view GetCell(int index) const;
  void SetCell(int index, std::string text);
  void InsertCell(int index, std::string text);
  // Takes the cell out and puts it back at the new index; raises an index
  // error (ETextEngine) unless both indices lie within the row.
  void MoveCell(int from, int to);
  void AddStrings(std::string_view lines);
  // Drops trailing blank cells.
  void TrimRight();
  // The first n cells, quoted as for writing, joined with ",".
  void AppendCsvLine(std::string& out, int n) const;
  std::string ToCsvLine(int n) const;
};

// Whether a cell must be written in quotes; a cell holding a quote is
// returned with its quotes doubled in quoted.
bool CsvNeedsQuotes(std::string_view cell, std::string& quoted);
// Appends a cell as the writer writes it.
void AppendCsvCell(std::string& out, std::string_view cell);

// A string grid as the table exchanges with it (the grid part implements it).
class IStringGrid {
 public:
  virtual ~IStringGrid() = default;
  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  virtual std::string Cell(int column, int row) const = 0;
  virtual void SetShape(int rows, int columns, int fixedRows, int fixedColumns) = 0;
  virtual void SetCell(int column, int row, std::string_view text) = 0;
  // Each column as wide as its widest text plus 5 pixels (the default
  // width when all its cells are empty); rows as high as the font plus 4.
  virtual void FitColumns() = 0;
};

class TCsvDbBase {
 public:
  bool HasFieldNames = false;

  TCsvDbBase() = default;
  TCsvDbBase(const TCsvDbBase&) = delete;
  TCsvDbBase& operator=(const TCsvDbBase&) = delete;
  virtual ~TCsvDbBase() = default;

  void Clear() { rows_.clear(); }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColCount() const;
  std::string_view GetCell(int column, int row) const;
  void SetCell(int column, int row, std::string text);
  TCsvCells* GetRow(int row) const;
  void SetRow(int row, std::unique_ptr<TCsvCells> cells);
  void SetRowFromCsv(int row, std::string_view line);
  void DeleteRow(int row);

  // Reads the whole text; reading stops after row stopAfter when it is 0
  // or more (a table item needs no later row).
  void LoadFromText(std::string_view text, int stopAfter = -1);
  std::string SaveToText() const;

  void InsertColumn(int column, const TCsvCells* source);
  void DeleteColumn(int column);
  void MoveColumn(int from, int to);
  void Reverse();
  void TrimBlankRows();
  void SortByText(int column);
  void SortByNumber(int column);
  // Each cell is read by ReadDateTime; one that is not a date raises a
  // conversion error (ETextEngine).
  void SortByDate(int column);
  void Transpose();

  int FieldIndex(std::string_view name) const;
  int FindExact(std::string_view key, int column, int start) const;
  int FindContains(std::string_view key, int column, int start) const;
  int FindWildcard(TWildcard& pattern, int column, int start) const;
  std::unique_ptr<TCsvDbBase> Pickup(int column, std::string_view key) const;
  // The query language; a bad condition raises ETextEngine.
  std::unique_ptr<TCsvDbBase> Select(std::string_view condition);
  void JoinByKey(int column, const TCsvDbBase& other, int otherColumn);
  void RemoveDuplicates(int column);
  std::string ToHtml(std::string_view options) const;

  void LoadFromGrid(const IStringGrid& grid);
  void SaveToGrid(IStringGrid& grid) const;

 private:
  friend class TQuery;
  std::vector<std::unique_ptr<TCsvCells>> rows_;

  TCsvCells& RowForWriting(int row);
  template <class Key>
  void SortRows(int column, Key key);
  template <class Test>
  int FindRow(int column, int start, Test test) const;
};

class TCsvDb : public TCsvDbBase {};

}  // namespace kiru
