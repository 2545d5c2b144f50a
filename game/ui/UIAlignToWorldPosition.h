#pragma once
// UIAlignToWorldPosition: keeps an interface element over a fixed point of the 3D world (a
// coin's start, a marker). Aligned once before its first frame, on AlignNow(), and after the
// camera has moved each frame when keepAligned. A point behind the camera leaves the element
// where it was.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class UIAlignToWorldPosition : public engine::Behaviour {
 public:
  engine::Vector3 targetPosition{0.0f};
  bool keepAligned = false;
  engine::Ref<engine::RectTransform> rectTransform;

  void AlignNow();

  void Start() override;
  void LateUpdate() override;

  static void Reflect(engine::Fields<UIAlignToWorldPosition>& f);
};

}  // namespace game
