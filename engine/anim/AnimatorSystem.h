#pragma once
// AnimatorSystem: steps the scene's animators and then its procedural posers, once per frame
// in the SceneSystem Update hook (after every Update and the routines, before LateUpdate), so
// LateUpdate code (cameras) sees this frame's pose. AnimatePhysics animators step in each
// fixed step instead, UnscaledTime ones by real time. Figures are not posed while the scene is
// not presented (Scene::presented).

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Animator;
class ProceduralHumanoid;
class Scene;

class AnimatorSystem : public SceneSystem {
 public:
  explicit AnimatorSystem(Scene& scene) : scene_(scene) {}

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Add(ProceduralHumanoid& poser);
  void Remove(ProceduralHumanoid& poser);
  const std::vector<Animator*>& animators() const { return animators_; }

  void FixedStep(float fixedDeltaTime) override;
  void Update(float deltaTime) override;
  void SceneClosing() override;

 private:
  Scene& scene_;
  std::vector<Animator*> animators_;
  std::vector<ProceduralHumanoid*> posers_;
  // The steps' snapshots, kept for their storage.
  std::vector<Ref<Animator>> animatorSnapshot_;
  std::vector<Ref<ProceduralHumanoid>> poserSnapshot_;
};

}  // namespace engine
