// The program's entry: the host (console, or the windows of the Qt module),
// the start of the run, and the event loop.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/console_host.h"
#include "app/qt_loader.h"
#include "core/kiru_base.h"
#include "system/encoding.h"
#include "system/posix_platform.h"

namespace kiru {
void RegisterLibraries();
}

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::string ExecutablePath(const char* argv0) {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return argv0;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// How far the interpreter may grow the stack before it calls a recursion a
// runaway: the stack limit less a margin for what runs between two checks.
std::size_t StackBudget() {
  rlimit rl{};
  std::size_t limit = 8u << 20;
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) limit = rl.rlim_cur;
  if (rl.rlim_cur == RLIM_INFINITY) limit = 64u << 20;
  std::size_t margin = 2u << 20;
  return limit > 2 * margin ? limit - margin : limit / 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kiru;
  // "-console" belongs to the runtime, not to the script.
  bool console = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string(argv[i]) == "-console") {
      console = true;
      continue;
    }
    rest.push_back(argv[i]);
  }
  if (!console && !HasDisplay()) {
    console = true;
    std::fputs("画面がないため、コンソールモードで実行します。\n", stderr);
  }
  int qargc = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  // The console mode loads Qt only when a window is needed.
  std::unique_ptr<IAppHost> host;
  if (console) {
    host = std::make_unique<TConsoleHost>();
  } else {
    std::string error;
    host = LoadQtHost(false, qargc, rest.data(), error);
    if (!host) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  RegisterLibraries();
  PosixPlatform platform;
  TKiruBase base(*host, platform);
  base.stackBudget = StackBudget();
  host->Attach(base);

  std::vector<std::string> args;
  for (int i = 0; i < qargc; ++i) args.push_back(Utf8ToSjisLossy(rest[static_cast<std::size_t>(i)]));
  try {
    base.StartUp(std::move(args), Utf8ToSjisLossy(ExecutablePath(argv[0])));
  } catch (const EKiru& e) {
    host->ShowPlainMessage(e.Message(), {});
    return 1;
  }
  base.StartRun();
  if (console && !host->QuitRequested() && !host->HasEventSources()) {
    // Nothing is left that could deliver an event: the run's end closes
    // the (invisible) main window, which runs the exit handler, unless the
    // program asked for the close already and its handler refused it.
    if (!host->CloseAttempted()) host->CloseMainWindow();
    return base.exitCode;
  }
  if (!host->QuitRequested() && !console) host->Exec();
  return base.exitCode;
}
