#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralHumanoid.h"
#include "engine/core/Assert.h"
#include "engine/core/Guard.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}
void AnimatorSystem::Remove(Animator& animator) { std::erase(animators_, &animator); }
void AnimatorSystem::Add(ProceduralHumanoid& poser) {
  if (std::find(posers_.begin(), posers_.end(), &poser) == posers_.end()) posers_.push_back(&poser);
}
void AnimatorSystem::Remove(ProceduralHumanoid& poser) { std::erase(posers_, &poser); }

namespace {
// Animation events may enable, disable or destroy animators while the list is walked: step a
// snapshot and skip the ones that went away. The snapshot goes into `kept`, whose storage
// lasts from frame to frame; a step begun while another walks it (it is not empty then) takes
// its own.
template <class T, class Fn>
void StepAll(const std::vector<T*>& list, std::vector<Ref<T>>& kept, Fn&& fn) {
  std::vector<Ref<T>> own;
  std::vector<Ref<T>>& snapshot = kept.empty() ? kept : own;
  snapshot.assign(list.begin(), list.end());
  for (const Ref<T>& ref : snapshot) {
    T* item = ref.Get();
    if (item == nullptr || !item->isActiveAndEnabled()) continue;
    detail::Guarded("an animator step", item, [&] { fn(*item); });
  }
  snapshot.clear();
}
}  // namespace

void AnimatorSystem::FixedStep(float fixedDeltaTime) {
  SB_PROFILE_SCOPE("AnimatorSystem::FixedStep");
  StepAll(animators_, animatorSnapshot_, [&](Animator& a) {
    if (a.updateMode == AnimatorUpdateMode::AnimatePhysics) a.Advance(fixedDeltaTime);
  });
}

void AnimatorSystem::Update(float deltaTime) {
  SB_PROFILE_SCOPE("AnimatorSystem::Update");
  StepAll(animators_, animatorSnapshot_, [&](Animator& a) {
    if (a.updateMode == AnimatorUpdateMode::Normal) a.Advance(deltaTime);
    if (a.updateMode == AnimatorUpdateMode::UnscaledTime) a.Advance(Time::unscaledDeltaTime());
  });
  // A pose only moves the figure's parts, which nothing but drawing reads.
  if (scene_.presented())
    StepAll(posers_, poserSnapshot_, [&](ProceduralHumanoid& p) { p.Pose(deltaTime); });
}

void AnimatorSystem::SceneClosing() {
  animators_.clear();
  posers_.clear();
}

}  // namespace engine
