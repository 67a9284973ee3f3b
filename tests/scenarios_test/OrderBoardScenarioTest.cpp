// The order board on the real executable: an order completed, its slot cooling down across restarts
// on the wall clock, and play with no advert ever filled.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

/// Where a new game's castaway wakes.
constexpr float kStartX = 27, kStartZ = 118;
const std::string kSlot = "OrderBoardCanvas/OrderBoardPanel/Order0";

bool active(const Outcome& run, const std::string& path) { return run.object(path)["activeSelf"].get<bool>(); }

/// A stored int, or -99 when the key is absent.
int integer(const Outcome& run, const std::string& key) {
  return run.store.contains(key) ? run.store[key]["value"].get<int>() : -99;
}

Outcome playOrders(const ScratchDir& dir, const std::vector<std::string>& extra, const std::string& script,
         const std::string& seconds) {
  std::vector<std::string> args = {"run", "--save", dir.file("save.db"), "--seconds", seconds, "--input",
                                   scenarioFile(script).string(), "--dump-store", dir.file("store.json"),
                                   "--dump-scene", dir.file("scene.json"), "--log", dir.file("log.txt")};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProcessResult r = runDriftwood(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return {Json::parse(readFile(dir.file("store.json"))), Json::parse(readFile(dir.file("scene.json")))};
}

TEST(OrderBoardScenarioTest, ACompletedOrderCoolsDownAcrossRestartsUntilTheClockHasMovedOn) {
  ScratchDir dir;
  // A new game whose castaway carries ten wood: the first slot asks for five.
  ASSERT_EQ(runDriftwood(dir, {"save", "--save", dir.file("save.db"), "set", "PlayerWood", "--int", "10"}).exitCode, 0);
  const std::vector<std::string> island = {"--scene", "island"};

  const Outcome completed = playOrders(dir, island, "island-order-complete.jsonl", "10");
  EXPECT_EQ(integer(completed, "PlayerWood"), 5);
  EXPECT_EQ(integer(completed, "PlayerGold"), 5);
  EXPECT_EQ(integer(completed, "OrderCompleteCount"), 1);
  EXPECT_EQ(integer(completed, "offerPossibility_0"), -1);
  EXPECT_TRUE(completed.store.contains("offerItemTimer_0"));
  EXPECT_TRUE(active(completed, kSlot + "/Timer"));
  EXPECT_FALSE(active(completed, kSlot + "/Purchase"));
  EXPECT_TRUE(active(completed, "OrderBoardCanvas/OrderBoardPanel/Order1/Purchase")) << "the others keep offering";

  // Started again at once: still cooling down.
  const Outcome reopened = playOrders(dir, island, "island-order-reopen.jsonl", "6");
  EXPECT_TRUE(active(reopened, kSlot + "/Timer"));
  EXPECT_EQ(integer(reopened, "offerPossibility_0"), -1);

  // Ten minutes on: the slot draws a new order from the normal list at its first filling.
  const Outcome later = playOrders(dir, island, "island-order-ten-minutes-later.jsonl", "6");
  EXPECT_FALSE(active(later, kSlot + "/Timer"));
  EXPECT_TRUE(active(later, kSlot + "/Purchase"));
  EXPECT_GE(integer(later, "offerPossibility_0"), 0);
  EXPECT_FALSE(later.store.contains("caseA_0"));
  EXPECT_EQ(integer(later, "OrderCompleteCount"), 1);
}

TEST(OrderBoardScenarioTest, ARewardedVideoTheMediationSandboxCompletesSkipsTheCooldown) {
  ScratchDir dir;
  ASSERT_EQ(runDriftwood(dir, {"save", "--save", dir.file("save.db"), "set", "PlayerWood", "--int", "10"}).exitCode, 0);
  // The sandbox's shipped settings: every video fills and is watched to the end (15 s).
  const Outcome run = playOrders(dir, {}, "boot-order-skip.jsonl", "40");
  EXPECT_EQ(integer(run, "OrderCompleteCount"), 1);
  EXPECT_EQ(integer(run, "OrderSkipCount"), 1);
  EXPECT_FALSE(run.store.contains("offerItemTimer_0"));
  EXPECT_GE(integer(run, "offerPossibility_0"), 0) << "a new order at once";
  EXPECT_TRUE(active(run, kSlot + "/Purchase"));
  EXPECT_NE(readFile(dir.file("log.txt")).find("OrderSkipCount_1"), std::string::npos);
}

TEST(OrderBoardScenarioTest, WithNoAdvertFillEveryAdvertButtonStaysGreyedAndPlayGoesOn) {
  ScratchDir dir;
  ASSERT_EQ(runDriftwood(dir, {"save", "--save", dir.file("save.db"), "set", "PlayerWood", "--int", "10"}).exitCode, 0);
  const std::string vendors = dir.write("vendors.json", R"({"mediation": {
      "interstitial": {"fills": ["fail"], "failReason": "No Fill"},
      "rewarded": {"fills": ["fail"], "failReason": "No Fill"},
      "banner": {"fills": ["fail"], "failReason": "No Fill"}}})");
  const Outcome run = playOrders(dir, {"--vendors", vendors}, "boot-no-advert-fill.jsonl", "24");
  const std::string log = readFile(dir.file("log.txt"));
  ASSERT_NE(log.find("[KILN] All modules are initialized."), std::string::npos) << log;

  // A hidden one greys out when it is shown.
  const std::map<std::string, bool> buttons = run.advertButtons();
  for (const auto& [path, interactable] : buttons) EXPECT_FALSE(interactable) << path;
  // The offer panel's, the cooling slot's skip and the five other slots' refresh buttons.
  EXPECT_EQ(buttons.size(), 7u);
  // The order went through, its skip found no video and left it cooling, and the castaway walked on.
  EXPECT_EQ(integer(run, "OrderCompleteCount"), 1);
  EXPECT_EQ(integer(run, "OrderSkipCount"), -99);
  EXPECT_TRUE(active(run, kSlot + "/Timer"));
  const Json& at = run.object("Player")["position"];
  EXPECT_GT(std::abs(at["z"].get<float>() - kStartZ) + std::abs(at["x"].get<float>() - kStartX), 1.0f) << at;
}

TEST(OrderBoardScenarioTest, TheObjectiveToCompleteAnOrderHighlightsTheFirstSlotsButtonAndNeedsARealOrder) {
  // The objectives before "Complete an order" done, the castaway near the board.
  const Json chain = Json::parse(readFile((assetsDir() / "Resources/Missions/MissionChain.json").string()));
  std::vector<std::string> done;
  for (const Json& c : chain["components"])
    if (c.contains("objectives"))
      for (const Json& o : c["objectives"]) {
        if (o["uniqueId"] == "Mission25Order") break;
        done.push_back(o["uniqueId"]);
      }
  ASSERT_EQ(done.size(), 24u);
  const std::string highlighted = "Missions/MissionCanvas/Backdrop/Complete";
  for (const int wood : {0, 10}) {
    SCOPED_TRACE(std::to_string(wood) + " wood held");
    ScratchDir dir;
    auto set = [&](const std::vector<std::string>& kv) {
      std::vector<std::string> args = {"save", "--save", dir.file("save.db"), "set"};
      args.insert(args.end(), kv.begin(), kv.end());
      ASSERT_EQ(runDriftwood(dir, args).exitCode, 0);
    };
    for (const std::string& id : done) set({id, "--int", "1"});
    set({"PlayerWood", "--int", std::to_string(wood)});
    set({"CheckpointType", "--int", "0"});
    set({"PlayerPosition", "--string", R"({"x": 22, "y": 0.906, "z": 83})"});
    // It walks up to the board, then clicks the button that the objective holds up.
    const Outcome run = playOrders(dir, {"--scene", "island"}, "island-order-objective.jsonl", "6");
    if (wood == 0) {
      EXPECT_EQ(integer(run, "Mission25Order"), -99) << "nothing to pay with: the click does nothing";
      EXPECT_EQ(integer(run, "OrderCompleteCount"), -99);
      EXPECT_TRUE(run.has(highlighted)) << "still held up";
    } else {
      EXPECT_EQ(integer(run, "Mission25Order"), 1);
      EXPECT_EQ(integer(run, "OrderCompleteCount"), 1);
      EXPECT_EQ(integer(run, "PlayerWood"), 5);
      EXPECT_EQ(integer(run, "PlayerGold"), 5);
      EXPECT_TRUE(run.has(kSlot + "/Purchase/Complete")) << "given back to its slot";
      EXPECT_FALSE(active(run, "Missions/MissionCanvas"));
    }
  }
}

}  // namespace
}  // namespace dw::testing
