/*
 * Passes a progression marker's state on to its animator and its level number, skipping references
 * that are not set.
 */
#include "game/ui/UISection.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/services/TextWrapper.h"

namespace game {

void UISection::Reflect(engine::Fields<UISection>& f) {
  f("anim", &UISection::anim);
  f("levelTxt", &UISection::levelTxt);
  f("levelCont", &UISection::levelCont);
}

// Nothing in this class switches levelCont off again, so the number stays through later Refresh
// calls.
void UISection::SetLevel(int64_t level) {
  if (levelCont) levelCont->SetActive(true);
  if (levelTxt) levelTxt->SetText(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete) {
  if (!anim) return;
  anim->SetBool("Current", current);
  anim->SetBool("Complete", complete);
}

}  // namespace game
