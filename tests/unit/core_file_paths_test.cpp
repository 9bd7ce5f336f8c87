// Path texts, masks, the real path an operation reaches, and the console's
// button question.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/sjis.h"
#include "system/console_prompt.h"
#include "system/file_paths.h"
#include "system/temp_folder.h"

namespace kiru {
namespace {

// The path holds a double-byte character whose trail byte equals a backslash, then a real
// separator; FolderPart must keep everything up to the last real separator, which is the text
// without the five bytes of "b.txt", and the character alone yields no separator at all.
TEST(PathTexts, TrailByteBackslashIsNoSeparator) {
  std::string path = std::string("a\\"_sj) + std::string("表"_sj) + "\\b.txt";
  EXPECT_EQ(FolderPart(path), path.substr(0, path.size() - 5));
  EXPECT_EQ(FileNamePart(path), "b.txt");
  EXPECT_EQ(FileNamePart("表"_sj), "表"_sj);
  EXPECT_FALSE(EndsWithSeparator("表"_sj));
  EXPECT_EQ(SlashPath("表\\x"_sj), "表/x"_sj);
  // ExtensionPart looks only at the last component, so the dot in the folder "d.x" gives no
  // extension, and of two dots only the last one counts.
  EXPECT_EQ(ExtensionPart("d.x/name"), "");
  EXPECT_EQ(ExtensionPart("a.tar.gz"), ".gz");
}

// Matching ignores letter case, "*.*" also accepts a name with no dot, "?" takes exactly one
// character, and an empty mask matches nothing.
TEST(MaskMatch, DosMasks) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "a.txt", true},    {"*.txt", "A.TXT", true}, {"*.txt", "a.txt.bak", false},
      {"*.*", "noext", true},      {"a*.*", "abc", true},    {"?.c", "ab.c", false},
      {"?.c", "x.c", true},        {"*", ".hidden", true},   {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc Z", false}, {"", "a", false},         {"*x", "xx", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatch(c.mask, c.name), c.match) << c.mask << " " << c.name;
  // one "?" is one double-byte character, and a trail byte is never a letter
  EXPECT_TRUE(MaskMatch("?.txt", "表.txt"_sj));
  EXPECT_FALSE(MaskMatch("*\\", "表"_sj));
}

// A scratch folder under the private temporary folder.
class RealPathTest : public ::testing::Test {
 protected:
  // The counter is shared by all tests in the run, so each test gets a folder that no earlier test
  // used; "in/up" is a relative link to "out", and "in/dangling" points at a file that does not
  // exist.
  void SetUp() override {
    root_ = PrivateTempFolder() + "real" + std::to_string(counter_++);
    ASSERT_EQ(mkdir(root_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/in").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/out").c_str(), 0700), 0);
    ASSERT_EQ(symlink("../out", (root_ + "/in/up").c_str()), 0);
    ASSERT_EQ(symlink((root_ + "/out/missing.txt").c_str(), (root_ + "/in/dangling").c_str()), 0);
  }
  void TearDown() override { RemoveTreeNoFollow(root_); }
  std::string root_;
  static inline int counter_ = 0;
};

// The second argument decides whether a dangling link as the last component is followed; "x" does
// not exist, yet "x/.." still cancels out.
TEST_F(RealPathTest, DotsAndLinksAreResolvedFolderByFolder) {
  EXPECT_EQ(RealNativePath(root_ + "/in/./x/../y.txt", true), root_ + "/in/y.txt");
  EXPECT_EQ(RealNativePath(root_ + "/in/up/z.txt", true), root_ + "/out/z.txt");
  // The link is resolved before ".." is applied: "in/up" becomes root_/out, ".." then leads to
  // root_, and "in/q" follows, not root_/in/in/q.
  EXPECT_EQ(RealNativePath(root_ + "/in/up/../in/q", true), root_ + "/in/q");
  // a dangling link as the last component leads where a write would create
  EXPECT_EQ(RealNativePath(root_ + "/in/dangling", true), root_ + "/out/missing.txt");
  EXPECT_EQ(RealNativePath(root_ + "/in/dangling", false), root_ + "/in/dangling");
  // PathWithin compares whole components: a trailing slash on the folder is accepted, and "/inner"
  // is not inside "/in" although its text starts with it.
  EXPECT_TRUE(PathWithin(root_ + "/in/a", root_ + "/in"));
  EXPECT_TRUE(PathWithin(root_ + "/in", root_ + "/in/"));
  EXPECT_FALSE(PathWithin(root_ + "/inner", root_ + "/in"));
}

TEST_F(RealPathTest, RelativePathsStartAtTheCurrentFolder) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir((root_ + "/in").c_str()), 0);
  std::string real = RealNativePath("up/../in/a.txt", true);
  // The current folder belongs to the whole process, so it is restored before any expectation can
  // stop the test and leave later tests inside root_/in.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(real, root_ + "/in/a.txt");
}

// An answer is a caption after trimming spaces and CR, or a 1-based position turned into a 0-based
// index ("3" gives 2). An out-of-range "9" or "0" is passed over and the next line is read, a last
// line counts without a line feed, and input that ends with no valid answer gives -1.
TEST(AskOnConsole, AnswersByCaptionOrPosition) {
  struct Case {
    const char* input;
    int choice;
  } cases[] = {
      {"いいえ\n", 1}, {"3\n", 2}, {"  全ていいえ \r\n", 3}, {"9\nはい\n", 0}, {"nothing\n", -1}, {"\n", -1}, {"0\n2", 1},
  };
  std::vector<std::string> choices = {std::string("はい"_sj), std::string("いいえ"_sj), std::string("全てはい"_sj),
                                      std::string("全ていいえ"_sj)};
  for (const Case& c : cases) {
    std::string input = c.input;
    FILE* in = fmemopen(input.data(), input.size(), "r");
    char* shown = nullptr;
    std::size_t shownSize = 0;
    // The buffer behind shown and shownSize is complete only after fclose(out), so out is closed
    // before they are read.
    FILE* out = open_memstream(&shown, &shownSize);
    EXPECT_EQ(AskOnConsole("質問\r\n二行目"_sj, choices, in, out), c.choice) << c.input;
    std::fclose(out);
    std::fclose(in);
    // The CRLF in the question is shown as a plain line feed, each choice gets its own line, and
    // the output is the same whatever the answer.
    EXPECT_EQ(std::string(shown, shownSize), "質問\n二行目\nはい\nいいえ\n全てはい\n全ていいえ\n");
    free(shown);
  }
}

}  // namespace
}  // namespace kiru
