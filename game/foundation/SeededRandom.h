#pragma once
// SeededRandom: the game's seeded pseudo-random generator. A generator made from a seed always
// yields the same sequence, on every platform and build: the round's course is drawn from one
// seeded per level, so a retried level is the same level.
//
//   SeededRandom random(levelSeed);
//   int32_t r = random.Next();            // 0 <= r < 2^31 - 1
//   int32_t d = random.Next(1, 7);        // 1 <= d < 7
//   double u = random.NextDouble();       // 0 <= u < 1
//
// Every call of Next(), Next(lo, hi) or NextDouble() consumes exactly one 64-bit output of
// the underlying xoshiro256** (seeded through SplitMix64), whatever its arguments: callers
// that replay a seed count draws as calls. SaveState/FromState copy the complete state.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace game {

class SeededRandom {
 public:
  explicit SeededRandom(int32_t seed);
  // Seeded from the clock and the system's entropy: for draws that need not repeat.
  SeededRandom();

  // A non-negative integer below 2,147,483,647.
  int32_t Next();
  // lo <= x < hi; lo when lo == hi. Throws std::invalid_argument when lo > hi.
  int32_t Next(int32_t lo, int32_t hi);
  // A value in [0, 1) with 53 random bits.
  double NextDouble();

  // The complete state as bytes (a tag, then the four state words, little-endian).
  std::vector<uint8_t> SaveState() const;
  // Rebuilds a generator from SaveState's bytes. Throws std::invalid_argument when the bytes
  // are not the state of a generator.
  static SeededRandom FromState(std::span<const uint8_t> bytes);

  bool operator==(const SeededRandom&) const = default;

 private:
  explicit SeededRandom(const std::array<uint64_t, 4>& state) : s_(state) {}
  uint64_t NextBits();

  std::array<uint64_t, 4> s_{};
};

}  // namespace game
