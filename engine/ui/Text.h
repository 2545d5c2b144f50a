#pragma once
// Text: a string drawn with a Font in the element's rectangle: size, colour, alignment,
// wrapping, best fit, and an outline and drop shadow for text over the 3D scene. The text is
// UTF-8; characters the font lacks come from its fallbacks (CJK from WenQuanYi Micro Hei).
// Sizes are canvas units; glyphs are rasterised at the size they take on screen.
//
//   auto& label = go.AddComponent<engine::Text>();
//   label.SetText("Niveau 12");
//   label.fontSize = 64;
//   label.fontStyle = engine::FontStyle::Bold;
//   label.alignment = engine::TextAnchor::MiddleCenter;
//   label.outlineWidth = 4;                       // dark outline, canvas units
//
// As a layout element its preferred width is the unwrapped text's, its preferred height the
// text's wrapped at the current width.

#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UiTypes.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
 public:
  // Empty: the shared DejaVu Sans (bold with fontStyle Bold) with its CJK fallback.
  Ref<Font> font;
  int fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // Outline drawn around every glyph, canvas units (0: none).
  float outlineWidth = 0.0f;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
  // Drop shadow offset, canvas units ((0, 0): none); drawn behind the outline.
  Vector2 shadowDistance{0.0f, 0.0f};
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};

  const std::string& text() const { return text_; }
  void SetText(std::string value);

  // The font drawn with (font, or the shared one for fontStyle).
  const Font& activeFont() const;
  TextSettings settings() const;
  // The layout of the last build (in the rectangle's local space).
  const TextLayout& layout() const { return layout_; }
  // Lays the text out now in the current rectangle (what the next build will draw).
  const TextLayout& UpdateLayout();

  // Preferred width: the unwrapped text's; preferred height: wrapped at the current width.
  float preferredSize(int axis) const override;

  bool snapToPixels() const override { return true; }

  static void Reflect(Fields<Text>& f);

 protected:
  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  bool GeometryChanged() override;

 private:
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0, minSize = 0, maxSize = 0;
    float lineSpacing = 0.0f, outlineWidth = 0.0f;
    Vector2 shadow{0.0f};
    Color outlineColor, shadowColor;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false, truncate = false, bestFit = false;
    uint64_t atlasGeneration = 0;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(uint64_t atlasGeneration) const;
  // Whether the fields still equal `k` (no copy: runs every frame for every text).
  bool Matches(const Key& k, uint64_t atlasGeneration) const;

  std::string text_;
  Key built_;
  TextLayout layout_;
  Rect layoutRect_;
  Key layoutKey_;
  bool layoutValid_ = false;
  // Preferred sizes, kept while their inputs stay the same.
  mutable Key preferredKey_;
  mutable float preferredWidth_ = -1.0f;
  mutable float preferredHeightWidth_ = -1.0f;  // the width the height was measured at
  mutable float preferredHeight_ = -1.0f;
};

}  // namespace engine
