// Registration of commands and system variables, and binding of a
// statement's words to a command's slots by particle.
#include <gtest/gtest.h>

#include "fake_host.h"

namespace kiru {
namespace {

using Words = std::vector<std::string>;

// Test literals are UTF-8 but the interpreter works on Shift_JIS bytes, so every expected word or
// message goes through this conversion.
std::string Sj(std::string_view utf8) { return Utf8ToSjis(utf8); }

Words SjWords(std::initializer_list<std::string_view> utf8) {
  Words w;
  for (auto s : utf8) w.push_back(Sj(s));
  return w;
}

// Each test has a fresh interpreter; within it, Bind reuses one test command and swaps its pattern
// for every case.
class BindTest : public ::testing::Test {
 protected:
  test::Interpreter in;
  TKiruBase& k = in.k;

  // Binds the words (bottom first) to a command of the pattern; returns
  // the stack afterwards.
  Words Bind(std::string_view pattern, const Words& words, bool positional = false) {
    // The command is stored folded as 足, so the first call registers it with number 900 and every
    // later call finds that same node again.
    THashNode* cmd = k.words.FindExact("足"_sj);
    if (!cmd) cmd = k.RegisterCommand("足す"_sj, {}, 900);
    cmd->pattern = std::string(pattern);
    // Clearing first keeps an earlier case's words out of this binding; the last word listed ends
    // up on top.
    k.stack.Clear();
    for (auto& w : words) k.stack.Push(w);
    // Set just before each binding; Bind clears it again.
    k.positional = positional;
    k.Bind(cmd);
    return k.stack.Items();
  }
  // Returns the EKiru message, or the text (bound) when Bind throws nothing, so a wrong case fails
  // with that visible.
  std::string BindError(std::string_view pattern, const Words& words) {
    try {
      Bind(pattern, words);
    } catch (const EKiru& e) {
      return e.Message();
    }
    return "(bound)";
  }
};

TEST_F(BindTest, SlotsFindTheirWordsByParticle) {
  // Both word lists run bottom first; a word a slot takes loses its particle, and the search for a
  // slot's word starts at the top of the stack.
  const struct {
    const char* what;
    std::string_view pattern;
    Words in, out;
  } cases[] = {
      {"in order", "?に,?を"_sj, SjWords({"Bに", "5を"}), {"B", "5"}},
      {"any order", "?に,?を"_sj, SjWords({"5を", "Bに"}), {"B", "5"}},
      {"と for を", "?を"_sj, SjWords({"Bと"}), {"B"}},
      {"の for を", "?を"_sj, SjWords({"Bの"}), {"B"}},
      {"を for と", "?と"_sj, SjWords({"Bを"}), {"B"}},
      {"を for の", "?の"_sj, SjWords({"Bを"}), {"B"}},
      {"へ for に", "?に"_sj, SjWords({"Bへ"}), {"B"}},
      {"に for へ", "?へ"_sj, SjWords({"Bに"}), {"B"}},
      {"slot without ?", "へ"_sj, SjWords({"Bへ"}), {"B"}},
      {"lone ? takes any word", "?", {"abc"}, {"abc"}},
      {"longer particle", "?の中で"_sj, SjWords({"Aの中で"}), {"A"}},
      {"untaken words stay below", "?に,?を"_sj, SjWords({"Xで", "Bに", "5を"}), SjWords({"Xで", "B", "5"})},
      {"the top match wins", "?を"_sj, SjWords({"Aを", "Bを"}), SjWords({"Aを", "B"})},
      {"no pattern", "", {"x"}, {"x"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Bind(c.pattern, c.in), c.out);
    // No case here lacks a word, so それ is never put in.
    EXPECT_FALSE(k.soreImplicit);
  }
}

TEST_F(BindTest, SoreFillsTheFirstSlotWhenOneWordIsMissing) {
  // Only 5を is there, so を takes it and the empty first slot, に, gets それ, which ends up below 5.
  EXPECT_EQ(Bind("?に,?を"_sj, SjWords({"5を"})), SjWords({"それ", "5"}));
  EXPECT_TRUE(k.soreImplicit);
  EXPECT_EQ(Bind("?"_sj, {}), SjWords({"それ"}));
  EXPECT_TRUE(k.soreImplicit);
  EXPECT_EQ(Bind("?に,?を"_sj, SjWords({"Bに", "5を"})), (Words{"B", "5"}));
  EXPECT_FALSE(k.soreImplicit) << "the flag belongs to the latest binding";
}

TEST_F(BindTest, Failures) {
  k.lineNo = 3;
  EXPECT_EQ(
      BindError("?に,?を"_sj, {}),
      "[エラー] t.krn(3行目): \"足\"命令の引数に誤りがあります。\"?に,?を\"の形式で指定してください。引数が少ないです。"_sj);
  // を takes 「a」を from the top; と would also have done for を, never for に.
  EXPECT_EQ(BindError("?に,?を"_sj, SjWords({"Bと", "\"a\"を"})),
            "[エラー] t.krn(3行目): \"足\"命令の引数に誤りがあります。\"?に,?を\"の形式で指定してください。\"に\""_sj);
  // Pushing 5001 words inside Bind overflows the stack, and that error comes back through the same
  // catch as the binding errors.
  Words many(5001, "x");
  EXPECT_EQ(BindError("", many),
            "[エラー] t.krn(3行目): スタックが一杯になりました。ラベルなどに再帰呼び出しがないか確認！"_sj);
}

TEST_F(BindTest, PositionalBindingIgnoresParticles) {
  // With positional binding, bare words go to the slots in order, and a word whose ending is its
  // slot's particle loses that ending.
  EXPECT_EQ(Bind("?に,?を"_sj, {"B", "5"}, true), (Words{"B", "5"}));
  EXPECT_EQ(Bind("?に,?を"_sj, SjWords({"Bに", "5を"}), true), (Words{"B", "5"}));
  EXPECT_EQ(Bind("?に,?を"_sj, SjWords({"Bを", "5に"}), true), SjWords({"Bを", "5に"}))
      << "a word whose ending does not match keeps it";
  EXPECT_EQ(Bind("?に,?を"_sj, {"5"}, true), SjWords({"それ", "5"}));
  EXPECT_TRUE(k.soreImplicit);
  EXPECT_FALSE(k.positional) << "positional binding lasts for one binding";
}

// ------------------------------------------------------------ registration

TEST(Registration, CommandsAndSystemVariables) {
  test::Interpreter in;
  TKiruBase& k = in.k;
  k.RegisterAll();

  THashNode* say = k.words.Find("言う"_sj, true);
  ASSERT_NE(say, nullptr);
  EXPECT_EQ(say->name, "言"_sj) << "commands are stored folded";
  EXPECT_EQ(say->kind, kCommand);
  EXPECT_EQ(say->pattern, "?と"_sj);
  EXPECT_EQ(say->number, 12);
  EXPECT_TRUE(say->readOnly);
  // The three endings share one command number.
  for (std::string_view end : {"おわり"_sj, "終わり"_sj, "おわる"_sj}) {
    THashNode* n = k.words.Find(end, true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->number, 2);
  }

  ASSERT_NE(k.sore, nullptr);
  EXPECT_EQ(k.sore, k.words.FindExact("それ"_sj));
  EXPECT_EQ(*k.sore->tag, "命令の返却値として利用"_sj) << "a system variable's tag is its description";
  EXPECT_EQ(k.sore->number, -1);
  EXPECT_FALSE(k.sore->readOnly);
  ASSERT_NE(k.kaisu, nullptr);
  EXPECT_EQ(k.kaisu->Value(), "0");
  EXPECT_TRUE(k.kaisu->readOnly);
  ASSERT_NE(k.so, nullptr);
  EXPECT_EQ(k.so->number, -1);

  THashNode* mother = k.words.FindExact("母艦"_sj);
  ASSERT_NE(mother, nullptr);
  EXPECT_EQ(mother->kind, kObject);
  EXPECT_EQ(mother->number, 0);
  EXPECT_EQ(*mother->tag, "メインフォーム"_sj);
  EXPECT_TRUE(mother->readOnly);

  // 言える folds to 言, which the built-in command holds read-only, so registering it throws with the
  // folded name quoted.
  try {
    k.RegisterCommand("言える"_sj, "?を"_sj, 901);
    ADD_FAILURE() << "a name folding onto a built-in command was registered";
  } catch (const EKiru& e) {
    EXPECT_EQ(e.Message(), "\"言\"は予約語なので、登録できません。"_sj);
  }
}

// ------------------------------------------------------- host round trip

TEST(Run, SayReachesTheHostAndAFailureStopsTheRun) {
  test::Interpreter ok;
  ok.Run("「こんにちは」と、言う。\r\n"_sj);
  EXPECT_EQ(ok.host.messages, SjWords({"こんにちは"}));
  EXPECT_TRUE(ok.host.mainShown);
  EXPECT_TRUE(ok.host.errorLogs.empty());

  test::Interpreter bad;
  bad.host.errorAnswer = IHost::ErrorChoice::Stop;
  // The third statement gives 言う a word ending in に, which its pattern ?と does not take; answering
  // the error with Stop ends the run there, asks once for the window to close and sets exit code
  // 1.
  bad.Run("「a」と、言う。\r\n「b」を、言う。\r\n「x」に、言う。\r\n「c」と、言う。\r\n"_sj);
  EXPECT_EQ(bad.host.messages, (Words{"a", "b"}));
  ASSERT_EQ(bad.host.errorLogs.size(), 1u);
  EXPECT_NE(bad.host.errorLogs[0].find("[エラー] t.krn(3行目): "_sj), std::string::npos);
  EXPECT_EQ(bad.host.closeRequests, 1);
  EXPECT_EQ(bad.k.exitCode, 1);
}

}  // namespace
}  // namespace kiru
