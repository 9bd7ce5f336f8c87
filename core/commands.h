// The word and variable commands and the arithmetic, bit and mathematical
// commands of the core.
#pragma once

#include <cstdint>
#include <span>

#include "kiru_base.h"

namespace kiru {

std::span<const TRow> WordLibrary();
std::span<const TRow> ArithLibrary();

// The next state of the random generator that 乱数 draws from.
std::uint32_t NextRandom(TKiruBase& k);

}  // namespace kiru
