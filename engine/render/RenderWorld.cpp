/*
 * Turns the scene objects registered here into one FramePacket per camera and hands each to the
 * back end. Render opens the frame, submits the texture cameras, then the screen cameras, then the
 * overlays. BuildPacket works in a fixed order: the environment first, because the shadow steps
 * read its light matrix or blob area, then renderers and particles, which share one transparent
 * list, then BuildTransparent, which sorts and batches that list. The packet and the item lists
 * are members reused for each camera, so a returned packet holds good only until the next one is
 * built.
 */
#include "engine/render/RenderWorld.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine {

// One material slot of one renderer in view, before batching. The ids serve as sort keys that
// bring equal draws next to each other; the pointers are what the batching compares and the packet
// stores.
struct RenderWorld::OpaqueItem {
  int queue;
  int program;
  int materialId;
  int meshId;
  int subMesh;
  bool receiveShadows;
  bool instancing;
  const Mesh* mesh;
  const Material* material;
  Matrix4x4 model;
  bool mirrored;
  float size;  // the world box's half diagonal
};

// Meshes and particle systems share this struct because they must be sorted against each other in
// one list. The kind says which group of fields is filled; the other stays zeroed.
struct RenderWorld::TransparentItem {
  int queue;
  int sortingLayer;
  int sortingOrder;
  float distance;
  TransparentEntry::Kind kind;
  // Mesh items.
  const Mesh* mesh;
  int subMesh;
  const Material* material;
  bool receiveShadows;
  Matrix4x4 model;
  bool mirrored;
  // Particle items.
  const ParticleSystem* system;
};

// Carries no material, so casters with different materials can share a draw call.
struct RenderWorld::ShadowItem {
  int meshId;
  int subMesh;
  const Mesh* mesh;
  Matrix4x4 model;
};

namespace {

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  std::erase(list, value);
}

// Registering the same object twice has no effect. The order of registration is kept, and it
// settles ties later on, such as between cameras of equal depth or when looking for the first
// light.
template <class T>
void AddOnce(std::vector<T*>& list, T* value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

struct Frustum {
  Vector4 planes[6];
  // Takes the six clip planes out of a view-projection matrix. GLM stores columns first, so row i
  // is gathered across the four columns. Row 3 plus row 0, for example, is the plane where x = -w.
  // The normals point inwards and are not normalised, which is fine because only the sign of a
  // distance is used.
  explicit Frustum(const Matrix4x4& m) {
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
  }
  bool Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const Vector3 n(p);
      // The extents projected on the normal give how far the box reaches towards the inside. With
      // normal (1, 0, 0) and p.w = 5, a box at x = -6 with extent 2 gives -6 + 5 + 2 = 1 and
      // stays; at x = -8 it gives -1 and is dropped. A box near a frustum corner can pass while
      // lying outside.
      if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0.0f) return false;
    }
    return true;
  }
};

// Material slots beyond the last sub-mesh draw that sub-mesh again: three slots on a mesh of two
// give 0, 1, 1. The mesh must have at least one sub-mesh, or the result is -1; callers skip empty
// meshes first.
int SubMeshFor(const Mesh& mesh, std::size_t slot) {
  return std::min(static_cast<int>(slot), mesh.subMeshCount() - 1);
}

}  // namespace

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {}
RenderWorld::~RenderWorld() = default;

// Looked up on each call: this world's own back end, then the current one, then the built-in null
// one, so there is something to draw to in each case.
RenderBackend& RenderWorld::backend() {
  if (backend_ != nullptr) return *backend_;
  if (RenderBackend::current() != nullptr) return *RenderBackend::current();
  return null_;
}

void RenderWorld::AddCamera(Camera& camera) { AddOnce(cameras_, &camera); }
void RenderWorld::RemoveCamera(Camera& camera) { EraseValue(cameras_, &camera); }
void RenderWorld::AddRenderer(Renderer& renderer) { AddOnce(renderers_, &renderer); }
void RenderWorld::RemoveRenderer(Renderer& renderer) {
  // Render resets the flag only on registered renderers, so one removed while in view would
  // otherwise keep reporting itself visible.
  renderer.visible_ = false;
  EraseValue(renderers_, &renderer);
}
void RenderWorld::AddLight(Light& light) { AddOnce(lights_, &light); }
void RenderWorld::RemoveLight(Light& light) { EraseValue(lights_, &light); }
void RenderWorld::AddBlobShadow(BlobShadow& blob) { AddOnce(blobShadows_, &blob); }
void RenderWorld::RemoveBlobShadow(BlobShadow& blob) { EraseValue(blobShadows_, &blob); }
void RenderWorld::AddParticleSystem(ParticleSystem& system) { AddOnce(particleSystems_, &system); }
void RenderWorld::RemoveParticleSystem(ParticleSystem& system) {
  EraseValue(particleSystems_, &system);
}

// A mask of -1 has every bit set, so any light with a non-zero culling mask qualifies.
Light* RenderWorld::sun() const { return sunFor(-1); }

Light* RenderWorld::sunFor(int cameraCullingMask) const {
  auto lights = [&](const Light* l) {
    return l->isActiveAndEnabled() && (l->cullingMask & cameraCullingMask) != 0;
  };
  // The sun named in the settings wins only while it is enabled and shares a layer with the
  // camera; failing that, the first registered light that does is used.
  if (Light* s = settings_.sun.Get(); s != nullptr && lights(s)) return s;
  for (Light* l : lights_) {
    if (lights(l)) return l;
  }
  return nullptr;
}

void RenderWorld::LateUpdate(float deltaTime) {
  SB_PROFILE_SCOPE("RenderWorld::LateUpdate");
  // Particles are only ever drawn: a scene nobody sees (a headless round) leaves them be.
  if (!scene_.presented()) return;
  // Going by index with the size read again each time keeps the loop valid if the list grows while
  // a system simulates.
  for (std::size_t i = 0; i < particleSystems_.size(); ++i) {
    ParticleSystem* ps = particleSystems_[i];
    ps->Simulate(ps->useUnscaledTime ? Time::unscaledDeltaTime() : deltaTime);
  }
}

void RenderWorld::SceneClosing() {
  // From here on Render returns at once, and the lists no longer hold pointers to objects that are
  // about to go.
  closing_ = true;
  cameras_.clear();
  renderers_.clear();
  lights_.clear();
  blobShadows_.clear();
  particleSystems_.clear();
}

void RenderWorld::Render() {
  SB_PROFILE_SCOPE("RenderWorld::Render");
  if (closing_) return;
  RenderBackend& out = backend();
  // At least one pixel each way, so a screen reporting a size of zero still gives a usable frame.
  const int width = std::max(1, Screen::width()), height = std::max(1, Screen::height());
  // Cleared once per frame, before the first camera, and set again by CollectRenderers. Afterwards
  // the flag means that some camera of this frame had the renderer in its frustum.
  for (Renderer* r : renderers_) r->visible_ = false;
  debugLines_.clear();
  DebugDraw::Collect(debugLines_, Time::realtimeAsDouble());

  out.BeginFrame(width, height);
  // Cameras that draw into textures go first, so the screen's cameras and the interface
  // show this frame's pictures of them.
  std::vector<Camera*> offscreen, onscreen;
  // Forgets covers whose object has been destroyed, which would otherwise keep the scene hidden
  // for good.
  std::erase_if(covers_, [](const Ref<Object>& c) { return !c; });
  const bool covered = !covers_.empty();
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    const RenderTexture* target = c->targetTexture.Get();
    // A cover holds back only the screen's cameras; those drawing into textures carry on, since
    // the interface on top may be showing their pictures.
    if (target == nullptr) {
      if (!covered) onscreen.push_back(c);
    } else if (target->width() > 0 && target->height() > 0) {
      offscreen.push_back(c);
    }
  }
  // Lower depth draws first, so higher depth lands on top. The sorts are stable, leaving cameras
  // of equal depth in the order they were registered.
  auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
  std::stable_sort(offscreen.begin(), offscreen.end(), byDepth);
  std::stable_sort(onscreen.begin(), onscreen.end(), byDepth);
  for (Camera* camera : offscreen) {
    const RenderTexture& target = *camera->targetTexture.Get();
    // The back end has to finish reading the packet inside Submit, because the next camera
    // overwrites it.
    out.Submit(BuildPacket(*camera, target.width(), target.height()));
  }
  if (onscreen.empty()) {
    // Nothing looks at the scene, or nothing of it shows: the target is still cleared, as a
    // black frame.
    packet_.Clear();
    // Clear has pointed the packet back at the screen, but these three fields survive it and could
    // still hold a texture camera's values.
    packet_.viewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    packet_.clearFlags = CameraClearFlags::SolidColor;
    packet_.background = Color::black;
    out.Submit(packet_);
  }
  for (Camera* camera : onscreen) out.Submit(BuildPacket(*camera, width, height));
  overlay_.Clear();
  // A copy: a source may add or remove overlays while it builds.
  const std::vector<Overlay> overlays = overlays_;
  for (const Overlay& o : overlays) o.source->BuildOverlay(width, height, overlay_);
  if (!overlay_.empty()) out.SubmitOverlay(overlay_);
  out.EndFrame();
  // Read after the overlay was submitted, so its draw calls are included.
  lastStats_ = out.stats();
  ++frame_;
}

// Keeps a set of covering objects, not a count: covering twice with one object needs a single
// uncover. The scene shows again once each object in the set has withdrawn or been destroyed.
void RenderWorld::SetScreenCovered(const Object& by, bool covered) {
  const Ref<Object> ref(const_cast<Object*>(&by));
  const auto it = std::find(covers_.begin(), covers_.end(), ref);
  if (covered && it == covers_.end()) covers_.push_back(ref);
  if (!covered && it != covers_.end()) covers_.erase(it);
}

bool RenderWorld::screenCovered() const {
  // Each reference is tested because a destroyed cover stays in the list until the next Render.
  return std::any_of(covers_.begin(), covers_.end(), [](const Ref<Object>& c) { return bool(c); });
}

void RenderWorld::AddOverlay(UiOverlaySource& source, int order) {
  // Removing first means that adding a source again moves it to its new order and never lists it
  // twice.
  RemoveOverlay(source);
  // The new overlay goes after those of equal order and so is built after them. With orders 0, 10,
  // 10 in the list, a 5 lands at index 1 and another 10 at the end.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const Overlay& e) { return o < e.order; });
  overlays_.insert(at, Overlay{&source, order});
}

void RenderWorld::RemoveOverlay(UiOverlaySource& source) {
  std::erase_if(overlays_, [&](const Overlay& o) { return o.source == &source; });
}

const FramePacket& RenderWorld::BuildPacket(const Camera& camera, int width, int height) {
  packet_.Clear();
  const Rect pr = camera.pixelRect();
  const RenderTexture* target = camera.targetTexture.Get();
  // The camera's rectangle is in its target's pixels; the frame drawn may be of another size.
  const float sx =
      static_cast<float>(width) /
      static_cast<float>(std::max(1, target != nullptr ? target->width() : Screen::width()));
  const float sy =
      static_cast<float>(height) /
      static_cast<float>(std::max(1, target != nullptr ? target->height() : Screen::height()));
  packet_.target = target;
  // A camera 960 pixels wide on a 1920 pixel screen, built at a width of 1152, has sx = 0.6 and a
  // viewport 576 wide.
  packet_.viewport = {pr.x * sx, pr.y * sy, pr.width * sx, pr.height * sy};
  packet_.view = camera.worldToCameraMatrix();
  packet_.projection = camera.projectionMatrix();
  packet_.cameraPosition = camera.transform().position();
  packet_.clearFlags = camera.clearFlags;
  packet_.background = camera.backgroundColor;
  packet_.time = Time::time();
  CollectEnvironment(camera);
  CollectRenderers(camera);
  CollectParticles(camera);
  BuildTransparent();
  // CollectEnvironment has by now set either the blob area or the light's matrix, which these two
  // steps cull against.
  if (packet_.light.shadows) {
    if (packet_.light.blobShadows) {
      CollectBlobShadows(camera);
    } else {
      CollectShadowCasters();
    }
  }
  // The lines were gathered once for the frame, so each camera gets the same ones, as two vertices
  // per line.
  for (const DebugDrawLine& l : debugLines_) {
    packet_.lines.push_back({l.from, l.color});
    packet_.lines.push_back({l.to, l.color});
  }
  return packet_;
}

void RenderWorld::CollectEnvironment(const Camera& camera) {
  const RenderSettings& s = settings_;
  packet_.skybox = s.skybox.Get();
  packet_.fog = s.fog;
  packet_.fogColor = s.fogColor;
  packet_.fogStart = s.fogStartDistance;
  // Keeps the fog range above zero even when the settings put the end at or before the start: 20
  // and 20 become 20 and 20.001.
  packet_.fogEnd = std::max(s.fogEndDistance, s.fogStartDistance + 1e-3f);
  packet_.ambientSky = s.ambientSkyColor * s.ambientIntensity;
  packet_.ambientEquator = s.ambientEquatorColor * s.ambientIntensity;
  packet_.ambientGround = s.ambientGroundColor * s.ambientIntensity;

  Light* light = sunFor(camera.cullingMask);
  LightData& l = packet_.light;
  // The light was reset by Clear, so leaving here means an unlit packet without shadows.
  if (light == nullptr) return;
  l.enabled = true;
  l.direction = light->transform().forward();
  l.color = light->color;
  l.intensity = light->intensity;
  // Any of these settings can switch shadows off, which also spares the caster or blob step in
  // BuildPacket.
  l.shadows = light->shadows != LightShadows::None && light->shadowStrength > 0.0f &&
              light->shadowDistance > 0.0f;
  const RenderQualityProfile quality = ProfileOf(backend().quality());
  // Both the light and the quality level have to ask for soft shadows.
  l.softShadows = light->shadows == LightShadows::Soft && quality.softShadows;
  l.shadowMapSize = quality.shadowMapSize;
  l.blobShadows = quality.blobShadows;
  l.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  l.shadowBias = light->shadowBias;
  if (!l.shadows) return;

  // The light's box encloses the sphere around the visible slice of the view up to the
  // shadow distance; its centre snaps to whole texels so shadows do not crawl as the camera
  // moves.
  const float nearD = camera.nearClipPlane;
  // At the low level a shadow distance of 50 becomes 50 * 0.6 = 30, unless the camera's far plane
  // is nearer still.
  const float farD =
      std::min(camera.farClipPlane, light->shadowDistance * quality.shadowDistanceScale);
  Vector3 corners[8];
  // The three bits of i pick x, y and depth. For i = 5 (binary 101) that is x = 1, y = 0 on the
  // far side.
  for (int i = 0; i < 8; ++i) {
    corners[i] = camera.ViewportToWorldPoint(
        {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? farD : nearD});
  }
  Vector3 centre(0.0f);
  for (const Vector3& c : corners) centre += c / 8.0f;
  // A sphere keeps its size when the camera turns, where a fitted box would not. Rounding up also
  // hides small float differences between frames; without that the texel size would vary and the
  // snapping below would lose its effect.
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius);
  if (l.blobShadows) {
    // The blob map lies flat under the sphere, its corner on whole texels so that the discs'
    // edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(std::max(1, l.shadowMapSize));
    // With a radius of 32 and a 256 texel map, a texel is 64 / 256 = 0.25 units, and a corner at
    // -10.3 snaps down to -10.5. The second component holds the smallest z, not a height.
    packet_.blobArea = Vector3(std::floor((centre.x - radius) / texel) * texel,
                               std::floor((centre.z - radius) / texel) * texel, 2.0f * radius);
    return;
  }
  const Vector3 dir = l.direction;
  // The look-at matrix needs an up vector that is not parallel to the light, so a nearly vertical
  // light uses the z axis.
  const Vector3 up =
      std::abs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
  const float texel = 2.0f * radius / static_cast<float>(l.shadowMapSize);
  // This first view sits at the origin and only rotates, giving a texel grid that stays fixed in
  // the world. The centre is snapped across the light's plane in it and then brought back; its
  // depth is left alone.
  Matrix4x4 lightView = glm::lookAtLH(Vector3(0.0f), dir, up);
  Vector3 lc = Vector3(lightView * Vector4(centre, 1.0f));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  centre = Vector3(glm::inverse(lightView) * Vector4(lc, 1.0f));
  // Casters up to 60 units towards the light from the slice still throw shadows into it.
  const float back = radius + 60.0f;
  lightView = glm::lookAtLH(centre - dir * back, centre, up);
  // The centre lies at depth back, so the far plane at back + radius just takes in the far side of
  // the sphere. A radius of 32 gives back = 92 and a far plane at 124.
  const Matrix4x4 lightProj =
      glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
  l.shadowViewProjection = lightProj * lightView;
}

// Culls the renderers for one camera, splits their material slots into opaque and transparent
// items, and batches the opaque ones into instanced draws. The transparent items are left for
// BuildTransparent, once the particles have joined them.
void RenderWorld::CollectRenderers(const Camera& camera) {
  const Frustum frustum(packet_.projection * packet_.view);
  const RenderQualityProfile quality = ProfileOf(backend().quality());
  const bool lowDetail = quality.lowDetailMeshes;
  opaqueItems_.clear();
  transparentItems_.clear();
  for (Renderer* r : renderers_) {
    const int layer = r->gameObject().layer();
    // Each layer is one bit of the camera's mask.
    if (((camera.cullingMask >> layer) & 1) == 0) continue;
    const Mesh* mesh = r->mesh();
    if (mesh == nullptr || mesh->subMeshCount() == 0) continue;
    const Bounds bounds = r->bounds();
    if (!frustum.Intersects(bounds)) continue;
    r->visible_ = true;
    if (lowDetail && mesh->hasLowDetail()) mesh = &mesh->LowDetail();
    const Matrix4x4& model = r->transform().localToWorldMatrix();
    // An odd number of negative scale axes mirrors: a scale of (-1, 1, 1) has determinant -1,
    // while (-1, -1, 1) has 1 and turns the same way as before.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
      const Material* m = r->sharedMaterials[slot].Get();
      if (m == nullptr) continue;
      const int sub = SubMeshFor(*mesh, slot);
      const Shader& shader = m->shader();
      // Water that the quality level draws opaque goes into the opaque list even though its
      // material says it is transparent.
      const bool opaqueWater = quality.opaqueWater && shader.program == ShaderProgram::Water;
      if (m->transparent() && !opaqueWater) {
        TransparentItem t{};
        t.queue = m->renderQueue();
        t.sortingLayer = Renderer::SortingLayerValue(r->sortingLayerName);
        t.sortingOrder = r->sortingOrder;
        t.distance = glm::length(bounds.center - packet_.cameraPosition);
        t.kind = TransparentEntry::Kind::Mesh;
        t.mesh = mesh;
        t.subMesh = sub;
        t.material = m;
        t.receiveShadows = r->receiveShadows;
        t.model = model;
        t.mirrored = mirrored;
        transparentItems_.push_back(t);
      } else {
        opaqueItems_.push_back({m->renderQueue(), static_cast<int>(shader.program),
                                m->GetInstanceID(), mesh->GetInstanceID(), sub, r->receiveShadows,
                                m->enableInstancing, mesh, m, model, mirrored,
                                glm::length(bounds.extents)});
      }
    }
  }
  // Batching compares an item only with the draw just before it, so the sort has to bring equal
  // items together. Each property that splits a batch is therefore also a key here.
  std::stable_sort(opaqueItems_.begin(), opaqueItems_.end(),
                   [](const OpaqueItem& a, const OpaqueItem& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     if (a.program != b.program) return a.program < b.program;
                     if (a.materialId != b.materialId) return a.materialId < b.materialId;
                     if (a.meshId != b.meshId) return a.meshId < b.meshId;
                     if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
                     if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
                     return a.receiveShadows < b.receiveShadows;
                   });
  // Runs parallel to the packet's opaque list: entry i holds the largest item size and the queue
  // of draw i.
  opaqueSizes_.clear();
  for (const OpaqueItem& item : opaqueItems_) {
    MeshDraw* last = packet_.opaque.empty() ? nullptr : &packet_.opaque.back();
    // Materials without instancing get one draw per item. For the rest, the model matrix is
    // appended right after this decision, so a draw's matrices stay one unbroken run in instances.
    const bool joins = last != nullptr && item.instancing && last->material == item.material &&
                       last->mesh == item.mesh && last->subMesh == item.subMesh &&
                       last->receiveShadows == item.receiveShadows &&
                       last->mirrored == item.mirrored;
    if (joins) {
      ++last->instanceCount;
      opaqueSizes_.back().first = std::max(opaqueSizes_.back().first, item.size);
    } else {
      packet_.opaque.push_back({item.mesh, item.subMesh, item.material,
                                static_cast<uint32_t>(packet_.instances.size()), 1,
                                item.receiveShadows, item.mirrored});
      opaqueSizes_.emplace_back(item.size, item.queue);
    }
    packet_.instances.push_back(item.model);
  }
  // Within a render queue, the calls of small things go before those of large ones: the
  // ground and the water, drawn last, are not shaded under what stands on them (the depth test
  // turns those pixels away before shading). Opaque draws come out the same in any order.
  drawOrder_.resize(packet_.opaque.size());
  // Sorts indices and not the draws themselves, because the sizes are looked up by a draw's
  // original position. The matrices do not move, so each firstInstance stays correct.
  for (uint32_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = i;
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [&](uint32_t a, uint32_t b) {
    if (opaqueSizes_[a].second != opaqueSizes_[b].second)
      return opaqueSizes_[a].second < opaqueSizes_[b].second;
    // Draws of sizes 1, 50 and 3 in one queue come out as 1, 3, 50.
    return opaqueSizes_[a].first < opaqueSizes_[b].first;
  });
  sortedOpaque_.clear();
  for (uint32_t i : drawOrder_) sortedOpaque_.push_back(packet_.opaque[i]);
  packet_.opaque.swap(sortedOpaque_);
}

// Appends to the list that CollectRenderers cleared and filled, so it has to run after it. Systems
// are skipped by material, particle count and layer; they are not tested against the frustum.
void RenderWorld::CollectParticles(const Camera& camera) {
  for (const ParticleSystem* ps : particleSystems_) {
    const Material* m = ps->material.Get();
    if (m == nullptr || ps->particleCount() == 0) continue;
    if (((camera.cullingMask >> ps->gameObject().layer()) & 1) == 0) continue;
    TransparentItem t{};
    t.queue = m->renderQueue();
    t.sortingLayer = 0;
    t.sortingOrder = ps->sortingOrder;
    // The whole system sorts as one item by its own position, whatever the spread of its
    // particles.
    t.distance = glm::length(ps->transform().position() - packet_.cameraPosition);
    t.kind = TransparentEntry::Kind::Particles;
    t.material = m;
    t.system = ps;
    transparentItems_.push_back(t);
  }
}

void RenderWorld::BuildTransparent() {
  // Queue, layer and order come before distance, so a nearer item with a lower order still draws
  // first. Among equals the farther goes first, for blending.
  std::stable_sort(transparentItems_.begin(), transparentItems_.end(),
                   [](const TransparentItem& a, const TransparentItem& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                     return a.distance > b.distance;
                   });
  // The first two columns of the inverse view matrix are the camera's right and up axes in world
  // space, which the particle quads are built from.
  const Matrix4x4 camToWorld = glm::inverse(packet_.view);
  const Vector3 camRight = glm::normalize(Vector3(camToWorld[0]));
  const Vector3 camUp = glm::normalize(Vector3(camToWorld[1]));
  for (const TransparentItem& item : transparentItems_) {
    // Only the latest entry can be extended; joining an earlier one would pull the item ahead of
    // whatever lies between. The same mesh before and after a particle system therefore takes two
    // draws.
    const TransparentEntry* last =
        packet_.transparentOrder.empty() ? nullptr : &packet_.transparentOrder.back();
    if (item.kind == TransparentEntry::Kind::Mesh) {
      MeshDraw* prev = last != nullptr && last->kind == TransparentEntry::Kind::Mesh
                           ? &packet_.transparent[last->index]
                           : nullptr;
      if (prev != nullptr && item.material->enableInstancing && prev->material == item.material &&
          prev->mesh == item.mesh && prev->subMesh == item.subMesh &&
          prev->receiveShadows == item.receiveShadows && prev->mirrored == item.mirrored) {
        ++prev->instanceCount;
      } else {
        packet_.transparentOrder.push_back(
            {TransparentEntry::Kind::Mesh, static_cast<uint32_t>(packet_.transparent.size())});
        packet_.transparent.push_back({item.mesh, item.subMesh, item.material,
                                       static_cast<uint32_t>(packet_.instances.size()), 0,
                                       item.receiveShadows, item.mirrored});
        ++packet_.transparent.back().instanceCount;
      }
      packet_.instances.push_back(item.model);
      continue;
    }
    // Particles: camera-facing quads, far to near within the system when alpha blended.
    const ParticleSystem& ps = *item.system;
    const bool world = ps.simulationSpace == ParticleSystemSimulationSpace::World;
    const Matrix4x4& local = ps.transform().localToWorldMatrix();
    const auto& particles = ps.particles();
    particleOrder_.clear();
    for (uint32_t i = 0; i < particles.size(); ++i) {
      const Vector3 p =
          world ? particles[i].position : Vector3(local * Vector4(particles[i].position, 1.0f));
      // Squared distances sort the same as real ones and save the square root.
      particleOrder_.emplace_back(glm::dot(p - packet_.cameraPosition, p - packet_.cameraPosition),
                                  i);
    }
    // Other blend modes keep the particles in the system's own order.
    if (item.material->shader().blend == BlendMode::AlphaBlend) {
      std::stable_sort(particleOrder_.begin(), particleOrder_.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    // Neighbouring systems with the same material share one draw. Their quads stay contiguous
    // because vertices are appended nowhere else.
    ParticleDraw* prev = last != nullptr && last->kind == TransparentEntry::Kind::Particles
                             ? &packet_.particles[last->index]
                             : nullptr;
    if (prev == nullptr || prev->material != item.material) {
      packet_.transparentOrder.push_back(
          {TransparentEntry::Kind::Particles, static_cast<uint32_t>(packet_.particles.size())});
      packet_.particles.push_back(
          {item.material, static_cast<uint32_t>(packet_.particleVertices.size()), 0});
      prev = &packet_.particles.back();
    }
    for (const auto& [distance, index] : particleOrder_) {
      const Particle& p = particles[index];
      const Vector3 centre = world ? p.position : Vector3(local * Vector4(p.position, 1.0f));
      const float half = ps.SizeOf(p) * 0.5f;
      const float a = p.rotation * Mathf::Deg2Rad;
      const float c = std::cos(a), s = std::sin(a);
      // Turns the camera's axes by the particle's rotation within the screen plane. At 90 degrees
      // c is 0 and s is 1, so right becomes the camera's up and up becomes its left.
      const Vector3 right = (camRight * c + camUp * s) * half;
      const Vector3 up = (camUp * c - camRight * s) * half;
      const Color color = ps.ColorOf(p);
      packet_.particleVertices.push_back({centre - right - up, {0.0f, 0.0f}, color});
      packet_.particleVertices.push_back({centre - right + up, {0.0f, 1.0f}, color});
      packet_.particleVertices.push_back({centre + right + up, {1.0f, 1.0f}, color});
      packet_.particleVertices.push_back({centre + right - up, {1.0f, 0.0f}, color});
      ++prev->quadCount;
    }
  }
}

// Takes no camera and ignores the visible flags, because something out of view can still throw a
// shadow into it.
void RenderWorld::CollectShadowCasters() {
  const Matrix4x4& lightVP = packet_.light.shadowViewProjection;
  shadowItems_.clear();
  for (Renderer* r : renderers_) {
    if (r->shadowCastingMode == ShadowCastingMode::Off) continue;
    const Mesh* mesh = r->mesh();
    if (mesh == nullptr || mesh->subMeshCount() == 0) continue;
    const Bounds b = r->bounds();
    // Inside the light's box (x, y within the clip square; anything nearer than its far end).
    const Vector4 c = lightVP * Vector4(b.center, 1.0f);
    const float reach = glm::length(b.extents) * lightVP[0][0];
    if (c.x < -1.0f - reach || c.x > 1.0f + reach || c.y < -1.0f - reach || c.y > 1.0f + reach ||
        c.z > 1.0f + reach)
      continue;
    const Matrix4x4& model = r->transform().localToWorldMatrix();
    for (std::size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
      const Material* m = r->sharedMaterials[slot].Get();
      // Decided per slot, so one mesh can cast with some of its sub-meshes and not with others.
      if (m == nullptr || m->transparent() || !m->shader().castsShadows) continue;
      shadowItems_.push_back({mesh->GetInstanceID(), SubMeshFor(*mesh, slot), mesh, model});
    }
  }
  // Brings equal sub-meshes together for the merge below, which does not ask for instancing on the
  // material as the opaque pass does.
  std::stable_sort(shadowItems_.begin(), shadowItems_.end(),
                   [](const ShadowItem& a, const ShadowItem& b) {
                     return a.meshId != b.meshId ? a.meshId < b.meshId : a.subMesh < b.subMesh;
                   });
  for (const ShadowItem& item : shadowItems_) {
    ShadowDraw* last = packet_.shadowCasters.empty() ? nullptr : &packet_.shadowCasters.back();
    if (last != nullptr && last->mesh == item.mesh && last->subMesh == item.subMesh) {
      ++last->instanceCount;
    } else {
      packet_.shadowCasters.push_back(
          {item.mesh, item.subMesh, static_cast<uint32_t>(packet_.shadowInstances.size()), 1});
    }
    packet_.shadowInstances.push_back(item.model);
  }
}

void RenderWorld::CollectBlobShadows(const Camera& camera) {
  const Vector3& area = packet_.blobArea;
  for (const BlobShadow* b : blobShadows_) {
    if (!b->isActiveAndEnabled() || b->radius <= 0.0f || b->strength <= 0.0f) continue;
    if (!b->figureShows()) continue;
    if (((camera.cullingMask >> b->gameObject().layer()) & 1) == 0) continue;
    const Vector3 c = b->centre();
    // Drops discs wholly outside the map's square. An area of (-10, -20, 64) spans x from -10 to
    // 54, so a disc at x = 55 with radius 2 still reaches in and stays.
    if (c.x + b->radius < area.x || c.x - b->radius > area.x + area.z || c.z + b->radius < area.y ||
        c.z - b->radius > area.y + area.z)
      continue;
    // The strength is capped at full, and the fade distance is kept above zero.
    packet_.blobShadows.push_back(
        {c, b->radius, std::min(b->strength, 1.0f), std::max(b->fadeDistance, 0.01f)});
  }
}

RenderSettings& RenderSettings::Of(Scene& scene) {
  // The settings live in the scene's RenderWorld, so asking for them also gives the scene one if
  // it has none yet.
  return scene.GetOrAddSystem<RenderWorld>().settings();
}

RenderSettings& RenderSettings::Active() {
  Scene* scene = Scene::Active();
  SB_ASSERT(scene != nullptr, "RenderSettings::Active needs an active scene");
  return Of(*scene);
}

}  // namespace engine
