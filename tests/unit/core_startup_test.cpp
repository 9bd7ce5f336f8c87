// Reading the command line at start-up.
#include <gtest/gtest.h>

#include "fake_host.h"

namespace kiru {
namespace {

// A command line, program name first, and the security level, debug flag and script path it should
// yield.
struct StartCase {
  std::vector<std::string> args;
  int security;
  bool debug;
  std::string scriptPath;
};

TEST(StartUp, ReadsOptionsAndTheFirstPlainArgumentAsTheProgram) {
  // HIGH gives level 2 and low gives 0; any other word, no word or an unknown option leaves 1, and
  // only the first plain argument becomes the script.
  const StartCase cases[] = {
      {{"kirune", "-security", "HIGH", "missing.krn"}, 2, false, "missing.krn"},
      {{"kirune", "-security", "low", "missing.krn"}, 0, false, "missing.krn"},
      {{"kirune", "-security", "other", "missing.krn"}, 1, false, "missing.krn"},
      {{"kirune", "-debug", "missing.krn", "second.krn"}, 1, true, "missing.krn"},
      {{"kirune", "-unknown", "missing.krn"}, 1, false, "missing.krn"},
      {{"kirune", "-security"}, 1, false, ""},
  };
  for (const StartCase& c : cases) {
    test::Interpreter in;
    // The test interpreter presets t.krn, so the path is cleared to see what start-up alone sets.
    in.k.scriptPath.clear();
    in.k.StartUp(c.args, "/nonexistent/kirune");
    EXPECT_EQ(in.k.securityLevel, c.security) << c.args[1];
    EXPECT_EQ(in.k.debugMode, c.debug) << c.args[1];
    EXPECT_EQ(in.k.scriptPath, c.scriptPath) << c.args[1];
  }
}

TEST(StartUp, NoProgramAndNothingBesideTheRuntimeClosesTheWindowAtTheFirstRun) {
  test::Interpreter in;
  in.k.scriptPath.clear();
  in.k.StartUp({"kirune"}, "/nonexistent/kirune");
  EXPECT_TRUE(in.k.scriptPath.empty());
  in.k.StartRun();
  EXPECT_EQ(in.host.closeRequests, 1);
}

}  // namespace
}  // namespace kiru
