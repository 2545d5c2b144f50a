#pragma once
// The screens' show and hide moves: one animator controller shared by every menu, made
// once per asset database ("UI/MenuAnimator"). A shown menu scales in from 0.9 with a slight
// overshoot and fades in over 0.2 s; a hidden one fades out and shrinks a little over
// 0.15 s. Triggers "Show" and "Hide", as UIMenuBase drives them; the clips animate the
// menu's own CanvasGroup alpha and scale.

namespace engine {
class AnimatorController;
class AssetDb;
}  // namespace engine

namespace game {

inline constexpr const char* kMenuAnimatorName = "UI/MenuAnimator";

engine::AnimatorController& MenuAnimatorController(engine::AssetDb& assets);

}  // namespace game
