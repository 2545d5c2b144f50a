#pragma once
// UiMesh: the triangles of one interface graphic in its own local space (canvas units, the
// origin at its pivot), split into parts by texture. Vertex colours multiply the graphic's
// colour when `tinted`; untinted vertices (text outlines and shadows) keep their own colour
// and only take the graphic's opacity.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class Texture2D;

struct UiMesh {
  struct Vertex {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Color color = Color::white;
    bool tinted = true;
  };
  struct Part {
    const Texture2D* texture = nullptr;  // nullptr: plain white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Part> parts;

  void Clear() {
    vertices.clear();
    indices.clear();
    parts.clear();
  }
  bool empty() const { return indices.empty(); }

  // A quad over `r`; `uv` is (u0, v0, u1, v1) from the bottom-left corner.
  void AddQuad(const Texture2D* texture, const Rect& r, const Vector4& uv, const Color& color,
               bool tinted = true);
  // A quad with four explicit corners (bottom-left, top-left, top-right, bottom-right).
  void AddQuad(const Texture2D* texture, const Vertex corners[4]);
  // A triangle fan around vertex 0 of `fan` (n >= 3).
  void AddFan(const Texture2D* texture, const Vertex* fan, int n);

 private:
  void Extend(const Texture2D* texture, uint32_t count);
};

}  // namespace engine
