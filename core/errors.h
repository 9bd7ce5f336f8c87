// EKiru, the interpreter's exception, and message formatting.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kiru {

// Fills each "%s" or "%d" of fmt with the next argument, as plain text.
std::string Format(std::string_view fmt, std::initializer_list<std::string_view> args);

// The error log every EKiru is appended to when it is created.
void SetErrorLog(std::string* log);
std::string* ErrorLog();

class EKiru : public std::exception {
 public:
  explicit EKiru(std::string message);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// An invalid floating-point operation (a result that is not a number from
// operands that are): reported as the program's invalid operation.
class EInvalidOp : public std::exception {
 public:
  const char* what() const noexcept override { return "Invalid floating point operation"; }
};

// Raises EInvalidOp when r is not a number but a and b are.
void CheckFloat(long double r, long double a, long double b);

}  // namespace kiru
