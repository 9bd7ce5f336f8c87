/*
 * Keeps a process-wide error log that each EKiru appends its message to when it is constructed,
 * fills "%s" and "%d" placeholders as plain text, and turns a NaN produced from non-NaN operands
 * into EInvalidOp.
 */
#include "errors.h"

#include <cmath>

namespace kiru {

namespace {
std::string* gErrorLog = nullptr;
}

void SetErrorLog(std::string* log) { gErrorLog = log; }
std::string* ErrorLog() { return gErrorLog; }

EKiru::EKiru(std::string message) : message_(std::move(message)) {
  if (gErrorLog) {
    gErrorLog->append(message_);
    gErrorLog->append("\r\n");
  }
}

std::string Format(std::string_view fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(fmt.size() + 32);
  auto arg = args.begin();
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    // Unmatched placeholders stay as written, so Format("%s=%d", {"a"}) gives "a=%d".
    if (fmt[i] == '%' && i + 1 < fmt.size() && (fmt[i + 1] == 's' || fmt[i + 1] == 'd') && arg != args.end()) {
      out.append(*arg++);
      ++i;
      continue;
    }
    out.push_back(fmt[i]);
  }
  return out;
}

void CheckFloat(long double r, long double a, long double b) {
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
}

}  // namespace kiru
