#pragma once
// RandomState: the complete state of one SeededRandom as opaque bytes
// (RandomExtensions::Save / Restore). Only this program reads the bytes.

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

struct RandomState {
  std::vector<uint8_t> State;

  explicit RandomState(std::vector<uint8_t> state) : State(std::move(state)) {}
};

}  // namespace game
