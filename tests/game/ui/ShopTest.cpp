// The shop of the real main scene (shipped content, a fresh save in a temporary folder):
// buying, wearing, the gacha draw and its locks, the stage's runner, the skins' thumbnail
// atlas, and the way back to the menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaDef.h"
#include "game/meta/PlayerSkinController.h"
#include "game/meta/SavedDataTUType.h"
#include "game/round/CoreController.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/scene/SkinThumbnails.h"
#include "game/ui/FreeCoinsRVButton.h"
#include "game/ui/UICharacPanel.h"
#include "game/ui/UICharacSlot.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UIShop.h"
#include "game/ui/UIShopScene.h"
#include "support/EngineFixture.h"
#include "support/HiddenGl.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using game::PlayerSkinDef;
using game::PlayerSkinRarity;
using game::UICharacPanel;
using game::UICharacSlot;

class ShopTest : public sbtest::EngineTest {
 protected:
  ShopTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~ShopTest() override { engine::Application::SetPersistentDataPath({}); }

  void SetUp() override {
    engine::Screen::SetSize(screenWidth_, screenHeight_);
    engine::Input::Reset();
    game::RegisterTypes();
    game::LoadGameContent(engine_, SB_CONTENT_DIR);
    game::BuildMainScene(engine_, {.meta = true});
    ui = game::BuildInterface(engine_);
    app = game::FindAppController(engine_);
    core = game::FindCoreController(engine_);
    ASSERT_NE(app, nullptr);
    BeforeFirstFrame();
    Step(settleFrames_);  // past the menu's show animation
    shop = ui.root->mainMenu1stLevel->shop.Get();
    ASSERT_NE(shop, nullptr);
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Screen::Reset();
  }

  void SetCoins(int64_t coins) {
    app->savedDataController->SavedData().inventory.SetCount(game::SavedDataTUType::CURRENCY, coins);
    app->onCurrenciesChanged.Invoke();
  }
  game::PlayerSkinController& Skins() { return app->PlayerSkinController(); }
  PlayerSkinDef& SkinNamed(const std::string& name) {
    for (PlayerSkinDef* s : Skins().GetDefList()) {
      if (s->name() == name) return *s;
    }
    ADD_FAILURE() << "no skin " << name;
    return *Skins().GetDefList().front();
  }
  UICharacPanel& Panel(PlayerSkinRarity rarity) {
    for (auto& p : shop->characPanels) {
      if (p->rarity == rarity) return *p;
    }
    ADD_FAILURE() << "no panel";
    return *shop->characPanels.front();
  }
  // Opens the shop from the main menu, on the panel of `rarity`.
  UICharacPanel& OpenShop(PlayerSkinRarity rarity) {
    ui.root->mainMenu1stLevel->OpenShop();
    Step();
    UICharacPanel& panel = Panel(rarity);
    shop->OpenPanel(panel);
    Step();
    return panel;
  }
  static UICharacSlot* SlotOf(UICharacPanel& panel, const PlayerSkinDef* skin) {
    for (auto& s : panel.slots) {
      if (s && s->skinDef.Get() == skin) return s.Get();
    }
    return nullptr;
  }
  static void Tap(engine::Component& c) { Tap(c.gameObject()); }
  static void Tap(engine::GameObject& go) { go.GetComponent<engine::Button>()->onClick.Invoke(); }
  static bool Shown(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }
  // The gacha button's "TooExpensive" shake: playing, or still to play on a hidden button.
  static bool Shook(const engine::Animator& a) {
    return a.GetBool("TooExpensive") || a.currentStateName() == "Shake";
  }
  PlayerSkinDef* PreviewSkin() {
    game::Player* p = shop->worldScene->currentPlayer.Get();
    return p != nullptr && p->character ? p->character->Skin() : nullptr;
  }
  // The cheapest locked skin of the panel's rarity.
  PlayerSkinDef& LockedSkin(UICharacPanel& panel) {
    PlayerSkinDef* best = nullptr;
    for (PlayerSkinDef* s : panel.GetSkinList()) {
      if (!Skins().IsUnlocked(*s) && (best == nullptr || s->purchaseCost < best->purchaseCost))
        best = s;
    }
    EXPECT_NE(best, nullptr);
    return *best;
  }
  // Shortens the draw to `steps` hops of 0.05 s growing by 0.02 s.
  void QuickGacha(int steps) {
    app->metaDef->gachaDef.stepCount = steps;
    app->metaDef->gachaDef.stepStartDuration = 0.05f;
    app->metaDef->gachaDef.stepIncDuration = 0.02f;
  }

  sbtest::TempFolder folder_;
  int screenWidth_ = 540, screenHeight_ = 960;
  int settleFrames_ = 30;
  game::Interface ui;
  game::AppController* app = nullptr;
  game::CoreController* core = nullptr;
  game::UIShop* shop = nullptr;

  // Before the first frame.
  virtual void BeforeFirstFrame() {}
};

// Select then buy, from each starting point: the coins, the lock, the buttons and the stage.
// The open shop's opaque backdrop fills the screen: once it has faded in, the course behind
// it is not drawn until the shop closes.
TEST_F(ShopTest, TheOpenShopCoversTheCourse) {
  auto& world = scene().GetOrAddSystem<engine::RenderWorld>();
  Step();
  EXPECT_FALSE(world.screenCovered()) << "the main menu shows the course";
  OpenShop(PlayerSkinRarity::COMMON);
  EXPECT_FALSE(world.screenCovered()) << "fading in, the course still shows through";
  Step(60);
  EXPECT_TRUE(world.screenCovered());
  shop->Close();
  Step();
  EXPECT_FALSE(world.screenCovered());
}

TEST_F(ShopTest, PurchaseTable) {
  struct Case {
    const char* name;
    const char* skin;  // "" : the cheapest locked common skin
    int64_t coins;
    bool ownedBefore;
    bool bought;  // the skin ends unlocked and worn
  };
  const Case cases[] = {
      {"enough coins", "", 1000, false, true},
      {"too few coins", "", 10, false, false},
      {"already owned", "", 1000, true, true},
      {"the free default", "Classic", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UICharacPanel& panel = OpenShop(PlayerSkinRarity::COMMON);
    PlayerSkinDef& skin = c.skin[0] != 0 ? SkinNamed(c.skin) : LockedSkin(panel);
    if (c.ownedBefore && !Skins().IsUnlocked(skin)) Skins().SetUnlocked(skin);
    // Something else is worn first: the first skin of the catalogue... unless that is the one.
    PlayerSkinDef& other = skin.name() == "Classic" ? SkinNamed("Cap") : SkinNamed("Classic");
    if (!Skins().IsUnlocked(other)) Skins().SetUnlocked(other);
    Skins().SetCurrentValue(other);
    SetCoins(c.coins);
    shop->OpenPanel(panel);
    Step();

    Tap(*SlotOf(panel, &skin));
    Step();
    ASSERT_EQ(panel.CurrentSelection(), SlotOf(panel, &skin));
    const bool locked = !c.ownedBefore;
    EXPECT_EQ(Shown(*panel.purchaseButton), locked);
    EXPECT_EQ(panel.lockedIcon->activeSelf(), locked);
    if (locked) {
      // A locked skin is only looked at: its price shows, the stage keeps the worn skin.
      EXPECT_EQ(panel.purchaseCost->currentValue(), skin.purchaseCost);
      EXPECT_EQ(panel.purchaseButtonAnim->GetBool("on"), c.coins >= skin.purchaseCost);
      EXPECT_EQ(Skins().GetCurrent(), &other);
      EXPECT_EQ(PreviewSkin(), &other);
      Tap(*panel.purchaseButton);
      Step();
    }
    EXPECT_EQ(Skins().IsUnlocked(skin), c.bought);
    EXPECT_EQ(Skins().GetCurrent(), c.bought ? &skin : &other);
    EXPECT_EQ(PreviewSkin(), c.bought ? &skin : &other);
    EXPECT_EQ(app->GetCurrencies(), c.coins - (locked && c.bought ? skin.purchaseCost : 0));
    EXPECT_EQ(Shown(*panel.purchaseButton), !c.bought);
    EXPECT_EQ(panel.lockedIcon->activeSelf(), !c.bought);
    // The worn skin has no wear button; the slot shows it worn.
    if (c.bought) {
      EXPECT_FALSE(Shown(*panel.applyButton));
      EXPECT_TRUE(SlotOf(panel, &skin)->animator->GetBool("Current"));
    }
    shop->Close();
    Step();
  }
}

// While the highlight hops nothing that spends coins or changes the worn skin works: buying,
// wearing, tapping slots, drawing again, switching tab or closing. The hops then settle on the
// drawn skin 0.05 + 0.07 + ... + 0.23 s (ten hops), plus 0.25 s, after the tap, and only then
// is it paid, given, worn and celebrated.
TEST_F(ShopTest, TheDrawLocksTheShopUntilItEndsAndPaysOnlyThen) {
  QuickGacha(10);
  UICharacPanel& panel = OpenShop(PlayerSkinRarity::COMMON);
  const int64_t cost = app->GetGachaCost(PlayerSkinRarity::COMMON);
  PlayerSkinDef& locked = LockedSkin(panel);
  SetCoins(cost + locked.purchaseCost + 100);
  Tap(*SlotOf(panel, &locked));
  PlayerSkinDef* worn = Skins().GetCurrent();
  int completed = 0;
  panel.onGachaComplete.AddListener([&] { ++completed; });

  Tap(*panel.gachaButton);
  ASSERT_TRUE(panel.IsBusy());
  EXPECT_FALSE(panel.gachaButton->activeSelf());
  EXPECT_FALSE(panel.freeCoinsRVButton->gameObject().activeSelf());
  const int64_t before = app->GetCurrencies();
  Step(6);
  int lit = 0;
  for (auto& s : panel.slots) lit += s->animator->GetBool("GachaOn") ? 1 : 0;
  EXPECT_EQ(lit, 1);  // one slot at a time

  Tap(*panel.purchaseButton);
  Tap(*SlotOf(panel, &SkinNamed("Classic")));
  panel.OnApplySkin(SkinNamed("Classic"));
  panel.DrawGacha();
  shop->OpenPanel(Panel(PlayerSkinRarity::RARE));
  shop->Close();
  Step();
  EXPECT_EQ(app->GetCurrencies(), before);
  EXPECT_FALSE(Skins().IsUnlocked(locked));
  EXPECT_EQ(Skins().GetCurrent(), worn);
  EXPECT_EQ(panel.CurrentSelection(), SlotOf(panel, &locked));
  EXPECT_TRUE(Shown(panel));
  EXPECT_TRUE(Shown(*shop));

  // 1.65 s after the tap (7 frames are gone): just before it, nothing is given yet.
  Step(static_cast<int>(1.6f * 60.0f) - 7);
  EXPECT_TRUE(panel.IsBusy());
  EXPECT_EQ(app->GetCurrencies(), before);
  Step(8);
  EXPECT_FALSE(panel.IsBusy());
  EXPECT_EQ(app->GetCurrencies(), before - cost);
  PlayerSkinDef* won = Skins().GetCurrent();
  ASSERT_NE(won, worn);
  EXPECT_EQ(won->rarity, PlayerSkinRarity::COMMON);
  EXPECT_TRUE(Skins().IsUnlocked(*won));
  EXPECT_EQ(panel.CurrentSelection(), SlotOf(panel, won));
  EXPECT_TRUE(SlotOf(panel, won)->gachaResultFx->activeSelf());
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Shook(*panel.gachaButtonAnim));
  EXPECT_TRUE(shop->worldScene->gachaCompleteFx->isPlaying());
  EXPECT_EQ(PreviewSkin(), won);
  EXPECT_TRUE(panel.gachaButton->activeSelf());  // skins are left to draw
  EXPECT_EQ(panel.freeCoinsRVButton->gameObject().activeSelf(), panel.freeCoinsRVButton->CanShow());
}

// Each hop of the draw's highlight ticks, and so does its landing on the drawn skin.
TEST_F(ShopTest, TheDrawTicksAtEachHopAndAtItsLanding) {
  QuickGacha(4);
  UICharacPanel& panel = OpenShop(PlayerSkinRarity::COMMON);
  ASSERT_TRUE(panel.gachaTickSFX.clip) << "the game's own tick";
  // A long tick, so that every one is still playing when counted.
  auto tick = engine::AudioClip::Create("long_tick", 1, 48000, std::vector<float>(480000, 0.1f));
  panel.gachaTickSFX.clip = tick.get();
  auto ticks = [&panel] {
    int n = 0;
    for (engine::Transform* c : panel.transform().children()) {
      n += c->gameObject().activeSelf() && c->gameObject().name() == "SFX_long_tick";
    }
    return n;
  };
  SetCoins(app->GetGachaCost(PlayerSkinRarity::COMMON));
  Tap(*panel.gachaButton);
  Step(90);
  ASSERT_FALSE(panel.IsBusy());
  EXPECT_EQ(ticks(), 4 + 1);
}

// The confirmation checks again: the coins spent meanwhile, or the drawn skin owned meanwhile,
// make it give nothing, take nothing and shake the gacha button instead of celebrating.
TEST_F(ShopTest, AConfirmationThatNoLongerHoldsShowsTooExpensiveNotAWin) {
  for (const bool spendCoins : {true, false}) {
    SCOPED_TRACE(spendCoins ? "coins spent during the draw" : "skin owned during the draw");
    QuickGacha(0);
    UICharacPanel& panel = OpenShop(PlayerSkinRarity::RARE);
    const int64_t cost = app->GetGachaCost(PlayerSkinRarity::RARE);
    SetCoins(cost);
    int completed = 0;
    panel.onGachaComplete.AddListener([&] { ++completed; });
    PlayerSkinDef* worn = Skins().GetCurrent();
    const std::vector<PlayerSkinDef*> poolBefore = app->GetGachaPool(PlayerSkinRarity::RARE);
    Tap(*panel.gachaButton);
    ASSERT_TRUE(panel.IsBusy());
    if (spendCoins) {
      SetCoins(cost - 1);
    } else {
      for (PlayerSkinDef* s : poolBefore) Skins().SetUnlocked(*s);  // whichever was drawn
    }
    Step(10);  // past stepStartDuration
    EXPECT_FALSE(panel.IsBusy());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(app->GetCurrencies(), spendCoins ? cost - 1 : cost);
    EXPECT_EQ(Skins().GetCurrent(), worn);
    EXPECT_FALSE(shop->worldScene->gachaCompleteFx->isPlaying());
    EXPECT_TRUE(Shook(*panel.gachaButtonAnim));
    for (auto& s : panel.slots) {
      EXPECT_FALSE(s->animator->GetBool("GachaOn"));
      EXPECT_FALSE(s->gachaResultFx->activeSelf());
    }
    if (spendCoins) {
      EXPECT_EQ(app->GetGachaPool(PlayerSkinRarity::RARE), poolBefore);
      EXPECT_TRUE(panel.gachaButton->activeSelf());
    } else {
      EXPECT_FALSE(panel.gachaButton->activeSelf());  // nothing left to draw
    }
    shop->Close();
    Step();
  }
}

// The slot without a skin is the draw's shortcut: it draws like the gacha button (with the
// same locks), selects nothing, wears nothing; with nothing left to draw it only shakes the
// button.
TEST_F(ShopTest, TheRandomSlotDrawsOrRefusesButNeverWearsNothing) {
  QuickGacha(2);
  UICharacPanel& panel = OpenShop(PlayerSkinRarity::LEGENDARY);
  UICharacSlot* random = SlotOf(panel, nullptr);
  ASSERT_NE(random, nullptr);
  EXPECT_TRUE(random->emptyMark->activeSelf());
  PlayerSkinDef* worn = Skins().GetCurrent();

  SetCoins(0);
  Tap(*random);
  EXPECT_FALSE(panel.IsBusy());
  EXPECT_TRUE(Shook(*panel.gachaButtonAnim));
  EXPECT_EQ(Skins().GetCurrent(), worn);

  const int64_t cost = app->GetGachaCost(PlayerSkinRarity::LEGENDARY);
  SetCoins(cost);
  Tap(*random);
  EXPECT_TRUE(panel.IsBusy());
  Tap(*random);  // locked during the draw
  Step(60);
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_NE(Skins().GetCurrent(), worn);

  for (PlayerSkinDef* s : panel.GetSkinList()) Skins().SetUnlocked(*s);
  panel.Refresh(false);
  EXPECT_FALSE(panel.gachaButton->activeSelf());
  EXPECT_FALSE(panel.freeCoinsRVButton->gameObject().activeSelf());
  SetCoins(5 * cost);
  PlayerSkinDef* now = Skins().GetCurrent();
  Tap(*random);
  EXPECT_FALSE(panel.IsBusy());
  EXPECT_EQ(app->GetCurrencies(), 5 * cost);
  EXPECT_EQ(Skins().GetCurrent(), now);
}

// Each tab shows its rarity's skins after the random slot, in catalogue order; the open tab's
// button is lit; a page without the worn skin selects nothing and shows no wear or buy button.
TEST_F(ShopTest, EachTabListsItsRarityAndLightsItsButton) {
  for (auto& p : shop->characPanels) {
    UICharacPanel& panel = OpenShop(p->rarity);
    std::vector<PlayerSkinDef*> expected;
    for (PlayerSkinDef* s : Skins().GetDefList()) {
      if (s->rarity == p->rarity) expected.push_back(s);
    }
    ASSERT_EQ(panel.slots.size(), expected.size() + 1);
    EXPECT_FALSE(panel.slots[0]->skinDef);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(panel.slots[i + 1]->skinDef.Get(), expected[i]);
    // The worn skin (the default, a common one) is selected on its page; the other pages
    // select nothing and offer nothing to wear or buy.
    const bool wornHere = Skins().GetCurrent()->rarity == p->rarity;
    EXPECT_EQ(panel.CurrentSelection() != nullptr, wornHere);
    EXPECT_FALSE(Shown(*panel.applyButton));
    EXPECT_FALSE(Shown(*panel.purchaseButton));
    for (auto& other : shop->characPanels) {
      EXPECT_EQ(other->buttonAnim->GetBool("On"), other.Get() == &panel);
      EXPECT_EQ(Shown(*other), other.Get() == &panel);
    }
    shop->Close();
    Step();
  }
}

// The stage shows the worn skin on a runner that cannot fall or set off a trigger, on the
// preview layer that the course's camera leaves out; it is on only while the shop is shown.
TEST_F(ShopTest, TheStageRunnerIsDecorationOnItsOwnLayer) {
  game::UIShopScene& stage = *shop->worldScene;
  EXPECT_FALSE(stage.gameObject().activeSelf());
  OpenShop(PlayerSkinRarity::COMMON);
  ASSERT_TRUE(stage.gameObject().activeSelf());
  game::Player* runner = stage.currentPlayer.Get();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(PreviewSkin(), Skins().GetCurrent());
  const engine::Vector3 start = runner->transform().position();
  Step(120);
  EXPECT_LT(glm::length(runner->transform().position() - start), 1e-3f);
  for (auto* b : runner->gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) EXPECT_FALSE(b->isActiveAndEnabled());
  for (auto* c : runner->gameObject().GetComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(c->isActiveAndEnabled());
  for (auto* r : runner->gameObject().GetComponentsInChildren<engine::Renderer>(true))
    EXPECT_EQ(r->gameObject().layer(), game::CourseLayers::Preview);
  EXPECT_EQ(stage.cam->cullingMask, 1 << game::CourseLayers::Preview);
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main, stage.cam.Get());
  EXPECT_EQ(main->cullingMask & (1 << game::CourseLayers::Preview), 0);
  // The stand turns.
  EXPECT_TRUE(stage.anim->GetBool("Rotate"));
  EXPECT_NE(stage.playerContainer->parent()->localRotation(), engine::QuaternionIdentity());
  shop->Close();
  Step();
  EXPECT_FALSE(stage.gameObject().activeSelf());
}

// Close goes back to the main menu, and the level warmed up again has the player's runner in
// the skin bought in the shop.
TEST_F(ShopTest, CloseReturnsToTheMenuAndTheNextRoundWearsTheSkin) {
  UICharacPanel& panel = OpenShop(PlayerSkinRarity::RARE);
  PlayerSkinDef& skin = LockedSkin(panel);
  SetCoins(skin.purchaseCost);
  Tap(*SlotOf(panel, &skin));
  Tap(*panel.purchaseButton);
  ASSERT_EQ(Skins().GetCurrent(), &skin);
  shop->Close();
  Step(30);
  EXPECT_FALSE(Shown(*shop));
  EXPECT_TRUE(Shown(*ui.root->mainMenu1stLevel));
  ASSERT_NE(core->CurrentPlayer(), nullptr);
  EXPECT_EQ(core->CurrentPlayer()->character->Skin(), &skin);
}

// One tile of the atlas per skin: every skin's thumbnail is a distinct square of the one
// atlas texture, all drawn in the first frame by cameras that are gone afterwards.
TEST_F(ShopTest, TheThumbnailAtlasHoldsOneTilePerSkin) {
  auto* atlas = engine_.assets().Find<engine::RenderTexture>("UI/SkinThumbnails");
  ASSERT_NE(atlas, nullptr);
  const std::vector<PlayerSkinDef*> skins = Skins().GetDefList();
  std::set<std::pair<int, int>> tiles;
  for (PlayerSkinDef* s : skins) {
    ASSERT_TRUE(s->thumbnail) << s->name();
    const engine::Sprite& t = *s->thumbnail;
    EXPECT_EQ(t.texture.Get(), atlas);
    EXPECT_GE(t.rect.x, 0.0f);
    EXPECT_GE(t.rect.y, 0.0f);
    EXPECT_LE(t.rect.x + t.rect.width, static_cast<float>(atlas->width()));
    EXPECT_LE(t.rect.y + t.rect.height, static_cast<float>(atlas->height()));
    EXPECT_EQ(t.rect.width, t.rect.height);
    tiles.insert({static_cast<int>(t.rect.x), static_cast<int>(t.rect.y)});
  }
  EXPECT_EQ(tiles.size(), skins.size());
  for (engine::Camera* c : engine::Camera::allCameras()) EXPECT_NE(c->targetTexture.Get(), atlas);
  EXPECT_EQ(engine_.scene().FindObjectOfType<game::SkinThumbnails>(true), nullptr);
}

// Rounds without an interface (sim, headless) never make the atlas.
TEST(ShopHeadless, AHeadlessSceneHasNoAtlas) {
  sbtest::TempFolder folder;
  engine::Application::SetPersistentDataPath(folder.path());
  engine::Engine engine;
  game::RegisterTypes();
  game::LoadGameContent(engine, SB_CONTENT_DIR);
  game::BuildMainScene(engine, {.meta = true});
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(engine.assets().Find<engine::RenderTexture>("UI/SkinThumbnails"), nullptr);
  for (auto& s : game::FindAppController(engine)->metaDef->playerSkins) EXPECT_FALSE(s->thumbnail);
  engine::Application::SetPersistentDataPath({});
}

// The pictures for real, on the GL back end: every tile of the atlas holds a runner over the
// tiles' background after the first frame, and the shop's stage shows the worn skin's runner
// in the middle of its picture.
class ShopGl : public ShopTest {
 protected:
  // A small window: the atlas and the stage's picture have sizes of their own, and the
  // course behind the menu costs software rendering time per pixel.
  ShopGl() {
    screenWidth_ = 54;
    screenHeight_ = 96;
    settleFrames_ = 1;
  }
  static void SetUpTestSuite() { skipReason_ = sbtest::OpenHiddenGl(54, 96, window_, gl_); }
  static void TearDownTestSuite() { sbtest::CloseHiddenGl(window_, gl_); }
  void SetUp() override {
    if (gl_ == nullptr) GTEST_SKIP() << skipReason_;
    engine::RenderBackend::SetCurrent(gl_);
    ShopTest::SetUp();
  }
  void BeforeFirstFrame() override {
    // The course is software rendering time that these pictures do not need.
    for (engine::Camera* c : engine_.scene().FindObjectsOfType<engine::Camera>(true)) {
      if (c->targetTexture.Get() == nullptr) c->SetEnabled(false);
    }
  }
  void TearDown() override {
    engine::RenderBackend::SetCurrent(nullptr);
    if (gl_ != nullptr) ShopTest::TearDown();
  }
  struct Texels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::tuple<int, int, int> At(int x, int y) const {
      const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      return {p[0], p[1], p[2]};
    }
    // Texels of the square [x, x + size) x [y, y + size) unlike `background`.
    int Unlike(int x, int y, int size, std::tuple<int, int, int> background) const {
      int n = 0;
      for (int j = y; j < y + size; ++j) {
        for (int i = x; i < x + size; ++i) {
          const auto [r, g, b] = At(i, j);
          const auto [br, bg, bb] = background;
          n += std::abs(r - br) + std::abs(g - bg) + std::abs(b - bb) > 30 ? 1 : 0;
        }
      }
      return n;
    }
  };
  Texels Read(const engine::RenderTexture& t) {
    Texels out;
    EXPECT_TRUE(gl_->ReadTexturePixels(t, out.width, out.height, out.rgba));
    return out;
  }
  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderBackend* gl_ = nullptr;
  static inline const char* skipReason_ = "";
};

TEST_F(ShopGl, EveryTileAndTheStageShowARunner) {
  auto* atlas = engine_.assets().Find<engine::RenderTexture>("UI/SkinThumbnails");
  ASSERT_NE(atlas, nullptr);
  const Texels tiles = Read(*atlas);
  ASSERT_EQ(tiles.width, atlas->width());
  for (PlayerSkinDef* s : Skins().GetDefList()) {
    SCOPED_TRACE(s->name());
    const engine::Rect r = s->thumbnail->rect;
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y), size = static_cast<int>(r.width);
    const auto background = tiles.At(x + 2, y + size - 3);  // the top-left corner: sky
    EXPECT_EQ(tiles.Unlike(x, y + size - 10, 10, background), 0);
    // The runner fills a good part of the tile's middle.
    EXPECT_GT(tiles.Unlike(x + size / 3, y + size / 4, size / 3, background), size * size / 40);
  }
  OpenShop(PlayerSkinRarity::COMMON);
  auto* preview = engine_.assets().Find<engine::RenderTexture>("Shop/Preview");
  ASSERT_NE(preview, nullptr);
  const Texels stage = Read(*preview);
  const auto sky = stage.At(4, stage.height - 5);
  EXPECT_GT(stage.Unlike(stage.width / 2 - 30, stage.height / 2 - 30, 60, sky), 600);
}

}  // namespace
