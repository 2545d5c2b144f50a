/*
 * Turns a string and its style fields into glyph quads, and caches the steps in between. The style
 * fields are public and written directly, so changes are found by comparing them with a saved Key
 * instead of through setters. Three keys do this: one for the built mesh, one for the layout and
 * one for the preferred sizes. Only the mesh key holds the atlas generation, since only the quads
 * refer to atlas textures and uvs. OnPopulateMesh refreshes the layout first, then draws from it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Reflect(Fields<Text>& f) {
  f.Inherit<Graphic>();
  // Bound straight to the member, so a value written through reflection bypasses SetText;
  // GeometryChanged still notices it by comparison.
  f("text", &Text::text_);
  f("font", &Text::font);
  f("fontSize", &Text::fontSize);
  f("fontStyle", &Text::fontStyle);
  f("lineSpacing", &Text::lineSpacing);
  f("alignment", &Text::alignment);
  f("horizontalOverflow", &Text::horizontalOverflow);
  f("verticalOverflow", &Text::verticalOverflow);
  f("resizeTextForBestFit", &Text::resizeTextForBestFit);
  f("resizeTextMinSize", &Text::resizeTextMinSize);
  f("resizeTextMaxSize", &Text::resizeTextMaxSize);
  f("outlineWidth", &Text::outlineWidth);
  f("outlineColor", &Text::outlineColor);
  f("shadowDistance", &Text::shadowDistance);
  f("shadowColor", &Text::shadowColor);
}

void Text::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  SetVerticesDirty();
}

const Font& Text::activeFont() const {
  if (const Font* f = font.Get()) return *f;
  return Font::Default(fontStyle);
}

TextSettings Text::settings() const {
  TextSettings s;
  s.font = &activeFont();
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncateVertical = verticalOverflow == VerticalWrapMode::Truncate;
  s.lineSpacing = lineSpacing;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  return s;
}

// Must compare the same fields that MakeKey fills: one missing here leaves changes unseen, one
// missing there can force a rebuild on every check. fontStyle counts only through activeFont().
// The string comes last, so a cheaper difference ends the test first.
bool Text::Matches(const Key& k, uint64_t atlasGeneration) const {
  return k.atlasGeneration == atlasGeneration && k.font == &activeFont() &&
         k.fontSize == fontSize && k.minSize == resizeTextMinSize &&
         k.maxSize == resizeTextMaxSize && k.lineSpacing == lineSpacing &&
         k.outlineWidth == outlineWidth && k.shadow == shadowDistance &&
         k.outlineColor == outlineColor && k.shadowColor == shadowColor &&
         k.alignment == alignment && k.wrap == (horizontalOverflow == HorizontalWrapMode::Wrap) &&
         k.truncate == (verticalOverflow == VerticalWrapMode::Truncate) &&
         k.bestFit == resizeTextForBestFit && k.text == text_;
}

Text::Key Text::MakeKey(uint64_t atlasGeneration) const {
  Key k;
  k.text = text_;
  k.font = &activeFont();
  k.fontSize = fontSize;
  k.minSize = resizeTextMinSize;
  k.maxSize = resizeTextMaxSize;
  k.lineSpacing = lineSpacing;
  k.outlineWidth = outlineWidth;
  k.shadow = shadowDistance;
  k.outlineColor = outlineColor;
  k.shadowColor = shadowColor;
  k.alignment = alignment;
  k.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  k.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  k.bestFit = resizeTextForBestFit;
  k.atlasGeneration = atlasGeneration;
  return k;
}

// Stores the new key as it reports the change, so each change gives true once and the caller has
// to rebuild on it.
bool Text::GeometryChanged() {
  const uint64_t generation = GlyphAtlas::Instance().generation();
  if (Matches(built_, generation)) return false;
  built_ = MakeKey(generation);
  return true;
}

const TextLayout& Text::UpdateLayout() {
  const RectTransform* rt = rectTransform();
  // Without a RectTransform the text is laid out in an empty rectangle, which turns wrapping off.
  const Rect r = rt != nullptr ? rt->rect() : Rect{};
  const bool sameRect = r.x == layoutRect_.x && r.y == layoutRect_.y &&
                        r.width == layoutRect_.width && r.height == layoutRect_.height;
  // The layout does not depend on the atlas: its key holds generation 0.
  if (!layoutValid_ || !sameRect || !Matches(layoutKey_, 0)) {
    layout_ = TextGenerator::Layout(text_, settings(), r);
    layoutRect_ = r;
    layoutKey_ = MakeKey(0);
    layoutValid_ = true;
  }
  return layout_;
}

// A negative cached size means not measured yet. The height also depends on the current width,
// which is not in the key, so that width is kept beside it and a resize remeasures only the
// height.
float Text::preferredSize(int axis) const {
  if (!Matches(preferredKey_, 0)) {
    preferredKey_ = MakeKey(0);
    preferredWidth_ = -1.0f;
    preferredHeight_ = -1.0f;
  }
  TextSettings s = settings();
  // Best fit shrinks to whatever it is given: it asks for its largest size.
  if (s.bestFit) s.fontSize = s.maxSize;
  s.bestFit = false;
  if (axis == 0) {
    if (preferredWidth_ < 0.0f) preferredWidth_ = TextGenerator::PreferredWidth(text_, s);
    return preferredWidth_;
  }
  const RectTransform* rt = rectTransform();
  const float width = rt != nullptr ? rt->rect().width : 0.0f;
  if (preferredHeight_ < 0.0f || preferredHeightWidth_ != width) {
    preferredHeight_ = TextGenerator::PreferredHeight(text_, s, width);
    preferredHeightWidth_ = width;
  }
  return preferredHeight_;
}

void Text::OnPopulateMesh(UiMesh& mesh, const Rect& /*rect*/, float pixelScale) {
  const TextLayout& l = UpdateLayout();
  if (l.glyphs.empty() || l.fontSize <= 0 || pixelScale <= 0.0f) return;
  // Glyphs are rasterised at whole pixel sizes, and u undoes the rounding so that the text keeps
  // its laid-out size. With size 40 and scale 0.33, 13.2 rounds to 13 and u is 40 / 13, about
  // 3.08; an outline of 4 units is then 1.3 atlas pixels.
  const int raster = std::max(1, static_cast<int>(std::lround(l.fontSize * pixelScale)));
  // Canvas units per atlas pixel at that raster size.
  const float u = static_cast<float>(l.fontSize) / static_cast<float>(raster);
  const float outlinePx = std::max(0.0f, outlineWidth) / u;
  GlyphAtlas& atlas = GlyphAtlas::Instance();

  auto pass = [&](float outline, const Vector2& offset, const Color& c, bool tinted) {
    for (int i = 0; i < l.visibleChars; ++i) {
      const TextGlyph& g = l.glyphs[static_cast<std::size_t>(i)];
      if (!g.visible || g.font == nullptr) continue;
      const AtlasGlyph& a = atlas.Get(*g.font, g.glyph, raster, outline);
      if (a.texture == nullptr) continue;
      const float w = static_cast<float>(a.width) * u, h = static_cast<float>(a.height) * u;
      const float x = g.x + static_cast<float>(a.left) * u + offset.x;
      // Local y points up: the glyph's top lies above the baseline, and the quad's origin is its
      // lower edge, top - h.
      const float top = g.baseline + static_cast<float>(a.top) * u + offset.y;
      mesh.AddQuad(a.texture, {x, top - h, w, h}, a.uv, c, tinted);
    }
  };
  const bool outlined = outlineWidth > 0.0f && outlineColor.a > 0.0f;
  if ((shadowDistance.x != 0.0f || shadowDistance.y != 0.0f) && shadowColor.a > 0.0f) {
    // The shadow takes the outline's thickness too, so it matches the outlined shape.
    pass(outlined ? outlinePx : 0.0f, shadowDistance, shadowColor, false);
  }
  // Each pass covers the whole text before the next begins, so no outline lands over a
  // neighbouring letter's fill.
  if (outlined) pass(outlinePx, {0.0f, 0.0f}, outlineColor, false);
  pass(0.0f, {0.0f, 0.0f}, Color::white, true);
}

}  // namespace engine
