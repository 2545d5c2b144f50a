/*
 * Relates a camera's field of view, aspect and z distance to the height and width it sees, in both
 * directions.
 */
#include "game/runners/CameraUtils.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
float HalfFovTan(const engine::Camera& cam) {
  return std::tan(cam.fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
}
}  // namespace

float CameraUtils::GetFrustumHeightAtZ(const engine::Camera& cam, float z) {
  return std::abs(cam.transform().position().z - z) * 2.0f * HalfFovTan(cam);
}

float CameraUtils::GetFrustumWidthAtZ(const engine::Camera& cam, float z) {
  return GetFrustumHeightAtZ(cam, z) * cam.aspect();
}

CamBounds CameraUtils::GetCamBounds(const engine::Camera& cam, float z) {
  const float height = GetFrustumHeightAtZ(cam, z);
  const float y = cam.transform().position().y;
  return CamBounds{y + height * 0.5f, y - height * 0.5f};
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width) {
  // The result lies on the lower z side. For a 60 degree field, aspect 0.5 and width 10 it is z -
  // 10 / (0.577 x 2 x 0.5), about z - 17.3.
  return z + width / (HalfFovTan(cam) * -2.0f * cam.aspect());
}

}  // namespace game
