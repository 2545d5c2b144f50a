#pragma once
// SceneSystem: a module's per-scene service (the physics world, the renderer's draw lists,
// the animators). Modules create theirs on demand with scene.GetOrAddSystem<T>(); the frame
// loop calls the hooks at fixed points of the frame (see Engine::Step), in the order the
// systems were added. The core knows nothing of what a system does.

namespace engine {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Start of the frame, before time advances (input polling).
  virtual void BeginFrame() {}
  // Once per fixed step, after FixedUpdate and the fixed-step routines (physics, triggers).
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  // After Update and the routines, before LateUpdate (animators).
  virtual void Update(float /*deltaTime*/) {}
  // After LateUpdate (listeners, layout).
  virtual void LateUpdate(float /*deltaTime*/) {}
  // Drawing; headless runs have no renderer system or one with a null back end.
  virtual void Render() {}
  // Before the scene deletes its objects.
  virtual void SceneClosing() {}

 protected:
  SceneSystem() = default;
};

}  // namespace engine
