/*
 * Turns a seed, or saved bytes, into four state words and draws numbers from them. Each draw takes
 * one output of NextBits and scales it without platform-dependent rounding. Changing a constant, a
 * shift or the order of steps changes what existing seeds and saved states yield.
 */
#include "game/foundation/SeededRandom.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

namespace game {

namespace {

// "SBR1": marks the bytes as a generator state of this layout.
constexpr uint8_t kTag[4] = {'S', 'B', 'R', '1'};
constexpr std::size_t kStateBytes = sizeof kTag + 4 * sizeof(uint64_t);

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::array<uint64_t, 4> StateFromSeed(uint64_t seed) {
  std::array<uint64_t, 4> s{};
  // Each call advances the local copy of seed, so the four words differ.
  for (uint64_t& word : s) word = SplitMix64(seed);
  return s;  // SplitMix64 never gives four zero words in a row
}

// k must stay within 1 to 63: a shift by 64 is undefined.
constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

// Going through uint32_t stops sign extension: seed -1 becomes 0xFFFFFFFF, not 64 one bits.
SeededRandom::SeededRandom(int32_t seed)
    : s_(StateFromSeed(static_cast<uint64_t>(static_cast<uint32_t>(seed)))) {}

SeededRandom::SeededRandom() {
  std::random_device device;
  const uint64_t entropy = (uint64_t{device()} << 32) ^ device();
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  s_ = StateFromSeed(entropy ^ ticks);
}

uint64_t SeededRandom::NextBits() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] is overwritten below, as the result above is.
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int32_t SeededRandom::Next() {
  // The top 32 bits scaled onto [0, 2^31 - 1) by a multiply-shift: exact integer arithmetic,
  // so the bound holds on every platform.
  return static_cast<int32_t>(((NextBits() >> 32) * 2147483647ull) >> 32);
}

int32_t SeededRandom::Next(int32_t lo, int32_t hi) {
  if (lo > hi) {
    throw std::invalid_argument("SeededRandom::Next: lo (" + std::to_string(lo) +
                                ") must not be greater than hi (" + std::to_string(hi) + ")");
  }
  // Subtracting in 64 bits matters: the full int32_t span would overflow 32.
  const auto range = static_cast<uint64_t>(int64_t{hi} - int64_t{lo});  // below 2^32
  // For Next(1, 7) range is 6; top bits 0x80000000 give offset 3, so the draw is 4.
  const uint64_t offset = ((NextBits() >> 32) * range) >> 32;
  return static_cast<int32_t>(int64_t{lo} + static_cast<int64_t>(offset));
}

// A double holds 53 bits exactly, so the largest value is 1 - 2^-53 and never rounds up to 1.
double SeededRandom::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

std::vector<uint8_t> SeededRandom::SaveState() const {
  std::vector<uint8_t> bytes(std::begin(kTag), std::end(kTag));
  bytes.reserve(kStateBytes);
  for (uint64_t word : s_) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

SeededRandom SeededRandom::FromState(std::span<const uint8_t> bytes) {
  // The size is compared first, so std::equal never reads past a short span.
  if (bytes.size() != kStateBytes || !std::equal(std::begin(kTag), std::end(kTag), bytes.begin())) {
    throw std::invalid_argument("the bytes are not the state of a SeededRandom (" +
                                std::to_string(bytes.size()) + " bytes)");
  }
  std::array<uint64_t, 4> s{};
  std::size_t at = sizeof kTag;
  for (uint64_t& word : s) {
    // Widening before the shift is required, since a byte promotes only to int and shifts reach
    // 56.
    for (int i = 0; i < 8; ++i) word |= uint64_t{bytes[at++]} << (8 * i);
  }
  if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) {
    throw std::invalid_argument("an all-zero SeededRandom state never changes");
  }
  return SeededRandom(s);
}

}  // namespace game
