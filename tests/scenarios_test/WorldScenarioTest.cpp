// The island's breakables, chests and fishing played by the real executable: a continued game placed
// beside each thing, on a save that says how far the mission chain has come.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// The chain's stored objectives, in order.
const std::vector<std::string> kChain = {
    "Mission01Wood",     "Mission02Campfire", "Mission03Stone",      "Mission04Pickaxe",  "Mission05Stone",
    "Mission06Workbench", "Mission07Axe",     "Mission08Sawmill",    "Mission09Planks",   "Mission10Fish",
    "Mission11Stew",     "Mission12Hut",      "Mission13Barricade",  "Mission14Chest",    "Mission15Forest",
    "Mission16Merchant", "Mission17Goblins",  "Mission18VillageDoor"};

struct Visit {
  Json store;
  Json scene;
  const Json* object(const std::string& path) const {
    for (auto& o : scene["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  int stored(const std::string& key) const { return store.contains(key) ? store[key]["value"].get<int>() : 0; }
};

class WorldScenarioTest : public ::testing::Test {
protected:
  /// A save with the player at `at` and the chain done up to (not including) objective `current`.
  void prepare(const std::string& save, const std::string& at, size_t current) {
    std::vector<std::vector<std::string>> sets = {{"set", "PlayerPosition", "--string", at},
                                                  {"set", "CheckpointType", "--int", "0"}};
    for (size_t i = 0; i + 1 < current && i < kChain.size(); ++i) sets.push_back({"set", kChain[i], "--int", "1"});
    for (auto& s : sets) {
      std::vector<std::string> args = {"save", "--save", dir.file(save)};
      args.insert(args.end(), s.begin(), s.end());
      ASSERT_EQ(runDriftwood(dir, args).exitCode, 0);
    }
  }
  Visit play(const std::string& save, const std::string& seconds, const std::string& script = "island-idle.jsonl") {
    const ProcessResult r =
        runDriftwood(dir, {"run", "--scene", "island", "--save", dir.file(save), "--seconds", seconds, "--input",
                           scenarioFile(script).string(), "--dump-store", dir.file("store.json"), "--dump-scene",
                           dir.file("scene.json")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json")))};
  }

  ScratchDir dir;
};

/// How far the lid's top board stands from over the chest's middle: 0 closed, about 0.57 open.
float lidOffset(const Visit& run) {
  const Json* chest = run.object("island0/NorthForest/OldChest");
  const Json* top = run.object("island0/NorthForest/OldChest/Lid/Top");
  if (!chest || !top) return -1;
  const float dx = (*top)["position"]["x"].get<float>() - (*chest)["position"]["x"].get<float>();
  const float dz = (*top)["position"]["z"].get<float>() - (*chest)["position"]["z"].get<float>();
  return std::hypot(dx, dz);
}

TEST_F(WorldScenarioTest, TheOldChestOpensOnItsHitsAndShowsOpenAfterARestart) {
  prepare("chest.db", R"({"x": 8, "y": 0.906, "z": 53})", 14);
  const Visit closed = play("chest.db", "1");
  EXPECT_NEAR(lidOffset(closed), 0, 0.05f);

  const Visit opened = play("chest.db", "6");
  EXPECT_EQ(opened.stored("OldChestOpened"), 1);
  EXPECT_EQ(opened.stored("PlayerGold"), 15) << "the chest's gold landed";
  EXPECT_EQ(opened.stored("Mission14Chest"), 1) << "the chain's objective is done";

  const Visit again = play("chest.db", "1");
  EXPECT_NEAR(lidOffset(again), 0.57f, 0.05f) << "open at the next start";
  EXPECT_EQ(again.stored("PlayerGold"), 15) << "nothing comes out twice";
}

TEST_F(WorldScenarioTest, FishingAtTheLakeBringsInThreeFishAndLeavingMidHaulBringsNone) {
  prepare("fish.db", R"({"x": -18.5, "y": 0.906, "z": 68})", 10);
  const Visit caught = play("fish.db", "8");
  EXPECT_EQ(caught.stored("PlayerFish"), 3);
  EXPECT_EQ(caught.stored("Mission10Fish"), 1);

  prepare("left.db", R"({"x": -18.5, "y": 0.906, "z": 68})", 10);
  const Visit left = play("left.db", "8", "island-leave-fishing.jsonl");
  EXPECT_EQ(left.stored("PlayerFish"), 0);
  EXPECT_EQ(left.stored("Mission10Fish"), 0);
  const Json* player = left.object("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_LT((*player)["position"]["x"].get<float>(), -20.5f) << "walked out of the spot";
}

struct WayCase {
  const char* name;
  const char* at;
  size_t objective;  // the chain's objective this opens (1-based)
  const char* flag;
};

class TheWayOpens : public WorldScenarioTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(TheWayOpens, OnlyOnceTheChainHasComeThatFarAndThenCompletesItsObjective) {
  const WayCase& c = GetParam();
  prepare("early.db", c.at, c.objective - 1);  // the objective before is not done yet
  const Visit early = play("early.db", "6");
  EXPECT_EQ(early.stored(c.flag), 0) << "held shut until its turn in the chain";

  prepare("due.db", c.at, c.objective);
  const Visit due = play("due.db", "6");
  EXPECT_EQ(due.stored(c.flag), 1);
  EXPECT_EQ(due.stored(kChain[c.objective - 1]), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, TheWayOpens,
    ::testing::Values(WayCase{"Barricade", R"({"x": 16, "y": 0.906, "z": 70})", 13, "BarricadeBroken"},
                      WayCase{"CageDoor", R"({"x": 19.6, "y": 0.906, "z": 59.5})", 16, "CageDoorBroken"},
                      WayCase{"VillageDoor", R"({"x": 16, "y": 0.906, "z": 75})", 18, "VillageDoorBroken"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dw::testing
