/*
 * Keeps the settings popup and the stored settings in step. OnSetup and Show copy the current
 * values into the toggles, and the Toggle methods write a player's choice back to AppSettings or
 * to the render quality. The two free functions that fill the toggles are shared with the main
 * menu. The privacy button is the one part that waits for an outside answer, which arrives through
 * a callback.
 */
#include "game/ui/UISettings.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/VersionUtils.h"
#include "game/meta/AppSettings.h"
#include "game/services/LocalizationManager.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"

namespace game {

// Setting a toggle without notifying keeps this read from coming back as a change made by the
// player. Without AppSettings both toggles stay as they are, and either pointer may be null.
void ShowSettingsOn(engine::Toggle* vibration, engine::Toggle* sounds) {
  auto settings = AppSettings::Instance();
  if (!settings) return;
  if (vibration != nullptr) vibration->SetIsOnWithoutNotify(settings->VibrationsEnabled());
  if (sounds != nullptr) sounds->SetIsOnWithoutNotify(settings->AudioEnabled());
}

void ShowQualityOn(engine::Toggle& toggle) {
  const engine::RenderBackend* backend = engine::RenderBackend::current();
  // The running renderer's level wins over the stored one. With neither a renderer nor a stored
  // value the result is High, so the toggle shows on.
  const engine::RenderQuality level =
      backend != nullptr ? backend->quality()
                         : engine::StoredRenderQuality().value_or(engine::RenderQuality::High);
  toggle.SetIsOnWithoutNotify(level == engine::RenderQuality::High);
}

void UISettings::Reflect(engine::Fields<UISettings>& f) {
  f.Inherit<UIMenu>();
  f("version", &UISettings::version);
  f("vibrationToggle", &UISettings::vibrationToggle);
  f("soundsToggle", &UISettings::soundsToggle);
  f("qualityToggle", &UISettings::qualityToggle);
  f("gdprButton", &UISettings::gdprButton);
}

void UISettings::OnSetup() {
  ShowSettingsOn(vibrationToggle.Get(), soundsToggle.Get());
  if (qualityToggle) ShowQualityOn(*qualityToggle);
}

void UISettings::Show() {
  UIMenu::Show();
  // What the main menu changed since the last showing.
  ShowSettingsOn(vibrationToggle.Get(), soundsToggle.Get());
  if (qualityToggle) ShowQualityOn(*qualityToggle);
  if (version) version->SetText(VersionUtils::GetVersionData().GetVersionLongName());
  engine::Ref<UISettings> self(this);
  // The answer may come after the popup is gone, so the callback holds a Ref and tests it before
  // use.
  PublisherSdk::Current().IsGdprApplicable([self](bool applicable) {
    if (self) self->GdprApplicabilityCallback(applicable);
  });
}

void UISettings::GdprApplicabilityCallback(bool applicable) {
  if (gdprButton) gdprButton->SetActive(applicable);
}

void UISettings::ShowGdpr() { PublisherSdk::Current().ShowGdprSettings(); }

void UISettings::ToggleVibrate(bool on) {
  if (auto s = AppSettings::Instance()) s->SetVibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
  if (auto s = AppSettings::Instance()) s->SetAudioEnabled(on);
}

// Null entries are dropped first, so a step can't land on one and the count covers usable locales
// alone. If the current locale isn't in the list, the step starts from index 0.
void UISettings::ChangeLanguage(int step) {
  auto manager = LocalizationManager::Instance();
  if (!manager || !manager->localesList) return;
  std::vector<LocaleDef*> locales;
  for (const auto& locale : manager->localesList->locales) {
    if (LocaleDef* def = locale.Get()) locales.push_back(def);
  }
  // An empty list must stop here, since the wrap below divides by the count.
  if (locales.empty()) return;
  const auto count = static_cast<int>(locales.size());
  int at = 0;
  for (int i = 0; i < count; ++i) {
    if (locales[static_cast<std::size_t>(i)] == manager->CurrentLocale()) at = i;
  }
  // The remainder of a negative number is negative in C++, hence the added count. With 3 locales,
  // step -1 from index 0 gives -1, then 2, the last one; step +1 from index 2 gives 0.
  const int next = ((at + step) % count + count) % count;
  manager->ChooseLanguage(locales[static_cast<std::size_t>(next)]->language);
}

void UISettings::ToggleQuality(bool high) {
  const engine::RenderQuality level =
      high ? engine::RenderQuality::High : engine::RenderQuality::Low;
  // Stored whether or not a renderer is running; with none, ShowQualityOn reads this stored value.
  engine::StoreRenderQuality(level);
  if (engine::RenderBackend* backend = engine::RenderBackend::current()) {
    backend->SetQuality(level);
  }
  engine::Log::Info(std::string("Render quality: ") + engine::RenderQualityName(level) +
                    " (the settings screen)");
}

}  // namespace game
