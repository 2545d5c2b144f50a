/*
 * Chooses the look of a level (fog, lights, sky and tinted materials) and applies it to the scene.
 * AwakeInstance first copies the special materials and the sky, so that recolouring leaves the
 * authored assets alone. SetLevelIdx then turns a level into an ambiance, unless one is forced,
 * and SetAmbiance applies it before telling the listeners. ForceAmbiance, TryAmbiance and
 * UpdateCameraAmbiance join that path at different points, sharing the remembered level, fire
 * state and current ambiance.
 */
#include "game/meta/AmbianceController.h"

#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/meta/AmbianceDef.h"

namespace game {

namespace {

constexpr const char* kSkyColorProps[] = {"_SkyColor1", "_SkyColor2", "_SkyColor3"};
// The order must match the faces array in SetAmbiance, because the two are paired by index.
constexpr const char* kSkyTexProps[] = {"_FrontTex", "_BackTex", "_LeftTex",
                                        "_RightTex", "_UpTex",   "_DownTex"};

}  // namespace

AmbianceController::AmbianceController() = default;
AmbianceController::~AmbianceController() = default;

void AmbianceController::Reflect(engine::Fields<AmbianceController>& f) {
  f("ambiancesDef", &AmbianceController::ambiancesDef);
  f("skyMatRef", &AmbianceController::skyMatRef);
  f("changeAmbianceSectionCount", &AmbianceController::changeAmbianceSectionCount);
  f("_debugSkyColorKey", &AmbianceController::_debugSkyColorKey);
}

void AmbianceController::AwakeInstance() {
  specialMats_.clear();
  if (ambiancesDef) {
    for (const SpecialMatDef& def : ambiancesDef->specialsMatRef) {
      if (!def.materialRef) continue;  // a content error, reported by the content checks
      auto mat = std::make_unique<engine::Material>(*def.materialRef);
      mat->SetName(def.materialRef->name() + "_" + def.id);
      // A repeated id replaces the earlier copy, so the last definition in the list is the one in
      // use.
      specialMats_[def.id] = std::move(mat);
      if (def.flippable) {
        auto flipped = std::make_unique<engine::Material>(*def.materialRef);
        flipped->SetName(def.materialRef->name() + "_" + def.id + "_f");
        const engine::Vector2 scale = flipped->mainTextureScale();
        // The negated y scale mirrors the texture vertically. This copy is stored under its own
        // id, which GetSpecialMat tries first while Flip is set.
        flipped->SetMainTextureScale({scale.x, -scale.y});
        specialMats_[GetFlippedId(def.id)] = std::move(flipped);
      }
    }
  }
  specialMatsMade_ = true;
  if (skyMatRef) {
    skyMat_ = std::make_unique<engine::Material>(*skyMatRef);
    // skyMat_ keeps ownership and the scene is handed only the pointer, so later changes to
    // skyMat_ act on the very material used as skybox.
    engine::RenderSettings::Of(gameObject().scene()).skybox = skyMat_.get();
  }
}

int32_t AmbianceController::AmbianceIdxOf(int32_t levelIdx, int32_t levelsPerAmbiance) {
  int32_t q = levelIdx / levelsPerAmbiance;
  // Integer division rounds toward zero, which would put level -1 in the same ambiance as levels 0
  // to 4. With 5 levels each, -1 / 5 is 0 with a remainder, so the result becomes -1, while -5
  // divides evenly and stays -1.
  if (levelIdx % levelsPerAmbiance != 0 && levelIdx < 0) --q;  // rounded down
  return q;
}

int32_t AmbianceController::RealIdxOf(int32_t ambianceIdx, int32_t count) {
  const int32_t r = ambianceIdx % count;
  // The remainder keeps the sign of the index, so with 4 ambiances -1 becomes 3 and the list
  // repeats in both directions. The count must be above zero, which SetLevelIdx checks.
  return r < 0 ? r + count : r;
}

void AmbianceController::SetLevelIdx(int32_t levelIdx, bool onFire, bool forceReload) {
  if (!forceReload && levelIdx == currentLevelIdx_ && onFire == currentlyOnFire) return;
  // Both values are recorded before the lookup, so a failing lookup logs its error once, not again
  // for each repeated call with the same level.
  currentlyOnFire = onFire;
  currentLevelIdx_ = levelIdx;
  AmbianceDef* chosen = forcedAmbiance.Get();
  if (chosen == nullptr) {
    const std::size_t count = ambiancesDef ? ambiancesDef->ambiances.size() : 0;
    if (count == 0 || changeAmbianceSectionCount < 1) {
      engine::Log::Error(
          fmt::format("AmbianceController has {} ambiances and {} levels per ambiance: no "
                      "ambiance for level {} (the list needs one ambiance and the count 1 or more)",
                      count, changeAmbianceSectionCount, levelIdx),
          this);
      return;
    }
    // With 5 levels per ambiance and 3 ambiances, level 17 has ambiance index 3, which wraps to
    // entry 0 of the list.
    currentAmbianceIdx_ = AmbianceIdxOf(levelIdx, changeAmbianceSectionCount);
    currentAmbianceRealIdx_ = RealIdxOf(currentAmbianceIdx_, static_cast<int32_t>(count));
    chosen = ambiancesDef->ambiances.at(static_cast<std::size_t>(currentAmbianceRealIdx_)).Get();
    if (chosen == nullptr) {
      engine::Log::Error(fmt::format("AmbianceController: ambiance {} of the list is missing",
                                     currentAmbianceRealIdx_),
                         this);
      return;
    }
  }
  SetAmbiance(chosen, onFire);
}

void AmbianceController::SetAmbiance(AmbianceDef* def, bool fire) {
  if (def == nullptr) return;
  // The base ambiance is remembered, not its fire variant, so a later call can choose between the
  // two again.
  currentAmbiance_ = def;
  AmbianceDef* shown = fire && def->fireAmbiance ? def->fireAmbiance.Get() : def;
  currentAmbianceToUse_ = shown;
  engine::RenderSettings& rs = engine::RenderSettings::Of(gameObject().scene());
  rs.fogColor = shown->fogColor;
  ApplySpecialColor(*shown);
  ApplyLight(*shown);
  if (skyMat_) {
    if (auto it = debugColors.find(_debugSkyColorKey); it != debugColors.end()) {
      for (const char* prop : kSkyColorProps) skyMat_->SetColor(prop, it->second);
    } else {
      // The fire variant keeps the base ambiance's sky.
      engine::Texture2D* faces[] = {def->skyFront.Get(), def->skyBack.Get(), def->skyLeft.Get(),
                                    def->skyRight.Get(), def->skyUp.Get(),   def->skyDown.Get()};
      for (int i = 0; i < 6; ++i) skyMat_->SetTexture(kSkyTexProps[i], faces[i]);
    }
  }
  OnAmbianceChange.Invoke();
  // The flag makes the first group known even if it equals the initial value of currentGroup_.
  // Both fields are set before the event, so a listener that changes the ambiance within the same
  // group does not announce it twice.
  if (!groupAnnounced_ || shown->group != currentGroup_) {
    groupAnnounced_ = true;
    currentGroup_ = shown->group;
    OnAmbianceGroupChange.Invoke(currentGroup_);
  }
}

void AmbianceController::ApplyLight(const AmbianceDef& shown) {
  engine::RenderSettings& rs = engine::RenderSettings::Of(gameObject().scene());
  // Zero alpha marks a colour as not given. The scene then keeps its present light, which may be
  // that of the ambiance shown before.
  if (shown.ambientLight.a > 0.0f) {
    rs.ambientSkyColor = shown.ambientLight;
    rs.ambientEquatorColor = shown.ambientLight * 0.9f;
    rs.ambientGroundColor = shown.ambientLight * 0.65f;
  }
  if (shown.lightColor.a > 0.0f) {
    engine::Light* sun = rs.sun.Get();
    // When the scene names no sun, whichever light the search returns is recoloured instead.
    if (sun == nullptr) sun = gameObject().scene().FindObjectOfType<engine::Light>();
    if (sun != nullptr) {
      sun->color = shown.lightColor;
      sun->intensity = shown.lightIntensity;
    }
  }
}

void AmbianceController::ForceAmbiance(AmbianceDef* amb) {
  forcedAmbiance = amb;
  // The reload is needed because level and fire state are unchanged and would otherwise end the
  // call early. Passing null lifts the forcing and returns to the list.
  SetLevelIdx(currentLevelIdx_, currentlyOnFire, true);
}

void AmbianceController::TryAmbiance(AmbianceDef* ambianceDef, bool onFire) {
  // Neither the level nor the fire state is recorded, so the tried ambiance stays through repeated
  // SetLevelIdx calls until one of them changes or a reload is forced.
  SetAmbiance(ambianceDef, onFire);
}

void AmbianceController::UpdateCameraAmbiance(engine::Camera* cam) {
  camera = cam;
  // Reapplying everything also raises OnAmbianceChange again, although the ambiance is the same.
  SetAmbiance(currentAmbiance_.Get(), currentlyOnFire);
}

engine::Material* AmbianceController::GetSpecialMat(std::string_view id, bool allowFlip) const {
  if (!specialMatsMade_) return nullptr;
  if (Flip && allowFlip) {
    if (auto it = specialMats_.find(GetFlippedId(id)); it != specialMats_.end())
      return it->second.get();
  }
  // Also reached when Flip is set but no flipped copy exists, so ids that are not flippable still
  // get their normal material.
  auto it = specialMats_.find(std::string(id));
  return it != specialMats_.end() ? it->second.get() : nullptr;
}

void AmbianceController::ApplySpecialColor(const AmbianceDef& def) {
  for (const SpecialColorDef& sc : def.specialColors) {
    if (engine::Material* m = GetSpecialMat(sc.id, false)) {
      ApplySpecialColorToMat(*m, sc);
    } else {
      engine::Log::Error(fmt::format("Ambiance {} is trying to set undefined special material {}. "
                                     "Please check ambiance or define it in AmbianceController ",
                                     def.name(), sc.id),
                         this);
    }
    // The flipped copy is coloured whatever Flip says now, so toggling it later shows the right
    // colours. Its absence is no error, since only flippable materials have one.
    if (engine::Material* flipped = GetSpecialMat(GetFlippedId(sc.id), false))
      ApplySpecialColorToMat(*flipped, sc);
  }
}

void AmbianceController::ApplySpecialColorToMat(engine::Material& m,
                                                const SpecialColorDef& sc) const {
  if (auto it = debugColors.find(sc.id); it != debugColors.end()) {
    m.SetColor("_TintColor", it->second);
    m.SetColor("_ColorAdd", it->second);
    m.SetColor("_EmissionColor", it->second);
    // Without its texture the material shows the plain debug colour, and the ambiance's own
    // settings are skipped.
    m.SetMainTexture(nullptr);
    return;
  }
  m.SetColor(sc.color);
  if (m.HasProperty("_TintColor")) m.SetColor("_TintColor", sc.color);
  if (m.HasProperty("_ColorAdd")) m.SetColor("_ColorAdd", sc.colorAdd);
  if (m.HasProperty("_EmissionColor")) {
    m.EnableKeyword("_EMISSION");
    m.SetColor("_EmissionColor", sc.colorEmission);
  }
  if (sc.texture) {
    m.SetMainTexture(sc.texture.Get());
    return;
  }
  // An ambiance without a texture gets the authored one back; otherwise the copy would keep the
  // texture set by the previous ambiance.
  if (ambiancesDef) {
    for (const SpecialMatDef& def : ambiancesDef->specialsMatRef) {
      if (def.id == sc.id) {
        m.SetMainTexture(def.materialRef ? def.materialRef->mainTexture() : nullptr);
        break;
      }
    }
  }
}

}  // namespace game
