/*
 * Lays out runner names in canvas space once per frame, drawing on a pool of label objects that
 * grows on demand and is reused by index. LateUpdate sorts the visible runners by distance to the
 * camera, projects each name anchor onto the canvas, fills the next pooled label and pushes it up
 * clear of those already placed. Labels left over at the end of the pass are switched off. Fade
 * works apart from this, on the alpha of one CanvasGroup covering them all.
 */
#include "game/ui/UIRunnerLabels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/round/CoreController.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"

namespace game {

namespace {
const engine::Color kPlayerColor(1.0f, 0.85f, 0.1f);
constexpr float kFlagWidth = 42.0f;
constexpr float kFlagHeight = 28.0f;
constexpr float kGap = 8.0f;
}  // namespace

void UIRunnerLabels::Reflect(engine::Fields<UIRunnerLabels>& f) {
  f("core", &UIRunnerLabels::core);
  f("cam", &UIRunnerLabels::cam);
  f("fontSize", &UIRunnerLabels::fontSize);
}

// Creates labels until index exists, then returns that one. The reference is good only until the
// pool next grows, since push_back may move the vector's elements. A label belongs to no fixed
// runner: the same index can serve another one next frame, so LateUpdate has to set its text,
// colour, flag and position each time.
UIRunnerLabels::Label& UIRunnerLabels::LabelAt(std::size_t index) {
  while (labels_.size() <= index) {
    engine::Scene& scene = gameObject().scene();
    engine::GameObject& root = scene.CreateGameObject("RunnerLabel", &transform());
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors(engine::Vector2(0.5f), engine::Vector2(0.5f));
    rect.SetSizeDelta(engine::Vector2(0.0f));

    engine::GameObject& textObject = scene.CreateGameObject("Name", &root.transform());
    auto& textRect = textObject.AddComponent<engine::RectTransform>();
    textRect.SetAnchors(engine::Vector2(0.5f), engine::Vector2(0.5f));
    // With the default fontSize of 30 the box is 360 by 45 units; horizontal overflow lets a
    // longer name run past the sides instead of wrapping.
    textRect.SetSizeDelta(engine::Vector2(360.0f, static_cast<float>(fontSize) * 1.5f));
    auto& text = textObject.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text.outlineWidth = 3.0f;
    text.raycastTarget = false;

    engine::GameObject& flagObject = scene.CreateGameObject("Flag", &root.transform());
    auto& flagRect = flagObject.AddComponent<engine::RectTransform>();
    flagRect.SetAnchors(engine::Vector2(0.5f), engine::Vector2(0.5f));
    flagRect.SetSizeDelta(engine::Vector2(kFlagWidth, kFlagHeight));
    auto& flag = flagObject.AddComponent<engine::Image>();
    flag.raycastTarget = false;
    flagObject.SetActive(false);
    labels_.push_back({&rect, &text, &flag});
  }
  return labels_[index];
}

// Moves the shared alpha towards 0 when the round is won or lost and towards 1 otherwise, also
// when core is not set. The CanvasGroup is found or added on the first call and told to let input
// through.
void UIRunnerLabels::Fade() {
  if (!group_) {
    group_ = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group_) group_ = &gameObject().AddComponent<engine::CanvasGroup>();
    group_->blocksRaycasts = false;
    group_->interactable = false;
  }
  const GameStateType* state = core ? core->GameStateMachine.CurrentState() : nullptr;
  const bool over = core && (state == &core->GS_WON || state == &core->GS_GAME_OVER);
  // Unscaled time keeps the fade at its real length when the game's time scale changes. A frame of
  // 0.05 s gives a step of 0.25, so a full fade takes four such frames.
  const float step = engine::Time::unscaledDeltaTime() / kFadeSeconds;
  const float target = over ? 0.0f : 1.0f;
  const float alpha = group_->alpha;
  // The min and max stop the alpha at the target, so a long frame can't overshoot; once there, the
  // second branch holds it in place.
  group_->alpha = alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
}

void UIRunnerLabels::LateUpdate() {
  // Nobody watches a scene that is not presented (simulations): no labels to lay out.
  if (!gameObject().scene().presented()) return;
  Fade();
  std::size_t used = 0;
  engine::Camera* camera = cam ? cam.Get() : engine::Camera::main();
  auto* canvasRect = gameObject().GetComponent<engine::RectTransform>();
  if (core && camera != nullptr && canvasRect != nullptr) {
    const Player* player = core->CurrentPlayer();
    // Nearest first: a farther label that would cover a nearer one moves up above it.
    std::vector<std::pair<float, Character*>> shown;
    const engine::Vector3 eye = camera->transform().position();
    for (const auto& ref : core->AllCharacters()) {
      Character* c = ref.Get();
      if (c == nullptr || !c->nameText || !c->nameText->activeInHierarchy()) continue;
      shown.emplace_back(glm::distance(eye, c->nameText->transform().position()), c);
    }
    // Equal distances keep the order of AllCharacters, so a tie doesn't reorder labels from frame
    // to frame while that order stands.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    struct Placed {
      engine::Vector2 at;
      float halfWidth;
    };
    std::vector<Placed> placed;
    const float lineHeight = static_cast<float>(fontSize) * 1.15f;
    for (const auto& [distance, c] : shown) {
      engine::Vector2 local;
      // A failed projection leaves the loop before LabelAt(used++), so the runner takes no label
      // from the pool.
      if (!engine::RectTransformUtility::WorldToLocalPointInRectangle(
              *canvasRect, *camera, c->nameText->transform().position(), local)) {
        continue;
      }
      Label& label = LabelAt(used++);
      label.root->gameObject().SetActive(true);
      if (label.text->text() != c->Name()) label.text->SetText(c->Name());
      const bool isPlayer = player != nullptr && player->character.Get() == c;
      label.text->color = isPlayer ? kPlayerColor : engine::Color::white;

      engine::Sprite* sprite = c->Flag();
      const bool showFlag = sprite != nullptr && c->flag && c->flag->activeSelf();
      label.flag->gameObject().SetActive(showFlag);
      // Measured after SetText, so that the width is that of the current name; the flag offset and
      // the overlap test below both depend on it.
      const float width = label.text->preferredSize(0);
      if (showFlag) {
        label.flag->sprite = sprite;
        // The flag before the name; the pair stays centred over the runner.
        const float shift = (kFlagWidth + kGap) * 0.5f;
        label.text->rectTransform()->SetAnchoredPosition(engine::Vector2(shift, 0.0f));
        label.flag->rectTransform()->SetAnchoredPosition(
            engine::Vector2(shift - width * 0.5f - kGap - kFlagWidth * 0.5f, 0.0f));
      } else {
        // Back to the centre, because this pooled label may have been shifted for a runner with a
        // flag in an earlier frame.
        label.text->rectTransform()->SetAnchoredPosition(engine::Vector2(0.0f));
      }
      const float halfWidth = 0.5f * (width + (showFlag ? kFlagWidth + kGap : 0.0f));
      // Only y changes, and only upwards past a label in the way: with a line height of about
      // 34.5, a label at y 110 that overlaps one at y 100 goes to about 134.5. That move can bring
      // it onto a label already checked, so the scan repeats until a pass moves nothing. Eight
      // passes bound the work; a label still overlapping after them stays where it is.
      for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (const Placed& other : placed) {
          if (std::abs(local.x - other.at.x) < halfWidth + other.halfWidth &&
              std::abs(local.y - other.at.y) < lineHeight) {
            local.y = other.at.y + lineHeight;
            moved = true;
          }
        }
        if (!moved) break;
      }
      // Stores the position after the moves, so farther runners avoid where this label is really
      // drawn.
      placed.push_back({local, halfWidth});
      label.root->SetLocalPosition(engine::Vector3(local, 0.0f));
    }
  }
  // Without a round, a camera or a canvas rectangle, used is still 0 here and the whole pool is
  // hidden.
  for (std::size_t i = used; i < labels_.size(); ++i) {
    if (labels_[i].root) labels_[i].root->gameObject().SetActive(false);
  }
}

}  // namespace game
