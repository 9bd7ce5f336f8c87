// Fuzz target: the character-aware text helpers and the Japanese code
// conversions, with the properties they promise. The input is cut into a
// text, a needle, a replacement, two numbers and a rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/japanese.h"
#include "text/text_helpers.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void CheckHelpers(const std::string& text, const std::string& needle, const std::string& repl, std::int64_t start,
                  std::int64_t count) {
  using namespace kiru;
  std::size_t chars = CharCount(text);
  Check(chars <= text.size() && (chars > 0) == !text.empty(), "CharCount");
  Check(CharSlice(text, 1, static_cast<std::int64_t>(chars)) == text, "CharSlice of the whole text");
  Check(Contains(text, CharSlice(text, start, count)), "CharSlice gives a part of the text");
  std::size_t at = FindFrom(needle, text, start);
  Check(at == 0 || std::string_view(text).substr(at - 1, needle.size()) == needle, "FindFrom finds the needle");
  std::size_t aligned = FindAligned(text, needle);
  Check(aligned == std::string::npos || text.compare(aligned, needle.size(), needle) == 0, "FindAligned");
  std::size_t charAt = CharIndexOf(needle, text);
  Check(charAt <= chars, "CharIndexOf");
  std::string once = ReplaceText(text, needle, repl, false);
  std::string all = ReplaceText(text, needle, repl, true);
  if (needle.empty() || aligned == std::string::npos) Check(once == text && all == text, "ReplaceText without a match");
  auto [before, rest] = CutAtDelimiter(needle, text);
  Check(before == text || before + needle + rest == text, "CutAtDelimiter keeps the text");
  Check(Contains(text, TrimWhiteSpace(text)), "TrimWhiteSpace gives a part of the text");
  ReadIntegerText(text, -1);
}

// One trip through another code turns the characters without a form there
// into their replacement; what comes back must survive further trips as is.
// ESC is left out of the trips: in JIS it starts the switches between sets.
void CheckCodes(const std::string& text) {
  using namespace kiru;
  std::string plain = text;
  std::erase(plain, '\x1b');
  std::string viaJis = JisToSjis(SjisToJis(plain));
  Check(JisToSjis(SjisToJis(viaJis)) == viaJis, "Shift_JIS -> JIS -> Shift_JIS");
  std::string viaEuc = EucToSjis(SjisToEuc(plain));
  Check(EucToSjis(SjisToEuc(viaEuc)) == viaEuc, "Shift_JIS -> EUC-JP -> Shift_JIS");
  // JIS has no half-width katakana (they become full-width), so the direct
  // steps between JIS and EUC-JP are compared on a text that came through JIS.
  Check(JisToEuc(SjisToJis(viaJis)) == SjisToEuc(viaJis), "JIS -> EUC-JP");
  Check(EucToJis(SjisToEuc(viaJis)) == SjisToJis(viaJis), "EUC-JP -> JIS");
  Check(Base64Decode(Base64Encode(text)) == text, "Base64 round trip");
  DetectJapaneseCode(text);
  for (int target : {kCodeJis, kCodeEuc, kCodeSjis}) ConvertJapaneseCode(text, target);
  JisToSjis(text);
  JisToEuc(text);
  EucToSjis(text);
  EucToJis(text);
}

void CheckMappings(const std::string& text) {
  using namespace kiru;
  WidthToHalf(text);
  WidthToFull(text);
  AlnumToHalf(text);
  ToHiragana(text);
  ToKatakana(text);
  ToUpperCase(text);
  ToLowerCase(text);
  DecodeMimeHeader(EncodeMimeHeader(text));
  DecodeMimeHeader(text);
  CutAtNonText(text);
  FirstIsUpper(text);
  FirstIsDigit(text);
  IsNumeral(text);
  FirstIsFullWidth(text);
  FirstIsHiragana(text);
  FirstIsKatakana(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string needle = in.ConsumeRandomLengthString(16);
  std::string repl = in.ConsumeRandomLengthString(16);
  auto start = in.ConsumeIntegral<std::int64_t>();
  auto count = in.ConsumeIntegral<std::int64_t>();
  std::string text = in.ConsumeRemainingBytesAsString();
  CheckHelpers(text, needle, repl, start, count);
  CheckCodes(text);
  CheckMappings(text);
  kiru::Base64Decode(needle + text);
  return 0;
}
