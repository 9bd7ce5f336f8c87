// The source normaliser: full-width symbols, digits and letters outside
// strings become ASCII, Japanese brackets become the two string
// delimiters, comments are removed, and every line break outside a string
// is followed by the number of the line it ends and ":".
#include <array>
#include <charconv>

#include "kiru_base.h"

namespace kiru {

namespace {

// The character map: a replacement text for each one- or two-byte
// character that has one.
class CharMap {
 public:
  // Each entry takes the next slot of texts_ and stores that slot in index_, so a later entry for
  // the same code replaces an earlier one. Slots are kept in one byte, so the table must stay
  // under 256 texts. It holds 45 pairs, 10 digits, 52 letters and the empty slot 0, which makes
  // 108.
  CharMap() {
    const std::string_view pairs[][2] = {
        {"！"_sj, "!"}, {"”"_sj, "\""}, {"＃"_sj, "#"},  {"＄"_sj, "$"},  {"％"_sj, "%"},  {"＆"_sj, "&"},
        {"’"_sj, "'"},  {"※"_sj, "'"},  {"（"_sj, "("},  {"）"_sj, ")"},  {"＝"_sj, "="},  {"－"_sj, "-"},
        {"＾"_sj, "^"}, {"～"_sj, "~"}, {"￥"_sj, "\\"}, {"｜"_sj, "|"},  {"｛"_sj, "{"},  {"｝"_sj, "}"},
        {"＠"_sj, "@"}, {"‘"_sj, "`"},  {"；"_sj, ";"},  {"："_sj, ":"},  {"＋"_sj, "+"},  {"＊"_sj, "*"},
        {"／"_sj, "/"}, {"×"_sj, "*"},  {"÷"_sj, "/"},   {"？"_sj, "?"},  {"＿"_sj, "_"},  {"＜"_sj, "<"},
        {"＞"_sj, ">"}, {"≠"_sj, "<>"}, {"≦"_sj, "<="},  {"≧"_sj, ">="},  {"，"_sj, ","},  {"．"_sj, "."},
        {"　"_sj, " "}, {"、"_sj, ","}, {"。"_sj, ";"},  {"「"_sj, "\""}, {"」"_sj, "\""}, {"『"_sj, "`"},
        {"』"_sj, "`"}, {"\xA2", "\""}, {"\xA3", "\""},
    };
    for (auto& p : pairs) Put(p[0], std::string(p[1]));
    // Two-byte codes 0x824F to 0x8258 become '0' to '9'. For example, 0x8251 becomes "2".
    for (int i = 0; i < 10; ++i) Put2(0x824F + i, std::string(1, static_cast<char>('0' + i)));
    for (int i = 0; i < 26; ++i) {
      // Lower-case letters run from 0x8281 and upper-case letters from 0x8260, so 0x8283 gives "c"
      // and 0x8262 gives "C".
      Put2(0x8281 + i, std::string(1, static_cast<char>('a' + i)));
      Put2(0x8260 + i, std::string(1, static_cast<char>('A' + i)));
    }
  }
  // The replacement of the character at p (len bytes), or null.
  const std::string* Map(const char* p, std::size_t len) const {
    // A two-byte character is keyed as lead byte times 256 plus trail byte, and a one-byte
    // character by its own value. Every key fits in 16 bits, which is why index_ has 65536 slots.
    unsigned code = len == 2 ? (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1])
                             : static_cast<unsigned char>(p[0]);
    // Slot 0 is the empty text placed in texts_ at construction, so an index of 0 means the
    // character has no replacement.
    std::uint8_t i = index_[code];
    return i ? &texts_[i] : nullptr;
  }

 private:
  void Put(std::string_view from, std::string to) {
    unsigned code = from.size() == 2 ? (static_cast<unsigned char>(from[0]) << 8) | static_cast<unsigned char>(from[1])
                                     : static_cast<unsigned char>(from[0]);
    Put2(code, std::move(to));
  }
  void Put2(unsigned code, std::string to) {
    texts_.push_back(std::move(to));
    // The narrowing to one byte is only correct while texts_ holds fewer than 256 entries.
    index_[code] = static_cast<std::uint8_t>(texts_.size() - 1);
  }
  std::array<std::uint8_t, 65536> index_{};
  std::vector<std::string> texts_{std::string()};
};

const CharMap& Map() {
  // Built once, on the first call, and shared by Convert and Normalise.
  static const CharMap map;
  return map;
}

}  // namespace

// Maps every character, including those inside strings and comments, which Normalise leaves as
// they are. For example, "１＋２" becomes "1+2".
std::string TKiruBase::Convert(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* e = p + text.size();
  while (p < e) {
    std::size_t n = CharLen(p, e);
    if (const std::string* m = Map().Map(p, n))
      out += *m;
    else
      out.append(p, n);
    p += n;
  }
  return out;
}

void TKiruBase::Normalise(std::string& text) {
  const char* const begin = text.data();
  const char* p = begin;
  const char* const e = begin + text.size();
  std::string out;
  // The extra room is for the "N:" prefix added after each line break.
  out.reserve(text.size() + text.size() / 8 + 16);
  bool inDq = false, inBq = false, inBrace = false, inLine = false;
  int line = 1;
  // Each opening of a string or brace comment records the position just after its delimiter and
  // its line, for the error excerpt.
  const char* dqPos = begin;
  int dqLine = 1;
  const char* bqPos = begin;
  int bqLine = 1;
  const char* bracePos = begin;
  int braceLine = 1;
  char numBuf[16];

  while (p < e) {
    std::size_t n = CharLen(p, e);
    const char* c = p;
    p += n;
    const std::string* mapped = Map().Map(c, n);
    // The switch looks at the mapped text, so 「 and 」 are handled as '"', and ※ and ’ as the
    // line-comment quote.
    std::string_view m = mapped ? std::string_view(*mapped) : std::string_view(c, n);
    bool inString = inDq || inBq;
    bool inComment = inBrace || inLine;
    // Inside strings and comments the original bytes are kept; only code outside them is mapped.
    std::string_view app = (!inString && !inComment) ? m : std::string_view(c, n);
    char first = m[0];
    switch (first) {
      case '\r': {
        if (p < e && *p == '\n') ++p;
        if (inString) {
          out += "\r\n";
        } else {
          out += "\r\n";
          auto r = std::to_chars(numBuf, numBuf + sizeof numBuf, line);
          out.append(numBuf, r.ptr);
          out += ':';
        }
        // A line comment ends at the break, but a brace comment does not.
        inLine = false;
        ++line;
        break;
      }
      case '"':
        // Inside a backquote string a double quote is plain text. Inside a comment it is dropped.
        if (inBrace || inLine || inBq) {
          if (inBq) out.append(app);
        } else {
          inDq = !inDq;
          // Both 「 and 」 come out as the same '"', so the pair is just an opening and a closing
          // toggle.
          out += '"';
          dqPos = p;
          dqLine = line;
        }
        break;
      case '\'':
        // Outside strings and brace comments, a quote starts a comment to the end of the line.
        if (!inString && !inBrace)
          inLine = true;
        else if (!inComment)
          out.append(app);
        break;
      case '/':
        // The second slash is consumed, so "//" starts a line comment just as the quote does.
        if (!inString && !inBrace && p < e && *p == '/') {
          ++p;
          inLine = true;
        } else if (!inComment) {
          out.append(app);
        }
        break;
      case '\\':
        if (inComment) break;
        // Inside a double-quoted string, the backslash and the whole next character are copied
        // unmapped, so an escaped quote does not close the string.
        if (inDq) {
          out += '\\';
          // A line break after the backslash is left to the line-break
          // case, so the line count still advances.
          if (p < e && *p != '\r') {
            std::size_t k = CharLen(p, e);
            out.append(p, k);
            p += k;
          }
        } else {
          out.append(app);
        }
        break;
      case '`': {
        if (inBrace || inLine || inDq) {
          if (inDq) out.append(app);
          break;
        }
        bool doubled = false;
        if (p < e) {
          std::size_t k = CharLen(p, e);
          const std::string* m2 = Map().Map(p, k);
          char f2 = m2 ? (*m2)[0] : *p;
          // The check uses the mapped next character, so 『』 counts as a doubled backquote and
          // becomes "``" without toggling, just as "``" does.
          if (f2 == '`') {
            doubled = true;
            p += k;
          }
        }
        if (doubled) {
          out += "``";
        } else {
          inBq = !inBq;
          out += '`';
        }
        bqPos = p;
        bqLine = line;
        break;
      }
      case '{':
      case '}':
        // Braces are never copied to the output. They do not nest, so in "{a{b}c}" the first '}'
        // ends the comment.
        if (inString || inLine) {
          if (inString) out.append(app);
          break;
        }
        inBrace = first == '{';
        bracePos = p;
        braceLine = line;
        break;
      default:
        if (!inComment) out.append(app);
        break;
    }
  }

  // Reports an error with up to 20 bytes of text starting at the recorded position.
  auto fail = [&](std::string_view fmt, const char* at, int atLine) {
    pos = Cur();
    lineNo = atLine;
    std::string excerpt(at, static_cast<std::size_t>(e - at) < 20 ? static_cast<std::size_t>(e - at) : 20);
    std::string msg = MakeErrorMessage(fmt);
    msg += "『"_sj;
    msg += excerpt;
    msg += "』の近く"_sj;
    throw EKiru(msg);
  };
  // An open brace comment is reported before an open string. The text is replaced only when no
  // check fails.
  if (inBrace) fail("{ }が対応していません。"_sj, bracePos, braceLine);
  if (inDq) fail("「」または\"\"が対応していません。"_sj, dqPos, dqLine);
  if (inBq) fail("『』または''''が対応していません。"_sj, bqPos, bqLine);
  text = std::move(out);
}

}  // namespace kiru
