/*
 * Checks the inventory as a map from unit type to 64-bit count: reading, adding, paying, key
 * equality and the stored JSON. Each test starts from its own empty inventory and works through it
 * in order, so later expectations build on the counts left by earlier lines. Count() gives the
 * number of entries and GetCount() the amount held of one type, which is how the tests tell an
 * absent type from one held at 0.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Reflection.h"
#include "game/meta/SavedDataInventory.h"
#include "game/meta/SavedDataTUType.h"

namespace {
using game::SavedDataInventory;
using game::SavedDataTU;
using game::SavedDataTUCategory;
using game::SavedDataTUType;

TEST(InventoryTest, AbsentTypesCountZeroWithoutGettingAnEntry) {
  SavedDataInventory inv;
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 0);
  EXPECT_EQ(inv.Count(), 0u);
}

TEST(InventoryTest, RewardsAddUpAndMayGoBelowZero) {
  SavedDataInventory inv;
  inv.AddReward(SavedDataTUType::CURRENCY, 50);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 50);
  inv.AddReward(SavedDataTU(SavedDataTUType::CURRENCY, 25));
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 75);
  // Nothing clamps at zero: 75 - 100 leaves -25, and the bundle below starts from that debt.
  inv.AddReward(SavedDataTUType::CURRENCY, -100);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), -25);
  inv.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, -7);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), -7);
  // The shift is done on a 64-bit one because 1 << 40 does not fit in 32 bits; a count narrowed on
  // the way would come back changed.
  inv.SetCount(SavedDataTUType::LEVEL_IDX, int64_t{1} << 40);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::LEVEL_IDX), int64_t{1} << 40);

  game::SavedDataTUList bundle;
  // CURRENCY appears twice on purpose. Both rewards must count: -25 + 30 + 5 = 10.
  bundle.content = {SavedDataTU(SavedDataTUType::CURRENCY, 30),
                    SavedDataTU(SavedDataTUCategory::SKIN, "Runner_Ninja", 1),
                    SavedDataTU(SavedDataTUType::CURRENCY, 5)};
  inv.AddRewards(bundle);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 10);
  EXPECT_EQ(inv.GetCount(SavedDataTUType(SavedDataTUCategory::SKIN, "Runner_Ninja")), 1);
}

TEST(InventoryTest, CostsAreCheckedAndPaidOnlyWhenAffordable) {
  SavedDataInventory inv;
  const SavedDataTU free(SavedDataTUType::CURRENCY, 0);
  EXPECT_TRUE(inv.HasCost(free));
  EXPECT_TRUE(inv.PayCost(free));
  EXPECT_EQ(inv.Count(), 0u) << "a zero cost makes no entry";

  EXPECT_FALSE(inv.HasCost(SavedDataTU(SavedDataTUType::CURRENCY, 1)));
  inv.SetCount(SavedDataTUType::CURRENCY, 10);
  const SavedDataTU eleven(SavedDataTUType::CURRENCY, 11);
  EXPECT_FALSE(inv.HasCost(eleven));
  // A refused payment takes nothing, not even the 10 coins that are there.
  EXPECT_FALSE(inv.PayCost(eleven));
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 10);

  const SavedDataTU ten(SavedDataTUType::CURRENCY, 10);
  EXPECT_TRUE(inv.HasCost(ten));
  EXPECT_TRUE(inv.PayCost(ten));
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 0);
  EXPECT_EQ(inv.Count(), 1u) << "a paid-off entry stays, with count 0";

  // Negative costs pass the check and add to the count.
  EXPECT_TRUE(inv.PayCost(SavedDataTU(SavedDataTUType::CURRENCY, -4)));
  // Paying subtracts the cost, so 0 - (-4) = 4. Callers that must not hand out coins have to
  // refuse negative prices themselves.
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 4);
}

TEST(InventoryTest, UnitTypesAreEqualByCategoryAndId) {
  SavedDataInventory inv;
  inv.AddReward(SavedDataTUType::CURRENCY, 40);
  // Built from its parts instead of taken from the constant, so a match shows that lookup goes by
  // value. Equal types must also hash alike, or a hashed lookup would miss the entry.
  const SavedDataTUType rebuilt(SavedDataTUCategory::CURRENCY, "");
  EXPECT_EQ(rebuilt, SavedDataTUType::CURRENCY);
  EXPECT_EQ(rebuilt.GetHashCode(), SavedDataTUType::CURRENCY.GetHashCode());
  EXPECT_EQ(inv.GetCount(rebuilt), 40);
  // Same category with another id is a separate unit, with its own count.
  const SavedDataTUType other(SavedDataTUCategory::CURRENCY, "gems");
  EXPECT_FALSE(other == SavedDataTUType::CURRENCY);
  EXPECT_EQ(inv.GetCount(other), 0);
  EXPECT_EQ(SavedDataTUType::LEVEL_IDX.type, SavedDataTUCategory::PLAYER_LEVEL);
  EXPECT_FALSE(SavedDataTUType::LEVEL_IDX == SavedDataTUType::BEST_SCORE_DEFAULT);
}

TEST(InventoryTest, StoredAsParallelListsInCreationOrderAndReadBackByValue) {
  SavedDataInventory inv;
  inv.AddReward(SavedDataTUType::CURRENCY, 75);
  inv.SetCount(SavedDataTUType::LEVEL_IDX, 3);
  const engine::Json j = engine::ToJson(inv);
  // keys[i] belongs to values[i], so the two lists must stay equally long and in the same order.
  EXPECT_EQ(j.dump(), R"({"keys":[{"type":0,"id":""},{"type":11,"id":""}],"values":[75,3]})");

  SavedDataInventory back;
  engine::FromJson(j, back);
  EXPECT_EQ(back.GetCount(SavedDataTUType::CURRENCY), 75);
  EXPECT_EQ(back.GetCount(SavedDataTUType::LEVEL_IDX), 3);
  // A type added after reading goes behind the ones read. Type 10 ends up after type 11, so the
  // order is that of creation and not of the type number.
  back.AddReward(SavedDataTUType::BEST_SCORE_DEFAULT, 9);
  EXPECT_EQ(
      engine::ToJson(back).dump(),
      R"({"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":10,"id":""}],"values":[75,3,9]})");
}

}  // namespace
