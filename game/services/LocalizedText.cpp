/*
 * Writes the text of one key to a sibling component. Start writes it once and subscribes to the
 * manager; each language change then runs ApplyLocalization again, which goes through SetText and
 * FindText.
 */
#include "game/services/LocalizedText.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/services/ITextTarget.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizationUtils.h"

namespace game {

void LocalizedText::Reflect(engine::Fields<LocalizedText>& f) { f("key", &LocalizedText::key); }

void LocalizedText::Awake() { FindText(); }

void LocalizedText::Start() {
  ApplyLocalization();
  if (auto manager = LocalizationManager::Instance()) {
    engine::Ref<LocalizedText> self(this);
    // The listener holds a Ref rather than a bare this, so a call after the component is gone does
    // nothing.
    listener_ = manager->OnLangChanged.AddListener([self] {
      if (self) self->ApplyLocalization();
    });
    subscribedTo_ = manager;
  }
}

void LocalizedText::OnDestroy() {
  // Removes from the manager subscribed to, not from whichever is the instance now; empty if Start
  // found none.
  if (auto manager = subscribedTo_) manager->OnLangChanged.RemoveListener(listener_);
}

void LocalizedText::ApplyLocalization() {
  if (key.empty()) {
    SetText("");
    return;
  }
  auto manager = LocalizationManager::Instance();
  SetText(manager ? manager->Localize(key) : LocalizationUtils::Localize(nullptr, key));
}

void LocalizedText::ChangeKey(std::string newKey) {
  key = std::move(newKey);
  ApplyLocalization();
}

void LocalizedText::SetText(std::string content) {
  if (ITextTarget* text = FindText()) text->SetText(std::move(content));
}

ITextTarget* LocalizedText::FindText() {
  // text_ alone can't tell whether its component still exists; textComponent_ can, and when it is
  // empty the search runs again.
  if (textComponent_) return text_;
  // Also looked up again later, so a text element added after this component is still found.
  text_ = nullptr;
  for (const auto& component : gameObject().components()) {
    if (auto* target = dynamic_cast<ITextTarget*>(component.get())) {
      textComponent_ = component.get();
      text_ = target;
      break;
    }
  }
  return text_;
}

}  // namespace game
