#pragma once
// Camera: a view into the scene. Camera space is left-handed like the world: the camera looks
// along its transform's +z with +y up. Viewport coordinates run 0..1 from the bottom-left of
// the camera's rectangle; screen coordinates are pixels from the bottom-left of the screen;
// the z of a viewport or screen point is the distance in world units along the view axis.
//
//   auto& cam = go.AddComponent<engine::Camera>();
//   cam.fieldOfView = 50.0f;                                  // vertical, degrees
//   engine::Vector3 v = cam.WorldToViewportPoint(target);     // v.z <= 0: behind the camera
//   engine::Ray ray = cam.ScreenPointToRay({touch.x, touch.y, 0.0f});

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport of the screen
  int cullingMask = -1;               // layers drawn (bit per GameObject layer)
  float depth = 0.0f;                 // cameras draw in increasing depth
  // Candidates for Camera::main(): the first enabled one of these, else the first enabled.
  bool isMainCamera = true;
  // Draws into this texture instead of the screen (before the screen's cameras); `rect` and
  // the pixel sizes are then of the texture. Such a camera is never Camera::main().
  Ref<RenderTexture> targetTexture;

  // Width over height: the screen rectangle's unless SetAspect overrode it.
  float aspect() const;
  void SetAspect(float value) { aspectOverride_ = value; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  // Pixels of the target (the texture's, else the screen's).
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  // GL clip space (depth -1..1).
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point (perspective: away from the camera's position).
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The first enabled camera of the active scene with isMainCamera, else the first enabled
  // camera, else nullptr; cameras that draw into a texture are left out.
  static Camera* main();
  // Enabled cameras of the active scene, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Camera>& f);

 private:
  float aspectOverride_ = 0.0f;
};

}  // namespace engine
