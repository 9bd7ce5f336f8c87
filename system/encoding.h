// Conversions between Shift_JIS (code page 932) and UTF-8 at the edges of
// the runtime: file names, the console, program files, Qt strings.
#pragma once

#include <string>
#include <string_view>

namespace kiru {

// Shift_JIS to UTF-8; bytes that are not valid Shift_JIS become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// UTF-8 to Shift_JIS; returns false and the offset of the first character
// that cannot be converted.
bool Utf8ToSjisChecked(std::string_view utf8, std::string& out, std::size_t& badOffset);
// UTF-8 to Shift_JIS, "?" for characters that cannot be converted.
std::string Utf8ToSjisLossy(std::string_view utf8);

}  // namespace kiru
