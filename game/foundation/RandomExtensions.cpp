/*
 * Converts between a live SeededRandom and its RandomState; SeededRandom defines and checks the
 * bytes.
 */
#include "game/foundation/RandomExtensions.h"

namespace game {

RandomState RandomExtensions::Save(const SeededRandom& random) {
  return RandomState(random.SaveState());
}

SeededRandom RandomExtensions::Restore(const RandomState& state) {
  return SeededRandom::FromState(state.State);
}

}  // namespace game
