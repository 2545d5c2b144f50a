#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <utility>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// One FreeType library for the process, made on first use and never torn down: fonts and
// the atlas live as long as the process.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      Log::Error("Font: FreeType can't start; texts will not draw");
      return static_cast<FT_Library>(nullptr);
    }
    return lib;
  }();
  return library;
}

std::string FtError(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s != nullptr ? std::string(s) : "FreeType error " + std::to_string(e);
}

}  // namespace

namespace detail {

struct FontFace {
  FT_Face face = nullptr;
  float unitsPerEm = 1000.0f;
  float ascender = 0.8f, descender = -0.2f, lineHeight = 1.2f;
  bool kerning = false;
  int activePixelSize = 0;
  uint32_t id = 0;  // distinguishes faces in the atlas's keys
  // Advances in font units, by glyph index.
  mutable std::unordered_map<uint32_t, float> advances;
  mutable std::unordered_map<char32_t, uint32_t> charToGlyph;

  ~FontFace() {
    if (face != nullptr) FT_Done_Face(face);
  }

  uint32_t GlyphOf(char32_t cp) const {
    auto it = charToGlyph.find(cp);
    if (it != charToGlyph.end()) return it->second;
    const uint32_t g = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
    charToGlyph.emplace(cp, g);
    return g;
  }

  float AdvanceUnits(uint32_t glyph) const {
    auto it = advances.find(glyph);
    if (it != advances.end()) return it->second;
    FT_Fixed adv = 0;
    float value = 0.0f;
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &adv) == 0) value = static_cast<float>(adv);
    advances.emplace(glyph, value);
    return value;
  }

  bool SetPixelSize(int px) {
    if (activePixelSize == px) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    activePixelSize = px;
    return true;
  }
};

}  // namespace detail

Font::Font() = default;
Font::~Font() = default;

void Font::Reflect(Fields<Font>& /*f*/) {}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, int faceIndex) {
  FT_Library lib = Library();
  if (lib == nullptr) return nullptr;
  FT_Face face = nullptr;
  const FT_Error e = FT_New_Face(lib, file.string().c_str(), faceIndex, &face);
  if (e != 0) {
    Log::Error("Font: can't read '" + file.string() + "': " + FtError(e));
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    Log::Error("Font: '" + file.string() + "' has no outlines (only scalable fonts are used)");
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  auto ff = std::make_unique<detail::FontFace>();
  static uint32_t nextId = 1;
  ff->id = nextId++;
  ff->face = face;
  ff->unitsPerEm = static_cast<float>(std::max<FT_UShort>(1, face->units_per_EM));
  // The typographic metrics of the OS/2 table would do too; hhea's are what FreeType gives.
  ff->ascender = static_cast<float>(face->ascender) / ff->unitsPerEm;
  ff->descender = static_cast<float>(face->descender) / ff->unitsPerEm;
  ff->lineHeight = static_cast<float>(face->height) / ff->unitsPerEm;
  if (ff->lineHeight <= 0.0f) ff->lineHeight = ff->ascender - ff->descender;
  ff->kerning = FT_HAS_KERNING(face);
  font->face_ = std::move(ff);
  font->file_ = file.string();
  font->SetName(file.stem().string());
  return font;
}

std::unique_ptr<Font> Font::LoadOnFirstUse(const std::filesystem::path& file, int faceIndex) {
  auto font = std::make_unique<Font>();
  font->pendingFile_ = file.string();
  font->pendingFace_ = faceIndex;
  font->file_ = file.string();
  font->SetName(file.stem().string());
  return font;
}

void Font::LoadPending() const {
  if (pendingFile_.empty()) return;
  const std::string file = std::exchange(pendingFile_, {});
  if (std::unique_ptr<Font> loaded = Load(file, pendingFace_)) face_ = std::move(loaded->face_);
}

Font& Font::Default(FontStyle style) {
  // Kept for the process (never freed): texts may outlive any one engine.
  static Font* fonts[2] = {nullptr, nullptr};
  static Font* cjk = nullptr;
  const int i = style == FontStyle::Bold ? 1 : 0;
  if (fonts[i] != nullptr) return *fonts[i];
  // The CJK face is read when a text first needs a character the Latin one lacks.
  if (cjk == nullptr) cjk = LoadOnFirstUse("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0).release();
  const char* file = i == 1 ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  auto loaded = Load(file, 0);
  fonts[i] = loaded ? loaded.release() : new Font();
  fonts[i]->AddFallback(*cjk);
  return *fonts[i];
}

void Font::AddFallback(Font& fallback) {
  if (&fallback == this) return;
  if (std::find(fallbacks_.begin(), fallbacks_.end(), &fallback) == fallbacks_.end()) {
    fallbacks_.push_back(&fallback);
  }
}

float Font::ascender() const {
  LoadPending();
  return face_ ? face_->ascender : 0.0f;
}
float Font::descender() const {
  LoadPending();
  return face_ ? face_->descender : 0.0f;
}
float Font::lineHeight() const {
  LoadPending();
  return face_ ? face_->lineHeight : 0.0f;
}

Font::Resolved Font::Resolve(char32_t codepoint) const {
  LoadPending();
  if (face_) {
    if (const uint32_t g = face_->GlyphOf(codepoint); g != 0) return {this, g};
  }
  for (const Font* f : fallbacks_) {
    f->LoadPending();
    if (f->face_) {
      if (const uint32_t g = f->face_->GlyphOf(codepoint); g != 0) return {f, g};
    }
  }
  return {face_ ? this : nullptr, 0};
}

bool Font::HasGlyph(char32_t codepoint) const { return Resolve(codepoint).glyph != 0; }

float Font::GlyphAdvance(uint32_t glyph) const {
  LoadPending();
  return face_ ? face_->AdvanceUnits(glyph) / face_->unitsPerEm : 0.0f;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  LoadPending();
  if (!face_ || !face_->kerning || left == 0 || right == 0) return 0.0f;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(face_->face, left, right, FT_KERNING_UNSCALED, &k) != 0) return 0.0f;
  return static_cast<float>(k.x) / face_->unitsPerEm;
}

float Font::Advance(char32_t codepoint) const {
  const Resolved r = Resolve(codepoint);
  return r.font != nullptr ? r.font->GlyphAdvance(r.glyph) : 0.0f;
}

// ---- atlas ----

// A page keeps its glyphs' coverage, one byte a texel (rows bottom first, as the texture's).
// Its texture is made from it when a back end uploads it, and freed once uploaded: the
// white-with-alpha RGBA copy exists only for the upload.
struct GlyphAtlas::Page {
  std::vector<uint8_t> coverage;
  std::unique_ptr<Texture2D> texture;
  // Shelves: rows of glyphs of similar height, filled left to right.
  struct Shelf {
    int y, height, x;
  };
  std::vector<Shelf> shelves;
  int nextY = 0;
  bool dirty = false;
};

struct GlyphAtlas::Impl {
  struct Key {
    uint32_t face;
    uint32_t glyph;
    int pixelSize;
    int outline;  // 1/8 pixels
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      uint64_t h = k.face;
      h = h * 1000003u ^ k.glyph;
      h = h * 1000003u ^ static_cast<uint32_t>(k.pixelSize);
      h = h * 1000003u ^ static_cast<uint32_t>(k.outline);
      return static_cast<std::size_t>(h);
    }
  };
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
  FT_Stroker stroker = nullptr;
  std::vector<uint8_t> scratch;
};

GlyphAtlas& GlyphAtlas::Instance() {
  static GlyphAtlas* atlas = new GlyphAtlas();  // kept for the process, like the fonts
  return *atlas;
}

// The stroker is made with the first outlined glyph: an atlas that never rasterises (a
// headless run's interface) never starts FreeType.
GlyphAtlas::GlyphAtlas() : impl_(std::make_unique<Impl>()) {}

const Texture2D* GlyphAtlas::page(int index) const {
  return index >= 0 && index < pageCount() ? pages_[static_cast<std::size_t>(index)]->texture.get()
                                           : nullptr;
}

std::size_t GlyphAtlas::glyphCount() const { return impl_->glyphs.size(); }

bool GlyphAtlas::Place(int w, int h, int& pageIndex, int& x, int& y) {
  constexpr int kPad = 1;  // a clear texel around each glyph so bilinear taps never bleed
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  if (pw > kPageSize || ph > kPageSize) return false;
  for (std::size_t p = 0; p <= pages_.size(); ++p) {
    if (p == pages_.size()) {
      if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
      auto page = std::make_unique<Page>();
      page->coverage.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
      const uint8_t* coverage = page->coverage.data();  // lives as long as the page
      page->texture = Texture2D::Generated(
          kPageSize, kPageSize, "GlyphAtlas", [coverage](Texture2D& tex) {
            // White everywhere: the glyph is its alpha, so bilinear edges never darken.
            std::vector<uint8_t> rgba(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 255);
            for (std::size_t i = 0; i < static_cast<std::size_t>(kPageSize) * kPageSize; ++i) {
              rgba[i * 4 + 3] = coverage[i];
            }
            tex.SetPixels(kPageSize, kPageSize, std::move(rgba));
          });
      page->texture->filterMode = FilterMode::Bilinear;
      page->texture->mipmaps = false;
      page->texture->wrapMode = TextureWrapMode::Clamp;
      pages_.push_back(std::move(page));
    }
    Page& page = *pages_[p];
    for (Page::Shelf& shelf : page.shelves) {
      // A shelf takes glyphs up to its height, and not much smaller (wasted rows).
      if (ph <= shelf.height && ph * 4 >= shelf.height * 3 && shelf.x + pw <= kPageSize) {
        pageIndex = static_cast<int>(p);
        x = shelf.x + kPad;
        y = shelf.y + kPad;
        shelf.x += pw;
        return true;
      }
    }
    if (page.nextY + ph <= kPageSize) {
      page.shelves.push_back({page.nextY, ph, pw});
      pageIndex = static_cast<int>(p);
      x = kPad;
      y = page.nextY + kPad;
      page.nextY += ph;
      return true;
    }
  }
  return false;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyph, int pixelSize,
                                  float outlinePixels) {
  static const AtlasGlyph kEmpty{};
  detail::FontFace* ff = font.face();
  if (ff == nullptr || pixelSize <= 0) return kEmpty;
  const int outline8 = static_cast<int>(std::lround(std::max(0.0f, outlinePixels) * 8.0f));
  const Impl::Key key{ff->id, glyph, std::min(pixelSize, 1024), outline8};
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;

  AtlasGlyph result;
  auto remember = [&]() -> const AtlasGlyph& { return impl_->glyphs[key] = result; };
  if (!ff->SetPixelSize(key.pixelSize) ||
      FT_Load_Glyph(ff->face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
    return remember();
  }
  FT_Glyph g = nullptr;
  if (FT_Get_Glyph(ff->face->glyph, &g) != 0) return remember();
  if (outline8 > 0 && impl_->stroker == nullptr) {
    if (FT_Library lib = Library()) FT_Stroker_New(lib, &impl_->stroker);
  }
  if (outline8 > 0 && impl_->stroker != nullptr && g->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Stroker_Set(impl_->stroker, static_cast<FT_Fixed>(outline8 * 8), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // The outside border, filled: the glyph grown by the outline width.
    FT_Glyph_StrokeBorder(&g, impl_->stroker, 0, 1);
  }
  if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
    FT_Done_Glyph(g);
    return remember();
  }
  auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
  const FT_Bitmap& bm = bg->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  result.left = bg->left;
  result.top = bg->top;
  result.width = w;
  result.height = h;
  if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    int p = 0, x = 0, y = 0;
    if (!Place(w, h, p, x, y)) {
      // Full: this glyph waits for the emptied atlas of the next frame.
      resetRequested_ = true;
      FT_Done_Glyph(g);
      return kEmpty;
    }
    Page& page = *pages_[static_cast<std::size_t>(p)];
    // Texture rows run bottom-up; FreeType's top-down: the bitmap's first row goes on top.
    for (int row = 0; row < h; ++row) {
      const uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
      const int ty = y + (h - 1 - row);
      std::copy_n(src, w,
                  page.coverage.begin() + static_cast<std::ptrdiff_t>(ty) * kPageSize + x);
    }
    page.dirty = true;
    const float s = 1.0f / static_cast<float>(kPageSize);
    result.texture = page.texture.get();
    result.uv = {x * s, y * s, (x + w) * s, (y + h) * s};
  }
  FT_Done_Glyph(g);
  return remember();
}

void GlyphAtlas::BeginFrame() {
  if (!resetRequested_) return;
  resetRequested_ = false;
  impl_->glyphs.clear();
  for (auto& page : pages_) {
    page->shelves.clear();
    page->nextY = 0;
    std::fill(page->coverage.begin(), page->coverage.end(), uint8_t{0});
    page->dirty = true;
  }
  ++generation_;
  Log::Info("Interface: glyph atlas full, emptied it (" + std::to_string(pages_.size()) +
            " pages)");
}

void GlyphAtlas::Flush() {
  for (auto& page : pages_) {
    if (page->dirty) {
      // Pixels made from the coverage before this frame's glyphs are dropped: the upload
      // makes them again from the coverage as it is now.
      page->texture->ReleasePixels();
      page->texture->Apply();
    }
    page->dirty = false;
  }
}

}  // namespace engine
