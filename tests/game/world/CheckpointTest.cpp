// Checkpoints: the respawn point and area they store, the objectives they finish and the quest
// counter they feed; the area switch the stored type drives.

#include "game/world/Checkpoint.h"

#include <gtest/gtest.h>

#include "game/progression/MissionsTesting.h"
#include "game/world/BiomeManager.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"

namespace dw::testing_missions {
namespace {

/// The character with the volumes of the island's player, far from everything.
Json character() {
  // The body is kinematic and without gravity, so the character stays exactly where a test puts
  // it. Starting at z 200 keeps it 140 units from the checkpoints at z 60, so nothing is entered
  // while the scene loads.
  return {{"name", "Walker"},
          {"tag", "Player"},
          {"position", {{"x", 0}, {"y", 0}, {"z", 200}}},
          {"components", Json::array({{{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                      {{"component", "CapsuleCollider"}, {"radius", 0.35}, {"height", 1}},
                                      {{"component", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.7}}})}};
}

// The box is 4 wide, so a checkpoint at x 10 covers 8 to 12 and one at x 30 covers 28 to 32. A
// character standing at one therefore cannot touch the other.
Json checkpoint(const std::string& name, float x, bool justForQuest, const std::string& type) {
  return {{"name", name},
          {"position", {{"x", x}, {"y", 0.906}, {"z", 60}}},
          {"components", Json::array({{{"component", "BoxCollider"}, {"isTrigger", true},
                                       {"size", {{"x", 4}, {"y", 4}, {"z", 4}}}},
                                      {{"component", "Checkpoint"}, {"justForQuest", justForQuest}, {"type", type}}})}};
}

class CheckpointTest : public MissionsTest {
protected:
  // Jumps straight to the object without crossing what lies between, then runs frames so that the
  // physics can report the entry before a test looks at the results.
  void walkTo(const std::string& path) {
    object("Walker").transform().setPosition(object(path).transform().position());
    world.stepFrames(3);
  }
  // A new entry needs the overlap to end first, so a test that enters a checkpoint twice has to
  // call this in between.
  void leave() {
    object("Walker").transform().setPosition({0, 0, 200});
    world.stepFrames(3);
  }
  // Counts reports that match in full: one with the right key but an amount other than 1 is not
  // counted.
  int counted(const std::string& key) {
    int n = 0;
    for (const testing::QuestReport& r : hooks->quests)
      if (r == testing::QuestReport{key, 1, true}) ++n;
    return n;
  }
};

struct EntryCase {
  bool justForQuest;
  const char* type;
  // The number expected under CheckpointType for the type's name. It is not compared when
  // justForQuest is set, because then the key must be absent.
  int storedType;
};

class CheckpointEntry : public CheckpointTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CheckpointEntry, EnteringFinishesItsObjectiveCountsAndStoresTheRespawnUnlessJustForQuest) {
  const EntryCase& c = GetParam();
  // The objective is tied to the checkpoint by the object's name, and the quest counter's key is
  // that same name followed by "Checkpoint".
  load({objective("Reach the north forest", {{"uniqueId", "M15"}, {"relatedObject", "ForestGate"}})},
       {character(), checkpoint("ForestGate", 10, c.justForQuest, c.type)});
  world.stepFrames(2);
  EXPECT_EQ(current(), "Reach the north forest");
  walkTo("ForestGate");
  // The list held a single objective, so finishing it leaves none current.
  EXPECT_EQ(current(), "(none)");
  EXPECT_EQ(world.store().getInt("M15"), 1);
  EXPECT_EQ(counted("ForestGateCheckpoint"), 1);
  // The character still stands inside the box here; the flag has dropped although nobody has left.
  EXPECT_FALSE(object("ForestGate").getComponent<Checkpoint>()->isTriggering) << "only during the entry";
  if (c.justForQuest) {
    EXPECT_FALSE(world.store().hasKey("PlayerPosition"));
    EXPECT_FALSE(world.store().hasKey("CheckpointType"));
  } else {
    glm::vec3 stored{0};
    // Stops the test if the text does not parse, since the comparisons below would then say
    // nothing about the stored point.
    ASSERT_TRUE(fromJsonText(world.store().getString("PlayerPosition"), stored)) << world.store().getString("PlayerPosition");
    EXPECT_EQ(stored, glm::vec3(10, 0.906f, 60));
    // Exactly x, y and z are stored, with no further keys.
    EXPECT_EQ(Json::parse(world.store().getString("PlayerPosition")).size(), 3u);
    // The default of -1 tells a missing key apart from the island, whose type is 0.
    EXPECT_EQ(world.store().getInt("CheckpointType", -1), c.storedType);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckpointEntry,
                         ::testing::Values(EntryCase{false, "Mineshaft", 1}, EntryCase{false, "Island", 0},
                                           EntryCase{true, "SecondDungeon", 2}));

// Follows one checkpoint through two visits: the first while another objective is current, the
// second once its own objective has come up. The respawn and the counter react to both, the
// objective only to the second.
TEST_F(CheckpointTest, ACheckpointPassedOutOfTurnFinishesNothingButStillCounts) {
  load({objective("Gather 5 wood", {{"uniqueId", "M1"}, {"product", "Items/Wood"}, {"amount", 5}}),
        objective("Enter the mineshaft", {{"uniqueId", "M29"}, {"relatedObject", "MineEntrance"}})},
       {character(), checkpoint("MineEntrance", 10, false, "Mineshaft"), checkpoint("Other", 30, false, "Island")});
  world.stepFrames(2);
  walkTo("MineEntrance");
  EXPECT_EQ(counted("MineEntranceCheckpoint"), 1);
  EXPECT_EQ(world.store().getInt("CheckpointType", -1), 1);
  leave();
  // Fills the wood stack to the 5 that the first objective asks for, so the next check moves on to
  // the mineshaft.
  playerStack(0).amount = 5;
  Missions::checkObjective();
  EXPECT_EQ(current(), "Enter the mineshaft");
  Missions::checkObjective();
  EXPECT_EQ(current(), "Enter the mineshaft") << "its contract answers only during the entry";
  walkTo("Other");
  EXPECT_EQ(current(), "Enter the mineshaft") << "another checkpoint is not this one";
  EXPECT_EQ(world.store().getInt("CheckpointType", -1), 0) << "the latest checkpoint is the respawn area";
  leave();
  // The same checkpoint finishes its objective now that it is current, and the second entry raises
  // the count from 1 to 2.
  walkTo("MineEntrance");
  EXPECT_EQ(current(), "(none)");
  EXPECT_EQ(counted("MineEntranceCheckpoint"), 2);
}

// The crab copies the character's body and volumes and differs only in name and tag, so its entry
// shows that the shape of the intruder is not enough to trigger a checkpoint.
TEST_F(CheckpointTest, TheCharactersOtherObjectsDoNotCount) {
  Json crab = character();
  crab["name"] = "Crab";
  crab["tag"] = "PlayerCollider";
  load({}, {character(), crab, checkpoint("ForestGate", 10, false, "Island")});
  world.stepFrames(2);
  object("Crab").transform().setPosition({10, 0.906f, 60});
  world.stepFrames(3);
  EXPECT_FALSE(world.store().hasKey("PlayerPosition"));
  EXPECT_EQ(counted("ForestGateCheckpoint"), 0);
}

// --- the area switch ---

struct BiomeCase {
  // The number handed to ChangeBiome, in the same numbering that checkpoints store: 0 island, 1
  // mineshaft, 2 second dungeon.
  int type;
  bool island, mine, dungeon, moles, torch;
  float sun, ambient;
};

class AreaSwitch : public MissionsTest, public ::testing::WithParamInterface<BiomeCase> {};

TEST_P(AreaSwitch, ShowsOneAreaWithItsLights) {
  const BiomeCase& c = GetParam();
  // The scene starts as the island with its moles and without the torch. The sun's 0.7 here and
  // the ambient 1.1 set below differ from the values of the known areas, so an unknown type that
  // touched either light would be noticed.
  load({}, {plain("island0"), plain("mineshaft1", false), plain("secondDungeon2", false), plain("DustMoles"),
            plain("Torch", false),
            {{"name", "Sun"}, {"components", Json::array({{{"component", "Light"}, {"type", "Directional"}, {"intensity", 0.7}}})}},
            {{"name", "Biomes"},
             {"components", Json::array({{{"component", "BiomeManager"}, {"island0", "island0"},
                                          {"mineshaft1", "mineshaft1"}, {"secondDungeon2", "secondDungeon2"},
                                          {"dustMoles", "DustMoles"}, {"torch", "Torch"}, {"directionalLight", "Sun"}}})}}});
  Lighting& lighting = world.engine().service<Lighting>();
  lighting.setAmbientIntensity(1.1f);
  // Loading the scene must have set the instance; the test stops here otherwise, before it is
  // dereferenced.
  ASSERT_TRUE(BiomeManager::instance);
  BiomeManager::instance->ChangeBiome(c.type);
  EXPECT_EQ(object("island0").activeSelf(), c.island);
  EXPECT_EQ(object("mineshaft1").activeSelf(), c.mine);
  EXPECT_EQ(object("secondDungeon2").activeSelf(), c.dungeon);
  EXPECT_EQ(object("DustMoles").activeSelf(), c.moles);
  EXPECT_EQ(object("Torch").activeSelf(), c.torch);
  EXPECT_FLOAT_EQ(object("Sun").getComponent<Light>()->intensity, c.sun);
  EXPECT_FLOAT_EQ(lighting.ambientIntensity(), c.ambient);
}

// An unknown type (3, -1) leaves the island as the scene set it.
INSTANTIATE_TEST_SUITE_P(Types, AreaSwitch,
                         ::testing::Values(BiomeCase{0, true, false, false, true, false, 1, 1.8f},
                                           BiomeCase{1, false, true, false, false, true, 0, 0.5f},
                                           BiomeCase{2, false, false, true, false, true, 0, 0.5f},
                                           BiomeCase{3, true, false, false, true, false, 0.7f, 1.1f},
                                           BiomeCase{-1, true, false, false, true, false, 0.7f, 1.1f}));

}  // namespace
}  // namespace dw::testing_missions
