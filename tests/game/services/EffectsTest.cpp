// Effects and sounds: FX plays pooled copies where it is told, SFX makes (pooled) sound
// objects that go back when their sound ends, the pitch scales, and a warm pool hands out
// and takes back without allocating.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/foundation/DelayedDestroy.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/PoolsManager.h"
#include "game/scene/MainScene.h"
#include "game/services/AudioManager.h"
#include "game/services/FX.h"
#include "game/services/FXCamAnimator.h"
#include "game/services/FacingCamera.h"
#include "game/services/PlaceBetween.h"
#include "game/services/SFX.h"
#include "game/services/SFXInstance.h"
#include "game/services/SortingLayer.h"
#include "tests/support/EngineFixture.h"

// Counts the allocations of this test program while asked to. (The replacements pair
// malloc with free, which the compiler's new/delete matching can't see.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Switched on only around the calls being measured. The operators below serve the whole program,
// so anything else run in between, a test macro included, would be counted as well.
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// Replaces the global operator for the whole program. A size of 0 becomes 1 because malloc(0) may
// return null, which would be taken here for a lack of memory.
void* operator new(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once and fails the same way.
void* operator new[](std::size_t size) { return operator new(size); }
// The non-throwing forms too (the standard library's temporary buffers use them, a stable
// sort's for one): left to the default, their blocks would come back through the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting) ++gAllocations;
  // Null on failure, where the form above throws: callers of this one test the pointer.
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// Every form of delete ends in free, because every block comes from malloc above. Leaving one form
// to the library would mix two allocators. A null pointer needs no test, as free ignores it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The size is only a hint from the compiler; free doesn't need it.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using engine::GameObject;
using engine::Vector3;
using game::FX;
using game::SFX;
using game::SFXInstance;

// Sets up a scene with pools and an audio manager, and an effect prefab with a particle child and
// a short sound. The tests play the prefab, which stays a template: what sounds and moves in the
// scene is a pooled copy.
class EffectsTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
    game::RegisterTypes();  // clones copy the reflected fields
    // 4800 samples at 48000 Hz last 0.1 s, or 6 frames at 60 a second. The frame counts in the
    // pool tests depend on it.
    clip_ = engine::AudioClip::Create("knock", 1, 48000, std::vector<float>(4800, 0.2f));
    GameObject& root = scene().CreateGameObject("Game");
    // Inactive until the pools have their container, so the manager wakes with it set.
    root.SetActive(false);
    auto& pools = root.AddComponent<game::PoolsManager>();
    pools.poolsContainer = &scene().CreateGameObject("Pools", &root.transform()).transform();
    root.AddComponent<game::AudioManager>();
    root.AddComponent<engine::AudioListener>();
    root.SetActive(true);

    GameObject& fx = engine_.assets().CreatePrefab("Fx_Test");
    fx.AddComponent<game::PooledObject>();
    // 0.3 s is 18 frames, three times the length of the sound, so in the pool tests the sound goes
    // back before its effect does.
    fx.AddComponent<game::DelayedDestroy>().delay = 0.3f;
    fxTemplate_ = &fx.AddComponent<FX>();
    // Made in the prefab scene, next to its parent, so the template's child stays out of the scene
    // the tests play in.
    GameObject& sparks = engine_.assets().prefabScene().CreateGameObject("Sparks", &fx.transform());
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    // The template points at its own child. A copy has to point at the copy's child instead, which
    // the tests see by asking the copy whether its particles play.
    fxTemplate_->particles = &particles;
    fxTemplate_->soundFx.clip = clip_.get();
  }
  void TearDown() override { engine::AudioSettings::SetOutput(engine::AudioOutput::Memory); }

  // Has a clip but no sound template, so playing it takes the default sound object from its pool.
  SFX Knock() const {
    SFX s;
    s.clip = clip_.get();
    return s;
  }

  std::unique_ptr<engine::AudioClip> clip_;
  FX* fxTemplate_ = nullptr;
};

TEST_F(EffectsTest, TryPlayInstanceWithNoEffectDoesNothing) {
  EXPECT_EQ(FX::TryPlayInstance(nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(EffectsTest, ASoundWithNoClipAndNoTemplatePlaysNothing) {
  // Without the clip the effect is still played and returned; only its sound is missing.
  fxTemplate_->soundFx.clip.Reset();
  FX* copy = fxTemplate_->PlayInstance(nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SfxInstance(), nullptr);
  EXPECT_EQ(SFX{}.Play(nullptr), nullptr);
}

TEST_F(EffectsTest, PlaysACopyAtTheSpawnerUnderTheParent) {
  GameObject& parent = scene().CreateGameObject("Parent");
  parent.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
  GameObject& spot = scene().CreateGameObject("Spot");
  spot.transform().SetPosition(Vector3(3.0f, 1.0f, 5.0f));

  FX* atSpot = fxTemplate_->PlayInstance(&spot.transform(), &parent.transform());
  ASSERT_NE(atSpot, nullptr);
  EXPECT_EQ(atSpot->transform().parent(), &parent.transform());
  // The spawner gives the place and the parent only the hierarchy. Under a parent at x = 10 the
  // copy has to end at x = 3 in the world, so a position taken as local to the parent would give
  // 13.
  EXPECT_NEAR(glm::distance(atSpot->transform().position(), Vector3(3.0f, 1.0f, 5.0f)), 0.0f,
              1e-5f);
  EXPECT_TRUE(atSpot->gameObject().activeSelf());
  EXPECT_TRUE(atSpot->particles->isPlaying());
  ASSERT_NE(atSpot->SfxInstance(), nullptr);
  EXPECT_EQ(atSpot->SfxInstance()->transform().parent(), &atSpot->transform());
  // The sound object is named after its clip, "SFX_" and then "knock".
  EXPECT_EQ(atSpot->SfxInstance()->gameObject().name(), "SFX_knock");
  EXPECT_TRUE(atSpot->SfxInstance()->audioSource->isPlaying());

  // Only the spawner: the copy sits under it, at its origin.
  FX* under = fxTemplate_->PlayInstance(&spot.transform(), nullptr);
  EXPECT_EQ(under->transform().parent(), &spot.transform());
  EXPECT_NEAR(glm::distance(under->transform().position(), spot.transform().position()), 0.0f,
              1e-5f);

  // A parent and no spawner at all: nothing to place it at, so it stays at the parent's
  // origin (and nothing is read from an empty spawner).
  FX* noSpot = fxTemplate_->PlayInstance(nullptr, &parent.transform());
  ASSERT_NE(noSpot, nullptr);
  EXPECT_NEAR(glm::distance(noSpot->transform().position(), Vector3(10.0f, 0.0f, 0.0f)), 0.0f,
              1e-5f);
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(EffectsTest, TheDefaultSpawningContainerStandsInForAMissingSpawner) {
  GameObject& spot = scene().CreateGameObject("Default");
  spot.transform().SetPosition(Vector3(-2.0f, 0.0f, 7.0f));
  fxTemplate_->defaultSpawningCont = &spot.transform();
  FX* copy = fxTemplate_->PlayNow();
  ASSERT_NE(copy, nullptr);
  // With no spawner passed in, the default container serves as the parent too, just as a lone
  // spawner does.
  EXPECT_EQ(copy->transform().parent(), &spot.transform());
}

// Follows both objects over 21 frames: the sound is in use after 3 and back by 9, the effect is
// back by 21. The second play then has to return the very same two objects.
TEST_F(EffectsTest, SoundsAndEffectsGoBackToTheirPoolsWhenOver) {
  FX* copy = fxTemplate_->PlayInstance(nullptr, nullptr);
  SFXInstance* sound = copy->SfxInstance();
  ASSERT_NE(sound, nullptr);
  auto* pooledSound = sound->gameObject().GetComponent<game::PooledObject>();
  ASSERT_NE(pooledSound, nullptr) << "the default sound object comes from a pool";
  Step(3);
  EXPECT_TRUE(pooledSound->Used()) << "still playing its 0.1 s clip";
  Step(6);
  EXPECT_FALSE(pooledSound->Used()) << "back in its pool once the sound ended";
  EXPECT_FALSE(sound->gameObject().activeSelf());
  auto* pooledFx = copy->gameObject().GetComponent<game::PooledObject>();
  Step(12);
  EXPECT_FALSE(pooledFx->Used()) << "the effect went back after its delay";
  // The next plays reuse them.
  FX* again = fxTemplate_->PlayInstance(nullptr, nullptr);
  EXPECT_EQ(again, copy);
  EXPECT_EQ(again->SfxInstance(), sound);
}

TEST_F(EffectsTest, ASoundObjectSwitchedOffGoesBackToItsPoolOnce) {
  SFXInstance* s = Knock().Play(nullptr);
  ASSERT_NE(s, nullptr);
  auto* pooled = s->gameObject().GetComponent<game::PooledObject>();
  // Switches the object off directly, without asking the pool, which has to notice and take it
  // back.
  s->gameObject().SetActive(false);
  EXPECT_FALSE(pooled->Used());
  // Taken back once: the next two plays get two different objects.
  SFXInstance* a = Knock().Play(nullptr);
  SFXInstance* b = Knock().Play(nullptr);
  // If the object had been put on the free list twice, both plays would get the same one, and the
  // second would take over the sound of the first.
  EXPECT_NE(a, b);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log_.entries().empty()) << log_.entries().front().text;
}

TEST_F(EffectsTest, ASoundCutShortWithItsEffectGoesBackWithIt) {
  FX* copy = fxTemplate_->PlayInstance(nullptr, nullptr);
  SFXInstance* sound = copy->SfxInstance();
  ASSERT_NE(sound, nullptr);
  auto* pooledSound = sound->gameObject().GetComponent<game::PooledObject>();
  // No frame has passed since the play, so the sound hasn't ended by itself: releasing the effect
  // is what has to send it back.
  game::PoolsManager::ReleaseObject(copy->gameObject());  // the effect ends under its sound
  EXPECT_FALSE(pooledSound->Used());
  EXPECT_NE(sound->transform().parent(), &copy->transform()) << "parked in the pools, not under it";
  // The next play gets the same two objects back, sounding.
  FX* again = fxTemplate_->PlayInstance(nullptr, nullptr);
  ASSERT_EQ(again, copy);
  EXPECT_EQ(again->SfxInstance(), sound);
  EXPECT_TRUE(sound->audioSource->isPlaying());
  EXPECT_TRUE(log_.entries().empty()) << log_.entries().front().text;
}

TEST_F(EffectsTest, AnEffectPlayedAndCutShortOverAndOverKeepsOneSoundObject) {
  // Each cycle parks the effect before its sound has had a frame to end: a cut-short sound
  // left under the parked effect made its pool grow by one clone a cycle.
  for (int i = 0; i < 20; ++i) {
    FX* copy = fxTemplate_->PlayInstance(nullptr, nullptr);
    ASSERT_NE(copy->SfxInstance(), nullptr);
    game::PoolsManager::ReleaseObject(copy->gameObject());
    // A frame passes only after cycles 4, 9, 14 and 19, so both cases are covered: several
    // releases within one frame, and work left for the end of a frame.
    if (i % 5 == 4) Step(1);
  }
  int clones = 0, handedOut = 0;
  // Sums over all pools, so a surplus clone shows up whichever prefab it was made from.
  for (const auto& [id, pool] : game::PoolsManager::Instance()->pools) {
    clones += pool.totalObjectsCount;
    handedOut += static_cast<int>(pool.usedObjets.size());
  }
  EXPECT_EQ(clones, 2) << "one effect and one sound object";
  EXPECT_EQ(handedOut, 0);
}

// Plays and releases a burst of eight effects until the pools are warm, then counts the
// allocations of one more burst, which has to make none.
TEST_F(EffectsTest, AWarmPoolHandsOutAndTakesBackWithoutAllocating) {
  constexpr int kCopies = 8;
  auto playAll = [this](std::vector<FX*>& out) {
    out.clear();
    for (int i = 0; i < kCopies; ++i) out.push_back(fxTemplate_->PlayInstance(nullptr, nullptr));
  };
  auto releaseAll = [](const std::vector<FX*>& copies) {
    for (FX* fx : copies) {
      // The sound is released first, while its effect still refers to it. The effect's own release
      // would send it back as well.
      if (SFXInstance* s = fx->SfxInstance()) game::PoolsManager::ReleaseObject(s->gameObject());
      game::PoolsManager::ReleaseObject(fx->gameObject());
    }
  };
  std::vector<FX*> copies;
  // Room for the whole burst up front. clear() keeps the capacity, so the list itself adds no
  // allocation to the count.
  copies.reserve(kCopies);
  // Warm-up: the pools grow to what a burst needs, and every list reaches its size.
  for (int round = 0; round < 3; ++round) {
    playAll(copies);
    Step(1);
    releaseAll(copies);
    Step(1);
  }
  // No Step and no check stands between the two switches: a frame or a test macro may allocate and
  // would be blamed on the pools.
  gAllocations = 0;
  gCounting = true;
  playAll(copies);
  releaseAll(copies);
  gCounting = false;
  EXPECT_EQ(gAllocations, 0) << "hand-out and take-back of a warm pool";
  for (FX* fx : copies) EXPECT_FALSE(fx->gameObject().GetComponent<game::PooledObject>()->Used());
}

// The scale holds the steps in semitones, count says how many of them to take, and semitones is
// the sum expected.
struct PitchCase {
  std::vector<int> scale;
  int count;
  int semitones;
};

TEST(SFXInstancePitch, ScalesSumTheirSteps) {
  // Besides the plain sum the rows cover the edges: a count of 0 gives 0, a count of 8 runs past
  // the end of the major scale and starts over, the mirrored scale is back at 0 after 14 steps,
  // and the loop scale ends below its start at -2.
  const std::vector<PitchCase> cases = {
      {{SFXInstance::majorScale.begin(), SFXInstance::majorScale.end()}, 3, 5},
      {{SFXInstance::majorScale.begin(), SFXInstance::majorScale.end()}, 8, 14},  // wraps
      {{SFXInstance::majorScale.begin(), SFXInstance::majorScale.end()}, 0, 0},
      {{SFXInstance::majorScaleMirrored.begin(), SFXInstance::majorScaleMirrored.end()}, 14, 0},
      {{SFXInstance::majorScaleLoop.begin(), SFXInstance::majorScaleLoop.end()}, 7, -2},
      {{SFXInstance::test.begin(), SFXInstance::test.end()}, 4, 0},
  };
  for (const PitchCase& c : cases) {
    EXPECT_EQ(SFXInstance::ScaleSemitones(c.scale, c.count), c.semitones) << c.count;
  }
}

TEST_F(EffectsTest, PitchIsTheSemitoneRatioRaisedToTheSteps) {
  SFXInstance* s = Knock().Play(nullptr);
  ASSERT_NE(s, nullptr);
  // Three steps of the major scale are 5 semitones, and 1.06 to the power of 5 is about 1.34. The
  // factor stands close to the equal-tempered semitone, the twelfth root of 2 or about 1.0595. The
  // method returns the pitch and also sets it on the source, as the next check shows.
  EXPECT_FLOAT_EQ(s->RisingPitchShiftingScale(SFXInstance::majorScale, 3), std::pow(1.06f, 5.0f));
  EXPECT_FLOAT_EQ(s->audioSource->pitch, std::pow(1.06f, 5.0f));
  EXPECT_FLOAT_EQ(s->RisingPitchShiftingScale(SFXInstance::majorScaleMirrored, 14), 1.0f);
  // Handed out again, a pooled sound starts from its authored pitch.
  game::PoolsManager::ReleaseObject(s->gameObject());
  // The pitch is changed after the object went back, so a reset made only at the release would be
  // undone here. The pitch has to be restored when the object is handed out.
  s->RisingPitchShiftingSemiTone(7);
  SFXInstance* again = Knock().Play(nullptr);
  ASSERT_EQ(again, s);
  EXPECT_FLOAT_EQ(again->audioSource->pitch, 1.0f);
}

TEST_F(EffectsTest, AnEffectAnimatesItselfAndSendsItsTriggerToTheMainCamera) {
  engine::AnimatorController controller("Fx");
  // One controller serves both animators. Each gets its own parameter values, so "Play" can be set
  // on the copy and stay unset on the template.
  controller.AddParameter("Play", engine::AnimatorControllerParameterType::Trigger);
  controller.AddParameter("Shake", engine::AnimatorControllerParameterType::Trigger);
  GameObject& cam = scene().CreateGameObject("Camera");
  cam.AddComponent<engine::Camera>();
  auto& camAnimator = cam.AddComponent<engine::Animator>();
  camAnimator.runtimeAnimatorController = &controller;
  cam.AddComponent<game::FXCamAnimator>().animator = &camAnimator;
  auto& fxAnimator = fxTemplate_->gameObject().AddComponent<engine::Animator>();
  fxAnimator.runtimeAnimatorController = &controller;
  fxTemplate_->animator = &fxAnimator;
  // The name has to match a trigger of the camera's controller, because it is the camera's
  // animator that receives it and not the effect's.
  fxTemplate_->cameraTrigger = "Shake";
  FX* copy = fxTemplate_->PlayNow();
  ASSERT_NE(copy, nullptr);
  // Checked right after the play with no frame in between, so the trigger is seen as it was set.
  EXPECT_TRUE(copy->animator->GetBool("Play"));
  EXPECT_FALSE(fxAnimator.GetBool("Play")) << "the copy plays, not the template";
  EXPECT_TRUE(camAnimator.GetBool("Shake"));
}

TEST_F(EffectsTest, BillboardsFaceTheMainCameraAndSortingLayersReachTheRenderer) {
  GameObject& cam = scene().CreateGameObject("Camera");
  cam.AddComponent<engine::Camera>();
  cam.transform().SetRotation(engine::Quat::Euler(40.0f, 25.0f, 0.0f));
  auto& board = scene().CreateGameObject("Board").AddComponent<game::FacingCamera>();
  // The board takes the camera's rotation during a frame, so one has to pass before the two are
  // compared.
  Step();
  EXPECT_LT(engine::Quat::Angle(board.transform().rotation(), cam.transform().rotation()), 0.01f);

  GameObject& quad = scene().CreateGameObject("Quad");
  // Inactive while the name and the order are set, because the layer hands them to the renderer as
  // it wakes.
  quad.SetActive(false);
  auto& renderer = quad.AddComponent<engine::MeshRenderer>();
  auto& layer = quad.AddComponent<game::SortingLayer>();
  layer.SortingLayerName = "Effects";
  layer.SortingOrder = 7;
  quad.SetActive(true);  // applied as it wakes
  EXPECT_EQ(renderer.sortingLayerName, "Effects");
  EXPECT_EQ(renderer.sortingOrder, 7);
  // Writing the field alone doesn't reach the renderer; Apply has to be called after an edit.
  layer.SortingOrder = -2;
  layer.Apply();  // and after an edit
  EXPECT_EQ(renderer.sortingOrder, -2);
}

TEST_F(EffectsTest, PlaceBetweenNeedsBothEnds) {
  GameObject& a = scene().CreateGameObject("A");
  GameObject& b = scene().CreateGameObject("B");
  a.transform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
  b.transform().SetPosition(Vector3(4.0f, 0.0f, 8.0f));
  auto& between = scene().CreateGameObject("Mid").AddComponent<game::PlaceBetween>();
  // A single number fills all three components. The place is off the line between the two ends, so
  // any move would show.
  between.transform().SetPosition(Vector3(-1.0f));
  between.obj1 = &a.transform();
  between.Place();
  EXPECT_EQ(between.transform().position(), Vector3(-1.0f)) << "one end only: not moved";
  between.obj2 = &b.transform();
  between.Place();
  // The midpoint of (0, 2, 0) and (4, 0, 8), taken component by component.
  EXPECT_EQ(between.transform().position(), Vector3(2.0f, 1.0f, 4.0f));
}

}  // namespace
