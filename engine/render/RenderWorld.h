#pragma once
// RenderWorld: the renderer of one scene (a SceneSystem). Cameras, renderers, lights and
// particle systems register here while enabled. Each frame it simulates the particle systems
// (LateUpdate hook, after every LateUpdate) and, in the Render hook, builds one FramePacket
// per camera (in increasing camera depth): culling against the view, opaque draws grouped
// by material and mesh into instanced calls, transparent draws and particles sorted far to
// near, shadow casters for the light's shadow map (or, where the back end's quality level asks,
// the blob shadows in its place and the meshes' low-detail stand-ins), debug lines; then hands
// them to the back end.
//
//   auto& world = scene.GetOrAddSystem<engine::RenderWorld>();
//   engine.Step(dt);
//   int calls = world.lastFrameStats().drawCalls;

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiBatch.h"

namespace engine {

class BlobShadow;
class Camera;
class Renderer;
class Light;
class ParticleSystem;
class Scene;

class RenderWorld : public SceneSystem {
 public:
  explicit RenderWorld(Scene& scene);
  ~RenderWorld() override;

  RenderSettings& settings() { return settings_; }

  // The back end this scene draws with; nullptr returns to RenderBackend::current().
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend& backend();

  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void AddRenderer(Renderer& renderer);
  void RemoveRenderer(Renderer& renderer);
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  void AddLight(Light& light);
  void RemoveLight(Light& light);
  // The light the scene is lit by: settings().sun if enabled, else the first enabled light.
  Light* sun() const;
  // The light of one camera: the same choice among the lights whose culling mask shares a
  // layer with the camera's.
  Light* sunFor(int cameraCullingMask) const;
  void AddBlobShadow(BlobShadow& blob);
  void RemoveBlobShadow(BlobShadow& blob);
  const std::vector<BlobShadow*>& blobShadows() const { return blobShadows_; }
  void AddParticleSystem(ParticleSystem& system);
  void RemoveParticleSystem(ParticleSystem& system);
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }

  // 2D overlays (the interface, developer panels), drawn after every camera in increasing
  // `order`; equal orders keep the order they were added in. The source must outlive its
  // registration.
  void AddOverlay(UiOverlaySource& source, int order = 0);
  void RemoveOverlay(UiOverlaySource& source);
  // The overlay triangles of the last rendered frame.
  const UiBatch& lastOverlay() const { return overlay_; }

  // The packet of one camera for a target of width x height pixels (what Render submits):
  // the screen's, or the camera's texture's when it has one. Each frame the cameras that draw
  // into textures are submitted first (in increasing depth), then the screen's.
  const FramePacket& BuildPacket(const Camera& camera, int width, int height);

  // While something covers the whole screen with an opaque picture (a full-screen menu), the
  // cameras that draw to the screen are skipped: the frame is cleared and the overlays drawn
  // over it. Cameras that draw into textures still draw (such a menu may show one). Covers
  // are kept by the covering object; a destroyed one uncovers.
  void SetScreenCovered(const Object& by, bool covered);
  bool screenCovered() const;

  const FrameStats& lastFrameStats() const { return lastStats_; }
  uint64_t renderedFrames() const { return frame_; }

  void LateUpdate(float deltaTime) override;
  void Render() override;
  void SceneClosing() override;

 private:
  struct OpaqueItem;
  struct TransparentItem;
  struct ShadowItem;
  void CollectEnvironment(const Camera& camera);
  void CollectRenderers(const Camera& camera);
  void CollectParticles(const Camera& camera);
  void BuildTransparent();
  void CollectShadowCasters();
  void CollectBlobShadows(const Camera& camera);

  Scene& scene_;
  RenderSettings settings_;
  RenderBackend* backend_ = nullptr;
  NullRenderBackend null_;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<BlobShadow*> blobShadows_;
  std::vector<ParticleSystem*> particleSystems_;
  FramePacket packet_;
  struct Overlay {
    UiOverlaySource* source;
    int order;
  };
  std::vector<Overlay> overlays_;
  UiBatch overlay_;
  FrameStats lastStats_;
  uint64_t frame_ = 0;
  bool closing_ = false;

  // Scratch lists, kept between frames for their capacity.
  std::vector<OpaqueItem> opaqueItems_;
  std::vector<std::pair<float, int>> opaqueSizes_;  // per opaque draw: largest item, queue
  std::vector<uint32_t> drawOrder_;
  std::vector<MeshDraw> sortedOpaque_;
  std::vector<Ref<Object>> covers_;
  std::vector<TransparentItem> transparentItems_;
  std::vector<ShadowItem> shadowItems_;
  std::vector<std::pair<float, uint32_t>> particleOrder_;
  std::vector<DebugDrawLine> debugLines_;
};

}  // namespace engine
