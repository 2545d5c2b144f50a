#pragma once
// UIAmbiancesProgressionLevel: one level mark of the ambiance bar, its number pinned at a
// fraction along its parent.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class TextWrapper;

class UIAmbiancesProgressionLevel : public engine::Behaviour {
 public:
  engine::Ref<TextWrapper> levelTxt;
  engine::Ref<engine::RectTransform> rectTransform;

  // Shows `levelIdx` and pins the mark at (lRatio, 0.5) of its parent (both anchors).
  void Setup(int64_t levelIdx, float lRatio);

  static void Reflect(engine::Fields<UIAmbiancesProgressionLevel>& f);
};

}  // namespace game
