#pragma once
// UIDebugToggle: keeps the developer menu hidden until it is asked for, and its protected
// part behind a password. A quick series of taps on the invisible opener (tryOpenTapCount
// taps, each within maxTryOpenDt seconds of real time of the previous one), or a long press
// on holdUnlockButton, opens the menu: the unprotected panel and, while locked, the password
// prompt. The right password unlocks the protected panel until the component is made again;
// a wrong one changes nothing and says nothing. Once unlocked, one tap opens or closes it.
//
// The password is a setting, never written to the log: `--debug-password` for one run, else
// the preference "debug_password", else kDefaultPassword (ConfiguredPassword()).

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class InputField;
}  // namespace engine

namespace game {

class UIHoldButton;

class UIDebugToggle : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultPassword = "deck";
  static constexpr const char* kPasswordPreference = "debug_password";

  // Authored.
  engine::Ref<engine::CanvasGroup> debugToggle;    // the opener; its button is the tap target
  engine::Ref<engine::GameObject> nonLockedPanel;  // shown whenever the menu is open
  engine::Ref<engine::GameObject> lockedPanel;     // the protected part: open and unlocked
  bool lockInEditor = true;  // the game never runs in authoring tools: always locked at start
  int tryOpenTapCount = 5;
  float maxTryOpenDt = 0.5f;                      // seconds of real time between two counted taps
  engine::Ref<engine::GameObject> passwordPanel;  // the prompt: open and locked
  std::string password = kDefaultPassword;  // set from ConfiguredPassword(); not reflected
  engine::Ref<UIHoldButton> holdUnlockButton;  // optional
  engine::Ref<engine::InputField> passInput;
  engine::Ref<engine::Button> passSumbitButton;  // optional
  bool forceUnlockHideToggle = false;            // keep the opener invisible once unlocked

  // State.
  bool passwordLocked = true;
  float lastTryOpenTime = 0.0f;  // real time of the last counted tap
  int tryOpenCount = 0;
  bool isVisible = false;

  void SetEnabled(bool enabled);
  void ToggleClicked();
  void SubmitPassword();

  // The password in force for this run (see above).
  static std::string ConfiguredPassword();
  // --debug-password; nullopt goes back to the preference.
  static void SetPasswordOverride(std::optional<std::string> value);

  void Awake() override;

  static void Reflect(engine::Fields<UIDebugToggle>& f);

 private:
  static std::optional<std::string>& PasswordOverride();
};

}  // namespace game
