#pragma once
// Toggle: an on / off control. A tap (or submit) flips isOn and raises onValueChanged once
// with the new value; `graphic` (a check mark) fades in while on. In a ToggleGroup at most
// one toggle is on: turning one on turns the others off (each raising its own event once),
// and unless the group allows switching off, tapping the one that is on does nothing.
//
//   auto& sound = go.AddComponent<engine::Toggle>();
//   sound.SetIsOnWithoutNotify(settings.audioEnabled);
//   sound.onValueChanged.AddListener([](bool on) { settings.audioEnabled = on; });

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None, Fade };

  Ref<Graphic> graphic;  // shown while on
  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; raises onValueChanged when it changed.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  void OnEnable() override;
  // Shows the check mark as the value says (the graphic may be set after OnEnable).
  void Start() override;
  void OnDisable() override;

  static void Reflect(Fields<Toggle>& f);

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void InternalToggle();
  void PlayEffect(bool instant);

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
