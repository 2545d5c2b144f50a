#pragma once
// ScoreController: the round's score; tells the HUD on every increment.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/round/CoreBehaviour.h"

namespace game {

enum class ScoreType : int32_t { DEFAULT_SCORE = 0 };

// (increment, where it was scored, kind)
using ScoreEvent = engine::Event<int32_t, engine::Transform*, ScoreType>;

class ScoreController : public CoreBehaviour {
 public:
  ScoreEvent onScore;
  int64_t Score = 0;

  void Setup() { Score = 0; }
  void Reset() { Score = 0; }
  void IncScore(int64_t inc, engine::Transform* obj, ScoreType type) {
    Score += inc;
    onScore.Invoke(static_cast<int32_t>(inc), obj, type);
  }

  static void Reflect(engine::Fields<ScoreController>& f);
};

}  // namespace game
