// The date, time and number formatting commands.
#pragma once

#include <span>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> DateLibrary();

}  // namespace kiru
