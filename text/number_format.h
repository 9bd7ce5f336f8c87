// Number and text formatting of 指定形式に変換 and 通貨形式に変換. The
// formatter is our own: a script's format text never reaches the C
// library's printf. Each directive decides how it reads the one value.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace kiru {

// Widths and precisions of directives are capped at this many characters.
constexpr int kMaxFormatWidth = 1024;

// Applies format to value: "%%" writes "%", a directive
// "%" [index ":"] ["-"] [width] ["." precision] type formats the value,
// other text is copied. Types d u x p read the value as a number truncated to
// a 64-bit integer, f n e g m as a floating-point number, s as text. The
// value is the only argument, so a directive after the first needs the
// index 0. False when the format is malformed.
bool FormatValue(std::string_view format, std::string_view value, std::string& out);

// n with "," between groups of three digits; two decimals when decimals,
// else none; rounded to the digits shown.
std::string CurrencyText(Num n, bool decimals);

}  // namespace kiru
