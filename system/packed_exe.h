// Finding the archive appended to an executable. The runtime is an ELF
// file: the archive starts where the ELF image ends as its own headers give
// it, and is taken only when it starts with the archive's magic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "system/file_mix.h"

namespace kiru {

// The offset where the ELF image in fd ends: the end of the last section,
// segment or header table, whichever is latest; 0 when fd holds no ELF
// image or its headers point outside the file.
std::uint64_t ElfImageEnd(int fd);

// The archive appended to an executable (Shift_JIS path): null with error
// empty when there is none, null with the reason in error when it is damaged.
std::unique_ptr<TFileMixReader> FindAppendedMix(std::string_view exePath, std::string& error);
// The same for an executable already open; takes the descriptor.
std::unique_ptr<TFileMixReader> FindAppendedMixIn(int fd, std::string_view displayPath, std::string& error);

}  // namespace kiru
