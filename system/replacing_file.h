// Writing a file so that it is replaced whole or not at all: the bytes go to
// a new file beside it, which is renamed over it once complete.
#pragma once

#include <string>
#include <string_view>

namespace kiru {

class TReplacingFile {
 public:
  // nativePath: the file to create or replace (UTF-8).
  explicit TReplacingFile(std::string nativePath);
  ~TReplacingFile();  // removes the unfinished temporary file
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  bool WriteAt(std::string_view bytes, unsigned long long offset);
  // Flushes the new file and renames it into place.
  bool Commit();

 private:
  std::string path_, temp_;
  int fd_ = -1;
};

// The whole content of a file replaced by bytes.
bool ReplaceFileContent(const std::string& nativePath, std::string_view bytes);

}  // namespace kiru
