#pragma once
// LoosePlank: a plank thrown off a runner's stack. It flies and lands; once it has lain still
// for a moment its body is taken away and it stays where it came to rest as a fixed obstacle,
// on the layer named restLayerName when the project has one. Piles of planks at the finish
// then cost nothing to simulate, instead of keeping one another awake for the rest of the
// round. (The course has flying planks pass through each other and land on resting ones: a
// thrown stack would otherwise start as a pile in the air.)

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class LoosePlank : public engine::Behaviour {
 public:
  float maxRestSpeed = 0.3f;         // units per second
  float maxRestAngularSpeed = 1.0f;  // radians per second
  float restDuration = 0.25f;        // seconds of game time below both speeds
  std::string restLayerName = "RestingDebris";

  void Awake() override;
  void FixedUpdate() override;
  bool resting() const { return !body_; }

  static void Reflect(engine::Fields<LoosePlank>& f);

 private:
  engine::Ref<engine::Rigidbody> body_;
  float still_ = 0.0f;
};

}  // namespace game
