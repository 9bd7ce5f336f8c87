// Paths as scripts give them (Shift_JIS, "/" or "\" separators, a "\" that
// is a trail byte excepted) and as the system uses them (UTF-8, "/"):
// splitting, wildcard masks, folder listings, and the absolute path that an
// operation really reaches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiru {

// ---- path texts (Shift_JIS, no file system access); FolderEnd of
// core/sjtext.h gives the offset just after the last separator

std::string_view FolderPart(std::string_view path);
std::string_view FileNamePart(std::string_view path);
// From the last "." of the file-name part, with the dot; empty when none.
std::string_view ExtensionPart(std::string_view path);
bool IsSeparator(std::string_view path, std::size_t i);
bool EndsWithSeparator(std::string_view path);
bool IsAbsolutePath(std::string_view path);
bool HasWildcard(std::string_view path);
// Every separator written as "/".
std::string SlashPath(std::string_view path);
// Single-byte letters upper-cased, double-byte characters kept.
std::string UpperAscii(std::string_view text);

// A mask of "*" (any run of characters) and "?" (one character) against a
// file name, single-byte letters compared without case; "*.*" matches
// every name, also one without a dot.
bool MaskMatch(std::string_view mask, std::string_view name);

// ---- the file system

// An entry of a folder listing: its name (Shift_JIS) and what it is; a
// symbolic link is reported as what it points to and marked.
struct TGlobEntry {
  std::string name;    // Shift_JIS
  std::string native;  // as the system names it
  bool folder = false;
  bool link = false;
};

// The entries of a folder (Shift_JIS path, empty for the current folder)
// whose names match the mask, sorted by name without regard to case; "."
// and ".." are left out.
std::vector<TGlobEntry> ListFolder(std::string_view folder, std::string_view mask);
// The same for a folder named by its UTF-8 path.
std::vector<TGlobEntry> ListNativeFolder(const std::string& folder, std::string_view mask);

// The enumeration of one mask: a mask that ends in a separator gets "*".
struct TGlob {
  std::string folder;  // the mask's folder part, as given
  std::vector<std::string> files;
  std::vector<std::string> folders;  // names beginning with "." left out
  explicit TGlob(std::string_view mask);
};

// The absolute, normalised UTF-8 path that an operation on a Shift_JIS
// path really reaches: relative to the current folder, with ".", ".." and
// symbolic links resolved folder by folder (the last component only when
// followLast). Components that do not exist are appended as they are.
std::string RealPath(std::string_view sjisPath, bool followLast);
// The same for a UTF-8 path.
std::string RealNativePath(const std::string& native, bool followLast);
// Writes all bytes to a file descriptor; false when the system refused.
bool WriteAll(int fd, std::string_view bytes);

// Whether the UTF-8 path inner is folder or lies below it, compared folder
// by folder.
bool PathWithin(std::string_view inner, std::string_view folder);

}  // namespace kiru
