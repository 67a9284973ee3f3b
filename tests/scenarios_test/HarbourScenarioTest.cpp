// The end of the mission chain played by the real executable on saves where the rest of the chain is
// done: the hut upgraded from its menu, the caravan led from the village to the harbour, and the
// lighthouse built at its site.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

class HarbourScenario : public ::testing::Test {
protected:
  /// A save where the first `done` objectives are complete, the player stands at `at` and holds `held`.
  std::string seed(size_t done, const std::string& at, const std::vector<std::pair<std::string, int>>& held = {},
                   const std::vector<std::pair<std::string, int>>& extra = {}) {
    const std::string save = dir_.file("save" + std::to_string(saves_++) + ".db");
    std::vector<std::vector<std::string>> sets = {{"PlayerPosition", "--string", at}, {"CheckpointType", "--int", "0"}};
    const std::vector<std::string> chain = chainKeys();
    EXPECT_EQ(chain.size(), 37u);
    for (size_t i = 0; i < done && i < chain.size(); ++i) sets.push_back({chain[i], "--int", "1"});
    for (auto& [item, n] : held) sets.push_back({"Player" + item, "--int", std::to_string(n)});
    for (auto& [key, n] : extra) sets.push_back({key, "--int", std::to_string(n)});
    for (auto& s : sets) {
      std::vector<std::string> args = {"save", "--save", save, "set"};
      args.insert(args.end(), s.begin(), s.end());
      EXPECT_EQ(runDriftwood(dir_, args).exitCode, 0);
    }
    return save;
  }
  Outcome play(const std::string& save, const std::string& script, double seconds) {
    SCOPED_TRACE("after " + std::to_string(seconds) + " s of " + (script.empty() ? "idling" : script));
    std::vector<std::string> args = {"run", "--scene", "island", "--save", save, "--seconds", std::to_string(seconds),
                                     "--dump-store", dir_.file("store.json"), "--dump-scene", dir_.file("scene.json")};
    if (!script.empty()) {
      args.push_back("--input");
      args.push_back(scenarioFile(script).string());
    }
    const ProcessResult r = runDriftwood(dir_, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {Json::parse(readFile(dir_.file("store.json"))), Json::parse(readFile(dir_.file("scene.json"))), ""};
  }
  static std::string title(const Outcome& o) {
    return o.component("Missions/MissionUI/TitleArea/TitlePanel/Title", "Text")["text"];
  }
  static float x(const Outcome& o, const std::string& path) { return o.object(path)["position"]["x"].get<float>(); }

  ScratchDir dir_;
  int saves_ = 0;
};

const std::string kByTheCart = R"({"x": 50, "y": 0.906, "z": 87.5})";

TEST_F(HarbourScenario, TheHutsUpgradeBoughtFromItsMenuFinishesTheObjectiveAtLevelTwo) {
  // The campfire, the sawmill and the hut stand; the castaway waits at the hut with the upgrade's price.
  const std::vector<std::pair<std::string, int>> built = {{"CampfireWood", 5},  {"CampfireLevel", 1}, {"SawmillWood", 15},
                                                          {"SawmillStone", 10}, {"SawmillLevel", 1},  {"HutPlank", 20},
                                                          {"HutLevel", 1}};
  const std::string atHut = R"({"x": 12, "y": 0.906, "z": 89.5})";
  const Outcome levelOne = play(seed(34, atHut, {{"Plank", 20}, {"Stone", 10}}, built), "", 5);
  EXPECT_EQ(title(levelOne), "Upgrade your hut") << "a built hut is not yet an upgraded one";
  EXPECT_FALSE(levelOne.store.contains("Mission35HutLevel2"));

  const Outcome upgraded = play(seed(34, atHut, {{"Plank", 20}, {"Stone", 10}}, built), "island-hut-upgrade.jsonl", 6);
  EXPECT_EQ(upgraded.stored("HutLevel"), 2);
  EXPECT_EQ(upgraded.stored("Mission35HutLevel2"), 1);
  EXPECT_EQ(upgraded.playerHolds("Plank"), 0);
  EXPECT_EQ(upgraded.playerHolds("Stone"), 0);
  EXPECT_TRUE(upgraded.has("island0/Village/Hut/HutLevel2(Clone)")) << "the hut shows its second model";
  EXPECT_EQ(title(upgraded), "Lead the caravan to the harbour");
}

TEST_F(HarbourScenario, TheCaravanFollowsTheCharacterEastToTheHarbourAndTheLighthouseSiteOpens) {
  // island-caravan-escort.jsonl walks east from beside the cart, along the path to the quay.
  const Outcome early = play(seed(34, kByTheCart), "island-caravan-escort.jsonl", 4);
  EXPECT_EQ(title(early), "Upgrade your hut");
  EXPECT_NEAR(x(early, "island0/Village/Caravan"), 47, 0.01f) << "the cart waits for its objective";

  const std::string save = seed(35, kByTheCart);
  const Outcome idle = play(seed(35, kByTheCart), "", 4);
  EXPECT_EQ(title(idle), "Lead the caravan to the harbour");
  EXPECT_NEAR(x(idle, "Player") - x(idle, "island0/Village/Caravan"), 2.6f, 0.1f) << "the cart closes up and waits";

  // The character sets off at 1 s at 4.5 units a second and stops at 6.5 s on the quay.
  const Outcome halfway = play(seed(35, kByTheCart), "island-caravan-escort.jsonl", 4);
  EXPECT_GT(x(halfway, "island0/Village/Caravan"), 58) << "the cart follows";
  EXPECT_LT(x(halfway, "island0/Village/Caravan"), x(halfway, "Player") - 2) << "behind the character";
  EXPECT_FALSE(halfway.store.contains("Mission36Caravan"));

  const Outcome arrived = play(save, "island-caravan-escort.jsonl", 9);
  EXPECT_EQ(arrived.stored("Mission36Caravan"), 1);
  EXPECT_EQ(arrived.stored("CaravanArrived"), 1);
  EXPECT_TRUE(arrived.active("island0/Harbour/Cargo")) << "the cargo is unloaded on the pier";
  EXPECT_TRUE(arrived.active("island0/Harbour/Lighthouse")) << "the last site opens";
  EXPECT_EQ(arrived.component("island0/Harbour/Lighthouse", "UpgradeSystem")["currentLevel"], 0);
  EXPECT_EQ(title(arrived), "Build the lighthouse");
  const Json respawn = Json::parse(arrived.stored("PlayerPosition").get<std::string>());
  EXPECT_EQ(respawn["x"], 73.0) << "the harbour is the respawn point";
  EXPECT_EQ(respawn["z"], 85.0);

  // The next game finds the cart parked at the harbour and the chain at the lighthouse.
  const Outcome again = play(save, "", 3);
  EXPECT_NEAR(x(again, "island0/Village/Caravan"), 73.5f, 0.01f);
  EXPECT_TRUE(again.active("island0/Harbour/Cargo"));
  EXPECT_EQ(title(again), "Build the lighthouse");
}

TEST_F(HarbourScenario, StandingAtTheLighthouseSiteWithItsPriceBuildsItAndEndsTheChain) {
  const std::string atSite = R"({"x": 75, "y": 0.906, "z": 81.4})";
  const Outcome poor = play(seed(36, atSite, {{"Plank", 20}, {"IronBar", 10}, {"Crystal", 4}}, {{"CaravanArrived", 1}}), "", 8);
  EXPECT_EQ(poor.component("island0/Harbour/Lighthouse", "UpgradeSystem")["currentLevel"], 0) << "one crystal short";
  EXPECT_FALSE(poor.store.contains("Mission37Lighthouse"));

  const Outcome built =
      play(seed(36, atSite, {{"Plank", 22}, {"IronBar", 10}, {"Crystal", 5}}, {{"CaravanArrived", 1}}), "", 8);
  EXPECT_EQ(built.stored("LighthouseLevel"), 1);
  EXPECT_EQ(built.stored("Mission37Lighthouse"), 1);
  EXPECT_EQ(built.playerHolds("Plank"), 2);
  EXPECT_EQ(built.playerHolds("IronBar"), 0);
  EXPECT_EQ(built.playerHolds("Crystal"), 0);
  EXPECT_TRUE(built.active("island0/Harbour/Lighthouse/Beam")) << "its lamp is lit";
  EXPECT_EQ(built.component("Missions", "MissionSystem")["objectives"].size(), 0u) << "the chain is over";
}

}  // namespace
}  // namespace dw::testing
