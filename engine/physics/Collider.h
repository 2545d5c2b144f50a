#pragma once
// Collider: the shape of a GameObject for physics; the base of BoxCollider, SphereCollider and
// CapsuleCollider. A collider is part of its scene's PhysicsWorld while it is enabled on an
// active object:
//  - with an enabled Rigidbody on its object or an ancestor, it moves with that body (the
//    nearest one; all solid colliders of a body form one compound shape);
//  - without one it is static, and follows its Transform when game code moves or re-parents it;
//  - a trigger (`isTrigger`) has no contact response: instead, when it starts or stops
//    overlapping another collider and one of the two moves with a body, OnTriggerEnter /
//    OnTriggerExit run on the behaviours of both objects (and of each body's object when the
//    collider sits on a child of it). See PhysicsWorld.h for when they run.
//
//   auto& plank = go.AddComponent<engine::BoxCollider>();
//   plank.size = {1.2f, 0.1f, 0.6f};    // local units; the Transform's scale applies
//   plank.center = {0, -0.05f, 0};
//
// Fields are read by the world before each fixed step (and by SyncTransforms), so changes
// made by game code take effect there. A shape that is not valid (a zero or negative size,
// a zero scale, a non-finite value) is left out of the world with an error naming the object,
// until it is fixed.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderProxy;
}

enum class ColliderType { Box, Sphere, Capsule };

// What a collider's fields describe, in its object's local space.
struct LocalShape {
  ColliderType type = ColliderType::Box;
  Vector3 center{0.0f};
  Vector3 size{1.0f};  // box: full size; sphere: (radius, 0, 0); capsule: (radius, height, 0)
  int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const LocalShape&) const = default;
};

// The same shape placed in the world: the Transform's scale, rotation and mirroring applied.
struct WorldShape {
  ColliderType type = ColliderType::Box;
  Vector3 center{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 halfExtents{0.5f};  // box
  float radius = 0.5f;        // sphere and capsule
  float halfHeight = 0.0f;    // capsule: half the length of its segment, along rotation * up

  // The capsule's segment ends (both the centre for a sphere or a box).
  Vector3 PointA() const;
  Vector3 PointB() const;
  Bounds bounds() const;
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vector3 center{0.0f};  // local offset of the shape

  ~Collider() override;

  // The body this collider moves with, or nullptr when it is static or not in a world.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape; a zero-size box at the object when the shape is invalid.
  Bounds bounds() const;
  // The shape in world space from the current fields and Transform. False (and `problem` says
  // why, naming the object) when it is not a valid shape.
  bool GetWorldShape(WorldShape& out, std::string* problem = nullptr) const;
  virtual LocalShape localShape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Collider>& f);

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
