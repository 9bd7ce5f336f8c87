// A window side for core tests: records what the interpreter shows and
// answers the error dialog with a chosen outcome.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/host.h"
#include "core/kiru_base.h"
#include "system/posix_platform.h"

namespace kiru::test {

class FakeHost : public IHost {
 public:
  std::vector<std::string> messages;       // 言う
  std::vector<std::string> errorLogs;      // the error dialog's log, per showing
  std::vector<std::string> plainMessages;  // informing message boxes
  ErrorChoice errorAnswer = ErrorChoice::Stop;
  int closeRequests = 0;
  bool mainShown = false;
  TKiruBase* base = nullptr;  // when set, a close request asks the interpreter

  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  ErrorChoice ShowErrorDialog(std::string_view log, bool) override {
    errorLogs.emplace_back(log);
    return errorAnswer;
  }
  void ShowPlainMessage(std::string_view text, std::string_view) override { plainMessages.emplace_back(text); }
  void ProcessEvents() override {}
  void CloseMainWindow() override {
    ++closeRequests;
    if (base) base->QueryClose();
  }
  void ShowMainWindow() override { mainShown = true; }
};

// An interpreter with the core's commands, a fake host and the real
// platform, named like the script files of the script tests.
struct Interpreter {
  FakeHost host;
  PosixPlatform platform;
  TKiruBase k{host, platform};

  Interpreter() {
    RegisterCoreLibraries();
    k.scriptPath = "t.krn";
  }
  // Runs a program (Shift_JIS, CR LF line ends) from its start.
  void Run(std::string_view program) {
    k.sourceText = std::string(program);
    k.StartRun();
  }
};

}  // namespace kiru::test
