#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Light::Reflect(Fields<Light>& f) {
  f("type", &Light::type)("color", &Light::color)("intensity", &Light::intensity)(
      "shadows", &Light::shadows)("shadowStrength", &Light::shadowStrength)(
      "shadowBias", &Light::shadowBias)("shadowDistance", &Light::shadowDistance);
}

void Light::OnEnable() { gameObject().scene().GetOrAddSystem<RenderWorld>().AddLight(*this); }

void Light::OnDisable() {
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>()) world->RemoveLight(*this);
}

}  // namespace engine
