#include "game/services/TextWrapper.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

void TextWrapper::Reflect(engine::Fields<TextWrapper>& f) {
  f("autoFind", &TextWrapper::autoFind);
  f("uiTexts", &TextWrapper::uiTexts);
  f("tmTexts", &TextWrapper::tmTexts);
}

void TextWrapper::Awake() {
  AutoFind();
  // What was written while the wrapper was switched off.
  if (!text_.empty()) Write();
}

void TextWrapper::AutoFind() {
  // Only active texts are collected, so a wrapper built switched off waits until it wakes.
  if (!autoFind || autoFindDone || !gameObject().activeInHierarchy()) return;
  uiTexts.clear();
  for (engine::Text* t : gameObject().GetComponentsInChildren<engine::Text>(false)) {
    uiTexts.emplace_back(t);
  }
  autoFindDone = true;
}

void TextWrapper::SetText(std::string value) {
  text_ = std::move(value);
  AutoFind();
  Write();
}

void TextWrapper::Write() {
  for (const auto& t : tmTexts) {
    if (t) t->SetText(text_);
  }
  for (const auto& t : uiTexts) {
    if (t) t->SetText(text_);
  }
}

}  // namespace game
