// Stacks: adding and taking, the quest counters of player stacks, and their stored amounts.

#include "game/inventory/InventoryItemContainer.h"

#include <limits>

#include "InventoryTesting.h"

namespace dw {
namespace {

using testing_inventory::InventoryTest;
using testing_inventory::QuestReport;

using StackTest = InventoryTest;

// One row builds a stack of `amount` units with capacity `fullAmount` (-1 for unlimited), adds
// `delta` and compares what is left. `reports` is compared whole and in order, so an empty list
// means no quest report at all.
struct AddCase {
  const char* name;
  const char* uniqueId;
  int amount;
  int fullAmount;
  int delta;
  bool accepted;
  int amountAfter;
  std::vector<QuestReport> reports;
};

// A player gain reports Collect with the delta and then Have with the new total: 2 plus 3 gives
// WoodCollect 3 and WoodHave 5. A loss or a zero delta reports only Have. In the last row kMax - 1
// plus 2 does not fit an int, so the add has to be refused with the amount untouched.
TEST_F(StackTest, AddChangesTheAmountAndReportsPlayerCounters) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const std::vector<AddCase> cases = {
      {"take all", "ChestWood", 3, -1, -3, true, 0, {}},
      {"take more than held", "ChestWood", 3, -1, -4, false, 3, {}},
      {"capacity is not looked at", "SiteWood", 4, 5, 3, true, 7, {}},
      {"player gain", "PlayerWood", 2, -1, 3, true, 5, {{"WoodCollect", 3, true}, {"WoodHave", 5, false}}},
      {"player loss", "PlayerWood", 5, -1, -1, true, 4, {{"WoodHave", 4, false}}},
      {"player zero", "PlayerWood", 4, -1, 0, true, 4, {{"WoodHave", 4, false}}},
      {"player refused", "PlayerWood", 3, -1, -4, false, 3, {}},
      {"the player test is case-sensitive", "playerWood", 0, -1, 2, true, 2, {}},
      {"past the int range", "PlayerWood", kMax - 1, -1, 2, false, kMax - 1, {}},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share one world and several use the id PlayerWood. Without this reset the refused rows
    // would find the key stored by an accepted row before them.
    quests.clear();
    world.store().deleteAll();
    InventoryItemContainer s{c.uniqueId, item(kWood), c.amount, c.fullAmount};
    EXPECT_EQ(s.add(c.delta, true), c.accepted);
    EXPECT_EQ(s.amount, c.amountAfter);
    EXPECT_EQ(quests, c.reports);
    // Only an accepted change is stored.
    EXPECT_EQ(world.store().hasKey(c.uniqueId), c.accepted);
    // The fallback -1 is no possible amount here, so a missing key cannot pass for the stored 0 of
    // the first row.
    if (c.accepted) {
      EXPECT_EQ(world.store().getInt(c.uniqueId, -1), c.amountAfter);
    }
  }
}

// The second argument of add decides about storing only: the units are still taken, but no key
// appears and isFirstUsed, which goes by the store, stays false.
TEST_F(StackTest, AddWithoutSaveLeavesTheStoreAlone) {
  InventoryItemContainer s{"PlayerWood", item(kWood), 0, -1};
  ASSERT_TRUE(s.add(2, false));
  EXPECT_FALSE(world.store().hasKey("PlayerWood"));
  EXPECT_FALSE(s.isFirstUsed());
}

// A capacity of -1 marks an unlimited stack and is no amount to refill to, so reset has to leave
// the 3 alone.
TEST_F(StackTest, ResetRefillsALimitedStackAndKeepsAnUnlimitedOne) {
  InventoryItemContainer node{"", item(kWood), 1, 5};
  node.reset();
  EXPECT_EQ(node.amount, 5);
  InventoryItemContainer unlimited{"", item(kWood), 3, -1};
  unlimited.reset();
  EXPECT_EQ(unlimited.amount, 3);
}

// The answer is false before the first save and true after it. It depends on the key being there,
// not on its value, so a saved 0 counts as used.
TEST_F(StackTest, IsFirstUsedTellsWhetherTheStackWasEverSaved) {
  InventoryItemContainer chest{"Chest1Gold", item(kWood), 0, 10};
  EXPECT_FALSE(chest.isFirstUsed());
  chest.save();
  EXPECT_TRUE(chest.isFirstUsed());
  EXPECT_EQ(world.store().getInt("Chest1Gold", -1), 0);  // an amount of 0 is stored as 0
}

// The 9 is planted under the key this stack would use. A load that read it would change the 2, and
// a save that wrote it would replace the 9.
TEST_F(StackTest, AStackWithoutAnIdNeverReachesTheStore) {
  world.store().setInt("", 9);
  InventoryItemContainer s{"", item(kWood), 2, -1};
  s.load();
  EXPECT_EQ(s.amount, 2);
  ASSERT_TRUE(s.add(1, true));
  s.save();
  EXPECT_EQ(world.store().getInt("", -1), 9);
  EXPECT_FALSE(s.isFirstUsed());
}

// An empty `stored` leaves the key out of the store. A null `error` demands a log without a single
// line, not just one without this message.
struct LoadCase {
  const char* name;
  std::optional<StoreValue> stored;
  int amountAfter;
  const char* error;  // fragment of the error line, or null
};

// Only an int of zero or more replaces the scene amount of 6. Anything else is reported and left
// in the store.
TEST_F(StackTest, LoadTakesOnlyASoundStoredCount) {
  const std::vector<LoadCase> cases = {
      {"absent", std::nullopt, 6, nullptr},
      {"stored count", StoreValue(11), 11, nullptr},
      {"stored zero", StoreValue(0), 0, nullptr},
      {"negative", StoreValue(-2), 6, "the stored value is the int -2"},
      {"a float", StoreValue(3.5f), 6, "the stored value is the float 3.5"},
      {"a string", StoreValue(std::string("lots")), 6, "the stored value is the string \"lots\""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    world.log().clear();
    world.store().deleteAll();
    if (c.stored) world.store().set("PlayerWood", *c.stored);
    InventoryItemContainer s{"PlayerWood", item(kWood), 6, -1};
    s.load();
    EXPECT_EQ(s.amount, c.amountAfter);
    if (c.error) {
      EXPECT_TRUE(world.log().contains("Inventory stack \"PlayerWood\""));
      EXPECT_TRUE(world.log().contains(c.error));
      EXPECT_TRUE(world.log().contains("keeping the amount 6"));
      EXPECT_EQ(world.store().get("PlayerWood"), c.stored);  // nothing lost
    } else {
      EXPECT_TRUE(world.log().lines().empty());
    }
  }
}

// The flag is kept in the store as an int under a key made from the asset name. Clearing it writes
// 0 instead of removing the key, and here a stored 0 reads as false, unlike the stored amount of a
// stack.
TEST_F(StackTest, TheItemRemembersWhetherItWasAnnounced) {
  const auto wood = item(kWood);
  EXPECT_FALSE(wood->isFirstUsed());
  wood->setFirstUsed(true);
  EXPECT_EQ(world.store().get("InventoryItemFirst_Wood"), std::optional<StoreValue>(1));
  EXPECT_TRUE(wood->isFirstUsed());
  wood->setFirstUsed(false);
  EXPECT_EQ(world.store().get("InventoryItemFirst_Wood"), std::optional<StoreValue>(0));
  EXPECT_FALSE(wood->isFirstUsed());
  // The same name is the same item type, whichever asset asks.
  item(kOtherWood)->setFirstUsed(true);
  EXPECT_TRUE(wood->isFirstUsed());
}

}  // namespace
}  // namespace dw
