#pragma once
// Contacts between a capsule and a box in closed form, registered with the world's dispatcher
// for that pair in place of Bullet's GJK: the capsule's axis segment against the box's core
// gives the closest points exactly, so one contact point per step is made the way GJK makes it
// (normal from the box's surface toward the capsule, depth = gap between the rounded
// surfaces). When the axis reaches into the box's core, GJK with EPA takes that step.
// Internal to the Bullet back end.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <memory>

#include "engine/physics/Collider.h"

class btCollisionDispatcher;

namespace engine::detail {

// The Bullet shape of a collider's world shape (boxes get a margin below their thinnest side).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& shape);

class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                      bool swapped);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  // Makes `dispatcher` use this algorithm for capsule-box pairs, both ways round. The create
  // functions live as long as the program.
  static void Register(btCollisionDispatcher& dispatcher);

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool swapped_ = false;  // body0 is the box
  // GJK on the same manifold, made the first time the cores meet.
  btConvexConvexAlgorithm* fallback_ = nullptr;
};

}  // namespace engine::detail
