#pragma once
// GLSL sources of the GL back end, written once for GLSL 330 core and GLSL ES 300: the back
// end puts the matching #version line (and ES precisions) in front.

namespace engine::gl {

struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

extern const ShaderSource kLitShader;       // Lit, Lit/Tinted, Unlit (uLit = 0) and variants
extern const ShaderSource kWaterShader;     // Lit/Water
extern const ShaderSource kParticleShader;  // Particles/*
extern const ShaderSource kSkyShader;       // Skybox/6 Sided
extern const ShaderSource kShadowShader;    // depth only, into the shadow map
extern const ShaderSource kLineShader;      // debug lines
extern const ShaderSource kBlobShader;      // discs into the blob shadow map
// The blob program's quads reach this far past the disc's radius (uv units).
inline constexpr float kBlobMargin = 1.3f;

}  // namespace engine::gl
