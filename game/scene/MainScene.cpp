#include "game/scene/MainScene.h"

#include <fmt/core.h>

#include "engine/anim/AnimTypes.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/UiTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/PoolsManager.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/ABFeaturesProviders.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AnalyticsController.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/meta/MetaDef.h"
#include "game/meta/MetaTypes.h"
#include "game/meta/SavedDataController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDefProvider.h"
#include "game/round/RankingController.h"
#include "game/round/RoundTypes.h"
#include "game/round/ScoreController.h"
#include "game/round/Section.h"
#include "game/runners/CamController.h"
#include "game/runners/InputController.h"
#include "game/runners/RunnerTypes.h"
#include "game/scene/AmbianceLooks.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/GameAudio.h"
#include "game/scene/SkinLooks.h"
#include "game/services/Ads.h"
#include "game/services/AudioManager.h"
#include "game/services/LocaleFiles.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/PauseController.h"
#include "game/services/RatingManager.h"
#include "game/services/ScreenAutorotation.h"
#include "game/services/ServicesTypes.h"
#include "game/services/VibrationManager.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIFakeVideoAd.h"
#include "game/ui/UIRunnerLabels.h"
#include "game/ui/UiTypes.h"

namespace game {

namespace {

// Stands in for the HUD's countdown while there is no interface: 3, 2, 1, "GO !", then Go.
class HeadlessCountdown : public engine::Behaviour {
 public:
  engine::Ref<CoreController> core;
  SFX beep;
  SFX goBeep;

  void Begin() { StartRoutine(Count()); }

 private:
  engine::Routine Count() {
    for (int i = 3; i > 0; --i) {
      engine::Log::Infof("Countdown {}", i);
      beep.Play(&transform());
      co_await engine::Seconds(1.0f);
    }
    engine::Log::Info("GO !");
    goBeep.Play(&transform());
    if (core) core->Go();
  }
};

}  // namespace

void RegisterTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterAudioTypes();
  engine::RegisterUiTypes();
  RegisterFoundationTypes();
  RegisterMetaTypes();
  RegisterServicesTypes();
  RegisterABFeaturesTypes();
  RegisterRoundTypes();
  RegisterRunnerTypes();
  game::RegisterUiTypes();
  engine::RegisterType<AtWorldHeight>("AtWorldHeight");
  CourseLayers::Configure();
}

int LoadGameContent(engine::Engine& engine, const std::filesystem::path& contentDir) {
  engine::AssetDb& assets = engine.assets();
  BuildSkinMaterials(assets);
  BuildFlagSprites(assets);
  BuildCoursePrefabs(assets);
  BuildGameAudio(assets);
  BuildAmbianceAssets(assets);
  engine::SpriteFactory::AddDefaultSprites(assets);
  const int sections = LoadSectionLayouts(assets, contentDir);
  const auto load = assets.LoadContent(contentDir);
  int errors = load.errors;
  BuildAmbianceSkies(assets);
  // Definitions that load but can't be used soundly are content errors too, named now rather
  // than failing in the middle of a round or a purchase.
  for (const MetaDef* meta : assets.FindAll<MetaDef>()) {
    for (const std::string& problem : meta->Validate()) {
      engine::Log::Error("Content error: " + problem);
      ++errors;
    }
  }
  const int skins = BuildSkinMeshes(assets);
  const LocaleLoadResult locales = LoadLocales(contentDir / "locales", assets);
  errors += locales.errors;
  engine::Log::Infof(
      "Content: {} sections built, {} skins dressed, {} files, {} assets, {} prefabs, {} "
      "languages, {} errors from {}",
      sections, skins, load.files, load.assets, load.prefabs, locales.locales, errors,
      contentDir.string());
  return errors;
}

namespace {

// The ads layer: the toolkit's controller with the fake provider and its two stand-in video
// screens (an interstitial that can be skipped, a rewarded video that can't) on a canvas of
// their own above everything else.
void BuildAds(engine::Engine& engine, engine::GameObject& parent) {
  engine::Scene& scene = engine.scene();
  ScreenBuilder ui(scene, engine.assets());
  engine::RectTransform& canvas = ui.Canvas("AdsCanvas", 1000);
  engine::GameObject& adsObject = scene.CreateGameObject("Ads", &parent.transform());
  auto& provider = adsObject.AddComponent<FakeAdsProvider>();
  provider.fakeVideoAdObj = &BuildFakeVideoAd(ui, canvas, /*canSkip=*/true);
  provider.fakeRewardedVideoAdObj = &BuildFakeVideoAd(ui, canvas, /*canSkip=*/false);
  adsObject.AddComponent<AdsController>().provider = &provider;
}

}  // namespace

void BuildMainScene(engine::Engine& engine, const MainSceneOptions& options) {
  engine::Scene& scene = engine.scene();
  engine::AssetDb& assets = engine.assets();
  auto* coreDef = assets.Find<CoreDef>("CoreDef");
  if (coreDef == nullptr) {
    engine::Log::Error(
        "No CoreDef in the content (content/defs/CoreDef.json): the round can't be built");
  }

  engine::RenderSettings& rs = engine::RenderSettings::Of(scene);
  rs.skybox = assets.Find<engine::Material>("Course/Sky");
  rs.fog = true;
  rs.fogColor = engine::Color(0.80f, 0.90f, 0.98f);
  rs.fogStartDistance = 35.0f;
  rs.fogEndDistance = 110.0f;
  rs.ambientSkyColor = engine::Color(0.42f, 0.48f, 0.60f);
  rs.ambientEquatorColor = engine::Color(0.38f, 0.40f, 0.42f);
  rs.ambientGroundColor = engine::Color(0.28f, 0.26f, 0.24f);
  engine::GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetRotation(engine::Quat::Euler(50.0f, -30.0f, 0.0f));
  auto& light = sun.AddComponent<engine::Light>();
  light.color = engine::Color(1.0f, 0.96f, 0.88f);
  light.intensity = 0.75f;
  light.cullingMask = ~(1 << CourseLayers::Preview);  // the shop's stage has its own
  rs.sun = &light;

  engine::GameObject& game = scene.CreateGameObject("Game");
  game.AddComponent<CoreDefProvider>().coreDef = coreDef;
  auto& pools = game.AddComponent<PoolsManager>();
  pools.poolsContainer = &scene.CreateGameObject("Pools", &game.transform()).transform();
  auto& provider = game.AddComponent<PellixABCohortProvider>();
  auto& features = game.AddComponent<ABFeaturesController>();
  features.cohortProvider = &provider;
  features.def = assets.Find<ABFeaturesDef>("ABFeatures");
  {
    // Fields first, then the object wakes and picks the device's (or --lang's) language.
    engine::GameObject& localization = scene.CreateGameObject("Localization", &game.transform());
    localization.SetActive(false);
    auto& manager = localization.AddComponent<LocalizationManager>();
    manager.localesList = assets.Find<LocalesList>("LocalesList");
    manager.autoSetLang = true;
    localization.SetActive(true);
  }

  // The visual theme: before the round, which applies it at every warm-up.
  if (auto* ambiances = assets.Find<AmbiancesDef>("Ambiances")) {
    engine::GameObject& ambiance = scene.CreateGameObject("Ambiance", &game.transform());
    ambiance.SetActive(false);
    auto& controller = ambiance.AddComponent<AmbianceController>();
    controller.ambiancesDef = ambiances;
    controller.skyMatRef = assets.Find<engine::Material>("Course/Sky");
    controller.changeAmbianceSectionCount = ambiances->changeAmbianceSectionCount;
    ambiance.SetActive(true);
  }

  engine::GameObject& rig = scene.CreateGameObject("CameraRig", &game.transform());
  engine::GameObject& camObject = scene.CreateGameObject("Camera", &rig.transform());
  camObject.transform().SetLocalPosition(engine::Vector3(0.0f, 10.0f, -9.5f));
  camObject.transform().SetLocalRotation(engine::Quat::Euler(40.0f, 0.0f, 0.0f));
  auto& camera = camObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60.0f;
  camera.farClipPlane = 300.0f;
  camera.cullingMask = ~(1 << CourseLayers::Preview);
  // Motes drifting in the air around the view, in the ambiance's colour.
  if (auto* motes = assets.FindPrefab("AmbientMotes")) {
    engine::Instantiate(*motes, &camObject.transform()).SetActive(true);
  }
  auto& camController = rig.AddComponent<CamController>();
  camController.cam = &camera;
  camController.camDistMin = glm::length(camObject.transform().localPosition());
  camController.camDistMax = camController.camDistMin + 8.0f;
  camController.camPoleSizeAddDist = 0.15f;
  camController.camDistStep = 5.0f;
  // The view turns after the runner over about a second (a 4 % blend per frame at 60 fps),
  // so a quick steer does not swing the whole course across the screen.
  camController.rotationSpeed = 2.5f;
  // At the end the view takes in the end zone and the terraces beside it, where the finished
  // runners stand.
  camController.otherTargetFrameWidth = 17.0f;
  // The ears ride with the camera; sounds and music are cosmetic and change no round.
  AudioManager& audioManager = BuildSceneAudio(scene, assets, game, camObject);

  engine::GameObject& round = scene.CreateGameObject("Round", &game.transform());
  auto& ranking = round.AddComponent<RankingController>();
  auto& score = round.AddComponent<ScoreController>();
  engine::GameObject& dynamicCont = scene.CreateGameObject("Dynamic", &round.transform());
  engine::GameObject& staticCont = scene.CreateGameObject("Static", &round.transform());
  auto& core = round.AddComponent<CoreController>();
  core.def = coreDef;
  core.cam = &camController;
  core.scoreController = &score;
  core.rankingController = &ranking;
  core.dynamicCont = &dynamicCont.transform();
  core.staticContainer = &staticCont.transform();
  // Every skin of the catalogue dresses the AI runners.
  if (auto* meta = assets.Find<MetaDef>("MetaDef")) core.SetAllAvailableSkins(meta->playerSkins);
  auto& countdown = round.AddComponent<HeadlessCountdown>();
  countdown.core = &core;
  countdown.beep = GameSound(assets, "beep");
  countdown.goBeep = GameSound(assets, "beep_go");

  // The runners' name labels, under every screen.
  engine::GameObject& labels = scene.CreateGameObject("RunnerLabels", &game.transform());
  labels.AddComponent<engine::RectTransform>();
  labels.AddComponent<engine::Canvas>().sortingOrder = -10;
  labels.AddComponent<engine::CanvasScaler>();
  labels.AddComponent<UIRunnerLabels>().core = &core;
  // The application going to the background pauses a round in play; the pause overlay
  // (a windowed run's interface) offers Resume, then counts three seconds down.
  auto& pause = scene.CreateGameObject("Pause", &game.transform()).AddComponent<PauseController>();
  pause.resumingCountdown = 3;
  {
    engine::Ref<PauseController> ref(&pause);
    core.onGameStarted.AddListener([ref] {
      if (ref) ref->StartGame();
    });
    // Every end of play goes through the next warm-up: back to the menu, the next round.
    core.onWarmup.AddListener([ref] {
      if (ref) ref->StopGame();
      engine::AudioListener::SetPause(false);
    });
    // Silent while paused; the countdown is heard (the world is still frozen).
    pause.onGamePaused.AddListener([] { engine::AudioListener::SetPause(true); });
    pause.onGameResuming.AddListener([] { engine::AudioListener::SetPause(false); });
    pause.onGameResumed.AddListener([] { engine::AudioListener::SetPause(false); });
  }
  scene.CreateGameObject("Input", &game.transform()).AddComponent<InputController>().listener =
      [round = engine::Ref<CoreController>(&core)] {
        return round ? round->GetCurrentInputsListener() : nullptr;
      };
  if (!options.meta) return;

  // After the round controller, which the application controller subscribes to as it wakes;
  // built inactive so that every component wakes with its references set.
  engine::GameObject& meta = scene.CreateGameObject("Meta", &game.transform());
  meta.SetActive(false);
  meta.AddComponent<VibrationManager>();
  meta.AddComponent<RatingManager>().conf = assets.Find<RatingConf>("RatingConf");
  // The screen follows the device's rotation lock (read from the player's preferences on the
  // desktop, hence here with the player's files).
  meta.AddComponent<ScreenAutorotation>();
  auto& saves = meta.AddComponent<SavedDataController>();
  auto& settings = meta.AddComponent<AppSettings>();
  settings.savedDataController = &saves;
  settings.audioManager = &audioManager;
  BuildAds(engine, meta);
  auto& app = meta.AddComponent<AppController>();
  app.coreGame = &core;
  app.savedDataController = &saves;
  app.metaDef = assets.Find<MetaDef>("MetaDef");
  meta.AddComponent<AnalyticsController>().app = &app;
  meta.SetActive(true);
}

CoreController* FindCoreController(engine::Engine& engine) {
  return engine.scene().FindObjectOfType<CoreController>(true);
}

AppController* FindAppController(engine::Engine& engine) {
  return engine.scene().FindObjectOfType<AppController>(true);
}

PauseController* FindPauseController(engine::Engine& engine) {
  return engine.scene().FindObjectOfType<PauseController>(true);
}

void BeginCountdown(CoreController& core) {
  if (auto* countdown = core.GetComponent<HeadlessCountdown>()) countdown->Begin();
}

bool StartHeadlessRound(engine::Engine& engine, int64_t levelIdx, std::optional<int32_t> seed,
                        bool countdown) {
  CoreController* core = FindCoreController(engine);
  if (core == nullptr || (!core->def && core->GetCoreDef() == nullptr)) {
    engine::Log::Error("No round controller with a CoreDef in the scene: no round to start");
    return false;
  }
  engine::Ref<CoreController> ref(core);
  auto log = [](const char* text) { return [text] { engine::Log::Info(text); }; };
  core->onWarmup.AddListener([ref] {
    if (ref)
      engine::Log::Infof("Round state: warm-up (level {}, seed {})", ref->CurrentLevelIdx(),
                         ref->CurrentSeed);
  });
  core->onGameStarted.AddListener(log("Round state: countdown"));
  core->GS_STARTED.startAction = [start = core->GS_STARTED.startAction] {
    engine::Log::Info("Round state: started");
    if (start) start();
  };
  core->onGameWon.AddListener(log("Round state: won"));
  core->onGameOver.AddListener(log("Round state: game over"));
  core->onTournamentRoundWon.AddListener(log("Round state: tournament round won"));
  if (seed) {
    core->ForceSeed(levelIdx, *seed);
    core->SeedCosmetics(*seed);
  }
  core->Warmup(levelIdx, "Player", 0);
  core->StartCounter();
  if (countdown) BeginCountdown(*core);
  return true;
}

}  // namespace game
