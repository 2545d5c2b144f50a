/*
 * Draws a texture region as a single quad and detects when that quad is out of date.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"

namespace engine {

void RawImage::Reflect(Fields<RawImage>& f) {
  f.Inherit<Graphic>();
  f("texture", &RawImage::texture);
}

// Stores what it compares, so each change is reported once. The zero-sized initial builtUv_ makes
// the first call with the default uvRect report a change.
bool RawImage::GeometryChanged() {
  const Texture2D* t = texture.Get();
  const bool same = t == builtTexture_ && uvRect.x == builtUv_.x && uvRect.y == builtUv_.y &&
                    uvRect.width == builtUv_.width && uvRect.height == builtUv_.height;
  builtTexture_ = t;
  builtUv_ = uvRect;
  return !same;
}

void RawImage::OnPopulateMesh(UiMesh& mesh, const Rect& rect, float) {
  const Vector4 uv(uvRect.x, uvRect.y, uvRect.x + uvRect.width, uvRect.y + uvRect.height);
  mesh.AddQuad(texture.Get(), rect, uv, Color::white);
}

}  // namespace engine
