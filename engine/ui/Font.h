#pragma once
// Font: a TrueType face read with FreeType, with fallback fonts for the characters it lacks
// (CJK through WenQuanYi Micro Hei). Layout uses the outlines' own (unhinted) advances, so a
// text measures the same at every window size; glyphs are rasterised at the size they take
// on screen into a shared atlas (GlyphAtlas), which keeps them crisp at 540 x 960 and
// 1080 x 1920 alike. Needs no GPU: text measuring works headless.
//
//   engine::Font& font = engine::Font::Default(engine::FontStyle::Bold);
//   float width = font.Advance(U'W') * 40.0f;          // canvas units at size 40
//   auto custom = engine::Font::Load("content/fonts/Title.ttf");   // nullptr + error if bad

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class Texture2D;

enum class FontStyle { Normal, Bold };

namespace detail {
struct FontFace;
}

class Font : public Object {
 public:
  Font();
  ~Font() override;

  // nullptr and an error naming the file and FreeType's reason when it can't be read.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, int faceIndex = 0);
  // A font read only when something first asks it for a glyph or a metric (a fallback most
  // texts never reach costs nothing until then). A file that can't be read then is logged as
  // by Load, and the font draws nothing.
  static std::unique_ptr<Font> LoadOnFirstUse(const std::filesystem::path& file,
                                              int faceIndex = 0);
  // The interface's shared fonts, loaded on first use and kept for the process: DejaVu Sans
  // (or DejaVu Sans Bold) falling back to WenQuanYi Micro Hei. A missing file is logged once
  // and the font draws nothing.
  static Font& Default(FontStyle style = FontStyle::Normal);

  bool valid() const { return face() != nullptr; }
  // False while a font of LoadOnFirstUse has not been read yet.
  bool loaded() const { return pendingFile_.empty(); }
  const std::string& file() const { return file_; }

  // Tried in order for characters this font lacks. Not owned.
  void AddFallback(Font& fallback);
  const std::vector<Font*>& fallbacks() const { return fallbacks_; }

  // Metrics as fractions of the font size (multiply by the size in canvas units).
  float ascender() const;    // baseline to the top of the tallest letters
  float descender() const;   // baseline to the bottom (negative)
  float lineHeight() const;  // baseline to baseline

  // The font (this one or a fallback) that draws `codepoint` and its glyph there; this
  // font's missing-glyph box when none has it.
  struct Resolved {
    const Font* font = nullptr;
    uint32_t glyph = 0;
  };
  Resolved Resolve(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const;
  // Advance of a glyph of this font, as a fraction of the size.
  float GlyphAdvance(uint32_t glyph) const;
  // Kerning between two glyphs of this font, as a fraction of the size.
  float Kerning(uint32_t left, uint32_t right) const;
  // Advance of a character (through the fallbacks), as a fraction of the size.
  float Advance(char32_t codepoint) const;

  detail::FontFace* face() const {
    LoadPending();
    return face_.get();
  }

  static void Reflect(Fields<Font>& f);

 private:
  // Reads the file of LoadOnFirstUse, once.
  void LoadPending() const;

  // Mutable: a font of LoadOnFirstUse is read by its first (const) query.
  mutable std::unique_ptr<detail::FontFace> face_;
  mutable std::string pendingFile_;
  int pendingFace_ = 0;
  std::string file_;
  std::vector<Font*> fallbacks_;
};

// A glyph's bitmap in the atlas: where to find it and how to place it against the pen.
struct AtlasGlyph {
  const Texture2D* texture = nullptr;  // nullptr: the glyph draws nothing (a space)
  Vector4 uv{0.0f};                    // u0, v0, u1, v1 (bottom-left origin)
  int left = 0;                        // pixels from the pen to the bitmap's left edge
  int top = 0;                         // pixels from the baseline up to the bitmap's top
  int width = 0;
  int height = 0;
};

// The shared glyph atlas: 1024 x 1024 pages of white glyphs whose alpha is their coverage.
// Glyphs are rasterised on first use at a pixel size (and an outline width in pixels for
// outline glyphs). Main thread only.
class GlyphAtlas {
 public:
  static GlyphAtlas& Instance();

  const AtlasGlyph& Get(const Font& font, uint32_t glyph, int pixelSize, float outlinePixels);
  // Start of the interface's frame, before any text is built: carries out a requested reset.
  void BeginFrame();
  // Uploads what was rasterised since the last call (marks the pages changed).
  void Flush();
  // Moves on when the atlas was emptied (too many pages): every cached glyph is gone.
  uint64_t generation() const { return generation_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const Texture2D* page(int index) const;
  // Empties the atlas at the next BeginFrame (glyphs handed out stay valid until then). Done
  // by itself when the pages are full.
  void RequestReset() { resetRequested_ = true; }
  std::size_t glyphCount() const;

  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;

 private:
  GlyphAtlas();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  struct Page;
  std::vector<std::unique_ptr<Page>> pages_;
  uint64_t generation_ = 1;
  bool resetRequested_ = false;
  bool Place(int w, int h, int& page, int& x, int& y);
};

}  // namespace engine
