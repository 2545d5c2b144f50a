#pragma once
// RandomPoolUtils: the weighted draw over a pool of RandomPoolElement entries.
//
//   std::vector<DifficultyPoolElem> pool = levelDef.difficulties;
//   int difficulty = RandomPoolUtils::DrawElementFromPool(random, pool);   // 1 draw
//
// With total = the sum of all weights, one draw r = Next(0, total + 1) picks among total + 1
// outcomes; walking the pool in order with a running sum of the positive weights, the first
// entry whose running sum reaches r wins. So the first positive entry of weight w1 wins
// outcomes 0..w1 and every later one exactly its weight. An empty pool, or one without a
// positive weight, gives ET{} (0, or no object). Weights that sum below -1 are broken data
// and throw std::invalid_argument from the generator.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/foundation/RandomExtensions.h"
#include "game/foundation/RandomPoolElement.h"

namespace game {

class RandomPoolUtils {
 public:
  template <class RET, class ET = std::remove_cvref_t<decltype(std::declval<RET&>().element)>,
            RandomGenerator R>
  static ET DrawElementFromPool(R& random, const std::vector<RET>& pool) {
    const int64_t total = getPoolMaxValue(pool);
    if (total >= std::numeric_limits<int32_t>::max()) {
      throw std::out_of_range("DrawElementFromPool: the pool's weights sum past 2^31 - 2");
    }
    const int64_t r = random.Next(0, static_cast<int32_t>(total + 1));
    int64_t s = 0;
    for (const RET& entry : pool) {
      if (entry.weight < 1) continue;
      s += entry.weight;
      if (s >= r) return entry.element;
    }
    return ET{};
  }

 private:
  // The sum of every entry's weight, zero and negative ones included.
  template <class RET>
  static int64_t getPoolMaxValue(const std::vector<RET>& pool) {
    int64_t total = 0;
    for (const RET& entry : pool) total += entry.weight;
    return total;
  }
};

}  // namespace game
