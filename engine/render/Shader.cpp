/*
 * Keeps the process-wide table of shaders, filled with the built-in ones on first access and
 * searched by exact name. Each entry joins a program with its blend mode, queue, flags and the
 * properties it accepts with their default values. Register replaces an entry of the same name in
 * place or appends a new one, and nothing here removes entries, so a Shader pointer stays valid
 * while the contents behind it may change.
 */
#include "engine/render/Shader.h"

#include <deque>

namespace engine {

namespace {

using T = ShaderPropertyType;

ShaderProperty Col(const char* name, Vector4 v) { return {name, T::Color, v}; }
// No texture is made here: the default only records the choice in x, 1 for white and 0 otherwise.
ShaderProperty Tex(const char* name, bool white = true) {
  return {name, T::Texture, Vector4(white ? 1.0f : 0.0f, 0, 0, 0)};
}
ShaderProperty Flt(const char* name, float v) { return {name, T::Float, Vector4(v, 0, 0, 0)}; }

const Vector4 kWhite(1.0f), kBlack(0.0f, 0.0f, 0.0f, 1.0f), kClear(0.0f);

// Stable addresses: materials cache pointers to their shader.
std::deque<Shader>& Library() {
  // The lambda runs once, on the first call. A deque is used because push_back leaves references
  // to its existing elements valid, where a growing vector would move them.
  static std::deque<Shader> library = [] {
    std::deque<Shader> l;
    const std::vector<ShaderProperty> lit = {Col("_Color", kWhite), Tex("_MainTex"),
                                             Col("_EmissionColor", kBlack)};
    // Copies the three lit properties and adds two, so a property added to lit reaches the tinted
    // shaders as well.
    std::vector<ShaderProperty> tinted = lit;
    tinted.push_back(Col("_TintColor", kWhite));
    tinted.push_back(Col("_ColorAdd", kClear));

    // Values are matched by position, so swapping two neighbouring flags still compiles. In the
    // entries that blend, the first and last of the four flags are false.
    l.push_back({"Lit", ShaderProgram::Lit, BlendMode::Opaque, kRenderQueueGeometry, true, true,
                 true, true, lit});
    l.push_back({"Lit/Tinted", ShaderProgram::Lit, BlendMode::Opaque, kRenderQueueGeometry, true,
                 true, true, true, tinted});
    l.push_back({"Lit/Transparent", ShaderProgram::Lit, BlendMode::AlphaBlend,
                 kRenderQueueTransparent, false, true, true, false, lit});
    l.push_back({"Lit/Tinted Transparent", ShaderProgram::Lit, BlendMode::AlphaBlend,
                 kRenderQueueTransparent, false, true, true, false, tinted});
    // Sits ten below the other transparent shaders in the queue, so ordering by increasing queue
    // puts water before them. Its property list is written out in full and does not follow changes
    // to lit or tinted.
    l.push_back({"Lit/Water",
                 ShaderProgram::Water,
                 BlendMode::AlphaBlend,
                 kRenderQueueTransparent - 10,
                 false,
                 true,
                 true,
                 false,
                 {Col("_Color", Vector4(0.05f, 0.35f, 0.75f, 0.92f)),
                  Col("_ShallowColor", Vector4(0.25f, 0.75f, 0.95f, 1.0f)),
                  Col("_FoamColor", Vector4(0.9f, 0.97f, 1.0f, 1.0f)), Col("_TintColor", kWhite),
                  Col("_ColorAdd", kClear), Col("_EmissionColor", kBlack), Tex("_MainTex"),
                  Flt("_WaveHeight", 0.08f), Flt("_WaveScale", 0.35f), Flt("_WaveSpeed", 1.0f)}});
    l.push_back({"Unlit",
                 ShaderProgram::Unlit,
                 BlendMode::Opaque,
                 kRenderQueueGeometry,
                 true,
                 true,
                 false,
                 true,
                 {Col("_Color", kWhite), Tex("_MainTex")}});
    l.push_back({"Unlit/Transparent",
                 ShaderProgram::Unlit,
                 BlendMode::AlphaBlend,
                 kRenderQueueTransparent,
                 false,
                 true,
                 false,
                 false,
                 {Col("_Color", kWhite), Tex("_MainTex")}});
    // The colour property of both particle shaders is _TintColor; FindProperty("_Color") gives
    // nullptr for them.
    l.push_back({"Particles/Alpha Blended",
                 ShaderProgram::Particles,
                 BlendMode::AlphaBlend,
                 kRenderQueueTransparent,
                 false,
                 false,
                 false,
                 false,
                 {Col("_TintColor", kWhite), Tex("_MainTex")}});
    l.push_back({"Particles/Additive",
                 ShaderProgram::Particles,
                 BlendMode::Additive,
                 kRenderQueueTransparent,
                 false,
                 false,
                 false,
                 false,
                 {Col("_TintColor", kWhite), Tex("_MainTex")}});
    l.push_back({"Skybox/6 Sided",
                 ShaderProgram::Skybox,
                 BlendMode::Opaque,
                 1000,
                 false,
                 false,
                 false,
                 false,
                 {Col("_Tint", kWhite), Tex("_FrontTex"), Tex("_BackTex"), Tex("_LeftTex"),
                  Tex("_RightTex"), Tex("_UpTex"), Tex("_DownTex"), Col("_SkyColor1", kWhite),
                  Col("_SkyColor2", kWhite), Col("_SkyColor3", kWhite)}});
    return l;
  }();
  return library;
}

}  // namespace

// The result points into this shader's own list, so it lasts only until that list is changed or
// Register replaces the shader.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
  for (const ShaderProperty& p : properties) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

// An unknown name gives nullptr; falling back to another shader is left to the caller.
const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : Library()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Shader& Shader::Register(Shader shader) {
  for (Shader& s : Library()) {
    if (s.name == shader.name) {
      // Assigning into the existing element keeps its address, so materials that cached the
      // pointer see the new definition. Registering another "Lit" therefore also changes what
      // Fallback returns.
      s = std::move(shader);
      return s;
    }
  }
  Library().push_back(std::move(shader));
  return Library().back();
}

// The dereference needs no check: "Lit" is in the table from its first access, and Register can
// replace it only with a shader of the same name.
const Shader& Shader::Fallback() { return *Find("Lit"); }

}  // namespace engine
