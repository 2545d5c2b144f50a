#pragma once
// UIAnimatorLooks: shows what an animator's bool parameters say with plain switches and
// tints, for widgets whose state lives in animator parameters (a shop slot's "Unlocked",
// "Selected", "GachaOn"; a tab's "On"). Each frame, after the widgets set their parameters,
// every rule puts its objects on or off and its graphic's colour to match.
//
//   auto& looks = slot.AddComponent<game::UIAnimatorLooks>();
//   looks.animator = &slotAnimator;
//   looks.rules.push_back({.parameter = "Unlocked", .showWhenFalse = {&lockBadge}});
//   looks.rules.push_back({.parameter = "Selected", .tint = &frame, .onColor = gold,
//                          .offColor = white});

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Animator;
class Graphic;
}  // namespace engine

namespace game {

struct UIAnimatorLook {
  std::string parameter;
  std::vector<engine::Ref<engine::GameObject>> showWhenTrue;
  std::vector<engine::Ref<engine::GameObject>> showWhenFalse;
  engine::Ref<engine::Graphic> tint;
  engine::Color onColor = engine::Color::white;
  engine::Color offColor = engine::Color::white;

  static void Reflect(engine::Fields<UIAnimatorLook>& f);
};

class UIAnimatorLooks : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;
  std::vector<UIAnimatorLook> rules;

  void Apply();
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

  static void Reflect(engine::Fields<UIAnimatorLooks>& f);
};

// Switches its object off `seconds` of unscaled time after it was switched on (a flash that
// marks something for a moment).
class UIShowFor : public engine::Behaviour {
 public:
  float seconds = 1.0f;

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::Fields<UIShowFor>& f);

 private:
  double shownAt_ = 0.0;
};

}  // namespace game
