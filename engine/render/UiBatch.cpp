/*
 * Collects interface triangles into one vertex list, one index list and a list of draw commands.
 * AddQuad builds four corners and passes them to AddMesh, which shifts the indices and either
 * lengthens the last command or starts a new one. Since just the last command can grow, pieces
 * keep the order in which they were added.
 */
#include "engine/render/UiBatch.h"

namespace engine {

namespace {
// Clips without area both mean no clipping, so {0, 0, 0, 0} and {5, 5, -1, 3} are equal whatever
// their other numbers.
bool SameClip(const Rect& a, const Rect& b) {
  const bool noneA = a.width <= 0.0f || a.height <= 0.0f;
  const bool noneB = b.width <= 0.0f || b.height <= 0.0f;
  if (noneA || noneB) return noneA == noneB;
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void UiBatch::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

void UiBatch::AddMesh(const Texture2D* texture, const Rect& clip,
                      std::span<const UiVertex> meshVertices,
                      std::span<const uint32_t> meshIndices) {
  if (meshIndices.empty() || meshVertices.empty()) return;
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
  const auto first = static_cast<uint32_t>(indices.size());
  // With 8 vertices already stored, mesh indices 0, 1, 2 become 8, 9, 10.
  for (uint32_t i : meshIndices) indices.push_back(base + i);
  const auto count = static_cast<uint32_t>(meshIndices.size());
  if (!commands.empty()) {
    UiDrawCommand& last = commands.back();
    if (last.texture == texture && SameClip(last.clip, clip) &&
        last.firstIndex + last.indexCount == first) {
      last.indexCount += count;
      return;
    }
  }
  commands.push_back({texture, clip, first, count});
}

void UiBatch::AddQuad(const Texture2D* texture, const Rect& clip, const Rect& pixels,
                      const Vector4& uv, const Color& color) {
  const UiVertex quad[4] = {
      {{pixels.xMin(), pixels.yMin()}, {uv.x, uv.y}, color},
      {{pixels.xMin(), pixels.yMax()}, {uv.x, uv.w}, color},
      {{pixels.xMax(), pixels.yMax()}, {uv.z, uv.w}, color},
      {{pixels.xMax(), pixels.yMin()}, {uv.z, uv.y}, color},
  };
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  AddMesh(texture, clip, quad, idx);
}

}  // namespace engine
