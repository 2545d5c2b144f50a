#pragma once
// PlayerAutopilot: the player's runner steers itself as in `stackbridge sim` (an AI's steering
// on the player's runner), for demos and recorded runs in a window. Each time the round enters
// the started state (the go, a revive) the current player's runner gets its pilot and runs;
// over the run-out it keeps building and is steered down the middle.
//
//   scene.CreateGameObject("Autopilot").AddComponent<game::PlayerAutopilot>().core = &core;

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class AI;
class CoreController;
class Player;

class PlayerAutopilot : public engine::Behaviour {
 public:
  engine::Ref<CoreController> core;

  void Update() override;

 private:
  engine::Ref<Player> piloted_;
  engine::Ref<AI> pilot_;
  bool wasStarted_ = false;
};

}  // namespace game
