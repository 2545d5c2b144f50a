// The ambiance controller and its followers on small hand-made ambiances: the level rotation,
// the fire and forced variants, the shared materials recoloured in place with their mirrored
// copies, and what hides, spawns and recolours particles on a change.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AmbianceHide.h"
#include "game/meta/AmbiancePrefabSpawner.h"
#include "game/meta/AmbianceSpecialColor.h"
#include "game/meta/AmbianceSpecialColorArray.h"
#include "game/meta/AmbiantParticleColor.h"
#include "game/scene/MainScene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::Material;
using game::AmbianceController;
using game::AmbianceDef;
using game::AmbiancesDef;

// Fixture with a flippable ground, a non-flippable water and a sky material, all held by the asset
// database. The raw pointers below only borrow them. The rotation list starts empty, so each test
// fills it before it makes a controller.
class AmbianceTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    ground = &Add<Material>("Ground", std::make_unique<Material>("Ground", "Lit"));
    groundTex = &Add<engine::Texture2D>("GroundTex", engine::Texture2D::Solid(Color::white));
    ground->SetMainTexture(groundTex);
    // An uneven scale lets a test recognise the mirrored copy, which is expected to read (3, -2).
    ground->SetMainTextureScale({3.0f, 2.0f});
    water = &Add<Material>("Water", std::make_unique<Material>("Water", "Lit/Water"));
    sky = &Add<Material>("Sky", std::make_unique<Material>("Sky", "Skybox/6 Sided"));
    def = &Add<AmbiancesDef>("Ambiances", std::make_unique<AmbiancesDef>());
    // The last field says whether the material also gets a mirrored copy under the id with "_f"
    // added. Ground does and water does not, so both paths can be tested.
    def->specialsMatRef = {{"ground", ground, true}, {"water", water, false}};
  }

  // The asset database takes ownership, and the returned reference is what tests use to edit the
  // asset afterwards.
  template <class T>
  T& Add(const std::string& name, std::unique_ptr<T> asset) {
    return engine_.assets().Add<T>(name, std::move(asset));
  }

  // An ambiance whose ground and water take `tint`.
  AmbianceDef& Ambiance(const std::string& name, const Color& tint, std::string group = "") {
    auto a = std::make_unique<AmbianceDef>();
    a->SetName(name);
    a->fogColor = tint;
    a->group = std::move(group);
    // The order matters to the tests: ground is entry 0 and water entry 1, and an entry pushed
    // later lands at index 2.
    a->specialColors = {{"ground", tint, Color::clear, Color::black, {}},
                        {"water", tint, Color::clear, Color::black, {}}};
    // The ambiance only refers to its sky texture, so the fixture keeps it alive. When the vector
    // grows it moves the owning pointers and not the textures, so earlier references stay valid.
    skyTextures.push_back(engine::Texture2D::Solid(tint, name + "Sky"));
    a->skyFront = skyTextures.back().get();
    return Add<AmbianceDef>(name, std::move(a));
  }

  // Ambiances A0..A(n-1), tinted by index.
  void Rotation(int n) {
    // Clearing first lets one test build a second rotation of another size, as the level rotation
    // test does when it goes from four ambiances to three.
    def->ambiances.clear();
    // The red channel is a tenth of the index, so A0 is black and A1 is (0.1, 0, 0), the colour
    // several tests look for.
    for (int i = 0; i < n; ++i)
      def->ambiances.emplace_back(
          &Ambiance("A" + std::to_string(i), Color(0.1f * static_cast<float>(i), 0, 0)));
  }

  AmbianceController& Controller(int levelsPerAmbiance) {
    engine::GameObject& go = scene().CreateGameObject("Ambiance");
    // The object stays inactive until its fields are set, so the controller wakes with its
    // definition and sky reference in place. Tests may therefore ask for the shared materials
    // before they set a level.
    go.SetActive(false);
    auto& c = go.AddComponent<AmbianceController>();
    c.ambiancesDef = def;
    c.skyMatRef = sky;
    c.changeAmbianceSectionCount = levelsPerAmbiance;
    go.SetActive(true);
    return c;
  }

  // A renderer with `slots` materials, all the reference ground.
  engine::MeshRenderer& Renderer(int slots = 1) {
    engine::GameObject& go = scene().CreateGameObject("Themed");
    auto& r = go.AddComponent<engine::MeshRenderer>();
    // Every slot starts with the reference ground, so a slot that no follower has touched can be
    // told from a replaced one by comparing pointers.
    r.sharedMaterials.assign(static_cast<std::size_t>(slots), ground);
    return r;
  }

  Material* ground = nullptr;
  engine::Texture2D* groundTex = nullptr;
  Material* water = nullptr;
  Material* sky = nullptr;
  AmbiancesDef* def = nullptr;
  // Owns the sky textures that the ambiances refer to. It is a fixture member so that they last
  // for the whole test.
  std::vector<std::unique_ptr<engine::Texture2D>> skyTextures;
};

TEST_F(AmbianceTest, LevelsRotateThroughTheListNLevelsPerAmbiance) {
  // Levels 0..40 with 3 levels per ambiance and 4 ambiances: 0-2 the first, 3-5 the second,
  // 9-11 the fourth, 12-14 the first again, and so on.
  Rotation(4);
  AmbianceController& c = Controller(3);
  for (int32_t level = 0; level <= 40; ++level) {
    // A warm-up on each pass forces the ambiance to be applied, even where the level stays inside
    // the same cycle.
    c.SetLevelIdx(level, false, true);
    // The cycle number is not wrapped, while the real index is the cycle modulo the list size.
    // Level 10 gives cycle 3 and real index 3, and level 12 gives cycle 4 and real index 0.
    const int32_t cycle = level / 3;
    EXPECT_EQ(c.CurrentLevelIdx(), level);
    EXPECT_EQ(c.CurrentAmbianceIdx(), cycle) << "level " << level;
    EXPECT_EQ(c.CurrentAmbianceRealIdx(), cycle % 4) << "level " << level;
    EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[static_cast<std::size_t>(cycle % 4)].Get())
        << "level " << level;
  }
  // One level per ambiance and three ambiances: levels 0, 1, 2, 3 show 0, 1, 2, 0.
  Rotation(3);
  // The count is changed on the live controller, and the next SetLevelIdx is expected to use both
  // it and the shorter list.
  c.changeAmbianceSectionCount = 1;
  const int expected[] = {0, 1, 2, 0};
  for (int32_t level = 0; level < 4; ++level) {
    c.SetLevelIdx(level, false, true);
    EXPECT_EQ(c.CurrentAmbianceRealIdx(), expected[level]);
  }
  // Level 3 shows ambiance 0 again, yet the unwrapped index goes on to 3.
  EXPECT_EQ(c.CurrentAmbianceIdx(), 3);
}

TEST_F(AmbianceTest, NegativeLevelsContinueTheCycleBackwards) {
  Rotation(4);
  AmbianceController& c = Controller(3);
  struct Case {
    int32_t level, cycle, real;
  };
  // The expected values need division that rounds down and a remainder that is never negative,
  // unlike the C++ operators. Level -4 is in cycle -2, and -2 wraps to 2 in a list of four. With
  // plain division -1 / 3 would be 0 and level -1 would share the first cycle.
  for (const Case& k :
       {Case{-1, -1, 3}, Case{-3, -1, 3}, Case{-4, -2, 2}, Case{-12, -4, 0}, Case{-13, -5, 3}}) {
    c.SetLevelIdx(k.level, false, true);
    EXPECT_EQ(c.CurrentAmbianceIdx(), k.cycle) << "level " << k.level;
    EXPECT_EQ(c.CurrentAmbianceRealIdx(), k.real) << "level " << k.level;
    EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[static_cast<std::size_t>(k.real)].Get());
  }
}

TEST_F(AmbianceTest, NoLevelsPerAmbianceOrNoAmbianceIsAnErrorNotADivisionByZero) {
  Rotation(2);
  // The count is a divisor, so zero has to be caught before the rotation is worked out. The
  // expected result is an error, no current ambiance and no change event.
  AmbianceController& c = Controller(0);
  int changes = 0;
  c.OnAmbianceChange.AddListener([&] { ++changes; });
  c.SetLevelIdx(5, false, true);
  EXPECT_EQ(c.CurrentAmbiance(), nullptr);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "0 levels per ambiance"));
  // This is the definition's own count, which Validate reads further down. The controller's count
  // is set to 2, so the next SetLevelIdx can fail only because the list is empty.
  def->changeAmbianceSectionCount = 0;
  def->ambiances.clear();
  c.changeAmbianceSectionCount = 2;
  c.SetLevelIdx(6, false, true);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "has 0 ambiances"));
  // The content check names both problems.
  const auto problems = def->Validate();
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Text(),
            "Ambiances: /ambiances: expected at least one ambiance in the rotation, got an empty "
            "list");
  EXPECT_EQ(problems[1].Text(),
            "Ambiances: /changeAmbianceSectionCount: expected a number of levels per ambiance >= "
            "1, got 0");
}

TEST_F(AmbianceTest, TheSameLevelWithoutReloadChangesNothing) {
  Rotation(2);
  AmbianceController& c = Controller(1);
  int changes = 0;
  c.OnAmbianceChange.AddListener([&] { ++changes; });
  c.SetLevelIdx(0, false, true);
  // With the warm-up flag off, a repeated level is dropped before any listener hears of it, so the
  // count stays at 1.
  c.SetLevelIdx(0, false, false);
  EXPECT_EQ(changes, 1);
  c.SetLevelIdx(0, false, true);  // a warm-up always reloads
  EXPECT_EQ(changes, 2);
  // A different level needs no warm-up flag to be applied.
  c.SetLevelIdx(1, false, false);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[1].Get());
}

TEST_F(AmbianceTest, SharedMaterialsAreRecolouredInPlaceAndTheSkyAndFogFollow) {
  Rotation(2);
  AmbianceController& c = Controller(1);
  // No level has been set yet: the copies already exist once the controller has woken.
  Material* shared = c.GetSpecialMat("ground", false);
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(shared, ground);  // a private copy, never the reference
  // The copy is named after the reference material and the special id, joined by an underscore.
  EXPECT_EQ(shared->name(), "Ground_ground");
  ASSERT_NE(c.GetSpecialMat("ground_f", false), nullptr);
  // The mirrored copy keeps the x scale and negates y, so (3, 2) becomes (3, -2).
  EXPECT_EQ(c.GetSpecialMat("ground_f", false)->mainTextureScale(), engine::Vector2(3.0f, -2.0f));
  EXPECT_EQ(c.GetSpecialMat("water_f", false), nullptr);  // not flippable
  // The scene's skybox is the controller's own sky material, so changing the textures on that
  // material is enough to change the sky.
  EXPECT_EQ(engine::RenderSettings::Of(scene()).skybox.Get(), c.SkyMat());

  c.SetLevelIdx(1, false, true);
  // The pointer must stay the same across ambiances. Renderers that already hold the material then
  // show the new colour without being assigned again.
  EXPECT_EQ(c.GetSpecialMat("ground", false), shared);
  EXPECT_EQ(shared->color(), Color(0.1f, 0, 0));
  EXPECT_EQ(c.GetSpecialMat("ground_f", false)->color(), Color(0.1f, 0, 0));
  EXPECT_EQ(ground->color(), Color::white);  // the reference is untouched
  EXPECT_EQ(engine::RenderSettings::Of(scene()).fogColor, Color(0.1f, 0, 0));
  EXPECT_EQ(c.SkyMat()->GetTexture("_FrontTex"), def->ambiances[1]->skyFront.Get());
  EXPECT_TRUE(shared->IsKeywordEnabled("_EMISSION"));
}

TEST_F(AmbianceTest, AColourWithoutTextureRestoresTheReferenceTexture) {
  auto& other = Add<engine::Texture2D>("Other", engine::Texture2D::Solid(Color::red));
  AmbianceDef& textured = Ambiance("Textured", Color::white);
  // Entry 0 is the ground. The second ambiance leaves its ground texture unset.
  textured.specialColors[0].texture = &other;
  AmbianceDef& plain = Ambiance("Plain", Color::white);
  def->ambiances = {&textured, &plain};
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  EXPECT_EQ(c.GetSpecialMat("ground", false)->mainTexture(), &other);
  c.SetLevelIdx(1, false, true);
  // The shared copy outlives each ambiance, so a missing texture has to be put back to the
  // reference one. Otherwise the ground would go on wearing the texture of the ambiance before.
  EXPECT_EQ(c.GetSpecialMat("ground", false)->mainTexture(), groundTex);
  EXPECT_EQ(c.GetSpecialMat("ground_f", false)->mainTexture(), groundTex);
}

TEST_F(AmbianceTest, TheFireVariantRecoloursButKeepsTheBaseSky) {
  Rotation(1);
  // Fire is not in the rotation and is reached only through the base ambiance's fireAmbiance.
  AmbianceDef& fire = Ambiance("Fire", Color::red);
  fire.hiddenElementsIds = {"boat"};
  def->ambiances[0]->fireAmbiance = &fire;
  AmbianceController& c = Controller(1);
  auto& hidden = Renderer();
  hidden.gameObject().AddComponent<game::AmbianceHide>().id = "boat";
  c.SetLevelIdx(0, false, true);
  // A frame passes so that the follower can start. The base ambiance does not list "boat", so the
  // renderer stays on.
  Step();
  EXPECT_TRUE(hidden.enabled());
  c.TryAmbiance(def->ambiances[0].Get(), true);
  // The base remains the current ambiance while the variant is the one in use. Colours and hidden
  // ids come from the variant, and the sky textures still come from the base.
  EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[0].Get());
  EXPECT_EQ(c.CurrentAmbianceToUse(), &fire);
  EXPECT_EQ(c.GetSpecialMat("ground", false)->color(), Color::red);
  EXPECT_EQ(c.SkyMat()->GetTexture("_FrontTex"), def->ambiances[0]->skyFront.Get());
  EXPECT_FALSE(hidden.enabled());
  // A new camera applies the ambiance again with the fire state last given to SetLevelIdx.
  c.UpdateCameraAmbiance(nullptr);
  // TryAmbiance was given fire, but SetLevelIdx last said no fire. The base therefore returns, and
  // the renderer that only Fire hides is shown again.
  EXPECT_EQ(c.CurrentAmbianceToUse(), def->ambiances[0].Get());
  EXPECT_TRUE(hidden.enabled());
  // This time the fire state comes through SetLevelIdx, so it survives the next camera update.
  c.SetLevelIdx(0, true, true);
  EXPECT_EQ(c.CurrentAmbianceToUse(), &fire);
  c.UpdateCameraAmbiance(nullptr);
  EXPECT_EQ(c.CurrentAmbianceToUse(), &fire);
}

TEST_F(AmbianceTest, AForcedAmbianceHoldsUntilItIsCleared) {
  Rotation(3);
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(1, false, true);
  c.ForceAmbiance(def->ambiances[2].Get());
  EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[2].Get());
  // While an ambiance is forced, the new level is remembered but not shown, and the real index
  // stays at 1 from the level before.
  c.SetLevelIdx(0, false, true);
  EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[2].Get());
  EXPECT_EQ(c.CurrentAmbianceRealIdx(), 1);  // the indices keep their last rotation values
  // Null lifts the force and applies the last level asked for, which is 0, not level 1 that was
  // showing before the force.
  c.ForceAmbiance(nullptr);
  EXPECT_EQ(c.CurrentAmbiance(), def->ambiances[0].Get());
}

TEST_F(AmbianceTest, FollowersPutTheSharedMaterialsOnTheirRenderers) {
  Rotation(1);
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  // Set before the followers exist, so they meet the flipped state when they first apply.
  c.Flip = true;
  auto& flipping = Renderer(2);
  auto& single = flipping.gameObject().AddComponent<game::AmbianceSpecialColor>();
  single.id = "ground";
  // Only the second slot belongs to this follower, and slot 0 must keep its reference material.
  single.matIdx = 1;
  single.allowFlip = true;
  auto& noVariant = Renderer();
  auto& waterFollower = noVariant.gameObject().AddComponent<game::AmbianceSpecialColor>();
  waterFollower.id = "water";
  // Water allows the flip but has no mirrored copy, so the follower is expected to fall back to
  // the plain shared material.
  waterFollower.allowFlip = true;
  auto& array = Renderer(2);
  // Each override holds a slot and then a special id. They are listed with slot 1 first to show
  // that the slot number decides, not the position in the list.
  game::MaterialOverride a{1, "ground"}, b{0, "water"};
  array.gameObject().AddComponent<game::AmbianceSpecialColorArray>().ids = {a, b};
  Step();
  EXPECT_EQ(flipping.sharedMaterials[0].Get(), ground);
  EXPECT_EQ(flipping.sharedMaterials[1].Get(), c.GetSpecialMat("ground_f", false));
  EXPECT_EQ(noVariant.sharedMaterials[0].Get(), c.GetSpecialMat("water", false));
  // The array never takes the mirrored variant.
  EXPECT_EQ(array.sharedMaterials[1].Get(), c.GetSpecialMat("ground", false));
  EXPECT_EQ(array.sharedMaterials[0].Get(), c.GetSpecialMat("water", false));
}

TEST_F(AmbianceTest, ArrayOverridesReportMissingMaterialsAndSlots) {
  Rotation(1);
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  auto& missing = Renderer(2);
  // The valid entry comes before the unknown one, so a follower that wrote slots as it went would
  // leave slot 0 changed.
  game::MaterialOverride first{0, "water"}, unknown{1, "lava"};
  auto& m = missing.gameObject().AddComponent<game::AmbianceSpecialColorArray>();
  m.ids = {first, unknown};
  // With autoApply off, the explicit Apply below is the call under test.
  m.autoApply = false;
  auto& past = Renderer(1);
  // Slot 3 does not exist on a renderer with one material, whose highest index is 0. The valid
  // entry comes after it, to show that the loop goes on.
  game::MaterialOverride tooFar{3, "water"}, ok{0, "ground"};
  auto& p = past.gameObject().AddComponent<game::AmbianceSpecialColorArray>();
  p.ids = {tooFar, ok};
  p.autoApply = false;
  m.Apply();
  p.Apply();
  // A missing material stops at once and leaves the renderer as it was, even the slot before.
  EXPECT_EQ(missing.sharedMaterials[0].Get(), ground);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "AmbianceSpecialColorArray failed to find special material id lava"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "AmbianceSpecialColorArray failed to set material at index 3, "
                            "renderer max index is 0"));
  // A slot out of range is only skipped and the remaining overrides still apply, unlike a missing
  // material, which stops the whole call.
  EXPECT_EQ(past.sharedMaterials[0].Get(), c.GetSpecialMat("ground", false));
}

TEST_F(AmbianceTest, UndefinedSpecialMaterialsAreReported) {
  AmbianceDef& odd = Ambiance("Odd", Color::white);
  // This becomes entry 2 after ground and water, which is where the index in the validation path
  // below comes from.
  odd.specialColors.push_back({"lava", Color::red, Color::clear, Color::black, {}});
  def->ambiances = {&odd};
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "Ambiance Odd is trying to set undefined special material lava. Please "
                            "check ambiance or define it in AmbianceController "));
  auto& r = Renderer();
  r.gameObject().AddComponent<game::AmbianceSpecialColor>().id = "lava";
  Step();
  // A follower that finds no material leaves its renderer as it was.
  EXPECT_EQ(r.sharedMaterials[0].Get(), ground);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "AmbianceSpecialColor failed to find special material id lava"));
  const auto problems = def->Validate();
  ASSERT_EQ(problems.size(), 1u);
  // The problem names the ambiance that holds the bad id, not the list it was found through.
  EXPECT_EQ(problems[0].in, &odd);
  EXPECT_EQ(problems[0].path, "/specialColors/2/id");
}

TEST_F(AmbianceTest, DebugColoursOverrideMaterialsAndSky) {
  Rotation(1);
  AmbianceController& c = Controller(1);
  // Debug colours are keyed by special material id, with one extra key for the sky. They are set
  // before the level because they take effect when an ambiance is applied.
  c.debugColors["ground"] = Color::green;
  c.debugColors["debug_sky_color"] = Color::blue;
  c.SetLevelIdx(0, false, true);
  Material& m = *c.GetSpecialMat("ground", false);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::green);
  // The texture is removed along with the recolouring, so that it does not cover the debug colour.
  // The sky's front texture goes for the same reason.
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(c.SkyMat()->GetColor("_SkyColor2"), Color::blue);
  EXPECT_EQ(c.SkyMat()->GetTexture("_FrontTex"), nullptr);
}

TEST_F(AmbianceTest, DecorSpotsSpawnEachAmbiancesDecorationAndKeepItWhenNoneIsGiven) {
  engine::GameObject& palmRoot = engine_.assets().CreatePrefab("Palm");
  engine::GameObject& pineRoot = engine_.assets().CreatePrefab("Pine");
  AmbianceDef& lagoon = Ambiance("Lagoon", Color::white);
  // The two vectors bound the local position: here x may fall anywhere from -1 to 1. Snow uses the
  // same point for both, so its position can be checked exactly.
  lagoon.specialPrefabs = {{"decor", &palmRoot.transform(), {-1, 0, 0}, {1, 0, 0}}};
  AmbianceDef& snow = Ambiance("Snow", Color::white);
  snow.specialPrefabs = {{"decor", &pineRoot.transform(), {0, 0, 2}, {0, 0, 2}}};
  AmbianceDef& bare = Ambiance("Bare", Color::white);
  def->ambiances = {&lagoon, &snow, &bare};
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  engine::GameObject& spot = scene().CreateGameObject("Spot");
  spot.SetActive(false);
  auto& spawner = spot.AddComponent<game::AmbiancePrefabSpawner>();
  spawner.prefabId = "decor";
  // Automatic spawning is off, so the instance found below must come from the spawner handling the
  // current ambiance when it wakes.
  spawner.autoSpawn = false;
  spot.SetActive(true);  // handles the current ambiance at once
  ASSERT_TRUE(spawner.instance);
  EXPECT_EQ(spawner.SpawnedFrom(), &palmRoot.transform());
  const float x = spawner.instance->localPosition().x;
  EXPECT_GE(x, -1.0f);
  EXPECT_LE(x, 1.0f);
  // Kept to compare identity: the same pointer later means that nothing was destroyed and spawned
  // again.
  engine::Transform* palm = spawner.instance.Get();
  c.SetLevelIdx(0, false, true);  // the same template: nothing respawns
  EXPECT_EQ(spawner.instance.Get(), palm);
  c.SetLevelIdx(1, false, true);
  ASSERT_TRUE(spawner.instance);
  EXPECT_EQ(spawner.SpawnedFrom(), &pineRoot.transform());
  EXPECT_EQ(spawner.instance->localPosition(), engine::Vector3(0, 0, 2));
  // The frame lets the removal of the old decoration finish before the children are counted.
  Step();
  EXPECT_EQ(spot.transform().childCount(), 1);  // the palm is gone
  engine::Transform* pine = spawner.instance.Get();
  c.SetLevelIdx(2, false, true);  // lists no decoration for the spot
  EXPECT_EQ(spawner.instance.Get(), pine);
}

TEST_F(AmbianceTest, ParticlesTakeTheBaseAmbiancesColourAndFollowChanges) {
  Rotation(2);
  // Entry 1 is water. Yellow differs from the base's black ground and from the red of the fire
  // variant, so the source of the particle colour is clear.
  def->ambiances[0]->specialColors[1].color = Color::yellow;
  AmbianceDef& fire = Ambiance("Fire", Color::red);
  def->ambiances[0]->fireAmbiance = &fire;
  AmbianceController& c = Controller(1);
  c.SetLevelIdx(0, false, true);
  engine::GameObject& go = scene().CreateGameObject("Motes");
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  go.AddComponent<game::AmbiantParticleColor>().id = "water";
  Step();
  EXPECT_EQ(ps.startColor, Color::yellow);
  c.TryAmbiance(def->ambiances[0].Get(), true);
  EXPECT_EQ(ps.startColor, Color::yellow);  // the base ambiance's colour, not the fire's
  c.SetLevelIdx(1, false, true);
  EXPECT_EQ(ps.startColor, Color(0.1f, 0, 0));
  // Destroyed followers leave the controller's list.
  const std::size_t listeners = c.OnAmbianceChange.listenerCount();
  // A follower left on the list would be called after its destruction at the next change, so it
  // has to take itself off.
  engine::DestroyImmediate(go);
  EXPECT_EQ(c.OnAmbianceChange.listenerCount(), listeners - 1);
}

TEST_F(AmbianceTest, TheGroupEventFiresWhenTheMusicGroupChanges) {
  def->ambiances = {&Ambiance("Beach", Color::white, "sunny"),
                    &Ambiance("Dunes", Color::white, "sunny"),
                    &Ambiance("Frost", Color::white, "cold")};
  AmbianceController& c = Controller(1);
  std::vector<std::string> groups;
  c.OnAmbianceGroupChange.AddListener([&](const std::string& g) { groups.push_back(g); });
  // These levels show Beach, Dunes, Frost, Frost and Beach. The step from Beach to Dunes and the
  // reload of Frost stay within one group and fire nothing, and level 3 wraps round to the first
  // ambiance.
  for (int32_t level : {0, 1, 2, 2, 3}) c.SetLevelIdx(level, false, true);
  EXPECT_EQ(groups, (std::vector<std::string>{"sunny", "cold", "sunny"}));
  EXPECT_EQ(c.CurrentAmbianceGroup(), "sunny");
}

}  // namespace
