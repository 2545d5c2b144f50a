#pragma once
// The screens' show and hide moves: one animator controller shared by every menu, made
// once per asset database ("UI/MenuAnimator"). A shown menu scales in from 0.9 with a slight
// overshoot over 0.2 s, fading in from 0.05 s to 0.17 s; a hidden one fades out (fast at
// first) and shrinks a little over 0.1 s, so a screen that replaces another shows once the
// other is mostly gone. Triggers "Show" and "Hide", as UIMenuBase drives them; the clips animate the
// menu's own CanvasGroup alpha and scale.

namespace engine {
class Animator;
class AnimationClip;
class AnimatorController;
class AssetDb;
class GameObject;
}  // namespace engine

namespace game {

inline constexpr const char* kMenuAnimatorName = "UI/MenuAnimator";

engine::AnimatorController& MenuAnimatorController(engine::AssetDb& assets);

// An animator on `go` playing `controller` on real time, as every piece of the interface moves:
// a paused or slowed game still animates its screens.
engine::Animator& AnimatorOn(engine::GameObject& go, engine::AnimatorController& controller);

// One look of a widget that two bools choose between: the state's name, the bool that selects
// it (none for the rest look) and its clip.
struct FlagLook {
  const char* state;
  const char* flag;
  engine::AnimationClip* clip;
};

// An animator of three looks ("name", made once per asset database): `first` while its bool is
// on, else `second` while its bool is on, else `rest`, the default. Each change blends over
// `duration` seconds.
engine::AnimatorController& TwoFlagAnimator(engine::AssetDb& assets, const char* name,
                                            FlagLook first, FlagLook second, FlagLook rest,
                                            float duration);

}  // namespace game
