/*
 * Runs the skin controller on a real save file and a small catalogue, covering the worn skin,
 * unlocking, buying and the gacha draw. The controller reaches the outside through callbacks and
 * events, and the fixture turns these into an ordered list of strings, so a test can check both
 * what happened and in which order. Tests clear that list once their set-up is done. Prices and
 * coins are chosen around the limits: exactly enough, one too few, free and negative. Drawing and
 * confirming are separate steps, and coins leave only at the second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/MetaDef.h"
#include "game/meta/MetaTypes.h"
#include "game/meta/PlayerSkinController.h"
#include "game/meta/SavedDataController.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace {
using game::MetaDef;
using game::PlayerSkinDef;
using game::PlayerSkinRarity;
using game::SavedDataTUType;
using Rarity = PlayerSkinRarity;

class SkinsTest : public sbtest::DataFolderTest {
 protected:
  void SetUp() override {
    game::RegisterMetaTypes();
    saves_ = &scene().CreateGameObject("Saves").AddComponent<game::SavedDataController>();
    saves_->dataPath = "save.json";
    saves_->onStoredPlayerDataUpdated.AddListener([this] { ++saveCount_; });
    meta_.SetName("MetaDef");
    // Catalogue order matters: the first skin is the default for a fresh record, and it is free.
    AddSkin("Classic", 0, Rarity::COMMON);
    AddSkin("Bunny", 500, Rarity::COMMON);
    AddSkin("Fox", 500, Rarity::COMMON);
    AddSkin("Knight", 1000, Rarity::RARE);
    AddSkin("Dragon", 3000, Rarity::LEGENDARY);
    meta_.gachaDef.gachaCostPerRarity = {
        {Rarity::COMMON, 300}, {Rarity::RARE, 300}, {Rarity::LEGENDARY, 900}};
    // The controller is built once, yet it looks at meta_ when asked. Tests may therefore change
    // skins or gacha costs afterwards and see the effect at once.
    skins_ = std::make_unique<game::PlayerSkinController>(
        *saves_, meta_, [this](PlayerSkinDef& s) { events_.push_back("apply " + s.name()); },
        [this](const game::TransactionUnit<SavedDataTUType>& cost) {
          return Inventory().PayCost(cost);  // as the application controller's TryPayCost
        });
    skins_->onChanged.AddListener([this] { events_.push_back("changed"); });
    skins_->onPurchased.AddListener(
        [this](PlayerSkinDef& s) { events_.push_back("purchased " + s.name()); });
  }

  PlayerSkinDef& AddSkin(const std::string& name, int64_t cost, Rarity rarity) {
    auto skin = std::make_unique<PlayerSkinDef>();
    skin->SetName(name);
    skin->purchaseCost = cost;
    skin->rarity = rarity;
    // Must come before the move below, which leaves skin empty. The catalogue refers to the skin
    // while owned_ keeps it alive.
    meta_.playerSkins.emplace_back(skin.get());
    owned_.push_back(std::move(skin));
    return *owned_.back();
  }
  // Searches owned_ and not the catalogue, and throws for an unknown name so that a typo in a test
  // fails clearly.
  PlayerSkinDef& Skin(const std::string& name) {
    for (auto& s : owned_) {
      if (s->name() == name) return *s;
    }
    throw std::out_of_range(name);
  }
  game::SavedDataInventory& Inventory() { return saves_->SavedData().inventory; }
  int64_t Coins() { return Inventory().GetCount(SavedDataTUType::CURRENCY); }
  void SetCoins(int64_t coins) { Inventory().SetCount(SavedDataTUType::CURRENCY, coins); }
  // Only looks, where IsUnlocked() may add an entry and save. The pointer goes into the list's
  // storage, so fetch it again after any call that can add an entry.
  const game::PlayerSkinData* Entry(const std::string& id) {
    for (const auto& e : saves_->SavedData().playerSkins.customizablesList) {
      if (e.id == id) return &e;
    }
    return nullptr;
  }
  std::vector<std::string> Names(const std::vector<PlayerSkinDef*>& list) {
    std::vector<std::string> names;
    for (auto* s : list) names.push_back(s->name());
    return names;
  }

  game::SavedDataController* saves_ = nullptr;
  MetaDef meta_;
  // Held by pointer so that a skin's address survives growth of the vector. Declared before
  // skins_, so the controller is destroyed before the skins it works with.
  std::vector<std::unique_ptr<PlayerSkinDef>> owned_;
  std::unique_ptr<game::PlayerSkinController> skins_;
  std::vector<std::string> events_;
  int saveCount_ = 0;
};

TEST_F(SkinsTest, AFreshRecordWearsTheFirstSkinUnlockedAndSaved) {
  // This is more than a getter: on a fresh record it also unlocks, selects, applies and saves the
  // first skin, which is what the checks below look for.
  PlayerSkinDef* current = skins_->GetCurrent();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->name(), "Classic");
  ASSERT_NE(Entry("Classic"), nullptr);
  EXPECT_TRUE(Entry("Classic")->unlocked);
  EXPECT_EQ(saves_->SavedData().playerSkins.currentId, "Classic");
  EXPECT_EQ(events_, (std::vector<std::string>{"apply Classic", "changed"}));
  const std::string file = ReadFile(folder() / "save.json");
  EXPECT_NE(
      file.find(
          R"("playerSkins":{"currentId":"Classic","customizablesList":[{"id":"Classic","unlocked":true}]})"),
      std::string::npos)
      << file;

  // A selection naming a skin that left the catalogue falls back to the first one.
  saves_->SavedData().playerSkins.currentId = "Retired";
  // A stale id must not yield null or a crash, since the catalogue can change between saves.
  EXPECT_EQ(skins_->GetCurrent()->name(), "Classic");
}

TEST_F(SkinsTest, LookingAtSkinsMakesEntriesOnlyForPricedOnes) {
  // The first access creates the fresh record and its file. Doing it ahead of the baseline keeps
  // that write out of the counts below.
  saves_->SavedData();
  const int before = saveCount_;
  EXPECT_TRUE(skins_->IsUnlocked(Skin("Classic")));  // free: no entry, no write
  EXPECT_EQ(Entry("Classic"), nullptr);
  EXPECT_EQ(saveCount_, before);

  EXPECT_FALSE(skins_->IsUnlocked(Skin("Bunny")));  // priced, first look: a locked entry, saved
  ASSERT_NE(Entry("Bunny"), nullptr);
  EXPECT_FALSE(Entry("Bunny")->unlocked);
  EXPECT_EQ(saveCount_, before + 1);
  EXPECT_FALSE(skins_->IsUnlocked(Skin("Bunny")));  // second look: no new write
  EXPECT_EQ(saveCount_, before + 1);

  EXPECT_FALSE(skins_->IsUnlocked("Nobody"));
  EXPECT_TRUE(skins_->IsUnlocked("Classic"));
  // Bunny now has an entry but a locked one, so having an entry does not mean being owned.
  EXPECT_EQ(Names(skins_->GetUnlockedList()), (std::vector<std::string>{"Classic"}));
}

struct PurchaseCase {
  const char* what;
  const char* skin;
  int64_t coins;
  // owned says whether the skin is unlocked before the attempt; bought is the result expected from
  // Purchase().
  bool owned;
  bool bought;
  int64_t coinsAfter;
};

class SkinPurchaseTest : public SkinsTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(SkinPurchaseTest, PaysOnlyForALockedSkinItCanAfford) {
  const PurchaseCase& c = GetParam();
  SetCoins(c.coins);
  PlayerSkinDef& skin = Skin(c.skin);
  if (c.owned) skins_->SetUnlocked(skin);
  events_.clear();
  // CanPurchase() looks at price and coins only. For AlreadyOwned it is true, as 600 covers 500,
  // and yet Purchase() refuses.
  EXPECT_EQ(skins_->CanPurchase(skin), c.coins >= skin.purchaseCost && skin.purchaseCost >= 0);
  EXPECT_EQ(skins_->Purchase(skin), c.bought);
  EXPECT_EQ(Coins(), c.coinsAfter);
  // A skin counts as unlocked if it was just bought, was owned before or costs nothing.
  EXPECT_EQ(skins_->IsUnlocked(skin), c.bought || c.owned || skin.purchaseCost == 0);
  EXPECT_EQ(events_, c.bought ? std::vector<std::string>{"purchased " + skin.name()}
                              : std::vector<std::string>{});
  // Buying never selects: the shop does that.
  EXPECT_NE(saves_->SavedData().playerSkins.currentId, c.skin);
}

// Bunny costs 500, so 600 coins leave 100 and 499 are one too few. The free skin is refused
// because it is already unlocked.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinPurchaseTest,
    ::testing::Values(PurchaseCase{"EnoughCoins", "Bunny", 600, false, true, 100},
                      PurchaseCase{"ExactlyTheCoins", "Knight", 1000, false, true, 0},
                      PurchaseCase{"TooFewCoins", "Bunny", 499, false, false, 499},
                      PurchaseCase{"AlreadyOwned", "Bunny", 600, true, false, 600},
                      PurchaseCase{"FreeSkin", "Classic", 600, false, false, 600}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(SkinsTest, ANegativePriceIsNeverSoldNorDrawn) {
  PlayerSkinDef& cursed = AddSkin("Cursed", -200, Rarity::COMMON);
  SetCoins(1000);
  // 1000 coins are more than -200, so comparing coins with the price is not enough: the sign needs
  // its own check, as the inventory accepts negative costs.
  EXPECT_FALSE(skins_->CanPurchase(cursed));
  EXPECT_FALSE(skins_->Purchase(cursed));
  EXPECT_EQ(Coins(), 1000);  // paying -200 would have given coins
  EXPECT_EQ(Names(skins_->GetGachaPool(Rarity::COMMON)),
            (std::vector<std::string>{"Bunny", "Fox"}));
}

struct GachaCase {
  const char* what;
  Rarity rarity;
  int64_t coins;
  // These are unlocked before the draw; pool lists what must then remain, in catalogue order.
  std::vector<const char*> owned;
  std::vector<std::string> pool;
  bool drawn;
  int64_t coinsAfter;  // after confirming the draw
};

class GachaTest : public SkinsTest, public ::testing::WithParamInterface<GachaCase> {};

TEST_P(GachaTest, DrawsALockedSkinAndConfirmingPaysAndWearsIt) {
  const GachaCase& c = GetParam();
  // Settles the default skin first. Otherwise its own apply and changed events could mix with
  // those of the draw.
  skins_->GetCurrent();
  for (const char* name : c.owned) skins_->SetUnlocked(Skin(name));
  SetCoins(c.coins);
  events_.clear();
  // The pool depends on rarity and on what is still locked, not on coins: Dragon is in it with 899
  // coins against a price of 900. Classic is common too, but it is free and so never appears.
  EXPECT_EQ(Names(skins_->GetGachaPool(c.rarity)), c.pool);
  game::SeededRandom random(7);
  PlayerSkinDef* won = skins_->DrawGacha(c.rarity, random);
  ASSERT_EQ(won != nullptr, c.drawn);
  EXPECT_EQ(Coins(), c.coins);  // drawing takes nothing
  if (won == nullptr) return;
  EXPECT_NE(std::find(c.pool.begin(), c.pool.end(), won->name()), c.pool.end());
  EXPECT_TRUE(skins_->ConfirmGacha(*won));
  EXPECT_EQ(Coins(), c.coinsAfter);
  EXPECT_TRUE(skins_->IsUnlocked(*won));
  EXPECT_EQ(skins_->GetCurrent(), won);
  // The order is fixed: the purchase is reported before the new skin is put on, and listeners hear
  // of the change last.
  EXPECT_EQ(events_, (std::vector<std::string>{"purchased " + won->name(), "apply " + won->name(),
                                               "changed"}));
  // The file holds the lower coin count with the unlock.
  const std::string file = ReadFile(folder() / "save.json");
  EXPECT_NE(file.find(R"({"id":")" + won->name() + R"(","unlocked":true})"), std::string::npos);

  // Confirming the same draw again charges nothing.
  SetCoins(1000);
  // 1000 coins would cover the price again, so the refusal comes from the skin being unlocked
  // already.
  EXPECT_FALSE(skins_->ConfirmGacha(*won));
  EXPECT_EQ(Coins(), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, GachaTest,
    ::testing::Values(GachaCase{"ExactlyThePrice", Rarity::RARE, 300, {}, {"Knight"}, true, 0},
                      GachaCase{
                          "EnoughCoins", Rarity::COMMON, 1000, {}, {"Bunny", "Fox"}, true, 700},
                      GachaCase{"TooFewCoins", Rarity::LEGENDARY, 899, {}, {"Dragon"}, false, 899},
                      GachaCase{"LastLockedSkin", Rarity::COMMON, 300, {"Bunny"}, {"Fox"}, true, 0},
                      GachaCase{"EveryRareOwned", Rarity::RARE, 5000, {"Knight"}, {}, false, 5000}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(SkinsTest, TooFewCoinsToConfirmChangeNothing) {
  // Exactly the common price, enough for the draw. Confirming checks the coins afresh and does not
  // rely on the earlier result.
  SetCoins(300);
  game::SeededRandom random(1);
  PlayerSkinDef* won = skins_->DrawGacha(Rarity::COMMON, random);
  ASSERT_NE(won, nullptr);
  SetCoins(100);  // spent elsewhere while the shop animated
  events_.clear();
  EXPECT_FALSE(skins_->ConfirmGacha(*won));
  EXPECT_EQ(Coins(), 100);
  EXPECT_FALSE(skins_->IsUnlocked(*won));
  EXPECT_TRUE(events_.empty());
}

TEST_F(SkinsTest, DrawsRepeatForASeedAndCoverThePool) {
  SetCoins(300);
  std::vector<std::string> first, again;
  game::SeededRandom a(42), b(42);
  // Draws neither charge nor unlock, so 300 coins last for all twenty and the pool stays Bunny and
  // Fox. With a fixed seed the outcome is the same on every run, including the check that both
  // turn up.
  for (int i = 0; i < 20; ++i) {
    first.push_back(skins_->DrawGacha(Rarity::COMMON, a)->name());
    again.push_back(skins_->DrawGacha(Rarity::COMMON, b)->name());
  }
  EXPECT_EQ(first, again);
  EXPECT_NE(std::find(first.begin(), first.end(), "Bunny"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "Fox"), first.end());
}

TEST_F(SkinsTest, ARarityWithoutAPriceIsNeverDrawnForFree) {
  // Replaces the whole table, so RARE and LEGENDARY lose their cost.
  meta_.gachaDef.gachaCostPerRarity = {{Rarity::COMMON, 300}};
  SetCoins(5000);
  // A missing cost reads as 0, which must mean not for sale; taken as a price, every balance would
  // cover it.
  EXPECT_EQ(skins_->GetGachaCost(Rarity::RARE), 0);
  EXPECT_FALSE(skins_->CanDrawGacha(Rarity::RARE));
  game::SeededRandom random(3);
  EXPECT_EQ(skins_->DrawGacha(Rarity::RARE, random), nullptr);
  // Skips the draw on purpose, as confirming has to refuse an unpriced rarity by itself.
  EXPECT_FALSE(skins_->ConfirmGacha(Skin("Knight")));
  EXPECT_EQ(Coins(), 5000);
  EXPECT_FALSE(skins_->IsUnlocked(Skin("Knight")));
}

TEST_F(SkinsTest, AnEmptyCatalogueSelectsNothingAndThrowsNothing) {
  // The controller already exists here, so it must cope with a catalogue that is empty at the time
  // of the call.
  meta_.playerSkins.clear();
  EXPECT_EQ(skins_->GetCurrent(), nullptr);
  EXPECT_EQ(skins_->GetCurrentData(), nullptr);
  EXPECT_NO_THROW(skins_->ApplyCurrent());
  EXPECT_TRUE(events_.empty());
  game::SeededRandom random(3);
  SetCoins(5000);
  EXPECT_EQ(skins_->DrawGacha(Rarity::COMMON, random), nullptr);
}

TEST_F(SkinsTest, ContentProblemsAreNamed) {
  EXPECT_TRUE(meta_.Validate().empty());

  MetaDef empty;
  empty.SetName("Empty");
  // An empty catalogue is reported alone, although this definition has no gacha costs either.
  ASSERT_EQ(empty.Validate().size(), 1u);
  EXPECT_NE(empty.Validate()[0].find("playerSkins is empty"), std::string::npos);

  AddSkin("Cursed", -5, Rarity::COMMON);
  meta_.gachaDef.gachaCostPerRarity = {{Rarity::COMMON, 300}, {Rarity::RARE, -1}};
  const std::vector<std::string> problems = meta_.Validate();
  // Stops before the indexing below if the number is off. Skins are reported first, then the
  // negative cost, then the rarity without one.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("skin Cursed has a negative purchaseCost -5"), std::string::npos);
  EXPECT_NE(problems[1].find("RARE has a negative cost -1"), std::string::npos);
  EXPECT_NE(problems[2].find("no cost for LEGENDARY"), std::string::npos);
}

TEST_F(SkinsTest, LocalisedNamesUseTheLowerCasedKey) {
  EXPECT_EQ(PlayerSkinDef::LocalizationKey("Golden_Knight"), "skin_golden_knight");
  EXPECT_EQ(Skin("Bunny").GetLocalizedName(), "#####");  // no language chosen: the marker
}

}  // namespace
