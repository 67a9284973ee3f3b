// The player-inventory helpers and transfers between inventories.

#include "game/inventory/InventoryUtil.h"

#include "InventoryTesting.h"

namespace dw {
namespace {

using testing_inventory::inventoryObject;
using testing_inventory::InventoryTest;
using testing_inventory::stack;

using InventoryUtilTest = InventoryTest;

// The amounts afterwards are listed in the order of the stacks on each side. A refused row repeats
// the amounts it started with.
struct TransferCase {
  const char* name;
  std::vector<Json> source;
  std::vector<Json> receiver;
  int amount;
  bool moved;
  std::vector<int> sourceAfter;
  std::vector<int> receiverAfter;
};

// One call moves one item from one stack: the first that holds the whole amount and whose item the
// receiver can take in full. In the second row 3 stone on top of 3 would pass the capacity of 5,
// so 3 wood go instead. Two units do not stand in for a wanted 3.
TEST_F(InventoryUtilTest, TransferMovesUnitsOfTheFirstStackTheReceiverTakes) {
  const std::vector<TransferCase> cases = {
      {"empty stacks are skipped",
       {stack(kWood, 0), stack(kStone, 5)},
       {stack(kWood, 0, 4), stack(kStone, 0, 2)},
       1,
       true,
       {0, 4},
       {0, 1}},
      {"a stack without room is passed over",
       {stack(kStone, 5), stack(kWood, 5)},
       {stack(kStone, 3, 5), stack(kWood, 0, 10)},
       3,
       true,
       {5, 2},
       {3, 3}},
      {"a full receiver refuses",
       {stack(kStone, 5)},
       {stack(kStone, 5, 5), stack(kWood, 2, 2)},
       1,
       false,
       {5},
       {5, 2}},
      {"no stack for the item", {stack(kFish, 5)}, {stack(kWood, 0, 4)}, 1, false, {5}, {0}},
      {"matched by item name", {stack(kOtherWood, 2)}, {stack(kWood, 0, 4)}, 2, true, {0}, {2}},
      {"a source stack holding too few is not offered",
       {stack(kWood, 2)},
       {stack(kWood, 0)},
       3,
       false,
       {2},
       {0}},
      {"nothing to move", {stack(kWood, 2)}, {stack(kWood, 0)}, 0, false, {2}, {0}},
  };
  // Each row gets its own pair of objects, From0 with To0 and so on, so no transfer touches the
  // stacks of another row.
  std::vector<Json> objects;
  for (size_t i = 0; i < cases.size(); ++i) {
    objects.push_back(inventoryObject("From" + std::to_string(i), cases[i].source));
    objects.push_back(inventoryObject("To" + std::to_string(i), cases[i].receiver));
  }
  loadObjects(objects);
  for (size_t i = 0; i < cases.size(); ++i) {
    const TransferCase& c = cases[i];
    SCOPED_TRACE(c.name);
    GameObject* from = world.engine().find("From" + std::to_string(i));
    GameObject* to = world.engine().find("To" + std::to_string(i));
    int notified = 0;
    // The subscriptions of both sides are kept for the whole iteration, and both listeners raise
    // the same counter. A transfer that succeeds therefore counts 2, one for each side.
    std::vector<Subscription> listening;
    for (GameObject* o : {from, to})
      listening.push_back(o->getComponent<InventorySystem>()->onTransfer.addListener(
          [&](const InventoryEventResult&) { ++notified; }));
    EXPECT_EQ(InventoryUtil::transfer(from, to, c.amount), c.moved);
    EXPECT_EQ(amounts(*from->getComponent<InventorySystem>()), c.sourceAfter);
    EXPECT_EQ(amounts(*to->getComponent<InventorySystem>()), c.receiverAfter);
    EXPECT_EQ(notified, c.moved ? 2 : 0);  // a refusal changes nothing and tells nobody
  }
}

TEST_F(InventoryUtilTest, TransferNotifiesTheReceiverFirstAndChecksTheEmptiedSource) {
  loadObjects({inventoryObject("Tree", {stack(kWood, 2, 2)}), inventoryObject("Player", {stack(kWood, 0)})});
  GameObject* tree = world.engine().find("Tree");
  GameObject* player = world.engine().find("Player");
  std::vector<std::pair<std::string, InventoryEventResult>> seen;
  std::vector<Subscription> listening;
  for (GameObject* o : {tree, player})
    listening.push_back(o->getComponent<InventorySystem>()->onTransfer.addListener(
        [&seen, o](const InventoryEventResult& r) { seen.emplace_back(o->name(), r); }));
  // Emptied after loading, so that the one mission check expected at the end can only come from
  // the transfer.
  clearHooks();
  ASSERT_TRUE(InventoryUtil::transfer(tree, player, 2));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "Player");
  EXPECT_EQ(seen[1].first, "Tree");
  // Both sides receive the same source, target and positive amount. A listener on the tree has to
  // compare itself with the source to know that its units were taken away.
  for (auto& [side, r] : seen) {
    SCOPED_TRACE(side);
    EXPECT_EQ(r.source.get(), tree);
    EXPECT_EQ(r.target.get(), player);
    ASSERT_EQ(r.transferedInventories.size(), 1u);
    EXPECT_EQ(r.transferedInventories[0].amount, 2);
  }
  // Unlike the amount, `info` is worked out for each side: the tree's capacity of 2 minus the 0 it
  // has left.
  EXPECT_EQ(seen[1].second.transferedInventories[0].info, "2");  // the tree misses 2 to be full again
  EXPECT_FALSE(seen[0].second.completed);
  EXPECT_TRUE(seen[1].second.completed);  // the tree ran empty
  // The player's unlimited stack holds 2 and is neither full nor empty, so only the tree's side
  // leads to a check.
  EXPECT_EQ(missionChecks, 1);
}

// A null object and an object without an inventory are refused alike, on whichever side they
// stand, and the player keeps all 3 units.
TEST_F(InventoryUtilTest, TransferNeedsAnInventoryOnBothObjects) {
  loadObjects({inventoryObject("Player", {stack(kWood, 3)}), Json{{"name", "Rock"}}});
  GameObject* player = world.engine().find("Player");
  EXPECT_FALSE(InventoryUtil::transfer(player, world.engine().find("Rock"), 1));
  EXPECT_FALSE(InventoryUtil::transfer(world.engine().find("Rock"), player, 1));
  EXPECT_FALSE(InventoryUtil::transfer(nullptr, player, 1));
  EXPECT_EQ(amounts(*player->getComponent<InventorySystem>()), std::vector<int>{3});
}

/// A saved player inventory of wood, stone and fish stacks.
class PlayerTest : public InventoryTest {
protected:
  // The base class writes the item files, so it has to run before the scene that refers to them is
  // loaded.
  void SetUp() override {
    InventoryTest::SetUp();
    loadObjects({inventoryObject("Player",
                                 {stack(kWood, 0, -1, "PlayerWood"), stack(kStone, 0, -1, "PlayerStone"),
                                  stack(kFish, 0, -1, "PlayerFish")},
                                 {{"isSaved", true}})});
  }
  /// Sets the player's amounts and registers the player; forgets earlier stores and reports.
  void givePlayer(int wood, int stone, int fish = 0) {
    // The amounts are written straight into the stacks, past add and its reports. The scene must
    // already hold a Player with wood, stone and fish in this order, and the store is emptied last
    // so that a test sees only its own changes.
    InventorySystem& player = inventory("Player");
    player.containers[0].amount = wood;
    player.containers[1].amount = stone;
    player.containers[2].amount = fish;
    InventoryUtil::playerInventory = &player;
    world.store().deleteAll();
    clearHooks();
  }
  // Goes through the register, so it needs givePlayer to have run first.
  std::vector<int> player() { return amounts(*InventoryUtil::playerInventory); }
  UpgradeLevelInventory entry(const char* path, int amount) { return {item(path), amount}; }
};

// `held` is given to the player as both wood and stone. The answer is compared by pointer, so it
// has to be the very asset that `shortOf` names.
struct NeedCase {
  const char* name;
  int held;
  std::vector<Json> site;
  const char* shortOf;  // resource path of the expected answer, or null
};

// A stack needs its capacity minus what it already holds: 2 of 4 asks for 2 more, and a player
// with 1 is short. The first item that falls short is returned, and null means none did. An
// unlimited stack has no capacity to reach and asks for nothing.
TEST_F(PlayerTest, HasEnoughInventoryNamesWhatThePlayerIsShortOf) {
  const std::vector<NeedCase> cases = {
      {"holding exactly what is needed", 4, {stack(kWood, 0, 4)}, nullptr},
      {"one short", 3, {stack(kWood, 0, 4)}, kWood},
      {"partly delivered", 1, {stack(kWood, 2, 4)}, kWood},
      {"a full stack asks nothing", 0, {stack(kWood, 4, 4)}, nullptr},
      {"an unlimited stack asks nothing", 0, {stack(kWood, 0)}, nullptr},
      {"stacks in order", 0, {stack(kStone, 0, 1), stack(kWood, 0, 1)}, kStone},
      {"an item the player has no stack of is skipped",
       0,
       {stack(kOtherWood, 0, 3), stack(kWood, 0, 1)},
       kWood},
  };
  std::vector<Json> objects;
  for (size_t i = 0; i < cases.size(); ++i)
    objects.push_back(inventoryObject("Site" + std::to_string(i), cases[i].site));
  // Loading the sites leaves the Player of SetUp in the world, and givePlayer below depends on
  // that.
  loadObjects(objects);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    givePlayer(cases[i].held, cases[i].held);
    const InventoryItem* expected = cases[i].shortOf ? item(cases[i].shortOf).get() : nullptr;
    EXPECT_EQ(InventoryUtil::hasEnoughInventory(world.engine().find("Site" + std::to_string(i))), expected);
  }
}

// No test step registers a player here. hasEnoughInventory then returns null, the same answer as
// when nothing is short, so null alone does not tell that the player can pay. hasEnough refuses
// even the empty list that a registered player could afford, and gain and gather do nothing.
TEST_F(PlayerTest, WithoutAPlayerEveryHelperRefuses) {
  loadObjects({inventoryObject("Site", {stack(kWood, 0, 4)})});
  const std::vector<UpgradeLevelInventory> list = {entry(kWood, 1)};
  EXPECT_EQ(InventoryUtil::hasEnoughInventory(world.engine().find("Site")), nullptr);
  EXPECT_EQ(InventoryUtil::maxCount(list), 0);
  EXPECT_FALSE(InventoryUtil::hasEnough({}, 1));
  EXPECT_FALSE(InventoryUtil::spend({}, 1));
  InventoryUtil::gain(list);
  InventoryUtil::gather(type(kWood), 1);
  EXPECT_EQ(InventoryUtil::getTotalAmountByItem(type(kWood)), 0);
  EXPECT_EQ(missionChecks, 0);
}

// The register does not keep the player alive. It has to read null right after destroy, with no
// frame run in between, and the helpers then answer as if no player had been registered.
TEST_F(PlayerTest, ThePlayerRegisterReadsNullOnceThePlayerIsGone) {
  givePlayer(1, 1);
  world.engine().destroy(world.engine().find("Player"));
  EXPECT_FALSE(InventoryUtil::playerInventory);
  EXPECT_EQ(InventoryUtil::getTotalAmountByItem(type(kWood)), 0);
}

// Each list entry pairs a resource path with the units one purchase takes. Fish are not given, so
// the player holds 0 of them.
struct MaxCountCase {
  const char* name;
  int wood;
  int stone;
  std::vector<std::pair<const char*, int>> list;
  int expected;
};

// Each entry allows held divided by price, rounded down, and the smallest result wins: 7 wood at 2
// allow 3, 7 stone at 3 allow 2, so the answer is 2. A price of 0 must not be divided by and sets
// no limit. 250000 wood at 2 would allow 125000 and is cut to 100000.
TEST_F(PlayerTest, MaxCountIsTheNumberOfTimesTheListIsAffordable) {
  const std::vector<MaxCountCase> cases = {
      {"the scarcest entry decides", 7, 7, {{kWood, 2}, {kStone, 3}}, 2},
      {"not even once", 1, 7, {{kWood, 2}, {kStone, 3}}, 0},
      {"no entry has a player stack", 7, 7, {{kOtherWood, 1}}, 0},
      {"entries without a player stack are skipped", 7, 7, {{kOtherWood, 1}, {kWood, 3}}, 2},
      {"an empty list", 7, 7, {}, 0},
      {"an entry that costs nothing does not limit", 7, 7, {{kWood, 0}, {kStone, 7}}, 1},
      {"at most 100000", 250000, 0, {{kWood, 2}}, 100000},
      {"exactly 100000", 100000, 0, {{kWood, 1}}, 100000},
  };
  for (const MaxCountCase& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer(c.wood, c.stone);
    std::vector<UpgradeLevelInventory> list;
    for (auto& [path, amount] : c.list) list.push_back(entry(path, amount));
    EXPECT_EQ(InventoryUtil::maxCount(list), c.expected);
  }
}

// `affordable` is the expected answer of both hasEnough and spend. A row that is refused leaves
// the player at 10, 4 and 0.
struct SpendCase {
  const char* name;
  std::vector<std::pair<const char*, int>> list;
  int multiplier;
  bool affordable;
  std::vector<int> playerAfter;  // wood, stone, fish; from 10, 4, 0
};

// The whole list has to be checked before anything is taken: in the fourth row the wood is there
// but the stone is short, and the wood must stay at 10. The last product is 2 to the power of 32,
// which would wrap to 0 in a 32-bit int and look affordable. A negative price or multiplier would
// turn spending into a gain.
TEST_F(PlayerTest, SpendTakesTheWholeListOrNothing) {
  const std::vector<SpendCase> cases = {
      {"an empty list", {}, 1, true, {10, 4, 0}},
      {"once", {{kWood, 3}, {kStone, 1}}, 1, true, {7, 3, 0}},
      {"exactly enough twice over", {{kWood, 5}, {kStone, 2}}, 2, true, {0, 0, 0}},
      {"the second entry is short", {{kWood, 3}, {kStone, 5}}, 1, false, {10, 4, 0}},
      {"multiplied past what is held", {{kWood, 3}}, 4, false, {10, 4, 0}},
      {"an item the player has no stack of", {{kOtherWood, 1}}, 1, false, {10, 4, 0}},
      {"zero times", {{kWood, 3}}, 0, true, {10, 4, 0}},
      {"a negative multiplier", {{kWood, 3}}, -1, false, {10, 4, 0}},
      {"a negative price", {{kWood, -3}}, 1, false, {10, 4, 0}},
      {"a product past the int range", {{kWood, 1 << 20}}, 1 << 12, false, {10, 4, 0}},
  };
  for (const SpendCase& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayer(10, 4);
    std::vector<UpgradeLevelInventory> list;
    for (auto& [path, amount] : c.list) list.push_back(entry(path, amount));
    // Asked before spending, because a spend that succeeds lowers the amounts and could change the
    // answer.
    EXPECT_EQ(InventoryUtil::hasEnough(list, c.multiplier), c.affordable);
    EXPECT_EQ(InventoryUtil::spend(list, c.multiplier), c.affordable);
    EXPECT_EQ(player(), c.playerAfter);
    // The fallback equals the 10 wood given at the start, so one comparison serves rows that store
    // a new amount and rows that store nothing.
    EXPECT_EQ(world.store().getInt("PlayerWood", 10), c.playerAfter[0]);  // absent when untouched
  }
}

// The unlimited stacks end at 3, 3 and 1, neither full nor empty, so the change notification has
// no reason to check the mission. The three checks come from gain itself, one for each entry.
TEST_F(PlayerTest, GainAddsEachEntryAndChecksTheMissionEachTime) {
  givePlayer(1, 0);
  InventoryUtil::gain({entry(kWood, 2), entry(kStone, 3), entry(kFish, 1)});
  EXPECT_EQ(player(), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(missionChecks, 3);
  EXPECT_EQ(world.store().getInt("PlayerStone", -1), 3);
  // givePlayer emptied the reports, so the first one belongs to the first entry and carries the 2
  // gained, not the new total of 3.
  EXPECT_EQ(quests.front(), (testing_inventory::QuestReport{"WoodCollect", 2, true}));
}

// Collect carries the 3 gathered and Have the total of 2 plus 3. The mission is checked although
// the player is neither full nor empty.
TEST_F(PlayerTest, GatherAddsAProductAndChecksTheMission) {
  givePlayer(0, 0, 2);
  InventoryUtil::gather(type(kFish), 3);
  EXPECT_EQ(player(), (std::vector<int>{0, 0, 5}));
  EXPECT_EQ(missionChecks, 1);
  EXPECT_EQ(quests,
            (std::vector<testing_inventory::QuestReport>{{"FishCollect", 3, true}, {"FishHave", 5, false}}));
}

// The player's wood stack refers to one asset, and the helpers look for exactly that one. Code
// that passes a namesake gets a total of 0 and a refusal, even with 6 wood in the stack.
TEST_F(PlayerTest, TheHelpersMatchThePlayersStackByTheItemAssetItself) {
  givePlayer(6, 2);
  EXPECT_EQ(InventoryUtil::getTotalAmountByItem(type(kWood)), 6);
  EXPECT_EQ(InventoryUtil::getTotalAmountByItem(type(kStone)), 2);
  // Another asset of the same name is found by the inventory's own adds, not by the helpers.
  EXPECT_EQ(InventoryUtil::getTotalAmountByItem(type(kOtherWood)), 0);
  EXPECT_FALSE(InventoryUtil::hasEnough({entry(kOtherWood, 1)}, 1));
}

}  // namespace
}  // namespace dw
