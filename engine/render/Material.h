#pragma once
// Material: a shader name plus named properties (colours, floats, vectors, textures with
// their scale and offset) and keywords. Properties keep the names the content uses
// ("_Color", "_TintColor", "_ColorAdd", "_EmissionColor", "_MainTex", "_FrontTex", ...).
// Reading a property that was never set gives the shader's default.
//
// A copy is a new, independent material (`std::make_unique<Material>(m)`): changing one never
// changes the other. Renderers hold materials by Ref; whoever makes a copy owns it.
//
//   auto mine = std::make_unique<engine::Material>(*sharedPlankMaterial);
//   mine->SetColor(runnerColour);                       // "_Color"
//   if (mine->HasProperty("_EmissionColor")) {
//     mine->EnableKeyword("_EMISSION");
//     mine->SetColor("_EmissionColor", glow);
//   }
//   renderer.sharedMaterials[0] = mine.get();

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Authored property records (also the storage; listed in the order they were first set).
struct MaterialColor {
  std::string name;
  Color value;
  static void Reflect(Fields<MaterialColor>& f);
};
struct MaterialFloat {
  std::string name;
  float value = 0.0f;
  static void Reflect(Fields<MaterialFloat>& f);
};
struct MaterialVector {
  std::string name;
  Vector4 value{0.0f};
  static void Reflect(Fields<MaterialVector>& f);
};
struct MaterialTexture {
  std::string name;
  Ref<Texture2D> texture;
  Vector2 scale{1.0f, 1.0f};
  Vector2 offset{0.0f, 0.0f};
  static void Reflect(Fields<MaterialTexture>& f);
};

class Material : public Object {
 public:
  explicit Material(std::string shaderName = "Lit");
  Material(std::string name, std::string shaderName);
  // A new material with the source's name, shader, properties, keywords and queue.
  Material(const Material& source);
  Material& operator=(const Material&) = delete;
  std::unique_ptr<Material> Clone() const { return std::make_unique<Material>(*this); }

  const std::string& shaderName() const { return shaderName_; }
  // The named shader, or the fallback ("Lit") with one error logged when it does not exist.
  const Shader& shader() const;
  void SetShader(std::string shaderName);

  // The main colour ("_Color") and main texture ("_MainTex").
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }
  Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture2D* texture) { SetTexture("_MainTex", texture); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }

  // Whether the shader declares the property. Setting an undeclared property still stores
  // it (a later shader may use it) but does not make HasProperty true.
  bool HasProperty(std::string_view property) const;

  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
  void SetInt(std::string_view property, int value) {
    SetFloat(property, static_cast<float>(value));
  }
  Vector4 GetVector(std::string_view property) const;
  void SetVector(std::string_view property, const Vector4& value);
  // nullptr when unset or the texture is gone (the shader's default colour is sampled).
  Texture2D* GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, Texture2D* texture);
  Vector2 GetTextureScale(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  // The shader's queue unless overridden; 2500 and above draws in the transparent pass.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader().renderQueue; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool transparent() const { return renderQueue() >= kRenderQueueTransparentStart; }

  // Renderers sharing this material may be drawn in one instanced call.
  bool enableInstancing = true;

  // Moves on with every change.
  uint64_t version() const { return version_; }

  // Raw storage, for back ends and the inspector.
  const std::vector<MaterialColor>& colors() const { return colors_; }
  const std::vector<MaterialFloat>& floats() const { return floats_; }
  const std::vector<MaterialVector>& vectors() const { return vectors_; }
  const std::vector<MaterialTexture>& textures() const { return textures_; }

  // JSON: {"asset": "Material", "name": "Plank", "shader": "Lit/Tinted",
  //        "colors": [{"name": "_Color", "value": "#C8894E"}],
  //        "textures": [{"name": "_MainTex", "texture": "WoodGrain", "scale": [4, 1]}],
  //        "keywords": ["_EMISSION"]}
  static void Reflect(Fields<Material>& f);

 private:
  MaterialTexture* FindTexture(std::string_view property);
  const MaterialTexture* FindTexture(std::string_view property) const;
  MaterialTexture& TextureSlot(std::string_view property);

  std::string shaderName_;
  std::vector<MaterialColor> colors_;
  std::vector<MaterialFloat> floats_;
  std::vector<MaterialVector> vectors_;
  std::vector<MaterialTexture> textures_;
  std::vector<std::string> keywords_;
  int renderQueue_ = -1;
  uint64_t version_ = 1;
  mutable const Shader* shader_ = nullptr;
  mutable bool reportedUnknownShader_ = false;
};

}  // namespace engine
