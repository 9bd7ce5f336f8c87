// The array and table commands (arrays as lines of text, tables as CSV
// text), マッチ, the system variable 表フィールド名, and the table items of
// statements and expressions (registering the family installs them).
#pragma once

#include <span>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> TableLibrary();

}  // namespace kiru
