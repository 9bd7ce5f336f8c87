// The string commands: measuring, searching, replacing, slicing, cutting
// with write-back, trimming, splitting, paragraphs and repetition.
#pragma once

#include <span>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> StringLibrary();

}  // namespace kiru
