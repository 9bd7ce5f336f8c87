// Fuzz target: the zUzo archive reader and the search for an archive behind
// an ELF image. The input is a file; read as an archive and as an
// executable, whatever it holds must give an archive whose every entry
// lies inside the file and reads back whole, or a message, never a crash
// or an allocation beyond the file's size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/file_mix.h"
#include "system/packed_exe.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void CheckEntries(const kiru::TFileMixReader& reader, std::size_t fileSize) {
  std::string bytes;
  for (const auto& [name, entry] : reader.Index()) {
    Check(std::uint64_t{entry.offset} + entry.size <= fileSize, "entry inside the file");
    if (kiru::UpperEntryName(name) != name) continue;  // not reachable by a lookup
    Check(reader.ReadEntry(name, bytes), "entry reads");
    Check(bytes.size() == entry.size, "entry reads whole");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  std::string error;
  kiru::TFileMixReader reader;
  if (reader.OpenAt(dup(fd), 0, "input", error))
    CheckEntries(reader, size);
  else
    Check(!error.empty(), "a refused archive has a message");
  std::uint64_t end = kiru::ElfImageEnd(fd);
  Check(end <= size, "the ELF image ends inside the file");
  if (auto appended = kiru::FindAppendedMixIn(dup(fd), "input", error)) CheckEntries(*appended, size - end);
  close(fd);
  return 0;
}
