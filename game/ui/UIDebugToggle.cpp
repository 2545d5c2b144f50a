/*
 * Drives the developer menu from two flags, open and locked, and SetEnabled is the one place that
 * turns them into visible panels. Awake puts the menu into its locked, closed state and connects
 * the controls. After that a tap goes to ToggleClicked, a long press straight to SetEnabled, and a
 * submitted password through SubmitPassword, which clears the lock before it redraws.
 */
#include "game/ui/UIDebugToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/ui/UIHoldButton.h"

namespace game {

void UIDebugToggle::Reflect(engine::Fields<UIDebugToggle>& f) {
  f("debugToggle", &UIDebugToggle::debugToggle);
  f("nonLockedPanel", &UIDebugToggle::nonLockedPanel);
  f("lockedPanel", &UIDebugToggle::lockedPanel);
  f("lockInEditor", &UIDebugToggle::lockInEditor);
  f("tryOpenTapCount", &UIDebugToggle::tryOpenTapCount);
  f("maxTryOpenDt", &UIDebugToggle::maxTryOpenDt);
  f("passwordPanel", &UIDebugToggle::passwordPanel);
  f("holdUnlockButton", &UIDebugToggle::holdUnlockButton);
  f("passInput", &UIDebugToggle::passInput);
  f("passSumbitButton", &UIDebugToggle::passSumbitButton);
  f("forceUnlockHideToggle", &UIDebugToggle::forceUnlockHideToggle);
  // Not `password`: it comes from the settings (ConfiguredPassword) and stays out of content
  // files and of the developer overlay's inspector.
}

// A function-local static is created on first use, so an override can be set before any menu
// exists.
std::optional<std::string>& UIDebugToggle::PasswordOverride() {
  static std::optional<std::string> value;
  return value;
}

void UIDebugToggle::SetPasswordOverride(std::optional<std::string> value) {
  PasswordOverride() = std::move(value);
}

std::string UIDebugToggle::ConfiguredPassword() {
  // An override wins over the preference; a missing or empty preference falls through to the
  // default.
  if (PasswordOverride()) return *PasswordOverride();
  std::string stored = engine::PlayerPrefs::GetString(kPasswordPreference, "");
  return stored.empty() ? std::string(kDefaultPassword) : stored;
}

void UIDebugToggle::Awake() {
  // Outside the authoring tools (always, for this game) the menu starts locked.
  passwordLocked = true;
  // Has to follow the lock: SetEnabled reads passwordLocked, and closed with locked gives the
  // opener alpha 0.
  SetEnabled(false);
  // The listeners hold a Ref and test it, because the buttons are separate objects and a late
  // click must not reach a component that is gone.
  engine::Ref<UIDebugToggle> self(this);
  auto call = [self](void (UIDebugToggle::*handler)()) {
    return [self, handler] {
      if (self) (self.Get()->*handler)();
    };
  };
  if (debugToggle) {
    if (auto* button = debugToggle->GetComponent<engine::Button>()) {
      button->onClick.AddListener(call(&UIDebugToggle::ToggleClicked));
    }
  }
  if (passSumbitButton) passSumbitButton->onClick.AddListener(call(&UIDebugToggle::SubmitPassword));
  if (holdUnlockButton) {
    // Skips the tap count but not the password: while locked, this shows the prompt.
    holdUnlockButton->onHold.AddListener([self] {
      if (self) self->SetEnabled(true);
    });
  }
}

void UIDebugToggle::SetEnabled(bool enabled) {
  if (lockedPanel) lockedPanel->SetActive(enabled && !passwordLocked);
  if (passwordPanel) passwordPanel->SetActive(enabled && passwordLocked);
  if (nonLockedPanel) nonLockedPanel->SetActive(enabled);
  // Closed, the opener stays tappable while invisible.
  if (debugToggle) {
    // Open gives 1 whatever the other flags say. Closed gives 1 only when unlocked with
    // forceUnlockHideToggle off.
    debugToggle->alpha = enabled || (!passwordLocked && !forceUnlockHideToggle) ? 1.0f : 0.0f;
  }
  isVisible = enabled;
}

void UIDebugToggle::ToggleClicked() {
  if (isVisible) {
    SetEnabled(false);
    return;
  }
  if (!passwordLocked) {
    SetEnabled(true);
    return;
  }
  const float now = engine::Time::realtimeSinceStartup();
  // The limit applies to each gap, not to the whole series. With 5 taps and 0.5 s, taps at 10.0,
  // 10.4, 10.8, 11.2 and 11.6 count 1 to 5 and the last one opens; after a gap of 0.7 s the count
  // starts again at 1.
  tryOpenCount = now - lastTryOpenTime > maxTryOpenDt ? 1 : tryOpenCount + 1;
  // Not reset on opening: after a close, one more quick tap opens it again.
  if (tryOpenCount >= tryOpenTapCount) SetEnabled(true);
  lastTryOpenTime = now;
}

void UIDebugToggle::SubmitPassword() {
  if (!passInput || passInput->text() != password) return;
  // Cleared before SetEnabled, which then swaps the prompt for the protected panel.
  passwordLocked = false;
  passInput->SetTextWithoutNotify("");  // nothing left to read back
  SetEnabled(true);
}

}  // namespace game
