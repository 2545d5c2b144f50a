#include "game/ui/UIMenuAnimations.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {

engine::AnimationClip& Clip(engine::AssetDb& assets, const char* name, engine::AnimationCurve alpha,
                            engine::AnimationCurve scale) {
  auto clip = std::make_unique<engine::AnimationClip>(name);
  clip->SetCurve("", "CanvasGroup", "alpha", std::move(alpha));
  clip->SetCurve("", "Transform", "localScale.x", scale);
  clip->SetCurve("", "Transform", "localScale.y", std::move(scale));
  return assets.Add(name, std::move(clip));
}

}  // namespace

engine::AnimatorController& MenuAnimatorController(engine::AssetDb& assets) {
  if (auto* made = assets.Find<engine::AnimatorController>(kMenuAnimatorName)) return *made;
  // Scale in with an overshoot: 0.9 -> 1.03 at two thirds -> 1.
  engine::AnimationCurve popIn(
      {{0.0f, 0.9f, 0.0f, 1.2f}, {0.13f, 1.03f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}});
  // One screen gives way to the next: the one leaving is mostly gone before the one coming
  // shows (it stays clear for its first 0.05 s), so their texts never lie over each other.
  engine::AnimationClip& show =
      Clip(assets, "UI/MenuShow",
           engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                   {0.05f, 0.0f, 0.0f, 0.0f},
                                   {0.17f, 1.0f, 0.0f, 0.0f}}),
           std::move(popIn));
  // Fast at first: about half gone after a third of its time.
  engine::AnimationClip& hide =
      Clip(assets, "UI/MenuHide", engine::AnimationCurve({{0.0f, 1.0f, 0.0f, -14.0f},
                                                          {0.1f, 0.0f, 0.0f, 0.0f}}),
           engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 0.1f, 0.95f));
  auto controller = std::make_unique<engine::AnimatorController>(kMenuAnimatorName);
  controller->AddParameter("Show", engine::AnimatorControllerParameterType::Trigger);
  controller->AddParameter("Hide", engine::AnimatorControllerParameterType::Trigger);
  // A menu's animator starts again at its default state each time the menu is switched on,
  // so the default is the showing move.
  controller->AddState("Shown", &show);
  controller->AddState("Hidden", &hide);
  controller->AddAnyStateTransition("Shown").When("Show").Duration(0.0f);
  controller->AddAnyStateTransition("Hidden").When("Hide").Duration(0.0f);
  return assets.Add(kMenuAnimatorName, std::move(controller));
}

engine::Animator& AnimatorOn(engine::GameObject& go, engine::AnimatorController& controller) {
  auto& animator = go.AddComponent<engine::Animator>();
  animator.runtimeAnimatorController = &controller;
  animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  return animator;
}

engine::AnimatorController& TwoFlagAnimator(engine::AssetDb& assets, const char* name,
                                            FlagLook first, FlagLook second, FlagLook rest,
                                            float duration) {
  if (auto* made = assets.Find<engine::AnimatorController>(name)) return *made;
  auto controller = std::make_unique<engine::AnimatorController>(name);
  controller->AddParameter(first.flag, engine::AnimatorControllerParameterType::Bool);
  controller->AddParameter(second.flag, engine::AnimatorControllerParameterType::Bool);
  controller->AddState(rest.state, rest.clip);
  controller->AddState(first.state, first.clip);
  controller->AddState(second.state, second.clip);
  for (const char* from : {rest.state, second.state}) {
    controller->AddTransition(from, first.state).When(first.flag).Duration(duration);
  }
  for (const char* from : {rest.state, first.state}) {
    controller->AddTransition(from, second.state)
        .When(second.flag)
        .WhenNot(first.flag)
        .Duration(duration);
  }
  for (const char* from : {first.state, second.state}) {
    controller->AddTransition(from, rest.state)
        .WhenNot(first.flag)
        .WhenNot(second.flag)
        .Duration(duration);
  }
  return assets.Add(name, std::move(controller));
}

}  // namespace game
