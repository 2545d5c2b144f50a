/*
 * Generates the looks of the ambiances in code: ground textures, drifting motes, decoration
 * prefabs, skies and thumbnails. BuildAmbianceAssets fills the asset database with named assets,
 * and its decorations are put together by DecorBuilder from five shared meshes. BuildAmbianceSkies
 * goes over the ambiance definitions in the database and fills in the sky faces and thumbnails
 * they lack, leaving those already set alone. The database owns what is made here; the rest of the
 * code holds references and pointers into it.
 */
#include "game/scene/AmbianceLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFactory.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AmbiantParticleColor.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Vector3;
namespace tf = engine::TextureFactory;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1, fully opaque: 0xFF8A2A becomes about (1.0, 0.54,
// 0.16).
Color Hex(uint32_t rgb) {
  return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
               static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
}

void Texture(engine::AssetDb& assets, const std::string& name,
             std::unique_ptr<engine::Texture2D> tex) {
  tex->SetName(name);
  // The database takes ownership here, so the name has to be set on the texture before this line.
  assets.Add(name, std::move(tex));
}

// The unit shapes decorations are assembled from (scaled per part).
struct Shapes {
  // Borrowed from the asset database, which must outlive them. MakeShapes fills this struct by
  // position, so the order of the fields matters.
  Mesh* sphere;
  Mesh* cylinder;
  Mesh* cone;
  Mesh* box;
  Mesh* capsule;
};

Shapes MakeShapes(engine::AssetDb& assets) {
  using engine::MeshFactory::Lathe;
  // The meshes are one unit wide, so a part's size reads as its width in world units. Sphere, box,
  // cylinder and cone are one unit high as well; the capsule is two, so a y scale of 1.3 makes it
  // 2.6 high.
  return {&assets.Add("Decor/Sphere", engine::MeshFactory::Sphere(0.5f, 10, 7, true)),
          &assets.Add("Decor/Cylinder", engine::MeshFactory::Cylinder(0.5f, 1.0f, 9)),
          &assets.Add("Decor/Cone", Lathe({{0.5f, 0.0f}, {0.0f, 1.0f}}, 9, true, "Cone")),
          &assets.Add("Decor/Box", engine::MeshFactory::RoundedBox(Vector3(1.0f), 0.08f, 1)),
          &assets.Add("Decor/Capsule", engine::MeshFactory::Capsule(0.5f, 2.0f, 9, 3))};
}

// Builds one decoration prefab at a time. Begin has to come first: Part hangs its objects under
// the root that Begin made, and Mat puts the decoration's name in front of its materials.
class DecorBuilder {
 public:
  DecorBuilder(engine::AssetDb& assets, Shapes shapes) : assets_(assets), shapes_(shapes) {}

  GameObject& Begin(const std::string& name) {
    root_ = &assets_.CreatePrefab("Decor_" + name);
    name_ = name;
    return *root_;
  }

  // A colour of this decoration; glow > 0 makes it shine in the dark.
  Material& Mat(const std::string& part, const Color& color, float glow = 0.0f) {
    // The decoration's name keeps equal part names apart: the "Snow" of SnowPine and that of
    // Snowman are two materials with their own colours.
    const std::string name = "Decor/" + name_ + "/" + part;
    // A material that exists is returned as it is; the colour and glow passed this time are not
    // applied to it.
    if (auto* made = assets_.Find<Material>(name)) return *made;
    auto m = std::make_unique<Material>(name, "Lit");
    m->SetColor(color);
    if (glow > 0.0f) {
      m->EnableKeyword("_EMISSION");
      // The product may go above 1: the lighthouse lamp, with full red and a glow of 1.6, emits
      // red at 1.6.
      m->SetColor("_EmissionColor", color * glow);
    }
    return assets_.Add(name, std::move(m));
  }

  // One shape: its centre (the cylinder's and cone's base) at `at`, scaled and tilted
  // (degrees about x then z).
  void Part(Mesh& mesh, Material& mat, const Vector3& at, const Vector3& size, float tiltX = 0.0f,
            float tiltZ = 0.0f, float yaw = 0.0f) {
    GameObject& go = assets_.prefabScene().CreateGameObject("Part", &root_->transform());
    go.transform().SetLocalPosition(at);
    // The parameters come as tiltX, tiltZ, yaw, while Euler takes x, y, z, so the last two change
    // places here.
    go.transform().SetLocalRotation(engine::Quat::Euler(tiltX, yaw, tiltZ));
    go.transform().SetLocalScale(size);
    go.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
    auto& r = go.AddComponent<engine::MeshRenderer>();
    // Parts share their material, so changing its colour recolours the parts that use it.
    r.sharedMaterials = {&mat};
  }

  const Shapes& s() const { return shapes_; }

 private:
  engine::AssetDb& assets_;
  Shapes shapes_;
  GameObject* root_ = nullptr;
  std::string name_;
};

void BuildDecorations(engine::AssetDb& assets) {
  DecorBuilder d(assets, MakeShapes(assets));
  const Shapes& s = d.s();

  // Lagoon: a leaning palm, a striped parasol.
  d.Begin("Palm");
  Material& bark = d.Mat("Bark", Hex(0xA07A4E));
  Material& frond = d.Mat("Frond", Hex(0x3FB44A));
  for (int i = 0; i < 4; ++i) {
    const float t = static_cast<float>(i);
    // Four segments 0.8 high stand 0.75 apart, so they overlap by 0.05 and leave no gaps. The x
    // offset grows with the square of the step (0, 0.036, 0.144, 0.324), which together with the
    // growing tilt bends the trunk.
    d.Part(*s.cylinder, bark, Vector3(0.12f * t * t * 0.3f, 0.75f * t, 0.0f),
           Vector3(0.34f - 0.03f * t, 0.8f, 0.34f - 0.03f * t), 0.0f, -4.0f - 3.0f * t);
  }
  for (int i = 0; i < 6; ++i) {
    // Six flattened spheres share one centre, turned 60 degrees from one to the next. Each is 2.2
    // long and so reaches 1.1 to both sides of the crown.
    d.Part(*s.sphere, frond, Vector3(0.5f, 3.05f, 0.0f), Vector3(2.2f, 0.16f, 0.6f), 0.0f, -18.0f,
           60.0f * static_cast<float>(i));
  }
  d.Part(*s.sphere, d.Mat("Coconut", Hex(0x6B4A2A)), Vector3(0.35f, 2.85f, 0.1f), Vector3(0.3f));
  d.Begin("Parasol");
  d.Part(*s.cylinder, d.Mat("Pole", Hex(0xF4F4F0)), Vector3(0.0f), Vector3(0.08f, 2.2f, 0.08f));
  d.Part(*s.cone, d.Mat("Canopy", Hex(0xFF5A5F)), Vector3(0.0f, 1.9f, 0.0f),
         Vector3(2.4f, 0.6f, 2.4f));
  d.Part(*s.sphere, d.Mat("Towel", Hex(0x2F9BFF)), Vector3(0.6f, 0.05f, 0.2f),
         Vector3(1.0f, 0.05f, 1.6f));

  // Harbour at sunset: a lighthouse, a stack of crates.
  d.Begin("Lighthouse");
  Material& white = d.Mat("White", Hex(0xF2EEE6));
  Material& red = d.Mat("Red", Hex(0xD23A32));
  for (int i = 0; i < 4; ++i) {
    const float w = 1.3f - 0.14f * static_cast<float>(i);
    // Rings one unit high, narrowing from 1.3 to 0.88 and alternating white and red. They end at
    // height 4.0, where the lamp stands; the lamp is 0.6 high, so the roof starts at 4.6.
    d.Part(*s.cylinder, i % 2 == 0 ? white : red, Vector3(0.0f, 1.0f * static_cast<float>(i), 0.0f),
           Vector3(w, 1.0f, w));
  }
  d.Part(*s.cylinder, d.Mat("Lamp", Hex(0xFFE08A), 1.6f), Vector3(0.0f, 4.0f, 0.0f),
         Vector3(0.7f, 0.6f, 0.7f));
  d.Part(*s.cone, red, Vector3(0.0f, 4.6f, 0.0f), Vector3(1.1f, 0.7f, 1.1f));
  d.Begin("Crates");
  Material& crate = d.Mat("Wood", Hex(0xB07A45));
  // Boxes are placed by their centre, so a height of half the size (0.45 for 0.9) puts a crate on
  // the ground.
  d.Part(*s.box, crate, Vector3(0.0f, 0.45f, 0.0f), Vector3(0.9f), 0.0f, 0.0f, 10.0f);
  d.Part(*s.box, crate, Vector3(0.95f, 0.4f, 0.2f), Vector3(0.8f), 0.0f, 0.0f, -15.0f);
  d.Part(*s.box, d.Mat("Dark", Hex(0x7A5230)), Vector3(0.4f, 1.25f, 0.1f), Vector3(0.75f), 0.0f,
         0.0f, 30.0f);
  d.Part(*s.cylinder, d.Mat("Barrel", Hex(0x3E6E8E)), Vector3(-0.9f, 0.0f, 0.3f),
         Vector3(0.7f, 1.0f, 0.7f));

  // Night: a lamp post with its lantern, a glowing stone lantern.
  d.Begin("LampPost");
  Material& iron = d.Mat("Iron", Hex(0x2A2E3A));
  Material& light = d.Mat("Light", Hex(0xFFD36B), 2.2f);
  d.Part(*s.cylinder, iron, Vector3(0.0f), Vector3(0.16f, 3.2f, 0.16f));
  d.Part(*s.box, iron, Vector3(0.35f, 3.15f, 0.0f), Vector3(0.8f, 0.08f, 0.08f));
  // The lantern spans heights 2.5 to 3.0, hanging from the arm near its outer end; its roof starts
  // at 3.0.
  d.Part(*s.box, light, Vector3(0.7f, 2.75f, 0.0f), Vector3(0.36f, 0.5f, 0.36f));
  d.Part(*s.cone, iron, Vector3(0.7f, 3.0f, 0.0f), Vector3(0.5f, 0.25f, 0.5f));
  d.Begin("Lantern");
  Material& stone = d.Mat("Stone", Hex(0x5C6270));
  d.Part(*s.cylinder, stone, Vector3(0.0f), Vector3(0.5f, 0.8f, 0.5f));
  // Centred at 1.15 and 0.7 high, the paper runs from the top of the base at 0.8 to 1.5, just
  // inside the roof that starts at 1.45.
  d.Part(*s.sphere, d.Mat("Paper", Hex(0xFF8A4C), 2.0f), Vector3(0.0f, 1.15f, 0.0f),
         Vector3(0.75f, 0.7f, 0.75f));
  d.Part(*s.cone, stone, Vector3(0.0f, 1.45f, 0.0f), Vector3(1.1f, 0.5f, 1.1f));

  // Autumn: a round tree in orange and red, a pumpkin.
  d.Begin("AutumnTree");
  d.Part(*s.cylinder, d.Mat("Trunk", Hex(0x6B4428)), Vector3(0.0f), Vector3(0.32f, 1.6f, 0.32f));
  d.Part(*s.sphere, d.Mat("Orange", Hex(0xE9782C)), Vector3(0.0f, 2.2f, 0.0f), Vector3(2.0f));
  d.Part(*s.sphere, d.Mat("Red", Hex(0xC2372B)), Vector3(0.6f, 2.7f, 0.3f), Vector3(1.3f));
  d.Part(*s.sphere, d.Mat("Gold", Hex(0xF2B33D)), Vector3(-0.5f, 2.8f, -0.2f), Vector3(1.2f));
  d.Begin("Pumpkin");
  d.Part(*s.sphere, d.Mat("Skin", Hex(0xF07F1E)), Vector3(0.0f, 0.45f, 0.0f),
         Vector3(1.2f, 0.9f, 1.2f));
  d.Part(*s.cylinder, d.Mat("Stem", Hex(0x4E6B2A)), Vector3(0.0f, 0.85f, 0.0f),
         Vector3(0.12f, 0.3f, 0.12f));
  d.Part(*s.sphere, d.Mat("Hay", Hex(0xE3C26A)), Vector3(1.0f, 0.3f, 0.4f),
         Vector3(1.0f, 0.6f, 0.8f));

  // Snow: a snowy pine, a snowman.
  d.Begin("SnowPine");
  d.Part(*s.cylinder, d.Mat("Trunk", Hex(0x5A3E2B)), Vector3(0.0f), Vector3(0.3f, 0.8f, 0.3f));
  Material& pine = d.Mat("Needles", Hex(0x1F5E45));
  Material& snow = d.Mat("Snow", Hex(0xF6FAFF));
  for (int i = 0; i < 3; ++i) {
    const float k = static_cast<float>(i);
    // Each tier is 1.4 high but the next starts 0.9 above it, so the tiers overlap by 0.5 while
    // their width falls from 2.2 to 1.65 to 1.1.
    d.Part(*s.cone, pine, Vector3(0.0f, 0.6f + 0.9f * k, 0.0f),
           Vector3(2.2f - 0.55f * k, 1.4f, 2.2f - 0.55f * k));
    d.Part(*s.cone, snow, Vector3(0.0f, 1.35f + 0.9f * k, 0.0f),
           Vector3(1.0f - 0.25f * k, 0.65f, 1.0f - 0.25f * k));
  }
  d.Begin("Snowman");
  Material& flake = d.Mat("Snow", Hex(0xFAFCFF));
  d.Part(*s.sphere, flake, Vector3(0.0f, 0.5f, 0.0f), Vector3(1.1f));
  d.Part(*s.sphere, flake, Vector3(0.0f, 1.25f, 0.0f), Vector3(0.8f));
  d.Part(*s.sphere, flake, Vector3(0.0f, 1.85f, 0.0f), Vector3(0.55f));
  // Tilted 90 degrees about x, the cone points along +z. Its base at 0.22 lies inside the head,
  // whose radius is 0.275, so the nose has no visible gap.
  d.Part(*s.cone, d.Mat("Carrot", Hex(0xFF7A1A)), Vector3(0.0f, 1.85f, 0.22f),
         Vector3(0.12f, 0.35f, 0.12f), 90.0f);
  d.Part(*s.cylinder, d.Mat("Hat", Hex(0x22242C)), Vector3(0.0f, 2.05f, 0.0f),
         Vector3(0.4f, 0.4f, 0.4f));

  // Desert: a cactus, sandstone rocks.
  d.Begin("Cactus");
  Material& cactus = d.Mat("Green", Hex(0x4E9A48));
  d.Part(*s.capsule, cactus, Vector3(0.0f, 1.3f, 0.0f), Vector3(0.6f, 1.3f, 0.6f));
  // An arm is two capsules: one leaning outwards by 60 degrees and an upright one at its outer
  // end. A negative tilt about z leans towards +x.
  d.Part(*s.capsule, cactus, Vector3(0.55f, 1.5f, 0.0f), Vector3(0.36f, 0.4f, 0.36f), 0.0f, -60.0f);
  d.Part(*s.capsule, cactus, Vector3(0.75f, 1.95f, 0.0f), Vector3(0.34f, 0.4f, 0.34f));
  d.Part(*s.capsule, cactus, Vector3(-0.5f, 1.1f, 0.0f), Vector3(0.32f, 0.35f, 0.32f), 0.0f, 60.0f);
  d.Part(*s.capsule, cactus, Vector3(-0.68f, 1.5f, 0.0f), Vector3(0.3f, 0.35f, 0.3f));
  d.Part(*s.sphere, d.Mat("Flower", Hex(0xFF5C8A)), Vector3(0.0f, 2.65f, 0.0f), Vector3(0.28f));
  d.Begin("Rocks");
  Material& sandstone = d.Mat("Sandstone", Hex(0xC9824E));
  d.Part(*s.sphere, sandstone, Vector3(0.0f, 0.5f, 0.0f), Vector3(1.6f, 1.1f, 1.3f));
  d.Part(*s.sphere, d.Mat("Light", Hex(0xE0A66A)), Vector3(0.9f, 0.3f, 0.5f),
         Vector3(0.9f, 0.7f, 0.8f));
  d.Part(*s.box, sandstone, Vector3(-0.8f, 0.6f, -0.2f), Vector3(0.7f, 1.2f, 0.7f), 8.0f);

  // Candy: a lollipop, gumdrops.
  d.Begin("Lollipop");
  d.Part(*s.cylinder, d.Mat("Stick", Hex(0xFFF4E8)), Vector3(0.0f), Vector3(0.14f, 2.4f, 0.14f));
  // The tilt lays the cylinder's axis along z, making a disc. The pink, white and mint discs start
  // at z -0.1, -0.16 and -0.2 and get smaller, so from the -z side they show as rings.
  d.Part(*s.cylinder, d.Mat("Pink", Hex(0xFF6FB5)), Vector3(0.0f, 2.9f, -0.1f),
         Vector3(1.7f, 0.25f, 1.7f), 90.0f);
  d.Part(*s.cylinder, d.Mat("White", Hex(0xFFFFFF)), Vector3(0.0f, 2.9f, -0.16f),
         Vector3(1.0f, 0.27f, 1.0f), 90.0f);
  d.Part(*s.cylinder, d.Mat("Mint", Hex(0x6FE3C8)), Vector3(0.0f, 2.9f, -0.2f),
         Vector3(0.45f, 0.3f, 0.45f), 90.0f);
  d.Begin("Gumdrops");
  d.Part(*s.cone, d.Mat("Lemon", Hex(0xFFE14D)), Vector3(0.0f), Vector3(1.0f, 0.9f, 1.0f));
  d.Part(*s.cone, d.Mat("Berry", Hex(0xB05CFF)), Vector3(0.9f, 0.0f, 0.3f),
         Vector3(0.8f, 0.7f, 0.8f));
  d.Part(*s.sphere, d.Mat("Cherry", Hex(0xF0304A)), Vector3(-0.7f, 0.35f, 0.2f), Vector3(0.7f));

  // Volcano: a basalt spire with a glowing crown, glowing rocks.
  d.Begin("BasaltSpire");
  Material& basalt = d.Mat("Basalt", Hex(0x2B2424));
  Material& lava = d.Mat("Lava", Hex(0xFF6A1A), 2.4f);
  d.Part(*s.cone, basalt, Vector3(0.0f), Vector3(2.2f, 3.6f, 2.0f));
  // The glowing ball is centred 0.3 below the spire's tip at 3.6, where the cone is narrower than
  // the ball, so it shows all round.
  d.Part(*s.sphere, lava, Vector3(0.0f, 3.3f, 0.0f), Vector3(0.55f, 0.4f, 0.55f));
  d.Part(*s.cone, basalt, Vector3(0.9f, 0.0f, 0.4f), Vector3(1.0f, 1.6f, 1.0f));
  d.Begin("EmberRocks");
  Material& rock = d.Mat("Rock", Hex(0x3A302C));
  d.Part(*s.sphere, rock, Vector3(0.0f, 0.4f, 0.0f), Vector3(1.3f, 0.9f, 1.1f));
  d.Part(*s.sphere, d.Mat("Glow", Hex(0xFF8A2A), 2.0f), Vector3(0.25f, 0.75f, 0.2f),
         Vector3(0.5f, 0.3f, 0.5f));
  d.Part(*s.sphere, rock, Vector3(0.9f, 0.3f, 0.4f), Vector3(0.8f, 0.6f, 0.7f));
}

}  // namespace

void BuildAmbianceAssets(engine::AssetDb& assets) {
  // Ground textures, white-ish so an ambiance's colour tints them.
  Texture(assets, "Ambiance/Tex/Sand", tf::Tiles(256, 4, Hex(0xFFF1DA), Hex(0xE8CFAE), 0.05f, 3));
  Texture(assets, "Ambiance/Tex/Boards", tf::WoodGrain(128, 128, Hex(0xFFF4E6), Hex(0xD2B494), 5));
  Texture(assets, "Ambiance/Tex/Cobbles",
          tf::Tiles(256, 6, Hex(0xE4E8F2), Hex(0x8C92A6), 0.14f, 9));
  Texture(assets, "Ambiance/Tex/Leaves", tf::Noise(256, 8, Hex(0xFFFFFF), Hex(0xC8A070), 4));
  Texture(assets, "Ambiance/Tex/Snow", tf::Noise(256, 6, Hex(0xFFFFFF), Hex(0xD6E4F4), 6));
  Texture(assets, "Ambiance/Tex/Dunes", tf::Noise(256, 4, Hex(0xFFFFFF), Hex(0xE6C8A0), 8));
  Texture(assets, "Ambiance/Tex/Candy", tf::Checker(64, 8, Hex(0xFFFFFF), Hex(0xFFC4E2)));
  Texture(assets, "Ambiance/Tex/Basalt", tf::Noise(256, 8, Hex(0xFFFFFF), Hex(0x806060), 12));

  // The ambient particles drifting around the camera.
  auto motes = std::make_unique<Material>("Course/Motes", "Particles/Alpha Blended");
  // The texture goes into the database first, since the material keeps a pointer to it.
  auto& soft = assets.Add("Course/MoteTex", tf::SoftCircle(32, 0.2f));
  motes->SetMainTexture(&soft);
  // The local pointer is empty after the move; the particle system below needs the reference that
  // Add returns.
  Material& moteMat = assets.Add("Course/Motes", std::move(motes));
  {
    // Snow, embers, fireflies or petals by the ambiance's colour, drifting around the view
    // (the template goes under the camera).
    GameObject& air = assets.CreatePrefab("AmbientMotes");
    air.transform().SetLocalPosition(Vector3(0.0f, -4.0f, 14.0f));
    auto& ps = air.AddComponent<engine::ParticleSystem>();
    ps.material = &moteMat;
    ps.shape = engine::ParticleSystemShapeType::Box;
    // Around the local position above, this box reaches from 1 to 27 units ahead of the camera and
    // from 9 below it to 1 above.
    ps.shapeBoxSize = Vector3(26.0f, 10.0f, 26.0f);
    ps.randomizeDirection = 1.0f;
    // In world space, motes already in the air stay where they are when the camera moves instead
    // of travelling with it.
    ps.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // 18 a second living 4 to 7 seconds gives about 100 motes at a time and at most some 126,
    // below the limit of 200.
    ps.rateOverTime = 18.0f;
    // Starts as if the system had been running for a while, so the air is not empty at first.
    ps.prewarm = true;
    ps.startLifetime = {4.0f, 7.0f};
    ps.startSpeed = {0.2f, 0.6f};
    ps.startSize = {0.12f, 0.3f};
    ps.gravityModifier = 0.015f;
    // Alpha goes to zero by the end of a mote's life, so it fades out instead of vanishing.
    ps.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps.maxParticles = 200;
    air.AddComponent<AmbiantParticleColor>().id = "motes";
  }

  BuildDecorations(assets);
}

namespace {

// A small picture of the ambiance: its sky over its water and its ground.
std::unique_ptr<engine::Texture2D> Thumb(const AmbianceSkyDef& sky, const Color& water,
                                         const Color& ground) {
  constexpr int kSize = 128;
  // The lambda captures by value, so it holds its own copies of the sky, water and ground colours.
  return engine::Texture2D::Generated(kSize, kSize, "Thumb", [=](engine::Texture2D& tex) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // The half added to the index samples pixel centres, which keeps the disc symmetric: u
        // runs from 0.004 to 0.996.
        const float u = (static_cast<float>(x) + 0.5f) / kSize;
        const float v = (static_cast<float>(y) + 0.5f) / kSize;
        // A disc with a soft rim, so it reads as a badge on any panel.
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 0.5f) {
          tex.SetPixel(x, y, Color::clear);
          continue;
        }
        Color c;
        // The shoreline waves between 0.29 and 0.39, staying under the horizon at 0.42, so a band
        // of water remains across the picture.
        const float shore = 0.34f + 0.05f * std::sin(u * 9.0f);
        if (v > 0.42f) {
          // Blends from the horizon colour at v 0.42 to the top colour at v 1; v 0.71 is halfway.
          c = Color::Lerp(sky.horizon, sky.top, engine::Mathf::Clamp01((v - 0.42f) / 0.58f));
        } else if (v > shore) {
          c = Color(water.r, water.g, water.b, 1.0f);
        } else {
          c = ground;
        }
        if (r > 0.46f) c = Color::Lerp(c, Color(1, 1, 1, 1), 0.85f);  // the rim
        // Alpha drops from 1 to 0 across the outermost pixel: half a pixel inside the edge it is
        // 0.5. This smooths the outline.
        c.a = engine::Mathf::Clamp01((0.5f - r) * kSize);
        tex.SetPixel(x, y, c);
      }
    }
  });
}

}  // namespace

// Returns how many ambiances had at least one sky face filled in. A new thumbnail alone does not
// count, and a second run finds the faces set and adds nothing for them.
int BuildAmbianceSkies(engine::AssetDb& assets) {
  int made = 0;
  for (AmbianceDef* amb : assets.FindAll<AmbianceDef>()) {
    const std::string base = "Ambiance/" + amb->name() + "/";
    // The order must match kFaces and the result of SkyFaces, because one index is used for the
    // three of them.
    engine::Ref<engine::Texture2D>* faces[] = {&amb->skyFront, &amb->skyBack, &amb->skyLeft,
                                               &amb->skyRight, &amb->skyUp,   &amb->skyDown};
    const bool anyMissing =
        std::any_of(std::begin(faces), std::end(faces), [](auto* f) { return !*f; });
    if (anyMissing) {
      tf::SkyColors colors;
      colors.top = amb->sky.top;
      colors.horizon = amb->sky.horizon;
      colors.bottom = amb->sky.bottom;
      colors.clouds = amb->sky.clouds;
      colors.cloudCover = amb->sky.cloudCover;
      colors.stars = amb->sky.stars;
      // The whole set is generated even when one face is missing. Faces that exist keep their
      // texture, and the generated ones for those places are dropped.
      auto generated = tf::SkyFaces(256, colors, static_cast<uint32_t>(amb->sky.seed));
      static const char* kFaces[6] = {"Front", "Back", "Left", "Right", "Up", "Down"};
      for (int i = 0; i < 6; ++i) {
        if (*faces[i]) continue;
        const std::string name = base + "Sky" + kFaces[i];
        generated[i]->SetName(name);
        *faces[i] = &assets.Add(name, std::move(generated[i]));
      }
      ++made;
    }
    if (!amb->thumb) {
      // An ambiance may lack these special colours; the thumbnail then uses the fixed blue and
      // sand tones below.
      const SpecialColorDef* water = amb->GetSpecialColor("water");
      const SpecialColorDef* ground = amb->GetSpecialColor("ground");
      auto& tex =
          assets.Add(base + "ThumbTex", Thumb(amb->sky, water ? water->color : Hex(0x3A8CE0),
                                              ground ? ground->color : Hex(0xF0D8A8)));
      // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
      tex.wrapMode = engine::TextureWrapMode::Clamp;
      amb->thumb = &assets.Add(base + "Thumb", engine::Sprite::Create(tex));
    }
  }
  return made;
}

}  // namespace game
