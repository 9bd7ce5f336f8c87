// The file and folder commands: whole files and the clipboard, copying,
// moving, renaming and deleting under the security guard, folders,
// attributes, dates and sizes, listings with masks, and path texts.
#include "system/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/sjtext.h"
#include "system/encoding.h"
#include "system/file_paths.h"
#include "system/file_security.h"
#include "system/posix_platform.h"
#include "system/temp_folder.h"
#include "system/trash.h"
#include "text/text_helpers.h"

namespace kiru {

namespace fs = std::filesystem;

namespace {

// Format texts for Raise; %s receives the file name as the script gave it or as it was resolved.
constexpr std::string_view kFailedMessage = "ファイル\"%s\"の、読み込みか書き込みに、失敗しました。"_sj;
constexpr std::string_view kMissingMessage = "ファイル\"%s\"が、ありません。"_sj;

// Native names are UTF-8; characters that Shift_JIS cannot hold become "?".
std::string ToSjis(std::string_view native) { return Utf8ToSjisLossy(native); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// stat follows links, so a link to a folder counts as a folder here.
bool StatOk(const std::string& native, struct stat& st) { return stat(native.c_str(), &st) == 0; }

bool IsFolderNative(const std::string& native) {
  struct stat st;
  return StatOk(native, st) && S_ISDIR(st.st_mode);
}

// An entry there, not following a link as the last component.
bool EntryExists(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0;
}

// Uses lstat, so a link to a folder is not a real folder, and unlink removes only the link.
bool IsRealFolder(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string TrimmedText(std::string_view s) { return std::string(Trim(s)); }

// A relative path taken as lying in the script's folder.
std::string InScriptFolder(const TKiruBase& k, std::string path) {
  // An absolute path, or an unset script folder, leaves the path as given.
  if (IsAbsolutePath(path) || k.scriptFolder.empty()) return path;
  return k.scriptFolder + path;
}

// The file argument of 読む, 書く and 追加保存: the word クリップボード as
// written stands for the clipboard.
struct FileArgument {
  bool clipboard = false;
  std::string name;
};

FileArgument PopFileArgument(TKiruBase& k) {
  std::string written = k.PopWritten();
  // Compares the word as written before evaluation, so a variable whose value is that text names a
  // file, not the clipboard.
  if (written == "クリップボード"_sj) return {true, {}};
  return {false, k.EvaluateWord(written).s};
}

bool WriteFileAt(const std::string& native, std::string_view bytes, int flags) {
  // O_CLOEXEC keeps the descriptor out of child processes; the mode 0666 applies only when O_CREAT
  // creates the file.
  int fd = open(native.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // close runs even after a failed write, and a failing close also counts as failure.
  return close(fd) == 0 && ok;
}

// The paths a mask or name stands for: every entry that matches a mask in
// the last component, or the path itself when it exists.
std::vector<std::string> Sources(std::string_view path) {
  std::vector<std::string> out;
  // Only the last component may hold wildcards; the folder part is taken literally.
  if (HasWildcard(FileNamePart(path))) {
    std::string folder(FolderPart(path));
    for (const TGlobEntry& e : ListFolder(folder, FileNamePart(path))) out.push_back(folder + e.name);
  } else if (EntryExists(NativePathForReading(path))) {
    out.push_back(ExistingCase(path));
  }
  return out;
}

// Where each source lands: inside the destination folder, or at the
// destination itself for one source that is not put into a folder.
std::vector<std::string> Destinations(const std::vector<std::string>& sources, std::string_view dest, bool wildcard) {
  // Example: one source "a.txt" and a dest "out" that is not a folder gives "out"; dest "out/", a
  // mask, or several sources gives "out/a.txt".
  bool intoFolder = wildcard || sources.size() > 1 || EndsWithSeparator(dest) || IsFolderNative(NativePath(dest));
  std::vector<std::string> out;
  for (const std::string& s : sources) {
    if (!intoFolder) {
      out.emplace_back(dest);
      continue;
    }
    std::string d(dest);
    if (!EndsWithSeparator(d)) d += '/';
    out.push_back(d + std::string(FileNamePart(s)));
  }
  return out;
}

// Copies a file or a folder tree; links inside a tree are copied as links.
void CopyEntry(const std::string& from, const std::string& to) {
  std::error_code ec;
  // Also refuses any destination that lies inside the source.
  if (PathWithin(to, from)) return;  // a folder into itself would never end
  if (IsFolderNative(from)) {
    // Errors land in ec and are not reported; existing files in the target tree are overwritten.
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
    return;
  }
  // A file is never copied over an existing folder.
  if (IsRealFolder(to)) return;
  if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
    // The copy keeps the source's modification time.
    fs::last_write_time(to, fs::last_write_time(from, ec), ec);
  }
}

// Sources put into a folder that does not exist yet make it.
void MakeDestinationFolder(const std::vector<std::string>& places, const std::string& dest) {
  std::error_code ec;
  // Places differ from dest only when entries go inside it; that is the only case in which dest is
  // created as a folder.
  if (places.front() != dest) fs::create_directories(RealPath(dest, true), ec);
}

void MoveEntry(const std::string& from, const std::string& to) {
  if (PathWithin(to, from)) return;
  // A source that vanished before the rename counts as done.
  if (rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return;
  // another file system, or a folder onto a folder that is not empty
  CopyEntry(from, to);
  // The source is removed only when something exists at the destination after the copy.
  if (EntryExists(to)) RemoveTreeNoFollow(from);
}

// ------------------------------------------------------------ whole files

void CmdRead(TKiruBase& k, THashNode*) {
  // Arguments come off the stack in reverse order of writing: the file (を) first, then the target
  // (に).
  FileArgument file = PopFileArgument(k);
  std::string text, path;
  if (file.clipboard) {
    text = k.host.ClipboardText();
  } else {
    path = ResolveOpenableFile(k, file.name);
    // The failure message names the resolved path, not the path as written.
    if (!k.platform.ReadFileBytes(path, text)) k.Raise(kFailedMessage, {path});
  }
  // StoreFileText decides whether the target may receive the text.
  StoreFileText(k, k.PopNode(true), std::move(text));
}

void CmdWrite(TKiruBase& k, THashNode*) {
  FileArgument file = PopFileArgument(k);
  std::string text = k.PopEvaluated().s;
  if (file.clipboard) return k.host.SetClipboardText(text);
  std::string real;
  // A refused guard ends the command silently; real receives the checked native path to write to.
  if (!CheckFileSecurity(k, file.name, Quoted(file.name) + "へ書き込みます。"_sj.data(), TGuardUse::kContents, &real))
    return;
  // O_TRUNC replaces the old contents; a missing file is created.
  if (!WriteFileAt(real, text, O_CREAT | O_TRUNC)) k.Raise(kFailedMessage, {file.name});
}

void CmdAppend(TKiruBase& k, THashNode*) {
  FileArgument file = PopFileArgument(k);
  std::string text = k.PopEvaluated().s;
  if (file.clipboard) return k.host.SetClipboardText(k.host.ClipboardText() + text);
  std::string path = ExistingCase(ResolveScriptFile(k, file.name)), real;
  if (!CheckFileSecurity(k, path, "ファイル"_sj.data() + Quoted(path) + "へ文字列を追加します。"_sj.data(),
                         TGuardUse::kContents, &real))
    return;
  // Append does not create files, so a missing file gets its own message before open is tried.
  if (!EntryExists(real)) k.Raise(kMissingMessage, {path});
  if (!WriteFileAt(real, text, O_APPEND)) k.Raise(kFailedMessage, {path});
}

// ------------------------------------------------------------ copy, move, delete

// Copies or moves what source names (a mask or a name) to dest. The
// sources (when moved) and every place an entry lands are guarded.
void Transfer(TKiruBase& k, const std::string& source, const std::string& dest, bool move) {
  // Nothing matched, or an empty destination, ends the command without a message.
  std::vector<std::string> sources = Sources(source);
  if (sources.empty() || dest.empty()) return;
  std::vector<std::string> places = Destinations(sources, dest, HasWildcard(FileNamePart(source)));
  std::vector<TGuardTarget> targets;
  // Targets hold sources first and places after them, so source i pairs with
  // targets[sources.size() + i] below. Moving guards a source as an entry, copying only its
  // contents.
  for (const std::string& s : sources) targets.push_back({s, move ? TGuardUse::kEntry : TGuardUse::kContents, {}});
  for (const std::string& p : places) targets.push_back({p, TGuardUse::kPlace, {}});
  std::string question = move ? Quoted(source) + "を,"_sj.data() + Quoted(dest) + "へ移動しますか？"_sj.data()
                              : Quoted(source) + "を"_sj.data() + Quoted(dest) + "へコピーします。"_sj.data();
  if (!CheckFileSecurity(k, targets, question)) return;
  // The destination folder is made only after the guard has passed.
  MakeDestinationFolder(places, dest);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& from = targets[i].real;
    const std::string& to = targets[sources.size() + i].real;
    move ? MoveEntry(from, to) : CopyEntry(from, to);
  }
}

void CmdCopy(TKiruBase& k, THashNode*) {
  // The destination is popped first because it was written last.
  std::string dest = TrimmedText(k.PopEvaluated().s);
  // Copy may read a packed file through ResolveOpenableFile, while move resolves only script
  // files.
  Transfer(k, ResolveOpenableFile(k, TrimmedText(k.PopEvaluated().s)), dest, false);
}

void CmdMove(TKiruBase& k, THashNode*) {
  std::string dest = TrimmedText(k.PopEvaluated().s);
  Transfer(k, TrimmedText(ResolveScriptFile(k, TrimmedText(k.PopEvaluated().s))), dest, true);
}

void CmdRename(TKiruBase& k, THashNode*) {
  std::string to = k.PopEvaluated().s;
  std::string from = ExistingCase(k.PopEvaluated().s);
  TGuardTarget targets[2] = {{from, TGuardUse::kEntry, {}}, {to, TGuardUse::kPlace, {}}};
  if (!CheckFileSecurity(k, targets, Format("ファイル名\"%s\"を、\r\n\"%s\"に、改名します。"_sj, {from, to}))) return;
  // A rename never replaces an existing file; across file systems a file
  // is copied and the original removed.
  const std::string& a = targets[0].real;
  const std::string& b = targets[1].real;
  // An existing destination blocks the rename, since rename would replace it.
  bool done = !EntryExists(b) && rename(a.c_str(), b.c_str()) == 0;
  // Only EXDEV falls back to copy and unlink, and only for something that is not a real folder;
  // copy_file without options refuses an existing b.
  if (!done && errno == EXDEV && !IsRealFolder(a)) {
    std::error_code ec;
    done = fs::copy_file(a, b, ec) && unlink(a.c_str()) == 0;
  }
  if (!done) throw EKiru(Format(kFailedMessage, {from}) + "ファイル名の変更"_sj.data());
}

// Entries of a mask to delete: what the mask matches in its folder.
template <class Fn>
void ForEachMatch(const std::string& realMask, Fn fn) {
  std::size_t slash = realMask.rfind('/');
  std::string folder = slash == 0 ? "/" : realMask.substr(0, slash);
  std::string mask = ToSjis(realMask.substr(slash + 1));
  for (const TGlobEntry& e : ListNativeFolder(folder, mask)) fn(folder + "/" + e.native, e);
}

void CmdDelete(TKiruBase& k, THashNode*) {
  std::string path = InScriptFolder(k, TrimmedText(k.PopEvaluated().s));
  // A mask is kept as written; a plain name takes the spelling of the entry that exists.
  if (!HasWildcard(FileNamePart(path))) path = ExistingCase(path);
  std::string real;
  if (!CheckFileSecurity(k, path, "ファイル"_sj.data() + Quoted(path) + "を、削除します。"_sj.data(), TGuardUse::kEntry,
                         &real))
    return;
  if (!HasWildcard(FileNamePart(path))) {
    // A single name goes to the trash whole, whether it is a file or a folder.
    MoveToTrash(real);
    return;
  }
  ForEachMatch(real, [](const std::string& entry, const TGlobEntry&) { MoveToTrash(entry); });
}

void CmdErase(TKiruBase& k, THashNode*) {
  std::string path = ExistingCase(InScriptFolder(k, ResolveScriptFile(k, k.PopEvaluated().s)));
  std::string real;
  if (!CheckFileSecurity(k, path, "ファイル"_sj.data() + Quoted(path) + "を、完全に削除します。"_sj.data(),
                         TGuardUse::kEntry, &real))
    return;
  // Folders are left in place; only other entries are unlinked.
  if (!IsRealFolder(real)) unlink(real.c_str());
}

// A shortcut is a symbolic link; its name ends in ".lnk" as the command
// has always named it.
void CmdShortcut(TKiruBase& k, THashNode*) {
  std::string place = TrimmedText(k.PopEvaluated().s);
  std::string target = TrimmedText(ResolveScriptFile(k, k.PopEvaluated().s));
  if (target.empty() || place.empty()) return;
  // A relative link target would resolve against the link's own folder, so the target is made
  // absolute against the current folder.
  if (!IsAbsolutePath(target)) target = k.platform.CurrentFolder() + target;
  // A place ending in a separator gets the target's file name.
  if (EndsWithSeparator(place)) place += FileNamePart(target);
  // Unless the place already ends in ".lnk", whatever ExtensionPart returns is cut and ".lnk"
  // appended; "ab" becomes "ab.lnk".
  if (place.size() < 4 || place.substr(place.size() - 4) != ".lnk") {
    place.resize(place.size() - ExtensionPart(place).size());
    place += ".lnk";
  }
  std::string real;
  if (!CheckFileSecurity(k, place, "ショートカット"_sj.data() + Quoted(place) + "を作成します。"_sj.data(),
                         TGuardUse::kEntry, &real))
    return;
  // symlink fails on an existing path, so an old non-folder entry is removed first.
  if (EntryExists(real) && !IsRealFolder(real)) unlink(real.c_str());
  if (symlink(NativePath(SlashPath(target)).c_str(), real.c_str()) != 0) return;
}

// ------------------------------------------------------------ folders

// The system's reason for a failure, in the words the runtime reports.
std::string ReasonText(int error) {
  // Other errors use strerror's text converted to Shift_JIS.
  switch (error) {
    case ENOENT: return std::string("指定されたパスが見つかりません。"_sj);
    case ENOTDIR: return std::string("ディレクトリ名が無効です。"_sj);
    case EACCES:
    case EPERM: return std::string("アクセスが拒否されました。"_sj);
    case ENAMETOOLONG: return std::string("ファイル名または拡張子が長すぎます。"_sj);
    default: return ToSjis(std::strerror(error));
  }
}

void ChangeFolder(TKiruBase& k, THashNode* cmd, std::string_view path) {
  std::string folder = TrimmedText(path);
  if (chdir(NativePathForReading(folder).c_str()) == 0) return;
  // errno is saved before building the message, because those calls may change it.
  int why = errno;
  k.Raise(Quoted(cmd->name) + "で作業フォルダの変更に失敗。理由は、"_sj.data() + ReasonText(why));
}

void CmdChangeFolder(TKiruBase& k, THashNode* cmd) { ChangeFolder(k, cmd, k.PopEvaluated().s); }

// 作業フォルダ: without an argument, the current folder; 作業ディレクトリ
// (registered without a slot) the same unless a word was given.
void CmdCurrentFolder(TKiruBase& k, THashNode* cmd) {
  // 作業ディレクトリ has no slot and queries when the stack is empty; 作業フォルダ queries when its argument was
  // only the implicit それ.
  bool query = cmd->pattern.empty() ? k.stack.Empty() : k.soreImplicit;
  if (!query) return ChangeFolder(k, cmd, k.PopEvaluated().s);
  // Drops the implicit argument that a query leaves unused.
  if (!cmd->pattern.empty()) k.stack.Pop();
  k.SetSoreText(k.platform.CurrentFolder());
}

void CmdMakeFolder(TKiruBase& k, THashNode* cmd) {
  std::string path = TrimmedText(k.PopEvaluated().s);
  if (path.empty())
    k.Raise(Format("\"%s\"命令の引数に誤りがあります。"_sj, {cmd->name}) + "引数を指定してください。"_sj.data());
  std::string real;
  if (!CheckFileSecurity(k, path, Quoted(path) + " にフォルダを作成します。"_sj.data(), TGuardUse::kEntry, &real))
    return;
  std::error_code ec;
  // Creates any missing parent folders too; failures are not reported.
  fs::create_directories(real, ec);
}

// Removes what a mask matches (folders with everything in them, links as
// links), then the mask's folder when that is left empty.
void RemoveMatches(const std::string& realMask) {
  ForEachMatch(realMask, [](const std::string& entry, const TGlobEntry& e) {
    // Folders that are not links are removed as trees; files and links, including links to
    // folders, are unlinked and never followed.
    if (e.folder && !e.link)
      RemoveTreeNoFollow(entry);
    else
      unlink(entry.c_str());
  });
  std::size_t slash = realMask.rfind('/');
  // rmdir succeeds only on an empty folder, and slash > 0 keeps the root out.
  if (slash > 0) rmdir(realMask.substr(0, slash).c_str());
}

void CmdRemoveFolder(TKiruBase& k, THashNode*) {
  std::string path = TrimmedText(k.PopEvaluated().s);
  if (path.empty()) return;
  bool mask = EndsWithSeparator(path) || HasWildcard(FileNamePart(path));
  if (EndsWithSeparator(path)) path += "*";
  std::string real;
  if (!CheckFileSecurity(k, path, "フォルダ"_sj.data() + Quoted(path) + "を、削除します。"_sj.data(), TGuardUse::kEntry,
                         &real))
    return;
  if (mask)
    RemoveMatches(real);
  else if (IsRealFolder(real))
    RemoveTreeNoFollow(real);
  else
    unlink(real.c_str());
}

// ------------------------------------------------------------ attributes, dates, sizes

constexpr int kReadOnlyAttr = 1, kHiddenAttr = 2, kFolderAttr = 16, kArchiveAttr = 32;

int Attributes(std::string_view path) {
  std::string native = NativePathForReading(path);
  struct stat st;
  // A missing entry gives -1, which CmdGetAttributes stores as is.
  if (!StatOk(native, st)) return -1;
  int attr = S_ISDIR(st.st_mode) ? kFolderAttr : kArchiveAttr;
  // Example: a writable file ".cfg" gives 32 | 2 = 34; a folder without owner write permission
  // gives 16 | 1 = 17.
  if (!(st.st_mode & S_IWUSR)) attr |= kReadOnlyAttr;
  std::string_view name(native);
  name.remove_prefix(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= kHiddenAttr;
  return attr;
}

void CmdSetAttributes(TKiruBase& k, THashNode*) {
  // Both arguments are popped before the check, so a non-number leaves the stack balanced.
  std::int64_t attr = ReadIntegerText(k.PopEvaluated().s, INT64_MIN);
  std::string path = ExistingCase(ResolveScriptFile(k, k.PopEvaluated().s));
  if (attr == INT64_MIN) return;
  std::string real;
  if (!CheckFileSecurity(k, path, Quoted(path) + "のファイル属性変更をしますか？"_sj.data(), TGuardUse::kContents,
                         &real))
    return;
  // Read-only is the lack of write permission; the other bits have no
  // counterpart that a mode can hold.
  struct stat st;
  if (!StatOk(real, st)) return;
  mode_t mode = st.st_mode & 07777;
  // Read-only clears every write bit, while clearing it adds only the owner's: 0644 with 1 gives
  // 0444, and 0444 with 0 gives 0644.
  mode = (attr & kReadOnlyAttr) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  chmod(real.c_str(), mode);
}

void CmdGetAttributes(TKiruBase& k, THashNode*) {
  k.SetSoreNumber(Attributes(ResolveScriptFile(k, k.PopEvaluated().s)));
}

// The first entry a name or mask stands for, for reading its facts.
bool FindEntry(std::string_view path, struct stat& st) {
  // For a mask, the first match in listing order supplies the facts.
  std::vector<std::string> found = Sources(path);
  return !found.empty() && StatOk(NativePathForReading(found.front()), st);
}

void CmdFileDate(TKiruBase& k, THashNode*) {
  std::string path = k.PopEvaluated().s;
  struct stat st;
  if (!FindEntry(path, st)) k.Raise(kFailedMessage, {path});
  std::time_t t = st.st_mtime;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec / 2 * 2);
  k.SetSoreText(buf);
}

void CmdFileSize(TKiruBase& k, THashNode*) {
  std::string path = k.PopEvaluated().s;
  struct stat st;
  if (!FindEntry(path, st)) k.Raise(kFailedMessage, {path});
  // Keeps the low 32 bits as signed: 3,000,000,000 bytes shows as -1294967296.
  auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size)));
  k.SetSoreText(std::to_string(low));
}

// ------------------------------------------------------------ tests

void SetSoreFlag(TKiruBase& k, bool on) { k.SetSore(Val{on ? "1" : "0", k.sore->tag}); }

void CmdIsFolder(TKiruBase& k, THashNode*) {
  SetSoreFlag(k, IsFolderNative(NativePathForReading(TrimmedText(k.PopEvaluated().s))));
}

bool IsFileEntry(std::string_view path) {
  struct stat st;
  // Anything stat accepts that is not a folder counts, links followed.
  return StatOk(NativePathForReading(path), st) && !S_ISDIR(st.st_mode);
}

void CmdIsFile(TKiruBase& k, THashNode*) { SetSoreFlag(k, IsFileEntry(TrimmedText(k.PopEvaluated().s))); }

void CmdExists(TKiruBase& k, THashNode*) {
  std::string path = TrimmedText(k.PopEvaluated().s);
  bool found = false;
  // A trailing separator asks for a folder; a mask asks for any non-folder match; a plain name
  // asks for a file.
  if (EndsWithSeparator(path)) {
    found = IsFolderNative(NativePathForReading(path.substr(0, path.size() - 1)));
  } else if (HasWildcard(FileNamePart(path))) {
    for (const TGlobEntry& e : ListFolder(FolderPart(path), FileNamePart(path))) found = found || !e.folder;
  } else {
    found = IsFileEntry(path);
  }
  SetSoreFlag(k, found);
}

void CmdDriveType(TKiruBase& k, THashNode*) {
  std::string path = TrimmedText(k.PopEvaluated().s);
  // A single letter gets ":\\" appended before it is resolved.
  if (path.size() == 1) path += ":\\";
  struct statfs fsInfo;
  std::string_view kind = "存在しない"_sj;
  if (!path.empty() && statfs(NativePathForReading(path).c_str(), &fsInfo) == 0) {
    // A failed statfs keeps 存在しない; any file system not listed counts as 固定.
    switch (static_cast<unsigned long>(fsInfo.f_type)) {
      case 0x01021994:  // tmpfs
      case 0x858458f6:  // ramfs
        kind = "RAMディスク"_sj;
        break;
      case 0x9660:      // iso9660
      case 0x15013346:  // udf
        kind = "CD-ROM"_sj;
        break;
      case 0x6969:      // nfs
      case 0xFF534D42:  // cifs
      case 0xFE534D42:  // smb2
      case 0x65735546:  // fuse
        kind = "リモート"_sj;
        break;
      default: kind = "固定"_sj;
    }
  }
  k.SetSoreText(std::string(kind));
}

// ------------------------------------------------------------ listings

template <class Fn>
void ForEachMask(std::string_view masks, Fn fn) {
  std::size_t i = 0;
  // Using <= also handles the piece after the last ';': "*.txt; ;*.csv;" calls fn with "*.txt" and
  // "*.csv" only.
  while (i <= masks.size()) {
    std::size_t j = masks.find(';', i);
    if (j == std::string_view::npos) j = masks.size();
    std::string_view mask = Trim(masks.substr(i, j - i));
    if (!mask.empty()) fn(mask);
    i = j + 1;
  }
}

void ListNames(TKiruBase& k, bool folders) {
  std::string masks = k.PopEvaluated().s;
  // Empty masks leave それ untouched.
  if (masks.empty()) return;
  std::string out;
  ForEachMask(masks, [&](std::string_view mask) {
    TGlob glob(mask);
    // Each mask is listed on its own, so names matched by two masks appear twice.
    for (const std::string& name : folders ? glob.folders : glob.files) {
      out += name;
      out += "\r\n";
    }
  });
  // Keeps the tag that それ already had.
  k.SetSore(Val{std::move(out), k.sore->tag});
}

void CmdListFiles(TKiruBase& k, THashNode*) { ListNames(k, false); }
void CmdListFolders(TKiruBase& k, THashNode*) { ListNames(k, true); }

// Files of folder matching the mask, then the same below each subfolder;
// links to folders are not entered, so a loop of links ends.
void ListTree(const std::string& folder, std::string_view mask, std::string& out) {
  for (const TGlobEntry& e : ListFolder(folder, mask)) {
    if (e.folder) continue;
    out += folder;
    out += e.name;
    out += "\r\n";
  }
  // A mask without a folder part lists only the current folder and does not descend.
  if (folder.empty()) return;
  for (const TGlobEntry& e : ListFolder(folder, "*"))
    if (e.folder && !e.link && e.name[0] != '.') ListTree(folder + e.name + "/", mask, out);
}

void CmdListAllFiles(TKiruBase& k, THashNode*) {
  std::string masks = TrimmedText(k.PopEvaluated().s);
  if (masks.empty()) return;
  std::string out;
  ForEachMask(masks, [&](std::string_view mask) {
    // Separators are made slashes before the mask is split into folder and name.
    std::string slashed = SlashPath(mask);
    ListTree(std::string(FolderPart(slashed)), FileNamePart(slashed), out);
  });
  k.SetSoreText(std::move(out));
}

void CmdShortName(TKiruBase& k, THashNode*) {
  std::string path = ResolveScriptFile(k, k.PopEvaluated().s);
  std::string native = NativePathForReading(path);
  // A missing entry gives an empty text.
  k.SetSoreText(EntryExists(native) ? ToSjis(RealNativePath(native, true)) : std::string());
}

// The absolute path with each existing component spelt as its folder
// spells it.
void CmdLongName(TKiruBase& k, THashNode*) {
  std::string path = SlashPath(ResolveScriptFile(k, k.PopEvaluated().s));
  if (!IsAbsolutePath(path)) path = k.platform.CurrentFolder() + path;
  std::string out;
  // Starting at 1 skips the leading slash; empty components from "//" are dropped.
  std::size_t i = 1;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string component = path.substr(i, j - i);
    // Each component is spelt by ExistingCase within the prefix built so far, so "/home/u/DOC.TXT"
    // may come out as "/home/u/doc.txt".
    if (!component.empty()) out += "/" + std::string(FileNamePart(ExistingCase(out + "/" + component)));
    i = j + 1;
  }
  if (EndsWithSeparator(path)) out += "/";
  // A path with no components comes out as "/".
  k.SetSoreText(out.empty() ? std::string("/") : out);
}

// ------------------------------------------------------------ path texts

void CmdFolderPart(TKiruBase& k, THashNode*) { k.SetSoreText(std::string(FolderPart(k.PopEvaluated().s))); }
void CmdExtensionPart(TKiruBase& k, THashNode*) { k.SetSoreText(std::string(ExtensionPart(k.PopEvaluated().s))); }
void CmdFileNamePart(TKiruBase& k, THashNode*) { k.SetSoreText(std::string(FileNamePart(k.PopEvaluated().s))); }

void CmdChangeExtension(TKiruBase& k, THashNode*) {
  std::string ext = k.PopEvaluated().s;
  std::string name = k.PopEvaluated().s;
  // The extension part is cut, and ext is appended exactly as given.
  name.resize(name.size() - ExtensionPart(name).size());
  k.SetSoreText(name + ext);
}

// Rows give the name, the argument pattern, a number and the handler. The last four have no
// handler and hold the values 0, 1, 2 and 32 that the attribute commands use.
const TRow kFileRows[] = {
    {"読む"_sj, "?に,?を"_sj, 37, CmdRead},
    {"開く"_sj, "?に,?を"_sj, 37, CmdRead},
    {"書く"_sj, "?を,?へ"_sj, 38, CmdWrite},
    {"保存"_sj, "?を,?へ"_sj, 38, CmdWrite},
    {"追加保存"_sj, "?を,?へ"_sj, 297, CmdAppend},
    {"ファイルコピー"_sj, "?から,?へ"_sj, 58, CmdCopy},
    {"ファイル削除"_sj, "?を"_sj, 59, CmdDelete},
    {"ファイル完全削除"_sj, "?を"_sj, 385, CmdErase},
    {"ファイル名変更"_sj, "?から,?へ"_sj, 60, CmdRename},
    {"ファイル移動"_sj, "?から,?へ"_sj, 61, CmdMove},
    {"ショートカット作成"_sj, "?を,?へ"_sj, 66, CmdShortcut},
    {"作業フォルダ変更"_sj, "?へ"_sj, 62, CmdChangeFolder},
    {"作業ディレクトリ変更"_sj, "?へ"_sj, 62, CmdChangeFolder},
    {"作業フォルダ"_sj, "?へ"_sj, 89, CmdCurrentFolder},
    {"作業ディレクトリ"_sj, "", 89, CmdCurrentFolder},
    {"フォルダ作成"_sj, "?へ"_sj, 63, CmdMakeFolder},
    {"フォルダ削除"_sj, "?の"_sj, 64, CmdRemoveFolder},
    {"ファイル属性変更"_sj, "?を,?に"_sj, 65, CmdSetAttributes},
    {"ファイル属性取得"_sj, "?の"_sj, 382, CmdGetAttributes},
    {"ファイル日時"_sj, "?の"_sj, 185, CmdFileDate},
    {"ファイルサイズ"_sj, "?の"_sj, 186, CmdFileSize},
    {"フォルダか"_sj, "?が"_sj, 68, CmdIsFolder},
    {"ファイルか"_sj, "?が"_sj, 69, CmdIsFile},
    {"存在するか"_sj, "?が"_sj, 81, CmdExists},
    {"ドライブ種類判定"_sj, "?の"_sj, 353, CmdDriveType},
    {"ファイル列挙"_sj, "?の"_sj, 67, CmdListFiles},
    {"フォルダ列挙"_sj, "?の"_sj, 168, CmdListFolders},
    {"全ファイル列挙"_sj, "?の"_sj, 268, CmdListAllFiles},
    {"短いファイル名取得"_sj, "?の"_sj, 383, CmdShortName},
    {"長いファイル名取得"_sj, "?の"_sj, 384, CmdLongName},
    {"パスを切り出す"_sj, "?から"_sj, 170, CmdFolderPart},
    {"拡張子を切り出す"_sj, "?から"_sj, 176, CmdExtensionPart},
    {"ファイル名を切り出す"_sj, "?から"_sj, 269, CmdFileNamePart},
    {"拡張子変更"_sj, "?を,?に"_sj, 314, CmdChangeExtension},
    {"属性なし"_sj, "0", kReadOnly, nullptr, "ファイル属性変更e"_sj},
    {"読取専用ファイル"_sj, "1", kReadOnly, nullptr, "ファイル属性変更e"_sj},
    {"隠しファイル"_sj, "2", kReadOnly, nullptr, "ファイル属性変更e"_sj},
    {"アーカイブファイル"_sj, "32", kReadOnly, nullptr, "ファイル属性変更e"_sj},
};

}  // namespace

std::string ResolveScriptFile(TKiruBase& k, std::string_view name) {
  std::string found = k.platform.ResolveFilePath(name, k.scriptFolder);
  // A name that the platform changed, an empty name and an absolute name keep the platform's
  // answer.
  if (found != name || name.empty() || IsAbsolutePath(name)) return found;
  std::string_view scriptFolder = FolderPart(k.scriptPath);
  if (scriptFolder.empty()) return found;
  std::string beside = std::string(scriptFolder) + std::string(name);
  // Otherwise the name is tried beside the script file, and taken only when a non-folder exists
  // there.
  return k.platform.FileExists(beside) && IsFileEntry(beside) ? beside : found;
}

std::string ResolveOpenableFile(TKiruBase& k, std::string_view name) {
  // An empty result means the name is not packed, and the name is used as given.
  std::string packed = k.platform.ExtractPackedFile(name);
  return ResolveScriptFile(k, packed.empty() ? name : std::string_view(packed));
}

std::string ExistingCase(std::string_view path) {
  std::string native = NativePath(path);
  // An entry that exists as written keeps its spelling.
  if (EntryExists(native)) return std::string(path);
  std::string found = NativePathForReading(path);
  // Otherwise only the last component takes the spelling NativePathForReading found, and the
  // folder part stays as written.
  return found == native ? std::string(path)
                         : std::string(FolderPart(path)) + ToSjis(found.substr(found.rfind('/') + 1));
}

void StoreFileText(TKiruBase& k, THashNode* target, std::string text) {
  switch (target->kind) {
    case kObject: k.host.SetPartDefaultValue(target->name, text); return;
    case kVariable:
    case kDictionary:
      if (target->readOnly) break;
      // A dictionary becomes a plain variable: its entries are dropped, and the text is stored
      // with the string tag.
      target->kind = kVariable;
      target->dict.reset();
      target->Set(std::move(text), kTagS);
      return;
    default: break;
  }
  // Read-only variables and every other kind of node end here.
  k.Raise("\"%s\"は、読取専用です。"_sj, {target->name});
}

std::span<const TRow> FileLibrary() { return kFileRows; }

}  // namespace kiru
