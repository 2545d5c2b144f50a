#pragma once
// RandomExtensions: the draws the game makes with a generator the caller owns (the round's
// seeded one, or a clock-seeded one for cosmetic choices). Never touches any global generator.
// Each helper consumes an exact number of draws, documented per function, because a replayed
// seed must give the same course:
//
//   SeededRandom random(seed);
//   bool mirrored = RandomExtensions::Bool(random);                   // 1 draw
//   int difficulty = RandomExtensions::MinMax(random, 1, 3);          // 1 draw (0 if equal)
//   auto section = RandomExtensions::ListElem(random, sections);  // 0 draws for one entry
//   RandomState saved = RandomExtensions::Save(random);
//   SeededRandom again = RandomExtensions::Restore(saved);            // same next values
//
// The helpers take any generator with SeededRandom's three draws (tests pass scripted ones).

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "game/foundation/RandomState.h"
#include "game/foundation/SeededRandom.h"

namespace game {

template <class R>
concept RandomGenerator = requires(R& r, int32_t bound) {
  { r.Next() } -> std::convertible_to<int32_t>;
  { r.Next(bound, bound) } -> std::convertible_to<int32_t>;
  { r.NextDouble() } -> std::convertible_to<double>;
};

class RandomExtensions {
 public:
  // True when NextDouble() >= 0.5. 1 draw.
  template <RandomGenerator R>
  static bool Bool(R& random) {
    return random.NextDouble() >= 0.5;
  }

  // An integer between n1 and n2, both included, in either order: lo + Next() mod (hi-lo+1).
  // The modulo's small bias is accepted. 0 draws when n1 == n2, else 1.
  template <RandomGenerator R>
  static int32_t MinMax(R& random, int32_t n1, int32_t n2) {
    if (n1 == n2) return n1;
    const int64_t lo = n1 < n2 ? n1 : n2;
    const int64_t hi = n1 < n2 ? n2 : n1;
    const int64_t r = random.Next();
    return static_cast<int32_t>(lo + r % (hi - lo + 1));
  }

  // min + (max - min) * NextDouble(), in double precision, rounded to float; max excluded (up
  // to rounding), and min > max works the other way round. 1 draw, also when min == max.
  template <RandomGenerator R>
  static float MinMax(R& random, float min, float max) {
    const double lo = min;
    const double hi = max;
    return static_cast<float>(lo + (hi - lo) * random.NextDouble());
  }

  // MinMax(random, 0, listCount - 1): 0 draws when listCount is 1, else 1.
  template <RandomGenerator R>
  static int32_t ListIndex(R& random, int32_t listCount) {
    return MinMax(random, 0, listCount - 1);
  }
  template <RandomGenerator R, class Collection>
  requires requires(const Collection& c) { c.size(); }
  static int32_t ListIndex(R& random, const Collection& collection) {
    return ListIndex(random, static_cast<int32_t>(collection.size()));
  }

  // The element at ListIndex(random, list). An empty list throws std::out_of_range (after its
  // one draw).
  template <RandomGenerator R, class T, class A>
  static T ListElem(R& random, const std::vector<T, A>& list) {
    const int32_t index = ListIndex(random, list);
    if (index < 0) throw std::out_of_range("ListElem: the list is empty");
    return list.at(static_cast<std::size_t>(index));
  }

  // The generator's complete state. 0 draws.
  static RandomState Save(const SeededRandom& random);
  // A new generator that goes on exactly where the saved one stood. Throws
  // std::invalid_argument when the state isn't one Save made.
  static SeededRandom Restore(const RandomState& state);
};

}  // namespace game
