#pragma once
// RenderTexture: a texture that cameras draw into instead of the screen. The back end keeps
// its colour (RGBA8) and a depth buffer of the same size off screen; the colour is what
// interface pictures and materials sample when they name this texture. Its pixels live on
// the GPU only: GetPixel reads transparent black, and RenderBackend::ReadTexturePixels copies
// them back (tests, tools). On the null back end it is drawn (counted) like any target and
// holds no pixels.
//
//   auto target = std::make_unique<engine::RenderTexture>(512, 512, "Preview");
//   previewCamera.targetTexture = target.get();   // drawn before the screen's cameras
//   rawImage.texture = target.get();              // shows it in the interface
//
// A camera with a target lays its `rect` over the target (so several cameras can share one
// texture, each in its own tile) and takes its aspect from the target, not the screen. What a
// camera drew stays in the texture until a camera draws there again, so a picture drawn once
// (a thumbnail) keeps after its camera is gone.

#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class RenderTexture : public Texture2D {
 public:
  RenderTexture(int width, int height, std::string name = "RenderTexture");
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
};

}  // namespace engine
