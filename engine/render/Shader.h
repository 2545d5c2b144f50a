#pragma once
// Shader: what a material's shader name stands for. Each name maps to one of the back ends'
// built-in programs, a blend mode, and the properties the shader declares with their
// defaults (Material::HasProperty answers from this list).
//
// Built-in shaders:
//   "Lit"                    _Color, _MainTex, _EmissionColor (with keyword _EMISSION)
//   "Lit/Tinted"             as Lit plus _TintColor (multiplies) and _ColorAdd (adds)
//   "Lit/Transparent"        as Lit, alpha blended, drawn after opaque, sorted far to near
//   "Lit/Tinted Transparent" as Lit/Tinted, alpha blended
//   "Lit/Water"              _Color (deep), _ShallowColor, _FoamColor, _MainTex, _WaveHeight,
//                            _WaveScale, _WaveSpeed: vertex waves and scrolling ripples;
//                            _TintColor multiplies the shallows, _ColorAdd is blended over
//                            the foam by its alpha, _EmissionColor (with _EMISSION) glows
//   "Unlit", "Unlit/Transparent"  _Color, _MainTex
//   "Particles/Alpha Blended", "Particles/Additive"  _TintColor, _MainTex
//   "Skybox/6 Sided"         _Tint, _FrontTex (+z), _BackTex (-z), _LeftTex (-x),
//                            _RightTex (+x), _UpTex (+y), _DownTex (-y), and the gradient
//                            _SkyColor1 (top), _SkyColor2 (horizon), _SkyColor3 (bottom)
//                            that multiplies the faces
// Games may register more names over the same programs (Shader::Register).

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

enum class ShaderPropertyType { Color, Vector, Float, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  // Colours and vectors as given; floats in x; textures: x = 1 for a white default, 0 for
  // black (a missing texture samples as that colour).
  Vector4 defaultValue{0.0f};
};

// The programs every back end implements.
enum class ShaderProgram { Lit, Unlit, Water, Skybox, Particles };

enum class BlendMode { Opaque, AlphaBlend, Additive };

// Render queue ranges: below 2500 draws as opaque, from 2500 as transparent.
inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueTransparent = 3000;
inline constexpr int kRenderQueueTransparentStart = 2500;

struct Shader {
  std::string name;
  ShaderProgram program = ShaderProgram::Lit;
  BlendMode blend = BlendMode::Opaque;
  int renderQueue = kRenderQueueGeometry;
  bool zWrite = true;
  bool cullBackFaces = true;
  bool lit = true;           // takes the light, ambient and shadows
  bool castsShadows = true;  // draws into the shadow map
  std::vector<ShaderProperty> properties;

  const ShaderProperty* FindProperty(std::string_view property) const;
  bool transparent() const { return blend != BlendMode::Opaque; }

  // The shader of that name, or nullptr.
  static const Shader* Find(std::string_view name);
  // Adds or replaces a shader by name.
  static const Shader& Register(Shader shader);
  // The shader used when a material names one that does not exist ("Lit").
  static const Shader& Fallback();
};

}  // namespace engine
