/*
 * Describes a skin to the engine's reflection and finds its display name. RegisterTypes makes the
 * enum names known along with the type, so that content can write a shape or rarity as text.
 * GetLocalizedName turns the asset name into a key through LocalizationKey and looks that key up
 * in the current language.
 */
#include "game/meta/PlayerSkinDef.h"

#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizationUtils.h"

namespace game {

const char* ToString(PlayerSkinRarity rarity) {
  switch (rarity) {
    case PlayerSkinRarity::COMMON: return "COMMON";
    case PlayerSkinRarity::RARE: return "RARE";
    case PlayerSkinRarity::LEGENDARY: return "LEGENDARY";
  }
  // Reached only by a value outside the enum, such as a stray integer cast to it.
  return "UNKNOWN";
}

void SkinPart::Reflect(engine::Fields<SkinPart>& f) {
  f("shape", &SkinPart::shape);
  f("on", &SkinPart::on);
  f("position", &SkinPart::position);
  f("rotation", &SkinPart::rotation);
  f("size", &SkinPart::size);
  f("profile", &SkinPart::profile);
  f("color", &SkinPart::color);
  f("glow", &SkinPart::glow);
  f("mirror", &SkinPart::mirror);
}

void PlayerSkinDef::Reflect(engine::Fields<PlayerSkinDef>& f) {
  f.Inherit<CustomizableDef>();
  // The header only forward-declares Mesh and Material; their full types are included here, where
  // the Ref fields are bound.
  f("mesh", &PlayerSkinDef::mesh);
  f("headMesh", &PlayerSkinDef::headMesh);
  f("rarity", &PlayerSkinDef::rarity);
  f("partMaterials", &PlayerSkinDef::partMaterials);
  f("parts", &PlayerSkinDef::parts);
  f("bodyScale", &PlayerSkinDef::bodyScale);
  f("headScale", &PlayerSkinDef::headScale);
}

void PlayerSkinDef::RegisterTypes() {
  // These strings match what ToString returns, so a problem reported by MetaDef::Validate names a
  // rarity as the content spells it.
  engine::RegisterEnum<PlayerSkinRarity>({{"COMMON", PlayerSkinRarity::COMMON},
                                          {"RARE", PlayerSkinRarity::RARE},
                                          {"LEGENDARY", PlayerSkinRarity::LEGENDARY}});
  engine::RegisterEnum<SkinShape>({{"Sphere", SkinShape::Sphere},
                                   {"Box", SkinShape::Box},
                                   {"RoundedBox", SkinShape::RoundedBox},
                                   {"Cylinder", SkinShape::Cylinder},
                                   {"Capsule", SkinShape::Capsule},
                                   {"Cone", SkinShape::Cone},
                                   {"Lathe", SkinShape::Lathe}});
  engine::RegisterEnum<SkinAnchor>({{"Body", SkinAnchor::Body}, {"Head", SkinAnchor::Head}});
  engine::RegisterType<PlayerSkinDef>("PlayerSkinDef");
}

std::string PlayerSkinDef::LocalizationKey(std::string_view skinId) {
  std::string key = "skin_";
  key.append(skinId);
  // ASCII only: the same key on every device, whatever its locale's case rules.
  for (char& c : key) {
    // 'B' - 'A' + 'a' is 'b', so "Bunny" gives "skin_bunny". Digits, underscores and the bytes of
    // non-ASCII UTF-8 characters fall outside the range and stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string PlayerSkinDef::GetLocalizedName(std::string_view skinId) {
  const std::string key = LocalizationKey(skinId);
  const engine::Ref<LocalizationManager> manager = LocalizationManager::Instance();
  // There may be no manager instance, so it is tested first; the same key then goes through
  // LocalizationUtils instead.
  return manager ? manager->Localize(key) : LocalizationUtils::Localize(nullptr, key);
}

std::string PlayerSkinDef::GetLocalizedName() const { return GetLocalizedName(name()); }

}  // namespace game
