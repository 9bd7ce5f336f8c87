// Dialogs of the console mode: texts go to the terminal as UTF-8 with "\n"
// line ends, answers come from standard input one line at a time.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kiru {

// A Shift_JIS text as the console shows it: UTF-8, every CR LF, CR or LF
// written as "\n".
std::string ConsoleText(std::string_view sjis);

// The captions of a button dialog: the text trimmed and split into lines.
std::vector<std::string> SplitChoices(std::string_view captions);

// Writes the question and then the choices, one per line, to out and reads
// lines from in until one names a choice, by its caption or by its position
// counting from 1. Returns the choice's index, or -1 at the end of input.
int AskOnConsole(std::string_view question, const std::vector<std::string>& choices, std::FILE* in, std::FILE* out);

}  // namespace kiru
