#pragma once
// RenderSettings: the per-scene look that is not tied to an object: fog, ambient light and
// the sky box material. RenderSettings::Active() is that of the active scene.
//
//   engine::RenderSettings& rs = engine::RenderSettings::Active();
//   rs.fog = true;
//   rs.fogColor = ambiance.fogColor;
//   rs.skybox = skyMaterial.get();

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

class Scene;

enum class FogMode { Linear };

struct RenderSettings {
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
  float fogStartDistance = 20.0f;  // world units from the camera
  float fogEndDistance = 120.0f;
  // Ambient light from above, from the horizon and from below (lit shaders blend them by
  // the normal's height).
  Color ambientSkyColor{0.62f, 0.70f, 0.82f, 1.0f};
  Color ambientEquatorColor{0.55f, 0.56f, 0.58f, 1.0f};
  Color ambientGroundColor{0.36f, 0.33f, 0.30f, 1.0f};
  float ambientIntensity = 1.0f;
  Ref<Material> skybox;  // a "Skybox/6 Sided" material, or empty for the camera's colour
  Ref<Light> sun;        // empty: the first enabled light

  void SetAmbientLight(const Color& c) {
    ambientSkyColor = ambientEquatorColor = ambientGroundColor = c;
  }

  static RenderSettings& Of(Scene& scene);
  // Those of Scene::Active().
  static RenderSettings& Active();
};

}  // namespace engine
