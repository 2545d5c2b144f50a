#include "game/ui/UIMenuAnimations.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetDb.h"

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
  engine::AnimationClip& show =
      Clip(assets, "UI/MenuShow", engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 0.12f, 1.0f),
           std::move(popIn));
  engine::AnimationClip& hide =
      Clip(assets, "UI/MenuHide", engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 0.15f, 0.0f),
           engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 0.15f, 0.95f));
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

}  // namespace game
