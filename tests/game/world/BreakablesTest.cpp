// Barricades, locked doors, chests, crates, the fog, entrances and the dwarven gate: what a hit does,
// what the store remembers and what a later start shows.

#include <gtest/gtest.h>

#include "game/world/Breakable.h"
#include "game/world/Chest.h"
#include "game/world/Crate.h"
#include "game/world/Door.h"
#include "game/world/DoorOnePiece.h"
#include "game/world/DoorTwoPiece.h"
#include "game/world/FogTrigger.h"
#include "game/world/OpenDwarvenDoor.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"
#include "game/world/WorldTesting.h"

namespace dw::testing_world {
namespace {

/// A barricade of `pieces` kinematic pieces with a solid collider, a stack of loose planks, one
/// object to remove and one to show, gated on `gate` when set.
Json barricade(int pieces, const std::string& gate = "") {
  Json list = Json::array(), children = Json::array();
  for (int i = 0; i < pieces; ++i) {
    children.push_back(kinematicPiece("P" + std::to_string(i)));
    list.push_back("Barricade/P" + std::to_string(i));
  }
  children.push_back(obj("Solid", {0, 0, 0}, Json::array({{{"component", "BoxCollider"}}})));
  children.push_back(obj("Stack", {0, 0, 0}, Json::array(),
                            Json::array({obj("Loose", {0, 1, 0}, Json::array({{{"component", "Rigidbody"}, {"isKinematic", true}}}))})));
  children.push_back(obj("Sign", {0, 0, 0}));
  Json shown = obj("Path", {0, 0, 0});
  shown["active"] = false;
  children.push_back(shown);
  return obj("Barricade", {0, 0, 0},
                Json::array({triggerCapsule(),
                             {{"component", "Breakable"},
                              {"uniqueId", "BarricadeBroken"},
                              {"breakablePieces", list},
                              {"mainCollider", "Barricade/Solid"},
                              {"stackedPieces", "Barricade/Stack"},
                              {"destroyObjects", Json::array({"Barricade/Sign"})},
                              {"enableObjects", Json::array({"Barricade/Path"})},
                              {"hitEffectPrefab", "Decal"},
                              {"dependentObjectiveId", gate}}}),
                children);
}

class BreakablesTest : public WorldTest {
protected:
  Breakable& breakable() { return *object("Barricade").getComponent<Breakable>(); }
  bool kinematic(const std::string& path) { return object(path).getComponent<Rigidbody>()->isKinematic(); }
  size_t decals() {
    size_t n = 0;
    world.engine().forEachObject([&](GameObject& o) { n += o.name() == "Decal(Clone)"; });
    return n;
  }
};

TEST_F(BreakablesTest, ABarricadeOfThreePiecesBreaksOnTheThirdHit) {
  load({barricade(3)});
  for (int hit = 1; hit <= 2; ++hit) {
    SCOPED_TRACE(hit);
    breakable().Break1();
    world.stepFrames(1);
    EXPECT_EQ(breakable().hitCount, hit);
    EXPECT_FALSE(kinematic("Barricade/P" + std::to_string(hit - 1))) << "this hit's piece is pushed off";
    EXPECT_TRUE(object("Barricade/P" + std::to_string(hit - 1) + "/Collider").getComponent<Collider>()->enabled());
    EXPECT_TRUE(kinematic("Barricade/P" + std::to_string(hit))) << "the next one still stands";
    EXPECT_FALSE(world.store().hasKey("BarricadeBroken"));
    EXPECT_TRUE(exists("Barricade/Solid"));
  }
  EXPECT_EQ(hooks.missionChecks, 0);
  breakable().Break1();
  world.stepFrames(1);
  EXPECT_EQ(world.store().getInt("BarricadeBroken"), 1);
  EXPECT_TRUE(breakable().isBroken());
  EXPECT_FALSE(exists("Barricade/Solid"));
  EXPECT_FALSE(exists("Barricade/Sign"));
  EXPECT_TRUE(object("Barricade/Path").activeSelf());
  EXPECT_EQ(object("Barricade").getComponent<Collider>(), nullptr) << "out of the player's reach";
  EXPECT_FALSE(kinematic("Barricade/Stack/Loose")) << "the stack collapses";
  EXPECT_EQ(hooks.missionChecks, 1);
  EXPECT_EQ(decals(), 3u);
  world.runFor(3.1);
  EXPECT_FALSE(exists("Barricade/P0")) << "broken-off pieces go after 3 s";
  EXPECT_FALSE(exists("Barricade/Stack/Loose"));
}

TEST_F(BreakablesTest, AGatedBarricadeIgnoresHitsUntilItsObjectiveIsDone) {
  load({barricade(2, "ObjectiveHut")});
  for (int i = 0; i < 3; ++i) breakable().Break1();
  world.stepFrames(1);
  EXPECT_EQ(breakable().hitCount, 0);
  EXPECT_TRUE(kinematic("Barricade/P0"));
  EXPECT_EQ(haptics(), 0u) << "no feedback either";
  EXPECT_EQ(decals(), 0u);
  world.store().setInt("ObjectiveHut", 0);
  breakable().Break1();
  EXPECT_EQ(breakable().hitCount, 0) << "a stored 0 still holds it shut";

  world.store().setInt("ObjectiveHut", 1);
  breakable().Break1();
  breakable().Break1();
  EXPECT_EQ(world.store().getInt("BarricadeBroken"), 1);
  EXPECT_EQ(hooks.missionChecks, 1);
}

TEST_F(BreakablesTest, ATwoToOnePieceSplitsIntoItsHalves) {
  Json b = barricade(1);
  b["components"][1]["is2To1"] = true;
  b["children"][0]["children"] = Json::array({kinematicPiece("Left"), kinematicPiece("Right")});
  load({b});
  breakable().Break2To1();
  world.stepFrames(1);
  for (const char* half : {"Barricade/P0/Left", "Barricade/P0/Right"}) {
    EXPECT_TRUE(object(half).getComponent<Rigidbody>()->useGravity()) << half;
    EXPECT_TRUE(kinematic(half)) << half << ": its kinematic setting stays";
  }
  EXPECT_EQ(world.store().getInt("BarricadeBroken"), 1);
  world.runFor(3.1);
  EXPECT_FALSE(exists("Barricade/P0"));
}

TEST_F(BreakablesTest, ABarricadeBrokenBeforeStartsBrokenAndItsLinkStandsIn) {
  world.store().setInt("BarricadeBroken", 1);
  Json link = obj("Link", {0, 0, 0},
                     Json::array({{{"component", "BreakableLink"}, {"linkedObject", "Barricade"}, {"objectToEnable", "Bridge"}}}));
  Json bridge = obj("Bridge", {0, 0, 0});
  bridge["active"] = false;
  load({barricade(3), link, bridge});
  world.stepFrames(1);
  for (const char* gone : {"Barricade/P0", "Barricade/P2", "Barricade/Solid", "Barricade/Sign", "Barricade/Stack/Loose", "Link"})
    EXPECT_FALSE(exists(gone)) << gone;
  EXPECT_TRUE(object("Barricade/Path").activeSelf());
  EXPECT_TRUE(object("Bridge").activeSelf());
  EXPECT_EQ(hooks.missionChecks, 0);
  EXPECT_EQ(haptics(), 0u);

  world.store().setInt("BarricadeBroken", 0);
  load({barricade(3), link, bridge});
  world.stepFrames(1);
  EXPECT_TRUE(exists("Link")) << "an intact barricade's link stays, inert";
  EXPECT_FALSE(object("Bridge").activeSelf());
}

/// A door of the kind `type` whose lock has `pieces` pieces.
Json door(const std::string& type, int pieces) {
  Json list = Json::array(), children = Json::array({obj("LeafA", {0, 0, 0}), obj("LeafB", {0, 0, 0})});
  for (int i = 0; i < pieces; ++i) {
    children.push_back(kinematicPiece("Lock" + std::to_string(i)));
    list.push_back("Door/Lock" + std::to_string(i));
  }
  Json c = {{"component", type}, {"uniqueId", "DoorBroken"}, {"breakablePieces", list}};
  if (type == "DoorOnePiece") c["door"] = "Door/LeafA";
  else c.update({{"doorLeft", "Door/LeafA"}, {"doorRight", "Door/LeafB"}});
  return obj("Door", {0, 0, 0}, Json::array({triggerCapsule(), c}), children);
}

struct DoorCase {
  const char* type;
  glm::vec3 leafA, leafB;
};

class DoorKinds : public BreakablesTest, public ::testing::WithParamInterface<DoorCase> {
protected:
  glm::quat leaf(const std::string& name) { return object("Door/" + name).transform().rotation(); }
};

TEST_P(DoorKinds, TheLastLockPieceSwingsTheLeavesOpenAndTellsTheScene) {
  load({door(GetParam().type, 2)});
  auto& lock = *object("Door").getComponent<LockedDoor>();
  int opened = 0;
  const auto listening = lock.onDoorOpened.addListener([&] {
    EXPECT_EQ(hooks.missionChecks, 0) << "the event comes before the mission check";
    ++opened;
  });
  lock.BreakLock();
  EXPECT_EQ(opened, 0);
  lock.BreakLock();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(hooks.missionChecks, 1);
  EXPECT_EQ(world.store().getInt("DoorBroken"), 1);
  world.runFor(2);
  EXPECT_TRUE(turnedTo(leaf("LeafA"), GetParam().leafA));
  EXPECT_TRUE(turnedTo(leaf("LeafB"), GetParam().leafB));
}

TEST_P(DoorKinds, ADoorBrokenBeforeSwingsOpenAtStartSilently) {
  // What the start of the game does with an intact door: the baseline of checks and feedback.
  load({door(GetParam().type, 2)}, kAway, false);
  world.stepFrames(1);
  const int startChecks = hooks.missionChecks;
  const size_t startHaptics = haptics();
  hooks.clear();

  world.store().setInt("DoorBroken", 1);
  load({door(GetParam().type, 2)}, kAway, false);
  int opened = 0;
  const auto listening = object("Door").getComponent<LockedDoor>()->onDoorOpened.addListener([&] { ++opened; });
  world.stepFrames(1);
  EXPECT_FALSE(exists("Door/Lock0"));
  EXPECT_FALSE(exists("Door/Lock1"));
  EXPECT_EQ(object("Door").getComponent<Collider>(), nullptr);
  world.runFor(2);
  EXPECT_TRUE(turnedTo(leaf("LeafA"), GetParam().leafA));
  EXPECT_TRUE(turnedTo(leaf("LeafB"), GetParam().leafB));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(hooks.missionChecks, startChecks);
  EXPECT_EQ(haptics(), startHaptics);
  EXPECT_EQ(hooks.quests.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DoorKinds,
                         ::testing::Values(DoorCase{"DoorOnePiece", {0, 110, 0}, {0, 0, 0}},
                                           DoorCase{"DoorTwoPiece", {0, -80, 0}, {0, 95, 0}}),
                         [](const auto& info) { return std::string(info.param.type); });

/// A chest at the origin holding 5 gold and 2 scrolls, each with its own launcher.
Json chest() {
  return obj("Chest", {0, 0, 0},
                Json::array({triggerCapsule(), savedStock("Chest", {{"Gold", 5}, {"Scroll", 2}}),
                             {{"component", "Chest"},
                              {"uniqueId", "ChestOpened"},
                              {"lid", "Chest/Lid"},
                              {"coinsEffect", "Chest/Coins"},
                              {"decalPrefab", "Decal"},
                              {"collectibleSpawnerPrefabs",
                               Json::array({"Collectibles/CollectibleSpawner", "Collectibles/CollectibleSpawner"})}}}),
                Json::array({obj("Lid", {0, 0.5f, 0}), [] {
                               Json coins = obj("Coins", {0, 0, 0});
                               coins["active"] = false;
                               return coins;
                             }()}));
}

TEST_F(BreakablesTest, AChestOpensOnItsThirdHitAndThrowsOutEachStack) {
  load({chest()}, {0, 0, 3});
  world.stepFrames(1);
  Chest& c = *object("Chest").getComponent<Chest>();
  GameObject& self = player->gameObject();
  c.interact(&self);
  c.interact(&self);
  world.stepFrames(1);
  EXPECT_FALSE(c.isOpened());
  EXPECT_TRUE(pickupValues().empty());
  c.interact(&self);
  EXPECT_TRUE(c.isOpened());
  EXPECT_EQ(object("Chest").getComponent<CapsuleCollider>()->center(), Collider::kParkedCenter);
  EXPECT_TRUE(object("Chest/Coins").activeSelf());
  EXPECT_EQ(hooks.quests, (std::vector<testing::QuestReport>{{"ChestBreak", 1, false}}));
  c.interact(&self);  // open already: nothing more
  world.runFor(0.3);
  std::vector<int> values = pickupValues();
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{2, 5}));
  EXPECT_TRUE(turnedTo(object("Chest/Lid").transform().localRotation(), {-130, 0, 0}));
  world.runFor(2);
  EXPECT_TRUE(world.store().hasKey("ChestGold")) << "a landing saves the contents";
}

TEST_F(BreakablesTest, AnOpenedChestShowsOpenAtTheNextStartOnceItsContentsWereSaved) {
  load({chest()}, {0, 0, 3});
  world.stepFrames(1);
  Chest& c = *object("Chest").getComponent<Chest>();
  for (int i = 0; i < 3; ++i) c.interact(&player->gameObject());
  world.stepFrames(1);  // the run ends before any pickup lands
  load({chest()}, {0, 0, 3});
  world.stepFrames(2);
  EXPECT_NE(object("Chest").getComponent<CapsuleCollider>()->center(), Collider::kParkedCenter) << "contents never taken";

  for (int i = 0; i < 3; ++i) object("Chest").getComponent<Chest>()->interact(&player->gameObject());
  world.runFor(2);  // the pickups land and the contents are saved
  load({chest()}, {0, 0, 3});
  world.runFor(0.5);
  EXPECT_EQ(object("Chest").getComponent<CapsuleCollider>()->center(), Collider::kParkedCenter);
  EXPECT_TRUE(turnedTo(object("Chest/Lid").transform().localRotation(), {-130, 0, 0}));
}

/// A crate at the origin with two planks; its launcher template carries `spawner`.
Json crate(const std::string& spawner = "Collectibles/CrateSpawner") {
  return obj("Crate", {0, 0, 0},
                Json::array({triggerCapsule(), savedStock("Crate", {{"Gold", 1}}),
                             {{"component", "Crate"},
                              {"uniqueId", "CrateBroken"},
                              {"pieces", Json::array({"Crate/Plank0", "Crate/Plank1"})},
                              {"crateCollider", "Crate/Solid"},
                              {"collectibleSpawnerPrefab", spawner}}}),
                Json::array({kinematicPiece("Plank0"), kinematicPiece("Plank1"),
                             obj("Solid", {0, 0, 0}, Json::array({{{"component", "BoxCollider"}}}))}));
}

TEST_F(BreakablesTest, ACrateGivesOnePickupWorthItsTemplatesCountAndIsGoneAtTheNextStart) {
  load({crate()}, {0, 0, 3});
  world.stepFrames(1);
  Crate& c = *object("Crate").getComponent<Crate>();
  EXPECT_EQ(object("Crate").getComponent<InventorySystem>()->containers.front().amount, 5);
  for (int i = 0; i < 3; ++i) c.interact(&player->gameObject());
  EXPECT_EQ(world.store().getInt("CrateBroken"), 1);
  EXPECT_FALSE(kinematic("Crate/Plank0"));
  EXPECT_EQ(hooks.quests, (std::vector<testing::QuestReport>{{"CrateBreak", 1, false}}));
  world.runFor(0.3);
  EXPECT_EQ(pickupValues(), std::vector<int>{5});
  EXPECT_FALSE(exists("Crate/Solid"));
  hooks.missionChecks = 0;
  world.runFor(1.5);
  EXPECT_EQ(playerUnits(0), 5);
  EXPECT_GE(hooks.missionChecks, 1) << "a crate's stack is always full, so its landing runs the check";
  load({crate()}, {0, 0, 3});
  world.stepFrames(1);
  EXPECT_FALSE(exists("Crate"));
}

TEST_F(BreakablesTest, TheFogLiftsForGoodWhenThePlayerWalksIn) {
  auto fog = [] {
    Json trigger = obj("Edge", {0, 0, 0}, Json::array({triggerCapsule(2), {{"component", "FogTrigger"}, {"uniqueId", "FogLifted"}}}));
    return obj("Fog", {0, 0, 0}, Json::array({{{"component", "ParticleSystem"}, {"emissionRate", 20}}}), Json::array({trigger}));
  };
  load({fog()});
  world.runFor(1);
  EXPECT_TRUE(exists("Fog/Edge"));
  moveTo({0, 0, 0});
  world.stepFrames(2);
  EXPECT_EQ(world.store().getInt("FogLifted"), 1);
  EXPECT_EQ(object("Fog").getComponent<ParticleSystem>()->emissionRate, 0);
  EXPECT_FALSE(object("Fog/Edge").getComponent<Collider>()->enabled());
  world.runFor(4.8);
  EXPECT_TRUE(exists("Fog")) << "it thins out first";
  world.runFor(0.3);
  EXPECT_FALSE(exists("Fog"));
  load({fog()});
  world.runFor(5.1);
  EXPECT_FALSE(exists("Fog")) << "lifted at every later start";
}

TEST_F(BreakablesTest, AnEntranceSwitchesTheLightingOnEveryEntry) {
  Json sun = obj("Directional Light", {0, 0, 0}, Json::array({{{"component", "Light"}, {"intensity", 1}}}));
  Json inside = obj("Inside", {0, 0, 0});
  inside["active"] = false;
  Json entrance = obj("Entrance", {0, 0, 0},
                         Json::array({triggerCapsule(),
                                      {{"component", "Door"},
                                       {"disableObjects", Json::array({"Outside"})},
                                       {"enableObjects", Json::array({"Inside"})},
                                       {"intensity", 0.2},
                                       {"ambientIntensity", 0.6},
                                       {"shadowsEnabled", false}}}));
  load({sun, inside, obj("Outside", {0, 0, 0}), entrance});
  int entries = 0;
  const auto listening = object("Entrance").getComponent<Door>()->onFirstEnter.addListener([&] { ++entries; });
  for (int visit = 1; visit <= 2; ++visit) {
    moveTo({0, 0, 0});
    world.stepFrames(2);
    moveTo(kAway);
    world.stepFrames(2);
    EXPECT_EQ(entries, visit);
  }
  const Light& light = *object("Directional Light").getComponent<Light>();
  EXPECT_FLOAT_EQ(light.intensity, 0.2f);
  EXPECT_EQ(light.shadows, LightShadows::None);
  EXPECT_FLOAT_EQ(world.engine().service<Lighting>().ambientIntensity(), 0.6f);
  EXPECT_TRUE(object("Inside").activeSelf());
  EXPECT_FALSE(object("Outside").activeSelf());
}

TEST_F(BreakablesTest, TheDwarvenGateOpensItsFourLeavesAndThenShowsItsTrigger) {
  Json passage = obj("Passage", {0, 0, 0});
  passage["active"] = false;
  Json gate = obj("Gate", {0, 0, 0},
                     Json::array({{{"component", "OpenDwarvenDoor"},
                                   {"doorLeftAbove", "Gate/LA"},
                                   {"doorLeftBelow", "Gate/LB"},
                                   {"doorRightAbove", "Gate/RA"},
                                   {"doorRightBelow", "Gate/RB"},
                                   {"trigger", "Gate/Passage"}}}),
                     Json::array({obj("LA", {0, 0, 0}), obj("LB", {0, 0, 0}), obj("RA", {0, 0, 0}),
                                  obj("RB", {0, 0, 0}), passage}));
  load({gate});
  object("Gate").getComponent<OpenDwarvenDoor>()->OpenDoor();
  world.runFor(0.45);
  EXPECT_TRUE(turnedTo(object("Gate/LA").transform().localRotation(), {0, 0, 0})) << "half a second before it moves";
  world.runFor(1.9);
  EXPECT_FALSE(object("Gate/Passage").activeSelf());
  world.runFor(0.2);
  EXPECT_TRUE(object("Gate/Passage").activeSelf());
  EXPECT_EQ(hooks.missionChecks, 1);
  for (auto [leaf, y] : {std::pair{"Gate/LA", 90.0f}, {"Gate/LB", 90.0f}, {"Gate/RA", -90.0f}, {"Gate/RB", -90.0f}})
    EXPECT_TRUE(turnedTo(object(leaf).transform().localRotation(), {0, y, 0})) << leaf;
}

}  // namespace
}  // namespace dw::testing_world
