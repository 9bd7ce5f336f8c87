/*
 * Converts Shift_JIS texts into UTF-8 console text and asks questions on the console. AskOnConsole
 * converts the question and each caption with ConsoleText and writes them. It then reads lines
 * with ReadLine and matches each trimmed line against the converted captions with ChoiceNamed, so
 * answers are compared in UTF-8.
 */
#include "system/console_prompt.h"

#include "core/sjtext.h"
#include "system/encoding.h"

namespace kiru {

std::string ConsoleText(std::string_view sjis) {
  std::string utf8 = SjisToUtf8(sjis);
  std::string out;
  out.reserve(utf8.size());
  // Each CR, together with an LF right after it, becomes one LF, and a lone LF is copied as is:
  // "a\r\nb\rc" gives "a\nb\nc".
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      continue;
    }
    out.push_back(utf8[i]);
  }
  return out;
}

std::vector<std::string> SplitChoices(std::string_view captions) {
  std::vector<std::string> lines;
  ForEachLine(Trim(captions), [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

// One line of input without its line end; false at the end of input.
bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  // A last line without a line end still counts; only an empty read at the end of input stops.
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int ChoiceNamed(std::string_view answer, const std::vector<std::string>& captions) {
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (answer == captions[i]) return static_cast<int>(i);
  std::size_t n = 0;
  for (char c : answer) {
    // A caption match wins over a position. Parsing stops once n exceeds the caption count, so
    // long digit strings cannot overflow: with 3 captions, "12" and "0" both give -1.
    if (c < '0' || c > '9' || n > captions.size()) return -1;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return !answer.empty() && n >= 1 && n <= captions.size() ? static_cast<int>(n - 1) : -1;
}

}  // namespace

int AskOnConsole(std::string_view question, const std::vector<std::string>& choices, std::FILE* in, std::FILE* out) {
  std::string text = ConsoleText(question) + "\n";
  std::vector<std::string> captions;
  for (const std::string& c : choices) {
    captions.push_back(ConsoleText(c));
    text += captions.back() + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  std::string line;
  while (ReadLine(in, line)) {
    int k = ChoiceNamed(Trim(line), captions);
    if (k >= 0) return k;
  }
  return -1;
}

}  // namespace kiru
