/*
 * Provides text helpers for Shift_JIS paths, folder listings filtered by wildcard masks, and
 * resolution of native paths through symbolic links. The text helpers step by whole characters
 * with CharLen, so a backslash or letter that is the trail byte of a double-byte character is
 * never taken as a separator or case-folded. Listings convert each native name to Shift_JIS, match
 * it against the mask, and sort case-insensitively. TGlob splits a mask into its folder and name
 * and divides the matches into files and folders. RealNativePath walks components on a stack and
 * replaces each link by its target's components.
 */
#include "system/file_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/sjis.h"
#include "core/sjtext.h"
#include "system/encoding.h"
#include "system/posix_platform.h"

namespace kiru {

// ------------------------------------------------------------ path texts

bool IsSeparator(std::string_view path, std::size_t i) {
  if (path[i] != '/' && path[i] != '\\') return false;
  // a "\" right after a lead byte may be its trail byte: step from the start
  std::size_t k = 0;
  while (k < i) k += CharLen(path.data() + k, path.data() + path.size());
  // k lands exactly on i only when a character starts there; if k jumps past i, the byte is a
  // trail byte.
  return k == i;
}

std::string_view FolderPart(std::string_view path) { return path.substr(0, FolderEnd(path)); }

std::string_view FileNamePart(std::string_view path) { return path.substr(FolderEnd(path)); }

// The last dot in the file-name part: "a.tar.gz" gives ".gz", while "dir.d/file" gives an empty
// view.
std::string_view ExtensionPart(std::string_view path) {
  std::size_t start = FolderEnd(path), dot = std::string_view::npos;
  for (std::size_t i = start; i < path.size(); i += CharLen(path.data() + i, path.data() + path.size()))
    if (path[i] == '.') dot = i;
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

// True when the file-name part is empty, as for "a/b/".
bool EndsWithSeparator(std::string_view path) { return !path.empty() && FolderEnd(path) == path.size(); }

bool IsAbsolutePath(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

bool HasWildcard(std::string_view path) {
  // "*" and "?" are below the trail-byte range, so a plain search is exact
  return path.find_first_of("*?") != std::string_view::npos;
}

std::string SlashPath(std::string_view path) {
  std::string out(path);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = CharLen(out.data() + i, out.data() + out.size());
    if (n == 1 && out[i] == '\\') out[i] = '/';
    i += n;
  }
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = CharLen(out.data() + i, out.data() + out.size());
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
    i += n;
  }
  return out;
}

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The length of the character at i of s.
std::size_t At(std::string_view s, std::size_t i) { return CharLen(s.data() + i, s.data() + s.size()); }

// Single-byte letters compare without regard to case; double-byte characters must match exactly.
bool SameChar(std::string_view a, std::size_t i, std::size_t na, std::string_view b, std::size_t j, std::size_t nb) {
  if (na != nb) return false;
  if (na == 1) return FoldAscii(a[i]) == FoldAscii(b[j]);
  return a.substr(i, na) == b.substr(j, nb);
}

// "*" and "?" over whole characters, backtracking to the last "*".
bool Glob(std::string_view mask, std::string_view name) {
  // starM is the mask position just after the last "*", and starN is where that "*" began
  // absorbing the name.
  std::size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    std::size_t nn = At(name, n);
    if (m < mask.size()) {
      std::size_t nm = At(mask, m);
      if (nm == 1 && mask[m] == '*') {
        starM = ++m;
        starN = n;
        continue;
      }
      if ((nm == 1 && mask[m] == '?') || SameChar(mask, m, nm, name, n, nn)) {
        m += nm;
        n += nn;
        continue;
      }
    }
    // On a mismatch, the last "*" absorbs one more character of the name and matching resumes
    // after it. For "*.txt" against "a.b.txt", the star grows to "a.b" before ".txt" matches.
    // Without any "*", the match fails.
    if (starM == std::string_view::npos) return false;
    m = starM;
    n = starN += At(name, starN);
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatch(std::string_view mask, std::string_view name) {
  if (Glob(mask, name)) return true;
  // a final ".*" also matches a name without an extension
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*") return Glob(mask.substr(0, mask.size() - 2), name);
  return false;
}

// ------------------------------------------------------------ listings

std::vector<TGlobEntry> ListFolder(std::string_view folder, std::string_view mask) {
  // An empty folder lists the current folder.
  return ListNativeFolder(folder.empty() ? std::string(".") : NativePathForReading(folder), mask);
}

std::vector<TGlobEntry> ListNativeFolder(const std::string& folder, std::string_view mask) {
  std::vector<TGlobEntry> out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* d = readdir(dir)) {
    std::string_view raw(d->d_name);
    if (raw == "." || raw == "..") continue;
    // The mask is matched against the Shift_JIS form; the raw native name is kept so the entry can
    // still be opened.
    std::string name = Utf8ToSjisLossy(raw);
    if (!MaskMatch(mask, name)) continue;
    TGlobEntry e;
    e.name = std::move(name);
    e.native = raw;
    struct stat st;
    // A link is marked and then examined through to its target. A broken link gets mode 0, so it
    // is not a folder.
    if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      e.link = true;
      if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0) st.st_mode = 0;
    }
    e.folder = S_ISDIR(st.st_mode);
    out.push_back(std::move(e));
  }
  closedir(dir);
  // sorted by the upper-cased names, each made once
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) keys.emplace_back(UpperAscii(out[i].name), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    // Ties between names that differ only in case, such as "readme" and "README", are ordered by
    // the exact bytes, so the order does not depend on readdir.
    return a.first != b.first ? a.first < b.first : out[a.second].name < out[b.second].name;
  });
  std::vector<TGlobEntry> sorted;
  sorted.reserve(out.size());
  for (const auto& key : keys) sorted.push_back(std::move(out[key.second]));
  return sorted;
}

TGlob::TGlob(std::string_view mask) {
  std::string full(mask);
  // A mask ending in a separator lists everything in that folder.
  if (EndsWithSeparator(full)) full += '*';
  folder = std::string(FolderPart(full));
  for (TGlobEntry& e : ListFolder(folder, FileNamePart(full))) {
    // Folders whose name starts with "." are skipped; such files are kept.
    if (!e.folder)
      files.push_back(std::move(e.name));
    else if (e.name[0] != '.')
      folders.push_back(std::move(e.name));
  }
}

// ------------------------------------------------------------ real paths

namespace {

std::string CurrentFolderNative() {
  std::string buf(4096, '\0');
  // The buffer doubles while getcwd reports ERANGE; any other failure gives "/".
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// Pushes the components of path on the stack of pending components, the
// first one on top.
void PushComponents(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    // Empty parts are dropped: "/a//b/" gives a and b. They are pushed in reverse, so
    // pending.back() is "a".
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(std::move(*it));
}

bool ReadLink(const std::string& path, std::string& target) {
  std::string buf(4096, '\0');
  ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
  // A target that fills the whole buffer counts as a failure, since it may be cut short.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return false;
  target.assign(buf.data(), static_cast<std::size_t>(n));
  return true;
}

}  // namespace

std::string RealNativePath(const std::string& native, bool followLast) {
  constexpr int kMaxLinks = 40;
  std::vector<std::string> pending;
  PushComponents(pending, native);
  // For a relative path, the current folder's components go on top, so they are handled first.
  if (native.empty() || native[0] != '/') PushComponents(pending, CurrentFolderNative());
  std::string out;  // resolved so far; empty stands for the root
  bool missing = false;
  int links = 0;
  while (!pending.empty()) {
    std::string c = std::move(pending.back());
    pending.pop_back();
    if (c == ".") continue;
    if (c == "..") {
      std::size_t slash = out.rfind('/');
      // ".." drops the last resolved component; at the root the path stays the root.
      out.resize(slash == std::string::npos ? 0 : slash);
      continue;
    }
    std::string next = out + "/" + c;
    struct stat st;
    // Links are followed only while no earlier component was missing, for the last component only
    // when followLast is set, and for at most 40 links. Beyond that, components are appended as
    // they stand.
    bool resolve = !missing && (followLast || !pending.empty()) && links < kMaxLinks;
    if (resolve && lstat(next.c_str(), &st) != 0) {
      missing = true;
    } else if (resolve && S_ISLNK(st.st_mode)) {
      std::string target;
      // The target's components replace the link on the stack. An absolute target restarts from
      // the root, and a relative one continues from the link's folder. If the link cannot be read,
      // its own name is kept.
      if (ReadLink(next, target)) {
        ++links;
        PushComponents(pending, target);
        if (!target.empty() && target[0] == '/') out.clear();
        continue;
      }
    }
    out = std::move(next);
  }
  return out.empty() ? "/" : out;
}

std::string RealPath(std::string_view sjisPath, bool followLast) {
  return RealNativePath(NativePath(sjisPath), followLast);
}

bool WriteAll(int fd, std::string_view bytes) {
  // Loops over partial writes and retries after EINTR; a write of 0 bytes or an error returns
  // false.
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool PathWithin(std::string_view inner, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // Trailing slashes are trimmed first, so the root contains every absolute path. "/home/a" lies
  // within "/home" but "/homeb" does not.
  if (folder == "/") return !inner.empty() && inner[0] == '/';
  if (inner.substr(0, folder.size()) != folder) return false;
  return inner.size() == folder.size() || inner[folder.size()] == '/';
}

}  // namespace kiru
