/*
 * Lays a portrait interface over the course from BuildRenderDemo and leaves small behaviours on
 * its objects to animate it. BuildUiDemo runs once; after that the behaviours work from their own
 * fields, and the controls act through callbacks. The Shop, PLAY and Menu buttons don't animate
 * anything themselves: they set a target on DemoCoins or DemoFader, whose Update moves the shown
 * value towards it. The callbacks outlive BuildUiDemo, so they hold Ref handles and test them
 * before use. The course has to be built first, because the name label looks up its runner in the
 * scene.
 */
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
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"

namespace stackbridge {

using namespace engine;

namespace {

using game::ButtonStyle;
using game::Place;
using game::Plain;
using game::TextStyle;
using namespace game::palette;

// Loops a gauge from empty to full and writes its share as a percentage.
class DemoGauge : public Behaviour {
 public:
  Ref<Image> fill;
  Ref<Text> label;
  float period = 6.0f;  // seconds for a full turn
  void Update() override {
    // The offset of 0.55 makes the gauge start at 55%, the same as the label's first text. With a
    // period of 6 seconds it passes full and starts again from empty after 2.7 seconds.
    const float t = Mathf::Repeat(Time::time() / period + 0.55f, 1.0f);
    if (fill) fill->fillAmount = t;
    // The cast drops the fraction, so 0.559 reads 55%.
    if (label) label->SetText(fmt::format("{}%", static_cast<int>(t * 100.0f)));
  }
};

// A coin balance that rolls up to its target in 0.4 seconds.
class DemoCoins : public Behaviour {
 public:
  Ref<Text> label;
  // All three start equal, so the counter stands still until the first Add.
  double shown = 12450, target = 12450, from = 12450;
  // Negative means that nothing was added yet; Update then shows the target at once.
  double changedAt = -1.0;
  // Starts the roll from the number on screen, not from the old target, so a second call in
  // mid-roll doesn't make it jump. From 12450, Add(250) aims at 12700; another after 0.2 seconds
  // rolls from about 12575 to 12950.
  void Add(int coins) {
    from = shown;
    target += coins;
    changedAt = Time::realtimeAsDouble();
  }
  void Update() override {
    const double t = changedAt < 0 ? 1.0 : (Time::realtimeAsDouble() - changedAt) / 0.4;
    // From 0.4 seconds on the target itself is used, so the count ends exactly on it and doesn't
    // run past.
    shown = t >= 1.0 ? target : from + (target - from) * t;
    if (!label) return;
    // Thousands apart with a thin space, as the game's counters show them.
    std::string digits = std::to_string(static_cast<long long>(shown)), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // A space goes in wherever the digits left are a multiple of three: 12450 has five digits,
      // so it comes before index 2, with three left. The test for i > 0 keeps 450 from starting
      // with one.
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
    // At 5 per second a full fade takes 0.2 seconds, on unscaled time.
    group->alpha = Mathf::MoveTowards(group->alpha, target, Time::unscaledDeltaTime() * 5.0f);
    // The target decides, not the current alpha: a menu that is fading out stops taking touches at
    // the first Update, while it can still be seen.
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
    // Without a main camera, a parent rectangle or a target the label stays where it was laid out.
    if (cam == nullptr || parent == nullptr || !target) return;
    Vector2 local;
    // The point is converted into the parent's space because the local position set below is
    // relative to the parent. When the conversion fails, the label keeps its last position.
    if (RectTransformUtility::WorldToLocalPointInRectangle(*parent, *cam,
                                                           target->position() + offset, local)) {
      rt->SetLocalPosition({local.x, local.y, 0.0f});
    }
  }
};

}  // namespace

void BuildUiDemo(Engine& engine) {
  BuildRenderDemo(engine);
  RegisterUiTypes();
  SpriteFactory::AddDefaultSprites(engine.assets());
  Scene& scene = engine.scene();
  scene.GetOrAddSystem<DebugOverlay>();
  game::ScreenBuilder ui(scene, engine.assets());
  RectTransform& canvas = ui.Canvas("Interface");

  // ---- top bar: coins, level, settings ----
  RectTransform& bar = ui.Node(canvas, "TopBar", Place::TopBar(48, 120, 48));
  Image& coins = ui.Panel(bar, "Coins", Place::Left({0, 0}, {340, 112}), "UI/PanelSmall", kShade);
  coins.raycastTarget = true;
  ui.Panel(coins, "Icon", Place::Left({56, 0}, {92, 92}).WithPivot({0.5f, 0.5f}), "UI/Coin",
           Color::white);
  // The counter replaces the label's first text at its first Update; the Shop button further down
  // adds to this same component.
  auto& counter = coins.gameObject().AddComponent<DemoCoins>();
  counter.label = ui.Label(coins, "Amount", Place::Fill(108, 0, 26, 4), Plain("12 450"),
                           TextStyle::Title(54).Align(TextAnchor::MiddleRight).NoOutline())
                      .GetComponent<Text>();
  Image& level = ui.Panel(bar, "Level", Place::Center({0, 0}, {300, 112}), "UI/PanelSmall", kShade);
  ui.Label(level, "Text", Place::Fill(), Plain("Level 7"), TextStyle::Title(52).NoOutline());
  ui.IconButton(bar, "Settings", Place::Right({0, 0}, {112, 112}), "UI/Gear", kShade, nullptr);

  // ---- title ----
  TextStyle titleStyle = TextStyle::Title(124);
  titleStyle.shadow = {0, -10};
  titleStyle.shadowColor = Color(0.05f, 0.05f, 0.2f, 0.4f);
  ui.Label(canvas, "Title", Place::Top({0, -220}, {1000, 170}), Plain("STACKBRIDGE"), titleStyle);
  ui.Label(canvas, "Subtitle", Place::Top({0, -390}, {1000, 70}),
           Plain("Stack planks, bridge the water, win!"), TextStyle::Title(40));

  // ---- the label over the player's runner ----
  Image& you = ui.Panel(canvas, "YouLabel", Place::Center({0, 0}, {230, 92}).WithPivot({0.5f, 0}),
                        "UI/PanelSmall", kOrange);
  TextStyle nameStyle = TextStyle::Title(50).NoOutline();
  nameStyle.shadow = {0, -3};
  Text& youText =
      *ui.Label(you, "Name", Place::Fill(8, 4, 8, 0), Plain("Zoé"), nameStyle).GetComponent<Text>();
  // The panel's pivot is at the middle of its lower edge, so the label stands on the followed
  // point instead of covering it.
  auto& follow = you.gameObject().AddComponent<DemoWorldLabel>();
  // The runner is found by its name in the render demo's scene. If that object is renamed there,
  // the label gets no target and stays in the middle of the screen.
  if (GameObject* runner = scene.Find("RunnerA")) follow.target = &runner->transform();

  // ---- radial gauge ----
  Image& gauge =
      ui.Panel(canvas, "Gauge", Place::Right({-48, 300}, {250, 250}), "UI/Circle", kShade);
  ui.Panel(gauge, "Track", Place::Fill(12, 12, 12, 12), "UI/Ring", Color(1, 1, 1, 0.25f));
  // Has the same insets as the faint track ring, so the gold arc lies exactly over it. DemoGauge
  // writes only fillAmount; how the ring fills is set here once.
  Image& ring = ui.Panel(gauge, "Fill", Place::Fill(12, 12, 12, 12), "UI/Ring", kGold);
  ring.type = Image::Type::Filled;
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillOrigin = 2;
  auto& spin = gauge.gameObject().AddComponent<DemoGauge>();
  spin.fill = &ring;
  spin.label = ui.Label(gauge, "Percent", Place::Fill(0, 20, 0, 0), Plain("55%"),
                        TextStyle::Title(60).NoOutline())
                   .GetComponent<Text>();
  TextStyle caption = TextStyle::Title(34).NoOutline().Regular();
  caption.color = Color(1, 1, 1, 0.85f);
  ui.Label(gauge, "Caption", Place::Fill(0, 62, 0, 130), Plain("bridge"), caption);

  // ---- the menu: a profile card and a panel with a list and the buttons ----
  RectTransform& menuRoot = ui.Node(canvas, "Menu", Place::Fill());
  // The group sits on the root of both the profile card and the panel, so the two fade and stop
  // taking touches together.
  auto& group = menuRoot.gameObject().AddComponent<CanvasGroup>();
  auto& fader = menuRoot.gameObject().AddComponent<DemoFader>();
  fader.group = &group;

  RectTransform& card = ui.Column(menuRoot, "Profile", Place::TopLeft({48, -470}, {690, 480}),
                                  {.spacing = 18, .padding = {40, 40, 36, 36}});
  ui.Picture(card, "UI/Panel", kPanel).raycastTarget = true;
  ui.Label(card, "Header", Place::Tall(64), Plain("Your runner"), TextStyle::Ink(52).Bold());

  // Name field with a character limit; the end of an edit renames the runner's label.
  InputField& input = ui.TextField(card, "NameField", Place::Tall(112), Plain("Type your name"), 16,
                                   [label = Ref<Text>(youText)](const std::string& name) {
                                     // An empty name shows as a question mark, so the label over
                                     // the runner doesn't go blank.
                                     if (label) label->SetText(name.empty() ? "?" : name);
                                   });
  // The runner's label already has this name, so the callback needn't run.
  input.SetTextWithoutNotify("Zoé");
  for (const auto& [name, on] : {std::pair{"Sound", true}, std::pair{"Vibration", false}}) {
    RectTransform& line = ui.Row(card, name, Place::Tall(96));
    ui.Toggle(line, name, Place::Share(1), Plain(name), on, nullptr);
  }

  RectTransform& panel = ui.Column(menuRoot, "Panel", Place::BottomBar(48, 560, 48),
                                   {.spacing = 24, .padding = {36, 36, 36, 36}});
  ui.Picture(panel, "UI/Panel", kPanel).raycastTarget = true;

  // A list longer than its viewport: dragged, it glides and springs back at its ends.
  Image& view =
      ui.Panel(panel, "List", Place::Tall(320), "UI/PanelSmall", Color(0.90f, 0.93f, 0.98f));
  view.raycastTarget = true;
  view.gameObject().AddComponent<Mask>();
  // Starts with no height and gets it from its rows through the fitter below. Ten rows of 84, nine
  // gaps of 10 and 28 of padding make 958, against a viewport of 320, so there is something to
  // scroll.
  RectTransform& content =
      ui.Column(view, "Content", Place::TopBar(0, 0), {.spacing = 10, .padding = {14, 14, 14, 14}});
  content.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  const char* rows[] = {
      "中文 · 欢迎来到桥梁竞赛",          "日本語 · ようこそ、ランナー！",
      "Русский · Привет, строим мост!",   "Français · Élan, façade, Noël à Orléans",
      "Deutsch · Größe, Übung, Straße",   "Español · ¡Año nuevo, señor!",
      "Português · Ação, coração, limão", "Türkçe · İyi şanslar, ağabey",
      "Italiano · Perché più città",      "English · Stack, bridge, win",
  };
  // Only picks the row's colour: even rows are white, odd ones slightly blue.
  int index = 0;
  for (const char* text : rows) {
    Image& line = ui.Panel(content, "Row", Place::Tall(84), "UI/PanelSmall",
                           index++ % 2 == 0 ? Color::white : Color(0.96f, 0.97f, 1.0f));
    line.raycastTarget = true;
    ui.Label(line, "Text", Place::Fill(26, 0, 20, 0), Plain(text), TextStyle::Ink(42));
  }
  auto& scroll = view.gameObject().AddComponent<ScrollRect>();
  scroll.content = &content;
  // The list moves up and down only.
  scroll.horizontal = false;

  RectTransform& buttons = ui.Row(panel, "Buttons", Place::Tall(140), {.spacing = 32});
  ui.Button(buttons, "Shop", Place::Share(1.0f), Plain("Shop"), ButtonStyle::Blue(),
            [coinsRef = Ref<DemoCoins>(counter)] {
              if (coinsRef) coinsRef->Add(250);
            });
  // Takes 1.5 of the 2.5 shares, so PLAY gets 60% of the width left after the gap and Shop 40%.
  // Its click handler is added at the end, because it also needs the Menu button, which doesn't
  // exist yet.
  Button& play =
      ui.Button(buttons, "PLAY", Place::Share(1.5f), Plain("PLAY"), ButtonStyle::Green(), nullptr);

  // Play hides the panel; a small button brings it back.
  Button& menu = ui.Button(canvas, "MenuButton", Place::Bottom({0, 80}, {360, 140}), Plain("Menu"),
                           ButtonStyle::Orange(), nullptr);
  // The fader starts with a target of 1, so the menu is open at first and its button must be
  // hidden. The button is a child of the canvas, not of the menu root; under the root it would
  // fade out with the menu and couldn't bring it back.
  menu.gameObject().SetActive(false);
  // Changes both sides together, so the button is active just when the menu is meant to be hidden.
  // With false the menu fades over 0.2 seconds while the button appears at once.
  auto show = [faderRef = Ref<DemoFader>(fader),
               menuRef = Ref<GameObject>(menu.gameObject())](bool panelShown) {
    if (faderRef) faderRef->target = panelShown ? 1.0f : 0.0f;
    if (menuRef) menuRef->SetActive(!panelShown);
  };
  // Each listener keeps its own copy of show, with the handles inside it, since the local one is
  // gone when a click comes.
  play.onClick.AddListener([show] { show(false); });
  menu.onClick.AddListener([show] { show(true); });
}

}  // namespace stackbridge
