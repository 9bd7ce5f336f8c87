// Line wrapping (行揃え), the HTML tag commands and the binary buffers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> LayoutLibrary();

}  // namespace kiru
