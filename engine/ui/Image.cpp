/*
 * Turns a sprite and a rectangle into quads or a triangle fan, and decides touches by the sprite's
 * alpha. OnPopulateMesh chooses the shape from `type`; a sliced image without a sprite or borders
 * ends up as the plain quad. DrawRect fits the rectangle for the simple and filled shapes and for
 * Raycast. GeometryChanged compares the current fields with the key of the last build, so they can
 * be assigned directly, with no setter to mark the mesh dirty.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Reflect(Fields<Image>& f) {
  f.Inherit<Graphic>();
  f("sprite", &Image::sprite);
  f("type", &Image::type);
  f("preserveAspect", &Image::preserveAspect);
  f("fillCenter", &Image::fillCenter);
  f("fillMethod", &Image::fillMethod);
  f("fillAmount", &Image::fillAmount);
  f("fillClockwise", &Image::fillClockwise);
  f("fillOrigin", &Image::fillOrigin);
  f("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  f("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

// `color` is left out because the vertices are built white and it is multiplied in when drawing.
bool Image::Key::operator==(const Key& o) const {
  return sprite == o.sprite && spriteRect.x == o.spriteRect.x && spriteRect.y == o.spriteRect.y &&
         spriteRect.width == o.spriteRect.width && spriteRect.height == o.spriteRect.height &&
         border == o.border && type == o.type && fillMethod == o.fillMethod &&
         fillAmount == o.fillAmount && multiplier == o.multiplier && fillOrigin == o.fillOrigin &&
         preserveAspect == o.preserveAspect && fillCenter == o.fillCenter &&
         fillClockwise == o.fillClockwise;
}

// Stores the new key before returning true, so a second call with the same fields returns false
// and the caller has to rebuild on the first. The sprite's rect and border are copied into the key
// because a change inside the same Sprite object leaves its pointer equal.
bool Image::GeometryChanged() {
  Key k;
  k.sprite = sprite.Get();
  if (k.sprite != nullptr) {
    k.spriteRect = k.sprite->rect;
    k.border = k.sprite->border;
  }
  k.type = type;
  k.fillMethod = fillMethod;
  k.fillAmount = fillAmount;
  k.multiplier = pixelsPerUnitMultiplier;
  k.fillOrigin = fillOrigin;
  k.preserveAspect = preserveAspect;
  k.fillCenter = fillCenter;
  k.fillClockwise = fillClockwise;
  if (k == built_) return false;
  built_ = k;
  return true;
}

float Image::preferredSize(int axis) const {
  const Sprite* s = sprite.Get();
  if (s == nullptr) return 0.0f;
  return s->size()[axis] * s->unitsPerTexel(pixelsPerUnitMultiplier);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const Sprite* s = sprite.Get();
  if (rt == nullptr || s == nullptr) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferredSize(0));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferredSize(1));
}

// Example: a 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so the height becomes
// 100 / 2 = 50 and, with the pivot at 0.5, y moves up by 25.
Rect Image::DrawRect(const Rect& rect) const {
  const Sprite* s = sprite.Get();
  if (!preserveAspect || s == nullptr) return rect;
  const Vector2 size = s->size();
  if (size.x <= 0.0f || size.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
  const float spriteAspect = size.x / size.y;
  const float rectAspect = rect.width / rect.height;
  Rect r = rect;
  // Shrinks one side, keeping the pivot's place (a centred pivot centres the sprite).
  const RectTransform* rt = rectTransform();
  const Vector2 pivot = rt != nullptr ? rt->pivot() : Vector2(0.5f);
  if (spriteAspect > rectAspect) {
    const float h = rect.width / spriteAspect;
    r.y += (rect.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = rect.height * spriteAspect;
    r.x += (rect.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(UiMesh& mesh, const Rect& rect, float /*pixelScale*/) {
  const Sprite* s = sprite.Get();
  const Texture2D* tex = s != nullptr ? s->texture.Get() : nullptr;
  switch (type) {
    case Type::Sliced:
      if (s != nullptr && s->border != Vector4(0.0f)) {
        Sliced(mesh, rect);
        return;
      }
      break;
    case Type::Filled: Filled(mesh, DrawRect(rect)); return;
    case Type::Simple: break;
  }
  mesh.AddQuad(tex, DrawRect(rect), s != nullptr ? s->uv() : Vector4(0, 0, 1, 1), Color::white);
}

// Needs a sprite: it is dereferenced unchecked, and OnPopulateMesh tests it before the call.
void Image::Sliced(UiMesh& mesh, const Rect& rect) const {
  const Sprite& s = *sprite;
  const Texture2D* tex = s.texture.Get();
  const Vector4 uv = s.uv();
  const Vector2 texels = s.size();
  const float unit = s.unitsPerTexel(pixelsPerUnitMultiplier);
  // Border widths in canvas units, shrunk together when the rectangle is smaller.
  float bl = s.border.x * unit, bb = s.border.y * unit, br = s.border.z * unit,
        bt = s.border.w * unit;
  // Without this the two borders would overlap. Borders of 30 and 30 in a width of 40 give k = 2/3
  // and 20 each, which leaves the middle column no width.
  if (bl + br > rect.width && bl + br > 0.0f) {
    const float k = rect.width / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > rect.height && bb + bt > 0.0f) {
    const float k = rect.height / (bb + bt);
    bb *= k;
    bt *= k;
  }
  const float xs[4] = {rect.xMin(), rect.xMin() + bl, rect.xMax() - br, rect.xMax()};
  const float ys[4] = {rect.yMin(), rect.yMin() + bb, rect.yMax() - bt, rect.yMax()};
  const float du = texels.x > 0.0f ? (uv.z - uv.x) / texels.x : 0.0f;
  const float dv = texels.y > 0.0f ? (uv.w - uv.y) / texels.y : 0.0f;
  // The uv cuts come from the unshrunk borders in texels, so a shrunk corner shows its whole
  // picture at a smaller size instead of losing part of it.
  const float us[4] = {uv.x, uv.x + s.border.x * du, uv.z - s.border.z * du, uv.z};
  const float vs[4] = {uv.y, uv.y + s.border.y * dv, uv.w - s.border.w * dv, uv.w};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      const float w = xs[x + 1] - xs[x], h = ys[y + 1] - ys[y];
      if (w <= 0.0f || h <= 0.0f) continue;
      mesh.AddQuad(tex, {xs[x], ys[y], w, h}, {us[x], vs[y], us[x + 1], vs[y + 1]}, Color::white);
    }
  }
}

void Image::Filled(UiMesh& mesh, const Rect& rect) const {
  const Sprite* s = sprite.Get();
  const Texture2D* tex = s != nullptr ? s->texture.Get() : nullptr;
  const Vector4 uv = s != nullptr ? s->uv() : Vector4(0, 0, 1, 1);
  const float fill = Mathf::Clamp01(fillAmount);
  if (fill <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  // Local point -> its uv in the sprite.
  auto uvAt = [&](const Vector2& p) {
    const float fx = (p.x - rect.x) / rect.width, fy = (p.y - rect.y) / rect.height;
    return Vector2(uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy);
  };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect r = rect;
    const bool fromEnd = fillOrigin == 1;
    if (fillMethod == FillMethod::Horizontal) {
      // The uv is cut along with the rectangle, so the sprite is uncovered and not squeezed. With
      // width 200, fill 0.25 and origin 1 the quad is 50 wide and starts 150 from the left.
      r.width = rect.width * fill;
      if (fromEnd) r.x = rect.xMax() - r.width;
    } else {
      r.height = rect.height * fill;
      if (fromEnd) r.y = rect.yMax() - r.height;
    }
    const Vector2 a = uvAt({r.xMin(), r.yMin()}), b = uvAt({r.xMax(), r.yMax()});
    mesh.AddQuad(tex, r, {a.x, a.y, b.x, b.y}, Color::white);
    return;
  }
  // A full turn would put the fan's first and last edge points in the same place; one quad covers
  // the same area.
  if (fill >= 1.0f) {
    mesh.AddQuad(tex, rect, uv, Color::white);
    return;
  }
  // Radial: a fan from the centre over the part of the rectangle the sweep covers.
  const Vector2 c = rect.center();
  const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
  const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float a0 = starts[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
  const float dir = fillClockwise ? -1.0f : 1.0f;  // angles grow counter-clockwise
  // Origin 2, clockwise, fill 0.25 on a square: a0 is 90 degrees, the sweep 90 and the end 0. The
  // fan is centre, top middle, top right corner, right middle, which is the top right quarter.
  const float sweep = fill * 2.0f * Mathf::kPI;
  auto edgePoint = [&](float a) {
    const float dx = std::cos(a), dy = std::sin(a);
    // Stretches the direction until it meets the nearer side. For a ray almost parallel to a side
    // the huge distance avoids dividing by nearly zero and lets the other side win.
    const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return Vector2(c.x + dx * t, c.y + dy * t);
  };
  std::vector<std::pair<float, Vector2>> corners;
  const Vector2 cs[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
  for (const Vector2& k : cs) {
    // Angle from the start in the direction of the sweep, brought into the range of one turn. The
    // test below leaves out corners exactly on either end, since edgePoint already supplies those
    // points.
    float rel = dir * (std::atan2(k.y, k.x) - a0);
    rel = std::fmod(rel, 2.0f * Mathf::kPI);
    if (rel < 0.0f) rel += 2.0f * Mathf::kPI;
    if (rel > 0.0f && rel < sweep) corners.emplace_back(rel, c + k);
  }
  std::sort(corners.begin(), corners.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  // At most seven are used: the centre, two edge points and four corners.
  UiMesh::Vertex fan[8];
  int n = 0;
  auto add = [&](const Vector2& p) { fan[n++] = {p, uvAt(p), Color::white, true}; };
  add(c);
  add(edgePoint(a0));
  for (const auto& k : corners) add(k.second);
  add(edgePoint(a0 + dir * sweep));
  mesh.AddFan(tex, fan, n);
}

// Only alpha decides, so the unfilled share of a gauge takes touches too. Without a texture, its
// pixels or a RectTransform there is nothing to sample, and the whole rectangle counts.
bool Image::Raycast(const Vector2& screenPoint) const {
  if (alphaHitTestMinimumThreshold <= 0.0f) return true;
  const Sprite* s = sprite.Get();
  const Texture2D* tex = s != nullptr ? s->texture.Get() : nullptr;
  const RectTransform* rt = rectTransform();
  if (tex == nullptr || rt == nullptr || tex->pixels().empty()) return true;
  const Vector3 local = rt->InverseTransformPoint(Vector3(screenPoint, 0.0f));
  const Rect r = DrawRect(rt->rect());
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  const Vector4 uv = s->uv();
  const float u = uv.x + (uv.z - uv.x) * (local.x - r.x) / r.width;
  const float v = uv.y + (uv.w - uv.y) * (local.y - r.y) / r.height;
  if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return false;
  return tex->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
