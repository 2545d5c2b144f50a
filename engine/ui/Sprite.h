#pragma once
// Sprite: a rectangle of a texture to draw in the interface, with nine-slice borders for
// panels and buttons that stretch without distorting their corners. One sprite texel is one
// canvas unit at pixelsPerUnit 100 (and an Image's pixelsPerUnitMultiplier of 1).
//
//   auto sprite = engine::Sprite::Create(texture, {}, {48, 48, 48, 48});   // whole texture

#include <filesystem>
#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class Texture2D;

class Sprite : public Object {
 public:
  Ref<Texture2D> texture;
  // Texels of the texture it covers (empty: the whole texture).
  Rect rect;
  // Nine-slice borders in texels: left, bottom, right, top.
  Vector4 border{0.0f};
  float pixelsPerUnit = 100.0f;

  // Size in texels.
  Vector2 size() const;
  // (u0, v0, u1, v1) of the whole sprite.
  Vector4 uv() const;
  // Canvas units per texel for an Image with `multiplier`.
  float unitsPerTexel(float multiplier = 1.0f) const;

  static std::unique_ptr<Sprite> Create(Texture2D& texture, const Rect& rect = {},
                                        const Vector4& border = Vector4(0.0f));

  static void Reflect(Fields<Sprite>& f);
};

}  // namespace engine
