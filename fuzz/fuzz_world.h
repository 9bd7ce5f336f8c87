// The world a fuzzed program runs in: a console-like host that keeps what
// would be shown and stops the run at the first error dialog, a platform
// without files, and a bound on the memory one run may take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/host.h"
#include "core/kiru_base.h"
#include "core/sjis.h"

namespace kiru::fuzz {

class FuzzHost : public IHost {
 public:
  TKiruBase* base = nullptr;
  std::string output;  // what a console would show, up to kOutputKept bytes
  std::size_t outputBytes = 0;
  bool closeAttempted = false;
  bool quit = false;

  void ShowMessage(std::string_view text) override { Record(text); }
  ErrorChoice ShowErrorDialog(std::string_view log, bool) override {
    Record(log);
    return ErrorChoice::Stop;
  }
  void ShowPlainMessage(std::string_view text, std::string_view) override { Record(text); }
  void ProcessEvents() override {}
  // As the console host: the close request runs the exit handler at once,
  // which may refuse it.
  void CloseMainWindow() override {
    closeAttempted = true;
    if (quit || closing_) return;
    closing_ = true;
    quit = base == nullptr || base->QueryClose();
    closing_ = false;
  }
  void ShowMainWindow() override {}

 private:
  static constexpr std::size_t kOutputKept = 1 << 16;
  void Record(std::string_view text) {
    outputBytes += text.size() + 1;
    if (output.size() >= kOutputKept) return;
    output.append(text.substr(0, kOutputKept - output.size()));
    output += '\n';
  }
  bool closing_ = false;
};

// No file exists: a fuzzed program reads and changes nothing on the machine.
class FuzzPlatform : public IPlatform {
 public:
  bool ReadFileBytes(std::string_view, std::string&) override { return false; }
  bool FileExists(std::string_view) override { return false; }
  bool SetCurrentFolder(std::string_view) override { return false; }
  std::string CurrentFolder() override { return "/fuzz/"; }
  bool Utf8ToSjis(std::string_view in, std::string& out, std::size_t&) override {
    out = kiru::Utf8ToSjis(in);
    return true;
  }
  std::string ResolveFilePath(std::string_view name, std::string_view) override { return std::string(name); }
};

// While one exists, operator new refuses (throws std::bad_alloc for) a block
// above kMaxBlock bytes or one that would take the memory held since its
// start above kMaxHeld, and once kMaxVolume bytes were allocated in all it
// asks the run to stop, as おわり does. A program that keeps doubling a text
// thus meets the runtime's out-of-memory path instead of the fuzzer's memory
// limit, and one that copies a large text in every step ends in time.
class MemoryBound {
 public:
  static constexpr std::size_t kMaxBlock = std::size_t{16} << 20;
  static constexpr std::size_t kMaxHeld = std::size_t{256} << 20;
  static constexpr std::size_t kMaxVolume = std::size_t{256} << 20;

  explicit MemoryBound(TKiruBase& k);
  ~MemoryBound();
  MemoryBound(const MemoryBound&) = delete;
  MemoryBound& operator=(const MemoryBound&) = delete;
  // Whether a block was refused during this run.
  bool Refused() const;
};

}  // namespace kiru::fuzz
