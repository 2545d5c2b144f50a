/*
 * Paints the default interface pictures from formulas and registers them as sprites. A shape is a
 * function from a texel to its distance from the outline; Coverage turns that into alpha, and
 * Paint wraps the function in a texture that runs it later. AddDefaultSprites joins these textures
 * with the names and borders from DefaultSpriteNames.
 */
#include "engine/ui/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/AssetDb.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace engine::SpriteFactory {

namespace {

using Vec = Vector2;

// Gives edges a ramp one texel wide: a distance of -0.5 or less is opaque, 0 is half covered and
// 0.5 or more is empty.
float Coverage(float d) { return Mathf::Clamp01(0.5f - d); }

// Signed distance to a box of half size `half` with corner radius r, centred at 0.
float RoundBox(Vec p, Vec half, float r) {
  // `abs` folds the four quarters into one, and `q` is measured from the corner of the box shrunk
  // by `r`. For half size (10, 10), r 4 and p (10, 0), q is (4, -6) and the distance 4 + 0 - 4 =
  // 0, right on the edge.
  const Vec q = glm::abs(p) - half + Vec(r);
  return glm::length(glm::max(q, Vec(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vec p, Vec a, Vec b) {
  const Vec pa = p - a, ba = b - a;
  // `h` is the place along the segment, clamped so that points past an end measure to that end,
  // which gives strokes round caps. The floor covers a segment of zero length.
  const float h = Mathf::Clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f));
  return glm::length(pa - ba * h);
}

// Signed distance to a closed polygon (negative inside).
float Polygon(Vec p, const std::vector<Vec>& v) {
  float d = 1e30f;
  bool inside = false;
  // `j` trails `i` and starts at the last point, so the closing edge is included.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    d = std::min(d, Segment(p, v[j], v[i]));
    // Counts the edges crossed on the way towards +x; an odd count means inside. The uneven
    // comparison counts a shared corner once and skips level edges, so the division below never
    // meets a zero height.
    const bool crosses = (v[i].y > p.y) != (v[j].y > p.y);
    if (crosses && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return inside ? -d : d;
}

// A texture of fn(x, y) -> colour at texel centres (y up), painted when first needed (see
// Texture2D::Generated): `fn` must hold copies of what it reads.
std::unique_ptr<Texture2D> Paint(int w, int h, const std::string& name,
                                 std::function<Color(Vec)> fn) {
  auto tex = Texture2D::Generated(w, h, name, [w, h, fn = std::move(fn)](Texture2D& t) {
    // The width is widened before multiplying, so the byte count isn't computed in `int`.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Color c = fn(Vec(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        uint8_t* px = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        // Clamped before the cast, since a value outside 0 to 255 would not fit the byte. Rounding
        // turns 0.5 into 128.
        px[0] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255.0f));
        px[1] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255.0f));
        px[2] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255.0f));
        px[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255.0f));
      }
    }
    t.SetPixels(w, h, std::move(rgba));
  });
  // Clamping stops filtering at one border from picking up texels of the opposite one.
  tex->wrapMode = TextureWrapMode::Clamp;
  tex->filterMode = FilterMode::Trilinear;
  tex->mipmaps = true;
  return tex;
}

// `top` over `bottom` with straight alpha.
Color Over(const Color& top, const Color& bottom) {
  // Half transparent white over opaque black gives alpha 1 and mid grey. Dividing by the joint
  // alpha brings the colour back to straight alpha, so a fully empty result has to leave before
  // that.
  const float a = top.a + bottom.a * (1.0f - top.a);
  if (a <= 0.0f) return {1.0f, 1.0f, 1.0f, 0.0f};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// The shape lives in alpha alone. Colour stays white where coverage is zero, so filtering across
// an edge doesn't darken it.
Color White(float coverage) { return {1.0f, 1.0f, 1.0f, coverage}; }

}  // namespace

std::unique_ptr<Texture2D> RoundedRect(int width, int height, float radius, float bottomEdge,
                                       float edgeShade) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return Paint(width, height, "UI/RoundedRect", [=](Vec p) {
    // The face sits bottomEdge above the darker body it covers.
    const Vec faceHalf((w - 2.0f) * 0.5f, (h - 2.0f - bottomEdge) * 0.5f);
    // A margin of one texel leaves room for the soft edge. For 112 x 124 with a bottom edge of 12,
    // the face is 110 high and spans y 13 to 123, while the body spans 1 to 111.
    const float face = RoundBox(p - Vec(w * 0.5f, h * 0.5f + bottomEdge * 0.5f), faceHalf, radius);
    Color c = White(Coverage(face));
    if (bottomEdge > 0.0f) {
      const float body =
          RoundBox(p - Vec(w * 0.5f, h * 0.5f - bottomEdge * 0.5f), faceHalf, radius);
      // The body has the face's size but sits `bottomEdge` lower, so it shows as a shaded lip
      // below the face.
      c = Over(c, Color(edgeShade, edgeShade, edgeShade, Coverage(body)));
    }
    return c;
  });
}

std::unique_ptr<Texture2D> Circle(int size) {
  const float s = static_cast<float>(size);
  return Paint(size, size, "UI/Circle", [=](Vec p) {
    // The radius stops one texel short of the border: 127 for a size of 256.
    return White(Coverage(glm::length(p - Vec(s * 0.5f)) - (s * 0.5f - 1.0f)));
  });
}

std::unique_ptr<Texture2D> Ring(int size, float thickness) {
  const float s = static_cast<float>(size);
  return Paint(size, size, "UI/Ring", [=](Vec p) {
    const float r = glm::length(p - Vec(s * 0.5f));
    // The middle of the band. For size 256 and thickness 36 it is 109, so the ring runs from
    // radius 91 to 127.
    const float mid = s * 0.5f - 1.0f - thickness * 0.5f;
    return White(Coverage(std::abs(r - mid) - thickness * 0.5f));
  });
}

std::unique_ptr<Texture2D> DrawIcon(Icon icon, int size) {
  const float s = static_cast<float>(size);
  const Vec c(s * 0.5f);
  // Shapes are laid out on a 100 x 100 grid, then scaled to the texture.
  const float k = s / 100.0f;
  // Holds `k` by value, and the painters below copy `g` in turn, because they may run after this
  // function has returned.
  auto g = [k](float x, float y) { return Vec(x * k, y * k); };
  switch (icon) {
    case Icon::Check:
      return Paint(size, size, "UI/Check", [=](Vec p) {
        const float d =
            std::min(Segment(p, g(18, 52), g(40, 28)), Segment(p, g(40, 28), g(84, 76)));
        // Subtracting 9 grid units from the distance to the line makes a stroke 18 wide with round
        // ends.
        return White(Coverage(d - 9.0f * k));
      });
    case Icon::Cross:
      return Paint(size, size, "UI/Cross", [=](Vec p) {
        const float d =
            std::min(Segment(p, g(24, 24), g(76, 76)), Segment(p, g(24, 76), g(76, 24)));
        return White(Coverage(d - 9.0f * k));
      });
    case Icon::Gear:
      return Paint(size, size, "UI/Gear", [=](Vec p) {
        const Vec q = p - c;
        const float r = glm::length(q);
        const float a = std::atan2(q.y, q.x);
        // Eight teeth: a rounded square wave on the radius.
        const float wave = Mathf::Clamp01(std::cos(a * 8.0f) * 3.0f + 0.5f);
        // The outline moves between radius 31 in the gaps and 42 on the teeth. The steep cosine is
        // clamped over most of its course, so the flanks are short.
        const float outer = r - (31.0f + 11.0f * wave) * k;
        const float hole = 13.0f * k - r;
        // The larger distance keeps what lies in both shapes: within the teeth and outside the
        // hole of radius 13.
        return White(Coverage(std::max(outer, hole)));
      });
    case Icon::Coin:
      return Paint(size, size, "UI/Coin", [=](Vec p) {
        const float r = glm::length(p - c);
        const Color rim(0.86f, 0.52f, 0.06f, 1.0f), face(1.0f, 0.80f, 0.18f, 1.0f),
            shine(1.0f, 0.93f, 0.55f, 1.0f);
        // Built from the bottom up: a rim disc of radius 46, then the face of radius 38, which
        // leaves 8 units of rim visible.
        Color col = rim;
        col.a = Coverage(r - 46.0f * k);
        col = Over(Color(face.r, face.g, face.b, Coverage(r - 38.0f * k)), col);
        // An embossed inner ring and a highlight towards the top-left.
        const float ring = std::abs(r - 28.0f * k) - 3.0f * k;
        // The band covers radius 25 to 31; at 0.8 alpha some of the face shows through.
        col = Over(Color(rim.r, rim.g, rim.b, Coverage(ring) * 0.8f), col);
        const float hl = glm::length(p - g(38, 64)) - 8.0f * k;
        col = Over(Color(shine.r, shine.g, shine.b, Coverage(hl) * 0.9f), col);
        return col;
      });
    case Icon::Plank:
      return Paint(size, size, "UI/Plank", [=](Vec p) {
        const Vec q = p - c;
        const float body = RoundBox(q, Vec(44.0f, 15.0f) * k, 5.0f * k);
        const Color wood(0.80f, 0.55f, 0.30f, 1.0f), dark(0.58f, 0.36f, 0.18f, 1.0f);
        // Grain: a few wavy lines along the plank.
        const float grain =
            std::abs(std::sin((q.y / k) * 0.55f + std::sin((q.x / k) * 0.09f) * 1.6f));
        // Dark where the sine passes zero, plain wood once `grain` exceeds about 0.71, with a
        // smooth step between.
        Color col = Color::Lerp(dark, wood, Mathf::SmoothStep(0.0f, 1.0f, grain * 1.4f));
        // The negated distance covers everything except the inside shrunk by 3 units, which draws
        // a dark border along the plank's edge.
        col = Over(Color(dark.r, dark.g, dark.b, Coverage(-(body + 3.0f * k))), col);
        // Set last, because the layers above cover the whole texture and this cuts out the plank.
        col.a = Coverage(body);
        return col;
      });
    case Icon::Star:
      return Paint(size, size, "UI/Star", [=](Vec p) {
        std::vector<Vec> pts;
        for (int i = 0; i < 10; ++i) {
          // Ten corners, 36 degrees apart from straight up, alternate between radius 46 and 20 and
          // form five points.
          const float a = Mathf::kPI * 0.5f + static_cast<float>(i) * Mathf::kPI / 5.0f;
          const float r = (i % 2 == 0 ? 46.0f : 20.0f) * k;
          pts.push_back(c + Vec(std::cos(a), std::sin(a)) * r);
        }
        // Taking 1.5 units off the distance grows the star outwards and rounds its tips.
        return White(Coverage(Polygon(p, pts) - 1.5f * k));
      });
    case Icon::Arrow:
      return Paint(size, size, "UI/Arrow", [=](Vec p) {
        const std::vector<Vec> pts = {g(50, 92), g(88, 50), g(64, 50), g(64, 10),
                                      g(36, 10), g(36, 50), g(12, 50)};
        // The corners stay at least 8 units from the border, so the 2 units of growth fit.
        return White(Coverage(Polygon(p, pts) - 2.0f * k));
      });
    case Icon::Crown:
      return Paint(size, size, "UI/Crown", [=](Vec p) {
        const std::vector<Vec> pts = {g(12, 22), g(88, 22), g(94, 74), g(70, 50),
                                      g(50, 82), g(30, 50), g(6, 74)};
        return White(Coverage(Polygon(p, pts) - 2.0f * k));
      });
    case Icon::Lock:
      return Paint(size, size, "UI/Lock", [=](Vec p) {
        const float body = RoundBox(p - g(50, 34), Vec(30.0f, 24.0f) * k, 6.0f * k);
        // A ring around (50, 58) from radius 12 to 24.
        const float shackle = std::abs(glm::length(p - g(50, 58)) - 18.0f * k) - 6.0f * k;
        // Keeps just the half above y 58, which is also the top of the body (34 + 24), so the two
        // parts meet.
        const float shackleCut = std::max(shackle, g(0, 58).y - p.y);
        const float hole = glm::length(p - g(50, 36)) - 6.0f * k;
        // The smaller distance joins body and shackle; the larger one with the negated hole cuts
        // the keyhole out.
        return White(Coverage(std::max(std::min(body, shackleCut), -hole)));
      });
  }
  // Reached for a value without a case above; the result is fully transparent.
  return Paint(size, size, "UI/Icon", [](Vec) { return White(0.0f); });
}

std::vector<SpriteInfo> DefaultSpriteNames() {
  // A border must exceed the corner radius plus the one texel margin, or stretching would bend the
  // corners: 52 against 48 + 1 for the panel. The button's bottom border is 12 larger than its
  // others to hold the lip. Change these together with the sizes in AddDefaultSprites.
  return {{"UI/Panel", Vector4(52.0f)},
          {"UI/PanelSmall", Vector4(28.0f)},
          {"UI/Button", Vector4(44.0f, 56.0f, 44.0f, 44.0f)},
          {"UI/Field", Vector4(28.0f)},
          {"UI/Circle", Vector4(0.0f)},
          {"UI/Ring", Vector4(0.0f)},
          {"UI/White", Vector4(0.0f)},
          {"UI/Check", Vector4(0.0f)},
          {"UI/Cross", Vector4(0.0f)},
          {"UI/Gear", Vector4(0.0f)},
          {"UI/Coin", Vector4(0.0f)},
          {"UI/Plank", Vector4(0.0f)},
          {"UI/Star", Vector4(0.0f)},
          {"UI/Arrow", Vector4(0.0f)},
          {"UI/Crown", Vector4(0.0f)},
          {"UI/Lock", Vector4(0.0f)}};
}

void AddDefaultSprites(AssetDb& assets) {
  auto add = [&](const std::string& name, std::unique_ptr<Texture2D> tex, const Vector4& border) {
    // A name already present keeps its sprite, so a second call adds nothing and a sprite
    // registered earlier under that name wins. The texture passed in is then discarded.
    if (assets.Find<Sprite>(name) != nullptr) return;
    tex->SetName(name + ".texture");
    // The texture goes in first, because the sprite refers to the stored object.
    Texture2D& t = assets.Add<Texture2D>(name + ".texture", std::move(tex));
    auto sprite = Sprite::Create(t, {}, border);
    // Create named the sprite after its texture, so the name is set again.
    sprite->SetName(name);
    assets.Add<Sprite>(name, std::move(sprite));
  };
  const std::vector<SpriteInfo> infos = DefaultSpriteNames();
  auto border = [&](const char* name) {
    for (const auto& i : infos) {
      if (i.name == name) return i.border;
    }
    // A name missing from the list gets no borders and would stretch as a whole.
    return Vector4(0.0f);
  };
  add("UI/Panel", RoundedRect(128, 128, 48.0f), border("UI/Panel"));
  add("UI/PanelSmall", RoundedRect(64, 64, 24.0f), border("UI/PanelSmall"));
  add("UI/Button", RoundedRect(112, 124, 40.0f, 12.0f), border("UI/Button"));
  add("UI/Field", RoundedRect(64, 64, 22.0f), border("UI/Field"));
  add("UI/Circle", Circle(256), {});
  add("UI/Ring", Ring(256, 36.0f), {});
  add("UI/White", Texture2D::Solid(Color::white, "UI/White"), {});
  const std::pair<const char*, Icon> icons[] = {
      {"UI/Check", Icon::Check}, {"UI/Cross", Icon::Cross}, {"UI/Gear", Icon::Gear},
      {"UI/Coin", Icon::Coin},   {"UI/Plank", Icon::Plank}, {"UI/Star", Icon::Star},
      {"UI/Arrow", Icon::Arrow}, {"UI/Crown", Icon::Crown}, {"UI/Lock", Icon::Lock}};
  // Names here and above must match DefaultSpriteNames, which is a separate list and doesn't
  // follow changes made here.
  for (const auto& [name, icon] : icons) add(name, DrawIcon(icon, 128), {});
}

}  // namespace engine::SpriteFactory
