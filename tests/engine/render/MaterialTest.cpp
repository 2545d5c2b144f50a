/*
 * Checks how materials store, copy and load their properties, and how renderers share or own them.
 * A material keeps its own values over its shader's defaults: reads fall back to the shader, while
 * writes stay in that one material. The first tests use materials alone, including one filled from
 * JSON through reflection. The last two put them on renderers, where material() swaps a private
 * copy into the slot and a destroyed material leaves its slot empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace {

using engine::Color;
using engine::Material;

TEST(MaterialTest, CopiesAreIndependentBothWays) {
  Material original("Plank", "Lit/Tinted");
  original.SetColor(Color::red);
  original.SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.3f));
  original.SetFloat("_Glow", 2.0f);
  original.EnableKeyword("_EMISSION");
  engine::Texture2D tex(4, 4);
  original.SetMainTexture(&tex);
  original.SetMainTextureScale({2.0f, 3.0f});

  Material copy(original);
  // The values are copied but the identity is not: the copy is an object of its own with a new
  // instance ID. The texture is shared, as both materials point at the same tex.
  EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
  EXPECT_EQ(copy.name(), "Plank");
  EXPECT_EQ(copy.shaderName(), "Lit/Tinted");
  EXPECT_EQ(copy.color(), Color::red);
  EXPECT_EQ(copy.GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.3f));
  EXPECT_EQ(copy.mainTexture(), &tex);
  EXPECT_EQ(copy.mainTextureScale(), engine::Vector2(2.0f, 3.0f));
  EXPECT_TRUE(copy.IsKeywordEnabled("_EMISSION"));

  // Each kind of value is changed on the copy (colour, texture scale, keyword, float), so storage
  // shared by the two would show up in the original.
  copy.SetColor(Color::blue);
  copy.SetMainTextureScale({2.0f, -3.0f});
  copy.DisableKeyword("_EMISSION");
  copy.SetFloat("_Glow", 5.0f);
  EXPECT_EQ(original.color(), Color::red);
  EXPECT_EQ(original.mainTextureScale(), engine::Vector2(2.0f, 3.0f));
  EXPECT_TRUE(original.IsKeywordEnabled("_EMISSION"));
  EXPECT_FLOAT_EQ(original.GetFloat("_Glow"), 2.0f);

  // Now the other way round: a later change to the original must not reach a copy already made.
  original.SetColor("_TintColor", Color::green);
  EXPECT_EQ(copy.GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.3f));
  // Clone takes the present state, so it has the blue set on the copy and not the red it started
  // with.
  auto clone = copy.Clone();
  EXPECT_EQ(clone->color(), Color::blue);
}

TEST(MaterialTest, HasPropertyAnswersFromTheShader) {
  Material lit("Lit");
  Material tinted("Lit/Tinted");
  Material sky("Skybox/6 Sided");
  EXPECT_TRUE(lit.HasProperty("_Color"));
  EXPECT_TRUE(lit.HasProperty("_EmissionColor"));
  EXPECT_FALSE(lit.HasProperty("_TintColor"));
  EXPECT_TRUE(tinted.HasProperty("_TintColor"));
  EXPECT_TRUE(tinted.HasProperty("_ColorAdd"));
  EXPECT_TRUE(sky.HasProperty("_FrontTex"));
  EXPECT_TRUE(sky.HasProperty("_SkyColor3"));
  EXPECT_FALSE(sky.HasProperty("_MainTex"));
  // Setting an undeclared property stores it without making the shader declare it.
  lit.SetColor("_TintColor", Color::red);
  EXPECT_FALSE(lit.HasProperty("_TintColor"));
  // The stored value can still be read back, so HasProperty returning false does not mean that
  // GetColor has nothing to give.
  EXPECT_EQ(lit.GetColor("_TintColor"), Color::red);
}

TEST(MaterialTest, UnsetPropertiesReadTheShaderDefaults) {
  Material tinted("Lit/Tinted");
  EXPECT_EQ(tinted.color(), Color::white);
  EXPECT_EQ(tinted.GetColor("_ColorAdd"), Color::clear);
  EXPECT_EQ(tinted.GetColor("_EmissionColor"), Color::black);
  EXPECT_EQ(tinted.mainTexture(), nullptr);
  EXPECT_EQ(tinted.mainTextureScale(), engine::Vector2(1.0f, 1.0f));
  // A name the shader does not declare reads as clear and raises no failure.
  EXPECT_EQ(tinted.GetColor("_Nothing"), Color::clear);
  Material water("Lit/Water");
  EXPECT_GT(water.GetFloat("_WaveHeight"), 0.0f);
}

TEST(MaterialTest, RenderQueueComesFromTheShaderUnlessOverridden) {
  Material opaque("Lit"), glass("Lit/Transparent");
  EXPECT_FALSE(opaque.transparent());
  EXPECT_TRUE(glass.transparent());
  // The override decides alone here: the shader is still the opaque Lit, yet the material now
  // counts as transparent.
  opaque.SetRenderQueue(3000);
  EXPECT_TRUE(opaque.transparent());
}

TEST(MaterialTest, UnknownShaderFallsBackWithOneError) {
  engine::LogCapture log;
  Material m("Weird", "No/Such Shader");
  EXPECT_EQ(m.shader().name, "Lit");
  // Asked twice on purpose: the fallback must hold on the second call without logging a second
  // error.
  EXPECT_EQ(m.shader().name, "Lit");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "No/Such Shader"));
}

TEST(MaterialTest, ReadsFromJsonWithTexturesByName) {
  // Registration comes first, as ReadFields works from the type information that ReflectedType
  // looks up.
  engine::RegisterRenderTypes();
  engine::Texture2D wood(2, 2, "Wood");
  Material m;
  engine::ReadContext ctx;
  // The reader hands each object reference to this callback, which turns the name into a pointer.
  // The texture stays owned by the test, so it has to outlive its use in the material.
  ctx.resolve = [&](const engine::Json& j, const engine::TypeInfo&) -> engine::Object* {
    return j.get<std::string>() == "Wood" ? &wood : nullptr;
  };
  const engine::Json j = engine::Json::parse(R"({
      "shader": "Lit/Tinted",
      "colors": [{"name": "_Color", "value": "#FF0000"}, {"name": "_ColorAdd", "value": [0.1, 0.2, 0.3, 0]}],
      "textures": [{"name": "_MainTex", "texture": "Wood", "scale": [4, -1]}],
      "keywords": ["_EMISSION"]})");
  engine::ReadFields(engine::ReflectedType<Material>(), m, j, ctx);
  EXPECT_EQ(m.shaderName(), "Lit/Tinted");
  // Colours may be written as a hex string or as an array of numbers; the JSON above uses one of
  // each.
  EXPECT_EQ(m.color(), Color::red);
  EXPECT_NEAR(m.GetColor("_ColorAdd").g, 0.2f, 1e-6f);
  EXPECT_EQ(m.mainTexture(), &wood);
  EXPECT_EQ(m.mainTextureScale(), engine::Vector2(4.0f, -1.0f));
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
}

class RendererMaterials : public sbtest::RenderTest {};

TEST_F(RendererMaterials, MaterialMakesOneOwnCopyAndLeavesTheSharedOneAlone) {
  auto& shared = Keep(std::make_unique<Material>("Plank", "Lit"));
  auto& mesh = Keep(engine::MeshFactory::Box());
  auto& a = MakeRenderer(mesh, shared, {0, 0, 0});
  auto& b = MakeRenderer(mesh, shared, {1, 0, 0});

  // The first call copies the shared material and puts the copy in the renderer's slot, which is
  // why sharedMaterial() returns the copy below. The other renderer's slot is untouched.
  Material& own = a.material();
  own.SetColor(Color::green);
  EXPECT_EQ(&a.material(), &own);  // the same copy on later calls
  EXPECT_EQ(a.sharedMaterial(), &own);
  EXPECT_EQ(own.name(), shared.name() + " (Instance)");
  EXPECT_EQ(shared.color(), Color::white);
  EXPECT_EQ(b.sharedMaterial(), &shared);

  // Putting another shared material in the slot makes material() copy that one.
  auto& other = Keep(std::make_unique<Material>("Other", "Lit"));
  other.SetColor(Color::red);
  a.SetSharedMaterial(&other);
  // The slot no longer holds the renderer's own copy, so material() makes a fresh one, red like
  // its new source, instead of returning the earlier green one.
  EXPECT_EQ(a.material().color(), Color::red);
  EXPECT_NE(&a.material(), &other);
}

TEST_F(RendererMaterials, CopiesDieWithTheirOwnerAndRenderersStopDrawingThem) {
  auto& mesh = Keep(engine::MeshFactory::Box());
  auto& shared = Keep(std::make_unique<Material>("Plank", "Lit"));
  auto& r = MakeRenderer(mesh, shared, {0, 0, 5});
  MakeCamera({0, 0, 0});
  {
    auto coloured = std::make_unique<Material>(shared);
    // The renderer does not own what is in its slot: coloured dies at the end of this block while
    // the renderer lives on.
    r.sharedMaterials[0] = coloured.get();
    Step();
    EXPECT_EQ(world().lastFrameStats().meshDraws, 1);
  }
  Step();
  // The slot reads as empty once its material is destroyed, and with no material left the mesh is
  // not drawn, so the count falls from 1 to 0.
  EXPECT_FALSE(r.sharedMaterials[0]);
  EXPECT_EQ(world().lastFrameStats().meshDraws, 0);
}

}  // namespace
