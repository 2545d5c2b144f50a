#pragma once
// LocalizedText: keeps the text element of its object (an ITextTarget component beside it) in
// the current language. Before its first frame it writes its key's text and follows
// LocalizationManager::OnLangChanged from then on.
//
//   auto& label = go.AddComponent<LocalizedText>();
//   label.key = "play";                 // authored
//   label.ChangeKey("settings");        // stores the key and rewrites the text

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class ITextTarget;
class LocalizationManager;

class LocalizedText : public engine::Behaviour {
 public:
  std::string key;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Writes "" for an empty key, otherwise the key's text in the manager's current table.
  void ApplyLocalization();
  void ChangeKey(std::string newKey);
  // Writes content to the text element, if the object has one.
  void SetText(std::string content);

  static void Reflect(engine::Fields<LocalizedText>& f);

 private:
  ITextTarget* FindText();

  engine::Ref<engine::Component> textComponent_;  // the ITextTarget, for the liveness test
  ITextTarget* text_ = nullptr;
  engine::Ref<LocalizationManager> subscribedTo_;
  engine::ListenerId listener_ = 0;
};

}  // namespace game
