// The desktop's trash can (the freedesktop.org trash layout): what the
// runtime deletes "to the recycle bin" goes there and can be restored.
#pragma once

#include <string>

namespace kiru {

// Moves a file, link or folder (absolute UTF-8 path) into the trash: the
// trash of the user's data folder, or, for a file on another file system,
// the ".Trash-UID" folder at the top of that file system. False when it
// stayed in place.
bool MoveToTrash(const std::string& absolutePath);

}  // namespace kiru
