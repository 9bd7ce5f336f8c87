// The per-run private temporary folder.
#include "system/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace kiru {
namespace {

// Empty until PrivateTempFolder makes the folder; then it holds the folder's path with its
// trailing "/".
std::string g_folder;

void RemoveFolderAtExit() {
  // The trailing "/" is dropped so lstat examines the folder entry itself; with the slash, a
  // symbolic link in its place would resolve to the link's target.
  if (!g_folder.empty()) RemoveTreeNoFollow(g_folder.substr(0, g_folder.size() - 1));
}

// Takes ownership of dirFd: fdopendir keeps it on success, and it is closed here on failure.
// Removes the contents but not the folder itself, and keeps going past failures, reporting them
// through the result.
bool RemoveEntriesAt(int dirFd) {
  DIR* dir = fdopendir(dirFd);
  if (!dir) {
    close(dirFd);
    return false;
  }
  bool ok = true;
  while (dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    // With AT_SYMLINK_NOFOLLOW, a link to a folder is seen as a link and unlinked, not descended
    // into.
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // If the entry has become a link since fstatat, O_NOFOLLOW makes the open fail instead of
      // entering the link's target.
      int sub = openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || !RemoveEntriesAt(sub)) ok = false;
      // The folder removal is still tried after an inner failure; it then fails on the non-empty
      // folder and adds to the failure.
      if (unlinkat(dirfd(dir), e->d_name, AT_REMOVEDIR) != 0) ok = false;
    } else if (unlinkat(dirfd(dir), e->d_name, 0) != 0) {
      ok = false;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

bool RemoveTreeNoFollow(const std::string& utf8Path) {
  struct stat st;
  if (lstat(utf8Path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return unlink(utf8Path.c_str()) == 0;
  int fd = open(utf8Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = fd >= 0 && RemoveEntriesAt(fd);
  // rmdir runs even when the contents were not all removed, and fails in that case.
  return rmdir(utf8Path.c_str()) == 0 && ok;
}

const std::string& PrivateTempFolder() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base && *base) ? base : "/tmp";
    if (pattern.back() != '/') pattern += '/';
    pattern += "kirune-XXXXXX";
    // On failure g_folder stays empty and is never retried, because the lambda returned normally
    // and call_once counts that as done.
    if (!mkdtemp(pattern.data())) return;  // mkdtemp makes it with mode 0700
    g_folder = pattern + "/";
    std::atexit(RemoveFolderAtExit);
  });
  return g_folder;
}

std::string CreatePrivateTempFile(std::string_view stem) {
  const std::string& folder = PrivateTempFolder();
  // A stem containing "/" or NUL is refused, as are "." and "..", so the file always lies directly
  // inside the folder.
  if (folder.empty() || stem.empty() || stem == "." || stem == ".." ||
      stem.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return {};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = folder + std::string(stem);
    // Later attempts append a counter: stem "a.csv" tries "a.csv", then "a.csv.1", and so on up to
    // "a.csv.999".
    if (attempt > 0) path += "." + std::to_string(attempt);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only an existing name moves on to the next attempt; any other error ends the search.
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kiru
