// The security guard that every command which changes files consults
// before it acts, with the levels low (0), mid (1) and high (2) and the
// per-script override file "security.ini" in the script's folder.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/kiru_base.h"

namespace kiru {

// How a command reaches a path it changes.
enum class TGuardUse {
  kContents,  // writes the file's contents: symbolic links followed to the end
  kEntry,     // changes or removes the entry itself: a link as the last component is not followed
  kPlace,     // makes or replaces an entry there (the far end of a copy, move or rename)
};

struct TGuardTarget {
  std::string_view path;  // Shift_JIS, as the command got it
  TGuardUse use = TGuardUse::kContents;
  std::string real;  // filled: the absolute UTF-8 path the command is to use
};

// Judges every target by the absolute, normalised path it really reaches;
// asks the question once when the level is mid and a target lies outside
// the script's folder (or has a "*"). True when the command may go ahead
// on the filled real paths. A refusal says nothing, except that a target
// named "security.ini" (or a place that would replace the script's folder)
// is refused with a warning at every level.
bool CheckFileSecurity(TKiruBase& k, std::span<TGuardTarget> targets, std::string_view question);
// One path; real (when given) receives the path to use.
bool CheckFileSecurity(TKiruBase& k, std::string_view path, std::string_view question,
                       TGuardUse use = TGuardUse::kContents, std::string* real = nullptr);

// The level "security.ini" sets for the running script, or -1 when it
// sets none.
int SecurityIniLevel(const TKiruBase& k);

}  // namespace kiru
