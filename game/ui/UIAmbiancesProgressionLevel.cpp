/*
 * Fills in one mark of the ambiance bar, writing its number and placing it by anchors, with either
 * part skipped when its reference is unset.
 */
#include "game/ui/UIAmbiancesProgressionLevel.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "game/services/TextWrapper.h"

namespace game {

void UIAmbiancesProgressionLevel::Reflect(engine::Fields<UIAmbiancesProgressionLevel>& f) {
  f("levelTxt", &UIAmbiancesProgressionLevel::levelTxt);
  f("rectTransform", &UIAmbiancesProgressionLevel::rectTransform);
}

void UIAmbiancesProgressionLevel::Setup(int64_t levelIdx, float lRatio) {
  if (levelTxt) levelTxt->SetText(std::to_string(levelIdx));
  // Equal anchors pin the mark to a point given as a fraction, so it keeps its place along the bar
  // when the parent's width changes.
  if (rectTransform) rectTransform->SetAnchors({lRatio, 0.5f}, {lRatio, 0.5f});
}

}  // namespace game
