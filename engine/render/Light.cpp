/*
 * Keeps the light in its scene's RenderWorld from OnEnable to OnDisable and names its settings for
 * reflection.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Light::Reflect(Fields<Light>& f) {
  f("type", &Light::type);
  f("color", &Light::color);
  f("intensity", &Light::intensity);
  f("shadows", &Light::shadows);
  f("shadowStrength", &Light::shadowStrength);
  f("shadowBias", &Light::shadowBias);
  f("shadowDistance", &Light::shadowDistance);
  f("cullingMask", &Light::cullingMask);
}

void Light::OnEnable() { gameObject().scene().GetOrAddSystem<RenderWorld>().AddLight(*this); }

void Light::OnDisable() {
  // GetSystem may return null, in which case no list holds this light; adding a RenderWorld just
  // to leave it would be pointless.
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>()) world->RemoveLight(*this);
}

}  // namespace engine
