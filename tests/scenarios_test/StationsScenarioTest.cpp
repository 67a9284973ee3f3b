// The stations of the village played by the real executable on saves where their buildings stand
// already: sawing planks across a restart, a research unlocking the smelter site, dishes queued at the
// campfire, a tailored cloak and the speed boost of the fish stew across a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

const std::string kVillage = "island0/Village/";
const std::string kClock = "2026-12-31T12:00:00Z";

struct Game : Outcome {
  std::string menuText(const std::string& building) const {
    return component(kVillage + building + "/Canvas/Menu/Panel/Working/Amount", "Text")["text"].get<std::string>();
  }
  bool menuWorking(const std::string& building) const {
    return component(kVillage + building + "/Canvas/Menu", "ObjectMenuUI")["isWorking"].get<bool>();
  }
  float moveSpeed() const { return component("Player", "Animator")["speed"].get<float>(); }
};

/// Sites finished in an earlier session: the delivered amounts of each stack and the level.
const std::map<std::string, std::vector<std::pair<std::string, int>>> kBuilt = {
    {"Campfire", {{"Wood", 5}}},
    {"Sawmill", {{"Wood", 15}, {"Stone", 10}}},
    {"Hut", {{"Plank", 20}}},
    {"Loom", {{"Plank", 10}}},
    {"TailorHut", {{"Plank", 10}, {"IronBar", 5}}}};

class StationsScenario : public ::testing::Test {
protected:
  /// A save with `buildings` standing, the player at `at` holding `held`, and `extra` int keys.
  void seed(const std::vector<std::string>& buildings, const std::string& at,
            const std::vector<std::pair<std::string, int>>& held,
            const std::vector<std::pair<std::string, int>>& extra = {}) {
    std::vector<std::vector<std::string>> sets = {{"PlayerPosition", "--string", at}, {"CheckpointType", "--int", "0"}};
    for (const std::string& b : buildings) {
      for (auto& [item, n] : kBuilt.at(b)) sets.push_back({b + item, "--int", std::to_string(n)});
      sets.push_back({b + "Level", "--int", "1"});
    }
    for (auto& [item, n] : held) sets.push_back({"Player" + item, "--int", std::to_string(n)});
    for (auto& [key, n] : extra) sets.push_back({key, "--int", std::to_string(n)});
    for (auto& s : sets) {
      std::vector<std::string> args = {"save", "--save", dir_.file("seed.db"), "set"};
      args.insert(args.end(), s.begin(), s.end());
      ASSERT_EQ(runDriftwood(dir_, args).exitCode, 0);
    }
  }
  /// A copy of the seeded save, to play one run (or a run and its restarts) on.
  std::string fresh() {
    const std::string save = dir_.file("run-" + std::to_string(runs_++) + ".db");
    std::filesystem::copy_file(dir_.file("seed.db"), save);
    return save;
  }
  Game play(const std::string& save, const std::string& script, double seconds, const std::string& clock = kClock) {
    SCOPED_TRACE("after " + std::to_string(seconds) + " s of " + script);
    std::vector<std::string> args = {"run", "--scene", "island", "--save", save, "--seconds", std::to_string(seconds),
                                     "--clock", clock, "--dump-store", dir_.file("store.json"), "--dump-scene",
                                     dir_.file("scene.json")};
    if (!script.empty()) {
      args.push_back("--input");
      args.push_back(scenarioFile(script).string());
    }
    const ProcessResult r = runDriftwood(dir_, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {{Json::parse(readFile(dir_.file("store.json"))), Json::parse(readFile(dir_.file("scene.json")))}};
  }

  ScratchDir dir_;
  int runs_ = 0;
};

TEST_F(StationsScenario, ThreePlanksSawnAcrossARestartResumeWithTheStoredCount) {
  seed({"Campfire", "Sawmill"}, R"({"x": 38, "y": 0.906, "z": 92.5})", {{"Wood", 6}});
  const std::string save = fresh();
  // Three clicks at 3.0, 3.2 and 3.4 s make one job of three planks, 2 s each from 3.0 s.
  const Game quit = play(save, "stations-saw-planks.jsonl", 6);
  EXPECT_EQ(quit.playerHolds("Wood"), 0);
  EXPECT_EQ(quit.playerHolds("Plank"), 1);
  EXPECT_EQ(quit.stored("SawmillPlanksremainingAmount"), 2) << "quit with two planks to go";
  EXPECT_TRUE(quit.menuWorking("Sawmill"));
  EXPECT_EQ(quit.menuText("Sawmill"), "2");

  const Game resumed = play(save, "", 3);
  EXPECT_TRUE(resumed.menuWorking("Sawmill")) << "the menu resumed the job at start";
  EXPECT_EQ(resumed.playerHolds("Plank"), 2);
  EXPECT_EQ(resumed.menuText("Sawmill"), "1");
  EXPECT_EQ(resumed.playerHolds("Wood"), 0) << "nothing is paid again";

  const Game done = play(save, "", 5);
  EXPECT_EQ(done.playerHolds("Plank"), 3);
  EXPECT_EQ(done.stored("SawmillPlanksremainingAmount"), 0);
  EXPECT_FALSE(done.menuWorking("Sawmill"));
}

TEST_F(StationsScenario, TheSmelterResearchLeavesTheMenuAndUnlocksTheSmelterSite) {
  seed({"Campfire", "Sawmill", "Hut"}, R"({"x": 12, "y": 0.906, "z": 89.5})", {{"Scroll", 3}});
  const std::string save = fresh();
  const std::string items = kVillage + "Hut/Canvas/Menu/Panel/Items/";
  const Game before = play(save, "", 2.5);
  EXPECT_TRUE(before.has(items + "Craft-SmelterPlans"));
  EXPECT_FALSE(before.active(kVillage + "Smelter"));

  const Game researching = play(fresh(), "stations-research-smelter.jsonl", 5);
  EXPECT_FALSE(researching.has(items + "Craft-SmelterPlans")) << "the entry goes when the research starts";
  EXPECT_TRUE(researching.has(items + "Craft-LoomPlans"));
  EXPECT_EQ(researching.playerHolds("Scroll"), 0);
  EXPECT_FALSE(researching.active(kVillage + "Smelter"));

  const Game done = play(fresh(), "stations-research-smelter.jsonl", 14);
  EXPECT_EQ(done.stored("SmelterPlans"), 1);
  EXPECT_TRUE(done.active(kVillage + "Smelter")) << "the smelter site is open";
  EXPECT_FALSE(done.has(items + "Craft-SmelterPlans")) << "an unlocked research gets no entry again";
  EXPECT_EQ(done.component(kVillage + "Smelter", "UpgradeSystem")["currentLevel"], 0) << "a site, not yet built";
}

TEST_F(StationsScenario, ThreeDishesOrderedWhileOneCooksShowTwoThreeFour) {
  seed({"Campfire"}, R"({"x": 28, "y": 0.93, "z": 98})", {{"Fish", 6}, {"Berry", 6}});
  // The stew is ordered at 3 s and cooks 3 s; the other dishes are ordered at 3.5, 4 and 4.5 s.
  const std::vector<std::pair<double, std::string>> moments = {{3.3, "1"}, {3.8, "2"}, {4.3, "3"}, {4.8, "4"}};
  for (auto& [seconds, shown] : moments) {
    const Game g = play(fresh(), "stations-cook-queue.jsonl", seconds);
    EXPECT_EQ(g.menuText("Campfire"), shown) << "at " << seconds << " s";
    EXPECT_EQ(g.playerHolds("Fish"), 4) << "queued dishes are paid when they start";
  }
  const Game next = play(fresh(), "stations-cook-queue.jsonl", 6.6);
  EXPECT_EQ(next.component(kVillage + "Campfire/Canvas/Menu", "ObjectMenuUI")["workingObject"],
            kVillage + "Campfire/Dishes/GrilledFish")
      << "the first queued dish follows the stew";
  EXPECT_EQ(next.menuText("Campfire"), "3");
  EXPECT_EQ(next.playerHolds("Fish"), 3);
}

TEST_F(StationsScenario, ATailoredCloakRaisesTheMoveSpeedByItsBonus) {
  seed({"Campfire", "Sawmill", "Hut", "Loom", "TailorHut"}, R"({"x": 8, "y": 0.906, "z": 82.5})", {{"Cloth", 6}},
       {{"LoomPlans", 1}});
  const Game before = play(fresh(), "", 2);
  const float base = before.moveSpeed();
  const Game after = play(fresh(), "stations-tailor-cloak.jsonl", 11.5);
  EXPECT_EQ(after.stored("TravellersCloak_isCompleted"), 1);
  EXPECT_EQ(after.stored("Clothes_clothesCurrentLevel"), 1);
  EXPECT_TRUE(after.active("Player/Clothes/Cloak"));
  EXPECT_NEAR(after.moveSpeed() - base, 0.15f, 1e-4f);
  EXPECT_EQ(after.playerHolds("Cloth"), 0);
}

TEST_F(StationsScenario, TheStewBoostGoesOnAfterARestartWithTheClockMovedAndEndsWhenItsTimeIsUp) {
  seed({"Campfire"}, R"({"x": 28, "y": 0.93, "z": 98})", {{"Fish", 2}});
  const std::string save = fresh();
  const Game quit = play(save, "stations-stew-boost.jsonl", 20);
  // Ordered at 3 s, cooked at 6 s: the boost of 60 s runs from then on the wall clock.
  const float base = 1.0f;
  EXPECT_NEAR(quit.moveSpeed(), base + 0.5f, 1e-4f) << "the boost applies after its announcement";
  EXPECT_TRUE(quit.store.contains("MoveSpeedBoostremainingSeconds"));

  // Closed for 30 s: 16 s of the boost are left at 12:00:50.
  const Game resumed = play(save, "", 8, "2026-12-31T12:00:50Z");
  EXPECT_NEAR(resumed.moveSpeed(), base + 0.5f, 1e-4f) << "resumed after its announcement";
  const Game ended = play(save, "", 20, "2026-12-31T12:00:58Z");
  EXPECT_NEAR(ended.moveSpeed(), base, 1e-4f) << "ended 8 s into this run, when its time was up";
  EXPECT_FALSE(ended.store.contains("MoveSpeedBoostremainingSeconds"));
}

}  // namespace
}  // namespace dw::testing
