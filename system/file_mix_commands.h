// The packed-file commands: ファイル合成 and 合成ファイル取り出す (zUzo
// archives), 暗号化して保存 and 暗号解除して読込 (scrambled files).
#pragma once

#include <span>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> FileMixLibrary();

}  // namespace kiru
