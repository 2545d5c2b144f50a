#pragma once
// The GL back end's overlay pass: draws a UiBatch over the frame with alpha blending, no
// depth, a scissor per clipped command. Textures come through the back end's own cache.

#include <epoxy/gl.h>

#include <functional>

#include "engine/render/UiBatch.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine::gl {

class GlUiPass {
 public:
  // The texture object for a texture (white for nullptr), uploaded when it changed.
  using TextureLookup = std::function<GLuint(const Texture2D*)>;

  bool Init(GlFlavour flavour);
  void Shutdown();
  // Draws into the bound framebuffer of width x height pixels. Returns the draw calls made.
  int Draw(const UiBatch& batch, int width, int height, const TextureLookup& texture);

 private:
  GLuint program_ = 0;
  GLint screenLoc_ = -1;
  GLint texLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace engine::gl
