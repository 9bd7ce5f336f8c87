// Values, type tags and the numeric reading / number text format.
#pragma once

#include <string>
#include <string_view>

#include "sjis.h"

namespace kiru {

// A type tag is interned: tags compare by pointer and copy for free.
using Tag = const std::string*;
Tag Intern(std::string_view tag);
extern const Tag kTagE;      // "e": a number
extern const Tag kTagS;      // "s": a string
extern const Tag kTagHS;     // "hs": a dictionary value
extern const Tag kTagEmpty;  // ""

using Num = long double;

// The numeric reading of a value (empty -> 0, full-width folded, "," removed,
// "$" hexadecimal, longest decimal prefix, trailing text ignored).
Num ReadNumber(std::string_view text);

// A number as text: whole numbers below 10^15 without point or exponent,
// otherwise general format with up to 15 significant digits.
std::string FormatNumber(Num n);
void AppendNumber(std::string& out, Num n);

// Whether the text of n reads back as exactly n (whole numbers below
// 10^15); only then may a number travel beside its text.
inline bool WritesExactly(Num n) { return n > -1e15L && n < 1e15L && n == static_cast<Num>(static_cast<long long>(n)); }

// Truncates towards zero into a 32-bit or 64-bit integer, saturating.
int ToInt(Num n);
long long ToInt64(Num n);

// Strict decimal reading: an optional sign, digits, an optional fraction
// and exponent, surrounded by blanks; false for anything else.
bool ReadStrictDecimal(std::string_view text, Num& out);

}  // namespace kiru
