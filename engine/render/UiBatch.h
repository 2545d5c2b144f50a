#pragma once
// UiBatch: the 2D triangles drawn over the finished 3D frame (the interface, developer
// overlays). Positions are target pixels from the bottom-left, like touches; colours are
// straight (not premultiplied) alpha and multiply the texture. A command draws a run of
// indices with one texture and one clip rectangle, so a back end issues one draw call per
// command; AddMesh merges runs that share both.
//
// Sources register with their scene's RenderWorld and are asked, in increasing order, for
// their triangles after the last camera has drawn:
//
//   class Hud : public engine::UiOverlaySource {
//     void BuildOverlay(int width, int height, engine::UiBatch& out) override {
//       out.AddQuad(nullptr, {}, {10, 10, 200, 50}, {0, 0, 1, 1}, engine::Color::red);
//     }
//   };
//   world.AddOverlay(hud, 0);

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class Texture2D;

struct UiVertex {
  Vector2 position{0.0f};  // target pixels, bottom-left origin
  Vector2 uv{0.0f};
  Color color = Color::white;
};

struct UiDrawCommand {
  const Texture2D* texture = nullptr;  // nullptr: plain white
  Rect clip;                           // target pixels; width or height <= 0: no clipping
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiBatch {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;  // into vertices
  std::vector<UiDrawCommand> commands;

  void Clear();
  bool empty() const { return commands.empty(); }
  std::size_t triangleCount() const { return indices.size() / 3; }

  // Appends triangles; `meshIndices` index into `meshVertices`.
  void AddMesh(const Texture2D* texture, const Rect& clip, std::span<const UiVertex> meshVertices,
               std::span<const uint32_t> meshIndices);
  // One quad: `uv` is (u0, v0, u1, v1) from the bottom-left corner.
  void AddQuad(const Texture2D* texture, const Rect& clip, const Rect& pixels, const Vector4& uv,
               const Color& color);
};

// Something that draws over the frame (see RenderWorld::AddOverlay).
class UiOverlaySource {
 public:
  virtual ~UiOverlaySource() = default;
  // Appends this frame's triangles for a target of width x height pixels.
  virtual void BuildOverlay(int width, int height, UiBatch& out) = 0;
};

}  // namespace engine
