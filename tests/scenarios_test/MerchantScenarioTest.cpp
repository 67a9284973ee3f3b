// The merchant on the real executable: freed from his cage he runs to the village door, the door
// sends him to his stand, a restart on the way puts him where his stored state says, and two trades
// reveal the further slots of his window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

const std::string kMerchant = "island0/Merchant";
const std::string kWindow = "MerchantCanvas/MerchantPanel";
constexpr float kCageX = 19, kCageZ = 58;
constexpr float kWaitingX = 15.97f, kWaitingZ = 71.82f;
constexpr float kStandX = 33.73f, kStandZ = 105.76f;

/// A run of the island on the save in `dir`.
Outcome play(const ScratchDir& dir, const std::string& script, const std::string& seconds) {
  const ProcessResult r =
      runDriftwood(dir, {"run", "--scene", "island", "--save", dir.file("save.db"), "--seconds", seconds, "--input",
                         scenarioFile(script).string(), "--dump-store", dir.file("store.json"), "--dump-scene",
                         dir.file("scene.json"), "--log", dir.file("log.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return {Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json"))),
          readFile(dir.file("log.txt"))};
}

void set(const ScratchDir& dir, const std::string& key, int value) {
  ASSERT_EQ(runDriftwood(dir, {"save", "--save", dir.file("save.db"), "set", key, "--int", std::to_string(value)}).exitCode, 0);
}

/// The merchant's distance from (x, z) on the ground.
float merchantFrom(const Outcome& run, float x, float z) {
  const Json& at = run.object(kMerchant)["position"];
  return std::hypot(at["x"].get<float>() - x, at["z"].get<float>() - z);
}

/// The cage is past the north forest's checkpoint and the village door past the goblins.
void reachTheNorthForest(const ScratchDir& dir) {
  set(dir, "Mission15Forest", 1);
  set(dir, "Mission17Goblins", 1);
}

TEST(MerchantScenarioTest, FreedFromHisCageHeRunsToTheVillageDoorAndOnceItOpensToHisStand) {
  ScratchDir dir;
  reachTheNorthForest(dir);
  const Outcome run = play(dir, "island-merchant-freed.jsonl", "46");
  EXPECT_EQ(run.stored("CageDoorBroken"), Json(1));
  EXPECT_EQ(run.stored("VillageDoorBroken"), Json(1));
  EXPECT_EQ(run.stored("MerchantState"), Json(3));
  EXPECT_LT(merchantFrom(run, kStandX, kStandZ), 0.3f) << run.object(kMerchant)["position"];
  EXPECT_FALSE(run.active(kMerchant + "/Bubble"));
}

TEST(MerchantScenarioTest, ARestartOnHisWayPutsHimAtTheWaitingSpotFromWhereTheDoorStillSendsHimOn) {
  ScratchDir dir;
  reachTheNorthForest(dir);
  const Outcome caged = play(dir, "island-idle.jsonl", "2");
  EXPECT_EQ(caged.stored("MerchantState"), nullptr);
  EXPECT_LT(merchantFrom(caged, kCageX, kCageZ), 0.01f);

  // Quit a moment after the cage opened: he is out and running, stored as on his way to the gate.
  const Outcome running = play(dir, "island-merchant-leaves-cage.jsonl", "4");
  EXPECT_EQ(running.stored("MerchantState"), Json(1));
  EXPECT_GT(merchantFrom(running, kCageX, kCageZ), 1.0f);
  EXPECT_GT(merchantFrom(running, kWaitingX, kWaitingZ), 1.0f);

  // Started again he stands at the waiting spot and waits there.
  const Outcome waiting = play(dir, "island-idle.jsonl", "3");
  EXPECT_LT(merchantFrom(waiting, kWaitingX, kWaitingZ), 0.01f);
  EXPECT_EQ(waiting.stored("MerchantState"), Json(2));

  const Outcome atStand = play(dir, "island-merchant-door-opens.jsonl", "25");
  EXPECT_EQ(atStand.stored("MerchantState"), Json(3));
  EXPECT_LT(merchantFrom(atStand, kStandX, kStandZ), 0.3f) << atStand.object(kMerchant)["position"];

  // And at the stand he stays, across restarts.
  const Outcome again = play(dir, "island-idle.jsonl", "2");
  EXPECT_LT(merchantFrom(again, kStandX, kStandZ), 0.01f);
}

TEST(MerchantScenarioTest, TheSecondTradeRevealsTheFurtherSlots) {
  ScratchDir dir;
  set(dir, "PlayerWood", 30);
  const Outcome first = play(dir, "island-merchant-trade.jsonl", "4");
  EXPECT_EQ(first.stored("PlayerWood"), Json(20));
  EXPECT_EQ(first.stored("PlayerGold"), Json(5));
  EXPECT_EQ(first.stored("finishedPurchases"), Json(1));
  EXPECT_FALSE(first.active(kWindow + "/Extra"));

  const Outcome second = play(dir, "island-merchant-trade.jsonl", "4");
  EXPECT_EQ(second.stored("PlayerWood"), Json(10));
  EXPECT_EQ(second.stored("PlayerGold"), Json(10));
  EXPECT_EQ(second.stored("finishedPurchases"), Json(2));
  EXPECT_TRUE(second.active(kWindow + "/Extra"));
  // Filled as the fourth and fifth trades: 20 Gold for 2 Scroll, 3 iron bars for 12 Gold.
  EXPECT_EQ(second.component(kWindow + "/Extra/Slot3/GetAmount", "Text")["text"], "2");
  EXPECT_EQ(second.component(kWindow + "/Extra/Slot4/GiveAmount", "Text")["text"], "3");
}

TEST(MerchantScenarioTest, TheTradeObjectivePointsAtTheFirstTradeButtonOnceThePlayerStandsAtTheStall) {
  ScratchDir dir;
  for (const char* done : {"Mission01Wood", "Mission02Campfire", "Mission03Stone", "Mission04Pickaxe", "Mission05Stone",
                           "Mission06Workbench", "Mission07Axe", "Mission08Sawmill", "Mission09Planks", "Mission10Fish",
                           "Mission11Stew", "Mission12Hut", "Mission13Barricade", "Mission14Chest", "Mission15Forest",
                           "Mission16Merchant", "Mission17Goblins", "Mission18VillageDoor"})
    set(dir, done, 1);
  set(dir, "MerchantState", 3);
  set(dir, "PlayerWood", 10);
  // A few steps south of the stall: the script walks the castaway onto the trade spot, the window
  // slides in, the first trade button is lifted above the darkened screen and clicked there.
  ASSERT_EQ(runDriftwood(dir, {"save", "--save", dir.file("save.db"), "set", "PlayerPosition", "--string",
                               R"({"x": 31.0, "y": 0.906, "z": 111})"}).exitCode, 0);
  const Outcome run = play(dir, "island-merchant-trade-objective.jsonl", "9");
  EXPECT_EQ(run.stored("Mission19Trade"), Json(1));
  EXPECT_EQ(run.stored("PlayerGold"), Json(5));
  EXPECT_EQ(run.stored("finishedPurchases"), Json(1));
  EXPECT_TRUE(run.has(kWindow + "/Slot0/Trade")) << "the button is back on its slot";
}

}  // namespace
}  // namespace dw::testing
