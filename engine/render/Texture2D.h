#pragma once
// Texture2D: an RGBA8 image in memory with its sampling settings. Row 0 is the bottom of the
// image (uv (0, 0) is the bottom-left texel, as in GL); PNG files are flipped on
// load and save. Edit pixels, then Apply() so back ends upload the change.
//
//   auto tex = engine::Texture2D::LoadPng("content/textures/sky_front.png");   // or nullptr
//   engine::Texture2D grid(64, 64);
//   grid.SetPixel(3, 4, engine::Color::red);
//   grid.Apply();

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Object {
 public:
  Texture2D();
  // A new texture filled with transparent black.
  Texture2D(int width, int height, std::string name = "Texture2D");
  Texture2D(const Texture2D& other);
  Texture2D& operator=(const Texture2D&) = delete;
  // Tells the render back ends, which free what they kept for it.
  ~Texture2D() override;

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes, rows bottom first.
  const std::vector<uint8_t>& pixels() const {
    if (source_) MakePixels();
    return pixels_;
  }

  // Out-of-range coordinates clamp to the edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Bilinear sample at uv in 0..1 (repeating or clamped by wrapMode).
  Color GetPixelBilinear(float u, float v) const;
  // Resizes and replaces all pixels; `rgba` must hold width * height * 4 bytes (bottom row
  // first), otherwise an error is logged and nothing changes.
  bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
  void Fill(const Color& color);
  // Marks the pixels as changed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  FilterMode filterMode = FilterMode::Trilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  bool mipmaps = true;

  // PNG (or any format stb_image reads) from a file or memory. nullptr and an error naming
  // the file and the reason when it can't be read. Only regular files of at most
  // kMaxImageFileBytes are read, and images of more than kMaxImagePixels are refused before
  // they are decoded.
  static constexpr std::size_t kMaxImageFileBytes = std::size_t{64} << 20;
  static constexpr uint64_t kMaxImagePixels = uint64_t{8192} * 8192;
  static std::unique_ptr<Texture2D> LoadPng(const std::filesystem::path& file);
  static std::unique_ptr<Texture2D> LoadImage(const std::vector<uint8_t>& bytes,
                                              std::string name = "Texture2D");
  // Writes the texture as a PNG; false and an error when the file can't be written.
  bool SavePng(const std::filesystem::path& file) const;

  // A texture whose pixels are made when first needed: `fill` gets the texture, sized and
  // transparent black, the first time anything reads or writes its pixels (a back end's
  // upload, GetPixel, SavePng...). Until then it holds no pixels, so a run that draws nothing
  // never makes them. Making them is not an edit: version() stays as it was.
  static std::unique_ptr<Texture2D> Generated(int width, int height, std::string name,
                                              std::function<void(Texture2D&)> fill);
  // False while a generated texture's pixels are still to be made.
  bool pixelsMade() const { return !source_; }
  // Frees the pixels of a generated texture that nothing has edited since they were made
  // (a back end calls it once it holds its own copy); the next read makes them again. A
  // texture with pixels of its own (loaded, set, edited) keeps them.
  void ReleasePixels() const;
  // Makes the pixels of every listed generated texture still without them, spread over
  // worker threads (one per core, at most one per texture), and returns when all are made.
  // A back end calls it before uploading a frame's new textures. Each fill must read only
  // what it captured; listing a texture twice, or one already made, is harmless.
  static void MakePixelsInParallel(std::vector<const Texture2D*>& textures);

  // A 1x1 texture of one colour.
  static std::unique_ptr<Texture2D> Solid(const Color& color, std::string name = "Solid");

  // A render target's pixels live on the GPU (see RenderTexture): it has no CPU pixels.
  bool isRenderTarget() const { return renderTarget_; }

  static void Reflect(Fields<Texture2D>& f);

 protected:
  struct RenderTargetTag {};
  // A texture of that size with no pixels in memory, drawn into by a back end.
  Texture2D(int width, int height, std::string name, RenderTargetTag);

 private:
  bool renderTarget_ = false;
  int width_ = 0;
  int height_ = 0;
  void MakePixels() const;
  // The pixels are made on first use when source_ is set (see Generated).
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<void(Texture2D&)> source_;
  // The fill that made the pixels, while they are as it made them (see ReleasePixels).
  mutable std::function<void(Texture2D&)> remake_;
  uint64_t version_ = 1;
};

// Writes RGBA8 pixels (rows bottom first) as a PNG. False when the file can't be written.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace engine
