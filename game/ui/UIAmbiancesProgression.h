#pragma once
// UIAmbiancesProgression: how far the player is in the current ambiance and which comes next.
// The thumbnails of the current and the next ambiance sit at the ends of a bar filled by the
// share of the ambiance's levels already played; the first level of the ambiance and the
// level at which the next one begins are written under them, and one mark per level in
// between sits along the bar (levelPrefab instances under levelCont).
//
//   progression.Refresh();   // on every showing, and by itself on every ambiance change
//   progression.Victory();   // a won level: the bar grows by one level; unlockObject shows
//                            // when the next level opens the next ambiance
//
// The values come from the scene's AmbianceController (N levels per ambiance); without one,
// or with an unusable rotation, the widget stays as it is.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace game {

class AmbianceController;
class TextWrapper;
class UIAmbiancesProgressionLevel;
class UIIncrementableGauge;

class UIAmbiancesProgression : public engine::Behaviour {
 public:
  engine::Ref<UIIncrementableGauge> progression;
  engine::Ref<engine::Image> thumbCurrent;
  engine::Ref<engine::Image> thumbAfter;
  engine::Ref<TextWrapper> levelStart;
  engine::Ref<TextWrapper> levelEnd;
  engine::Ref<UIAmbiancesProgressionLevel> levelPrefab;
  engine::Ref<engine::Transform> levelCont;
  engine::Ref<engine::GameObject> unlockObject;

  void Start() override;
  void OnDestroy() override;

  void Refresh();
  void Victory();

  static void Reflect(engine::Fields<UIAmbiancesProgression>& f);

 private:
  engine::Ref<AmbianceController> listened_;
  uint64_t listenerId_ = 0;
  bool listening_ = false;
};

}  // namespace game
