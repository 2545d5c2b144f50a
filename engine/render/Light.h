#pragma once
// Light: the scene's directional light (the sun). It shines along its transform's +z; the
// first enabled one is the light of the scene unless RenderSettings::sun names another.
// A light lights only the cameras whose culling mask shares a layer with its own
// `cullingMask`, so a stage on a layer of its own (a preview) can have its own light.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.6f;  // 0: no darkening, 1: full shadow
  float shadowBias = 0.05f;     // world units along the light, against acne
  // Shadows cover the view from the camera out to this distance.
  float shadowDistance = 45.0f;
  int cullingMask = -1;  // the layers it lights (bit per GameObject layer)

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Light>& f);
};

}  // namespace engine
