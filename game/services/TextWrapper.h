#pragma once
// TextWrapper: one text shown by several text elements at once (a label and its shadow copy,
// the same rank in two corners). Writing `SetText` stores the text and writes it into every
// element of tmTexts, then of uiTexts. With autoFind (the default) the wrapper collects, once,
// every active engine::Text on its object and below it into uiTexts, at creation or before its
// first write, whichever comes first; a wrapper written while switched off keeps the text and
// writes it when it wakes. LocalizedText writes through it (ITextTarget).
//
//   auto& rank = go.AddComponent<game::TextWrapper>();   // finds the Text beside it
//   rank.SetText("3rd");

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/services/ITextTarget.h"

namespace engine {
template <class T>
class Fields;
class Text;
}  // namespace engine

namespace game {

class TextWrapper : public engine::Behaviour, public ITextTarget {
 public:
  bool autoFind = true;
  std::vector<engine::Ref<engine::Text>> uiTexts;
  // Rich text elements: our one Text type serves both, so these are only ever authored; they
  // are written before uiTexts.
  std::vector<engine::Ref<engine::Text>> tmTexts;
  bool autoFindDone = false;

  const std::string& text() const { return text_; }
  void SetText(std::string value) override;

  void AutoFind();

  void Awake() override;

  static void Reflect(engine::Fields<TextWrapper>& f);

 private:
  void Write();

  std::string text_;
};

}  // namespace game
