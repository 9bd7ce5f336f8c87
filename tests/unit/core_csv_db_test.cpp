// The table engine: the reader's dialect, the writer's quoting, the sorts'
// order of ties, Select's grammar, the key join and the bounds on sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sjis.h"
#include "text/csv_db.h"

namespace kiru {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Cells(const TCsvDbBase& db) {
  Rows out;
  for (int r = 0; r < db.RowCount(); ++r) {
    const TCsvCells* row = db.GetRow(r);
    out.push_back(row ? row->cells : std::vector<std::string>{"<none>"});
  }
  return out;
}

Rows Read(std::string_view text) {
  TCsvDb db;
  db.LoadFromText(text);
  return Cells(db);
}

std::string RoundTrip(std::string_view text) {
  TCsvDb db;
  db.LoadFromText(text);
  return db.SaveToText();
}

TEST(CsvReader, Dialect) {
  struct Case {
    std::string_view text;
    Rows rows;
  } cases[] = {
      {"a, \"b,c\" ,d", {{"a", "b,c", "d"}}},
      {"\"x\"\"y\"", {{"x\"y"}}},
      {"\"a\"  ,b", {{"a", "b"}}},
      {"a,\r\n,b", {{"a"}, {"", "b"}}},
      {"a\r\n\r\nb\n", {{"a"}, {""}, {"b"}}},
      {"a\rb\nc", {{"a"}, {"b"}, {"c"}}},
      {"a,,b", {{"a", "", "b"}}},
      {"  x  ,\t y \t", {{"x", "y"}}},
      {"\"line\r\nbreak\",z", {{"line\r\nbreak", "z"}}},
      {"a\"b,c", {{"a\"b", "c"}}},
      {"\"\"\"q\"\"\"", {{"q"}}},  // the quotes left after reading are removed too
      {"", {}},
      {"表,ソ"_sj, {{std::string("表"_sj), std::string("ソ"_sj)}}},
      {"\x82,", {{"\x82,"}}},  // a lead byte takes the next byte with it
      {"a\x82", {{"a\x82"}}},  // a lead byte at the very end
      {std::string_view("a\0b,c", 5), {{std::string("a\0b", 3), "c"}}},
      {"\"open,", {{"open,"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.rows) << c.text;
}

TEST(CsvWriter, PadsAndQuotes) {
  EXPECT_EQ(RoundTrip("a,\r\n,b"), "a,\r\n,b\r\n");
  EXPECT_EQ(RoundTrip("a,b\r\n\r\nc"), "a,b\r\n,\r\nc,\r\n");
  EXPECT_EQ(RoundTrip("a\r\n\r\nc"), "a\r\n\r\nc\r\n");
  EXPECT_EQ(RoundTrip("IDX,\"1,2\",\"say \"\"hi\"\"\""), "\"IDX\",\"1,2\",\"say \"\"hi\"\"\"\r\n");
  // オ is 0x83 0x49: its trail byte is no "I".
  EXPECT_EQ(RoundTrip("オD"_sj), "オD\r\n"_sj);
  TCsvDb db;
  db.SetCell(1, 2, "x");
  EXPECT_EQ(db.SaveToText(), "\r\n\r\n,x\r\n");
}

TEST(CsvSort, OrderOfTies) {
  // Keys with a tag: the selection sort's exchanges move c1 behind c2.
  TCsvDb small;
  small.LoadFromText("2,c1\r\n2,c2\r\n1,a\r\n");
  small.SortByNumber(0);
  EXPECT_EQ(small.SaveToText(), "1,a\r\n2,c2\r\n2,c1\r\n");

  // 25 rows: halves of 13 and 12 rows, each by selection, then a merge
  // that takes ties from the left.
  std::string text;
  for (int i = 0; i < 25; ++i) text += std::to_string(i % 2) + "," + std::to_string(i) + "\r\n";
  TCsvDb big;
  big.LoadFromText(text);
  big.SortByText(0);
  std::string order;
  for (int r = 0; r < big.RowCount(); ++r) order += std::string(big.GetCell(1, r)) + " ";
  EXPECT_EQ(order, "0 2 4 6 8 10 12 14 16 18 20 22 24 7 1 9 5 11 3 19 13 21 17 23 15 ");

  TCsvDb mixed;
  mixed.LoadFromText("h\r\n10\r\n9\r\n-1.5\r\nx\r\n");
  mixed.HasFieldNames = true;
  mixed.SortByNumber(0);
  EXPECT_EQ(mixed.SaveToText(), "h\r\n-1.5\r\nx\r\n9\r\n10\r\n");
  mixed.SortByText(0);
  EXPECT_EQ(mixed.SaveToText(), "h\r\n-1.5\r\n10\r\n9\r\nx\r\n");
}

TEST(CsvSort, ByDate) {
  TCsvDb db;
  db.LoadFromText("2003/12/01\r\n2003/1/5\r\n2002/12/31 10:00\r\n");
  db.SortByDate(0);
  EXPECT_EQ(db.SaveToText(), "2002/12/31 10:00\r\n2003/1/5\r\n2003/12/01\r\n");
  db.LoadFromText("2003/12/01\r\nsoon\r\n");
  EXPECT_THROW(db.SortByDate(0), ETextEngine);
}

TEST(CsvTable, ReverseTrimTransposeDuplicates) {
  TCsvDb db;
  db.LoadFromText("h\r\n1\r\n2\r\n3");
  db.HasFieldNames = true;
  db.Reverse();
  EXPECT_EQ(db.SaveToText(), "h\r\n3\r\n2\r\n1\r\n");

  db.LoadFromText("\r\na\r\nb\r\n\r\n");
  db.TrimBlankRows();
  EXPECT_EQ(Cells(db), (Rows{{"a"}, {"b"}}));

  db.LoadFromText("a,b,c\r\nd,e\r\n");
  db.Transpose();
  EXPECT_EQ(db.SaveToText(), "a,d\r\nb,e\r\nc,\r\n");

  db.LoadFromText("a,1\r\nb,2\r\na,3\r\n");
  db.RemoveDuplicates(0);
  EXPECT_EQ(db.SaveToText(), "b,2\r\na,3\r\n");

  db.LoadFromText("a,b,c");
  db.MoveColumn(0, 2);
  EXPECT_EQ(db.SaveToText(), "b,c,a\r\n");
  db.LoadFromText("a,b,c\r\nd");
  EXPECT_THROW(db.MoveColumn(0, 2), ETextEngine);
}

TEST(CsvTable, JoinByKey) {
  TCsvDb a, b;
  a.LoadFromText("k1,x\r\nk2,y");
  b.LoadFromText("k2,Y2\r\nk1,X1");
  a.JoinByKey(0, b, 0);
  EXPECT_EQ(a.SaveToText(), "k1,x,X1\r\nk2,y,\r\n");  // B's row 0 is never joined

  a.LoadFromText("id,name\r\n1,x\r\n2,z");
  b.LoadFromText("id,price\r\n1,100");
  a.HasFieldNames = b.HasFieldNames = true;
  a.JoinByKey(0, b, 0);
  EXPECT_EQ(a.SaveToText(), "id,name,price\r\n1,x,100\r\n2,z,\r\n");

  // Key column -1 of B: a row with the key in any cell; all its cells join.
  a.LoadFromText("k2,a");
  b.LoadFromText("k1,x\r\ny,k2");
  a.HasFieldNames = b.HasFieldNames = false;
  a.JoinByKey(0, b, -1);
  EXPECT_EQ(a.SaveToText(), "k2,a,y,k2\r\n");
}

std::string Selected(std::string_view table, std::string_view condition) {
  TCsvDb db;
  db.LoadFromText(table);
  return db.Select(condition)->SaveToText();
}

TEST(CsvSelect, Grammar) {
  const std::string people = "名前,年齢,性別\r\n山田,20,男\r\n川口,35,女\r\n山本,19,男\r\n森,41,男\r\n"_sj.data();
  struct Case {
    std::string_view condition;
    std::string_view rows;  // the data rows kept, by first letter of the name
  } cases[] = {
      {"年齢>=20 AND 性別=\"男\""_sj, "山田 森"_sj},
      {"名前=\"山*\""_sj, "山田 山本"_sj},
      {"名前<>\"山*\""_sj, "川口 森"_sj},
      {"年齢<20 年齢>40"_sj, "山本 森"_sj},  // side by side: OR
      {"性別=`女` OR 年齢=19"_sj, "川口 山本"_sj},
      {"年齢>30 AND 性別=\"男\" OR 年齢<20"_sj, "森"_sj},  // A and (B or C)
      {"(年齢>30 AND 性別=\"男\") OR 年齢<20"_sj, "山本 森"_sj},
      {"年齢=<20"_sj, "山田 山本"_sj},
      {"名前>\"山\""_sj, "山田 川口 山本 森"_sj},  // byte order: 川 and 森 sort after 山
      {"", ""},
  };
  for (const auto& c : cases) {
    TCsvDb db;
    db.LoadFromText(people);
    auto result = db.Select(c.condition);
    std::string names;
    for (int r = 1; r < result->RowCount(); ++r)
      names += (names.empty() ? "" : " ") + std::string(result->GetCell(0, r));
    EXPECT_EQ(names, c.rows) << c.condition;
    if (!c.condition.empty()) {
      EXPECT_EQ(result->GetCell(0, 0), "名前"_sj);
    }
  }
}

TEST(CsvSelect, Dates) {
  std::string_view t = "d\r\n2003/01/05\r\n2003/02/01\r\nnever\r\n";
  EXPECT_EQ(Selected(t, "d>#2003/01/20"), "d\r\n2003/02/01\r\n");
  EXPECT_EQ(Selected(t, "d<>#2003/01/05"), "d\r\n2003/02/01\r\n");
  EXPECT_EQ(Selected(t, "d=#later"), "d\r\n");
}

TEST(CsvSelect, Errors) {
  std::string_view t = "a,b\r\n1,2\r\n";
  struct Case {
    std::string_view condition, message;
  } cases[] = {
      {"a>= 20", "演算子の指定エラー。"_sj},
      {"a", "演算子の指定エラー。"_sj},
      {"a=<>1", "演算子の指定エラー。"_sj},
      {"c=1", "フィールド名\"c\"が見つかりません。"_sj},
      {"(a=1", "\")\"が対応していません。"_sj},
      {"a=\"[*x]*\"", "ワイルドカード[*...]に続けてワイルドカードを書くことは出来ません。"_sj},
  };
  for (const auto& c : cases) {
    try {
      Selected(t, c.condition);
      ADD_FAILURE() << c.condition;
    } catch (const ETextEngine& e) {
      EXPECT_EQ(e.Message(), c.message) << c.condition;
    }
  }
  EXPECT_EQ(Selected(t, "(a=\")\")"), "a,b\r\n");  // a quoted parenthesis
  EXPECT_EQ(Selected("", "a=1"), "");
}

TEST(CsvTable, SearchesAndPickup) {
  TCsvDb db;
  db.LoadFromText("A\r\nB\r\nxBy,\"q,r\"\r\n");
  EXPECT_EQ(db.FindExact("B", 0, 0), 1);
  EXPECT_EQ(db.FindExact("B", 0, 2), -1);
  EXPECT_EQ(db.FindExact("q,r", -1, 0), 2);
  EXPECT_EQ(db.FindContains("B", 0, 2), 2);
  EXPECT_EQ(db.FindContains("\"q,r\"", -1, 0), 2);  // the row's CSV line
  TWildcard pattern("*y");
  EXPECT_EQ(db.FindWildcard(pattern, 0, 0), 2);
  db.HasFieldNames = true;
  EXPECT_EQ(db.Pickup(0, "B")->SaveToText(), "A,\r\nB,\r\nxBy,\"q,r\"\r\n");
  EXPECT_EQ(db.Pickup(0, "?")->SaveToText(), "A\r\nB\r\n");
}

// Padding from a script's index is bounded; the text a table would write
// is bounded too.
TEST(CsvTable, SizesFromIndicesAreBounded) {
  TCsvDb db;
  EXPECT_THROW(db.SetCell(0, 2000000000, "x"), ETextEngine);
  EXPECT_THROW(db.SetCell(2000000000, 0, "x"), ETextEngine);
  EXPECT_EQ(db.RowCount(), 0);
  db.LoadFromText(std::string(4000, '\n'));
  db.SetCell((1 << 20) - 1, 0, "x");  // every row would be written with that many commas
  EXPECT_THROW(db.SaveToText(), ETextEngine);
  db.LoadFromText("a\r\nb\r\n");
  EXPECT_THROW(db.InsertColumn(1 << 24, nullptr), ETextEngine);
}

TEST(CsvTable, Html) {
  TCsvDb db;
  db.LoadFromText("a,<b>\r\nc");
  EXPECT_EQ(db.ToHtml("border=1"),
            "<TABLE border=1>\r\n<TR><TD>a</TD><TD><b></TD></TR>\r\n<TR><TD>c</TD><TD></TD></TR>\r\n</TABLE>");
}

}  // namespace
}  // namespace kiru
