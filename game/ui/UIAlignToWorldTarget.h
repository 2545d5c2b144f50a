#pragma once
// UIAlignToWorldTarget: keeps an interface element over a moving object of the 3D world (a
// name above a runner, the plank count over a stack). Aligned before its first frame when the
// target is set, then after the camera has moved each frame while keepAligned and the target
// lives. A target behind the camera leaves the element where it was.
//
//   auto& label = nameTag.AddComponent<game::UIAlignToWorldTarget>();
//   label.target = &runner.transform();
//   label.keepAligned = true;

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class UIAlignToWorldTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  bool keepAligned = false;
  engine::Ref<engine::RectTransform> rectTransform;

  void AlignNow();

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::Fields<UIAlignToWorldTarget>& f);
};

}  // namespace game
