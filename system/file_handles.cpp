/*
 * Runs the file-handle commands, where a script opens a file under a variable and then reads,
 * writes and moves within it. Each interpreter keeps its streams in a handle list. The variable
 * holds a fixed marker value, and a map links the variable's node to its slot in that list. Each
 * command pops its arguments, finds the stream through StreamOf, and calls the stream's line, seek
 * or byte methods. Line reads go through a read-ahead buffer and record a text position.
 * WriteLine, AtEnd and Seek use that text position in place of the file position, which runs ahead
 * of it.
 */
#include "system/file_handles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/sjtext.h"
#include "system/file_commands.h"
#include "system/file_paths.h"
#include "system/file_security.h"
#include "text/text_helpers.h"

namespace kiru {

// ------------------------------------------------------------ TTextFileStream

TTextFileStream::~TTextFileStream() { close(fd_); }

// The kernel's offset, which after a Fill lies past the bytes still unread in the buffer; -1 when
// lseek fails.
std::int64_t TTextFileStream::FilePosition() const { return lseek(fd_, 0, SEEK_CUR); }

std::int64_t TTextFileStream::FileSize() const {
  struct stat st;
  // A failed fstat reports size 0, so Fill sees the end of the file.
  return fstat(fd_, &st) == 0 ? st.st_size : 0;
}

// Drops the buffer and reads the next block from the current file position. It returns false at or
// past the end, or on a read error, and leaves cursor_ null so NeedByte reports no byte.
bool TTextFileStream::Fill() {
  cursor_ = end_ = nullptr;
  fillPosition_ = FilePosition();
  if (fillPosition_ < 0 || fillPosition_ >= FileSize()) return false;
  ssize_t n;
  do {
    n = read(fd_, buffer_, kBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  // fillPosition_ becomes the file offset just after the buffer's last byte, so ReadLine can
  // derive the text position from how much of the buffer is left.
  fillPosition_ = FilePosition();
  cursor_ = buffer_;
  end_ = buffer_ + n;
  return true;
}

std::string TTextFileStream::ReadLine() {
  std::string line;
  while (NeedByte()) {
    // the run of plain bytes and whole double-byte characters up to a line end
    const char* p = cursor_;
    while (p < end_) {
      unsigned char b = static_cast<unsigned char>(*p);
      // The run stops at CR, LF or NUL. It steps over whole double-byte characters, so a trail
      // byte never ends a line. A lead byte whose trail byte has not been read yet also stops the
      // run, so the pair is handled below and not split by the append.
      if (b == '\r' || b == '\n' || b == 0 || (IsLead(b) && p + 1 >= end_)) break;
      p += IsLead(b) ? 2 : 1;
    }
    line.append(cursor_, p);
    cursor_ = p;
    // The run reached the buffer's end without a line end, so the loop refills and continues the
    // same line.
    if (cursor_ >= end_) continue;
    unsigned char b = static_cast<unsigned char>(*cursor_++);
    if (IsLead(b)) {
      // a lead byte at the buffer's end: its trail byte comes with the next fill
      line.push_back(static_cast<char>(b));
      if (!NeedByte()) break;
      line.push_back(*cursor_++);
      continue;
    }
    // A CR followed by an LF ends the line once; NeedByte may refill to see that LF in the next
    // block. A lone CR, LF or NUL is consumed and ends the line.
    if (b == '\r' && NeedByte() && *cursor_ == '\n') ++cursor_;
    break;
  }
  // The offset after the buffer, minus the bytes still unread: fillPosition_ 4096 with 100 bytes
  // left gives 3996. When nothing could be read, cursor_ is null and the position becomes 0,
  // meaning not known.
  textPosition_ = cursor_ ? fillPosition_ - (end_ - cursor_) : 0;
  return line;
}

bool TTextFileStream::WriteLine(std::string_view line) {
  // The write goes where the last line read ended, not at the file position after the read-ahead.
  // The buffer is dropped because its bytes no longer match the file after the write.
  std::int64_t at = textPosition_ != 0 ? textPosition_ : FilePosition();
  cursor_ = end_ = nullptr;
  if (lseek(fd_, at, SEEK_SET) < 0) return false;
  std::string bytes(line);
  bytes += "\r\n";
  bool ok = WriteBytes(bytes);
  // Later line reads and writes continue right after the CR LF.
  textPosition_ = FilePosition();
  return ok;
}

bool TTextFileStream::AtEnd() const {
  // With a known text position, the end is reached when no byte lies beyond it; otherwise the file
  // position is compared with the size.
  if (textPosition_ != 0) return FileSize() <= textPosition_;
  return FilePosition() == FileSize();
}

void TTextFileStream::Seek(std::int64_t offset, int whence) {
  std::int64_t at = lseek(fd_, offset, whence);
  // A failed seek leaves the text position at 0, so later commands fall back to the file position.
  textPosition_ = at < 0 ? 0 : at;
  cursor_ = end_ = nullptr;
}

std::string TTextFileStream::ReadBytes(std::size_t n) {
  std::int64_t left = FileSize() - FilePosition();
  // The count is clamped to the bytes left in the file, so asking for 10 bytes with 4 left gives
  // at most 4.
  std::string out(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(left, n))), '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t r = read(fd_, out.data() + got, out.size() - got);
    if (r < 0 && errno == EINTR) continue;
    // A read error or an early end keeps what was read so far.
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

bool TTextFileStream::WriteBytes(std::string_view bytes) { return WriteAll(fd_, bytes); }

// ------------------------------------------------------------ the commands

namespace {

// The value set into a handle variable. StreamOf takes a node as a handle only when it holds this
// value and has a map entry.
constexpr std::string_view kHandleValue = "\\FILE_HANDLE";
constexpr std::string_view kNoVariable = "変数\"%s\"が見つかりません。"_sj;
constexpr std::string_view kFailedMessage = "ファイル\"%s\"の、読み込みか書き込みに、失敗しました。"_sj;

// The interpreter's open handles: a closed handle's slot stays empty.
struct THandleState : TFamilyState {
  // Each stream owns its descriptor. Closing resets the pointer rather than erasing it, so the
  // slot numbers stored in attached stay valid.
  std::vector<std::unique_ptr<TTextFileStream>> list;
  std::unordered_map<const THashNode*, std::size_t> attached;
};

TTextFileStream* StreamOf(TKiruBase& k, const THashNode* n) {
  // Gives null for no node, for a node without the marker value, or for one with no entry in the
  // map.
  if (!n || n->Value() != kHandleValue) return nullptr;
  THandleState& s = k.FamilyState<THandleState>();
  auto it = s.attached.find(n);
  return it == s.attached.end() ? nullptr : s.list[it->second].get();
}

// A word as written, without the quotes of a literal.
std::string PopName(TKiruBase& k) {
  std::string w = k.PopWritten();
  // Backquotes around the word are removed, so `name` and name give the same variable name.
  if (w.size() >= 2 && w.front() == '`' && w.back() == '`') w = w.substr(1, w.size() - 2);
  return w;
}

// The handle of ハンドルを閉じる and its kin: a missing variable gives null.
TTextFileStream* OptionalHandle(TKiruBase& k, THashNode*& node) {
  // A variable that does not exist gives null without an error; an existing variable that is not
  // an open handle raises.
  std::string name = PopName(k);
  node = k.words.FindExact(name);
  if (!node) return nullptr;
  TTextFileStream* s = StreamOf(k, node);
  if (!s) k.Raise(kNoVariable, {name});
  return s;
}

// The handle of the line commands.
TTextFileStream* LineHandle(TKiruBase& k) {
  std::string name = PopName(k);
  TTextFileStream* s = StreamOf(k, k.words.FindExact(name));
  if (!s) k.Raise("ファイル\"%s\"が、ありません。"_sj, {"ハンドル:"_sj.data() + name});
  return s;
}

// The handle of 移動 and the byte commands: the variable must exist.
TTextFileStream* RequiredHandle(TKiruBase& k) {
  THashNode* n = k.PopNode(false);
  TTextFileStream* s = StreamOf(k, n);
  if (!s) k.Raise(kNoVariable, {n->name});
  return s;
}

// Opens the file under the variable that name names; mode 65535 creates.
void OpenHandle(TKiruBase& k, const std::string& name, std::string_view file, int flags, int lock) {
  THashNode* var = k.words.FindExact(name);
  // A read-only word, or a word that is not a variable, cannot receive a handle.
  if (var && (var->readOnly || var->kind != kVariable)) k.Raise("\"%s\"は、読取専用です。"_sj, {name});
  std::string path = ExistingCase(file), real;
  std::string question = "ファイル\""_sj.data() + path + "\"を操作しようとしています。よろしいですか？"_sj.data();
  // CheckFileSecurity may ask the user and gives the real path; a refusal returns without opening
  // anything.
  if (!CheckFileSecurity(k, path, question, TGuardUse::kContents, &real)) return;
  int fd = open(real.c_str(), flags | O_CLOEXEC, 0666);
  // The lock is tried without waiting (LOCK_NB). When another opener holds a conflicting lock, the
  // descriptor is closed and the command raises instead of blocking.
  if (fd >= 0 && lock != 0 && flock(fd, lock | LOCK_NB) != 0) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) k.Raise(kFailedMessage, {path});
  // The variable is created only after the file opened, so a failed open leaves no new variable.
  if (!var) var = k.CreateVariable(name, std::string(), kTagS);
  THandleState& s = k.FamilyState<THandleState>();
  s.list.push_back(std::make_unique<TTextFileStream>(fd));
  s.attached[var] = s.list.size() - 1;
  var->Set(std::string(kHandleValue), kTagS);
  // Starts at the file's beginning with the text position set to 0.
  s.list.back()->Seek(0, SEEK_SET);
}

void CmdOpen(TKiruBase& k, THashNode*) {
  std::string file = k.PopEvaluated().s;
  std::string name = k.PopEvaluated().s;
  // Opens for reading and writing, creating the file if it is missing, with an exclusive lock.
  OpenHandle(k, name, file, O_RDWR | O_CREAT, LOCK_EX);
}

// The mode word: the access in the low two bits, the sharing in the next
// nibble; sharing is kept among openers through advisory locks.
void CmdOpenWithMode(TKiruBase& k, THashNode*) {
  int mode = static_cast<int>(ToInt64(k.PopNumber()) & 0xFFFF);
  std::string file = k.PopEvaluated().s;
  std::string name = k.PopEvaluated().s;
  // 65535 opens for reading and writing, creating or emptying the file, with an exclusive lock.
  if (mode == 0xFFFF) return OpenHandle(k, name, file, O_RDWR | O_CREAT | O_TRUNC, LOCK_EX);
  int access = mode & 3, sharing = mode & 0xF0;
  if (access == 3 || sharing > 64) k.Raise(kFailedMessage, {file});
  // For mode 0x22, access is 2 (read and write) and sharing is 0x20, which takes a shared lock.
  // Sharing 0 or 16 takes an exclusive lock and 48 or 64 takes none. Access 3, or sharing above
  // 64, raises.
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  int lock = sharing <= 16 ? LOCK_EX : sharing == 32 ? LOCK_SH : 0;
  OpenHandle(k, name, file, flags, lock);
}

void CmdReadLine(TKiruBase& k, THashNode*) {
  TTextFileStream* s = LineHandle(k);
  StoreFileText(k, k.PopNode(true), s->ReadLine());
}

void CmdWriteLine(TKiruBase& k, THashNode*) {
  TTextFileStream* s = LineHandle(k);
  std::string line = k.PopEvaluated().s;
  // At security level 2 or higher, the line is still popped but nothing is written.
  if (k.securityLevel >= 2) return;
  s->WriteLine(line);
}

void CmdClose(TKiruBase& k, THashNode*) {
  THashNode* node = nullptr;
  if (!OptionalHandle(k, node)) return;
  THandleState& st = k.FamilyState<THandleState>();
  auto it = st.attached.find(node);
  // Resetting the pointer runs the stream's destructor, which closes the descriptor; the slot
  // stays empty.
  st.list[it->second].reset();
  st.attached.erase(it);
  node->Set(std::string(), kTagEmpty);
  std::string name = node->name;
  k.words.Remove(name, false);
}

void CmdAtEnd(TKiruBase& k, THashNode*) {
  THashNode* node = nullptr;
  // Stores 1 at the end and 0 otherwise; a missing variable stores nothing.
  if (TTextFileStream* s = OptionalHandle(k, node)) k.SetSoreNumber(s->AtEnd() ? 1 : 0);
}

void CmdToStart(TKiruBase& k, THashNode*) {
  THashNode* node = nullptr;
  if (TTextFileStream* s = OptionalHandle(k, node)) s->Seek(0, SEEK_SET);
}

void CmdToEnd(TKiruBase& k, THashNode*) {
  THashNode* node = nullptr;
  if (TTextFileStream* s = OptionalHandle(k, node)) s->Seek(0, SEEK_END);
}

void CmdSeek(TKiruBase& k, THashNode*) {
  std::int64_t offset = ToInt64(k.PopNumber());
  RequiredHandle(k)->Seek(offset, SEEK_SET);
}

void CmdWriteBytes(TKiruBase& k, THashNode* cmd) {
  std::int64_t n = ToInt64(k.PopNumber());
  TTextFileStream* s = RequiredHandle(k);
  std::string bytes = k.PopEvaluated().s;
  // A count of zero or less writes nothing. Otherwise the text is cut or padded with NUL bytes to
  // exactly n: "abc" with 5 writes abc and two NULs.
  if (n <= 0) return;
  if (static_cast<std::uint64_t>(n) > kMaxTextBytes) k.ArgError(cmd);
  bytes.resize(static_cast<std::size_t>(n), '\0');
  s->WriteBytes(bytes);
}

void CmdReadBytes(TKiruBase& k, THashNode*) {
  std::int64_t n = ToInt64(k.PopNumber());
  TTextFileStream* s = RequiredHandle(k);
  THashNode* var = k.PopNode(true);
  if (n <= 0) return;
  // The count is capped at kMaxTextBytes here, and by ReadBytes at what remains in the file.
  StoreFileText(k, var, s->ReadBytes(static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxTextBytes))));
}

// Each row ties a command name and its argument particles to its handler.
const TRow kFileHandleRows[] = {
    {"ハンドルを開く"_sj, "?で,?の"_sj, 331, CmdOpen},
    {"ハンドルを詳しく開く"_sj, "?に,?を,?で"_sj, 422, CmdOpenWithMode},
    {"ハンドルを一行読む"_sj, "?に,?の"_sj, 332, CmdReadLine},
    {"ハンドルへ一行書く"_sj, "?を,?の"_sj, 333, CmdWriteLine},
    {"ハンドルを閉じる"_sj, "?の"_sj, 334, CmdClose},
    {"ハンドル最後か"_sj, "?の"_sj, 335, CmdAtEnd},
    {"ハンドルを先頭に移動"_sj, "?の"_sj, 336, CmdToStart},
    {"ハンドルを最後に移動"_sj, "?の"_sj, 337, CmdToEnd},
    {"ハンドルを移動"_sj, "?の,?に"_sj, 419, CmdSeek},
    {"ハンドルにバイナリを書く"_sj, "?を,?に,?つ"_sj, 420, CmdWriteBytes},
    {"ハンドルにバイナリを読む"_sj, "?へ,?を,?つ"_sj, 421, CmdReadBytes},
};

}  // namespace

std::span<const TRow> FileHandleLibrary() { return kFileHandleRows; }

}  // namespace kiru
