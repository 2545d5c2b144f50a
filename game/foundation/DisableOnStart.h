#pragma once
// DisableOnStart: switches its own object off before the first frame. For things that help
// while a scene is put together (markers, guides, labels of spawn points) and must not show
// in the game.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class DisableOnStart : public engine::Behaviour {
 public:
  void Start() override { gameObject().SetActive(false); }
};

}  // namespace game
