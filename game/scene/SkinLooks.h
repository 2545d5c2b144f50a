#pragma once
// The skins' meshes and the flags of the AI runners, made at start-up.
//
//   BuildSkinMaterials(assets);          // before content loads: skins name these materials
//   BuildFlagSprites(assets);            // before content loads: CoreDef names the flags
//   assets.LoadContent(contentDir);
//   int built = BuildSkinMeshes(assets);  // every PlayerSkinDef authored with parts
//
// A skin's body mesh is the runner's torso (scaled by bodyScale) with the parts that ride on
// the body; its head mesh the runner's head (scaled by headScale) with the parts that ride on
// it. Sub-mesh 0 is the bare shape, which wears the runner's colour; sub-mesh 1 the parts in
// their own colours ("Skin/Parts"); sub-mesh 2 the glowing parts ("Skin/Glow").

#include <memory>
#include <vector>

namespace engine {
class AssetDb;
class Mesh;
}  // namespace engine

namespace game {

class PlayerSkinDef;
struct SkinPart;

// The runner's own torso and head, which the skins start from (the runner template wears
// them too, under the names "Course/RunnerBody" and "Course/Head").
std::unique_ptr<engine::Mesh> BareRunnerBody();
std::unique_ptr<engine::Mesh> BareRunnerHead();

void BuildSkinMaterials(engine::AssetDb& assets);
// Adds the flags "Flag/<code>" (sprites) for the AI runners.
void BuildFlagSprites(engine::AssetDb& assets);
// Builds the meshes of every skin that has parts and no mesh of its own, as the assets
// "Skin/<name>/Body" and "Skin/<name>/Head", and gives such skins the part materials.
// Returns the number of skins dressed.
int BuildSkinMeshes(engine::AssetDb& assets);

// One skin's mesh: `base` with the parts riding on `anchor`; `lowDetail` builds it from the
// parts' low-detail stand-ins (the mesh the low render quality draws).
std::unique_ptr<engine::Mesh> BuildSkinMesh(const engine::Mesh& base,
                                            const std::vector<SkinPart>& parts, bool head,
                                            bool lowDetail = false);

}  // namespace game
