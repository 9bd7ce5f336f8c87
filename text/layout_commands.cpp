// Line wrapping with the line-start rule, the HTML tag commands and the
// binary buffer commands, which see a variable's value as bytes.
#include "text/layout_commands.h"

#include <cstdint>
#include <cstring>

#include "core/sjtext.h"
#include "text/japanese.h"
#include "text/text_helpers.h"

namespace kiru {

namespace {

// Replaces それ's value but keeps its tag.
void SetSoreValueOnly(TKiruBase& k, std::string s) { k.SetSore(Val{std::move(s), k.sore->tag}); }

// ------------------------------------------------------------ line wrapping

struct Wrapper {
  // Widths and columns are counted in bytes. i is the reading offset into text, and column is the
  // width already used on the current output line.
  std::string_view text, forbidden;
  std::int64_t width, tab;
  std::size_t i = 0;
  std::int64_t column = 0;
  std::string out;

  // Closes the line, pulling up one forbidden character at the reading
  // position first; true when a character was pulled up.
  bool Break() {
    bool pulled = false;
    // A character pulled up goes onto the closing line even if that line already reached width, so
    // a line can end up to two bytes over width.
    if (!forbidden.empty() && i < text.size()) {
      std::size_t next = CharStep(text, i);
      if (FindAligned(forbidden, text.substr(i, next - i)) != std::string_view::npos) {
        out.append(text.substr(i, next - i));
        i = next;
        pulled = true;
      }
    }
    out += "\r\n";
    column = 0;
    return pulled;
  }

  // A pair of break bytes (CR LF, LF CR, CR CR or LF LF) counts as one break and becomes CR LF.
  // Break may then pull up a forbidden character that follows the break.
  void TakeLineEnd() {
    ++i;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
    Break();
  }

  void TakeChar() {
    std::size_t next = CharStep(text, i);
    char c = text[i];
    if (c == '\r' || c == '\n') return TakeLineEnd();
    out.append(text.substr(i, next - i));
    // A tab adds the full tab count rather than moving to the next tab stop.
    column += next - i == 2 ? 2 : c == '\t' ? tab : 1;
    i = next;
  }

  void Run() {
    while (i < text.size()) {
      bool wide = CharStep(text, i) - i == 2;
      // With width 10 and column 9, a double-byte character breaks first because 11 > 10, but a
      // single byte still fits. At column 10 both kinds break.
      if ((wide && column + 2 > width) || (!wide && column >= width)) {
        // If the pulled character was the last one, the loop stops and the output ends with CR LF.
        if (Break() && i >= text.size()) break;
      }
      if (i < text.size()) TakeChar();
    }
  }
};

void CmdWrap(TKiruBase& k, THashNode*) {
  // Width is popped before text, the reverse of the pattern's order. A width of 0 or less returns
  // the text unchanged.
  std::int64_t width = ToInt64(k.PopNumber());
  std::string text = k.PopEvaluated().s;
  if (width <= 0) return k.SetSoreText(std::move(text));
  const THashNode* tab = k.tabCount;
  // Both settings come from the writable rows at the end of kLayoutRows. Without the forbidden
  // list nothing is pulled up, and without the tab count a tab counts 8.
  const THashNode* forbidden = k.words.FindExact("禁則処理の行頭禁止文字"_sj);
  Wrapper w{text,  forbidden ? std::string_view(forbidden->Value()) : std::string_view(),
            width, tab ? ToInt64(tab->Number()) : 8,
            0,     0,
            {}};
  // The extra eighth leaves room for the CR LFs that are added.
  w.out.reserve(text.size() + text.size() / 8);
  w.Run();
  k.SetSoreText(std::move(w.out));
}

// ------------------------------------------------------------ tags

void CmdRemoveTags(TKiruBase& k, THashNode*) {
  std::string source = k.PopEvaluated().s;
  // CharStep steps over whole double-byte characters, so a trail byte equal to '<' or '>' never
  // opens or closes a tag. An unclosed '<' drops the rest of the text. A stray '>' is dropped as
  // well.
  std::string_view text = Trim(source);
  std::string out;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = CharStep(text, i);
    char c = text[i];
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag) {
      out.append(text.substr(i, next - i));
    }
    i = next;
  }
  k.SetSoreText(std::move(out));
}

// Offset of the first opener ("<name" or "</name") in folded at or after
// from that a blank, "/" or ">" follows; npos when none.
std::size_t FindTag(std::string_view folded, std::string_view opener, std::size_t from) {
  // Requiring a blank, '/' or '>' after the opener keeps "<b" from matching "<br". An opener at
  // the very end of the text never matches.
  for (std::size_t at = FindAligned(folded, opener, from); at != std::string_view::npos;
       at = FindAligned(folded, opener, at + 1)) {
    std::size_t after = at + opener.size();
    if (after < folded.size()) {
      unsigned char c = static_cast<unsigned char>(folded[after]);
      if (c <= ' ' || c == '/' || c == '>') return at;
    }
  }
  return std::string_view::npos;
}

// The elements named name, each followed by CR LF. Names are compared in
// lower case (full-width letters too) on a folded copy of the source, whose
// offsets are those of the source.
std::string ExtractTags(std::string_view source, std::string_view name) {
  // Accepts a name written as "<p>" as well as "p".
  if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
  std::string folded = ToLowerCase(source);
  // If lower-casing changed the length, offsets would no longer line up, so the source is used as
  // it is and matching becomes case-sensitive.
  if (folded.size() != source.size()) folded = source;
  std::string lower = ToLowerCase(name);
  std::string opener = "<" + lower, closer = "</" + lower;
  std::string out;
  for (std::size_t pos = 0;;) {
    std::size_t open = FindTag(folded, opener, pos);
    if (open == std::string_view::npos) break;
    std::size_t gt = source.find('>', open + opener.size());
    // The search stops when the opening tag's '>' is the last byte of the source, so such a tag is
    // not returned.
    if (gt == std::string_view::npos || gt + 1 >= source.size()) break;
    std::size_t end = gt;
    // The first closer after the opening tag ends the element. With no closer only the opening tag
    // is output, and a closer without '>' runs to the end of the source.
    std::size_t close = FindTag(folded, closer, gt + 1);
    if (close != std::string_view::npos) {
      end = source.find('>', close + closer.size());
      if (end == std::string_view::npos) end = source.size() - 1;
    }
    out.append(source.substr(open, end + 1 - open));
    out += "\r\n";
    pos = end;
  }
  return out;
}

void CmdExtractTags(TKiruBase& k, THashNode*) {
  // The name is popped before the source.
  std::string name = k.PopEvaluated().s;
  std::string source = k.PopEvaluated().s;
  k.SetSoreText(ExtractTags(source, name));
}

// ------------------------------------------------------------ binary buffers

// A variable whose bytes a command may change.
THashNode* WritableVariable(TKiruBase& k, THashNode* cmd, bool create) {
  // create is passed on to PopNode. A constant, a command or a read-only variable is an argument
  // error.
  THashNode* v = k.PopNode(create);
  if (v->kind != kVariable || v->readOnly) k.ArgError(cmd);
  return v;
}

void CmdAllocate(TKiruBase& k, THashNode* cmd) {
  // The size must lie in 0..kMaxTextBytes. Existing bytes are kept, the value is padded with zero
  // bytes or cut, and an empty variable becomes kTagS.
  long long size = ToInt64(k.PopNumber());
  THashNode* v = WritableVariable(k, cmd, true);
  if (size < 0 || size > static_cast<long long>(kMaxTextBytes)) k.ArgError(cmd);
  std::string value = v->TakeValue();
  value.resize(static_cast<std::size_t>(size), '\0');
  v->Set(std::move(value), v->tag == kTagEmpty ? kTagS : v->tag);
}

enum class Field { kChar, kByte, kWord, kDword, kInt, kText, kNone };

Field PopField(TKiruBase& k) {
  std::string name = k.PopEvaluated().s;
  // Field names match regardless of ASCII case, so "dword" is DWORD.
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static constexpr std::pair<std::string_view, Field> kNames[] = {
      {"CHAR", Field::kChar},   {"BYTE", Field::kByte}, {"WORD", Field::kWord},
      {"DWORD", Field::kDword}, {"INT", Field::kInt},   {"CHAR*", Field::kText},
  };
  for (auto [n, f] : kNames)
    if (name == n) return f;
  return Field::kNone;
}

std::size_t FieldWidth(Field f) {
  switch (f) {
    case Field::kWord: return 2;
    case Field::kDword:
    case Field::kInt: return 4;
    default: return 1;
  }
}

// Zero-based offset of byte position p when count bytes from there lie
// within a value of size bytes; the arithmetic cannot overflow.
bool FieldOffset(Num p, std::uint64_t count, std::size_t size, std::size_t& offset) {
  // Example: p = 3 and count = 4 give start 2. With size 6 the check 4 > 4 fails and the offset is
  // 2, but with size 5 the check 4 > 3 holds and the field is out of range.
  long long position = ToInt64(p);
  if (position < 1) return false;
  auto start = static_cast<std::uint64_t>(position - 1);
  if (start > size || count > size - start) return false;
  offset = static_cast<std::size_t>(start);
  return true;
}

std::uint32_t ReadLittleEndian(std::string_view bytes) {
  std::uint32_t v = 0;
  // Reads from the last byte back, so 34 12 gives 0x1234.
  for (std::size_t i = bytes.size(); i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

void CmdBinaryGet(TKiruBase& k, THashNode* cmd) {
  Field f = PopField(k);
  Num p = k.PopNumber();
  const THashNode* v = k.PopNode(false);
  // An unknown field name still pops all arguments and leaves それ unchanged.
  if (f == Field::kNone) return;
  // Positions below 1 are read from the first byte. CmdBinarySet does not clamp them and fails
  // instead.
  if (p < 1) p = 1;
  std::string_view value = v->Value();
  std::size_t at = 0;
  if (!FieldOffset(p, FieldWidth(f), value.size(), at)) k.ArgError(cmd);
  if (f == Field::kChar) return SetSoreValueOnly(k, std::string(value.substr(at, 1)));
  // The text runs from the position up to the first zero byte, or to the end of the value.
  if (f == Field::kText) {
    std::string_view rest = value.substr(at);
    return SetSoreValueOnly(k, std::string(rest.substr(0, rest.find('\0'))));
  }
  std::uint32_t bits = ReadLittleEndian(value.substr(at, FieldWidth(f)));
  // INT is sign-extended, so FF FF FF FF gives -1, while DWORD gives 4294967295.
  Num n = f == Field::kInt ? static_cast<Num>(static_cast<std::int32_t>(bits)) : static_cast<Num>(bits);
  SetSoreValueOnly(k, FormatNumber(n));
}

void CmdBinarySet(TKiruBase& k, THashNode* cmd) {
  Field f = PopField(k);
  Num p = k.PopNumber();
  THashNode* v = WritableVariable(k, cmd, false);
  // The value is popped after the variable, matching the pattern's order.
  Val value = k.PopEvaluated();
  if (f == Field::kNone) return;
  std::string bytes;
  if (f == Field::kText) {
    // The text is cut at its first zero byte and written with one terminating zero byte. The whole
    // of it must fit, because the buffer never grows.
    bytes = value.s.substr(0, value.s.find('\0')) + '\0';
  } else if (f == Field::kChar) {
    bytes.assign(1, value.s.empty() ? '\0' : value.s[0]);
  } else {
    // The low bytes are written in little-endian order, so 0x1234 as WORD writes 34 12. Negative
    // numbers go through two's complement, so -1 writes FF FF.
    auto bits = static_cast<std::uint64_t>(ToInt64(value.Number()));
    for (std::size_t i = 0; i < FieldWidth(f); ++i) bytes += static_cast<char>(bits >> (8 * i) & 0xFF);
  }
  std::size_t at = 0;
  std::string& target = v->MutableValue();
  // The write happens only after FieldOffset has checked that all bytes fit inside the current
  // value.
  if (!FieldOffset(p, bytes.size(), target.size(), at)) k.ArgError(cmd);
  std::memcpy(target.data() + at, bytes.data(), bytes.size());
}

// The rows marked kWritable, which have no handler, are settings with default values. CmdWrap
// reads them.
const TRow kLayoutRows[] = {
    {"行揃え"_sj, "?を,?バイトで"_sj, 412, CmdWrap},
    {"タグ削除"_sj, "?から"_sj, 100, CmdRemoveTags},
    {"タグ切り出し"_sj, "?から,?の"_sj, 101, CmdExtractTags},
    {"確保"_sj, "?に,?バイトを"_sj, 73, CmdAllocate},
    {"バイナリ取得"_sj, "?の,?を,?形式で"_sj, 415, CmdBinaryGet},
    {"バイナリ設定"_sj, "?を,?の,?に,?形式で"_sj, 416, CmdBinarySet},
    {"タブ文字の個数"_sj, "8", kWritable, nullptr, "表示命令や、行揃え命令での、タブ文字の個数を指定"_sj},
    {"禁則処理の行頭禁止文字"_sj, "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ"_sj, kWritable, nullptr,
     "行揃え命令などでの、禁則処理に使う文字"_sj},
};

}  // namespace

std::span<const TRow> LayoutLibrary() { return kLayoutRows; }

}  // namespace kiru
