/*
 * Keeps a material's settings in small name/value lists and answers reads by linear search. A
 * scalar, colour or vector read that finds nothing stored goes on to the shader's declared
 * default, then to a fixed value; a texture read stops at a fixed value. The setters for
 * properties, shader and keywords raise version_ when they store something. The shader itself is
 * looked up by name on first need and cached, and the stored name stays the authority over that
 * cache.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

// The strings are the keys used in authored data, as in the JSON sample in the header, so changing
// one changes the asset format.
void MaterialColor::Reflect(Fields<MaterialColor>& f) {
  f("name", &MaterialColor::name);
  f("value", &MaterialColor::value);
}
void MaterialFloat::Reflect(Fields<MaterialFloat>& f) {
  f("name", &MaterialFloat::name);
  f("value", &MaterialFloat::value);
}
void MaterialVector::Reflect(Fields<MaterialVector>& f) {
  f("name", &MaterialVector::name);
  f("value", &MaterialVector::value);
}
void MaterialTexture::Reflect(Fields<MaterialTexture>& f) {
  f("name", &MaterialTexture::name);
  f("texture", &MaterialTexture::texture);
  f("scale", &MaterialTexture::scale);
  f("offset", &MaterialTexture::offset);
}

// Binds the stored fields by member pointer; the cached shader, the report flag and the version
// are run-time state and stay out.
void Material::Reflect(Fields<Material>& f) {
  f("shader", &Material::shaderName_);
  f("colors", &Material::colors_);
  f("floats", &Material::floats_);
  f("vectors", &Material::vectors_);
  f("textures", &Material::textures_);
  f("keywords", &Material::keywords_);
  f("renderQueue", &Material::renderQueue_);
  f("enableInstancing", &Material::enableInstancing);
}

Material::Material(std::string shaderName)
    : Object("Material"), shaderName_(std::move(shaderName)) {}

Material::Material(std::string name, std::string shaderName)
    : Object(std::move(name)), shaderName_(std::move(shaderName)) {}

// The shader cache, report flag and version are left at their defaults, so the copy resolves its
// shader itself, can log its own error and starts at version 1.
Material::Material(const Material& source)
    : Object(source.name()),
      enableInstancing(source.enableInstancing),
      shaderName_(source.shaderName_),
      colors_(source.colors_),
      floats_(source.floats_),
      vectors_(source.vectors_),
      textures_(source.textures_),
      keywords_(source.keywords_),
      renderQueue_(source.renderQueue_) {}

// The cached pointer counts only while its name equals shaderName_, so a name changed without
// SetShader still leads to a new lookup. The fallback is returned but not cached, so an unknown
// name is searched for again on the next call.
const Shader& Material::shader() const {
  if (shader_ != nullptr && shader_->name == shaderName_) return *shader_;
  shader_ = Shader::Find(shaderName_);
  if (shader_ == nullptr) {
    // Lookups can repeat many times for one material, so the flag limits the error to one per
    // shader name.
    if (!reportedUnknownShader_) {
      reportedUnknownShader_ = true;
      Log::Error("Material '" + name() + "' uses the unknown shader '" + shaderName_ +
                     "'; it is drawn with '" + Shader::Fallback().name + "'",
                 this);
    }
    return Shader::Fallback();
  }
  return *shader_;
}

void Material::SetShader(std::string shaderName) {
  shaderName_ = std::move(shaderName);
  shader_ = nullptr;
  // Lets the new name be reported once if it is unknown too.
  reportedUnknownShader_ = false;
  ++version_;
}

// With an unknown shader name the answer is about the fallback's properties.
bool Material::HasProperty(std::string_view property) const {
  return shader().FindProperty(property) != nullptr;
}

namespace {
// Works for const and mutable lists alike, and the cast gives the null result the same pointer
// type as &entry. The pointer is good only until the list grows.
template <class List>
auto* FindIn(List& list, std::string_view property) {
  for (auto& entry : list) {
    if (entry.name == property) return &entry;
  }
  return static_cast<decltype(&list[0])>(nullptr);
}
}  // namespace

// Colours and vectors stand in for each other: a name stored only with SetVector is still found
// here, before the shader's default. A name that nobody knows reads as clear.
Color Material::GetColor(std::string_view property) const {
  if (const auto* c = FindIn(colors_, property)) return c->value;
  if (const auto* v = FindIn(vectors_, property)) return Color(v->value);
  if (const ShaderProperty* p = shader().FindProperty(property)) return Color(p->defaultValue);
  return Color::clear;
}

void Material::SetColor(std::string_view property, const Color& value) {
  if (auto* c = FindIn(colors_, property)) {
    c->value = value;
  } else {
    colors_.push_back({std::string(property), value});
  }
  ++version_;
}

// Shader defaults are four-component, and a float property takes its value from x.
float Material::GetFloat(std::string_view property) const {
  if (const auto* f = FindIn(floats_, property)) return f->value;
  if (const ShaderProperty* p = shader().FindProperty(property)) return p->defaultValue.x;
  return 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
  if (auto* f = FindIn(floats_, property)) {
    f->value = value;
  } else {
    floats_.push_back({std::string(property), value});
  }
  ++version_;
}

// The mirror of GetColor: the vector list is tried first, then the colour list.
Vector4 Material::GetVector(std::string_view property) const {
  if (const auto* v = FindIn(vectors_, property)) return v->value;
  if (const auto* c = FindIn(colors_, property)) return c->value.ToVector4();
  if (const ShaderProperty* p = shader().FindProperty(property)) return p->defaultValue;
  return Vector4(0.0f);
}

void Material::SetVector(std::string_view property, const Vector4& value) {
  if (auto* v = FindIn(vectors_, property)) {
    v->value = value;
  } else {
    vectors_.push_back({std::string(property), value});
  }
  ++version_;
}

MaterialTexture* Material::FindTexture(std::string_view property) {
  return FindIn(textures_, property);
}
const MaterialTexture* Material::FindTexture(std::string_view property) const {
  return FindIn(textures_, property);
}
// Finds or creates the entry, so scale or offset can be set before there is a texture. The
// reference may dangle after the next new slot, so callers use it at once.
MaterialTexture& Material::TextureSlot(std::string_view property) {
  if (MaterialTexture* t = FindTexture(property)) return *t;
  textures_.push_back({std::string(property), {}, {1.0f, 1.0f}, {0.0f, 0.0f}});
  return textures_.back();
}

Texture2D* Material::GetTexture(std::string_view property) const {
  const MaterialTexture* t = FindTexture(property);
  return t != nullptr ? t->texture.Get() : nullptr;
}

void Material::SetTexture(std::string_view property, Texture2D* texture) {
  TextureSlot(property).texture = texture;
  ++version_;
}

// The default matches the one a new slot gets, so creating a slot for another setting leaves this
// reading unchanged.
Vector2 Material::GetTextureScale(std::string_view property) const {
  const MaterialTexture* t = FindTexture(property);
  return t != nullptr ? t->scale : Vector2(1.0f, 1.0f);
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
  TextureSlot(property).scale = scale;
  ++version_;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  const MaterialTexture* t = FindTexture(property);
  return t != nullptr ? t->offset : Vector2(0.0f, 0.0f);
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
  TextureSlot(property).offset = offset;
  ++version_;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps the list free of duplicates and leaves the version alone when nothing changes.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
  ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
  const auto before = keywords_.size();
  std::erase(keywords_, std::string(keyword));
  // The size tells whether a keyword was really removed.
  if (keywords_.size() != before) ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
