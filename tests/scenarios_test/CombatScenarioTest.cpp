// Fights on the shipped island, played by the real executable from a prepared save: the goblin camp
// with the chain at "Defeat 3 goblins", and the skeletons of the mineshaft overpowering the castaway.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

const std::string kCamp = "island0/NorthForest/GoblinCamp";
const std::string kMine = "mineshaft1/MineSkeletons";

/// What a run left behind: the store, the scene and the log.
struct Fight : Outcome {
  /// Paths of the objects carrying an Enemy below `area`.
  std::vector<std::string> enemies(const std::string& area) const {
    std::vector<std::string> out;
    for (const Json& o : scene["objects"]) {
      const std::string path = o["path"];
      if (path.rfind(area + "/", 0) != 0) continue;
      for (const Json& c : o["components"])
        if (c["component"] == "Enemy") out.push_back(path);
    }
    return out;
  }
  Json position(const std::string& path) const { return object(path)["position"]; }
  bool dead(const std::string& path) const { return component(path, "HealthSystem")["isDead"].get<bool>(); }
};

class CombatScenario : public ::testing::Test {
protected:
  /// A save as a continued game standing at `position` in the area of `checkpoint` (0 island,
  /// 1 mineshaft), with the first `completed` objectives of the chain done.
  std::string prepare(const std::string& name, const std::string& position, int checkpoint, int completed) {
    const std::string save = dir_.file(name);
    set(save, {"PlayerPosition", "--string", position});
    set(save, {"CheckpointType", "--int", std::to_string(checkpoint)});
    static const std::vector<std::string> kChain = {
        "Mission01Wood",     "Mission02Campfire", "Mission03Stone",     "Mission04Pickaxe",
        "Mission05Stone",    "Mission06Workbench", "Mission07Axe",      "Mission08Sawmill",
        "Mission09Planks",   "Mission10Fish",     "Mission11Stew",      "Mission12Hut",
        "Mission13Barricade", "Mission14Chest",   "Mission15Forest",    "Mission16Merchant"};
    for (int i = 0; i < completed; ++i) set(save, {kChain[size_t(i)], "--int", "1"});
    return save;
  }

  /// Plays `script` on a copy of `save` for `seconds`.
  Fight play(const std::string& save, const std::string& script, double seconds) {
    SCOPED_TRACE("after " + std::to_string(seconds) + " s of " + script);
    const std::string copy = dir_.file("run-" + std::to_string(runs_++) + ".db");
    std::filesystem::copy_file(save, copy);
    const ProcessResult r = runDriftwood(
        dir_, {"run", "--scene", "island", "--save", copy, "--seconds", std::to_string(seconds), "--input",
               scenarioFile(script).string(), "--log", dir_.file("log.txt"), "--dump-store",
               dir_.file("store.json"), "--dump-scene", dir_.file("scene.json")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {{Json::parse(readFile(dir_.file("store.json"))), Json::parse(readFile(dir_.file("scene.json"))),
             readFile(dir_.file("log.txt"))}};
  }

  ScratchDir dir_;

private:
  void set(const std::string& save, std::vector<std::string> args) {
    args.insert(args.begin(), {"save", "--save", save, "set"});
    const ProcessResult r = runDriftwood(dir_, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  int runs_ = 0;
};

// island-goblin-camp.jsonl walks from the forest gate into the camp and stands there: the three
// goblins come, the castaway's swings strike every one within reach, and each drops a tooth.
TEST_F(CombatScenario, ThreeGoblinsFallTheirTeethLandAndTheKillObjectiveCompletes) {
  const std::string save = prepare("camp.db", R"({"x": 24, "y": 0.906, "z": 60})", 0, 16);

  const Fight start = play(save, "island-goblin-camp.jsonl", 1);
  const std::vector<std::string> goblins = start.enemies(kCamp);
  ASSERT_EQ(goblins.size(), 3u) << "two at their posts and one from the camp's spawner";
  EXPECT_EQ(start.component("Missions", "MissionSystem")["objectives"][0]["title"], "Defeat 3 goblins");
  EXPECT_TRUE(start.stored("PlayerTooth").is_null()) << "no tooth gathered yet";

  const Fight after = play(save, "island-goblin-camp.jsonl", 14);
  for (const std::string& goblin : goblins) EXPECT_TRUE(after.dead(goblin)) << goblin;
  EXPECT_EQ(after.stored("Mission17Goblins"), Json(1));
  EXPECT_TRUE(after.logged("ObjectiveCompleteCount_17")) << "the sixteen done before and this one";
  EXPECT_EQ(after.component("Missions", "MissionSystem")["objectives"][0]["title"], "Open the village door");
  EXPECT_EQ(after.stored("PlayerTooth"), Json(3)) << "one tooth from each goblin, flown into the inventory";
  EXPECT_FALSE(after.dead("Player"));
}

// Standing among the skeletons of the mineshaft with no help, the castaway falls (at about 8.5 s of
// island-mine-ambush.jsonl); while it lies dead the skeletons stand where they are and strike no
// more, and it comes back 4 s later with full health at its stored respawn point, where they go on.
constexpr double kDeadAt = 9.5;
constexpr double kStillDeadAt = 11.5;
constexpr double kBackAt = 12.8;

TEST_F(CombatScenario, SkeletonsKillThePlayerAndFreezeUntilItRespawns) {
  const std::string save = prepare("mine.db", R"({"x": 123.5, "y": 0.906, "z": 20})", 1, 0);
  const Fight dying = play(save, "island-mine-ambush.jsonl", kDeadAt);
  ASSERT_TRUE(dying.dead("Player"));
  const std::vector<std::string> skeletons = dying.enemies(kMine);
  ASSERT_EQ(skeletons.size(), 3u) << "two at their posts and one from the spawner";
  auto lastAttack = [](const Fight& f, const std::string& path) { return f.component(path, "Enemy")["lastAttackTime"]; };

  const Fight later = play(save, "island-mine-ambush.jsonl", kStillDeadAt);
  ASSERT_TRUE(later.dead("Player")) << "still dead two seconds on";
  for (const std::string& skeleton : skeletons) {
    SCOPED_TRACE(skeleton);
    EXPECT_TRUE(dying.component(skeleton, "Enemy")["targetAcquired"].get<bool>()) << "it was fighting";
    EXPECT_EQ(later.position(skeleton), dying.position(skeleton)) << "frozen while the player is dead";
    EXPECT_EQ(lastAttack(later, skeleton), lastAttack(dying, skeleton)) << "no attack on the dead";
  }

  const Fight back = play(save, "island-mine-ambush.jsonl", kBackAt);
  EXPECT_FALSE(back.dead("Player"));
  EXPECT_EQ(back.component("Player", "HealthSystem")["currentHealth"], 100.0);
  EXPECT_NEAR(back.position("Player")["x"].get<float>(), 123.5f, 1e-3f) << "at the stored respawn point";
  bool resumed = false;
  for (const std::string& skeleton : skeletons)
    resumed |= lastAttack(back, skeleton).get<double>() > kStillDeadAt;
  EXPECT_TRUE(resumed) << "the skeletons fight again once the player is back";
}

}  // namespace
}  // namespace dw::testing
