// The game's advert rules on the real executable with the mediation sandbox: interstitials kept the
// remote interval apart, the chopping boost bought with a video at the sawmill's stump and the speed
// boost at the village's boot crate, no fill leaving every advert button greyed while play goes on,
// and the play-time and frame-rate reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

const std::string kStump = "island0/Village/Sawmill/ChopBoost";
const std::string kSpeedOffer = "island0/Village/SpeedBoost";
const std::string kWatch = "Canvas/ADPanel/Content/Watch";

/// A run with what the vendor sandboxes journalled.
struct AdvertRun : Outcome {
  std::vector<Json> journal;

  /// Game-time moments of the journal entries of the mediation service's `operation` whose
  /// argument "format" is `format`.
  std::vector<double> adverts(const std::string& operation, const std::string& format) const {
    std::vector<double> at;
    for (const Json& e : journal)
      if (e["service"] == "AppLovinMAX" && e["operation"] == operation && e["args"].value("format", "") == format)
        at.push_back(e["t"].get<double>());
    return at;
  }
  /// The analytics events the game sent, in order.
  std::vector<std::string> events() const {
    std::vector<std::string> ids;
    for (const Json& e : journal)
      if (e["service"] == "GameAnalytics" && e["operation"] == "newDesignEvent") ids.push_back(e["args"]["eventId"]);
    return ids;
  }
  int stored(const std::string& key) const { return store.contains(key) ? store[key]["value"].get<int>() : -99; }
};

/// The sandbox's shipped settings with `mediation` and the server's "InterstitialInterval".
std::string vendors(const std::string& interval, const std::string& mediation) {
  return R"({"remoteConfig": {"values": {"InterstitialInterval": ")" + interval + R"("}}, "mediation": )" + mediation +
         "}";
}

class AdvertScenario : public ::testing::Test {
protected:
  void set(std::vector<std::string> args) {
    args.insert(args.begin(), {"save", "--save", dir_.file("save.db"), "set"});
    ASSERT_EQ(runDriftwood(dir_, args).exitCode, 0);
  }
  /// A continued game with the campfire and the sawmill standing and the castaway at `position`
  /// (by the stump unless said).
  void sawmillBuilt(const std::string& position = R"({"x": 38, "y": 0.906, "z": 95})") {
    set({"CampfireWood", "--int", "5"});
    set({"CampfireLevel", "--int", "1"});
    set({"SawmillWood", "--int", "15"});
    set({"SawmillStone", "--int", "10"});
    set({"SawmillLevel", "--int", "1"});
    set({"CheckpointType", "--int", "0"});
    set({"PlayerPosition", "--string", position});
  }
  /// Boots the game (the boot scene starts the publisher services) and plays `script` for `seconds`.
  /// The wall clock, which boosts run on, is pinned so that it follows game time on a slow machine too.
  AdvertRun play(const std::string& script, const std::string& seconds, const std::string& vendorSettings = "") {
    std::vector<std::string> args = {"run", "--save", dir_.file("save.db"), "--seconds", seconds,
                                     "--clock", "2026-12-31T12:00:00Z", "--input",
                                     scenarioFile(script).string(), "--journal", dir_.file("journal.jsonl"),
                                     "--dump-store", dir_.file("store.json"), "--dump-scene", dir_.file("scene.json"),
                                     "--log", dir_.file("log.txt")};
    if (!vendorSettings.empty()) {
      args.push_back("--vendors");
      args.push_back(dir_.write("vendors.json", vendorSettings));
    }
    const ProcessResult r = runDriftwood(dir_, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    AdvertRun run;
    run.store = Json::parse(readFile(dir_.file("store.json")));
    run.scene = Json::parse(readFile(dir_.file("scene.json")));
    run.log = readFile(dir_.file("log.txt"));
    std::istringstream lines(readFile(dir_.file("journal.jsonl")));
    for (std::string line; std::getline(lines, line);) run.journal.push_back(Json::parse(line));
    return run;
  }

  ScratchDir dir_;
};

TEST_F(AdvertScenario, InterstitialsComeNoCloserThanTheRemoteIntervalNorSoonerAfterAVideo) {
  set({"PlayerWood", "--int", "10"});
  // Every other interstitial load fails, so some attempts find none ready and retry.
  const AdvertRun run = play("boot-interstitial-pacing.jsonl", "90", vendors("20", R"({
      "interstitial": {"loadDelay": 0.5, "fills": ["fill", "fail", "fill"], "duration": 4},
      "rewarded": {"loadDelay": 0.5, "fills": ["fill"], "duration": 15}})"));
  const std::vector<double> shown = run.adverts("adDisplayed", "INTER");
  ASSERT_GE(shown.size(), 2u) << "a 20 s interval shows some in 90 s, the default 90 s none";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i] - shown[i - 1], 20.0 - 0.05) << "interstitial " << i;
  // The order's skip video ends; the next interstitial waits a full interval from then.
  const std::vector<double> videoEnds = run.adverts("adHidden", "REWARDED");
  ASSERT_EQ(videoEnds.size(), 1u);
  for (double t : shown) EXPECT_FALSE(t > videoEnds[0] && t < videoEnds[0] + 20.0 - 0.05) << t;
  EXPECT_EQ(run.stored("OrderSkipCount"), 1);
}

TEST_F(AdvertScenario, PlayTimeAndFrameRateAreStoredAndReported) {
  const AdvertRun run = play("boot-interstitial-pacing.jsonl", "40");
  const std::vector<std::string> events = run.events();
  const int played = run.stored("playTime");
  EXPECT_GE(played, 10) << "one interval every 3 s of the island";
  for (int n = 1; n <= played; ++n)
    EXPECT_NE(std::find(events.begin(), events.end(), "MinutesPlayed_" + std::to_string(n)), events.end()) << n;
  // Two measurements of 10 s each; the headless runner's frames come at a steady 60 a second.
  EXPECT_NE(std::find(events.begin(), events.end(), "FPS_60"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "FPS_Before_After_60_60"), events.end());
}

TEST_F(AdvertScenario, AVideoWatchedAtTheSawmillStumpGrantsTheChoppingBoost) {
  sawmillBuilt();
  const AdvertRun run = play("boot-chop-boost-advert.jsonl", "40");
  ASSERT_TRUE(run.activeInHierarchy(kStump)) << "the stump stands with the sawmill";
  const std::vector<double> watched = run.adverts("adHidden", "REWARDED");
  ASSERT_EQ(watched.size(), 1u) << run.log;
  EXPECT_TRUE(run.store.contains("ChopBoostremainingSeconds")) << "the boost runs";
  EXPECT_FLOAT_EQ(run.component("Player", "Player")["cd_chop"].get<float>(), 0.43f);
}

TEST_F(AdvertScenario, AVideoWatchedAtTheVillageBootCrateGrantsTheSpeedBoost) {
  set({"CheckpointType", "--int", "0"});
  set({"PlayerPosition", "--string", R"({"x": 41.5, "y": 0.906, "z": 100.5})"});
  const AdvertRun run = play("boot-chop-boost-advert.jsonl", "40");
  ASSERT_TRUE(run.activeInHierarchy(kSpeedOffer)) << "the offer stands from a new game on";
  ASSERT_EQ(run.adverts("adHidden", "REWARDED").size(), 1u) << run.log;
  EXPECT_TRUE(run.store.contains("MoveSpeedBoostremainingSeconds")) << "the boost runs";
  EXPECT_NEAR(run.component("Player", "Animator")["speed"].get<float>(), 1.5f, 1e-4f);
}

TEST_F(AdvertScenario, TheSawmillsAdvertEntryPaysTenPlanksForAWatchedVideo) {
  sawmillBuilt(R"({"x": 38, "y": 0.906, "z": 92.5})");
  const AdvertRun run = play("boot-sawmill-advert-entry.jsonl", "30");
  EXPECT_EQ(run.playerHolds("Plank"), 10);
  int placed = 0;
  for (const Json& e : run.journal)
    if (e["service"] == "AppLovinMAX" && e["operation"] == "showRewardedAd" && e["args"]["placement"] == "Sawmill") ++placed;
  EXPECT_EQ(placed, 1) << "the placement is the building's name";
}

TEST_F(AdvertScenario, WithNoFillTheStumpAndEveryAdvertButtonStayGreyedAndPlayGoesOn) {
  sawmillBuilt();
  const AdvertRun run = play("boot-chop-boost-advert.jsonl", "40", vendors("20", R"({
      "interstitial": {"fills": ["fail"], "failReason": "No Fill"},
      "rewarded": {"fills": ["fail"], "failReason": "No Fill"},
      "banner": {"fills": ["fail"], "failReason": "No Fill"}})"));
  ASSERT_TRUE(run.logged("[KILN] All modules are initialized.")) << run.log;
  // The offer panel's button, the sawmill menu's advert entry and the order board's refresh buttons.
  const std::map<std::string, bool> buttons = run.advertButtons();
  EXPECT_TRUE(buttons.count(kWatch));
  EXPECT_TRUE(buttons.count("island0/Village/Sawmill/Canvas/Menu/Panel/Items/WatchAd-Crafter"));
  EXPECT_EQ(buttons.size(), 8u);
  for (const auto& [path, interactable] : buttons) EXPECT_FALSE(interactable) << path;
  EXPECT_TRUE(run.logged(kWatch + "' is inactive or not interactable")) << "the click at the stump did nothing";
  EXPECT_TRUE(run.adverts("adDisplayed", "INTER").empty());
  EXPECT_TRUE(run.adverts("adDisplayed", "REWARDED").empty());
  EXPECT_FALSE(run.store.contains("ChopBoostremainingSeconds"));
  EXPECT_FLOAT_EQ(run.component("Player", "Player")["cd_chop"].get<float>(), 0.65f);
  // The castaway walked on from the stump to the sawmill.
  EXPECT_LT(run.object("Player")["position"]["z"].get<float>(), 94.0f);
}

}  // namespace
}  // namespace dw::testing
