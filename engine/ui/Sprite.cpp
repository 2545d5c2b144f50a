/*
 * Describes a piece of a texture: its size in texels, its texture coordinates and its scale in
 * canvas units. An empty rectangle stands for the whole texture, and size and uv each resolve that
 * on their own.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"

namespace engine {

void Sprite::Reflect(Fields<Sprite>& f) {
  f("texture", &Sprite::texture);
  f("border", &Sprite::border);
  f("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

Vector2 Sprite::size() const {
  // Both sides must be positive; a rectangle with one empty side counts as empty.
  if (rect.width > 0.0f && rect.height > 0.0f) return rect.size();
  const Texture2D* t = texture.Get();
  return t != nullptr ? Vector2(static_cast<float>(t->width()), static_cast<float>(t->height()))
                      : Vector2(0.0f);
}

Vector4 Sprite::uv() const {
  const Texture2D* t = texture.Get();
  if (t == nullptr || t->width() == 0 || t->height() == 0 || rect.width <= 0.0f ||
      rect.height <= 0.0f) {
    return {0.0f, 0.0f, 1.0f, 1.0f};
  }
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // Texels 32 to 64 of a 128 wide texture become 0.25 to 0.5.
  return {rect.xMin() / w, rect.yMin() / h, rect.xMax() / w, rect.yMax() / h};
}

float Sprite::unitsPerTexel(float multiplier) const {
  // The floors keep the division below finite. At 200 pixels per unit and a multiplier of 1, a
  // texel is half a canvas unit.
  const float ppu = std::max(pixelsPerUnit, 1e-3f) / 100.0f * std::max(multiplier, 1e-3f);
  return 1.0f / ppu;
}

std::unique_ptr<Sprite> Sprite::Create(Texture2D& texture, const Rect& rect,
                                       const Vector4& border) {
  auto s = std::make_unique<Sprite>();
  s->texture = &texture;
  s->rect = rect;
  s->border = border;
  s->SetName(texture.name());
  return s;
}

}  // namespace engine
