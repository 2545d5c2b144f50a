#pragma once
// ToggleGroup: keeps at most one of its toggles on (see Toggle). Without allowSwitchOff one
// is always on: the first registered is turned on when none is.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  // Turns the others off after `toggle` turned on.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  // Turns every toggle off, even when allowSwitchOff is false.
  void SetAllTogglesOff(bool notify = true);
  // Exactly one on unless switching off is allowed (then at most one).
  void EnsureValidState();

  void Start() override;

  static void Reflect(Fields<ToggleGroup>& f);

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
