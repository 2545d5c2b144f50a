#pragma once
// RenderBackend: the narrow interface between RenderWorld (which decides what to draw) and
// a graphics API (which draws it). Frame protocol, once per engine frame:
//   BeginFrame(width, height); Submit(packet) per camera; EndFrame();
// after which ReadPixels returns that frame. Two implementations: the GL 3.3 one
// (engine/render/gl, needs a current context) and NullRenderBackend (headless: counts the
// draw calls a GPU back end would make and draws nothing).
//
// The back end a scene draws with is RenderWorld's own if set, else RenderBackend::current(),
// else a null back end.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/UiBatch.h"

namespace engine {

class RenderBackend {
 public:
  RenderBackend() { live_.push_back(this); }
  virtual ~RenderBackend() { std::erase(live_, this); }
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  virtual const char* name() const = 0;
  // Needs whatever the API needs (a current context for GL). False and a logged error when
  // the back end can't run.
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;

  virtual void BeginFrame(int width, int height) = 0;
  virtual void Submit(const FramePacket& packet) = 0;
  // The 2D overlay, drawn over every camera of the frame (after the last Submit, before
  // EndFrame). The default counts the draw calls a GPU back end would make.
  virtual void SubmitOverlay(const UiBatch& batch);
  virtual void EndFrame() = 0;
  // The last finished frame, RGBA8 with the bottom row first. False when there are no pixels
  // (the null back end, or nothing drawn yet). Read it before the window shows the frame
  // (SwapBuffers): a back end may put the frame together in the window's back buffer.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  // What cameras drew into `texture`, RGBA8 with the bottom row first. False when the back
  // end keeps no pixels (the null one) or nothing was drawn into it yet.
  virtual bool ReadTexturePixels(const RenderTexture& texture, int& width, int& height,
                                 std::vector<uint8_t>& rgba);

  // The off-screen targets kept for render textures that cameras drew into.
  virtual int renderTargetCount() const { return 0; }

  // A texture is gone (its destructor says so to every live back end): what a back end kept
  // for it, an uploaded copy or a render texture's off-screen target, is freed at its next
  // frame, while its context is surely current.
  static void TextureDestroyed(int textureId) {
    for (RenderBackend* b : live_) b->OnTextureDestroyed(textureId);
  }

  // The level it draws at (RenderQuality.h); high until set. A GPU back end takes a change at
  // its next BeginFrame (a level drawn for the first time compiles its programs then).
  RenderQuality quality() const { return quality_; }
  virtual void SetQuality(RenderQuality quality) { quality_ = quality; }

  // The draw calls of the frame being drawn or, between frames, of the last one.
  const FrameStats& stats() const { return stats_; }
  uint64_t frameCount() const { return frames_; }

  // The process-wide default (the window driver sets its GL back end here).
  static RenderBackend* current() { return current_; }
  static void SetCurrent(RenderBackend* backend) { current_ = backend; }

 protected:
  virtual void OnTextureDestroyed(int textureId) { (void)textureId; }

  FrameStats stats_;
  uint64_t frames_ = 0;
  RenderQuality quality_ = RenderQuality::High;

 private:
  static inline RenderBackend* current_ = nullptr;
  static inline std::vector<RenderBackend*> live_;
};

class NullRenderBackend : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  bool Init() override { return true; }
  void Shutdown() override {}
  void BeginFrame(int width, int height) override;
  void Submit(const FramePacket& packet) override;
  void EndFrame() override { ++frames_; }
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
