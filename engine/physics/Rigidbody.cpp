/*
 * Carries a body's settings and routes its calls to the physics world. `world_` decides the path:
 * while it is set, velocity, pose, force and sleep calls go to the world; while it is null,
 * velocities live in the component and poses in the Transform. The world sets and clears that link
 * when the body joins or leaves, which OnEnable and OnDisable request. Setters check their
 * argument first, so a non-finite value reaches neither the world nor the stored state.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::Reflect(Fields<Rigidbody>& f) {
  f("mass", &Rigidbody::mass);
  f("drag", &Rigidbody::drag);
  f("angularDrag", &Rigidbody::angularDrag);
  f("useGravity", &Rigidbody::useGravity);
  f("isKinematic", &Rigidbody::isKinematic);
  f("constraints", &Rigidbody::constraints);
}
namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Also refuses a quaternion too short to normalize: the squared length must exceed 1e-12, so the
// length must exceed 1e-6.
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         glm::dot(q, q) > 1e-12f;
}

// Refuses a non-finite argument with an error naming the body; true when it may be used.
bool Accept(const Rigidbody& body, bool ok, const char* what) {
  if (!ok)
    Log::Error("Rigidbody on '" + body.name() + "': " + what + " is not finite; ignored", &body);
  return ok;
}

// The caller passes the three flags to test, so one helper serves both kinds of velocity. With
// FreezePositionX and FreezePositionZ set, (3, -2, 6) becomes (0, -2, 0).
Vector3 FrozenAxesZeroed(const Vector3& v, RigidbodyConstraints c, RigidbodyConstraints x,
                         RigidbodyConstraints y, RigidbodyConstraints z) {
  return {HasAny(c, x) ? 0.0f : v.x, HasAny(c, y) ? 0.0f : v.y, HasAny(c, z) ? 0.0f : v.z};
}

}  // namespace

Rigidbody::~Rigidbody() {
  // Normally OnDisable has left the world already; this covers teardown paths that skip it.
  if (world_ != nullptr) world_->RemoveBody(*this, false);
}

void Rigidbody::OnEnable() {
  Scene& scene = gameObject().scene();
  // A body in an asset scene joins no world, so `world_` stays null and the fallbacks below apply.
  if (scene.isAssetScene()) return;
  scene.GetOrAddSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
  // The link is null if the body never joined, or if the world was destroyed first and cleared it.
  if (world_ != nullptr) world_->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
  return world_ != nullptr ? world_->BodyVelocity(*this, false) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
  if (!Accept(*this, Finite(value), "velocity")) return;
  // Constraints are read at the time of the call, whether the value goes to the world or is
  // stored.
  const Vector3 v = FrozenAxesZeroed(value, constraints, RigidbodyConstraints::FreezePositionX,
                                     RigidbodyConstraints::FreezePositionY,
                                     RigidbodyConstraints::FreezePositionZ);
  if (world_ != nullptr) {
    world_->SetBodyVelocity(*this, v, false);
  } else {
    velocity_ = v;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return world_ != nullptr ? world_->BodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (!Accept(*this, Finite(value), "angular velocity")) return;
  const Vector3 v = FrozenAxesZeroed(value, constraints, RigidbodyConstraints::FreezeRotationX,
                                     RigidbodyConstraints::FreezeRotationY,
                                     RigidbodyConstraints::FreezeRotationZ);
  if (world_ != nullptr) {
    world_->SetBodyVelocity(*this, v, true);
  } else {
    angularVelocity_ = v;
  }
}

Vector3 Rigidbody::position() const {
  return world_ != nullptr ? world_->BodyPosition(*this) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return world_ != nullptr ? world_->BodyRotation(*this) : transform().rotation();
}

void Rigidbody::SetPosition(const Vector3& value) {
  if (!Accept(*this, Finite(value), "position")) return;
  if (world_ != nullptr) {
    // The null pointer marks the rotation as not given; SetRotation does the reverse.
    world_->TeleportBody(*this, &value, nullptr);
  } else {
    transform().SetPosition(value);
  }
}

void Rigidbody::SetRotation(const Quaternion& value) {
  if (!Accept(*this, Finite(value), "rotation")) return;
  // Callers may pass any usable length: (0, 0, 0, 2) becomes (0, 0, 0, 1).
  const Quaternion q = glm::normalize(value);
  if (world_ != nullptr) {
    world_->TeleportBody(*this, nullptr, &q);
  } else {
    transform().SetRotation(q);
  }
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!Accept(*this, Finite(position), "MovePosition target")) return;
  if (world_ != nullptr) {
    world_->MoveBody(*this, &position, nullptr);
  } else {
    // Without a world there is no fixed step to carry out the move, so the pose is set at once.
    transform().SetPosition(position);
  }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!Accept(*this, Finite(rotation), "MoveRotation target")) return;
  const Quaternion q = glm::normalize(rotation);
  if (world_ != nullptr) {
    world_->MoveBody(*this, nullptr, &q);
  } else {
    transform().SetRotation(q);
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!Accept(*this, Finite(force), "force")) return;
  // Unlike a velocity, a force given outside a world is dropped and not kept for later.
  if (world_ != nullptr) world_->AddBodyForce(*this, force, static_cast<int>(mode));
}

bool Rigidbody::IsSleeping() const { return world_ != nullptr && world_->BodySleeping(*this); }

void Rigidbody::WakeUp() {
  if (world_ != nullptr) world_->WakeBody(*this);
}

}  // namespace engine
