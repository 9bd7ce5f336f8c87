/*
 * Moves a path into a freedesktop.org-style trash. MoveToTrash tries the home trash first, under
 * XDG_DATA_HOME or ~/.local/share. If that move fails, it uses a ".Trash-UID" folder at the top of
 * the path's file system, which MountTop finds. MoveInto creates the files and info folders,
 * claims a free name by creating the .trashinfo file exclusively, then renames the entry into
 * files under the same name. The information file is removed again when the move does not happen.
 */
#include "system/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kiru {
namespace {

// A path as the trash's information file writes it: bytes outside the
// unreserved set of URLs written as %XX.
std::string UrlEncodePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // A space (0x20) becomes "%20", and each byte of a multi-byte UTF-8 character is encoded
    // separately.
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 std::string_view("-_.~/").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool MakePrivateFolder(const std::string& path) {
  // An existing entry is accepted only if lstat finds a real folder, so a symbolic link with that
  // name fails.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  // Only an absolute XDG_DATA_HOME is used; otherwise an absolute HOME gives ~/.local/share.
  if (data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    base = std::string(home) + "/.local";
    // The result is ignored because an existing folder is fine; a real failure shows up later,
    // when MakePrivateFolder creates the trash.
    mkdir(base.c_str(), 0700);
    base += "/share";
  }
  mkdir(base.c_str(), 0700);
  return base + "/Trash";
}

// The top folder of the file system the path lies on.
std::string MountTop(const std::string& path) {
  struct stat st;
  // For "/mnt/usb/a/b.txt" the search starts at "/mnt/usb/a" and climbs while the device stays the
  // same. If "/mnt" lies on another device, the result is "/mnt/usb".
  std::string top = path.substr(0, path.rfind('/'));
  if (top.empty() || lstat(top.c_str(), &st) != 0) return "/";
  dev_t dev = st.st_dev;
  while (!top.empty()) {
    std::string up = top.substr(0, top.rfind('/'));
    // An empty parent means the root, which is checked as "/". Climbing to it on the same device
    // leaves top empty, and "/" is returned.
    if (lstat(up.empty() ? "/" : up.c_str(), &st) != 0 || st.st_dev != dev) break;
    top = up;
  }
  return top.empty() ? "/" : top;
}

std::string DeletionDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Writes the information file under a free name and moves the entry next
// to it; shownPath is the path the information file records.
bool MoveInto(const std::string& trash, const std::string& path, const std::string& shownPath) {
  if (!MakePrivateFolder(trash) || !MakePrivateFolder(trash + "/files") || !MakePrivateFolder(trash + "/info"))
    return false;
  std::string name = path.substr(path.rfind('/') + 1);
  std::string info = "[Trash Info]\nPath=" + UrlEncodePath(shownPath) + "\nDeletionDate=" + DeletionDate() + "\n";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string stem = attempt == 0 ? name : name + "." + std::to_string(attempt);
    std::string infoPath = trash + "/info/" + stem + ".trashinfo";
    // O_EXCL claims the name by creating the information file; an existing one sends the loop on
    // to "b.txt.1", "b.txt.2" and so on.
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    close(fd);
    std::string target = trash + "/files/" + stem;
    struct stat st;
    // An entry in files with this name, even without an information file, is a clash of names as
    // well.
    bool taken = lstat(target.c_str(), &st) == 0;
    if (written && !taken && rename(path.c_str(), target.c_str()) == 0) return true;
    unlink(infoPath.c_str());
    if (!written || !taken) return false;  // not a clash of names: this trash cannot take it
  }
  return false;
}

}  // namespace

bool MoveToTrash(const std::string& absolutePath) {
  struct stat st;
  if (absolutePath.empty() || absolutePath[0] != '/' || lstat(absolutePath.c_str(), &st) != 0) return false;
  std::string home = HomeTrash();
  // The home trash is tried for every path. A rename across file systems fails there, which leads
  // on to the trash at the top of the path's own file system.
  if (!home.empty() && MoveInto(home, absolutePath, absolutePath)) return true;
  std::string top = MountTop(absolutePath);
  std::string trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(getuid());
  // The top-level trash records the path relative to its top: "/mnt/usb/a/b.txt" under "/mnt/usb"
  // gives "a/b.txt", and under "/" only the leading slash is dropped.
  std::string relative = absolutePath.substr(top == "/" ? 1 : top.size() + 1);
  return MoveInto(trash, absolutePath, relative);
}

}  // namespace kiru
