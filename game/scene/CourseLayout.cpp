#include "game/scene/CourseLayout.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralHumanoid.h"
#include "engine/core/Assert.h"
#include "engine/core/FileRead.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFactory.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/PrefabSpawner.h"
#include "game/meta/AmbianceHide.h"
#include "game/meta/AmbiancePrefabSpawner.h"
#include "game/meta/AmbianceSpecialColor.h"
#include "game/meta/AmbianceSpecialColorArray.h"
#include "game/round/EndZone.h"
#include "game/round/OptionalPart.h"
#include "game/round/RandomPlateformPosAndScale.h"
#include "game/round/RunOutEnd.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/TileLabel.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/AI.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/DeathTrigger.h"
#include "game/runners/Jumper.h"
#include "game/runners/MovingPlatforme.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformInInventory.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/PlatformSpawner.h"
#include "game/services/FX.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/SkinLooks.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Vector3;

void CoursePiece::Reflect(engine::Fields<CoursePiece>& f) {
  f("kind", &CoursePiece::kind);
  f("x", &CoursePiece::x);
  f("z", &CoursePiece::z);
  f("height", &CoursePiece::height);
  f("count", &CoursePiece::count);
  f("rows", &CoursePiece::rows);
  f("velocity", &CoursePiece::velocity);
  f("moveDelta", &CoursePiece::moveDelta);
  f("moveDuration", &CoursePiece::moveDuration);
  f("rotationSpeed", &CoursePiece::rotationSpeed);
  f("delay", &CoursePiece::delay);
  f("optional", &CoursePiece::optional);
  f("obstacle", &CoursePiece::obstacle);
}

void SectionLayout::Reflect(engine::Fields<SectionLayout>& f) {
  f("section", &SectionLayout::section);
  f("difficulty", &SectionLayout::difficulty);
  f("length", &SectionLayout::length);
  f("width", &SectionLayout::width);
  f("allowMirrorX", &SectionLayout::allowMirrorX);
  f("allowMirrorZ", &SectionLayout::allowMirrorZ);
  f("minMaxAICount", &SectionLayout::minMaxAICount);
  f("pieces", &SectionLayout::pieces);
}

void CourseLayers::Configure() {
  // The runners' navigation agent: its radius keeps paths a little wider than the runner's
  // capsule (0.35) off walls and ledge corners; a one-plank bridge (1.4) stays on the mesh.
  engine::NavMeshBuildSettings agent = engine::NavMesh::GetSettingsByIndex(0);
  agent.agentRadius = 0.45f;
  engine::NavMesh::SetSettings(agent);
  engine::LayerMask::SetLayerName(Ground, "Ground");
  engine::LayerMask::SetLayerName(Bridge, "Bridge");
  engine::LayerMask::SetLayerName(PathFindingPath, "PathFindingPath");
  engine::LayerMask::SetLayerName(Runner, "Runner");
  engine::LayerMask::SetLayerName(Pickup, "Pickup");
  engine::LayerMask::SetLayerName(Debris, "Debris");
  engine::LayerMask::SetLayerName(Hitbox, "Hitbox");
  engine::LayerMask::SetLayerName(RestingDebris, "RestingDebris");
  engine::LayerMask::SetLayerName(Preview, "Preview");
  using engine::Physics;
  for (int layer : {Runner, Pickup, Debris}) Physics::IgnoreLayerCollision(Debris, layer);
  for (int layer : {Runner, Pickup}) Physics::IgnoreLayerCollision(RestingDebris, layer);
  for (int layer = 0; layer < 32; ++layer) {
    if (layer != Debris) Physics::IgnoreLayerCollision(Water, layer);
    if (layer != Runner && layer != Hitbox) Physics::IgnoreLayerCollision(Hitbox, layer);
  }
}

namespace {

constexpr float kZoneWidth = 12.0f;

template <class T>
T& Keep(engine::AssetDb& assets, const std::string& name, std::unique_ptr<T> asset) {
  return assets.Add<T>(name, std::move(asset));
}

Material& NewMaterial(engine::AssetDb& assets, const std::string& name, const char* shader,
                      const Color& color) {
  auto m = std::make_unique<Material>(name, shader);
  m->SetColor(color);
  return Keep(assets, name, std::move(m));
}

Material& Mat(engine::AssetDb& assets, const char* name) {
  Material* m = assets.Find<Material>(name);
  SB_ASSERT(m != nullptr, "course material built before use");
  return *m;
}
Mesh& MeshOf(engine::AssetDb& assets, const char* name) {
  Mesh* m = assets.Find<Mesh>(name);
  SB_ASSERT(m != nullptr, "course mesh built before use");
  return *m;
}

GameObject& Child(engine::AssetDb& assets, GameObject& parent, const std::string& name,
                  const Vector3& position, int layer = 0) {
  GameObject& go = assets.prefabScene().CreateGameObject(name, &parent.transform());
  go.transform().SetLocalPosition(position);
  go.SetLayer(layer);
  return go;
}

void AddMesh(GameObject& go, Mesh& mesh, Material& material, bool shadows = true) {
  go.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.sharedMaterials = {&material};
  if (!shadows) r.shadowCastingMode = engine::ShadowCastingMode::Off;
}

// The object's renderer wears the ambiance's shared material `id` (the reference material
// it was built with stays when there is no ambiance controller).
void Themed(GameObject& go, const char* id, bool allowFlip = false) {
  auto& follower = go.AddComponent<AmbianceSpecialColor>();
  follower.id = id;
  follower.allowFlip = allowFlip;
}

engine::BoxCollider& AddBox(GameObject& go, const Vector3& size, const Vector3& center,
                            bool trigger) {
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.center = center;
  box.isTrigger = trigger;
  return box;
}

// A slab whose top is at `top`, spanning x and z; a mesh of its own size so bevels and
// textures are not stretched.
GameObject& Slab(engine::AssetDb& assets, GameObject& parent, const std::string& meshName,
                 const std::string& name, float x0, float x1, float z0, float z1, float top,
                 float thickness, Material& material, int layer) {
  const Vector3 size(x1 - x0, thickness, z1 - z0);
  Mesh& mesh = Keep(assets, meshName, engine::MeshFactory::RoundedBox(size, 0.12f, 1));
  GameObject& go =
      Child(assets, parent, name,
            Vector3((x0 + x1) * 0.5f, top - thickness * 0.5f, (z0 + z1) * 0.5f), layer);
  AddMesh(go, mesh, material);
  AddBox(go, size, Vector3(0.0f), false);
  return go;
}

// The floor of the water under a stretch of course, a little below its surface: thrown planks
// that miss the course sink to it and come to rest there soon. Only debris meets it, so a
// runner falls through it into the volume that ends its fall.
void SeaFloor(engine::AssetDb& assets, GameObject& parent, float middle, float length) {
  GameObject& floor =
      Child(assets, parent, "SeaFloor", Vector3(0.0f, -1.6f, middle), CourseLayers::Water);
  AddBox(floor, Vector3(200.0f, 1.0f, length), Vector3(0.0f), false);
}

// A spot that shows the ambiance's decoration `id`, scaled.
void DecorSpot(engine::AssetDb& assets, GameObject& parent, const char* id, const Vector3& at,
               float scale) {
  GameObject& spot = Child(assets, parent, id, at);
  spot.transform().SetLocalScale(Vector3(scale));
  auto& spawner = spot.AddComponent<AmbiancePrefabSpawner>();
  spawner.prefabId = id;
  spawner.autoSpawn = false;
}

// The runner body's states, driven by the parameters Character sets every frame. The states'
// tags name the procedural body's motions.
void BuildRunnerController(engine::AssetDb& assets) {
  using engine::AnimatorControllerParameterType;
  auto c = std::make_unique<engine::AnimatorController>("Course/RunnerController");
  c->AddParameter("RunningSpeed", AnimatorControllerParameterType::Float);
  c->AddParameter("y", AnimatorControllerParameterType::Float);
  c->AddParameter("LastDropDelay", AnimatorControllerParameterType::Float);
  c->AddParameter("Rank", AnimatorControllerParameterType::Float);
  c->AddParameter("HasPlanks", AnimatorControllerParameterType::Bool);
  c->AddParameter("InJump", AnimatorControllerParameterType::Bool);
  for (const char* trigger : {"Win", "Die", "Respawn", "Grip"}) {
    c->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
  }
  for (const char* state : {"Idle", "Run", "Jump", "Fall", "Climb", "Dance", "Die"}) {
    c->AddState(state).tag = state;
  }
  c->AddTransition("Idle", "Run").WhenGreater("RunningSpeed", 0.1f).Duration(0.15f);
  c->AddTransition("Run", "Idle").WhenLess("RunningSpeed", 0.1f).Duration(0.2f);
  for (const char* from : {"Idle", "Run"}) {
    c->AddTransition(from, "Jump").When("InJump").Duration(0.1f);
    // Below the course's surface: dropping into the water.
    c->AddTransition(from, "Fall").WhenLess("y", -0.4f).Duration(0.15f);
  }
  c->AddTransition("Jump", "Run").WhenNot("InJump").Duration(0.15f);
  c->AddTransition("Jump", "Fall").WhenLess("y", -0.4f).Duration(0.2f);
  c->AddTransition("Fall", "Run").WhenGreater("y", -0.2f).WhenNot("InJump").Duration(0.2f);
  c->AddTransition("Climb", "Run").ExitTime(0.9f).Duration(0.15f);
  c->AddAnyStateTransition("Climb").When("Grip").Duration(0.1f);
  c->AddAnyStateTransition("Dance").When("Win").Duration(0.3f);
  c->AddAnyStateTransition("Die").When("Die").Duration(0.1f);
  c->AddTransition("Die", "Idle").When("Respawn").Duration(0.1f);
  Keep(assets, "Course/RunnerController", std::move(c));
}

void BuildAssets(engine::AssetDb& assets) {
  engine::TextureFactory::SkyColors skyColors;
  auto faces = engine::TextureFactory::SkyFaces(256, skyColors, 7);
  const char* faceProps[] = {"_FrontTex", "_BackTex", "_LeftTex",
                             "_RightTex", "_UpTex",   "_DownTex"};
  auto& sky =
      Keep(assets, "Course/Sky", std::make_unique<Material>("Course/Sky", "Skybox/6 Sided"));
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Course/Sky/" + faces[i]->name();
    sky.SetTexture(faceProps[i], &Keep(assets, name, std::move(faces[i])));
  }
  auto& tiles = Keep(assets, "Course/SandTiles",
                     engine::TextureFactory::Tiles(256, 4, Color(0.97f, 0.80f, 0.52f),
                                                   Color(0.88f, 0.66f, 0.42f), 0.05f, 3));
  auto& wood = Keep(assets, "Course/WoodGrain",
                    engine::TextureFactory::WoodGrain(128, 64, Color(1.0f, 0.92f, 0.78f),
                                                      Color(0.80f, 0.60f, 0.42f), 5));
  auto& ripples = Keep(assets, "Course/Ripples", engine::TextureFactory::Ripples(256, 11));
  auto& checker =
      Keep(assets, "Course/Checker",
           engine::TextureFactory::Checker(64, 8, Color::white, Color(0.15f, 0.15f, 0.2f)));

  Material& ground = NewMaterial(assets, "Course/Ground", "Lit", Color::white);
  ground.SetMainTexture(&tiles);
  ground.SetMainTextureScale({3.0f, 3.0f});
  // Shallows and crests are a brighter take on the deep colour (_TintColor, which each
  // ambiance sets to its water colour).
  Material& water =
      NewMaterial(assets, "Course/Water", "Lit/Water", Color(0.20f, 0.55f, 0.95f, 0.92f));
  water.SetColor("_ShallowColor", Color(1.25f, 1.35f, 1.05f));
  water.SetColor("_TintColor", Color(0.20f, 0.55f, 0.90f));
  water.SetMainTexture(&ripples);
  water.SetMainTextureScale({12.0f, 24.0f});
  Material& plank = NewMaterial(assets, "Course/Plank", "Lit/Tinted", Color::white);
  plank.SetMainTexture(&wood);
  NewMaterial(assets, "Course/Ramp", "Lit", Color(1.0f, 0.55f, 0.20f));
  NewMaterial(assets, "Course/JumpPad", "Lit", Color(0.45f, 0.90f, 0.35f));
  NewMaterial(assets, "Course/Ledge", "Lit", Color(0.68f, 0.66f, 0.72f));
  NewMaterial(assets, "Course/Platform", "Lit", Color(0.25f, 0.80f, 0.78f));
  NewMaterial(assets, "Course/Runner", "Lit", Color::white);
  Material& crown = NewMaterial(assets, "Course/Crown", "Lit", Color(1.0f, 0.80f, 0.18f));
  crown.EnableKeyword("_EMISSION");
  crown.SetColor("_EmissionColor", Color(0.30f, 0.22f, 0.02f));
  auto& flame = Keep(assets, "Course/FlameTex", engine::TextureFactory::Flame(64));
  NewMaterial(assets, "Course/Fire", "Particles/Additive", Color::white).SetMainTexture(&flame);
  NewMaterial(assets, "Course/FireTongues", "Particles/Alpha Blended", Color::white)
      .SetMainTexture(&flame);
  auto& puff = Keep(assets, "Course/PuffTex", engine::TextureFactory::SoftCircle(64, 0.3f));
  NewMaterial(assets, "Course/Puff", "Particles/Alpha Blended", Color::white).SetMainTexture(&puff);
  NewMaterial(assets, "Course/Tile", "Lit", Color(0.9f, 0.8f, 0.3f));
  NewMaterial(assets, "Course/Marker", "Unlit", Color(1.0f, 0.85f, 0.1f));
  NewMaterial(assets, "Course/Buoy", "Lit", Color(0.95f, 0.30f, 0.22f));
  NewMaterial(assets, "Course/Start", "Lit", Color(0.98f, 0.93f, 0.80f));
  Material& finish = NewMaterial(assets, "Course/Finish", "Lit", Color::white);
  finish.SetMainTexture(&checker);
  finish.SetMainTextureScale({6.0f, 1.0f});

  Keep(assets, "Course/PlankMesh", engine::MeshFactory::Plank({1.2f, 0.12f, 0.45f}, 0.03f));
  // A laid plank's board is a little deeper than its 0.5-unit collider, so the small gaps a
  // fast runner leaves between planks do not show as water.
  Keep(assets, "Course/BridgePlankMesh", engine::MeshFactory::Plank({1.4f, 0.1f, 0.6f}, 0.03f));
  Material& see = NewMaterial(assets, "Course/PlankTransparent", "Lit/Tinted Transparent",
                              Color(1.0f, 1.0f, 1.0f, 0.35f));
  see.SetMainTexture(&wood);
  Keep(assets, "Course/RunnerBody", BareRunnerBody());
  Keep(assets, "Course/Head", BareRunnerHead());
  // The leader's crown: a band with five points.
  Keep(
      assets, "Course/CrownMesh",
      engine::MeshFactory::Lathe(
          {{0.0f, 0.0f}, {0.17f, 0.0f}, {0.19f, 0.09f}, {0.24f, 0.2f}, {0.15f, 0.1f}, {0.0f, 0.1f}},
          5, true, "Crown"));
  Keep(assets, "Course/Limb", engine::MeshFactory::Capsule(0.075f, 0.32f, 8, 3));
  BuildRunnerController(assets);
  Keep(
      assets, "Course/MarkerMesh",
      engine::MeshFactory::Lathe({{0.0f, 0.0f}, {0.22f, 0.36f}, {0.0f, 0.36f}}, 4, true, "Marker"));
  Keep(assets, "Course/BuoyMesh",
       engine::MeshFactory::Lathe(
           {{0.0f, 0.0f}, {0.4f, 0.05f}, {0.42f, 0.3f}, {0.18f, 0.75f}, {0.0f, 0.95f}}, 8, true,
           "Buoy"));
  Keep(assets, "Course/PadMesh", engine::MeshFactory::Cylinder(0.5f, 0.12f, 12));
  Keep(assets, "Course/TileMesh", engine::MeshFactory::RoundedBox({2.4f, 0.16f, 1.6f}, 0.06f, 1));
  Keep(assets, "Course/TileNumberMesh", engine::MeshFactory::Plane({2.0f, 1.0f}));
  NewMaterial(assets, "Course/TileNumber", "Unlit/Transparent", Color::white);
  Keep(assets, "Course/FinishLine", engine::MeshFactory::Box({kZoneWidth, 0.02f, 1.0f}));
  Keep(assets, "Course/WaterMesh", engine::MeshFactory::Plane({1.0f, 1.0f}, 40, 80));
}

// Ten runner spots on a grid: `rows` rows of five, one `dz` apart, centred on x = 0.
std::vector<engine::Ref<engine::Transform>> Slots(engine::AssetDb& assets, GameObject& parent,
                                                  const char* prefix, float z0, float dz) {
  std::vector<engine::Ref<engine::Transform>> slots;
  for (int i = 0; i < 10; ++i) {
    const float x = -4.0f + 2.0f * static_cast<float>(i % 5);
    const float z = z0 + dz * static_cast<float>(i / 5);
    slots.emplace_back(
        &Child(assets, parent, fmt::format("{}{}", prefix, i), Vector3(x, 0.0f, z)).transform());
  }
  return slots;
}

void BuildStartZone(engine::AssetDb& assets) {
  GameObject& root = assets.CreatePrefab("StartZone");
  auto& zone = root.AddComponent<StartZone>();
  // It ends where the section's first ground begins: two tops in the same plane over the same
  // spot flicker in stripes.
  Themed(Slab(assets, root, "Course/StartZone/Ground", "Ground", -kZoneWidth / 2, kZoneWidth / 2,
              -8.0f, 0.0f, 0.0f, 1.0f, Mat(assets, "Course/Start"), CourseLayers::Ground),
         "zone");
  // Two rows of five. The round fills the slots in order with its AI runners (five to nine)
  // and puts the player on the next one, so slots 5 to 9 make the front row, from its middle
  // outwards: the player always starts in the front row, near the middle, with the field
  // around and behind it rather than a row of runners ahead taking the planks of its lane.
  // The back row is offset by half a lane, so that no runner starts right behind another.
  static constexpr float kFrontX[5] = {0.0f, 2.0f, -2.0f, 4.0f, -4.0f};
  static constexpr float kBackX[5] = {-1.0f, 1.0f, -3.0f, 3.0f, -5.0f};
  for (int i = 0; i < 10; ++i) {
    const bool front = i >= 5;
    const Vector3 at(front ? kFrontX[i - 5] : kBackX[i], 0.0f, front ? -3.0f : -5.5f);
    zone.startPos.emplace_back(&Child(assets, root, fmt::format("Slot{}", i), at).transform());
  }
}

GameObject& BuildEndZone(engine::AssetDb& assets, const char* name, float runOut) {
  GameObject& root = assets.CreatePrefab(name);
  auto& zone = root.AddComponent<EndZone>();
  const std::string meshes = std::string("Course/") + name;
  // Edge to edge with the section's last ground, as the start zone is with its first.
  Themed(Slab(assets, root, meshes + "/Ground", "Ground", -kZoneWidth / 2, kZoneWidth / 2, 0.0f,
              14.0f, 0.0f, 1.0f, Mat(assets, "Course/Start"), CourseLayers::Ground),
         "zone");
  GameObject& line = Child(assets, root, "FinishLine", Vector3(0.0f, 0.015f, 1.5f));
  AddMesh(line, MeshOf(assets, "Course/FinishLine"), Mat(assets, "Course/Finish"), false);
  // The finish spans all the floor at its line: the zone and, with a run-out, the terraces
  // beside it, which a runner thrown or steered wide crosses the line on.
  const float terrace = 2.4f;
  const float finishWidth = kZoneWidth + (runOut > 0.0f ? 2.0f * terrace : 0.0f);
  GameObject& win = Child(assets, root, "WinZone", Vector3(0.0f, 1.0f, 2.0f));
  win.AddComponent<WinZone>();
  AddBox(win, Vector3(finishWidth, 2.0f, 1.0f), Vector3(0.0f), true);
  // The ambiance's decorations at the zone's sides, where the view settles at the end.
  for (float side : {-1.0f, 1.0f}) {
    DecorSpot(assets, root, "decor", Vector3(side * 5.2f, 0.0f, 13.0f), 0.9f);
    DecorSpot(assets, root, "decor_small", Vector3(side * 5.3f, 0.0f, 5.5f), 0.7f);
  }
  zone.endCamPos = &Child(assets, root, "EndCam", Vector3(0.0f, 0.0f, 6.0f)).transform();
  zone.endTarget = &Child(assets, root, "EndTarget", Vector3(0.0f, 0.0f, 9.0f)).transform();
  if (runOut <= 0.0f) {
    zone.endPos = Slots(assets, root, "Spot", 8.0f, 2.0f);
    return root;
  }

  // Narrower than the course: the tiles keep within 3 units of the middle, and a smaller area
  // keeps the navigation build short.
  Themed(Slab(assets, root, meshes + "/RunOut", "RunOutGround", -4.5f, 4.5f, 14.0f,
              14.0f + runOut, 0.0f, 1.0f, Mat(assets, "Course/Ground"), CourseLayers::Ground),
         "ground", true);
  // Across its far end, past the last tile the zones can lay: a runner that gets there with
  // planks to spare ends its run-out on the ground instead of building on over the sea.
  GameObject& end = Child(assets, root, "RunOutEnd", Vector3(0.0f, 1.0f, 14.0f + runOut - 0.75f));
  end.AddComponent<RunOutEnd>();
  AddBox(end, Vector3(kZoneWidth, 2.0f, 1.5f), Vector3(0.0f), true);
  // The run-out reaches past the section's own lagoon: a sea beyond it, and the volume that
  // catches the last jump off its end (which ends the run-out rather than the runner). A
  // runner reaching the end with a big stack builds on far over the sea, about two units per
  // plank: 400 units cover some 200 planks. Shallow, so a runner caught by it does not walk
  // back up from deep under the water.
  const float sea = 400.0f;
  const float middle = 14.0f + sea * 0.5f;
  GameObject& water =
      Child(assets, root, "Water", Vector3(0.0f, -0.35f, middle), CourseLayers::Water);
  water.transform().SetLocalScale(Vector3(160.0f, 1.0f, sea));
  AddMesh(water, MeshOf(assets, "Course/WaterMesh"), Mat(assets, "Course/Water"), false);
  Themed(water, "water");
  GameObject& abyss = Child(assets, root, "RunOutSea", Vector3(0.0f, -2.5f, middle));
  abyss.AddComponent<DeathTrigger>();
  AddBox(abyss, Vector3(200.0f, 2.0f, sea), Vector3(0.0f), true);
  SeaFloor(assets, root, middle, sea);

  // Finished runners line up on two terraces beside the zone, leaving all of its width to the
  // player who still runs on to the run-out.
  const float side = kZoneWidth / 2;
  Themed(Slab(assets, root, meshes + "/TerraceL", "TerraceL", -side - terrace, -side, 1.5f, 12.5f,
              0.0f, 1.0f, Mat(assets, "Course/Start"), CourseLayers::Ground),
         "zone");
  Themed(Slab(assets, root, meshes + "/TerraceR", "TerraceR", side, side + terrace, 1.5f, 12.5f,
              0.0f, 1.0f, Mat(assets, "Course/Start"), CourseLayers::Ground),
         "zone");
  for (int i = 0; i < 10; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (side + terrace / 2);
    const Vector3 at(x, 0.0f, 3.0f + 2.0f * static_cast<float>(i / 2));
    zone.endPos.emplace_back(&Child(assets, root, fmt::format("Spot{}", i), at).transform());
  }
  return root;
}

void BuildMultiplierTile(engine::AssetDb& assets) {
  GameObject& root = assets.CreatePrefab("WinMultiplierTile");
  auto& tile = root.AddComponent<WinMultiplier>();
  GameObject& scale = Child(assets, root, "Scale", Vector3(0.0f));
  AddMesh(scale, MeshOf(assets, "Course/TileMesh"), Mat(assets, "Course/Tile"));
  AddBox(scale, Vector3(2.4f, 0.5f, 1.6f), Vector3(0.0f, 0.25f, 0.0f), true);
  tile.scaleTransform = &scale.transform();
  tile.renderer = scale.GetComponent<engine::MeshRenderer>();
  // The value, painted just above the tile's top and read from the camera behind the runner.
  GameObject& number = Child(assets, scale, "Number", Vector3(0.0f, 0.095f, 0.0f));
  AddMesh(number, MeshOf(assets, "Course/TileNumberMesh"), Mat(assets, "Course/TileNumber"),
          false);
  auto& label = number.AddComponent<TileLabel>();
  label.renderer = number.GetComponent<engine::MeshRenderer>();
  label.prefix = "x";
  tile.multiplierCounter = &label;
  tile.camPos = &Child(assets, root, "CamPos", Vector3(0.0f)).transform();
  tile.playerFinalPos = &Child(assets, root, "FinalPos", Vector3(0.0f, 0.0f, 0.5f)).transform();
}

void BuildPickup(engine::AssetDb& assets) {
  GameObject& root = assets.CreatePrefab("PlankPickup");
  root.SetLayer(CourseLayers::Pickup);
  auto& pickup = root.AddComponent<PlatformPickup>();
  pickup.fullObject = &root;
  AddBox(root, Vector3(1.2f, 0.6f, 0.7f), Vector3(0.0f, 0.3f, 0.0f), true);
  GameObject& plank =
      Child(assets, root, "Plank", Vector3(0.0f, 0.08f, 0.0f), CourseLayers::Pickup);
  AddMesh(plank, MeshOf(assets, "Course/PlankMesh"), Mat(assets, "Course/Plank"));
  auto& jitter = plank.AddComponent<RandomPlateformPosAndScale>();
  jitter.randomScaleMin = Vector3(0.9f, 1.0f, 0.9f);
  jitter.randomScaleMax = Vector3(1.1f, 1.0f, 1.1f);
  jitter.randomPosDelta = Vector3(0.1f, 0.0f, 0.1f);
}

void BuildBoost(engine::AssetDb& assets) {
  GameObject& root = assets.CreatePrefab("Boost_JumpPad");
  GameObject& pad = Child(assets, root, "Pad", Vector3(0.0f, 0.06f, 0.0f));
  AddMesh(pad, MeshOf(assets, "Course/PadMesh"), Mat(assets, "Course/JumpPad"));
  Themed(pad, "jumppad");
  auto& jumper = root.AddComponent<Jumper>();
  jumper.jumpVelocity = Vector3(0.0f, 7.0f, 3.0f);
  AddBox(root, Vector3(1.0f, 0.5f, 1.0f), Vector3(0.0f, 0.25f, 0.0f), true);
}

// The carried plank of a runner's stack and the plank it lays into a bridge; both pooled.
void BuildPlanks(engine::AssetDb& assets) {
  GameObject& carried = assets.CreatePrefab("StackPlank");
  carried.AddComponent<PooledObject>();
  carried.SetLayer(CourseLayers::Debris);  // it has no collider until it is thrown
  AddMesh(carried, MeshOf(assets, "Course/PlankMesh"), Mat(assets, "Course/Plank"));
  carried.AddComponent<PlatformInInventory>().renderer =
      carried.GetComponent<engine::MeshRenderer>();

  GameObject& laid = assets.CreatePrefab("BridgePlank");
  laid.AddComponent<PooledObject>();
  laid.SetLayer(CourseLayers::Bridge);
  auto& platform = laid.AddComponent<Platform>();
  // Top face at the course's plane; one plank is CourseMetrics::kBridgePlankStep deep.
  platform.boxCollider = &AddBox(laid, Vector3(1.4f, 0.2f, CourseMetrics::kBridgePlankStep),
                                 Vector3(0.0f, -0.1f, 0.0f), false);
  GameObject& board =
      Child(assets, laid, "Board", Vector3(0.0f, -0.05f, 0.0f), CourseLayers::Bridge);
  AddMesh(board, MeshOf(assets, "Course/BridgePlankMesh"), Mat(assets, "Course/Plank"));
  platform.renderer = board.GetComponent<engine::MeshRenderer>();
}

// What shows a runner's state: flames while it burns, a puff when it is knocked out, the
// anchor of its name label (with its flag) and the leader's crown.
void BuildRunnerEffects(engine::AssetDb& assets, GameObject& root, Character& character) {
  using engine::ParticleSystem;
  // Flame tongues from the lower body up past the head, left behind as the runner runs, with
  // a bright core: they read on sand and on water alike.
  GameObject& fire = Child(assets, root, "Fire", Vector3(0.0f, 0.35f, -0.05f));
  fire.transform().SetLocalRotation(engine::Quat::Euler(-90.0f, 0.0f, 0.0f));  // the cone up
  auto& flames = fire.AddComponent<ParticleSystem>();
  flames.material = &Mat(assets, "Course/FireTongues");
  flames.playOnAwake = false;
  flames.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  flames.rateOverTime = 70.0f;
  flames.startLifetime = {0.45f, 0.8f};
  flames.startSpeed = {1.6f, 2.8f};
  flames.startSize = {0.55f, 0.95f};
  flames.startRotation = {-25.0f, 25.0f};
  flames.startColor = Color(1.0f, 0.30f, 0.05f, 0.95f);
  flames.randomStartColor = true;
  flames.startColor2 = Color(1.0f, 0.55f, 0.10f, 0.95f);
  flames.shapeRadius = 0.3f;
  flames.shapeAngle = 10.0f;
  flames.colorOverLifetimeEnd = Color(0.9f, 0.15f, 0.05f, 0.0f);
  flames.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.4f);
  auto& fireFx = fire.AddComponent<game::FX>();
  fireFx.particles = &flames;  // its Play starts the core below too
  character.fireFx = &fireFx;
  GameObject& core = Child(assets, fire, "Core", Vector3(0.0f));
  auto& glow = core.AddComponent<ParticleSystem>();
  glow.material = &Mat(assets, "Course/Fire");
  glow.playOnAwake = false;
  glow.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  glow.rateOverTime = 50.0f;
  glow.startLifetime = {0.3f, 0.55f};
  glow.startSpeed = {1.2f, 2.2f};
  glow.startSize = {0.4f, 0.7f};
  glow.startColor = Color(1.0f, 0.85f, 0.35f, 0.9f);
  glow.shapeRadius = 0.22f;
  glow.shapeAngle = 8.0f;
  glow.colorOverLifetimeEnd = Color(1.0f, 0.4f, 0.1f, 0.0f);
  glow.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.3f);

  GameObject& puff = Child(assets, root, "EjectionFx", Vector3(0.0f, 0.9f, 0.0f));
  auto& burst = puff.AddComponent<ParticleSystem>();
  burst.material = &Mat(assets, "Course/Puff");
  burst.playOnAwake = false;
  burst.looping = false;
  burst.duration = 0.6f;
  burst.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  burst.shape = engine::ParticleSystemShapeType::Sphere;
  burst.shapeRadius = 0.3f;
  burst.rateOverTime = 0.0f;
  burst.bursts = {{0.0f, 24, 30, 1, 0.01f}};
  burst.startLifetime = {0.4f, 0.8f};
  burst.startSpeed = {2.5f, 4.5f};
  burst.startSize = {0.25f, 0.45f};
  burst.startColor = Color(1.0f, 0.95f, 0.85f, 0.9f);
  burst.randomStartColor = true;
  burst.startColor2 = Color(1.0f, 0.8f, 0.3f, 0.9f);
  burst.drag = 2.5f;
  burst.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
  burst.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.2f);
  auto& ejection = puff.AddComponent<game::FX>();
  ejection.particles = &burst;
  character.ejectionFX = &ejection;

  // The interface draws the name and the flag over this point.
  GameObject& label = Child(assets, root, "NameLabel", Vector3(0.0f, 2.05f, 0.0f));
  GameObject& flag = Child(assets, label, "Flag", Vector3(0.0f));
  flag.SetActive(false);
  character.nameText = &label;
  character.flag = &flag;

  GameObject& crown = Child(assets, root, "Crown", Vector3(0.0f, 1.68f, 0.0f));
  AddMesh(crown, MeshOf(assets, "Course/CrownMesh"), Mat(assets, "Course/Crown"), false);
  crown.SetActive(false);
  character.rankCrown = &crown;
}

GameObject& BuildRunner(engine::AssetDb& assets, const char* name, bool player) {
  GameObject& root = assets.CreatePrefab(name);
  root.SetLayer(CourseLayers::Runner);
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.constraints = engine::RigidbodyConstraints::FreezeRotation;
  auto& capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule.radius = 0.35f;
  capsule.height = 1.5f;
  capsule.center = Vector3(0.0f, 0.75f, 0.0f);
  // The runner's trigger volume, a little wider than its body: a runner on fire knocks out
  // whoever it touches, before their bodies push each other apart.
  GameObject& hitbox = Child(assets, root, "Hitbox", Vector3(0.0f), CourseLayers::Hitbox);
  auto& hit = hitbox.AddComponent<engine::CapsuleCollider>();
  hit.isTrigger = true;
  hit.radius = 0.5f;
  hit.height = 1.5f;
  hit.center = Vector3(0.0f, 0.75f, 0.0f);
  auto& character = root.AddComponent<Character>();
  auto& swerve = root.AddComponent<SwerveRotate>();
  auto& bridge = root.AddComponent<BridgeCreator>();
  auto& overcomer = root.AddComponent<ObstacleOvercomer>();
  auto& win = root.AddComponent<WinHandler>();
  swerve.body = &body;
  bridge.body = &body;
  character.swerve = &swerve;
  character.bridgeCreator = &bridge;
  character.obstacleOvercomer = &overcomer;
  character.WinHandler = &win;
  // A knocked-out runner (1 kg) leaves at about 7 units/s up and 7 along its attacker's
  // heading: thrown clear of the course rather than dropped where it stood.
  character.ejectionForce = 7.0f;

  // The jointed body, posed from the animator's state; recolouring its torso recolours it all.
  GameObject& figure = Child(assets, root, "Figure", Vector3(0.0f), CourseLayers::Runner);
  auto& animator = figure.AddComponent<engine::Animator>();
  animator.runtimeAnimatorController =
      assets.Find<engine::AnimatorController>("Course/RunnerController");
  Material& skin = Mat(assets, "Course/Runner");
  const engine::HumanoidFigure parts{&MeshOf(assets, "Course/RunnerBody"),
                                     &MeshOf(assets, "Course/Head"), &MeshOf(assets, "Course/Limb"),
                                     &skin, &skin};
  auto& poser = engine::ProceduralHumanoid::BuildFigure(figure, parts);
  // Where the sun's shadow map is not drawn (the low render quality), a soft disc under the
  // feet, a little wider than the body, keeps the runner on the ground.
  auto& blob = figure.AddComponent<engine::BlobShadow>();
  blob.radius = 0.55f;
  blob.strength = 0.8f;
  poser.speedParameter = "RunningSpeed";
  character.anim = &animator;
  character.renderer = poser.body;
  if (engine::Transform* head = figure.transform().Find("Body/Hips/Spine/Head/HeadMesh")) {
    character.headRenderer = head->gameObject().GetComponent<engine::MeshRenderer>();
  }
  BuildRunnerEffects(assets, root, character);

  // Climbing: one probe 2 up (the highest top a climb takes) and 0.6 ahead of the feet, past
  // the body's radius, so it lies over the top of the face the runner is pressed against. The
  // low minimum lets a runner that falls just short of a bank climb out instead of hanging on
  // its edge.
  overcomer.body = &body;
  overcomer.bridgeCreator = &bridge;
  overcomer.swerve = &swerve;
  overcomer.anim = &animator;
  overcomer.checkWalkableAreas = {
      &Child(assets, root, "ClimbProbe", Vector3(0.0f, 2.0f, 0.6f)).transform()};
  overcomer.groundLayers = {"Ground", "Bridge"};
  overcomer.distanceYMinToOverCome = 0.1f;
  overcomer.movementOvercomeCurve = engine::AnimationCurve(
      {{0.0f, 0.0f, 0.0f, 2.5f}, {0.6f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  GameObject& stack =
      Child(assets, root, "Stack", Vector3(0.0f, 0.8f, -0.4f), CourseLayers::Runner);
  auto& inventory = stack.AddComponent<PlatformInventory>();
  bridge.inventory = &inventory;
  inventory.platformPrefab = assets.FindPrefab("StackPlank")->GetComponent<PlatformInInventory>();
  inventory.bridgeMaterial = &Mat(assets, "Course/Plank");
  inventory.bridgeMaterialTransparent = &Mat(assets, "Course/PlankTransparent");

  // Probe and laying markers. With the feet probe's radius r and the plank's depth D, a plank
  // is laid when the feet leave the last one (runner D/2 + r past its middle) and goes
  // `below` ahead of the feet: r + below = D/2 keeps consecutive planks edge to edge.
  bridge.groundCheckerRadius = 0.15f;
  bridge.emptyBridgeCheckerRadius = 0.1f;
  bridge.emptyChecker = &Child(assets, root, "EmptyChecker", Vector3(0.0f, 0.5f, 0.1f)).transform();
  bridge.buildBridgeBelowPosition =
      &Child(assets, root, "BuildBelow", Vector3(0.0f, 0.0f, 0.1f)).transform();
  bridge.buildBridgeInFrontPosition =
      &Child(assets, root, "BuildInFront", Vector3(0.0f, 0.0f, 0.25f)).transform();
  bridge.bridgePrefab = assets.FindPrefab("BridgePlank")->GetComponent<Platform>();
  bridge.bridgeMaterial = &Mat(assets, "Course/Plank");

  if (player) {
    auto& p = root.AddComponent<Player>();
    p.character = &character;
    GameObject& arrow = Child(assets, root, "YouArrow", Vector3(0.0f, 2.2f, 0.0f));
    arrow.transform().SetLocalRotation(engine::Quat::Euler(180.0f, 0.0f, 0.0f));
    AddMesh(arrow, MeshOf(assets, "Course/MarkerMesh"), Mat(assets, "Course/Marker"), false);
    p.youArrow = &arrow;
  } else {
    root.AddComponent<AI>().character = &character;
  }
  return root;
}

}  // namespace

void BuildCoursePrefabs(engine::AssetDb& assets) {
  BuildAssets(assets);
  BuildStartZone(assets);
  BuildEndZone(assets, "EndZone", 0.0f);
  GameObject& final = BuildEndZone(assets, "EndZone_Final", 40.0f);
  Child(assets, final, "RunOut", Vector3(0.0f, 0.0f, 15.0f)).AddComponent<WinMultiplierGenerator>();
  BuildMultiplierTile(assets);
  BuildPickup(assets);
  BuildBoost(assets);
  BuildPlanks(assets);
  BuildRunner(assets, "Runner_Player", true);
  BuildRunner(assets, "Runner_AI", false);
}

engine::GameObject* BuildSectionPrefab(engine::AssetDb& assets, const SectionLayout& layout,
                                       const std::string& source) {
  const std::string& name = layout.section;
  const std::string from = source.empty() ? "Section " + name : source;
  auto fail = [&](std::size_t index, const std::string& problem) -> GameObject* {
    engine::Log::Error(fmt::format("{}: /pieces/{}: {}", from, index, problem));
    return nullptr;
  };
  // Written so that NaN fails too.
  if (name.empty() || !(layout.length > 0.0f && layout.length <= kMaxSectionLength) ||
      !(layout.width > 0.0f && layout.width <= kMaxSectionWidth)) {
    engine::Log::Error(fmt::format(
        "{}: /: expected a \"section\" name, a \"length\" above 0 and at most {}, and a "
        "\"width\" above 0 and at most {}",
        from, kMaxSectionLength, kMaxSectionWidth));
    return nullptr;
  }
  static const char* const kKinds[] = {"ground",  "water", "planks",         "ramp",
                                       "jumpPad", "ledge", "movingPlatform", "decor"};
  int64_t planks = 0;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const CoursePiece& p = layout.pieces[i];
    if (std::find_if(std::begin(kKinds), std::end(kKinds),
                     [&](const char* k) { return p.kind == k; }) == std::end(kKinds)) {
      return fail(i, "unknown kind \"" + p.kind +
                         "\" (ground, water, planks, ramp, jumpPad, ledge, movingPlatform, decor)");
    }
    if (p.kind != "decor" && (p.z.y < p.z.x || p.x.y < p.x.x)) {
      return fail(i, "a range runs backwards");
    }
    if (p.kind == "planks" && (p.count < 1 || p.rows < 1))
      return fail(i, "needs count and rows >= 1");
    // Every plank is an object of its own: a count of millions would exhaust the memory.
    if (p.kind == "planks") {
      planks += static_cast<int64_t>(p.count) * p.rows;
      if (planks > kMaxSectionPlanks) {
        return fail(i, fmt::format("count x rows brings the section's planks to {}, more than the "
                                   "{} a section may hold",
                                   planks, kMaxSectionPlanks));
      }
    }
  }

  // A section named like one of the prefabs a course is built from would replace it: every
  // pickup, plank or zone made from it afterwards would be a section instead.
  if (const GameObject* existing = assets.FindPrefab(name);
      existing != nullptr && existing->GetComponent<Section>() == nullptr) {
    engine::Log::Error(from + ": /section: \"" + name +
                       "\" is the name of a prefab the course is built from; name the section "
                       "otherwise");
    return nullptr;
  }
  GameObject& root = assets.CreatePrefab(name);
  auto& section = root.AddComponent<Section>();
  section.difficulty = layout.difficulty;
  section.allowMirrorX = layout.allowMirrorX;
  section.allowMirrorZ = layout.allowMirrorZ;
  section.minMaxAICount = layout.minMaxAICount;
  section.startPos = &Child(assets, root, "StartPos", Vector3(0.0f)).transform();
  section.endPos = &Child(assets, root, "EndPos", Vector3(0.0f, 0.0f, layout.length)).transform();
  section.builtPlatformsContainer =
      &Child(assets, root, "BuiltPlatforms", Vector3(0.0f)).transform();

  // The lagoon under the whole course, and the volume that ends every fall.
  const float span = layout.length + 80.0f;
  GameObject& water = Child(assets, root, "Water", Vector3(0.0f, -0.35f, layout.length * 0.5f),
                            CourseLayers::Water);
  water.transform().SetLocalScale(Vector3(120.0f, 1.0f, span));
  AddMesh(water, MeshOf(assets, "Course/WaterMesh"), Mat(assets, "Course/Water"), false);
  Themed(water, "water");
  // Buoys along both sides of the course; ambiances without open water hide them.
  for (float z = 10.0f; z < layout.length; z += 24.0f) {
    for (float side : {-1.0f, 1.0f}) {
      GameObject& buoy = Child(assets, root, "Buoy",
                               Vector3(side * (layout.width * 0.5f + 4.5f), -0.25f, z));
      AddMesh(buoy, MeshOf(assets, "Course/BuoyMesh"), Mat(assets, "Course/Buoy"), false);
      buoy.AddComponent<AmbianceHide>().id = "buoys";
    }
  }
  GameObject& abyss =
      Child(assets, root, "OutOfBounds", Vector3(0.0f, -6.0f, layout.length * 0.5f));
  abyss.AddComponent<DeathTrigger>();
  AddBox(abyss, Vector3(200.0f, 2.0f, span), Vector3(0.0f), true);
  SeaFloor(assets, root, layout.length * 0.5f, span);

  const float half = layout.width * 0.5f;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const CoursePiece& p = layout.pieces[i];
    const bool fullWidth = p.x.x == 0.0f && p.x.y == 0.0f;
    const float x0 = fullWidth ? -half : p.x.x;
    const float x1 = fullWidth ? half : p.x.y;
    const float zc = (p.z.x + p.z.y) * 0.5f;
    const std::string meshName = fmt::format("Course/{}/{}", name, i);
    GameObject* made = nullptr;
    if (p.kind == "ground") {
      made = &Slab(assets, root, meshName, fmt::format("Ground{}", i), x0, x1, p.z.x, p.z.y, 0.0f,
                   1.0f, Mat(assets, "Course/Ground"), CourseLayers::Ground);
      Themed(*made, "ground", true);
    } else if (p.kind == "water") {
      // The gap itself has no ground; this volume catches whoever falls in it.
      made = &Child(assets, root, fmt::format("Water{}", i), Vector3(0.0f, -2.5f, zc));
      made->AddComponent<DeathTrigger>();
      AddBox(*made, Vector3(120.0f, 2.0f, p.z.y - p.z.x), Vector3(0.0f), true);
    } else if (p.kind == "planks") {
      made = &Child(assets, root, fmt::format("Planks{}", i), Vector3(0.0f));
      for (int32_t r = 0; r < p.rows; ++r) {
        const float z = p.rows == 1 ? zc
                                    : p.z.x + (p.z.y - p.z.x) * static_cast<float>(r) /
                                                  static_cast<float>(p.rows - 1);
        for (int32_t c = 0; c < p.count; ++c) {
          const float x =
              x0 + (x1 - x0) * (static_cast<float>(c) + 0.5f) / static_cast<float>(p.count);
          GameObject& at =
              Child(assets, *made, fmt::format("Spawner{}_{}", r, c), Vector3(x, 0.0f, z));
          auto& prefabSpawner = at.AddComponent<PrefabSpawner>();
          prefabSpawner.autoSpawn = false;
          auto& spawner = at.AddComponent<PlatformSpawner>();
          spawner.spawner = &prefabSpawner;
          spawner.pickupPrefab = assets.FindPrefab("PlankPickup")->GetComponent<PlatformPickup>();
          if (GameObject* fx = assets.FindPrefab("Fx_PickupSpawn")) {
            spawner.spawnFxPrefab = fx->GetComponent<FX>();
          }
        }
      }
    } else if (p.kind == "ramp" || p.kind == "jumpPad") {
      made =
          &Child(assets, root, fmt::format("{}{}", p.kind, i), Vector3((x0 + x1) * 0.5f, 0.0f, zc));
      const float depth = p.z.y - p.z.x;
      GameObject& look = Child(assets, *made, "Look", Vector3(0.0f));
      if (p.kind == "ramp") {
        const float h = std::max(p.height, 0.2f);
        Mesh& mesh =
            Keep(assets, meshName,
                 engine::MeshFactory::RoundedBox({x1 - x0, 0.2f, std::hypot(depth, h)}, 0.05f, 1));
        look.transform().SetLocalPosition(Vector3(0.0f, h * 0.5f - 0.1f, 0.0f));
        look.transform().SetLocalRotation(
            engine::Quat::Euler(-std::atan2(h, depth) * engine::Mathf::Rad2Deg, 0.0f, 0.0f));
        AddMesh(look, mesh, Mat(assets, "Course/Ramp"));
        Themed(look, "ramp");
      } else {
        look.transform().SetLocalScale(Vector3((x1 - x0), 1.0f, depth));
        AddMesh(look, MeshOf(assets, "Course/PadMesh"), Mat(assets, "Course/JumpPad"));
        Themed(look, "jumppad");
      }
      auto& jumper = made->AddComponent<Jumper>();
      jumper.jumpVelocity = p.velocity;
      AddBox(*made, Vector3(x1 - x0, 0.6f, depth), Vector3(0.0f, 0.3f, 0.0f), true);
    } else if (p.kind == "ledge") {
      made = &Slab(assets, root, meshName, fmt::format("Ledge{}", i), x0, x1, p.z.x, p.z.y,
                   std::max(p.height, 0.5f), std::max(p.height, 0.5f) + 1.0f,
                   Mat(assets, "Course/Ledge"), CourseLayers::Ground);
      MaterialOverride face;
      face.specialMatId = "ledge";
      made->AddComponent<AmbianceSpecialColorArray>().ids = {face};
    } else if (p.kind == "movingPlatform") {
      made = &Slab(assets, root, meshName, fmt::format("MovingPlatform{}", i), x0, x1, p.z.x, p.z.y,
                   0.0f, 0.6f, Mat(assets, "Course/Platform"), CourseLayers::Ground);
      Themed(*made, "platform");
      auto& body = made->AddComponent<engine::Rigidbody>();
      body.isKinematic = true;
      body.useGravity = false;
      auto& mover = made->AddComponent<MovingPlatforme>();
      mover.moveDelta = p.moveDelta;
      mover.moveDuration = p.moveDuration;
      mover.rotationSpeed = p.rotationSpeed;
      mover.delay = p.delay;
      mover.local = true;
      mover.moveCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    } else if (p.kind == "decor") {
      // Decor spots: each ambiance shows its own decorations there.
      made = &Child(assets, root, fmt::format("Decor{}", i), Vector3(0.0f));
      DecorSpot(assets, *made, "decor", Vector3(p.x.x, 0.0f, p.z.x), 1.0f);
      if (p.x.y != p.x.x || p.z.y != p.z.x)
        DecorSpot(assets, *made, "decor_small", Vector3(p.x.y, 0.0f, p.z.y), 0.8f);
    }
    if (made != nullptr && p.optional) made->AddComponent<OptionalPart>();
    if (made != nullptr && p.obstacle) made->AddComponent<OptionalObstacle>();
  }
  return &root;
}

int LoadSectionLayouts(engine::AssetDb& assets, const std::filesystem::path& contentDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(contentDir / "sections", ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int built = 0;
  for (const fs::path& file : files) {
    SectionLayout layout;
    try {
      std::string text;
      if (const engine::FileResult read = engine::ReadRegularFile(file, text); !read) {
        engine::Log::Error(read.error);
        continue;
      }
      const engine::Json json = engine::Json::parse(text);
      engine::ReadContext ctx;
      engine::FromJson(json, layout, ctx);
    } catch (const engine::JsonError& e) {
      engine::Log::Error(file.string() + ": " + e.what());
      continue;
    } catch (const engine::Json::exception& e) {
      engine::Log::Error(file.string() + ": not valid JSON: " + e.what());
      continue;
    } catch (const std::exception& e) {
      engine::Log::Error(file.string() + ": " + e.what());
      continue;
    }
    if (BuildSectionPrefab(assets, layout, file.string()) != nullptr) ++built;
  }
  return built;
}

}  // namespace game
