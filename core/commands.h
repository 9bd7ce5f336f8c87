// The word and variable commands and the arithmetic, bit and mathematical
// commands of the core.
#pragma once

#include <span>

#include "kiru_base.h"

namespace kiru {

std::span<const TRow> WordLibrary();
std::span<const TRow> ArithLibrary();

}  // namespace kiru
