#pragma once
// The OpenGL back end: GL 3.3 core, or GLES 3.0 with the same shaders. Draws into its own
// multisampled target (so reading pixels never depends on the window being on screen), then
// shows it on the current context's default framebuffer at EndFrame. A level that draws the
// 3D view smaller (the low one) draws that into its own target and puts the frame together
// in the window's framebuffer, saving a full-frame copy; its frame is read back from there
// until the window is swapped. Create it with a context current on this thread (the window
// makes one); every call needs that context.
//
//   auto gl = engine::CreateGlRenderBackend();
//   if (!gl || !gl->Init()) { /* no usable GL: fall back to headless */ }
//   engine::RenderBackend::SetCurrent(gl.get());

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQuality.h"

namespace engine {

enum class GlFlavour { Desktop33, Es30 };

struct GlBackendOptions {
  GlFlavour flavour = GlFlavour::Desktop33;
  int msaaSamples = 4;  // at most, where the level multisamples; 0 or 1: never
  RenderQuality quality = RenderQuality::High;  // at Init; SetQuality changes it later
};

std::unique_ptr<RenderBackend> CreateGlRenderBackend(GlBackendOptions options = {});

// Fills the current context's window with one colour and nothing else: a frame to show while
// the renderer and the scene are still being made (SwapBuffers shows it).
void GlClearWindow(float r, float g, float b);

// "4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)" of the current context.
std::string GlContextDescription();

}  // namespace engine
