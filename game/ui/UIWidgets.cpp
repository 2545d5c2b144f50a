// The small widgets: UIHoldButton, UIToggleOffGraphic, UIBestScorePanel.
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBestScorePanel.h"
#include "game/ui/UIHoldButton.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIToggleOffGraphic.h"

namespace game {

void UIHoldButton::Reflect(engine::Fields<UIHoldButton>& f) {
  f("holdDuration", &UIHoldButton::holdDuration);
}

void UIHoldButton::OnPointerDown(engine::PointerEventData&) { holdTime = engine::Time::time(); }

// A negative holdTime means that no press is being timed, so letting go early cancels the hold
// before Update can fire it.
void UIHoldButton::OnPointerUp(engine::PointerEventData&) { holdTime = -1.0f; }

void UIHoldButton::Update() {
  // The comparison is strict: with a holdDuration of 0.5 and a press at 10.0, the hold fires on
  // the first frame whose time is past 10.5.
  if (holdTime >= 0.0f && engine::Time::time() - holdTime > holdDuration) {
    // Cleared before the listeners run, so one press fires onHold once however long it lasts; the
    // next needs a new OnPointerDown.
    holdTime = -1.0f;
    onHold.Invoke();
  }
}

void UIToggleOffGraphic::Reflect(engine::Fields<UIToggleOffGraphic>& f) {
  f("offGraphic", &UIToggleOffGraphic::offGraphic);
}

void UIToggleOffGraphic::Awake() {
  toggle = gameObject().GetComponent<engine::Toggle>();
  if (!toggle) toggle = &gameObject().AddComponent<engine::Toggle>();
  engine::Ref<UIToggleOffGraphic> self(this);
  toggle->onValueChanged.AddListener([self](bool) {
    if (self) self->Refresh();
  });
}

void UIToggleOffGraphic::Refresh() {
  // Without an offGraphic this returns before refreshed_ is set, so LateUpdate keeps trying each
  // frame until one is assigned.
  if (!toggle || !offGraphic) return;
  shownOff_ = !toggle->isOn();
  refreshed_ = true;
  offGraphic->gameObject().SetActive(shownOff_);
}

void UIToggleOffGraphic::LateUpdate() {
  // shownOff_ should be the opposite of isOn, so equal values mean the graphic is stale. This
  // catches the first frame and changes that arrived without onValueChanged.
  if (toggle && (!refreshed_ || shownOff_ == toggle->isOn())) Refresh();
}

void UIBestScorePanel::Reflect(engine::Fields<UIBestScorePanel>& f) {
  f("scoreCounter", &UIBestScorePanel::scoreCounter);
}

void UIBestScorePanel::Setup(const engine::Vector3& position, int64_t score) {
  transform().SetPosition(position);
  if (scoreCounter) scoreCounter->Init(score);
}

}  // namespace game
