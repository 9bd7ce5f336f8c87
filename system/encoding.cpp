/*
 * Converts between CP932 and UTF-8 through iconv. Converter owns one descriptor and runs a whole
 * text through it. At each bad spot it calls a callback that sets the replacement and the number
 * of input bytes to skip. Each public function keeps its own thread_local Converter, so no
 * descriptor is shared between threads or between functions.
 */
#include "encoding.h"

#include <errno.h>
#include <iconv.h>

namespace kiru {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; on an invalid or unconvertible sequence calls onBad with
  // the offset and the byte count to skip, and continues.
  template <class OnBad>
  std::string Run(std::string_view in, OnBad onBad) {
    std::string out;
    // If the descriptor failed to open, the text comes back unconverted.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    // Clears any shift state left over from an earlier call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = static_cast<std::size_t>(dst - out.data());
      // A result other than -1 means all input was consumed. E2BIG grows the buffer and resumes;
      // any other error goes to onBad.
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2 + 16);
        continue;
      }
      std::size_t offset = in.size() - srcLeft;
      std::string replacement;
      std::size_t skip = onBad(offset, replacement);
      // A skip of 0 abandons the conversion, and the result is empty.
      if (skip == 0) return {};
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      // Makes room first, so that replace writes the replacement into spare buffer bytes at used.
      if (out.size() - used < replacement.size() + 16) out.resize(out.size() * 2 + replacement.size() + 16);
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t Utf8SequenceLength(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  thread_local Converter conv("UTF-8", "CP932");
  return conv.Run(sjis, [&](std::size_t offset, std::string& rep) {
    rep = "\xEF\xBF\xBD";
    unsigned char c = static_cast<unsigned char>(sjis[offset]);
    // Example: 0x82 followed by 0x20 is a lead byte without a valid trail byte, so only 0x82
    // becomes U+FFFD and the space still converts.
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead || offset + 1 >= sjis.size()) return std::size_t{1};
    // an unmapped character is skipped whole; a lead byte without a valid
    // trail byte alone, so the next character survives
    unsigned char t = static_cast<unsigned char>(sjis[offset + 1]);
    bool trail = t >= 0x40 && t <= 0xFC && t != 0x7F;
    return trail ? std::size_t{2} : std::size_t{1};
  });
}

bool Utf8ToSjisChecked(std::string_view utf8, std::string& out, std::size_t& badOffset) {
  thread_local Converter conv("CP932", "UTF-8");
  bool ok = true;
  out = conv.Run(utf8, [&](std::size_t offset, std::string&) {
    ok = false;
    badOffset = offset;
    return std::size_t{0};
  });
  return ok;
}

std::string Utf8ToSjisLossy(std::string_view utf8) {
  thread_local Converter conv("CP932", "UTF-8");
  return conv.Run(utf8, [&](std::size_t offset, std::string& rep) {
    rep = "?";
    // Skips the lead byte's whole UTF-8 sequence, so one unconvertible character gives one "?";
    // for example, 0xE3 gives 3.
    return Utf8SequenceLength(static_cast<unsigned char>(utf8[offset]));
  });
}

}  // namespace kiru
