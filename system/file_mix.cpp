/*
 * Reads and writes zUzo archives. The reader opens a file, or a descriptor from a base offset, and
 * checks the header. It loads the directory into a map from stored entry name to offset, size and
 * flag, then serves entries with positioned reads relative to the base, unscrambling flagged ones.
 * The writer puts a zeroed head first and appends each source file's bytes while it fills in that
 * entry's record. Only at the end does it write the real head at offset 0 and commit the
 * replacement file.
 */
#include "system/file_mix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/errors.h"
#include "core/sjis.h"
#include "system/posix_platform.h"
#include "system/replacing_file.h"
#include "system/scramble.h"

namespace kiru {

namespace {

constexpr std::string_view kMagic = "zUzo";

std::uint32_t ReadU32(const char* p) {
  auto b = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
  // Little-endian: the bytes 01 02 00 00 give 0x201, which is 513.
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

void PutU32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string OpenError(std::string_view path, int err) {
  return Format("Cannot open file \"%s\". %s", {path, std::strerror(err)});
}

// The flag text read as an integer; 0 when it is not one.
long FlagValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Surrounding spaces are trimmed and one sign is allowed. More than ten digits, any other
  // character, or a value above 2147483647 gives 0, so " 7 " gives 7, "-3" gives -3 and "1x" gives
  // 0.
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return 0;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647L) return 0;
  return negative ? -v : v;
}

// Source path, entry name and flag text of a FileList line.
struct MixLine {
  std::string_view source, name, flag;
};

// Splits at the first two "=": "a.txt=A.TXT=1" gives source a.txt, name A.TXT and flag 1. A line
// without "=" is all source, with empty name and flag, and any further "=" stays in the flag.
MixLine SplitLine(std::string_view line) {
  MixLine out{line, {}, {}};
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return out;
  out.source = line.substr(0, eq);
  std::string_view rest = line.substr(eq + 1);
  std::size_t eq2 = rest.find('=');
  out.name = rest.substr(0, eq2);
  if (eq2 != std::string_view::npos) out.flag = rest.substr(eq2 + 1);
  return out;
}

}  // namespace

std::string UpperEntryName(std::string_view name) {
  std::string out(name);
  const char* end = out.data() + out.size();
  for (std::size_t i = 0; i < out.size();) {
    // Stepping by CharLen leaves both bytes of a double-byte character as they are.
    std::size_t n = CharLen(out.data() + i, end);
    if (n == 1) out[i] = UpperAscii(out[i]);
    i += n;
  }
  return out;
}

std::string ByteWiseUpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string MixFormatError(std::string_view path) {
  return Format("\"%s\"は、TFileMixHeaderでは形式が違うため読めません。"_sj, {path});
}

// ------------------------------------------------------------------ reader

TFileMixReader::~TFileMixReader() {
  if (fd_ >= 0) close(fd_);
}

bool TFileMixReader::Open(std::string_view path, std::string& error) {
  int fd = open(NativePathForReading(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = OpenError(path, errno);
    return false;
  }
  return OpenAt(fd, 0, path, error);
}

bool TFileMixReader::OpenAt(int fd, std::uint64_t base, std::string_view displayPath, std::string& error) {
  // Reopening closes the previous descriptor and clears the index, so a failed open leaves no
  // entries.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  index_.clear();
  struct stat st;
  if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = OpenError(displayPath, S_ISDIR(st.st_mode) ? EISDIR : errno);
    return false;
  }
  auto fileSize = static_cast<std::uint64_t>(st.st_size);
  base_ = base;
  // A base past the file's end gives length 0, which the header check below rejects.
  length_ = base <= fileSize ? fileSize - base : 0;
  std::string header;
  // Only the four magic bytes are checked; the entry count is read from bytes 5 and 6.
  if (length_ < kMixHeaderSize || !ReadAt(0, kMixHeaderSize, header) || header.compare(0, 4, kMagic) != 0) {
    error = MixFormatError(displayPath);
    return false;
  }
  auto count =
      static_cast<std::uint16_t>(static_cast<unsigned char>(header[5]) | static_cast<unsigned char>(header[6]) << 8);
  return ReadDirectory(count, displayPath, error);
}

// Every record must lie inside the archive and point inside it; the
// directory is checked against the archive's length before it is read.
bool TFileMixReader::ReadDirectory(std::uint16_t count, std::string_view displayPath, std::string& error) {
  // Computed in 64 bits: 65535 records of 265 bytes need 17366775 bytes.
  std::uint64_t dirSize = std::uint64_t{kMixRecordSize} * count;
  std::string dir;
  if (kMixHeaderSize + dirSize > length_ || !ReadAt(kMixHeaderSize, dirSize, dir)) {
    error = MixFormatError(displayPath);
    return false;
  }
  index_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char* rec = dir.data() + i * kMixRecordSize;
    TFileMixEntry e;
    e.offset = ReadU32(rec + kMixNameField);
    e.size = ReadU32(rec + kMixNameField + 4);
    e.flag = static_cast<std::uint8_t>(rec[kMixNameField + 8]);
    // The sum is taken in 64 bits so it cannot wrap: offset 0xFFFFFFF0 with size 0x20 is rejected
    // rather than becoming 0x10.
    if (std::uint64_t{e.offset} + e.size > length_) {
      index_.clear();
      error = MixFormatError(displayPath);
      return false;
    }
    // The name runs to the first NUL byte, or through the whole 256-byte field.
    index_[std::string(rec, strnlen(rec, kMixNameField))] = e;  // a later record of a name wins
  }
  return true;
}

bool TFileMixReader::ReadAt(std::uint64_t offset, std::size_t n, std::string& out) const {
  out.resize(n);
  std::size_t done = 0;
  while (done < n) {
    // Offsets are relative to base_; an early end of file (0 bytes read) fails the read.
    ssize_t r = pread(fd_, out.data() + done, n - done, static_cast<off_t>(base_ + offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

const TFileMixEntry* TFileMixReader::Find(std::string_view name) const {
  std::string upper = UpperEntryName(name);
  auto it = index_.find(upper);
  if (it != index_.end()) return &it->second;
  std::string byteWise = ByteWiseUpperName(name);
  // The byte-wise form differs only when a trail byte is a lower-case letter; otherwise the second
  // lookup would repeat the first.
  if (byteWise == upper) return nullptr;
  it = index_.find(byteWise);
  return it != index_.end() ? &it->second : nullptr;
}

bool TFileMixReader::ReadEntry(std::string_view name, std::string& out) const {
  const TFileMixEntry* e = Find(name);
  if (!e || !ReadAt(e->offset, e->size, out)) return false;
  // Flag 1 entries get the same Scramble call, with the same key, that the writer applies; any
  // other flag returns the bytes as stored.
  if (e->flag == 1) {
    TCipher cipher(std::move(out));
    cipher.Scramble(EntryScrambleKey());
    out = std::move(cipher.bytes);
  }
  return true;
}

bool TFileMixReader::ReadEntryText(std::string_view name, std::string& out) const {
  if (!ReadEntry(name, out)) return false;
  out.resize(strnlen(out.data(), out.size()));
  return true;
}

bool TFileMixReader::CopyMixFile(std::string_view path) const {
  TReplacingFile file(NativePath(path));
  if (fd_ < 0 || !file.Open()) return false;
  // Copies the archive's bytes from base_ in 1 MiB chunks: 2.5 MiB goes as two full chunks and one
  // of 0.5 MiB. The destination changes only when Commit succeeds.
  constexpr std::size_t kChunk = 1 << 20;
  std::string chunk;
  for (std::uint64_t at = 0; at < length_; at += kChunk) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length_ - at));
    if (!ReadAt(at, n, chunk) || !file.Write(chunk)) return false;
  }
  return file.Commit();
}

// ------------------------------------------------------------------ writer

TMixWriteResult TFileMixWriter::WriteMix(const std::string& nativePath) const {
  using R = TMixWriteResult;
  // The count must fit the header's 16-bit field.
  if (FileList.size() > kMixMaxEntries) return {R::kTooManyEntries, {}};
  // Zeroed placeholder for the header and all records, filled in after every entry is written.
  std::string head(kMixHeaderSize + kMixRecordSize * FileList.size(), '\0');
  TReplacingFile file(nativePath);
  if (!file.Open() || !file.Write(head)) return {R::kBadDestination, {}};
  std::uint64_t end = head.size();
  for (std::size_t i = 0; i < FileList.size(); ++i) {
    MixLine line = SplitLine(FileList[i]);
    std::string name = UpperEntryName(line.name);
    long flag = FlagValue(line.flag);
    // A name of at most 255 bytes leaves at least one NUL in the 256-byte field, and the flag must
    // fit one byte.
    if (name.size() > kMixNameMax || flag < 0 || flag > 255) return {R::kBadEntry, std::string(line.name)};
    std::string bytes;
    if (!ReadWholeFile(NativePathForReading(line.source), bytes)) return {R::kBadSource, std::string(line.source)};
    // Offsets and sizes are 32 bits, so an entry that would end past 0xFFFFFFFF stops the write.
    if (end + bytes.size() > 0xFFFFFFFFu) return {R::kTooLarge, {}};
    if (flag == 1) {
      TCipher cipher(std::move(bytes));
      cipher.Scramble(EntryScrambleKey());
      bytes = std::move(cipher.bytes);
    }
    if (!file.Write(bytes)) return {R::kBadDestination, {}};
    char* rec = head.data() + kMixHeaderSize + kMixRecordSize * i;
    name.copy(rec, name.size());
    PutU32(rec + kMixNameField, static_cast<std::uint32_t>(end));
    PutU32(rec + kMixNameField + 4, static_cast<std::uint32_t>(bytes.size()));
    rec[kMixNameField + 8] = static_cast<char>(flag);
    end += bytes.size();
  }
  kMagic.copy(head.data(), 4);
  head[4] = 1;
  // The entry count is stored little-endian in bytes 5 and 6, and the archive size from byte 7.
  head[5] = static_cast<char>(FileList.size() & 0xFF);
  head[6] = static_cast<char>(FileList.size() >> 8);
  PutU32(head.data() + 7, static_cast<std::uint32_t>(end));
  // The real head is written over the placeholder only after every entry succeeded; any earlier
  // return leaves the destination untouched.
  if (!file.WriteAt(head, 0) || !file.Commit()) return {R::kBadDestination, {}};
  return {};
}

}  // namespace kiru
