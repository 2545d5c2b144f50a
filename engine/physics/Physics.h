#pragma once
// Physics: the project-wide physics settings (gravity, the layer collision matrix, whether
// queries see triggers) and the queries on the active scene's world.
//
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(pos + Vector3(0, 1, 0), Vector3Down(), hit, 3.0f, groundMask))
//     height = hit.point.y;
//   bool grounded = engine::Physics::CheckSphere(feet, 0.2f, groundMask);
//
// Queries see the world as of the last fixed step, plus the colliders added or removed since
// (with the fields set on them since they were added). Transforms moved and fields changed on
// older colliders are seen after the next step or SyncTransforms() (or at every query while
// autoSyncTransforms is set, at the cost of a pass over all colliders).
// A query with no world in the active scene finds nothing. Layer masks select layers by bit
// (1 << layer); see LayerMask.h.

#include <limits>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;  // from the ray's origin, world units
  Ref<Collider> collider;
  bool isTrigger = false;  // the collider was a trigger when hit

  Rigidbody* rigidbody() const;  // the collider's body, or nullptr
  Transform* transform() const;  // the body's Transform, else the collider's
};

// One segment of the colliders' outlines, for a debug renderer.
struct DebugLine {
  Vector3 from{0.0f};
  Vector3 to{0.0f};
  Color color;
};

class Physics {
 public:
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector3 gravity();
  static void SetGravity(const Vector3& value);  // units/s^2; non-finite values are refused
  static bool queriesHitTriggers();              // default true
  static void SetQueriesHitTriggers(bool value);
  static bool autoSyncTransforms();  // default false
  static void SetAutoSyncTransforms(bool value);

  // Layer collision matrix (symmetric; everything collides by default). Applies to contacts
  // and triggers, not to queries.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Back to the defaults above, every layer colliding, and the built-in layer names.
  static void ResetSettings();

  // Nearest hit along the ray within maxDistance. `direction` need not be unit length; a zero
  // or non-finite one hits nothing. A ray that starts inside a collider hits it at distance 0.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Fills `results` with the hits along the ray, nearest first (the nearest ones when there
  // are more than it holds) and returns how many it wrote.
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results,
                             float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Whether any collider overlaps the sphere / the capsule between two points. Shapes that
  // only come within touching distance do not count.
  static bool CheckSphere(const Vector3& position, float radius,
                          int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The colliders overlapping the sphere, each once.
  static std::vector<Ref<Collider>> OverlapSphere(
      const Vector3& position, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(
      const Vector3& position, float radius, std::span<Ref<Collider>> results,
      int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Pushes Transform changes made since the last step to the active scene's world.
  static void SyncTransforms();
  // Appends the outlines of every collider of the active scene's world.
  static void CollectDebugLines(std::vector<DebugLine>& out);

  // Sets memory aside for the physics to grow into (as much again as it holds now), so that
  // bodies, shapes and contacts added later come without asking the heap. Worth calling once a
  // world is built and before its busy part; changes nothing the simulation does.
  static void ReserveMemory();
};

}  // namespace engine
