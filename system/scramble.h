// TCipher: the keyed scramble of packed archive entries and of the files of
// 暗号化して保存. It is obfuscation with keys built into the runtime, not
// encryption: anyone with the runtime can undo it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiru {

// The generator's fixed seed.
constexpr std::uint32_t kScrambleSeed = 0x4B52554E;

// The built-in keys (Shift_JIS). The same key undoes what it did.
std::string_view DefaultScrambleKey();  // Scramble with an empty key
std::string_view EntryScrambleKey();    // archive entries whose flag is 1
std::string_view FileScrambleKey();     // 暗号化して保存 and 暗号解除して読込

// A byte block with its own keystream generator, seeded from the fixed seed
// when the object is made: each block scrambled or unscrambled by a new
// object starts the keystream from the beginning.
class TCipher {
 public:
  explicit TCipher(std::string bytes = {});

  std::string bytes;

  // XORs every byte with the key (repeated) and the next generator byte; the
  // same call on the result, by a new object with the same key, restores it.
  void Scramble(std::string_view key = {});

 private:
  // MT19937 with the runtime's own seeding (each word from the low byte of
  // the one before it).
  std::array<std::uint32_t, 624> mt_{};
  std::size_t next_ = 624;
  std::uint8_t NextByte();
  void Regenerate();
};

}  // namespace kiru
