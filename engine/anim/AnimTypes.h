#pragma once
// Registers the animation module's components and assets for content and cloning:
// AnimationClip, AnimatorController, Animator, ProceduralHumanoid, and the names of their
// enums. Call once at start-up (after RegisterRenderTypes).

namespace engine {

void RegisterAnimationTypes();

}  // namespace engine
