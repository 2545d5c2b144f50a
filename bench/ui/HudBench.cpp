// The round's HUD, as the game builds it, on the null render back end: one frame of its
// interface work (layout, meshes, the draw list) with a rolling score counter, the rank
// ordinal rewritten every frame, a plank popup counting up, and 10 name labels pinned over
// runners that move. The 3D scene holds only a camera, so the figure is the interface's share.
//
// Targets (this machine): under 0.3 ms a frame; drawCalls (the interface's GPU draws) under 12.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_RoundHudFrame(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  engine::Engine engine;
  game::RegisterTypes();
  game::LoadGameContent(engine, SB_CONTENT_DIR);
  engine::Scene& scene = engine.scene();
  engine::GameObject& localization = scene.CreateGameObject("Localization");
  localization.SetActive(false);
  auto& manager = localization.AddComponent<game::LocalizationManager>();
  manager.localesList = engine.assets().Find<game::LocalesList>("LocalesList");
  manager.autoSetLang = true;
  localization.SetActive(true);
  engine::GameObject& camera = scene.CreateGameObject("Camera");
  camera.transform().SetPosition({0.0f, 10.0f, -9.5f});
  camera.transform().SetRotation(engine::Quat::Euler(40.0f, 0.0f, 0.0f));
  camera.AddComponent<engine::Camera>();

  const game::Interface ui = game::BuildInterface(engine);
  game::UICoreGame& hud = *ui.coreGame;
  hud.Show();
  // The name labels over 10 runners, as the round shows them.
  game::ScreenBuilder builder(scene, engine.assets());
  engine::RectTransform& labels = builder.Node(*hud.spawnCont, "Names", game::Place::Fill());
  std::vector<engine::GameObject*> runners;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject& runner = scene.CreateGameObject("Runner");
    runner.transform().SetPosition({(i - 4.5f) * 0.9f, 0.0f, 4.0f + (i % 3)});
    runners.push_back(&runner);
    game::TextWrapper& name =
        builder.Label(labels, "Name", game::Place::Center({0, 0}, {260, 70}),
                      game::Plain("Runner " + std::to_string(i + 1)), game::TextStyle::Title(44));
    auto& align = name.gameObject().AddComponent<game::UIAlignToWorldTarget>();
    align.target = &runner.transform();
    align.keepAligned = true;
  }
  game::UIIncrementableCounter& popup =
      engine::Instantiate(*hud.poppingSizeUpPrefab, hud.spawnCont.Get());
  popup.gameObject().SetActive(true);
  engine.RunFrames(200, kDt);  // past the countdown

  auto* uiSystem = scene.GetSystem<engine::UiSystem>();
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    hud.score->SetTargetValue(frame * 10);
    hud.rankingControl->SetText(game::UIUtil::AddOrdinal(1 + frame / 30 % 10));
    if (frame % 20 == 0) popup.SetTargetValue(frame / 20);
    // The runners sway about their lanes, so every label moves every frame.
    const float sway = 0.3f * std::sin(static_cast<float>(frame) * 0.1f);
    for (std::size_t i = 0; i < runners.size(); ++i) {
      runners[i]->transform().SetPosition(
          {(static_cast<float>(i) - 4.5f) * 0.9f + sway, 0.0f, 4.0f + static_cast<float>(i % 3)});
    }
    engine.Step(kDt);
  }
  state.counters["drawCalls"] = uiSystem->lastStats().commands;
  state.counters["graphicsDrawn"] = uiSystem->lastStats().graphicsDrawn;
  state.counters["meshesRebuilt"] = uiSystem->lastStats().meshesRebuilt;
}
BENCHMARK(BM_RoundHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
