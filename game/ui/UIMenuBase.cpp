/*
 * Takes a menu through showing, hiding and switching off, keeping its animator triggers, its
 * popup-stack entry and its events in step. Hide() either switches the object off straight away
 * or, once a hide trigger is set, leaves hiding_ true for Update() to poll until the clip ends.
 * The animator is used only after GetAnimParameter() has found the parameter, so a menu without
 * one takes the immediate path.
 */
#include "game/ui/UIMenuBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMenusController.h"

namespace game {

void UIMenuBase::Reflect(engine::Fields<UIMenuBase>& f) {
  f("animator", &UIMenuBase::animator);
  f("toEnableOnShow", &UIMenuBase::toEnableOnShow);
  f("hideOnBack", &UIMenuBase::hideOnBack);
}

void UIMenu::Reflect(engine::Fields<UIMenu>& f) { f.Inherit<UIMenuBase>(); }

void UIMenuBase::SetMenuController(UIMenusController& controller) { menuController = &controller; }

void UIMenuBase::Show() {
  // Active before the lookup below: when the animator sits on this same object, GetAnimParameter()
  // would find nothing while it is off.
  gameObject().SetActive(true);
  if (toEnableOnShow) toEnableOnShow->SetActive(true);
  // A hide cut short may have left its trigger set, which could send the machine out again after
  // the show.
  ResetTrigger("Hide");
  if (const auto show = GetAnimParameter("Show")) animator->SetTrigger(*show);
  hiding_ = false;
  SetTakesTaps(true);
  onShow.Invoke(gameObject().name());
  if (menuController) menuController->PushPopup(*this);
}

void UIMenuBase::Hide() {
  // Fires on each call, even for a menu that is already inactive.
  onHide.Invoke(gameObject().name());
  if (menuController) menuController->PopPopup(*this);
  ResetTrigger("Show");
  if (const auto hide = GetAnimParameter("Hide")) {
    animator->SetTrigger(*hide);
    // Still drawn while the clip plays, but no longer a control.
    hiding_ = gameObject().activeSelf();
    // A menu that was already inactive has no clip to wait for: hiding_ stays false and its group
    // is left alone.
    if (hiding_) SetTakesTaps(false);
  } else {
    DisableNow();
  }
}

bool UIMenuBase::OnBack() {
  if (!hideOnBack) return false;
  Hide();
  return true;
}

void UIMenuBase::DisableNow() {
  hiding_ = false;
  gameObject().SetActive(false);
}

void UIMenuBase::Update() {
  if (!hiding_) return;
  const auto hide = GetAnimParameter("Hide");
  if (!hide) {
    DisableNow();  // the animator went away mid-clip: nothing left to wait for
    return;
  }
  // The trigger is used once the machine has left for the hide state; that state's clip
  // ends the hiding.
  if (animator->GetBool(*hide) || animator->IsInTransition()) return;
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo();
  // A looping state never counts as the end of the hide, whatever its time; a one-shot state does
  // from 1.0 on.
  if (!state.loop && state.normalizedTime >= 1.0f) DisableNow();
}

void UIMenuBase::ResetTrigger(std::string_view id) {
  if (const auto param = GetAnimParameter(id)) animator->ResetTrigger(*param);
}

std::optional<int> UIMenuBase::GetAnimParameter(std::string_view name) const {
  if (!animator || !animator->gameObject().activeSelf()) return std::nullopt;
  for (const engine::AnimatorControllerParameter& p : animator->parameters()) {
    if (p.name == name) return p.nameHash();
  }
  return std::nullopt;
}

void UIMenuBase::OnInteraction(const std::string& interactionId) {
  onInteraction.Invoke(gameObject().name(), interactionId);
}

engine::CanvasGroup& UIMenuBase::Group() {
  if (!group_) {
    group_ = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<engine::CanvasGroup>();
  }
  return *group_;
}

void UIMenuBase::SetTakesTaps(bool on) {
  // Switching taps on needs no group when there is none, as nothing is blocking them; the
  // component is added at the first switch-off.
  if (!on || group_ || gameObject().GetComponent<engine::CanvasGroup>() != nullptr) {
    engine::CanvasGroup& group = Group();
    group.blocksRaycasts = on;
    group.interactable = on;
  }
}

}  // namespace game
