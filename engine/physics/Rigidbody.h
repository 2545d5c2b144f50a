#pragma once
// Rigidbody: puts its object under physics. The colliders on the object and its descendants
// (down to the next Rigidbody) move with it as one compound body; the centre of mass is the
// mass-weighted centre of those shapes, and the Transform's pivot keeps its place on the body.
//
//   auto& body = runner.AddComponent<engine::Rigidbody>();
//   body.constraints = engine::RigidbodyConstraints::FreezeRotation;
//   body.SetVelocity({0, body.velocity().y, 6});         // in FixedUpdate
//   body.AddForce({0, 5, 0}, engine::ForceMode::VelocityChange);
//
// A kinematic body (`isKinematic`) is moved only by game code: MovePosition / MoveRotation
// move it during the next fixed step with the velocity that move implies, so what stands on it
// is carried along; setting its Transform (or SetPosition) teleports it without velocity.
// Dynamic bodies write their pose back to the Transform after each fixed step; a Transform
// changed by game code teleports the body (its velocity is kept).
// Fields are read before each fixed step; invalid values (a mass that is not positive, a
// negative drag, NaN) are refused with an error naming the object and the previous value kept.
// Velocities are world units (and radians) per second.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyProxy;
}

enum class ForceMode {
  Force,          // newtons, spread over the next fixed step (mass-dependent)
  Acceleration,   // units/s^2 over the next fixed step (mass-independent)
  Impulse,        // newton-seconds, applied at once (mass-dependent)
  VelocityChange  // units/s, applied at once (mass-independent)
};

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints value, RigidbodyConstraints bits) {
  return (static_cast<int>(value) & static_cast<int>(bits)) != 0;
}

class Rigidbody : public Behaviour {
 public:
  float mass = 1.0f;          // kilograms, > 0
  float drag = 0.0f;          // linear damping per second, >= 0
  float angularDrag = 0.05f;  // angular damping per second, >= 0
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  ~Rigidbody() override;

  // Linear velocity of the centre of mass. Frozen axes read and stay 0.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& value);

  // The body's pose (of the Transform's pivot); for a kinematic body with a pending move,
  // where it is before that move.
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports the body and its Transform now, keeping its velocity.
  void SetPosition(const Vector3& value);
  void SetRotation(const Quaternion& value);

  // Moves the body to the pose during the next fixed step. Kinematic bodies get the velocity
  // of the move (what rests on them is carried); dynamic ones are teleported there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // Applied at the centre of mass. Ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Rigidbody>& f);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  detail::BodyProxy* proxy_ = nullptr;
  // Kept while the body is out of a world, and handed to it when it joins.
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
};

}  // namespace engine
