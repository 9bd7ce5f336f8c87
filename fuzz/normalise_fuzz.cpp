// Fuzz target: the normaliser on arbitrary bytes. An unterminated literal
// or comment is the program's error (EKiru); anything else must not fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/kiru_base.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kiru::fuzz::FuzzHost host;
  kiru::fuzz::FuzzPlatform platform;
  kiru::TKiruBase k(host, platform);
  k.scriptPath = "t.krn";
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    k.Normalise(text);
  } catch (const kiru::EKiru&) {
  }
  k.Convert(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
