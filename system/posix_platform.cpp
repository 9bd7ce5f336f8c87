/*
 * Serves the interpreter's file requests on POSIX. Shift_JIS paths from scripts become UTF-8 "/"
 * paths through NativePath, and reads go through NativePathForReading, which falls back to a name
 * in the same folder that differs only in ASCII case. ResolveFilePath looks for a name as given,
 * then beside the script, then beside the runtime. A packed entry of the resource archive is
 * written to the private temporary folder and reused while that copy is still a regular file. Each
 * copy is recorded in extracted_ and in base->tempFiles for later removal through RemoveTempFile.
 */
#include "posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/kiru_base.h"
#include "core/sjis.h"
#include "encoding.h"
#include "system/file_mix.h"
#include "system/packed_exe.h"
#include "system/file_paths.h"
#include "system/temp_folder.h"

namespace kiru {

std::string NativePath(std::string_view sjisPath) { return SjisToUtf8(SlashPath(sjisPath)); }

namespace {
// stat follows symbolic links, so a link whose target is missing counts as absent.
bool Exists(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0;
}

// Only A–Z are folded, so "Data.TXT" equals "data.txt" but multibyte UTF-8 bytes must match
// exactly.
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
  // An empty path or one that exists is returned untouched, so the folder scan runs only on a
  // miss.
  if (native.empty() || Exists(native)) return native;
  std::size_t slash = native.rfind('/');
  // A name without a slash is searched in ".", and for "/a.txt" (slash 0) the folder stays "/"
  // rather than becoming empty.
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return native;
  std::string found;
  // The first match in readdir order wins, so when several names differ only in case, which one is
  // picked depends on the folder's order.
  while (dirent* d = readdir(dir)) {
    if (EqualIgnoringAsciiCase(d->d_name, name.c_str())) {
      found = d->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return native;
  // Only the name is swapped; the folder part is kept exactly as given.
  return slash == std::string::npos ? found : native.substr(0, slash + 1) + found;
}

bool ReadWholeFile(const std::string& nativePath, std::string& out) {
  int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // A folder can be opened read-only but holds no file bytes, so it is reported as unreadable.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  while (true) {
    // Reads in 64 KiB chunks until end of file; when a read fails, out keeps whatever was appended
    // before.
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

bool PosixPlatform::ReadFileBytes(std::string_view path, std::string& out) {
  return ReadWholeFile(NativePathForReading(path), out);
}

bool PosixPlatform::FileExists(std::string_view path) { return Exists(NativePathForReading(path)); }

bool PosixPlatform::SetCurrentFolder(std::string_view path) { return chdir(NativePath(path).c_str()) == 0; }

std::string PosixPlatform::CurrentFolder() {
  std::string buf(4096, '\0');
  // ERANGE means the buffer is too small, so it doubles until the path fits; any other failure
  // yields "/".
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  // The trailing "/" lets callers append a file name directly.
  if (buf.empty() || buf.back() != '/') buf += '/';
  return Utf8ToSjisLossy(buf);
}

bool PosixPlatform::Utf8ToSjis(std::string_view in, std::string& out, std::size_t& badOffset) {
  return Utf8ToSjisChecked(in, out, badOffset);
}

namespace {
// A file (never a folder) of that name exists; a wildcard name counts when
// it matches a file.
bool FileOrMatchExists(const std::string& sjisPath) {
  std::string_view name = FileNamePart(sjisPath);
  if (name.empty()) return false;
  // A wildcard name is matched against its folder's listing, and only an entry that is not a
  // folder counts.
  if (HasWildcard(name)) {
    for (const TGlobEntry& e : ListFolder(FolderPart(sjisPath), name))
      if (!e.folder) return true;
    return false;
  }
  struct stat st;
  return stat(NativePathForReading(sjisPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ExecutableFolder() {
  std::string buf(4096, '\0');
  // readlink does not terminate with a NUL, so n is the length; the cut keeps the last slash,
  // turning "/opt/kiru/run" into "/opt/kiru/", and a failed read gives an empty folder.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(static_cast<std::size_t>(n));
  return Utf8ToSjisLossy(buf.substr(0, buf.rfind('/') + 1));
}
}  // namespace

// An absolute name, or one that names a file in the current folder, is
// kept; otherwise the first existing file among the name beside the script
// and beside the runtime.
std::string PosixPlatform::ResolveFilePath(std::string_view name, std::string_view scriptFolder) {
  if (name.empty() || IsAbsolutePath(name) || FileOrMatchExists(std::string(name))) return std::string(name);
  // Computed once per process, on the first call that gets this far.
  static const std::string runtimeFolder = ExecutableFolder();
  // folder is a copy, so appending "/" leaves the script folder and the cached runtime folder as
  // they are.
  for (std::string folder : {std::string(scriptFolder), runtimeFolder}) {
    if (folder.empty()) continue;
    if (!EndsWithSeparator(folder)) folder += '/';
    std::string candidate = folder + std::string(name);
    if (FileOrMatchExists(candidate)) return candidate;
  }
  return std::string(name);
}

// ------------------------------------------------------------ packed files

std::string PackedTempName(std::string_view upperName) {
  std::string out;
  out.reserve(upperName.size() + 4);
  const char* end = upperName.data() + upperName.size();
  for (const char* p = upperName.data(); p < end;) {
    // CharLen steps over whole Shift_JIS characters, so a trail byte equal to "\" stays inside its
    // character and only single-byte separators are replaced, turning "A:\B" into "A____B".
    std::size_t n = CharLen(p, end);
    if (n == 1 && (*p == ':' || *p == '\\' || *p == '/' || *p == '\0'))
      out += "__";
    else
      out.append(p, n);
    p += n;
  }
  // An empty name, ".", or ".." would not name a file of its own in the folder, so a "_" is put in
  // front.
  if (out.empty() || out == "." || out == "..") out.insert(0, "_");
  return out;
}

namespace {
bool IsRegularFile(const std::string& native) {
  struct stat st;
  // lstat is used, so a symbolic link standing where the copy was is not reused.
  return lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteNewFile(const std::string& native, std::string_view bytes) {
  // Without O_CREAT the file must already exist, as the one CreatePrivateTempFile made; O_NOFOLLOW
  // refuses a link in its place.
  int fd = open(native.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    // A zero-byte write counts as failure, so the loop cannot spin without progress.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // A failing close also makes the write fail.
  return close(fd) == 0 && ok;
}
}  // namespace

// A packed file is extracted once per run into the private temporary
// folder, into a file created there exclusively; later requests reuse it.
std::string PosixPlatform::ExtractPackedFile(std::string_view name) {
  // Empty when there is no base, no resource archive, or no such entry.
  if (!base || !base->resourceArchive || !base->resourceArchive->HasEntry(name)) return {};
  std::string upper = UpperEntryName(name);
  auto known = extracted_.find(upper);
  if (known != extracted_.end() && IsRegularFile(NativePath(known->second))) return known->second;
  std::string bytes, made;
  // The temporary file is created only after the entry was read, so a read failure leaves made
  // empty and reaches the throw.
  if (base->resourceArchive->ReadEntry(name, bytes)) made = CreatePrivateTempFile(SjisToUtf8(PackedTempName(upper)));
  if (made.empty() || !WriteNewFile(made, bytes)) {
    // A partly written copy is removed before the error is raised.
    if (!made.empty()) unlink(made.c_str());
    throw EKiru(base->MakeErrorMessage("実行ファイルに梱包されている\""_sj.data() + upper +
                                       "\"の展開に失敗しました。"_sj.data()));
  }
  std::string path = Utf8ToSjisLossy(made);
  base->tempFiles.push_back(path);
  extracted_[upper] = path;
  return path;
}

std::unique_ptr<IPackedArchive> PosixPlatform::OpenAppendedArchive(std::string_view exe, std::string& error) {
  return FindAppendedMix(exe, error);
}

std::unique_ptr<IPackedArchive> PosixPlatform::OpenArchive(std::string_view path, std::string& error) {
  auto reader = std::make_unique<TFileMixReader>();
  if (!reader->Open(path, error)) return nullptr;
  return reader;
}

// NativePath is used rather than NativePathForReading, so the name must match exactly; a failed
// unlink is ignored.
void PosixPlatform::RemoveTempFile(std::string_view path) { unlink(NativePath(path).c_str()); }

}  // namespace kiru
