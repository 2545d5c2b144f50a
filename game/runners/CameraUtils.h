#pragma once
// CameraUtils: frustum sizes of a perspective camera that looks along the world z axis (the
// course's direction), for framing things at a given depth. Depths are taken along world z
// only, so for a camera pitched down they are the near side of the true view depth; the
// vertical field of view is in degrees.
//
//   const float width = game::CameraUtils::GetFrustumWidthAtZ(cam, runnerZ);
//   const game::CamBounds b = game::CameraUtils::GetCamBounds(cam, runnerZ);  // heights seen
//   // The camera z at which the view is 12 units wide at the finish line:
//   const float z = game::CameraUtils::GetCamZForFrustumWidthAtZ(cam, finishZ, 12.0f);

namespace engine {
class Camera;
}

namespace game {

// The lowest and highest world heights a camera sees at a depth.
struct CamBounds {
  float top = 0.0f;
  float bottom = 0.0f;
};

class CameraUtils {
 public:
  // |cam.z - z| x 2 x tan(fov / 2).
  static float GetFrustumHeightAtZ(const engine::Camera& cam, float z);
  // The height times the camera's aspect ratio.
  static float GetFrustumWidthAtZ(const engine::Camera& cam, float z);
  // cam.y plus and minus half the frustum height at z.
  static CamBounds GetCamBounds(const engine::Camera& cam, float z);
  // z + width / (tan(fov / 2) x -2 x aspect): the camera z at which the view is `width` wide
  // at z (behind z along +z for a positive width).
  static float GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width);
};

}  // namespace game
