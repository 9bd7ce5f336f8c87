// The operating-system services the interpreter asks for, on POSIX.
#pragma once

#include <string>
#include <unordered_map>

#include "core/host.h"

namespace kiru {

// A Shift_JIS path as the system names it: "\" separators (never a trail
// byte) become "/", and the text becomes UTF-8.
std::string NativePath(std::string_view sjisPath);
// For reading: the path as given, or, when it does not exist, a name in the
// same folder that differs only in ASCII letter case.
std::string NativePathForReading(std::string_view sjisPath);

// A whole file's bytes (UTF-8 path); false when it cannot be read.
bool ReadWholeFile(const std::string& nativePath, std::string& out);

class PosixPlatform : public IPlatform {
 public:
  bool ReadFileBytes(std::string_view path, std::string& out) override;
  bool FileExists(std::string_view path) override;
  bool SetCurrentFolder(std::string_view path) override;
  std::string CurrentFolder() override;
  bool Utf8ToSjis(std::string_view in, std::string& out, std::size_t& badOffset) override;
  std::string ResolveFilePath(std::string_view name, std::string_view scriptFolder) override;

  std::string ExtractPackedFile(std::string_view name) override;
  std::unique_ptr<IPackedArchive> OpenAppendedArchive(std::string_view exe, std::string& error) override;
  std::unique_ptr<IPackedArchive> OpenArchive(std::string_view path, std::string& error) override;
  void RemoveTempFile(std::string_view path) override;

 private:
  std::unordered_map<std::string, std::string> extracted_;  // upper-cased entry name -> temporary copy
};

// The file name of the temporary copy of a packed entry: ":", "\" and "/"
// become "__", so the name stays one name inside the temporary folder.
std::string PackedTempName(std::string_view upperName);

}  // namespace kiru
