// The zUzo archive: an 11-byte header ("zUzo", version 1, entry count,
// archive size), a directory of 265-byte records (256-byte name, offset,
// size, flag) and the entries' bytes; all numbers little-endian. Entries
// whose flag is 1 are scrambled with the entry key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/host.h"

namespace kiru {

constexpr std::size_t kMixHeaderSize = 11;
constexpr std::size_t kMixRecordSize = 265;
constexpr std::size_t kMixNameField = 256;
constexpr std::size_t kMixNameMax = 255;
constexpr std::size_t kMixMaxEntries = 65535;

// An entry name as stored: single-byte letters upper-cased, double-byte
// characters (their trail bytes included) left as they are.
std::string UpperEntryName(std::string_view name);
// Every byte upper-cased, trail bytes too, as some writers store names.
std::string ByteWiseUpperName(std::string_view name);
// The message of a file that is not a readable archive.
std::string MixFormatError(std::string_view path);

struct TFileMixEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint8_t flag = 0;
};

class TFileMixReader : public IPackedArchive {
 public:
  TFileMixReader() = default;
  ~TFileMixReader() override;
  TFileMixReader(const TFileMixReader&) = delete;
  TFileMixReader& operator=(const TFileMixReader&) = delete;

  // Opens an archive file (Shift_JIS path); false with the reason in error.
  bool Open(std::string_view path, std::string& error);
  // Takes the descriptor; the archive is the file's bytes from base on.
  // displayPath names the file in messages.
  bool OpenAt(int fd, std::uint64_t base, std::string_view displayPath, std::string& error);

  bool HasEntry(std::string_view name) const override { return Find(name) != nullptr; }
  bool ReadEntry(std::string_view name, std::string& out) const override;
  bool CopyMixFile(std::string_view path) const override;
  // The entry's bytes up to the first NUL byte.
  bool ReadEntryText(std::string_view name, std::string& out) const;
  const std::unordered_map<std::string, TFileMixEntry>& Index() const { return index_; }

 private:
  const TFileMixEntry* Find(std::string_view name) const;
  bool ReadDirectory(std::uint16_t count, std::string_view displayPath, std::string& error);
  bool ReadAt(std::uint64_t offset, std::size_t n, std::string& out) const;

  int fd_ = -1;
  std::uint64_t base_ = 0, length_ = 0;
  std::unordered_map<std::string, TFileMixEntry> index_;
};

// What went wrong in WriteMix, and the source file or entry it concerns.
struct TMixWriteResult {
  enum Kind { kOk, kTooManyEntries, kBadSource, kBadEntry, kBadDestination, kTooLarge };
  Kind kind = kOk;
  std::string subject;
  bool ok() const { return kind == kOk; }
};

class TFileMixWriter {
 public:
  // One line per entry: source path "=" entry name "=" flag.
  std::vector<std::string> FileList;
  // Writes the archive to a new file beside nativePath (UTF-8) and renames
  // it into place; on failure the file there is left as it was.
  TMixWriteResult WriteMix(const std::string& nativePath) const;
};

}  // namespace kiru
