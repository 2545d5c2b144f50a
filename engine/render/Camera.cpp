/*
 * Turns the camera's transform, lens settings and rectangle into matrices, and converts points
 * between world, viewport and screen. Screen conversions go through viewport coordinates by way of
 * pixelRect, and viewport conversions reach the world through the camera's matrix; z stays the
 * view distance all along. Nothing is cached, so a changed field counts from the next call.
 * Enabling the camera enters it in the scene's RenderWorld, whose list main() and allCameras()
 * read.
 */
#include "engine/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Camera::Reflect(Fields<Camera>& f) {
  f("fieldOfView", &Camera::fieldOfView);
  f("nearClipPlane", &Camera::nearClipPlane);
  f("farClipPlane", &Camera::farClipPlane);
  f("orthographic", &Camera::orthographic);
  f("orthographicSize", &Camera::orthographicSize);
  f("clearFlags", &Camera::clearFlags);
  f("backgroundColor", &Camera::backgroundColor);
  f("cullingMask", &Camera::cullingMask);
  f("depth", &Camera::depth);
  f("isMainCamera", &Camera::isMainCamera);
  f("targetTexture", &Camera::targetTexture);
}

Rect Camera::pixelRect() const {
  const RenderTexture* target = targetTexture.Get();
  const float w = static_cast<float>(target != nullptr ? target->width() : Screen::width());
  const float h = static_cast<float>(target != nullptr ? target->height() : Screen::height());
  // A right-half rectangle {0.5, 0, 0.5, 1} on a 1920 by 1080 target gives {960, 0, 960, 1080}.
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

// Rounded, because a product that lands just under a whole number would lose a pixel if truncated.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  // Zero stands for "no override", so SetAspect with zero or a negative value acts like
  // ResetAspect.
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  const Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  // Scale is left out on purpose of a rigid view: a scaled parent does not stretch the picture,
  // and the matrix can be inverted.
  return glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    // With size 5 and aspect 2 the view is 20 units wide and 10 high.
    const float h = orthographicSize, w = orthographicSize * a;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * view;
  float w = clip.w;
  // In perspective, w is the distance along the view axis and reaches zero in the camera's own
  // plane. It is held off zero with its sign kept, so the division stays defined.
  if (std::abs(w) < 1e-20f) w = w < 0.0f ? -1e-20f : 1e-20f;
  // Returns the view distance rather than clip depth, which is what ViewportToWorldPoint needs to
  // undo this.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect r = pixelRect();
  return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f,
          r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, z = viewport.z;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
  } else {
    // Half the view height at distance z: 60 degrees at z = 10 gives about 5.77, so viewport y = 1
    // lies 5.77 units above the axis. At z = 0 every viewport point falls on the camera's
    // position.
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * z;
    view = {nx * halfHeight * aspect(), ny * halfHeight, z};
  }
  return Vector3(cameraToWorldMatrix() * Vector4(view, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  // The incoming z is ignored. A perspective camera needs a near plane above 0, or start would
  // coincide with the camera and leave no direction.
  const Vector3 start = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  // Orthographic rays are parallel, so only their start differs.
  if (orthographic) return Ray(start, transform().forward());
  return Ray(start, start - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() { gameObject().scene().GetOrAddSystem<RenderWorld>().AddCamera(*this); }
void Camera::OnDisable() {
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>()) world->RemoveCamera(*this);
}

Camera* Camera::main() {
  Scene* scene = Scene::Active();
  RenderWorld* world = scene != nullptr ? scene->GetSystem<RenderWorld>() : nullptr;
  if (world == nullptr) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : world->cameras()) {
    if (!c->isActiveAndEnabled() || c->targetTexture.Get() != nullptr) continue;
    if (c->isMainCamera) return c;
    // Remembered as the fallback while the search goes on for a camera with isMainCamera.
    if (first == nullptr) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  Scene* scene = Scene::Active();
  RenderWorld* world = scene != nullptr ? scene->GetSystem<RenderWorld>() : nullptr;
  if (world == nullptr) return {};
  // Unlike main(), this keeps cameras that draw into a texture.
  return world->cameras();
}

}  // namespace engine
