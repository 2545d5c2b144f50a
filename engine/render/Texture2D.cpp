/*
 * Keeps RGBA8 images in memory, reads and writes them through stb, and makes generated ones on
 * demand. A pending fill waits in source_; the first pixel access runs it through MakePixels,
 * which then keeps it in remake_, and ReleasePixels moves it back to source_ while dropping the
 * bytes. SetPixel, SetPixels and Fill clear remake_, because edited pixels can't be made again
 * from the fill. SetPixel leaves the version alone, so callers follow it with Apply; SetPixels and
 * Fill call Apply themselves.
 */
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {
// Rounds to the nearest byte instead of truncating: 0.5 gives 127.5, stored as 128. Clamping first
// makes an over-bright 1.2 end as 255 and not wrap round.
uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Swaps rows in place from both ends towards the middle, so the same call converts either way
// between top-first and bottom-first. With 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                     rgba.begin() + (height - 1 - y) * row);
  }
}
}  // namespace

Texture2D::Texture2D() : Object("Texture2D") {}

// Members are initialised in the order the class declares them, so width_ and height_ are already
// clamped when pixels_ is sized from them. Declaring pixels_ before them would break this.
Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

// pixels_ stays empty although the size is set; GetPixel and SetPixel recognise a render target by
// that.
Texture2D::Texture2D(int width, int height, std::string name, RenderTargetTag)
    : Object(std::move(name)),
      renderTarget_(true),
      width_(std::max(0, width)),
      height_(std::max(0, height)) {
  mipmaps = false;
  filterMode = FilterMode::Bilinear;
  wrapMode = TextureWrapMode::Clamp;
}

Texture2D::~Texture2D() { RenderBackend::TextureDestroyed(GetInstanceID()); }

// Copies the fills along with the pixels, so a copy of a texture not yet made runs the fill for
// itself later. version_ is not copied and starts again at 1.
Texture2D::Texture2D(const Texture2D& other)
    : Object(other.name()),
      filterMode(other.filterMode),
      wrapMode(other.wrapMode),
      mipmaps(other.mipmaps),
      renderTarget_(other.renderTarget_),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      source_(other.source_),
      remake_(other.remake_) {}

std::unique_ptr<Texture2D> Texture2D::Generated(int width, int height, std::string name,
                                                std::function<void(Texture2D&)> fill) {
  // Constructed as 0x0 so that no pixels are allocated; the real size is set afterwards, so
  // width() and height() answer before the fill has run.
  auto texture = std::make_unique<Texture2D>(0, 0, std::move(name));
  texture->width_ = std::max(0, width);
  texture->height_ = std::max(0, height);
  texture->source_ = std::move(fill);
  return texture;
}

void Texture2D::MakePixels() const {
  // Taken first: the fill edits the texture through the same accessors.
  std::function<void(Texture2D&)> fill = std::move(source_);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly. It must be
  // empty before the fill runs, or the fill's first SetPixel would enter MakePixels again.
  source_ = nullptr;
  auto& self = const_cast<Texture2D&>(*this);
  self.pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  // A fill may call Fill or Apply, which raise the version; restoring it keeps the making from
  // looking like an edit. remake_ is set only after the fill, since SetPixel clears it.
  const uint64_t version = version_;
  fill(self);
  self.version_ = version;
  // Kept so that ReleasePixels can drop what it made: until something edits them, the
  // pixels can be made again exactly.
  remake_ = std::move(fill);
}

void Texture2D::ReleasePixels() const {
  // Empty for loaded, edited, still unmade and render target textures, so the call does nothing to
  // them.
  if (!remake_) return;
  source_ = std::move(remake_);
  remake_ = nullptr;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
}

// Filters the caller's own list in place, then lets the workers and the calling thread take
// textures from it through a shared counter.
void Texture2D::MakePixelsInParallel(std::vector<const Texture2D*>& textures) {
  std::erase_if(textures, [](const Texture2D* t) { return t == nullptr || t->pixelsMade(); });
  // Sorting brings equal pointers together for std::unique. A texture left in twice could be
  // filled by two threads at once.
  std::sort(textures.begin(), textures.end());
  textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
  if (textures.empty()) return;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min(cores, textures.size()) - 1;  // this thread works too
  std::atomic<std::size_t> next{0};
  const auto work = [&textures, &next] {
    // Each fetch of the atomic counter hands out an index once, so a thread that gets quick fills
    // simply takes more of them.
    for (std::size_t i = next++; i < textures.size(); i = next++) {
      // An exception leaving a thread's function would end the program, so it is logged here and
      // the worker goes on to the next texture.
      try {
        textures[i]->MakePixels();
      } catch (const std::exception& e) {
        Log::Error("Texture '" + textures[i]->name() + "' could not be made: " + e.what());
      }
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers);
  try {
    for (std::size_t i = 0; i < workers; ++i) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are (and this one) make the rest.
  }
  work();
  // The workers hold references to textures and next, so they must finish before this function
  // returns.
  for (std::thread& t : threads) t.join();
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear;
  if (source_) MakePixels();
  if (pixels_.empty()) return Color::clear;  // a render target: its pixels are on the GPU
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  // Writes outside the image are dropped, whereas GetPixel clamps its coordinates to the edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (source_) MakePixels();
  if (pixels_.empty()) return;
  remake_ = nullptr;  // edited: what was made can't be made again
  uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0) return Color::clear;
  if (wrapMode == TextureWrapMode::Repeat) {
    u -= std::floor(u);
    v -= std::floor(v);
  }
  // Texel centres lie at half steps, hence the 0.5 shift. With width 4, u = 0.5 gives fx = 1.5, an
  // even blend of texels 1 and 2; u = 0 gives -0.5, which blends texels 3 and 0 when repeating and
  // stays on texel 0 when clamped.
  const float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f;
  const float fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    if (wrapMode == TextureWrapMode::Repeat) {
      // The % of a negative number is zero or negative in C++, so the width is added before the
      // second %: -1 in a width of 4 becomes 3.
      x = (x % width_ + width_) % width_;
      y = (y % height_ + height_) % height_;
    }
    return GetPixel(x, y);
  };
  const Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
  const Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

bool Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Texture2D '" + name() + "': " + std::to_string(rgba.size()) +
                   " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " RGBA image; ignored",
               this);
    return false;
  }
  source_ = nullptr;  // replaced whole: nothing left to make
  remake_ = nullptr;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Apply();
  return true;
}

void Texture2D::Fill(const Color& color) {
  const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  // The buffer of an unmade texture is still empty, so it is sized here; otherwise the loop below
  // would have nothing to write.
  if (source_) {
    source_ = nullptr;  // every pixel is overwritten: nothing left to make
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  }
  remake_ = nullptr;
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
  Apply();
}

std::unique_ptr<Texture2D> Texture2D::LoadImage(const std::vector<uint8_t>& bytes,
                                                std::string name) {
  // stb takes the length as an int, so a larger size could not be passed on.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    Log::Error("Texture '" + name + "' can't be decoded: " + std::to_string(bytes.size()) +
               " bytes is more than an image may be");
    return nullptr;
  }
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header alone says how large the decoded pixels would be: a few bytes of a compressed
  // file may claim gigabytes of them.
  if (stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) != 0 &&
      static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxImagePixels) {
    Log::Error("Texture '" + name + "' can't be decoded: " + std::to_string(w) + "x" +
               std::to_string(h) + " pixels is more than an image may have (" +
               std::to_string(kMaxImagePixels) + ")");
    return nullptr;
  }
  // The final 4 makes stb return RGBA whatever the file holds, which the size computed below
  // relies on. If the header could not be read above, this call fails too and supplies the reason.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  if (data == nullptr) {
    Log::Error("Texture '" + name + "' can't be decoded: " + stbi_failure_reason());
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  FlipRows(rgba, w, h);
  auto texture = std::make_unique<Texture2D>(0, 0, std::move(name));
  texture->SetPixels(w, h, std::move(rgba));
  return texture;
}

std::unique_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& file) {
  std::string text;
  if (const FileResult read = ReadRegularFile(file, text, kMaxImageFileBytes); !read) {
    Log::Error("Texture file " + file.string() + " can't be read: " + read.error);
    return nullptr;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  text = std::string();
  auto texture = LoadImage(bytes, file.stem().string());
  // LoadImage has logged the reason under the file's stem; this adds the full path.
  if (texture == nullptr) Log::Error("Texture file " + file.string() + " is not a readable image");
  return texture;
}

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp) {
  if (width <= 0 || height <= 0 ||
      rgbaBottomUp.size() < static_cast<std::size_t>(width) * height * 4) {
    Log::Error("PNG " + file.string() + ": no pixels to write");
    return false;
  }
  // FlipRows works in place, so the caller's pixels are copied first.
  std::vector<uint8_t> top = rgbaBottomUp;
  FlipRows(top, width, height);
  if (stbi_write_png(file.string().c_str(), width, height, 4, top.data(), width * 4) == 0) {
    Log::Error("PNG " + file.string() +
               " can't be written (check the folder exists and is writable)");
    return false;
  }
  return true;
}

bool Texture2D::SavePng(const std::filesystem::path& file) const {
  // pixels() makes a generated texture's pixels if needed. A render target yields none, so
  // WritePng logs an error and returns false.
  return WritePng(file, width_, height_, pixels());
}

std::unique_ptr<Texture2D> Texture2D::Solid(const Color& color, std::string name) {
  auto texture = std::make_unique<Texture2D>(1, 1, std::move(name));
  texture->Fill(color);
  return texture;
}

void Texture2D::Reflect(Fields<Texture2D>& f) {
  f("filterMode", &Texture2D::filterMode);
  f("wrapMode", &Texture2D::wrapMode);
  f("mipmaps", &Texture2D::mipmaps);
}

}  // namespace engine
