#include "game/ui/UIFakeVideoAd.h"

#include <string>
#include <utility>

#include "engine/core/AssetDb.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/ITextTarget.h"
#include "game/services/LocalizedText.h"

namespace game {

void UIFakeVideoAd::Reflect(engine::Fields<UIFakeVideoAd>& f) {
  f("duration", &UIFakeVideoAd::duration);
  f("canSkip", &UIFakeVideoAd::canSkip);
  f("gaugeImage", &UIFakeVideoAd::gaugeImage);
  f("finishButton", &UIFakeVideoAd::finishButton);
}

void UIFakeVideoAd::Show(AdCallback newCallback) {
  // The request on screen is given up for the new one, and told so.
  if (pending) Answer(AdResult::Skipped);
  gameObject().SetActive(true);
  callback = std::move(newCallback);
  pending = true;
  startTime = engine::Time::unscaledTime();
  if (gaugeImage) gaugeImage->fillAmount = 0.0f;
  if (finishButton) finishButton->SetActive(false);
}

void UIFakeVideoAd::Update() {
  const float progress =
      duration > 0.0f ? (engine::Time::unscaledTime() - startTime) / duration : 1.0f;
  if (gaugeImage) gaugeImage->fillAmount = progress;
  if (finishButton) finishButton->SetActive(progress >= 1.0f);
}

void UIFakeVideoAd::Finish() {
  if (!pending) return;
  Answer(AdResult::Finished);
  gameObject().SetActive(false);
}

void UIFakeVideoAd::Skip() {
  if (!canSkip || !pending) return;
  Answer(AdResult::Skipped);
  gameObject().SetActive(false);
}

void UIFakeVideoAd::Answer(AdResult result) {
  pending = false;
  // A copy: the callback may show another ad, which replaces `callback`.
  AdCallback answer = callback;
  if (answer) answer(result);
}

// ---- the screen ----

namespace {

// Lets LocalizedText write into an engine text beside it.
class AdLabel : public engine::Behaviour, public ITextTarget {
 public:
  void SetText(std::string text) override {
    if (auto* t = GetComponent<engine::Text>()) t->SetText(std::move(text));
  }
};

engine::RectTransform& Node(engine::Scene& scene, const std::string& name,
                            engine::Transform& parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 pivot,
                            engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject& go = scene.CreateGameObject(name, &parent);
  auto& rt = go.AddComponent<engine::RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return rt;
}

engine::Image& Picture(engine::RectTransform& rt, engine::AssetDb& assets, const char* sprite,
                       const engine::Color& color) {
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  image.sprite = assets.Find<engine::Sprite>(sprite);
  image.color = color;
  return image;
}

void Label(engine::RectTransform& rt, const char* key, int size) {
  auto& text = rt.gameObject().AddComponent<engine::Text>();
  text.fontSize = size;
  text.color = engine::Color::white;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.fontStyle = engine::FontStyle::Bold;
  text.raycastTarget = false;
  rt.gameObject().AddComponent<AdLabel>();
  rt.gameObject().AddComponent<LocalizedText>().key = key;
}

engine::Button& ActionButton(engine::Scene& scene, engine::AssetDb& assets,
                             engine::Transform& parent, const char* name, const char* key,
                             engine::Vector2 position, const engine::Color& color) {
  engine::RectTransform& rt = Node(scene, name, parent, {0.5f, 0.0f}, {0.5f, 0.0f},
                                   {0.5f, 0.0f}, position, {520.0f, 150.0f});
  engine::Image& face = Picture(rt, assets, "UI/Button", color);
  face.type = engine::Image::Type::Sliced;
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  engine::RectTransform& label =
      Node(scene, "Label", rt.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 8}, {0, 0});
  Label(label, key, 60);
  return button;
}

}  // namespace

UIFakeVideoAd& BuildFakeVideoAd(engine::Scene& scene, engine::Transform& canvas,
                                engine::AssetDb& assets, bool canSkip) {
  engine::RectTransform& panel = Node(scene, canSkip ? "FakeVideoAd" : "FakeRewardedVideoAd",
                                      canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Opaque and taking every touch: nothing of the game shows or reacts while it plays.
  Picture(panel, assets, "UI/White", engine::Color(0.04f, 0.05f, 0.09f, 1.0f));
  auto& ad = panel.gameObject().AddComponent<UIFakeVideoAd>();
  ad.canSkip = canSkip;

  Label(Node(scene, "Title", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
             {0, 260}, {900, 160}),
        "ad_title", 88);

  engine::RectTransform& track = Node(scene, "Gauge", panel.transform(), {0.5f, 0.5f},
                                      {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {820, 44});
  Picture(track, assets, "UI/White", engine::Color(1, 1, 1, 0.18f));
  engine::RectTransform& fillRect =
      Node(scene, "Fill", track.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  engine::Image& fill = Picture(fillRect, assets, "UI/White", engine::Color(0.98f, 0.75f, 0.2f));
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  fill.raycastTarget = false;
  ad.gaugeImage = &fill;

  engine::Ref<UIFakeVideoAd> self(&ad);
  engine::Button& finish =
      ActionButton(scene, assets, panel.transform(), "Finish", "continue", {0, 220},
                   engine::Color(0.25f, 0.78f, 0.35f));
  finish.onClick.AddListener([self] {
    if (self) self->Finish();
  });
  ad.finishButton = &finish.gameObject();
  if (canSkip) {
    engine::Button& skip =
        ActionButton(scene, assets, panel.transform(), "Skip", "skip", {0, 420},
                     engine::Color(0.45f, 0.48f, 0.58f));
    skip.onClick.AddListener([self] {
      if (self) self->Skip();
    });
  }
  panel.gameObject().SetActive(false);
  return ad;
}

}  // namespace game
