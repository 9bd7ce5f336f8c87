// The operating-system services the interpreter asks for, on POSIX.
#pragma once

#include <string>

#include "core/host.h"

namespace kiru {

// A Shift_JIS path as the system names it: "\" separators (never a trail
// byte) become "/", and the text becomes UTF-8.
std::string NativePath(std::string_view sjisPath);
// For reading: the path as given, or, when it does not exist, a name in the
// same folder that differs only in ASCII letter case.
std::string NativePathForReading(std::string_view sjisPath);

class PosixPlatform : public IPlatform {
 public:
  bool ReadFileBytes(std::string_view path, std::string& out) override;
  bool FileExists(std::string_view path) override;
  bool SetCurrentFolder(std::string_view path) override;
  std::string CurrentFolder() override;
  bool Utf8ToSjis(std::string_view in, std::string& out, std::size_t& badOffset) override;
  std::string ResolveFilePath(std::string_view name, std::string_view scriptFolder) override;
};

}  // namespace kiru
