// The string commands. Every search steps whole Shift_JIS characters (see
// text_helpers.h); commands whose names end in B count bytes.
#include "text/string_commands.h"

#include <algorithm>

#include "core/sjtext.h"
#include "text/csv_db.h"
#include "text/text_helpers.h"

namespace kiru {

namespace {

// Counts read with the numeric reading are kept far from the 64-bit limits,
// so that position arithmetic on them cannot overflow.
constexpr std::int64_t kCountLimit = std::int64_t{1} << 53;

// The clamp bounds even huge inputs. For example, 1e300 becomes 2^53, so expressions such as
// CharCount(text) - count + 1 in RIGHT stay well inside int64.
std::int64_t PopCount(TKiruBase& k) {
  return std::clamp<std::int64_t>(ToInt64(k.PopNumber()), -kCountLimit, kCountLimit);
}

// Reads the argument as text rather than as a number, passing fallback on to ReadIntegerText.
std::int64_t PopIntegerText(TKiruBase& k, std::int64_t fallback) {
  return ReadIntegerText(k.PopEvaluated().s, fallback);
}

// Unlike SetSoreText, this replaces only the value and keeps それ's current tag.
void SetSoreValueOnly(TKiruBase& k, std::string s) { k.SetSore(Val{std::move(s), k.sore->tag}); }

// Byte offset just after the first n characters (the whole text when it
// has fewer).
std::size_t OffsetOfChar(std::string_view text, std::int64_t n) {
  // With n ≤ 0 the result is 0. For "aあb", where あ is two bytes, n = 2 gives 3, the offset of b.
  std::size_t i = 0;
  for (; i < text.size() && n > 0; --n) i = CharStep(text, i);
  return i;
}

// ------------------------------------------------------------ measuring

void CmdCharCount(TKiruBase& k, THashNode*) { k.SetSoreNumber(static_cast<Num>(CharCount(k.PopEvaluated().s))); }

// Counts bytes, so a double-byte character counts as 2.
void CmdByteCount(TKiruBase& k, THashNode*) { k.SetSoreNumber(static_cast<Num>(k.PopEvaluated().s.size())); }

// The argument is taken as written, not evaluated, and must name an existing variable. The count
// is stored as formatted text, keeping それ's tag.
void CmdLineCount(TKiruBase& k, THashNode*) {
  std::string name = k.PopWritten();
  THashNode* v = k.words.FindExact(name);
  if (!v || v->kind != kVariable) k.Raise("変数\"%s\"が見つかりません。"_sj, {name});
  std::size_t lines = 0;
  ForEachLine(v->Value(), [&](std::string_view) { ++lines; });
  SetSoreValueOnly(k, FormatNumber(static_cast<Num>(lines)));
}

// ------------------------------------------------------------ searching

void CmdReplace(TKiruBase& k, THashNode*) {
  // Arguments are popped in reverse order, so the replacement comes first.
  std::string replacement = k.PopEvaluated().s;
  std::string find = k.PopEvaluated().s;
  std::string source = k.PopEvaluated().s;
  k.SetSoreText(ReplaceText(source, find, replacement, true));
}

void CmdCharPosition(TKiruBase& k, THashNode*) {
  std::string needle = k.PopEvaluated().s;
  std::string haystack = k.PopEvaluated().s;
  // A haystack shorter than the needle gives 0 without searching. PickLines also treats 0 from
  // CharIndexOf as not found.
  std::size_t at = haystack.size() < needle.size() ? 0 : CharIndexOf(needle, haystack);
  k.SetSoreNumber(static_cast<Num>(at));
}

void CmdCompare(TKiruBase& k, THashNode*) {
  std::string b = k.PopEvaluated().s;
  std::string a = k.PopEvaluated().s;
  // Compares exact bytes, with no case or width folding.
  k.SetSoreNumber(a == b ? 1 : 0);
}

void CmdOccurrences(TKiruBase& k, THashNode*) {
  std::string word = k.PopEvaluated().s;
  std::string text = k.PopEvaluated().s;
  std::size_t count = 0;
  // Each search resumes just past the previous match, so matches never overlap. For example,
  // "aaaa" with "aa" counts 2.
  for (std::size_t at = FindAligned(text, word); at != std::string::npos;
       at = FindAligned(text, word, at + word.size()))
    ++count;
  k.SetSoreNumber(static_cast<Num>(count));
}

// ------------------------------------------------------------ slicing

void CmdRefrain(TKiruBase& k, THashNode* cmd) {
  // A repeat count of 0 or less, or unreadable text read as 0, gives an empty result.
  std::int64_t times = PopIntegerText(k, 0);
  std::string text = k.PopEvaluated().s;
  std::string out;
  if (times > 0 && !text.empty()) {
    // The product is checked by division before it is formed, so text.size() * times cannot
    // overflow or exceed kMaxTextBytes.
    if (static_cast<std::uint64_t>(times) > kMaxTextBytes / text.size()) k.ArgError(cmd);
    std::size_t total = text.size() * static_cast<std::size_t>(times);
    // Copying doubles the text until the last pass tops it up. For example, 3 bytes × 5: 3 → 6 →
    // 12 → 15.
    out = text;
    out.reserve(total);
    // Doubling: the capacity is reserved, so appending from itself is safe.
    while (out.size() < total) out.append(out.data(), std::min(out.size(), total - out.size()));
  }
  k.SetSoreText(std::move(out));
}

void CmdRight(TKiruBase& k, THashNode*) {
  std::int64_t count = PopCount(k);
  std::string text = k.PopEvaluated().s;
  // それ is emptied first, so a count of 0 or less leaves it empty.
  k.SetSoreText(std::string());
  // The start is counted from the end. With 5 characters and count 2, the start is 5 - 2 + 1 = 4,
  // which takes characters 4 and 5.
  if (count > 0) k.SetSoreText(CharSlice(text, static_cast<std::int64_t>(CharCount(text)) - count + 1, count));
}

void CmdLeft(TKiruBase& k, THashNode*) {
  std::int64_t count = PopCount(k);
  std::string text = k.PopEvaluated().s;
  k.SetSoreText(std::string());
  if (count > 0) k.SetSoreText(CharSlice(text, 1, count));
}

void CmdMid(TKiruBase& k, THashNode*) {
  // The count and the start are popped before the text they apply to.
  std::int64_t count = PopIntegerText(k, 0);
  std::int64_t start = PopIntegerText(k, 0);
  k.SetSoreText(CharSlice(k.PopEvaluated().s, start, count));
}

void CmdMidB(TKiruBase& k, THashNode*) {
  std::int64_t count = PopIntegerText(k, 0);
  // Byte positions from 1, with anything lower raised to 1. For example, "abcdef" with start 3 and
  // count 10 gives from = 2 and min(10, 4) bytes, which is "cdef". A start past the end gives
  // empty text.
  std::int64_t start = std::max<std::int64_t>(PopIntegerText(k, 0), 1);
  std::string text = k.PopEvaluated().s;
  std::string out;
  if (count > 0 && static_cast<std::uint64_t>(start - 1) < text.size()) {
    std::size_t from = static_cast<std::size_t>(start - 1);
    out = text.substr(from, static_cast<std::size_t>(std::min<std::uint64_t>(count, text.size() - from)));
  }
  k.SetSoreText(std::move(out));
}

void CmdTrim(TKiruBase& k, THashNode*) { SetSoreValueOnly(k, TrimWhiteSpace(k.PopEvaluated().s)); }

void CmdDropRight(TKiruBase& k, THashNode*) {
  std::int64_t n = PopCount(k);
  std::string text = k.PopEvaluated().s;
  // Keeps the first CharCount - n characters.
  k.SetSoreText(CharSlice(text, 1, static_cast<std::int64_t>(CharCount(text)) - n));
}

void CmdDropLeft(TKiruBase& k, THashNode*) {
  std::int64_t n = PopCount(k);
  std::string text = k.PopEvaluated().s;
  // Skips n characters and takes the rest.
  k.SetSoreText(CharSlice(text, n + 1, static_cast<std::int64_t>(CharCount(text)) - n));
}

// ------------------------------------------------------------ splitting

// Each segment becomes a row of a one-column table. An empty delimiter
// would match everywhere without advancing: the text is one segment then.
void CmdSplit(TKiruBase& k, THashNode*) {
  // The result is CSV with CRLF after each row. For example, "a,b" split on "," gives rows a and
  // b. A trailing delimiter adds no empty row, and empty text gives empty output.
  std::string delimiter = k.PopEvaluated().s;
  std::string source = k.PopEvaluated().s;
  std::string out;
  // Reserves a quarter more than the source plus room for the line ends.
  out.reserve(source.size() + source.size() / 4 + 2);
  std::size_t i = 0;
  while (i < source.size()) {
    std::size_t at = delimiter.empty() ? std::string::npos : FindAligned(source, delimiter, i);
    std::size_t end = at == std::string::npos ? source.size() : at;
    AppendCsvCell(out, std::string_view(source).substr(i, end - i));
    out += "\r\n";
    // When no delimiter remains, i jumps to the end, which ends the loop after the last segment.
    i = at == std::string::npos ? source.size() : at + delimiter.size();
  }
  k.SetSoreText(std::move(out));
}

// Paragraph n (from 1): it ends at a CR followed, after an optional LF, by
// another CR, and takes the whole run of line breaks after it.
std::string_view Paragraph(std::string_view text, std::int64_t n) {
  // For example, in "A\r\n\r\nB" the CR at index 1 is followed by LF and then CR, so the scan
  // breaks there. The break run is skipped to index 5, paragraph 1 is "A\r\n\r\n" and paragraph 2
  // is "B". An n past the last paragraph gives empty text.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t i = start;
    while (i < text.size()) {
      bool lf = i + 1 < text.size() && text[i + 1] == '\n';
      std::size_t next = i + (lf ? 2 : 1);
      if (text[i] == '\r' && next < text.size() && text[next] == '\r') break;
      i = CharStep(text, i);
    }
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
    if (--n == 0) return text.substr(start, i - start);
    start = i;
  }
  return {};
}

void CmdParagraph(TKiruBase& k, THashNode*) {
  // The fallback of -1 means unreadable text yields empty.
  std::int64_t n = PopIntegerText(k, -1);
  std::string text = k.PopEvaluated().s;
  k.SetSoreText(std::string());
  if (n > 0) k.SetSoreText(std::string(Paragraph(text, n)));
}

// ------------------------------------------------------ write-back cutting

// The working text of a cutting command and the variable it came from.
struct TCutSource {
  std::string text;
  THashNode* target = nullptr;  // none when the argument was not a variable
};

// Null when the name is unknown or names something that is not a variable.
THashNode* ExistingVariable(TKiruBase& k, std::string_view name) {
  THashNode* v = k.words.FindExact(name);
  return v && v->kind == kVariable ? v : nullptr;
}

// A variable's value is used directly. Anything else is evaluated as a word and has no write-back
// target.
TCutSource CutSource(TKiruBase& k, const std::string& written) {
  if (THashNode* v = ExistingVariable(k, written)) return {v->Value(), v};
  return {k.EvaluateWord(written).s, nullptr};
}

// The cut-out part goes to それ; the rest back to the variable, unless the
// variable is それ itself.
void FinishCut(TKiruBase& k, THashNode* target, std::string cut, std::string rest) {
  k.SetSoreText(std::move(cut));
  // それ is written first. When the target is それ, writing back would overwrite the cut part, so that
  // case is skipped.
  if (target && target != k.sore) target->Set(std::move(rest), target->tag);
}

void CmdCut(TKiruBase& k, THashNode* cmd) {
  std::string delimiter = k.PopEvaluated().s;
  std::string written = k.PopWritten();
  // An empty delimiter empties それ and leaves the variable untouched.
  if (delimiter.empty()) return k.SetSoreText(std::string());
  TCutSource src = CutSource(k, written);
  // An empty value is accepted from a variable but is an argument error from an expression.
  if (!src.target && src.text.empty()) k.ArgError(cmd);
  // Splits the text at the delimiter into the part before it and the rest.
  auto [before, rest] = CutAtDelimiter(delimiter, src.text);
  FinishCut(k, src.target, std::move(before), std::move(rest));
}

void CmdCutEscaped(TKiruBase& k, THashNode* cmd) {
  std::string escape = k.PopEvaluated().s;
  std::string delimiter = k.PopEvaluated().s;
  std::string written = k.PopWritten();
  // The escape must be exactly one byte.
  if (escape.size() != 1)
    k.Raise("\"%s\"命令の引数に誤りがあります。判別文字は \\などの半角１文字で指定。"_sj, {cmd->name});
  if (delimiter.empty()) return k.SetSoreText(std::string());
  TCutSource src = CutSource(k, written);
  if (!src.target && src.text.empty()) k.ArgError(cmd);
  std::string_view text = src.text;
  std::string cut;
  cut.reserve(text.size());
  std::size_t i = 0;
  bool found = false;
  while (i < text.size()) {
    // The delimiter is tested at every character boundary before escape handling, and it is
    // consumed without being copied.
    if (text.substr(i, delimiter.size()) == delimiter) {
      i += delimiter.size();
      found = true;
      break;
    }
    std::size_t next = CharStep(text, i);
    // A single-byte escape character that is not last takes the next character along, and both go
    // into the cut. With delimiter "," and escape "\", the text "a\,b,c" cuts "a\,b" and leaves
    // "c".
    if (next - i == 1 && text[i] == escape[0] && next < text.size()) next = CharStep(text, next);
    cut.append(text, i, next - i);
    i = next;
  }
  // When no delimiter is found, all the text is cut and the variable is left empty.
  FinishCut(k, src.target, std::move(cut), found ? std::string(text.substr(i)) : std::string());
}

void CmdCutRange(TKiruBase& k, THashNode* cmd) {
  std::string endMark = k.PopEvaluated().s;
  std::string startMark = k.PopEvaluated().s;
  std::string written = k.PopWritten();
  THashNode* v = ExistingVariable(k, written);
  // Only an existing variable is accepted, because the rest must be written back.
  if (!v) k.Raise("\"%s\"命令の引数に誤りがあります。１番目の引数は、変数である必要があります。"_sj, {cmd->name});
  std::string value = v->Value();
  k.SetSoreText(std::string());
  std::size_t s = FindAligned(value, startMark);
  if (s == std::string::npos) return;
  // The end mark is searched from the start mark's position. A missing end mark cuts to the end.
  // For example, "x[ab]y" with "[" and "]" cuts "[ab]" and leaves "xy".
  std::size_t e = FindAligned(value, endMark, s);
  std::size_t cutEnd = e == std::string::npos ? value.size() : e + endMark.size();
  std::string rest = value.substr(0, s) + value.substr(cutEnd);
  FinishCut(k, v, value.substr(s, cutEnd - s), std::move(rest));
}

// 左端を切り取る and 右端を切り取る always evaluate their argument; it is
// written back only when it was not a quoted literal.
void CutEnd(TKiruBase& k, bool fromLeft) {
  // The word is always evaluated, even when it names a variable, and a quoted literal gets no
  // target.
  std::int64_t count = PopCount(k);
  std::string written = k.PopWritten();
  std::string value = k.EvaluateWord(written).s;
  bool literal = !written.empty() && (written[0] == '"' || written[0] == '`');
  THashNode* target = literal ? nullptr : ExistingVariable(k, written);
  // A count of 0 or less, or an empty value, empties それ and writes nothing back.
  if (count <= 0 || value.empty()) return k.SetSoreText(std::string());
  // From the left, the first count characters are cut. From the right, "abcde" with count 2 gives
  // keep = 3, so "de" is cut and "abc" is written back. A count larger than the text makes keep
  // negative, offset 0, and the whole text is cut.
  std::int64_t keep = fromLeft ? count : static_cast<std::int64_t>(CharCount(value)) - count;
  std::size_t at = OffsetOfChar(value, keep);
  std::string head = value.substr(0, at), tail = value.substr(at);
  if (fromLeft)
    FinishCut(k, target, std::move(head), std::move(tail));
  else
    FinishCut(k, target, std::move(tail), std::move(head));
}

void CmdCutLeft(TKiruBase& k, THashNode*) { CutEnd(k, true); }
void CmdCutRight(TKiruBase& k, THashNode*) { CutEnd(k, false); }

// Each row holds a name, an argument pattern, a number and a handler. Aliases such as LEN and POS
// share their command's number and handler.
const TRow kStringRows[] = {
    {"文字数"_sj, "?の"_sj, 92, CmdCharCount},
    {"LEN", "?", 92, CmdCharCount},
    {"バイト数"_sj, "?の"_sj, 122, CmdByteCount},
    {"LENB", "?", 122, CmdByteCount},
    {"行数"_sj, "?の"_sj, 70, CmdLineCount},
    {"置換"_sj, "?の,?を,?に"_sj, 46, CmdReplace},
    {"何文字目"_sj, "?の中で,?が"_sj, 47, CmdCharPosition},
    {"POS", "?,?", 47, CmdCharPosition},
    {"リフレイン"_sj, "?を,?度"_sj, 50, CmdRefrain},
    {"RIGHT", "?,?", 188, CmdRight},
    {"LEFT", "?,?", 189, CmdLeft},
    {"MID", "?の中で,?から,?つ"_sj, 48, CmdMid},
    {"切り出す"_sj, "?の中で,?から,?つ"_sj, 48, CmdMid},
    {"MIDB", "?,?,?", 431, CmdMidB},
    {"文比較"_sj, "?と,?で"_sj, 373, CmdCompare},
    {"出現回数"_sj, "?で,?の"_sj, 410, CmdOccurrences},
    {"区切る"_sj, "?を,?で"_sj, 36, CmdSplit},
    {"段落を切り出す"_sj, "?から,?番目の"_sj, 214, CmdParagraph},
    {"切り取る"_sj, "?の,?までを"_sj, 99, CmdCut},
    {"判別して切り取る"_sj, "?の,?までを,?で"_sj, 279, CmdCutEscaped},
    {"範囲を切り取る"_sj, "?の,?から,?までの"_sj, 266, CmdCutRange},
    {"左端を切り取る"_sj, "?から,?文字"_sj, 277, CmdCutLeft},
    {"右端を切り取る"_sj, "?から,?文字"_sj, 278, CmdCutRight},
    {"前後の空白削除"_sj, "?の"_sj, 72, CmdTrim},
    {"トリム"_sj, "?を"_sj, 72, CmdTrim},
    {"右端削除"_sj, "?から,?文字"_sj, 171, CmdDropRight},
    {"左端削除"_sj, "?から,?文字"_sj, 172, CmdDropLeft},
};

}  // namespace

std::span<const TRow> StringLibrary() { return kStringRows; }

}  // namespace kiru
