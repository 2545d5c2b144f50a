/*
 * Fills the start screen from saved data on each showing, turns its controls into calls on the
 * controller, the settings and the publisher SDK, and starts play from keyboard or gamepad.
 * OnSetup attaches the name listeners, while Show repeats the refreshes whose values can change
 * between showings. A typed name goes through OnNameChanged to the controller and returns to the
 * field through SetName. Update lets the play keys through only after checking the popup stack,
 * the overlays and text focus.
 */
#include "game/ui/UIMainMenu.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Utf8.h"
#include "game/foundation/VersionUtils.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UISettings.h"
#include "game/ui/UIShop.h"
#include "game/ui/UIUtil.h"

namespace game {

void UIMainMenu::Reflect(engine::Fields<UIMainMenu>& f) {
  f.Inherit<UIMenu>();
  f("version", &UIMainMenu::version);
  f("level", &UIMainMenu::level);
  f("bestScore", &UIMainMenu::bestScore);
  f("vibrationToggle", &UIMainMenu::vibrationToggle);
  f("soundsToggle", &UIMainMenu::soundsToggle);
  f("nameInput", &UIMainMenu::nameInput);
  f("ambianceProgression", &UIMainMenu::ambianceProgression);
  f("settings", &UIMainMenu::settings);
  f("hasCrossPromo", &UIMainMenu::hasCrossPromo);
  f("shop", &UIMainMenu::shop);
}

void UIMainMenu::OnSetup() {
  InitVibrate();
  InitSounds();
  InitName();
}

void UIMainMenu::InitVibrate() { ShowSettingsOn(vibrationToggle.Get(), nullptr); }

void UIMainMenu::InitSounds() { ShowSettingsOn(nullptr, soundsToggle.Get()); }

void UIMainMenu::InitName() {
  if (!nameInput) return;
  nameInput->characterLimit = kNameCharacterLimit;
  SetName();
  engine::Ref<UIMainMenu> self(this);
  nameInput->onEndEdit.AddListener([self](const std::string& name) {
    if (self) self->OnNameChanged(name);
  });
  if (appController) {
    // Keeps the field in step when the name is changed from somewhere other than this menu.
    appController->onPlayerNameChanged.AddListener([self] {
      if (self) self->SetName();
    });
  }
}

void UIMainMenu::SetName() {
  if (nameInput && appController) nameInput->SetTextWithoutNotify(appController->GetPlayerName());
}

void UIMainMenu::OnNameChanged(const std::string& name) {
  if (!appController) return;
  const std::size_t first = name.find_first_not_of(" \t");
  // For two spaces, "Ann" and a space, first is 2 and the last kept index is 4, giving 3
  // characters. A blank name must skip substr, which throws when its start is npos.
  std::string trimmed = first == std::string::npos
                            ? std::string()
                            : name.substr(first, name.find_last_not_of(" \t") - first + 1);
  // The limit counts code points, not bytes: 16 accented letters may take 32 bytes in UTF-8 and
  // still fit, and a cut never splits an encoded character.
  std::u32string chars = engine::Utf8::Decode(trimmed);
  if (chars.size() > static_cast<std::size_t>(kNameCharacterLimit)) {
    chars.resize(kNameCharacterLimit);
    trimmed = engine::Utf8::Encode(chars);
  }
  // Nobody races nameless: an empty name gives the default one back.
  if (trimmed.empty()) trimmed = UIUtil::Localize("player");
  appController->SetPlayerName(trimmed);
  // Replaces the raw typing in the field with the name the controller now holds, such as the
  // trimmed or default one.
  SetName();
}

void UIMainMenu::Show() {
  UIMenu::Show();
  if (version) version->SetText(VersionUtils::GetVersionData().GetVersionLongName());
  if (appController) {
    if (bestScore) bestScore->Init(appController->GetBestScore());
    // The saved level index starts at 0, the shown number at 1.
    if (level) level->Init(appController->GetPlayerLevel() + 1);
  }
  if (ambianceProgression) ambianceProgression->Refresh();
  // The settings may have changed in another screen since the last showing.
  InitVibrate();
  InitSounds();
  IPublisherSdk& sdk = PublisherSdk::Current();
  sdk.ShowConsentBanner();
  sdk.ShowBanner();
  if (hasCrossPromo) sdk.ShowCrossPromo();
}

void UIMainMenu::Hide() {
  UIMenu::Hide();
  if (hasCrossPromo) PublisherSdk::Current().HideCrossPromo();
}

void UIMainMenu::StartGame() {
  if (appController) appController->Go();
}

void UIMainMenu::OpenShop() {
  // Leaves before hiding anything, so a menu with no shop assigned stays on screen.
  if (!shop) return;
  shop->Show();
  Hide();
  if (hasCrossPromo) PublisherSdk::Current().HideCrossPromo();
}

void UIMainMenu::OpenSettings() {
  // The settings open over this menu without calling Hide, so the cross-promotion has to be taken
  // down here.
  if (hasCrossPromo) PublisherSdk::Current().HideCrossPromo();
  if (settings) settings->Show();
}

void UIMainMenu::ToggleVibrate(bool on) {
  if (auto s = AppSettings::Instance()) s->SetVibrationsEnabled(on);
}

void UIMainMenu::ToggleAudio(bool on) {
  if (auto s = AppSettings::Instance()) s->SetAudioEnabled(on);
}

void UIMainMenu::Update() {
  UIMenu::Update();
  // Desktop and gamepad: Enter, Space or A plays, when this menu is the one on top and no
  // text is being typed, here or in a field over it such as the developer menu's password
  // (nor was last frame: Enter also ends an edit).
  bool typing = nameInput && nameInput->isFocused();
  if (const engine::EventSystem* events = engine::EventSystem::current(); !typing && events) {
    const engine::GameObject* selected = events->currentSelectedGameObject();
    const auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    // Being selected is not enough: a field counts as typing only while it has focus.
    typing = field != nullptr && field->isFocused();
  }
  // Overlays are tested on their own because a screen outside popupStack would not show up in the
  // check below.
  const bool covered = std::any_of(overlays.begin(), overlays.end(), [](const auto& overlay) {
    return overlay && overlay->activeInHierarchy();
  });
  // The order matters: the controller and the empty stack are ruled out before back() is called,
  // which needs at least one entry.
  const bool onTop = !isHiding() && !covered && menuController &&
                     !menuController->popupStack.empty() &&
                     menuController->popupStack.back().Get() == this;
  using engine::Input;
  using engine::KeyCode;
  if (onTop && !typing && !wasTyping_ &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
       Input::GetKeyDown(KeyCode::JoystickButtonA))) {
    StartGame();
  }
  // Stored after the key test, so the test sees last frame's state. If Enter ends an edit and
  // focus is already gone in that frame, wasTyping_ is still true and play does not start; an
  // Enter pressed on a later frame does start it.
  wasTyping_ = typing;
}

}  // namespace game
