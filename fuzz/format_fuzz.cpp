// Fuzz target: the formatter of 指定形式に変換 and the currency format. The
// input is a format, a zero byte, then the value. Formatting must end
// without fault and stay within the size the width and precision caps allow.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/value.h"
#include "text/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  std::string_view format = input.substr(0, split);
  std::string_view value = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  std::string out;
  if (kiru::FormatValue(format, value, out)) {
    // Each directive takes three bytes of the format at least ("%0:s" to use
    // the value again); it writes a number in below 6000 characters or the
    // text of the value, padded to the capped width.
    std::size_t directives = format.size() / 3 + 1;
    std::size_t bound = format.size() + directives * (value.size() + 6000 + kiru::kMaxFormatWidth);
    if (out.size() > bound) {
      std::fprintf(stderr, "output of %zu bytes beyond %zu\n", out.size(), bound);
      std::abort();
    }
  }
  kiru::Num n = kiru::ReadNumber(value);
  kiru::CurrencyText(n, false);
  kiru::CurrencyText(n, true);
  return 0;
}
