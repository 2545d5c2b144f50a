/*
 * Assembles the ambiance progress bar from code and hands its pieces to a UIAmbiancesProgression
 * widget. BuildAmbiancesProgression creates the nodes under the given parent and stores pointers
 * to them in the widget, which gets its texts and pictures later. The level marks come from a
 * shared prefab, made on the first build and found by name afterwards.
 */
#include "game/scene/AmbianceBar.h"

#include "engine/anim/Animator.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIAmbiancesProgressionLevel.h"
#include "game/ui/UIIncrementableGauge.h"

namespace game {

using engine::Color;
using namespace palette;

namespace {

engine::RectTransform& PrefabRoot(engine::AssetDb& assets, const char* name, engine::Vector2 size) {
  engine::GameObject& root = assets.CreatePrefab(name);
  auto& rt = root.AddComponent<engine::RectTransform>();
  rt.SetSizeDelta(size);
  return rt;
}

// One level mark of the ambiance bar: the level's number on a small badge.
UIAmbiancesProgressionLevel& AmbianceLevelPrefab(engine::AssetDb& assets) {
  // A second bar reuses the prefab of the first instead of adding another under the same name.
  if (auto* made = assets.FindPrefab("UI/AmbianceLevel"))
    return *made->GetComponent<UIAmbiancesProgressionLevel>();
  // This builder works in the prefab scene, not in the screen's scene, so the mark stays a
  // template.
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::RectTransform& root = PrefabRoot(assets, "UI/AmbianceLevel", {64, 64});
  ui.Picture(root, "UI/Circle", Color(0.12f, 0.2f, 0.5f));
  auto& mark = root.gameObject().AddComponent<UIAmbiancesProgressionLevel>();
  mark.levelTxt = &ui.Label(root, "Text", Place::Fill(4, 0, 4, 0), Plain(""),
                            TextStyle::Title(34).NoOutline().Fit());
  mark.rectTransform = &root;
  root.gameObject().SetActive(false);
  return mark;
}

}  // namespace

UIAmbiancesProgression& BuildAmbiancesProgression(ScreenBuilder& ui, engine::Component& parent,
                                                  const Place& place, engine::AssetDb& assets) {
  engine::RectTransform& root = ui.Node(parent, "AmbianceProgression", place);
  auto& widget = root.gameObject().AddComponent<UIAmbiancesProgression>();
  // The inset of 130 at both ends leaves room for the 124 wide thumbnails and a gap of 6.
  engine::RectTransform& bar = ui.Node(root, "Bar", Place::Fill(130, 62, 130, 62));
  ui.Panel(bar, "Back", Place::Fill(), "UI/PanelSmall", kShade);
  engine::Image& fill = ui.Panel(bar, "Fill", Place::Fill(6, 6, 6, 6), "UI/White", kGold);
  // With a horizontal fill, fillAmount alone sets how much of the bar shows, so the image keeps
  // its size as the gauge grows.
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  auto& gauge = fill.gameObject().AddComponent<UIIncrementableGauge>();
  gauge.gaugeImage = &fill;
  // Unscaled time keeps the gauge moving while the game clock is slowed or stopped.
  gauge.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  gauge.incSpeed = 1.5f;
  widget.progression = &gauge;
  widget.levelCont = &ui.Node(bar, "Levels", Place::Fill());
  widget.levelPrefab = &AmbianceLevelPrefab(assets);
  widget.thumbCurrent =
      &ui.Panel(root, "Current", Place::Left({0, 22}, {124, 124}), "UI/Circle", Color::white);
  widget.thumbAfter =
      &ui.Panel(root, "Next", Place::Right({0, 22}, {124, 124}), "UI/Circle", Color::white);
  TextStyle number = TextStyle::Title(40).Fit();
  widget.levelStart =
      &ui.Label(root, "Start", Place::BottomLeft({0, 0}, {124, 50}), Plain(""), number);
  widget.levelEnd =
      &ui.Label(root, "End", Place::BottomRight({0, 0}, {124, 50}), Plain(""), number);
  engine::Image& badge =
      ui.Panel(root, "Unlock", Place::TopRight({30, 36}, {250, 64}), "UI/PanelSmall", kOrange);
  ui.Label(badge, "Text", Place::Fill(8, 0, 8, 0), "new_ambiance",
           TextStyle::Title(36).NoOutline().Fit());
  widget.unlockObject = &badge.gameObject();
  // Hidden from the start; the widget reaches it through unlockObject.
  badge.gameObject().SetActive(false);
  return widget;
}

}  // namespace game
