#include "posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/sjis.h"
#include "encoding.h"

namespace kiru {

std::string NativePath(std::string_view sjisPath) {
  std::string s(sjisPath);
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = CharLen(s.data() + i, s.data() + s.size());
    if (n == 1 && s[i] == '\\') s[i] = '/';
    i += n;
  }
  return SjisToUtf8(s);
}

namespace {
bool Exists(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0;
}

bool EqualIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}
}  // namespace

std::string NativePathForReading(std::string_view sjisPath) {
  std::string native = NativePath(sjisPath);
  if (native.empty() || Exists(native)) return native;
  std::size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return native;
  std::string found;
  while (dirent* d = readdir(dir)) {
    if (EqualIgnoringAsciiCase(d->d_name, name.c_str())) {
      found = d->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return native;
  return slash == std::string::npos ? found : native.substr(0, slash + 1) + found;
}

bool PosixPlatform::ReadFileBytes(std::string_view path, std::string& out) {
  std::string native = NativePathForReading(path);
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0) {
      close(fd);
      return false;
    }
    if (r == 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  close(fd);
  return true;
}

bool PosixPlatform::FileExists(std::string_view path) { return Exists(NativePathForReading(path)); }

bool PosixPlatform::SetCurrentFolder(std::string_view path) { return chdir(NativePath(path).c_str()) == 0; }

std::string PosixPlatform::CurrentFolder() {
  std::string buf(4096, '\0');
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  if (buf.empty() || buf.back() != '/') buf += '/';
  return Utf8ToSjisLossy(buf);
}

bool PosixPlatform::Utf8ToSjis(std::string_view in, std::string& out, std::size_t& badOffset) {
  return Utf8ToSjisChecked(in, out, badOffset);
}

std::string PosixPlatform::ResolveFilePath(std::string_view name, std::string_view scriptFolder) {
  if (FileExists(name) || scriptFolder.empty()) return std::string(name);
  std::string beside = std::string(scriptFolder) + std::string(name);
  if (FileExists(beside)) return beside;
  return std::string(name);
}

}  // namespace kiru
