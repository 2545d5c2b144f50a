#pragma once
// The process-wide generator for cosmetic draws that must not follow the round's seed (plank
// jitter, AI look-ups, delays). Seeded from the clock at first use. Main thread only.

#include "game/foundation/SeededRandom.h"

namespace game {

inline SeededRandom& GlobalRandom() {
  static SeededRandom random;
  return random;
}

}  // namespace game
