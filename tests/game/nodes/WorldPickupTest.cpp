// Pickups lying in the world: bushes, one-time finds, the pickaxe and the respawn timer.

#include "game/nodes/NodesTesting.h"
#include "game/world/NonConsumableItem.h"
#include "game/world/PickableObject.h"
#include "game/world/RespawnHandler.h"
#include "platform/store/Store.h"

namespace dw::testing_nodes {
namespace {

// Walks the player onto things lying in the world and checks what they give, whom they tell and
// whether they come back. Touching one starts its effect within two frames, but units, texts and
// removal follow only as time runs, so the tests advance the clock in stages. The store outlives a
// load, which lets a test play a second start of the game against what the first one saved.
// Listeners are attached before the step that is expected to call them.
class WorldPickupTest : public NodesTest {
protected:
  /// Moves the player onto `at` so its volume meets what lies there.
  void walkTo(const glm::vec3& at) {
    // The position is set directly, so the overlap is noticed only in the frames that follow.
    player->transform().setPosition(at);
    world.stepFrames(2);
  }
};

/// A find at (0, 0, 0) with a trigger; with `units` > 0 it carries that many berries.
Json scrollFind(int units) {
  Json components = Json::array({{{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}},
                                 {{"component", "NonConsumableItem"},
                                  {"uniqueId", "ScrollFound"},
                                  {"collectibleSpawnerPrefab", "Collectibles/CollectibleSpawner"},
                                  {"itemName", "Scroll"},
                                  {"level", 7}}});
  // Without this component the same find takes the path that shows its name instead of launching
  // pickups.
  if (units > 0) components.push_back(stock("Items/Berry", units, units));
  return {{"name", "Find"}, {"components", components}};
}

TEST_F(WorldPickupTest, AFindWithAnInventoryLaunchesItsStackOneUnitAtATime) {
  load({scrollFind(5)});
  // The start value differs from level 7, so an event that never came cannot pass for one that
  // did.
  int picked = -1;
  const auto listening = object("Find").getComponent<NonConsumableItem>()->OnPicked.addListener(
      [&](int level) { picked = level; });
  walkTo({0, 0, 0});
  // The find is stored as taken on contact, before any unit has reached the player.
  EXPECT_EQ(world.store().getInt("ScrollFound"), 1);
  EXPECT_EQ(missionChecks, 1);
  world.runFor(0.3);
  // Five units become five pickups of 1 each, all still in the air 0.3 s after the touch.
  EXPECT_EQ(pickupValues(), std::vector<int>(5, 1));
  world.runFor(0.5);
  EXPECT_EQ(picked, 7);
  settle();
  EXPECT_EQ(playerUnits(2), 5);
  EXPECT_EQ(floatingTexts(), std::vector<std::string>(5, "+1 [Icons/Berry]"));
  world.runFor(1.0);
  EXPECT_EQ(world.engine().find("Find"), nullptr);
}

TEST_F(WorldPickupTest, AFindWithoutAnInventoryShowsItsName) {
  load({scrollFind(0)});
  walkTo({0, 0, 0});
  world.runFor(1.0);
  EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Scroll added"});
}

TEST_F(WorldPickupTest, AFindIsGoneForGoodEvenWhenTheRunEndsMidFlight) {
  // The touch in this first session writes the store entry; the second load then unloads the scene
  // before the find's flight is over.
  load({scrollFind(0)});
  walkTo({0, 0, 0});
  ASSERT_NE(world.engine().find("Find"), nullptr) << "still flying";
  load({scrollFind(0)});  // the next start, with the same store
  EXPECT_EQ(world.scene().findPath("Find"), nullptr);
}

TEST_F(WorldPickupTest, ABushGivesItsStackAndGrowsBackAfterItsTime) {
  Json bush = {
      {"name", "Bush"},
      {"scale", vec(2, 2, 2)},
      {"components",
       Json::array({{{"component", "CapsuleCollider"}, {"isTrigger", true}, {"center", vec(0, 0.5f, 0)}},
                    stock("Items/Berry", 3, 3),
                    {{"component", "ConsumableItem"},
                     {"collectibleSpawnerPrefab", "Collectibles/CollectibleSpawner"},
                     {"respawnHandlerPrefab", "Collectibles/RespawnHandler"},
                     {"respawnTime", 10}}})}};
  load({bush});
  walkTo({0, 0, 0});
  auto center = [&] { return object("Bush").getComponent<CapsuleCollider>()->center(); };
  // The trigger is moved far up as soon as the bush is picked, so standing on the spot cannot pick
  // it again.
  EXPECT_EQ(center(), glm::vec3(0, 1000, 0));
  settle();
  EXPECT_EQ(playerUnits(2), 3);
  EXPECT_EQ(stack("Bush").amount, 0);
  // The bush is hidden by scale and stays active, so its own size of 2 has to be restored on
  // regrowth.
  EXPECT_EQ(object("Bush").transform().localScale(), glm::vec3(0));
  EXPECT_EQ(world.engine().findObjectsOfType<RespawnHandler>().size(), 1u);
  // The player steps aside first; left on the spot, it would meet the regrown bush and could empty
  // it before the checks.
  walkTo({5, 0, 0});
  world.runFor(10);
  EXPECT_EQ(object("Bush").transform().localScale(), glm::vec3(2)) << "back to its own size";
  EXPECT_EQ(center(), glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(stack("Bush").amount, 3);
}

TEST_F(WorldPickupTest, APickaxeOwnedBeforeLeavesAtStartAndStillTellsItsListeners) {
  // The scene's pickaxe level is 0 in both rounds, so only the stored level decides whether the
  // pickaxe leaves.
  for (const int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    world.store().setInt("PickaxeLevel", stored);
    Json pickaxe = {{"name", "PickaxeInWorld"},
                    {"components", Json::array({{{"component", "PickableObject"}}})}};
    // The first frame is held back because the owned pickaxe reports during its start; a listener
    // added after that frame would miss the event.
    load({pickaxe}, 1, 0, false);
    int told = 0;
    const auto listening =
        object("PickaxeInWorld").getComponent<PickableObject>()->onPickup.addListener([&] { ++told; });
    world.stepFrames(2);
    // `stored` doubles as the expected number of calls: none for level 0, one for level 1.
    EXPECT_EQ(told, stored);
    EXPECT_EQ(world.scene().findPath("PickaxeInWorld") != nullptr, stored == 0);
  }
}

TEST_F(WorldPickupTest, WalkingOverThePickaxeTellsItsListenersAndRemovesIt) {
  // Level 0 keeps the pickaxe in the world at start, and the player begins 6 units away, outside
  // its trigger.
  load({{{"name", "PickaxeInWorld"},
         {"position", vec(0, 0, 0)},
         {"components", Json::array({{{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}},
                                     {{"component", "PickableObject"}}})}}},
       1, 0);
  int told = 0;
  const auto listening =
      object("PickaxeInWorld").getComponent<PickableObject>()->onPickup.addListener([&] { ++told; });
  world.stepFrames(2);
  EXPECT_EQ(told, 0) << "not yet reached";
  walkTo({0, 0, 0});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(world.scene().findPath("PickaxeInWorld"), nullptr);
}

TEST_F(WorldPickupTest, ARespawnTimerWaitsForItsObjectToBeActive) {
  load({{{"name", "Area"}, {"children", Json::array({{{"name", "Thing"}}})}},
        {{"name", "Timer"},
         {"components", Json::array({{{"component", "RespawnHandler"}, {"respawnTime", 2}}})}}});
  auto* timer = object("Timer").getComponent<RespawnHandler>();
  timer->objectToRespawn = &object("Area/Thing");
  int fired = 0;
  const auto listening = timer->onRespawn.addListener([&] { ++fired; });
  // Switching off the parent leaves the own flag of Thing set, so the timer has to look at
  // activity through the hierarchy.
  object("Area").setActive(false);
  // Five seconds is well beyond the 2 s respawn time, so only the inactive object holds the event
  // back.
  world.runFor(5);
  EXPECT_EQ(fired, 0);
  object("Area").setActive(true);
  // Two frames are enough because the wait has already run out; activation does not start it anew.
  world.stepFrames(2);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(world.engine().find("Timer"), nullptr);
}

}  // namespace
}  // namespace dw::testing_nodes
