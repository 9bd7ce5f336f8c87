// The word store, okurigana folding, the numeric reading and the number
// text format.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/value.h"
#include "core/words.h"

namespace kiru {
namespace {

// Builds a variable node with the given name and value for the store tests.
std::unique_ptr<THashNode> Var(std::string_view name, std::string value) {
  return MakeVariable(name, false, 0, std::move(value));
}

// Mirrors a built-in command: stored under its folded name and read-only, so no later word of that
// name can replace it.
std::unique_ptr<THashNode> Command(std::string_view name) {
  auto n = std::make_unique<THashNode>();
  n->name = Fold(name);
  n->kind = kCommand;
  n->readOnly = true;
  return n;
}

// ------------------------------------------------------------ word store

TEST(THash, EnumeratesByByteSumBucketThenInsertion) {
  // Enumeration follows the buckets in ascending order, each bucket being the byte sum of the name
  // mod 256, and insertion order within a bucket; lists are joined with CR LF and have no final
  // break.
  THash h;
  h.Add(Var("z", "1"));    // bucket 122
  h.Add(Var("ba", "2"));   // bucket 195
  h.Add(Var("zzz", "3"));  // 366 mod 256 = bucket 110
  h.Add(Var("ab", "4"));   // bucket 195, after "ba"
  h.Add(Var("a", "5"));    // bucket 97
  EXPECT_EQ(h.Keys(), "a\r\nzzz\r\nz\r\nba\r\nab");
  EXPECT_EQ(h.Lines(), "a=5\r\nzzz=3\r\nz=1\r\nba=2\r\nab=4");
  EXPECT_EQ(h.Count(), 5);
  std::vector<std::string> names;
  for (THashNode* n : h.ToArray()) names.push_back(n->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "zzz", "z", "ba", "ab"}));
}

TEST(THash, ReplacingKeepsPlaceAndIdentityRemovingAndReaddingMovesToEnd) {
  THash h;
  // Adding a name that is already there hands back the existing node, now holding the new value,
  // in its old place.
  THashNode* ab = h.Add(Var("ab", "1"));
  h.Add(Var("ba", "2"));
  THashNode* again = h.Add(Var("ab", "3"));
  EXPECT_EQ(again, ab) << "references to a replaced node must stay valid";
  EXPECT_EQ(h.Lines(), "ab=3\r\nba=2");
  EXPECT_EQ(h.Count(), 2);

  // Removing ab and adding it again puts it after ba in their shared bucket 195.
  h.Remove("ab", false);
  EXPECT_EQ(h.Find("ab", false), nullptr);
  EXPECT_EQ(h.Count(), 1);
  h.Add(Var("ab", "4"));
  EXPECT_EQ(h.Lines(), "ba=2\r\nab=4");
  EXPECT_EQ(h.ValueOf("ab"), "4");
  EXPECT_EQ(h.ValueOf("missing"), "");
}

TEST(THash, ReadOnlyNameCannotBeReplaced) {
  THash h;
  auto reserved = Var("言う"_sj, "keep");
  reserved->readOnly = true;
  h.Add(std::move(reserved));
  // A read-only word refuses a replacement with an EKiru quoting the name as given, and the stored
  // value stays.
  try {
    h.Add(Var("言う"_sj, "other"));
    FAIL() << "a read-only name was replaced";
  } catch (const EKiru& e) {
    EXPECT_EQ(e.Message(), "\"言う\"は予約語なので、登録できません。"_sj);
  }
  EXPECT_EQ(h.ValueOf("言う"_sj), "keep");
  EXPECT_EQ(h.Count(), 1);
}

TEST(THash, LoadLinesMakesLevelZeroVariables) {
  THash h;
  // Names are trimmed but values are not, empty lines are skipped, a bare LF also ends a line, a
  // line without = gives an empty value, and only the first = splits.
  h.LoadLines(" a =1\r\nb= two \r\n\r\nc\nd=x=y\r\n");
  EXPECT_EQ(h.Keys(), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(h.ValueOf("a"), "1");
  EXPECT_EQ(h.ValueOf("b"), " two ") << "the value is not trimmed";
  EXPECT_EQ(h.ValueOf("c"), "");
  EXPECT_EQ(h.ValueOf("d"), "x=y") << "split at the first =";
  THashNode* a = h.FindExact("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, kVariable);
  EXPECT_EQ(a->number, 0);
  EXPECT_EQ(a->tag, kTagEmpty);
  EXPECT_FALSE(a->readOnly);
}

TEST(THash, FoldingLookupFindsEveryOkuriganaVariant) {
  THash h;
  // Add stores a command under its folded name, so a folding Find reaches it from any okurigana
  // form while an exact Find of the full form does not.
  THashNode* cmd = h.Add(Command("繰り返す"_sj));
  EXPECT_EQ(cmd->name, "繰返"_sj);
  for (std::string_view name : {"繰り返す"_sj, "繰返す"_sj, "繰返"_sj}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(h.Find(name, true), cmd);
  }
  EXPECT_EQ(h.Find("繰り返す"_sj, false), nullptr) << "an exact lookup does not fold";

  // A script variable of the unfolded name is its own word.
  THashNode* var = h.Add(Var("繰り返す"_sj, "1"));
  EXPECT_NE(var, cmd);
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.FindExact("繰り返す"_sj), var);
  EXPECT_EQ(h.Find("繰り返す"_sj, true), cmd) << "the folded form is tried first";

  h.Remove("繰り返す"_sj, true);
  EXPECT_EQ(h.Count(), 0) << "a folding removal takes the folded and the exact name";
}

// --------------------------------------------------------------- folding

TEST(Fold, DropsHiraganaRunsAfterKanjiOrKatakana) {
  const struct {
    std::string_view name, folded;
  } cases[] = {
      {"繰り返す"_sj, "繰返"_sj},
      {"取り込む"_sj, "取込"_sj},
      {"表示する"_sj, "表示"_sj},
      {"言う"_sj, "言"_sj},
      {"ボタンで選択"_sj, "ボタン選択"_sj},  // the mark clears after a run and is set again
      {"きるねする"_sj, "きるねする"_sj},    // only hiragana: unchanged
      {"すべて置換"_sj, "すべて置換"_sj},    // hiragana before any kanji stays
      {"ABCする"_sj, "ABCする"_sj},          // single bytes set no mark
      {"", ""},
  };
  // Hiragana after kanji or katakana is dropped; hiragana before any of them, or in a word of only
  // hiragana and single bytes, stays.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fold(c.name), c.folded);
  }
}

// ------------------------------------------------------- numeric reading

TEST(ReadNumber, Cases) {
  const struct {
    std::string_view text;
    Num expected;
  } cases[] = {
      {"", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"1,234.5", 1234.5L},
      {"$FF", 255},
      {"$ff", 255},
      {"$FG", 0},  // not hexadecimal as a whole
      {"$", 0},
      {"-3e2", -3},  // an exponent counts only after a "."
      {"1.5e2", 150},
      {"2.5E-1", 0.25L},
      {"1.5e", 1.5L},
      {"３"_sj, 3},
      {"－１２．５"_sj, -12.5L},
      {"１，０００"_sj, 1000},
      {"  12", 12},
      {"\t 7 \r\n", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {".5", 0.5L},
      {"-.25", -0.25L},
      {".", 0},
  };
  // Spaces around the number and text after it are ignored, commas and full-width digits are read,
  // an exponent counts only after a point, and unreadable text gives 0.
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

// ------------------------------------------------------ number text form

TEST(FormatNumber, Cases) {
  const struct {
    Num n;
    std::string_view text;
  } cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {42, "42"},
      {-7, "-7"},
      {999999999999999.0L, "999999999999999"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {-2.5L, "-2.5"},
      {0.1L + 0.2L, "0.3"},
      {1234567.125L, "1234567.125"},
      {1e15L, "1.0E15"},
      {1e20L, "1.0E20"},
      {-1.5e20L, "-1.5E20"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {0.00001L, "0.00001"},
      {0.000001L, "1.0E-6"},
      {-0.000015L, "-0.000015"},
      {-0.0000015L, "-1.5E-6"},
  };
  // Up to 15 significant digits are written, so 2/3 rounds to …667 and 0.1+0.2 prints 0.3; from
  // 1E15 up and for magnitudes below 0.00001 the exponent form is used, with .0 kept on a whole
  // mantissa.
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.n), c.text);
  }
}

TEST(FormatNumber, ReadsBackWhatItWrites) {
  // Each value, exponent forms included, must read back to a number that formats to the same text.
  for (Num n : {1.0L / 7, -123.456L, 1e-7L, 1e20L, 6.02e23L}) {
    std::string s = FormatNumber(n);
    SCOPED_TRACE(s);
    EXPECT_EQ(FormatNumber(ReadNumber(s)), s);
  }
}

}  // namespace
}  // namespace kiru
