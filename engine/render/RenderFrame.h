#pragma once
// FramePacket: everything a back end needs to draw one camera's view, built on the CPU by
// RenderWorld and read (never kept) by the back end during Submit. Pointers are valid for
// that call only.
//
// Draw order: shadow casters into the shadow map (or, at the low level, the blob shadows into
// the blob map); clear; opaque draws (by render queue, then grouped by material, then mesh:
// each entry is one instanced draw call; they draw without blending and write depth, which
// is how a level that draws water opaque has it among them); the sky box; transparent
// entries in `transparentOrder` (far to near, after render queue and sorting layer); debug
// lines.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"

namespace engine {

class Mesh;
class Material;
class RenderTexture;

// Side of the square shadow map at the high quality level, in texels (RenderQualityProfile has
// each level's).
inline constexpr int kShadowMapSize = 2048;

// One draw call: sub-mesh `subMesh` of `mesh` with `material`, once per model matrix in
// instances[firstInstance .. firstInstance + instanceCount).
struct MeshDraw {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  bool receiveShadows = true;
  // The model matrices mirror (negative determinant): triangles wind the other way on screen.
  bool mirrored = false;
};

// One depth-only draw call into the shadow map (materials do not matter there).
struct ShadowDraw {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  uint32_t firstInstance = 0;  // into shadowInstances
  uint32_t instanceCount = 0;
};

struct ParticleVertex {
  Vector3 position{0.0f};  // world space
  Vector2 uv{0.0f};
  Color color;
};

// Quads of particles sharing a material: vertices [firstVertex, firstVertex + 4 * quadCount)
// of particleVertices, four per quad (bottom-left, top-left, top-right, bottom-right).
struct ParticleDraw {
  const Material* material = nullptr;
  uint32_t firstVertex = 0;
  uint32_t quadCount = 0;
};

struct TransparentEntry {
  enum class Kind : uint8_t { Mesh, Particles };
  Kind kind = Kind::Mesh;
  uint32_t index = 0;  // into transparent or particles
};

struct LineVertex {
  Vector3 position{0.0f};
  Color color;
};

struct LightData {
  bool enabled = false;
  Vector3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels (unit)
  Color color = Color::white;
  float intensity = 1.0f;
  bool shadows = false;
  bool softShadows = true;
  float shadowStrength = 0.6f;
  float shadowBias = 0.05f;
  int shadowMapSize = kShadowMapSize;    // texels per side; the light's box snaps to them
  // The shadows are the blob shadows of the packet (the low level), not the casters' map.
  bool blobShadows = false;
  Matrix4x4 shadowViewProjection{1.0f};  // world -> light clip space
};

// One BlobShadow: a disc of `radius` around `centre` that darkens surfaces from the centre's
// height down to `fadeDistance` below it, by `strength` at the centre.
struct BlobShadowData {
  Vector3 centre{0.0f};
  float radius = 0.5f;
  float strength = 0.6f;
  float fadeDistance = 4.0f;
};

struct FramePacket {
  // Where it draws: a texture, or the screen (nullptr). The viewport is in its pixels.
  const RenderTexture* target = nullptr;
  // Camera.
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 cameraPosition{0.0f};
  Rect viewport;  // pixels of the target
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background = Color::black;

  // Environment.
  const Material* skybox = nullptr;
  bool fog = false;
  Color fogColor;
  float fogStart = 0.0f;
  float fogEnd = 1.0f;
  Color ambientSky, ambientEquator, ambientGround;
  LightData light;
  float time = 0.0f;  // seconds of game time, for animated shaders

  std::vector<Matrix4x4> instances;
  std::vector<MeshDraw> opaque;
  std::vector<MeshDraw> transparent;
  std::vector<ParticleVertex> particleVertices;
  std::vector<ParticleDraw> particles;
  std::vector<TransparentEntry> transparentOrder;
  std::vector<Matrix4x4> shadowInstances;
  std::vector<ShadowDraw> shadowCasters;
  // Where the level draws blob shadows instead of a shadow map (light.blobShadows): the
  // discs in the square of ground the blob map covers (min x, min z, side in world units).
  std::vector<BlobShadowData> blobShadows;
  Vector3 blobArea{0.0f, 0.0f, 1.0f};
  std::vector<LineVertex> lines;  // pairs

  bool drawsSky() const { return clearFlags == CameraClearFlags::Skybox && skybox != nullptr; }
  void Clear();
};

// What a frame cost, summed over its cameras.
struct FrameStats {
  int cameras = 0;
  int textureCameras = 0;  // of which drew into a texture
  int drawCalls = 0;        // every draw call, shadow pass included
  int shadowDrawCalls = 0;  // of which into the shadow map
  int meshDraws = 0;        // opaque + transparent mesh draw calls
  int instances = 0;        // mesh instances drawn (not counting the shadow pass)
  int triangles = 0;        // triangles drawn (not counting the shadow pass)
  int particles = 0;
  int lines = 0;
  int overlayDrawCalls = 0;  // of the 2D overlay (also counted in drawCalls)

  void Add(const FrameStats& other);
};

// The draw calls any back end issues for the packet, by the rules above.
FrameStats CountDrawCalls(const FramePacket& packet);

}  // namespace engine
