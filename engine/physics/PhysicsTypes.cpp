/*
 * Makes the physics components and the constraint flags known to reflection by name, in a single
 * call that has to run before content is loaded. The field lists come from each component's own
 * Reflect.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
  RegisterEnum<RigidbodyConstraints>({
      {"None", RigidbodyConstraints::None},
      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
      {"FreezePosition", RigidbodyConstraints::FreezePosition},
      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
      {"FreezeAll", RigidbodyConstraints::FreezeAll},
  });
  // Collider itself is not registered: it is abstract, and its fields reach the box and capsule
  // through Inherit<Collider>() in their Reflect.
  RegisterType<Rigidbody>("Rigidbody");
  RegisterType<BoxCollider>("BoxCollider");
  RegisterType<SphereCollider>("SphereCollider");
  RegisterType<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
