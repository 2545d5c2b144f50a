// Costs of the interface on a menu screen like the game's (a top bar, two panels with layout
// groups, a 40-row scrolling list of texts, buttons, toggles, a gauge: about 150 graphics),
// with the null render back end: a whole frame of layout and drawing, a frame with a rolling
// counter text, the ray test the world input runs every frame, and laying out a paragraph.
//
// Targets (this machine): the interface's share of a frame under 0.5 ms; RaycastAll under
// 20 us; a frame where one counter text changes under 0.6 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// Points at a text in the engine's scene, so it must not be used after that Engine is gone.
struct Screen3 {
  Text* counter = nullptr;
};

// The size is relative to the span between the anchors: where they stretch, -96 means 96 narrower
// than the parent; where they meet, it is the size itself.
RectTransform& Node(Scene& scene, Transform& parent, Vector2 amin, Vector2 amax, Vector2 pos,
                    Vector2 size) {
  auto& rt = scene.CreateGameObject("Node", &parent).AddComponent<RectTransform>();
  rt.SetAnchors(amin, amax);
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return rt;
}

Screen3 BuildMenu(Engine& engine) {
  RegisterRenderTypes();
  RegisterUiTypes();
  // The sprites must be in the asset store before the two Find calls below look them up by name.
  SpriteFactory::AddDefaultSprites(engine.assets());
  Scene& scene = engine.scene();
  Sprite* panel = engine.assets().Find<Sprite>("UI/Panel");
  Sprite* button = engine.assets().Find<Sprite>("UI/Button");
  GameObject& root = scene.CreateGameObject("UI");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  root.AddComponent<CanvasScaler>();
  root.AddComponent<EventSystem>();
  Screen3 out;

  // Both anchors sit on the top edge, so the bar follows the screen's width, 96 narrower, and
  // stays 120 high.
  RectTransform& bar = Node(scene, root.transform(), {0, 1}, {1, 1}, {0, -100}, {-96, 120});
  bar.gameObject().AddComponent<Image>().sprite = panel;
  auto& counter = Node(scene, bar.transform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0})
                      .gameObject()
                      .AddComponent<Text>();
  counter.SetText("12 450");
  counter.fontSize = 54;
  counter.outlineWidth = 3;
  out.counter = &counter;

  // Covers the lower 60% of the screen, less 96 in width and height.
  RectTransform& list = Node(scene, root.transform(), {0, 0}, {1, 0.6f}, {0, 0}, {-96, -96});
  auto& listImage = list.gameObject().AddComponent<Image>();
  listImage.sprite = panel;
  listImage.type = Image::Type::Sliced;
  list.gameObject().AddComponent<Mask>();
  RectTransform& content = Node(scene, list.transform(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
  // With the pivot on the top edge, the content grows downwards from the top of the list as the
  // fitter sets its height.
  content.SetPivot({0.5f, 1});
  auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
  column.spacing = 10;
  // Rows keep their preferred 90 instead of sharing out spare height. Without padding the column
  // comes to 40 x 90 + 39 x 10 = 3990, far taller than the list that masks it.
  column.childForceExpandHeight = false;
  content.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 40; ++i) {
    // Anchors and size are left at zero because the column's layout group places the row.
    RectTransform& row = Node(scene, content.transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
    row.gameObject().AddComponent<LayoutElement>().preferredHeight = 90;
    auto& image = row.gameObject().AddComponent<Image>();
    image.sprite = button;
    image.type = Image::Type::Sliced;
    row.gameObject().AddComponent<Button>();
    auto& label = Node(scene, row.transform(), {0, 0}, {1, 1}, {0, 0}, {-40, 0})
                      .gameObject()
                      .AddComponent<Text>();
    // Accented Latin, Cyrillic and Chinese in each row make the text work cover several scripts.
    label.SetText("Row " + std::to_string(i) + " · Привет · 欢迎 · Élan");
    label.alignment = TextAnchor::MiddleLeft;
    // Keeps the label out of the ray test, so the row's image is what a ray hits.
    label.raycastTarget = false;
  }
  auto& scroll = list.gameObject().AddComponent<ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;

  // Fills the band between 60% and 80% of the height, directly above the list's anchors.
  RectTransform& toggles = Node(scene, root.transform(), {0, 0.6f}, {1, 0.8f}, {0, 0}, {-96, 0});
  auto& row = toggles.gameObject().AddComponent<HorizontalLayoutGroup>();
  row.spacing = 20;
  for (int i = 0; i < 4; ++i) {
    RectTransform& t = Node(scene, toggles.transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
    t.gameObject().AddComponent<Image>();
    auto& check = Node(scene, t.transform(), {0, 0}, {1, 1}, {0, 0}, {-20, -20})
                      .gameObject()
                      .AddComponent<Image>();
    auto& toggle = t.gameObject().AddComponent<Toggle>();
    toggle.graphic = &check;
  }
  return out;
}

// Nothing in the menu is changed between steps, so this is the cost of a frame at rest, the
// baseline for the rolling counter below.
void BM_MenuFrame(benchmark::State& state) {
  Log::Configure(LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  Engine engine;
  BuildMenu(engine);
  // Ten untimed frames let the first layout and mesh building happen before measuring starts.
  engine.RunFrames(10, kDt);
  auto* ui = engine.scene().GetSystem<UiSystem>();
  for (auto _ : state) engine.Step(kDt);
  // These figures describe the last step alone, not a sum or average over the run.
  state.counters["graphicsDrawn"] = ui->lastStats().graphicsDrawn;
  state.counters["drawCalls"] = ui->lastStats().commands;
  state.counters["rebuilt"] = ui->lastStats().meshesRebuilt;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameWithRollingCounter(benchmark::State& state) {
  Log::Configure(LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  Engine engine;
  const Screen3 s = BuildMenu(engine);
  engine.RunFrames(10, kDt);
  long value = 12450;
  for (auto _ : state) {
    // Incremented before use, so the text differs on every frame, starting at 12451. Formatting
    // the number is part of the measured time.
    s.counter->SetText(std::to_string(++value));
    engine.Step(kDt);
  }
}
BENCHMARK(BM_MenuFrameWithRollingCounter)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
  Log::Configure(LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  Engine engine;
  BuildMenu(engine);
  engine.RunFrames(10, kDt);
  // Fetched after the warm-up frames, once the menu's EventSystem has been created and run.
  EventSystem* events = EventSystem::current();
  std::size_t hits = 0;
  for (auto _ : state) {
    // x 270 is the middle of the 540-wide screen. The time includes building and discarding the
    // returned list.
    hits = events->RaycastAll({270.0f, 300.0f}).size();
    // Stops the compiler from dropping a result the loop never reads.
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

// Needs no Engine or scene: the layout works from the text, the settings and the rectangle alone.
void BM_TextLayoutParagraph(benchmark::State& state) {
  TextSettings s;
  s.font = &Font::Default();
  s.fontSize = 40;
  const std::string text =
      "Stack planks, bridge the water and win the race. Привет, строим мост! "
      "欢迎来到桥梁竞赛，开始比赛。Élan, façade, Noël à Orléans, Größe, Übung, Straße.";
  std::size_t lines = 0;
  for (auto _ : state) {
    // The rectangle is 900 wide, which sets where lines wrap. The whole result is built each time,
    // though just its line count is kept.
    lines = TextGenerator::Layout(text, s, {0, 0, 900, 0}).lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
