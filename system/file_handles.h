// File handles: a file opened under a variable, read line by line through
// a 4096-byte read-ahead, written by lines, positioned, and read and
// written by counted bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/kiru_base.h"

namespace kiru {

// An open file with a line reader on top. The text position is where the
// next line is read or written; 0 also stands for "not known: use the file
// position". After line reads the file position runs up to a buffer ahead.
class TTextFileStream {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  explicit TTextFileStream(int fd) : fd_(fd) {}
  ~TTextFileStream();
  TTextFileStream(const TTextFileStream&) = delete;
  TTextFileStream& operator=(const TTextFileStream&) = delete;

  // The next line without its end (CR LF, CR, LF or NUL); empty at the end.
  std::string ReadLine();
  // Writes the line and CR LF at the text position.
  bool WriteLine(std::string_view line);
  bool AtEnd() const;
  // Sets the file and text positions (whence as lseek) and drops the buffer.
  void Seek(std::int64_t offset, int whence);
  // Up to n bytes at the file position.
  std::string ReadBytes(std::size_t n);
  bool WriteBytes(std::string_view bytes);

 private:
  bool Fill();
  bool NeedByte() { return (cursor_ && cursor_ < end_) || Fill(); }
  std::int64_t FilePosition() const;
  std::int64_t FileSize() const;

  int fd_;
  char buffer_[kBufferSize];
  const char* cursor_ = nullptr;
  const char* end_ = nullptr;
  std::int64_t textPosition_ = 0;
  std::int64_t fillPosition_ = 0;
};

std::span<const TRow> FileHandleLibrary();

}  // namespace kiru
