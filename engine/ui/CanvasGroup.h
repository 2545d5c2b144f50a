#pragma once
// CanvasGroup: fades and disables a whole branch of the interface. Groups nest: alphas
// multiply, and interactable / blocksRaycasts hold only when every group above allows them,
// up to a group with ignoreParentGroups. A faded-out group still takes touches unless
// blocksRaycasts is off.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Reflect(Fields<CanvasGroup>& f);
};

// What the enabled canvas groups on `t` and above it allow, combined.
struct CanvasGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
class Transform;
CanvasGroupState CanvasGroupsAbove(const Transform& t);

}  // namespace engine
