/*
 * Replaces a file's contents by writing a new temporary file beside it and renaming it over the
 * target on Commit. Because the rename stays within one folder, the target holds either its old
 * contents or the complete new ones. Calls go Open, then Write or WriteAt, then Commit. The
 * destructor closes a descriptor still open and unlinks a temporary file that was never committed.
 */
#include "system/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace kiru {

namespace {
// Atomic, so concurrent Open calls in one process get distinct suffixes.
std::atomic<unsigned> g_counter{0};

// Plain writes advance the descriptor's offset; pwrite leaves it alone and offset moves on after
// each partial write.
bool WriteAll(int fd, std::string_view bytes, off_t offset, bool positioned) {
  while (!bytes.empty()) {
    ssize_t n = positioned ? pwrite(fd, bytes.data(), bytes.size(), offset) : write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}
}  // namespace

TReplacingFile::TReplacingFile(std::string nativePath) : path_(std::move(nativePath)) {}

TReplacingFile::~TReplacingFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool TReplacingFile::Open() {
  if (path_.empty() || path_.back() == '/') return false;
  // A name looks like "/d/a.txt.tmp1234-0-56789": the process id, the counter, and the clock's
  // last five digits.
  auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = path_ + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(g_counter++) + "-" +
                       std::to_string(stamp % 100000);
    // O_EXCL fails on any existing name, links included; EEXIST retries with the next counter
    // value up to 100 times, while any other error stops at once.
    fd_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temp_ = std::move(temp);
      // A replaced file keeps its permissions.
      struct stat st;
      // Modes are copied only when the target itself is a regular file, not a link; otherwise 0666
      // less the umask applies.
      if (lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd_, st.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TReplacingFile::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes, 0, false); }

bool TReplacingFile::WriteAt(std::string_view bytes, unsigned long long offset) {
  return fd_ >= 0 && WriteAll(fd_, bytes, static_cast<off_t>(offset), true);
}

bool TReplacingFile::Commit() {
  if (fd_ < 0) return false;
  // fsync comes before the rename so the data is stored before the name switches; fd_ is reset
  // either way, and temp_ kept on failure lets the destructor unlink it.
  bool ok = fsync(fd_) == 0;
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok || rename(temp_.c_str(), path_.c_str()) != 0) return false;
  // Cleared so the destructor does not unlink the file that now bears the target's name.
  temp_.clear();
  return true;
}

bool ReplaceFileContent(const std::string& nativePath, std::string_view bytes) {
  TReplacingFile file(nativePath);
  return file.Open() && file.Write(bytes) && file.Commit();
}

}  // namespace kiru
