// Fuzz target: the numeric reading and the number text format. The input
// is read as a number's text, and its first bytes also as a double and as
// a 64-bit integer. Whatever the number, formatting it must work; a whole
// number below 10^15 must read back exactly from its text, and any other
// finite number of ordinary size to within its 15 significant digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/value.h"

namespace {

void Fail(const char* what, kiru::Num n, const std::string& text) {
  std::fprintf(stderr, "%s: %.21Lg written as \"%s\"\n", what, n, text.c_str());
  std::abort();
}

void CheckRoundTrip(kiru::Num n) {
  std::string text = kiru::FormatNumber(n);
  kiru::Num back = kiru::ReadNumber(text);
  if (kiru::WritesExactly(n)) {
    if (back != n) Fail("whole number not read back", n, text);
    return;
  }
  kiru::Num size = std::fabs(n);
  if (std::isfinite(n) && size > 1e-4000L && size < 1e4000L && std::fabs(back - n) > size * 1e-14L)
    Fail("number not read back to 15 digits", n, text);
  kiru::ToInt(n);
  kiru::ToInt64(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(kiru::ReadNumber(text));
  kiru::Num strict = 0;
  if (kiru::ReadStrictDecimal(text, strict)) CheckRoundTrip(strict);
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    CheckRoundTrip(d);
    std::int64_t i;
    std::memcpy(&i, data, sizeof i);
    CheckRoundTrip(static_cast<kiru::Num>(i));
  }
  return 0;
}
