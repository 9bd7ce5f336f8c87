// The regular-expression commands and their system variable マッチ数.
#pragma once

#include <span>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> RegexLibrary();

}  // namespace kiru
