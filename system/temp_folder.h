// The private temporary folder of this run.
#pragma once

#include <string>

namespace kiru {

// The folder (UTF-8 path, ending in "/") is created on first use under
// $TMPDIR or /tmp with mode 0700 and a fresh name, and removed with its
// contents when the process ends normally. Empty text if it cannot be made.
const std::string& PrivateTempFolder();

// Creates a new empty file in the private folder with exclusive creation and
// returns its UTF-8 path; stem is a name hint (no separators). Empty text on
// failure.
std::string CreatePrivateTempFile(std::string_view stem);

// Removes a file or folder tree without following symbolic links: a link is
// removed itself, never what it points to. Returns false if anything stayed.
bool RemoveTreeNoFollow(const std::string& utf8Path);

}  // namespace kiru
