/*
 * Appends quads and fans to shared vertex and index arrays and lets Extend record which texture
 * the new indices use. An adder must push its indices before it calls Extend, which finds their
 * start by counting back from the end.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

void UiMesh::Extend(const Texture2D* texture, uint32_t count) {
  const auto first = static_cast<uint32_t>(indices.size()) - count;
  // Two quads of one texture make one part: the second starts at 12 - 6 = 6, where the first ends,
  // and the count grows to 12.
  if (!parts.empty() && parts.back().texture == texture &&
      parts.back().firstIndex + parts.back().indexCount == first) {
    parts.back().indexCount += count;
  } else {
    parts.push_back({texture, first, count});
  }
}

void UiMesh::AddQuad(const Texture2D* texture, const Vertex corners[4]) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners, corners + 4);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  Extend(texture, 6);
}

void UiMesh::AddQuad(const Texture2D* texture, const Rect& r, const Vector4& uv, const Color& color,
                     bool tinted) {
  const Vertex corners[4] = {
      {{r.xMin(), r.yMin()}, {uv.x, uv.y}, color, tinted},
      {{r.xMin(), r.yMax()}, {uv.x, uv.w}, color, tinted},
      {{r.xMax(), r.yMax()}, {uv.z, uv.w}, color, tinted},
      {{r.xMax(), r.yMin()}, {uv.z, uv.y}, color, tinted},
  };
  AddQuad(texture, corners);
}

void UiMesh::AddFan(const Texture2D* texture, const Vertex* fan, int n) {
  if (n < 3) return;
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), fan, fan + n);
  // Gives n - 2 triangles: 5 vertices make (0,1,2), (0,2,3), (0,3,4), 9 indices.
  for (int i = 1; i + 1 < n; ++i) {
    indices.push_back(base);
    indices.push_back(base + static_cast<uint32_t>(i));
    indices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  Extend(texture, static_cast<uint32_t>((n - 2) * 3));
}

}  // namespace engine
