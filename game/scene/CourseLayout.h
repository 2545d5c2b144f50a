#pragma once
// The course vocabulary that section templates are written in (content/sections/*.json), and
// the builders that turn it into prefabs of the asset scene.
//
//   {"section": "Section_Meadow", "difficulty": 1, "length": 90, "width": 12,
//    "pieces": [
//      {"kind": "ground", "z": [0, 30]},                          // full width unless "x"
//      {"kind": "planks", "z": [8, 12], "x": [-4, 4], "count": 4, "rows": 3},
//      {"kind": "water", "z": [30, 38]},                          // a gap to bridge
//      {"kind": "ramp", "z": [50, 53], "x": [-2, 2], "height": 0.8, "velocity": [0, 7, 6]},
//      {"kind": "jumpPad", "z": [60, 61], "x": [-1, 1], "velocity": [0, 9, 4]},
//      {"kind": "ledge", "z": [64, 65.5], "height": 1.2, "obstacle": true},
//      {"kind": "movingPlatform", "z": [70, 74], "x": [-2, 2], "moveDelta": [4, 0, 0]},
//      {"kind": "decor", "x": [-8, 9], "z": [20, 34], "optional": true}]}  // trees at (x0, z0),
//      (x1, z1)
//
// Units are world units; z runs along the course from the start (0) to the end (`length`),
// x sideways (0 is the middle). The course's walking surface is at height 0; water lies below
// it with a death volume under it. "optional" pieces may be hidden by the round (OptionalPart),
// "obstacle" ones by the obstacle ratio (OptionalObstacle).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace engine {
class AssetDb;
class GameObject;
}  // namespace engine

namespace game {

struct CoursePiece {
  std::string kind;  // ground, water, planks, ramp, jumpPad, ledge, movingPlatform, decor
  engine::Vector2 x{0.0f, 0.0f};  // sideways extent (min, max); both 0: the section's width
  engine::Vector2 z{0.0f, 0.0f};  // along the run (from, to)
  float height = 0.0f;            // top of a ramp or a ledge
  int32_t count = 1;              // planks: spawners per row, across x
  int32_t rows = 1;               // planks: rows, spread over z
  engine::Vector3 velocity{0.0f, 8.0f, 4.0f};  // ramps and jump pads, local to the pad
  engine::Vector3 moveDelta{0.0f};             // moving platforms
  float moveDuration = 2.0f;
  float rotationSpeed = 0.0f;
  float delay = 0.0f;
  bool optional = false;
  bool obstacle = false;

  static void Reflect(engine::Fields<CoursePiece>& f);
};

struct SectionLayout {
  std::string section;  // the prefab's name
  int32_t difficulty = 0;
  float length = 60.0f;
  float width = 12.0f;
  bool allowMirrorX = true;
  bool allowMirrorZ = true;
  engine::Vector2 minMaxAICount{9.0f, 9.0f};
  std::vector<CoursePiece> pieces;

  static void Reflect(engine::Fields<SectionLayout>& f);
};

// The physics layers of the course and the runners.
struct CourseLayers {
  static constexpr int Ground = 8;
  static constexpr int Bridge = 9;
  static constexpr int PathFindingPath = 10;
  static constexpr int Runner = 11;
  static constexpr int Pickup = 12;
  // Thrown planks: they land on the course, bridges and planks that came to rest (which move to
  // RestingDebris), not on each other in flight; runners run through them.
  static constexpr int Debris = 13;
  static constexpr int RestingDebris = 15;
  // A runner's knock-out reach: it meets runners only.
  static constexpr int Hitbox = 14;
  // Under the water: the sea floor that thrown planks sink to. Nothing else meets it.
  static constexpr int Water = 4;
  // The shop's stage and the skin pictures: drawn only by their own cameras, lit by their
  // own light, and nothing on it collides.
  static constexpr int Preview = 20;
  // Names the layers, sets which of them meet and the runners' navigation agent (project
  // settings; once at start-up).
  static void Configure();
};

// The measures the course is authored against.
struct CourseMetrics {
  // Bridge length one laid plank adds: the bridge plank's collider is this deep and the
  // runner's probes lay planks edge to edge (a fast runner leaves small gaps, never overlaps).
  static constexpr float kBridgePlankStep = 0.5f;
  // Sideways reach of a runner's pickups: its capsule radius plus half a plank's width.
  static constexpr float kPickupReach = 0.95f;
};

// Builds the shared course assets (meshes, materials, textures) and the fixed prefabs: start
// and end zones, the run-out end zone and its tile, the plank pickup, the runners, the boost.
void BuildCoursePrefabs(engine::AssetDb& assets);
// The most planks (count x rows over all its planks pieces) one section may lay out; the shipped
// sections hold a few hundred.
inline constexpr int64_t kMaxSectionPlanks = 4096;
// The longest and widest a section may be, in units: the shipped sections are about 75 to 110
// long and 14 wide, and the course's dressing (buoys along its sides) is laid per length.
inline constexpr float kMaxSectionLength = 1000.0f;
inline constexpr float kMaxSectionWidth = 100.0f;
// A section prefab from its layout. Errors name `source` (the layout's file; "Section <name>"
// when empty) and the JSON path of the piece; returns nullptr (and nothing is added) when the
// layout is unusable.
engine::GameObject* BuildSectionPrefab(engine::AssetDb& assets, const SectionLayout& layout,
                                       const std::string& source = {});
// Every content/sections/*.json under `contentDir`; returns the number of sections built.
// A broken file logs one error naming the file and the JSON path, and is skipped.
int LoadSectionLayouts(engine::AssetDb& assets, const std::filesystem::path& contentDir);

}  // namespace game
