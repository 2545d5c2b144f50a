#include "app/UiDemo.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/RenderDemo.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/debug/DebugOverlay.h"

namespace stackbridge {

using namespace engine;

namespace {

const Color kInk(0.13f, 0.16f, 0.28f);
const Color kOutline(0.08f, 0.10f, 0.25f, 0.9f);
const Color kOrange(0.98f, 0.45f, 0.18f);
const Color kGreen(0.25f, 0.78f, 0.35f);
const Color kBlue(0.22f, 0.52f, 0.98f);

// Loops a gauge from empty to full and writes its share as a percentage.
class DemoGauge : public Behaviour {
 public:
  Ref<Image> fill;
  Ref<Text> label;
  float period = 6.0f;  // seconds for a full turn
  void Update() override {
    const float t = Mathf::Repeat(Time::time() / period + 0.55f, 1.0f);
    if (fill) fill->fillAmount = t;
    if (label) label->SetText(fmt::format("{}%", static_cast<int>(t * 100.0f)));
  }
};

// A coin balance that rolls up to its target in 0.4 seconds.
class DemoCoins : public Behaviour {
 public:
  Ref<Text> label;
  double shown = 12450, target = 12450, from = 12450;
  double changedAt = -1.0;
  void Add(int coins) {
    from = shown;
    target += coins;
    changedAt = Time::realtimeAsDouble();
  }
  void Update() override {
    const double t = changedAt < 0 ? 1.0 : (Time::realtimeAsDouble() - changedAt) / 0.4;
    shown = t >= 1.0 ? target : from + (target - from) * t;
    if (!label) return;
    // Thousands apart with a thin space, as the game's counters show them.
    std::string digits = std::to_string(static_cast<long long>(shown)), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u2009";
      out += digits[i];
    }
    label->SetText(out);
  }
};

// Fades a canvas group in or out, taking touches only while mostly visible.
class DemoFader : public Behaviour {
 public:
  Ref<CanvasGroup> group;
  float target = 1.0f;
  void Update() override {
    if (!group) return;
    group->alpha = Mathf::MoveTowards(group->alpha, target, Time::unscaledDeltaTime() * 5.0f);
    group->blocksRaycasts = group->interactable = target > 0.5f;
  }
};

// Keeps its rectangle over a point of the 3D scene (above the player's runner).
class DemoWorldLabel : public Behaviour {
 public:
  Ref<Transform> target;
  Vector3 offset{0.0f, 2.4f, 0.0f};
  void LateUpdate() override {
    Camera* cam = Camera::main();
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    auto* parent = rt != nullptr ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
    if (cam == nullptr || parent == nullptr || !target) return;
    Vector2 local;
    if (RectTransformUtility::WorldToLocalPointInRectangle(*parent, *cam,
                                                           target->position() + offset, local)) {
      rt->SetLocalPosition({local.x, local.y, 0.0f});
    }
  }
};

class Builder {
 public:
  Builder(Engine& engine) : engine_(engine), scene_(engine.scene()) {}

  RectTransform& Node(const std::string& name, Transform& parent, Vector2 anchorMin,
                      Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject& go = scene_.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
  }
  // A child filling its parent with margins (left, bottom, right, top).
  RectTransform& Fill(const std::string& name, Transform& parent, Vector4 margins = Vector4(0)) {
    RectTransform& rt = Node(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.SetOffsetMin({margins.x, margins.y});
    rt.SetOffsetMax({-margins.z, -margins.w});
    return rt;
  }
  Sprite* SpriteNamed(const char* name) { return engine_.assets().Find<Sprite>(name); }
  Image& Picture(RectTransform& rt, const char* sprite, const Color& color, bool sliced = false) {
    auto& image = rt.gameObject().AddComponent<Image>();
    image.sprite = SpriteNamed(sprite);
    image.color = color;
    if (sliced) image.type = Image::Type::Sliced;
    return image;
  }
  Text& Label(RectTransform& rt, const std::string& text, int size, const Color& color,
              TextAnchor alignment, bool bold = false) {
    auto& t = rt.gameObject().AddComponent<Text>();
    t.SetText(text);
    t.fontSize = size;
    t.color = color;
    t.alignment = alignment;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t.raycastTarget = false;
    return t;
  }
  static void Height(RectTransform& rt, float preferred, float flexibleWidth = -1.0f) {
    auto& e = rt.gameObject().AddComponent<LayoutElement>();
    e.preferredHeight = preferred;
    e.flexibleWidth = flexibleWidth;
  }

  Button& MakeButton(Transform& parent, const std::string& text, const Color& color,
                     float flexible) {
    RectTransform& rt = Node(text, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& e = rt.gameObject().AddComponent<LayoutElement>();
    e.flexibleWidth = flexible;
    Picture(rt, "UI/Button", color, true);
    auto& b = rt.gameObject().AddComponent<Button>();
    b.colors.pressedColor = Color(0.82f, 0.82f, 0.82f);
    // The label sits on the face, above the darker bottom edge.
    Text& t = Label(Fill("Label", rt.transform(), {10, 14, 10, 0}), text, 58, Color::white,
                    TextAnchor::MiddleCenter, true);
    t.shadowDistance = {0, -4};
    t.shadowColor = Color(0, 0, 0, 0.35f);
    return b;
  }

  Toggle& MakeToggle(Transform& parent, const std::string& text, bool on) {
    RectTransform& rt = Node(text, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1.0f;
    RectTransform& box =
        Node("Box", rt.transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {92, 92});
    Image& boxImage = Picture(box, "UI/PanelSmall", Color(0.88f, 0.91f, 0.97f), true);
    RectTransform& check = Fill("Check", box.transform(), {10, 10, 10, 10});
    Image& checkImage = Picture(check, "UI/Check", kGreen);
    checkImage.raycastTarget = false;
    Label(Fill("Label", rt.transform(), {116, 0, 0, 0}), text, 46, kInk, TextAnchor::MiddleLeft);
    // The whole row takes the tap, through an invisible backing.
    auto& hit = rt.gameObject().AddComponent<Image>();
    hit.color = Color(1, 1, 1, 0);
    auto& toggle = rt.gameObject().AddComponent<Toggle>();
    toggle.targetGraphic = &boxImage;
    toggle.graphic = &checkImage;
    toggle.SetIsOnWithoutNotify(on);
    return toggle;
  }

  Engine& engine_;
  Scene& scene_;
};

}  // namespace

void BuildUiDemo(Engine& engine) {
  BuildRenderDemo(engine);
  RegisterUiTypes();
  SpriteFactory::AddDefaultSprites(engine.assets());
  Scene& scene = engine.scene();
  scene.GetOrAddSystem<DebugOverlay>();
  Builder ui(engine);

  GameObject& root = scene.CreateGameObject("Interface");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  root.AddComponent<CanvasScaler>();  // 1080 x 1920, matching the width
  root.AddComponent<EventSystem>();
  Transform& canvas = root.transform();

  // ---- top bar: coins, level, settings ----
  RectTransform& bar = ui.Node("TopBar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-96, 120});
  RectTransform& coins =
      ui.Node("Coins", bar.transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {340, 112});
  ui.Picture(coins, "UI/PanelSmall", Color(0.05f, 0.08f, 0.2f, 0.5f), true);
  ui.Picture(
      ui.Node("Icon", coins.transform(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {56, 0}, {92, 92}),
      "UI/Coin", Color::white);
  auto& counter = coins.gameObject().AddComponent<DemoCoins>();
  counter.label = &ui.Label(ui.Fill("Amount", coins.transform(), {108, 0, 26, 4}), "12 450", 54,
                            Color::white, TextAnchor::MiddleRight, true);
  RectTransform& level = ui.Node("Level", bar.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0, 0}, {300, 112});
  ui.Picture(level, "UI/PanelSmall", Color(0.05f, 0.08f, 0.2f, 0.5f), true);
  ui.Label(ui.Fill("Text", level.transform()), "Level 7", 52, Color::white,
           TextAnchor::MiddleCenter, true);
  RectTransform& gear =
      ui.Node("Settings", bar.transform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {112, 112});
  ui.Picture(gear, "UI/Circle", Color(0.05f, 0.08f, 0.2f, 0.5f));
  gear.gameObject().AddComponent<Button>();
  Image& gearIcon =
      ui.Picture(ui.Fill("Icon", gear.transform(), {18, 18, 18, 18}), "UI/Gear", Color::white);
  gearIcon.raycastTarget = false;

  // ---- title ----
  Text& title =
      ui.Label(ui.Node("Title", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -220}, {1000, 170}),
               "STACKBRIDGE", 124, Color::white, TextAnchor::MiddleCenter, true);
  title.outlineWidth = 7;
  title.outlineColor = kOutline;
  title.shadowDistance = {0, -10};
  title.shadowColor = Color(0.05f, 0.05f, 0.2f, 0.4f);
  Text& subtitle = ui.Label(
      ui.Node("Subtitle", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -390}, {1000, 70}),
      "Stack planks, bridge the water, win!", 40, Color::white, TextAnchor::MiddleCenter, true);
  subtitle.outlineWidth = 4;
  subtitle.outlineColor = kOutline;

  // ---- the label over the player's runner ----
  RectTransform& you =
      ui.Node("YouLabel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {230, 92});
  ui.Picture(you, "UI/PanelSmall", kOrange, true).raycastTarget = false;
  Text& youText = ui.Label(ui.Fill("Name", you.transform(), {8, 4, 8, 0}), "Zoé", 50, Color::white,
                           TextAnchor::MiddleCenter, true);
  youText.shadowDistance = {0, -3};
  auto& follow = you.gameObject().AddComponent<DemoWorldLabel>();
  if (GameObject* runner = scene.Find("RunnerA")) follow.target = &runner->transform();

  // ---- radial gauge ----
  RectTransform& gauge =
      ui.Node("Gauge", canvas, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-48, 300}, {250, 250});
  ui.Picture(gauge, "UI/Circle", Color(0.05f, 0.08f, 0.2f, 0.5f)).raycastTarget = false;
  RectTransform& ringBack = ui.Fill("Track", gauge.transform(), {12, 12, 12, 12});
  ui.Picture(ringBack, "UI/Ring", Color(1, 1, 1, 0.25f)).raycastTarget = false;
  Image& ring = ui.Picture(ui.Fill("Fill", gauge.transform(), {12, 12, 12, 12}), "UI/Ring",
                           Color(1.0f, 0.78f, 0.2f));
  ring.type = Image::Type::Filled;
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillOrigin = 2;
  ring.raycastTarget = false;
  auto& spin = gauge.gameObject().AddComponent<DemoGauge>();
  spin.fill = &ring;
  spin.label = &ui.Label(ui.Fill("Percent", gauge.transform(), {0, 20, 0, 0}), "55%", 60,
                         Color::white, TextAnchor::MiddleCenter, true);
  ui.Label(ui.Fill("Caption", gauge.transform(), {0, 62, 0, 130}), "bridge", 34,
           Color(1, 1, 1, 0.85f), TextAnchor::MiddleCenter);

  // ---- the menu: a profile card and a panel with a list and the buttons ----
  RectTransform& menuRoot = ui.Fill("Menu", canvas);
  auto& group = menuRoot.gameObject().AddComponent<CanvasGroup>();
  auto& fader = menuRoot.gameObject().AddComponent<DemoFader>();
  fader.group = &group;

  RectTransform& card =
      ui.Node("Profile", menuRoot.transform(), {0, 1}, {0, 1}, {0, 1}, {48, -470}, {690, 480});
  ui.Picture(card, "UI/Panel", Color(1, 1, 1, 0.94f), true);
  auto& cardColumn = card.gameObject().AddComponent<VerticalLayoutGroup>();
  cardColumn.padding = {40, 40, 36, 36};
  cardColumn.spacing = 18;
  cardColumn.childForceExpandHeight = false;
  RectTransform& header =
      ui.Node("Header", card.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Builder::Height(header, 64);
  ui.Label(header, "Your runner", 52, kInk, TextAnchor::MiddleLeft, true);

  // Name field with a character limit; the end of an edit renames the runner's label.
  RectTransform& field =
      ui.Node("NameField", card.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Builder::Height(field, 112);
  ui.Picture(field, "UI/Field", Color(0.91f, 0.93f, 0.98f), true);
  auto& input = field.gameObject().AddComponent<InputField>();
  input.characterLimit = 16;
  input.textComponent = &ui.Label(ui.Fill("Text", field.transform(), {32, 8, 32, 8}), "", 52, kInk,
                                  TextAnchor::MiddleLeft);
  input.placeholder =
      &ui.Label(ui.Fill("Placeholder", field.transform(), {32, 8, 32, 8}), "Type your name", 52,
                Color(0.55f, 0.58f, 0.66f), TextAnchor::MiddleLeft);
  input.SetTextWithoutNotify("Zoé");
  input.onEndEdit.AddListener([label = Ref<Text>(youText)](const std::string& name) {
    if (label) label->SetText(name.empty() ? "?" : name);
  });
  for (const auto& [name, on] : {std::pair{"Sound", true}, std::pair{"Vibration", false}}) {
    RectTransform& line =
        ui.Node(name, card.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Builder::Height(line, 96);
    line.gameObject().AddComponent<HorizontalLayoutGroup>();
    ui.MakeToggle(line.transform(), name, on);
  }

  RectTransform& panel =
      ui.Node("Panel", menuRoot.transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-96, 560});
  ui.Picture(panel, "UI/Panel", Color(1, 1, 1, 0.94f), true);
  auto& column = panel.gameObject().AddComponent<VerticalLayoutGroup>();
  column.padding = {36, 36, 36, 36};
  column.spacing = 24;
  column.childForceExpandHeight = false;

  // A list longer than its viewport: dragged, it glides and springs back at its ends.
  RectTransform& view =
      ui.Node("List", panel.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Builder::Height(view, 320);
  ui.Picture(view, "UI/PanelSmall", Color(0.90f, 0.93f, 0.98f), true);
  view.gameObject().AddComponent<Mask>();
  RectTransform& content =
      ui.Node("Content", view.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto& lines = content.gameObject().AddComponent<VerticalLayoutGroup>();
  lines.padding = {14, 14, 14, 14};
  lines.spacing = 10;
  lines.childForceExpandHeight = false;
  content.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  const char* rows[] = {
      "中文 · 欢迎来到桥梁竞赛",          "日本語 · ようこそ、ランナー！",
      "Русский · Привет, строим мост!",   "Français · Élan, façade, Noël à Orléans",
      "Deutsch · Größe, Übung, Straße",   "Español · ¡Año nuevo, señor!",
      "Português · Ação, coração, limão", "Türkçe · İyi şanslar, ağabey",
      "Italiano · Perché più città",      "English · Stack, bridge, win",
  };
  int index = 0;
  for (const char* text : rows) {
    RectTransform& line =
        ui.Node("Row", content.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Builder::Height(line, 84);
    ui.Picture(line, "UI/PanelSmall", index++ % 2 == 0 ? Color::white : Color(0.96f, 0.97f, 1.0f),
               true);
    ui.Label(ui.Fill("Text", line.transform(), {26, 0, 20, 0}), text, 42, kInk,
             TextAnchor::MiddleLeft);
  }
  auto& scroll = view.gameObject().AddComponent<ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;

  RectTransform& buttons =
      ui.Node("Buttons", panel.transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Builder::Height(buttons, 140);
  auto& buttonRow = buttons.gameObject().AddComponent<HorizontalLayoutGroup>();
  buttonRow.spacing = 32;
  Button& shop = ui.MakeButton(buttons.transform(), "Shop", kBlue, 1.0f);
  Button& play = ui.MakeButton(buttons.transform(), "PLAY", kGreen, 1.5f);
  shop.onClick.AddListener([coinsRef = Ref<DemoCoins>(counter)] {
    if (coinsRef) coinsRef->Add(250);
  });

  // Play hides the panel; a small button brings it back.
  RectTransform& back =
      ui.Node("MenuButton", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 80}, {360, 140});
  ui.Picture(back, "UI/Button", kOrange, true);
  Button& menu = back.gameObject().AddComponent<Button>();
  ui.Label(ui.Fill("Label", back.transform(), {10, 14, 10, 0}), "Menu", 58, Color::white,
           TextAnchor::MiddleCenter, true);
  back.gameObject().SetActive(false);
  auto show = [faderRef = Ref<DemoFader>(fader),
               menuRef = Ref<GameObject>(back.gameObject())](bool panelShown) {
    if (faderRef) faderRef->target = panelShown ? 1.0f : 0.0f;
    if (menuRef) menuRef->SetActive(!panelShown);
  };
  play.onClick.AddListener([show] { show(false); });
  menu.onClick.AddListener([show] { show(true); });
}

}  // namespace stackbridge
