#pragma once
// Shared fixture for the physics tests: a fresh engine with default physics settings and
// shorthands to build colliders and bodies.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace sbtest {

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() {
    engine::Physics::ResetSettings();
    engine::RegisterPhysicsTypes();
  }
  ~PhysicsTest() override { engine::Physics::ResetSettings(); }

  engine::GameObject& Object(const std::string& name, const engine::Vector3& position,
                             engine::Transform* parent = nullptr) {
    engine::GameObject& go = scene().CreateGameObject(name, parent);
    go.transform().SetPosition(position);
    return go;
  }
  engine::BoxCollider& Box(const std::string& name, const engine::Vector3& position,
                           const engine::Vector3& size, int layer = 0, bool trigger = false,
                           engine::Transform* parent = nullptr) {
    engine::GameObject& go = Object(name, position, parent);
    go.SetLayer(layer);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return box;
  }
  engine::SphereCollider& Sphere(const std::string& name, const engine::Vector3& position,
                                 float radius, engine::Transform* parent = nullptr) {
    auto& sphere = Object(name, position, parent).AddComponent<engine::SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }
  // A runner: a kinematic-free capsule body standing on its feet (pivot at the bottom).
  engine::Rigidbody& Runner(const std::string& name, const engine::Vector3& feet) {
    engine::GameObject& go = Object(name, feet);
    auto& capsule = go.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.6f;
    capsule.center = {0, 0.8f, 0};
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    return body;
  }
  // A 20 x 200 ground slab whose top is at y = 0.
  engine::BoxCollider& Ground(int layer = 0) {
    return Box("Ground", {0, -0.5f, 90}, {20, 1, 200}, layer);
  }
  void Fixed(int steps = 1) { Step(steps, engine::Time::fixedDeltaTime()); }
};

// Records the trigger callbacks a behaviour receives, as "enter:Name" / "exit:Name".
class TriggerLog : public engine::Behaviour {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(engine::Collider& other) override {
    events.push_back("enter:" + other.name());
  }
  void OnTriggerExit(engine::Collider& other) override { events.push_back("exit:" + other.name()); }
};

}  // namespace sbtest
