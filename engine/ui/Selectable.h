#pragma once
// Selectable: the base of the controls (Button, Toggle, InputField): interactable or not
// (also through canvas groups above), a state (normal, highlighted, pressed, selected,
// disabled) and a colour-tint transition of its target graphic between states. Selectables
// can be selected (a tap, or arrow keys / d-pad from the selected one) and then take the
// keyboard or gamepad's confirm.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor = Color::white;
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds of real time

  static void Reflect(Fields<ColorBlock>& f);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic the transition tints (empty: the Graphic on this object, if any).
  Ref<Graphic> targetGraphic;

  // Interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPressed() const { return pressed_; }
  void Select();

  // The interactable selectable nearest in `direction` (screen space), or nullptr.
  Selectable* FindSelectable(const Vector2& direction) const;
  static const std::vector<Selectable*>& allSelectables();
  // True while the control uses the arrow keys itself (a text field being edited).
  virtual bool capturesArrowKeys() const { return false; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The state can change without an event (a canvas group turning off interaction).
  void LateUpdate() override;

  static void Reflect(Fields<Selectable>& f);

 protected:
  Selectable() = default;
  Graphic* target() const;
  void DoStateTransition(SelectionState state, bool instant);

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  bool selected_ = false;
  bool hasState_ = false;
  SelectionState shown_ = SelectionState::Normal;
};

}  // namespace engine
