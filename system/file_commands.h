// The file and folder commands and the attribute-number variables.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/kiru_base.h"

namespace kiru {

std::span<const TRow> FileLibrary();

// A file name a script gives, looked up along the search path: the current
// folder, the script's folder, the runtime's folder, then the folder of the
// running script file; the name itself when none has it.
std::string ResolveScriptFile(TKiruBase& k, std::string_view name);
// The same, after asking for a file packed into the running program.
std::string ResolveOpenableFile(TKiruBase& k, std::string_view name);
// An existing file's name as the folder spells it (the letter case of a
// name that is only found without regard to case); the name otherwise.
std::string ExistingCase(std::string_view path);
// Stores read text in the variable (or the GUI part) a command names.
void StoreFileText(TKiruBase& k, THashNode* target, std::string text);

}  // namespace kiru
