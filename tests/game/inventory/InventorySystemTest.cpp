// Inventories: full and empty, the two add paths, the change notification, loading at activation
// and stored amounts across a restart.

#include "game/inventory/InventorySystem.h"

#include "InventoryTesting.h"
#include "game/inventory/InventoryUI.h"
#include "platform/assets/SceneLoader.h"

namespace dw {

/// A display that records which inventories asked it to refresh, into one list per test.
class RecordingInventoryUI : public InventoryUI {
public:
  static inline std::vector<InventorySystem*>* syncs = nullptr;
  void sync(InventorySystem& inventory) override {
    if (syncs) syncs->push_back(&inventory);
  }
  static void reflect(TypeBuilder& t) { t.base<InventoryUI>(); }
};
DW_REGISTER_COMPONENT(RecordingInventoryUI);

namespace {

using testing_inventory::inventoryObject;
using testing_inventory::InventoryTest;
using testing_inventory::stack;

class InventorySystemTest : public InventoryTest {
protected:
  InventorySystemTest() { RecordingInventoryUI::syncs = &displaySyncs; }
  ~InventorySystemTest() override { RecordingInventoryUI::syncs = nullptr; }
  std::vector<InventorySystem*> displaySyncs;
};

// `full` and `empty` do not exclude each other: both are true without stacks or with a capacity of
// zero, and both are false in between.
struct FullEmptyCase {
  const char* name;
  std::vector<Json> stacks;
  bool full;
  bool empty;
};

// Full means that every stack has a capacity and has reached it: 6 of 5 counts, while one
// unlimited stack or one at 2 of 3 is enough to spoil it. With no stacks there is nothing to spoil
// either answer, so both are true.
TEST_F(InventorySystemTest, FullAndEmpty) {
  const std::vector<FullEmptyCase> cases = {
      {"no stacks", {}, true, true},
      {"unlimited and empty", {stack(kWood, 0)}, false, true},
      {"unlimited is never full", {stack(kWood, 1000)}, false, false},
      {"every stack at capacity", {stack(kWood, 5, 5), stack(kStone, 3, 3)}, true, false},
      {"one unlimited stack among full ones", {stack(kWood, 5, 5), stack(kStone, 100)}, false, false},
      {"one unit short", {stack(kWood, 5, 5), stack(kStone, 2, 3)}, false, false},
      {"over capacity counts as full", {stack(kWood, 6, 5)}, true, false},
      {"capacity zero", {stack(kWood, 0, 0)}, true, true},
  };
  std::vector<Json> objects;
  for (size_t i = 0; i < cases.size(); ++i)
    objects.push_back(inventoryObject("Case" + std::to_string(i), cases[i].stacks));
  // All rows go into one scene as Case0, Case1 and so on, so the index ties an object to its row.
  loadObjects(objects);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    InventorySystem& inv = inventory("Case" + std::to_string(i));
    EXPECT_EQ(inv.isFull(), cases[i].full);
    EXPECT_EQ(inv.isEmpty(), cases[i].empty);
    // An inventory counts as completed at either end. A site that has been filled and a tree that
    // has been emptied both qualify; one with 5 of 5 and 2 of 3 does not.
    EXPECT_EQ(inv.completed(MissionObjective{}), cases[i].full || cases[i].empty);
  }
}

// The columns put the capacity before the held amount, while stack() takes the amount first. Keep
// the two apart when adding rows.
struct ContainerAddCase {
  const char* name;
  int fullAmount;
  int held;
  int delta;
  bool accepted;
  int heldAfter;
};

// This overload accepts a delta whole or not at all. With 4 of 5 held, 1 more fits, but 2 are
// refused instead of being cut down to the 1 that has room.
TEST_F(InventorySystemTest, TheContainerPathRespectsCapacity) {
  const std::vector<ContainerAddCase> cases = {
      {"fills the last unit", 5, 4, 1, true, 5},
      {"refuses to overfill", 5, 4, 2, false, 4},
      {"unlimited takes anything", -1, 4, 1000, true, 1004},
      {"refuses to take more than held", -1, 3, -4, false, 3},
  };
  std::vector<Json> objects;
  for (size_t i = 0; i < cases.size(); ++i)
    objects.push_back(
        inventoryObject("Site" + std::to_string(i), {stack(kWood, cases[i].held, cases[i].fullAmount)}));
  loadObjects(objects);
  // The offered stack only says which item is meant. Its own 10 units set no limit, as the row
  // that adds 1000 shows.
  const InventoryItemContainer offered{"", item(kWood), 10, -1};
  for (size_t i = 0; i < cases.size(); ++i) {
    const ContainerAddCase& c = cases[i];
    SCOPED_TRACE(c.name);
    InventorySystem& site = inventory("Site" + std::to_string(i));
    int notified = 0;
    const auto listening = site.onTransfer.addListener([&](const InventoryEventResult&) { ++notified; });
    EXPECT_EQ(site.addInventory(offered, c.delta, nullptr), c.accepted);
    EXPECT_EQ(site.containers[0].amount, c.heldAfter);
    // A refusal on this path is silent. The overload that takes an item type behaves differently
    // and notifies even when it refuses.
    EXPECT_EQ(notified, c.accepted ? 1 : 0);
  }
}

// Here 4 plus 3 gives 7 in a stack for 5, and the add succeeds. Code that must respect the
// capacity has to go through the container overload.
TEST_F(InventorySystemTest, TheItemPathIgnoresCapacity) {
  loadObjects({inventoryObject("Site", {stack(kWood, 4, 5)})});
  InventorySystem& site = inventory("Site");
  EXPECT_TRUE(site.addInventory(type(kWood), 3));
  EXPECT_EQ(site.containers[0].amount, 7);
  EXPECT_TRUE(site.isFull());
}

// The event carries the -5 that was asked for although the stack stays at 3. A listener therefore
// cannot take the event's amount as proof that units moved; only the return value tells.
TEST_F(InventorySystemTest, ARefusedTakeAwayStillNotifiesButYieldsFalse) {
  loadObjects({inventoryObject("Player", {stack(kWood, 3), stack(kStone, 0)})});
  InventorySystem& player = inventory("Player");
  std::vector<InventoryEventResult> seen;
  const auto listening =
      player.onTransfer.addListener([&](const InventoryEventResult& r) { seen.push_back(r); });
  EXPECT_FALSE(player.addInventory(type(kWood), -5));
  EXPECT_EQ(player.containers[0].amount, 3);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].transferedInventories.size(), 1u);
  EXPECT_EQ(seen[0].transferedInventories[0].amount, -5);
  EXPECT_FALSE(seen[0].completed);
}

TEST_F(InventorySystemTest, AnItemWithoutAStackIsRefusedSilently) {
  loadObjects({inventoryObject("Player", {stack(kWood, 3)})});
  InventorySystem& player = inventory("Player");
  // Loading a scene can itself trigger the hooks, so they are emptied to make the zero below speak
  // of the two adds alone.
  clearHooks();
  int notified = 0;
  const auto listening = player.onTransfer.addListener([&](const InventoryEventResult&) { ++notified; });
  EXPECT_FALSE(player.addInventory(type(kFish), 1));
  // The container overload has to refuse as well: the 5 fish on offer do not create a stack in an
  // inventory that has none for them.
  EXPECT_FALSE(player.addInventory(InventoryItemContainer{"", item(kFish), 5, -1}, 1, nullptr));
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(menuSyncs, 0);
}

TEST_F(InventorySystemTest, ItemsWithTheSameAssetNameAreTheSameItem) {
  loadObjects({inventoryObject("Player", {stack(kWood, 0)})});
  InventorySystem& player = inventory("Player");
  // Guards the premise. If both paths gave the same object, the adds below would prove nothing
  // about matching by name.
  ASSERT_NE(item(kOtherWood).get(), item(kWood).get());
  EXPECT_TRUE(player.addInventory(type(kOtherWood), 2));
  EXPECT_TRUE(player.addInventory(InventoryItemContainer{"", item(kOtherWood), 5, -1}, 3, nullptr));
  EXPECT_EQ(player.containers[0].amount, 5);
}

TEST_F(InventorySystemTest, TheNotificationRefreshesChecksAndRaisesTheEvent) {
  const Json ui = Json::parse(R"({"name": "PlayerUI", "components": [{"component": "RecordingInventoryUI"}]})");
  loadObjects(
      {ui, inventoryObject("Player", {stack(kWood, 0), stack(kStone, 0, 2)}, {{"inventoryUI", "PlayerUI"}})});
  InventorySystem& player = inventory("Player");
  EXPECT_EQ(displaySyncs, std::vector<InventorySystem*>{&player});  // shown once activated
  clearHooks();
  displaySyncs.clear();

  std::vector<InventoryEventResult> seen;
  size_t displaySyncsSeen = 0;
  int menuSyncsSeen = 0;
  const auto listening = player.onTransfer.addListener([&](const InventoryEventResult& r) {
    seen.push_back(r);
    displaySyncsSeen = displaySyncs.size();
    menuSyncsSeen = menuSyncs;
  });
  ASSERT_TRUE(player.addInventory(type(kWood), 2));
  ASSERT_EQ(seen.size(), 1u);
  // Display and menus are refreshed before listeners run.
  EXPECT_EQ(displaySyncsSeen, 1u);
  EXPECT_EQ(menuSyncsSeen, 1);
  EXPECT_FALSE(seen[0].completed);
  EXPECT_EQ(missionChecks, 0);  // neither full nor empty
  EXPECT_FALSE(seen[0].source);
  EXPECT_EQ(seen[0].target.get(), &player.gameObject());
  ASSERT_EQ(seen[0].transferedInventories.size(), 1u);
  EXPECT_EQ(seen[0].transferedInventories[0].inventoryItem.get(), item(kWood).get());
  EXPECT_EQ(seen[0].transferedInventories[0].amount, 2);
  EXPECT_EQ(seen[0].transferedInventories[0].info, "-3");  // unlimited: -1 - 2

  ASSERT_TRUE(player.addInventory(type(kWood), -2));  // now empty
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].completed);
  EXPECT_EQ(missionChecks, 1);

  player.autoSyncUI = false;
  displaySyncs.clear();
  ASSERT_TRUE(player.addInventory(type(kStone), 1));
  EXPECT_TRUE(displaySyncs.empty());
  EXPECT_EQ(seen[2].transferedInventories[0].info, "1");  // one stone still missing
}

TEST_F(InventorySystemTest, ListenersWiredInSceneDataRunOnEveryChange) {
  const Json ui = Json::parse(R"({"name": "SiteUI", "components": [{"component": "RecordingInventoryUI"}]})");
  const Json wired =
      Json::parse(R"([{"target": "Site", "component": "InventorySystem", "operation": "syncUI"}])");
  loadObjects({ui, inventoryObject("Site", {stack(kWood, 0, 4)}, {{"inventoryUI", "SiteUI"}}),
               inventoryObject("Player", {stack(kWood, 5)}, {{"onTransfer", wired}})});
  clearHooks();
  displaySyncs.clear();
  ASSERT_TRUE(inventory("Player").addInventory(type(kWood), 1));
  EXPECT_EQ(displaySyncs, std::vector<InventorySystem*>{&inventory("Site")});
}

// PlayerWood and PlayerStone have stored values, PlayerFish has none. On activation the first two
// become 7 and 2, while the fish keep the scene's 1.
TEST_F(InventorySystemTest, StoredAmountsLoadWhenFirstActivated) {
  world.store().setInt("PlayerWood", 7);
  world.store().setInt("PlayerStone", 2);
  Json player = inventoryObject("Player",
                                {stack(kWood, 1, -1, "PlayerWood"), stack(kStone, 1, -1, "PlayerStone"),
                                 stack(kFish, 1, -1, "PlayerFish")},
                                {{"isSaved", true}});
  // Starting inactive separates loading the scene from activating the object, so the amounts can
  // be read in between.
  player["active"] = false;
  loadObjects({player});
  GameObject& object = *world.scene().findPath("Player");
  InventorySystem& inv = *object.getComponent<InventorySystem>();
  EXPECT_EQ(amounts(inv), (std::vector<int>{1, 1, 1}));  // scene amounts until activated
  object.setActive(true);
  EXPECT_EQ(amounts(inv), (std::vector<int>{7, 2, 1}));
}

// A faulty stack is reported with object path and index but does not stop the scene or its
// neighbours. The one without an item keeps its 2 units, and the -3 becomes 0.
TEST_F(InventorySystemTest, UnusableStacksAreReportedWhereTheyAre) {
  // stack() leaves the field out when no id is given, so containers[2] has two faults at once and
  // each needs its own message.
  Json bad = inventoryObject(
      "Camp", {stack(kWood, 1, -1, "CampWood"), Json::parse(R"({"amount": 2})"), stack(kStone, -3, -1, "")},
      {{"isSaved", true}});
  // The parent is there so that the messages have to show the full path and not just the object's
  // name.
  Json north = {{"name", "North"}};
  north["children"] = Json::array({bad});
  loadObjects({north});
  EXPECT_TRUE(world.log().contains("North/Camp: InventorySystem: containers[1]: no item"));
  EXPECT_TRUE(
      world.log().contains("North/Camp: InventorySystem: containers[2]: no uniqueId in a saved inventory"));
  EXPECT_TRUE(
      world.log().contains("North/Camp: InventorySystem: containers[2]: amount -3 is negative; using 0"));
  InventorySystem& camp = *world.scene().findPath("North/Camp")->getComponent<InventorySystem>();
  EXPECT_EQ(amounts(camp), (std::vector<int>{1, 2, 0}));
  // The stack without an id still works in memory and goes from 0 to 4, but the save that follows
  // an add must not write a key for it.
  ASSERT_TRUE(camp.addInventory(type(kStone), 4));
  EXPECT_FALSE(world.store().hasKey(""));
}

// Two engines on one SQLite file, as two runs of the game.
TEST_F(InventorySystemTest, StoredAmountsSurviveARestart) {
  const std::string file = (resources_.root() / "save.db").string();
  // The tree has a uniqueId but no isSaved. It shows that the id alone does not make an inventory
  // stored.
  const std::vector<Json> objects = {
      inventoryObject("Player", {stack(kWood, 0, -1, "PlayerWood"), stack(kStone, 0, -1, "PlayerStone")},
                      {{"isSaved", true}}),
      inventoryObject("Hut", {stack(kWood, 0, 4, "HutWood")}, {{"isSaved", true}}),
      inventoryObject("Tree", {stack(kWood, 3, 3, "TreeWood")}),
  };
  const std::string scene = Json{{"name", "Island"}, {"objects", objects}}.dump();
  {
    // The store is declared before the engine that holds a plain pointer to it, so the engine is
    // destroyed first. The closing brace ends the first run before the file is opened again.
    auto store = openSqliteStore(file);
    ASSERT_TRUE(store);
    Engine engine;
    engine.setStore(store.get());
    SceneLoader::loadTextOrThrow(engine, scene, "island.json");
    auto find = [&](const char* name) { return engine.find(name)->getComponent<InventorySystem>(); };
    // The tree gives its 3 wood to the player, who passes 1 on to the hut. That leaves 2 wood with
    // the player and 1 in the hut, with 6 stone added on top.
    ASSERT_TRUE(find("Tree")->transferAmount(*find("Player"), 3));
    ASSERT_TRUE(find("Player")->transferAmount(*find("Hut"), 1));
    ASSERT_TRUE(find("Player")->addInventory(type(kStone), 6));
    engine.runFrames(2);
  }
  auto store = openSqliteStore(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("PlayerWood", -1), 2);
  EXPECT_EQ(store->getInt("PlayerStone", -1), 6);
  EXPECT_EQ(store->getInt("HutWood", -1), 1);
  EXPECT_FALSE(store->hasKey("TreeWood"));  // not a saved inventory
  Engine engine;
  engine.setStore(store.get());
  // The same scene text says 0 for the player and the hut, so 2, 6 and 1 can only come from the
  // store. The tree is back at its scene amount of 3.
  SceneLoader::loadTextOrThrow(engine, scene, "island.json");
  EXPECT_EQ(amounts(*engine.find("Player")->getComponent<InventorySystem>()), (std::vector<int>{2, 6}));
  EXPECT_EQ(amounts(*engine.find("Hut")->getComponent<InventorySystem>()), (std::vector<int>{1}));
  EXPECT_EQ(amounts(*engine.find("Tree")->getComponent<InventorySystem>()), (std::vector<int>{3}));
}

}  // namespace
}  // namespace dw
