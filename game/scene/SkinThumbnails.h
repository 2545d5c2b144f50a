#pragma once
// SkinThumbnails: the shop's picture of every skin, drawn by the game itself at start-up into
// one texture (no image files to keep in step with the skins). Each skin gets a tile of the
// atlas and a sprite over it, which becomes its `thumbnail`.
//
// Building lays out one runner per skin on the preview layer, far from the course, each in
// front of a camera that draws into its tile under a light of its own; the first frame draws
// them all, and right after it the runners, cameras and light are removed. The tiles keep
// their pictures from then on. Only windowed runs build it: headless runs and `sim` never do.
//
//   game::SkinThumbnails::Build(scene, assets, coreDef, metaDef, CourseLayers::Preview);

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AssetDb;
class RenderTexture;
class Scene;
}  // namespace engine

namespace game {

class CoreDef;
class MetaDef;

class SkinThumbnails : public engine::Behaviour {
 public:
  static constexpr int kTileSize = 128;  // texels

  // The atlas ("UI/SkinThumbnails"); the stage object that draws it at the next frame and then
  // removes itself. nullptr when there are no skins or no player template.
  static SkinThumbnails* Build(engine::Scene& scene, engine::AssetDb& assets, CoreDef& coreDef,
                               MetaDef& metaDef, int layer);

  engine::Ref<engine::RenderTexture> atlas;
  int tiles = 0;

  void Start() override;

 private:
  engine::Routine RemoveAfterDrawing();
};

}  // namespace game
