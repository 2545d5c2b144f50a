#pragma once
// UIPressBounce: a button's answer to the finger. Pressed, the element dips to `pressedScale`
// at once; let go, it springs back with a slight overshoot (about 0.2 s, real time, so a
// slowed or paused round does not stretch it). It leaves the scale alone while something
// else (an Animator) drives it, and takes the scale it leaves as the one to spring back to.
//
//   rt.gameObject().AddComponent<game::UIPressBounce>().target = &button;

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Selectable;
}

namespace game {

class UIPressBounce : public engine::Behaviour {
 public:
  engine::Ref<engine::Selectable> target;
  float pressedScale = 0.92f;

  void Update() override;
  static void Reflect(engine::Fields<UIPressBounce>& f);

 private:
  bool started_ = false;
  float rest_ = 1.0f;      // the scale when not pressed
  float scale_ = 1.0f;     // the factor last written
  float velocity_ = 0.0f;  // of the spring, per second
};

}  // namespace game
