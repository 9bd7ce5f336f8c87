/*
 * Produces the keystream behind TCipher and applies it. The constructor fills the 624-word MT19937
 * state from kScrambleSeed. NextByte regenerates that state each time all 624 words are used, and
 * returns the top byte of each tempered word. Scramble XORs byte i with key byte i modulo the key
 * length and with the next keystream byte.
 */
#include "system/scramble.h"

#include "core/sjis.h"

namespace kiru {

std::string_view DefaultScrambleKey() { return "きるねカギKiru26!"_sj; }
std::string_view EntryScrambleKey() { return "はこづめ★@#%&+="_sj; }
std::string_view FileScrambleKey() { return "暗号鍵キルネFileKey-2026/x9Zq"_sj; }

TCipher::TCipher(std::string b) : bytes(std::move(b)) {
  mt_[0] = kScrambleSeed & 0x7FFFFFFFu;
  // Each word comes only from the low byte of the word before it, times 69069.
  for (std::size_t i = 1; i < mt_.size(); ++i) mt_[i] = (mt_[i - 1] & 0xFFu) * 69069u;
}

void TCipher::Regenerate() {
  constexpr std::size_t n = 624, m = 397;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t y = (mt_[i] & 0x80000000u) | (mt_[(i + 1) % n] & 0x7FFFFFFFu);
    mt_[i] = mt_[(i + m) % n] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }
  next_ = 0;
}

std::uint8_t TCipher::NextByte() {
  if (next_ >= mt_.size()) Regenerate();
  std::uint32_t y = mt_[next_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return static_cast<std::uint8_t>(y >> 24);
}

void TCipher::Scramble(std::string_view key) {
  if (key.empty()) key = DefaultScrambleKey();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // XOR is its own inverse, so a fresh keystream with the same key restores the bytes.
    auto b = static_cast<std::uint8_t>(bytes[i]) ^ static_cast<std::uint8_t>(key[i % key.size()]) ^ NextByte();
    bytes[i] = static_cast<char>(b);
  }
}

}  // namespace kiru
