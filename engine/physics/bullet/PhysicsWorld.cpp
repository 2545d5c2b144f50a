// PhysicsWorld on Bullet: the world's construction, its shared helpers and the debug outlines.

#include "engine/physics/bullet/BulletMemory.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {

// Bullet allocates from its pools from the start: installed while the program starts, before
// any world exists (see BulletMemory.h).
[[maybe_unused]] const bool kPoolsInstalled = bullet::InstallPools();

// Collects the outlines Bullet draws into DebugLines.
class LineCollector : public btIDebugDraw {
 public:
  // Keeps a reference to the caller's vector and appends to it, so the vector must outlive the
  // collector.
  explicit LineCollector(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.0f)});
  }
  // Three great circles instead of Bullet's full latitude-longitude patch.
  void drawSphere(btScalar radius, const btTransform& t, const btVector3& color) override {
    const btVector3 c = t.getOrigin();
    const btMatrix3x3& b = t.getBasis();
    // Each arc lies in the plane across its first axis and starts along its second. The axes are
    // the object's own, so the circles turn with it; the final false leaves out the lines to the
    // centre.
    drawArc(c, b.getColumn(1), b.getColumn(0), radius, radius, 0, SIMD_2_PI, color, false);
    drawArc(c, b.getColumn(0), b.getColumn(1), radius, radius, 0, SIMD_2_PI, color, false);
    drawArc(c, b.getColumn(2), b.getColumn(0), radius, radius, 0, SIMD_2_PI, color, false);
  }
  // btIDebugDraw declares this pure virtual, so it needs a body even though contacts are not
  // drawn.
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char* warning) override { Log::Warning(warning); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  std::vector<DebugLine>& out_;
  int mode_ = DBG_DrawWireframe;
};

}  // namespace

// Bullet's world keeps pointers to the dispatcher, broadphase, solver and configuration, so those
// members have to outlive it.
PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner),
      config(PoolSizes()),
      dispatcher(&config, *this),
      world(&dispatcher, &broadphase, &solver, &config) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Bullet then updates only the boxes of active objects during a step. Code that needs current
  // boxes for static or sleeping objects must refresh them first, as WakeAround does.
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_leastSquaresResidualThreshold = kSolverResidual;
  gravity = detail::Settings().gravity;
  matrixVersion = detail::Settings().matrixVersion;
  world.setGravity(ToBt(gravity));
  // Falls back to 0.02 s when the configured step is not positive, so `lastStep` starts above
  // zero.
  lastStep = Time::fixedDeltaTime() > 0.0f ? Time::fixedDeltaTime() : 0.02f;
}

// Components can outlive the world, so each one has its links cleared here. A later OnDisable or
// destructor of a Rigidbody then finds `world_` null and does not call into a destroyed world.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) {
    if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
    SetProxy(*b->owner, nullptr, nullptr);
  }
  for (auto& c : colliders) {
    if (c->object && c->object->getBroadphaseHandle() != nullptr)
      world.removeCollisionObject(c->object.get());
    SetProxy(*c->owner, nullptr, nullptr);
  }
  // Points every body at the empty shape in its own proxy before the members holding the other
  // shapes are destroyed.
  for (auto& b : bodies) b->body->setCollisionShape(&b->empty);
}

// Logs a problem only when its text differs from the last one. An empty text resets the memory, so
// the sequence A, A, empty, A logs A twice.
void PhysicsWorld::Impl::Report(const Object& owner, std::string& last,
                                const std::string& problem) {
  if (problem == last) return;
  last = problem;
  if (!problem.empty()) Log::Error(problem, &owner);
}

// Wakes the sleeping bodies whose boxes touch the object's, before or after it changes.
void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  // An object without a broadphase proxy has no box to test against.
  if (proxy == nullptr) return;
  RefreshBoxes();
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
      if (body != nullptr && !body->isStaticOrKinematicObject() &&
          body->getActivationState() == ISLAND_SLEEPING) {
        body->activate(true);
      }
      // Returning true keeps the search going, so every overlapping body is visited.
      return true;
    }
  } waker;
  broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

// `impl_` is still null while Impl's constructor runs, so that constructor may keep the reference
// but must not call methods that use `impl_`.
PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

detail::ColliderProxy* PhysicsWorld::ProxyOf(const Collider& c) { return c.proxy_; }

detail::BodyProxy* PhysicsWorld::ProxyOf(const Rigidbody& b) { return b.proxy_; }

const PhysicsWorld* PhysicsWorld::WorldOf(const Rigidbody& b) { return b.world_; }

void PhysicsWorld::SetProxy(Collider& c, PhysicsWorld* world, detail::ColliderProxy* proxy) {
  c.world_ = world;
  c.proxy_ = proxy;
}

// Both links change together. Clearing them sends the body's velocity and pose calls back to its
// own fields and Transform.
void PhysicsWorld::SetProxy(Rigidbody& b, PhysicsWorld* world, detail::BodyProxy* proxy) {
  b.world_ = world;
  b.proxy_ = proxy;
}

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes();
  LineCollector drawer(out);
  // The drawer is a local object, so it must be detached again before this method returns.
  m.world.setDebugDrawer(&drawer);
  const btVector3 staticColor(0.6f, 0.6f, 0.6f), triggerColor(0.2f, 0.9f, 0.3f),
      dynamicColor(1.0f, 0.6f, 0.1f), sleepingColor(0.5f, 0.4f, 0.2f),
      kinematicColor(0.3f, 0.6f, 1.0f);
  for (const auto& c : m.colliders) {
    // A collider without a collision object of its own has nothing to draw in this loop.
    if (!c->object) continue;
    m.world.debugDrawObject(c->object->getWorldTransform(), c->object->getCollisionShape(),
                            c->isTrigger ? triggerColor : staticColor);
  }
  for (const auto& b : m.bodies) {
    if (b->solids.empty()) continue;
    // Kinematic is tested first, so such a body keeps its colour even while asleep.
    const btVector3& color = b->kinematic                                       ? kinematicColor
                             : b->body->getActivationState() == ISLAND_SLEEPING ? sleepingColor
                                                                                : dynamicColor;
    m.world.debugDrawObject(b->body->getWorldTransform(), b->body->getCollisionShape(), color);
  }
  m.world.setDebugDrawer(nullptr);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
