/*
 * Resets packets for reuse and works out the cost of drawing one without a graphics device.
 * CountDrawCalls derives a FrameStats from a packet's lists, and the null back end's Submit adds
 * that to the running total that BeginFrame zeroed. The base class's SubmitOverlay adds the
 * interface's share to the same total.
 */
#include "engine/render/RenderFrame.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// View, projection, viewport, clear flags, background, fog, ambient colours and time survive this,
// so whoever reuses a packet must set them again.
void FramePacket::Clear() {
  target = nullptr;
  skybox = nullptr;
  light = LightData{};
  instances.clear();
  opaque.clear();
  transparent.clear();
  particleVertices.clear();
  particles.clear();
  transparentOrder.clear();
  shadowInstances.clear();
  shadowCasters.clear();
  blobShadows.clear();
  blobArea = Vector3(0.0f, 0.0f, 1.0f);
  lines.clear();
}

void FrameStats::Add(const FrameStats& o) {
  cameras += o.cameras;
  textureCameras += o.textureCameras;
  drawCalls += o.drawCalls;
  shadowDrawCalls += o.shadowDrawCalls;
  meshDraws += o.meshDraws;
  instances += o.instances;
  triangles += o.triangles;
  particles += o.particles;
  lines += o.lines;
  overlayDrawCalls += o.overlayDrawCalls;
}

namespace {
int Triangles(const MeshDraw& d) {
  // A draw without a mesh, or with a sub-mesh past the end, counts as nothing. Otherwise 36
  // indices drawn for 10 instances give 36 / 3 * 10 = 120 triangles.
  if (d.mesh == nullptr || d.subMesh >= d.mesh->subMeshCount()) return 0;
  return static_cast<int>(d.mesh->subMeshes()[d.subMesh].indexCount / 3 * d.instanceCount);
}
}  // namespace

FrameStats CountDrawCalls(const FramePacket& p) {
  FrameStats s;
  s.cameras = 1;
  s.textureCameras = p.target != nullptr ? 1 : 0;
  if (p.light.shadows) {
    // However many discs there are, the blob map counts as a single draw call.
    s.shadowDrawCalls = p.light.blobShadows ? (p.blobShadows.empty() ? 0 : 1)
                                            : static_cast<int>(p.shadowCasters.size());
  }
  s.meshDraws = static_cast<int>(p.opaque.size() + p.transparent.size());
  for (const MeshDraw& d : p.opaque) {
    s.instances += static_cast<int>(d.instanceCount);
    s.triangles += Triangles(d);
  }
  for (const MeshDraw& d : p.transparent) {
    s.instances += static_cast<int>(d.instanceCount);
    s.triangles += Triangles(d);
  }
  for (const ParticleDraw& d : p.particles) {
    s.particles += static_cast<int>(d.quadCount);
    s.triangles += static_cast<int>(d.quadCount * 2);
  }
  s.lines = static_cast<int>(p.lines.size() / 2);
  // With 3 casters, 5 mesh draws, 2 particle draws, a sky and some lines this gives 3 + 5 + 2 + 1
  // + 1 = 12.
  s.drawCalls = s.shadowDrawCalls + s.meshDraws + static_cast<int>(p.particles.size()) +
                (p.drawsSky() ? 1 : 0) + (p.lines.empty() ? 0 : 1);
  return s;
}

void NullRenderBackend::BeginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  stats_ = FrameStats{};
}

void NullRenderBackend::Submit(const FramePacket& packet) { stats_.Add(CountDrawCalls(packet)); }

bool RenderBackend::ReadTexturePixels(const RenderTexture&, int&, int&, std::vector<uint8_t>&) {
  return false;
}

void RenderBackend::SubmitOverlay(const UiBatch& batch) {
  const int calls = static_cast<int>(batch.commands.size());
  stats_.drawCalls += calls;
  stats_.overlayDrawCalls += calls;
  stats_.triangles += static_cast<int>(batch.triangleCount());
}

}  // namespace engine
