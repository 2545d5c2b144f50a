/*
 * Sets up a temporary stage of posed runners, one per skin, whose cameras all draw into a single
 * shared atlas. Build fills the stage while it is inactive, points each skin's thumbnail at a
 * sprite cut from the atlas, and activates the stage last. Start then launches the coroutine that
 * destroys the stage at the end of the frame. The atlas and the sprites are handed to the asset
 * database, so they outlast the stage.
 */
#include "game/scene/SkinThumbnails.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Sprite.h"
#include "game/meta/MetaDef.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/CoreDef.h"
#include "game/round/CoreDefProvider.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"

namespace game {

namespace {

// Far under the course and the shop's stage; the runners stand this far apart, each in a
// camera's narrow view of its own.
const engine::Vector3 kStageOrigin(0.0f, -2000.0f, 0.0f);
// Wide enough to keep neighbours out of each other's pictures: a 34 degree view on a square tile
// reaches about 2.4 to each side at the far plane of 8.
constexpr float kSpacing = 12.0f;

// Layers are set object by object, so the runner's children need it too or they would miss the
// culling masks of the preview's cameras and light.
void OnLayer(engine::GameObject& root, int layer) {
  for (engine::Transform* t : root.GetComponentsInChildren<engine::Transform>(true))
    t->gameObject().SetLayer(layer);
}

}  // namespace

SkinThumbnails* SkinThumbnails::Build(engine::Scene& scene, engine::AssetDb& assets,
                                      CoreDef& coreDef, MetaDef& metaDef, int layer) {
  std::vector<PlayerSkinDef*> skins;
  // Empty entries are dropped first, so the tile index counts real skins and the grid has no gaps.
  for (auto& s : metaDef.playerSkins) {
    if (s) skins.push_back(s.Get());
  }
  const PlayerDef& tuning = coreDef.GetPlayerDef();
  // Checked before anything is created, so a nullptr return leaves the scene and the assets as
  // they were.
  if (skins.empty() || !tuning.prefab) return nullptr;

  const int count = static_cast<int>(skins.size());
  // The grid is as near square as the count allows: 10 skins give 4 columns and 3 rows, a 512 by
  // 384 atlas with two tiles unused.
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const int rows = (count + cols - 1) / cols;
  auto& atlas = assets.Add("UI/SkinThumbnails", std::make_unique<engine::RenderTexture>(
                                                    cols * kTileSize, rows * kTileSize,
                                                    "UI/SkinThumbnails"));

  // Under the round definitions' provider, like every runner.
  auto* provider = scene.FindObjectOfType<CoreDefProvider>(true);
  engine::GameObject& stage = scene.CreateGameObject(
      "SkinThumbnails", provider != nullptr ? &provider->transform() : nullptr);
  stage.transform().SetPosition(kStageOrigin);
  stage.SetLayer(layer);
  // Built switched off: the runners' bodies and colliders are off before anything wakes.
  stage.SetActive(false);
  auto& self = stage.AddComponent<SkinThumbnails>();
  self.atlas = &atlas;
  self.tiles = count;

  engine::GameObject& sun = scene.CreateGameObject("Light", &stage.transform());
  sun.transform().SetRotation(engine::Quat::Euler(38.0f, 28.0f, 0.0f));  // onto their fronts
  auto& light = sun.AddComponent<engine::Light>();
  light.color = engine::Color(1.0f, 0.97f, 0.92f);
  light.intensity = 0.95f;
  light.shadows = engine::LightShadows::None;
  // One bit per layer: the light reaches the stage's runners and leaves the course as it is.
  light.cullingMask = 1 << layer;

  for (int i = 0; i < count; ++i) {
    PlayerSkinDef& skin = *skins[static_cast<std::size_t>(i)];
    // Rows count from the bottom, hence the flip: of 10 skins, skin 0 lands in column 0, row 2 and
    // skin 9 in column 1, row 0.
    const int col = i % cols, row = rows - 1 - i / cols;  // the first skin top-left
    engine::GameObject& spot = scene.CreateGameObject(skin.name(), &stage.transform());
    spot.transform().SetLocalPosition(engine::Vector3(static_cast<float>(i) * kSpacing, 0.0f, 0.0f));
    Player& runner = engine::Instantiate(*tuning.prefab, &spot.transform());
    runner.transform().SetLocalPosition(engine::Vector3(0.0f));
    // A three-quarter view: turned a little towards the camera's left.
    runner.transform().SetLocalRotation(engine::Quat::Euler(0.0f, 200.0f, 0.0f));
    // The runners only pose, so physics must neither drop nor push them before they are drawn.
    for (auto* body : runner.gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
      body->SetEnabled(false);
    for (auto* collider : runner.gameObject().GetComponentsInChildren<engine::Collider>(true))
      collider->SetEnabled(false);
    if (runner.character) {
      runner.character->SetSkin(&skin);
      runner.character->SetColor(coreDef.playerColor);
      if (runner.character->nameText) runner.character->nameText->SetActive(false);
    }
    if (runner.youArrow) runner.youArrow->SetActive(false);
    // Comes after SetSkin, so any object that call adds under the runner gets the layer as well.
    OnLayer(runner.gameObject(), layer);

    engine::GameObject& eye = scene.CreateGameObject("Camera", &spot.transform());
    eye.SetLayer(layer);
    // The whole runner (about 1.5 tall) fills most of the tile.
    eye.transform().SetLocalPosition(engine::Vector3(0.0f, 0.85f, -2.9f));
    eye.transform().SetLocalRotation(engine::Quat::Euler(4.0f, 0.0f, 0.0f));
    auto& cam = eye.AddComponent<engine::Camera>();
    cam.targetTexture = &atlas;
    // Fractions of the atlas, while the sprite's rectangle below is in texels. Both come from the
    // same col and row and must change together. For skin 9 of 10 the camera gets x 0.25, y 0 and
    // the sprite x 128, y 0.
    cam.rect = {static_cast<float>(col) / static_cast<float>(cols),
                static_cast<float>(row) / static_cast<float>(rows), 1.0f / static_cast<float>(cols),
                1.0f / static_cast<float>(rows)};
    // From 2.9 away this spans about 1.77 units, a little more than the runner's height.
    cam.fieldOfView = 34.0f;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 8.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = engine::Color(0.86f, 0.92f, 1.0f);
    cam.cullingMask = 1 << layer;
    cam.isMainCamera = false;

    const float tile = static_cast<float>(kTileSize);
    auto sprite = engine::Sprite::Create(
        atlas, {static_cast<float>(col) * tile, static_cast<float>(row) * tile, tile, tile});
    sprite->SetName("UI/Thumb/" + skin.name());
    skin.thumbnail = &assets.Add("UI/Thumb/" + skin.name(), std::move(sprite));
  }
  stage.SetActive(true);
  // Valid only until RemoveAfterDrawing destroys the stage, so callers must not hold on to it.
  return &self;
}

void SkinThumbnails::Start() { StartRoutine(RemoveAfterDrawing()); }

// Destroying the stage takes the runners, the light and the cameras along, because Build parents
// them all below it.
engine::Routine SkinThumbnails::RemoveAfterDrawing() {
  // Started before the first frame's render: the end of this frame comes after it.
  co_await engine::EndOfFrame();
  // Gone at the end of this frame, before the next one draws.
  engine::Destroy(gameObject());
}

}  // namespace game
