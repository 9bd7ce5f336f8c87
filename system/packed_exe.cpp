#include "system/packed_exe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "system/posix_platform.h"

namespace kiru {

namespace {

// Reads the ELF headers through pread, in the file's own byte order and
// word size.
class ElfView {
 public:
  explicit ElfView(int fd) : fd_(fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    size_ = static_cast<std::uint64_t>(st.st_size);
    unsigned char ident[6];
    if (!Read(0, ident, 6) || ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return;
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return;
    wide_ = ident[4] == 2;
    big_ = ident[5] == 2;
    valid_ = true;
  }

  bool valid() const { return valid_; }
  bool wide() const { return wide_; }
  std::uint64_t size() const { return size_; }

  // An unsigned field of n bytes (1, 2, 4 or 8) at offset; ok becomes false
  // when it lies outside the file.
  std::uint64_t Field(std::uint64_t offset, int n, bool& ok) const {
    unsigned char b[8];
    if (!Read(offset, b, n)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{b[big_ ? n - 1 - i : i]} << (8 * i);
    return v;
  }
  // A word-sized field: 4 bytes in 32-bit files, 8 in 64-bit ones.
  std::uint64_t Word(std::uint64_t offset, bool& ok) const { return Field(offset, wide_ ? 8 : 4, ok); }

 private:
  bool Read(std::uint64_t offset, unsigned char* out, int n) const {
    if (offset > size_ || size_ - offset < static_cast<std::uint64_t>(n)) return false;
    return pread(fd_, out, static_cast<std::size_t>(n), static_cast<off_t>(offset)) == n;
  }
  int fd_;
  std::uint64_t size_ = 0;
  bool valid_ = false, wide_ = false, big_ = false;
};

// Where a header table of count entries of entSize bytes at offset ends,
// and the latest end of the file areas its entries describe; 0 when the
// table does not lie inside the file.
struct Table {
  std::uint64_t offset, count, entSize;
  std::uint64_t areaOffset, areaSize, typeOffset;  // fields inside one entry
};

std::uint64_t TableEnd(const ElfView& elf, const Table& t, bool sections) {
  if (t.count == 0) return 0;
  if (t.entSize == 0 || t.offset > elf.size() || t.count > (elf.size() - t.offset) / t.entSize) return UINT64_MAX;
  std::uint64_t end = t.offset + t.count * t.entSize;
  bool ok = true;
  for (std::uint64_t i = 0; i < t.count && ok; ++i) {
    std::uint64_t at = t.offset + i * t.entSize;
    if (sections) {
      // The null section and sections without file bytes hold no area.
      std::uint64_t type = elf.Field(at + t.typeOffset, 4, ok);
      if (type == 0 || type == 8) continue;
    }
    std::uint64_t off = elf.Word(at + t.areaOffset, ok), size = elf.Word(at + t.areaSize, ok);
    if (off > elf.size() || size > elf.size() - off) return UINT64_MAX;
    end = std::max(end, off + size);
  }
  return ok ? end : UINT64_MAX;
}

}  // namespace

std::uint64_t ElfImageEnd(int fd) {
  ElfView elf(fd);
  if (!elf.valid()) return 0;
  bool ok = true;
  bool w = elf.wide();
  Table programs{elf.Word(w ? 0x20 : 0x1C, ok),
                 elf.Field(w ? 0x38 : 0x2C, 2, ok),
                 elf.Field(w ? 0x36 : 0x2A, 2, ok),
                 w ? 8u : 4u,
                 w ? 0x20u : 0x10u,
                 0};
  Table sections{elf.Word(w ? 0x28 : 0x20, ok),
                 elf.Field(w ? 0x3C : 0x30, 2, ok),
                 elf.Field(w ? 0x3A : 0x2E, 2, ok),
                 w ? 0x18u : 0x10u,
                 w ? 0x20u : 0x14u,
                 4};
  std::uint64_t headerSize = elf.Field(w ? 0x34 : 0x28, 2, ok);
  // Past 0xFF00 sections the count lives in the first section's size field.
  if (ok && sections.count == 0 && sections.offset != 0)
    sections.count = elf.Word(sections.offset + sections.areaSize, ok);
  if (!ok || headerSize > elf.size()) return 0;
  std::uint64_t end = std::max({headerSize, TableEnd(elf, programs, false), TableEnd(elf, sections, true)});
  return end == UINT64_MAX ? 0 : end;
}

std::unique_ptr<TFileMixReader> FindAppendedMixIn(int fd, std::string_view displayPath, std::string& error) {
  error.clear();
  std::uint64_t end = ElfImageEnd(fd);
  char magic[4];
  if (end == 0 || pread(fd, magic, 4, static_cast<off_t>(end)) != 4 || std::string_view(magic, 4) != "zUzo") {
    close(fd);
    return nullptr;
  }
  auto reader = std::make_unique<TFileMixReader>();
  if (!reader->OpenAt(fd, end, displayPath, error)) return nullptr;
  return reader;
}

std::unique_ptr<TFileMixReader> FindAppendedMix(std::string_view exePath, std::string& error) {
  error.clear();
  int fd = open(NativePathForReading(exePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return FindAppendedMixIn(fd, exePath, error);
}

}  // namespace kiru
