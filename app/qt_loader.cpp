/*
 * Finds the Qt module, opens it with dlopen, looks up its factory symbol and has the factory
 * create the window host. LoadQtHost first selects the offscreen platform for console use and
 * makes sure XDG_RUNTIME_DIR is set. OpenModule then tries the executable's folder before the
 * build's module folder. Each failure leaves its reason in error and yields null.
 */
#include "app/qt_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kiru {
namespace {

constexpr const char* kModuleName = "libkirune_qt.so";

std::string ExecutableFolder() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(static_cast<std::size_t>(n));
  // Keeps the trailing slash so that the module name can be appended. The result is empty when
  // readlink fails.
  return buf.substr(0, buf.rfind('/') + 1);
}

// Qt wants a private runtime folder; without a session one is made here.
void EnsureRuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return;
  std::string path = "/tmp/kirune-runtime-" + std::to_string(getuid());
  mkdir(path.c_str(), 0700);
  struct stat st;
  // The fixed path is kept only if it is a real directory (lstat does not follow links), owned by
  // this user, with no group or other permissions. Otherwise mkdtemp makes a fresh folder.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    char tmpl[] = "/tmp/kirune-runtime-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    path = tmpl;
  }
  setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

void* OpenModule(std::string& error) {
  // A copy of the runtime elsewhere (a packed program) still finds the
  // module of the build it came from.
  for (const std::string& folder : {ExecutableFolder(), std::string(KIRUNE_MODULE_DIR "/")}) {
    if (folder.empty()) continue;
    std::string path = folder + kModuleName;
    if (access(path.c_str(), R_OK) != 0) continue;
    if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return h;
    // A module that exists but fails to open ends the search with dlopen's reason.
    error = dlerror();
    return nullptr;
  }
  error = std::string(kModuleName) + " が見つかりません。";
  return nullptr;
}

}  // namespace

std::unique_ptr<IAppHost> LoadQtHost(bool console, int argc, char** argv, std::string& error) {
  // Set before the module loads, so Qt starts without a display.
  if (console) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EnsureRuntimeFolder();
  void* module = OpenModule(error);
  if (!module) return nullptr;
  auto create = reinterpret_cast<CreateQtHostFn>(dlsym(module, kCreateQtHostSymbol));
  if (!create) {
    error = dlerror();
    return nullptr;
  }
  return std::unique_ptr<IAppHost>(create(console, argc, argv));
}

}  // namespace kiru
