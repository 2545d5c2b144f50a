#pragma once
// PlayerSkinDef: one look of the player's runner (and of the AI runners, which wear skins
// drawn from the catalogue). The runner's body mesh becomes the skin's `mesh`, its head the
// skin's `headMesh`; sub-mesh 0 of both wears the runner's colour and the other sub-meshes
// draw with `partMaterials` (their own colours).
//
// A skin is authored either with ready meshes, or with `parts`: shapes placed on the body or
// the head, which the scene assembly turns into the two meshes at start-up (so a hat rides on
// the head and a shell on the back):
//
//   {"asset": "PlayerSkinDef", "name": "Bunny", "purchaseCost": 500, "rarity": "COMMON",
//    "parts": [{"shape": "Capsule", "on": "Head", "position": [0.08, 0.3, 0], "size": [0.08,
//               0.34, 0.06], "color": "#FFFFFF", "mirror": true}]}
//
// The localised name is the text of "skin_" + the lower-cased asset name ("skin_bunny").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "game/meta/CustomizableDef.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace game {

// Stored as these integers; the gacha draws per rarity.
enum class PlayerSkinRarity : int32_t { COMMON = 0, RARE = 1, LEGENDARY = 2 };

const char* ToString(PlayerSkinRarity rarity);

// The shapes a part is made of; each is a unit shape (1 across, centred) scaled by `size`,
// except Lathe, whose `profile` is in world units and is scaled by `size` too.
enum class SkinShape : int32_t { Sphere, Box, RoundedBox, Cylinder, Capsule, Cone, Lathe };
// What the part rides on.
enum class SkinAnchor : int32_t { Body, Head };

struct SkinPart {
  SkinShape shape = SkinShape::Sphere;
  SkinAnchor on = SkinAnchor::Head;
  // In the space of the body (hips at y = 0, facing +z) or of the head (its centre).
  engine::Vector3 position{0.0f};
  engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // authored as Euler degrees
  engine::Vector3 size{1.0f};
  std::vector<engine::Vector2> profile;  // Lathe: (radius, y) from the bottom up
  engine::Color color = engine::Color::white;
  // Drawn with the glowing material (the sheen of the rarer skins).
  bool glow = false;
  // A second copy mirrored across the runner's middle (ears, horns, wings).
  bool mirror = false;

  static void Reflect(engine::Fields<SkinPart>& f);
};

class PlayerSkinDef : public CustomizableDef {
 public:
  engine::Ref<engine::Mesh> mesh;      // the body; empty keeps the runner's own
  engine::Ref<engine::Mesh> headMesh;  // the head; empty keeps the runner's own
  PlayerSkinRarity rarity = PlayerSkinRarity::COMMON;
  // Draw sub-meshes 1, 2, ... of the meshes.
  std::vector<engine::Ref<engine::Material>> partMaterials;
  std::vector<SkinPart> parts;
  engine::Vector3 bodyScale{1.0f};  // the torso's proportions (with parts)
  float headScale = 1.0f;

  // The text of "skin_" + this skin's lower-cased name in the current language.
  std::string GetLocalizedName() const;
  static std::string GetLocalizedName(std::string_view skinId);
  // The locale key of a skin id: "skin_" + id, lower-cased whatever the device's locale.
  static std::string LocalizationKey(std::string_view skinId);

  static void Reflect(engine::Fields<PlayerSkinDef>& f);
  static void RegisterTypes();
};

}  // namespace game
