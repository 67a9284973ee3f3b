// The first building of a new game, played by the real executable: the castaway chops wood on the
// beach, walks up to the campfire site and stands in it until the campfire is built.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriftwoodProcess.h"
#include "scenarios_test/RunOutcome.h"

namespace dw::testing {
namespace {

using Json = nlohmann::json;

const std::string kCampfire = "island0/Village/Campfire";
constexpr int kPrice = 5;
/// The site's pieces in placement order as its data lists them: each unit raises the last ones first.
const std::vector<std::string> kPieces = {"Flame",  "Log3",   "Log2",   "Log1",   "Stone7", "Stone6",
                                          "Stone5", "Stone4", "Stone3", "Stone2", "Stone1"};
/// What each of the five units places: 11 pieces over 5 units, 2.2 a unit, taken from the end.
const std::vector<std::set<std::string>> kShares = {{"Stone1", "Stone2"},
                                                    {"Stone3", "Stone4"},
                                                    {"Stone5", "Stone6"},
                                                    {"Stone7", "Log1"},
                                                    {"Log2", "Log3", "Flame"}};
/// island-build-campfire.jsonl has chopped 9 wood and walks into the delivery zone; the zone's first
/// unit leaves 0.2 s of physics time after the player entered it, the next ones every 0.05 s, which
/// the 0.02 s physics step rounds up to three steps.
constexpr double kFirstUnit = 28.24;
constexpr double kUnitBeat = 0.06;
/// A unit's model flies 0.4 s freely, then 0.2 s home; the unit is placed when it lands.
constexpr double kFlight = 0.6;
/// Halfway between two beats.
constexpr double kHalfBeat = kUnitBeat / 2;

struct Site : Outcome {
  int delivered() const { return component(kCampfire, "InventorySystem")["containers"][0]["amount"].get<int>(); }
  int placed() const { return component(kCampfire, "Building")["usedInventory"].get<int>(); }
  bool built() const { return component(kCampfire, "Building")["isBuilt"].get<bool>(); }
  std::set<std::string> activePieces() const {
    std::set<std::string> out;
    for (const std::string& piece : kPieces)
      if (active(kCampfire + "/Model/" + piece)) out.insert(piece);
    return out;
  }
  int flyingModels() const {
    int n = 0;  // every model has the same path, so they are counted in the dump itself
    for (const Json& o : scene["objects"]) n += o["path"].get<std::string>().rfind("WoodModel", 0) == 0;
    return n;
  }
  std::string cameraFollows() const {
    const Json& target = component("Main Camera", "FollowCamera")["followTransform"];
    return target.is_string() ? target.get<std::string>() : "none";
  }
};

class CampfireScenario : public ::testing::Test {
protected:
  /// The scenario on a fresh save, stopped after `seconds`.
  Site at(double seconds) {
    const std::string save = "campfire-" + std::to_string(runs_++) + ".db";
    return play(save, "island-build-campfire.jsonl", seconds);
  }
  Site play(const std::string& save, const std::string& script, double seconds) {
    SCOPED_TRACE("after " + std::to_string(seconds) + " s of " + script);
    const ProcessResult r = runDriftwood(
        dir_, {"run", "--scene", "island", "--save", dir_.file(save), "--seconds", std::to_string(seconds),
               "--input", scenarioFile(script).string(), "--dump-store", dir_.file("store.json"),
               "--dump-scene", dir_.file("scene.json")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {{Json::parse(readFile(dir_.file("store.json"))), Json::parse(readFile(dir_.file("scene.json")))}};
  }

  ScratchDir dir_;
  int runs_ = 0;
};

TEST_F(CampfireScenario, UnitsLeaveOneByOneAndEachLandingRaisesItsShareOfPieces) {
  const Site before = at(kFirstUnit - kHalfBeat);
  EXPECT_EQ(before.delivered(), 0);
  EXPECT_EQ(before.playerHolds("Wood"), 9) << "three from the first palm, six from the second";
  EXPECT_TRUE(before.activePieces().empty()) << "the site shows no piece before the first unit";
  EXPECT_TRUE(before.active(kCampfire + "/Footprint"));

  // One unit per beat leaves the player; each flies as a wood model until it lands.
  for (int unit = 0; unit < kPrice; ++unit) {
    SCOPED_TRACE("unit " + std::to_string(unit + 1) + " sent");
    const Site s = at(kFirstUnit + unit * kUnitBeat + kHalfBeat);
    EXPECT_EQ(s.delivered(), unit + 1);
    EXPECT_EQ(s.stored("CampfireWood"), unit + 1) << "a delivered unit is stored at once";
    EXPECT_EQ(s.playerHolds("Wood"), 9 - (unit + 1));
    EXPECT_EQ(s.placed(), 0) << "no model has landed yet";
    EXPECT_EQ(s.flyingModels(), unit + 1);
  }

  // The landings follow the same beat; the pieces of each unit rise in the share formula's order.
  std::set<std::string> expected;
  for (int unit = 0; unit < kPrice; ++unit) {
    SCOPED_TRACE("unit " + std::to_string(unit + 1) + " landed");
    expected.insert(kShares[size_t(unit)].begin(), kShares[size_t(unit)].end());
    const Site s = at(kFirstUnit + unit * kUnitBeat + kFlight + kHalfBeat);
    EXPECT_EQ(s.placed(), unit + 1);
    EXPECT_EQ(s.activePieces(), expected);
    EXPECT_EQ(s.flyingModels(), kPrice - unit - 1);
    EXPECT_EQ(s.built(), unit + 1 == kPrice);
    EXPECT_EQ(s.stored("Mission02Campfire") == Json(1), unit + 1 == kPrice) << "the objective waits for the fire";
  }
}

TEST_F(CampfireScenario, TheFinishedCampfireUnlocksTheNextSitesAndTheCameraToursThem) {
  const double finished = kFirstUnit + (kPrice - 1) * kUnitBeat + kFlight;
  const Site s = at(finished + 1.5);
  EXPECT_TRUE(s.built());
  EXPECT_EQ(s.stored("CampfireLevel"), 1);
  EXPECT_EQ(s.stored("Mission02Campfire"), 1) << "building the campfire completes its objective";
  EXPECT_FALSE(s.has(kCampfire + "/Footprint")) << "the footprint is removed";
  EXPECT_FALSE(s.active(kCampfire + "/Area")) << "the delivery zone is off";
  EXPECT_FALSE(s.active(kCampfire + "/SiteDisplay"));
  for (const char* site : {"island0/Village/Workbench", "island0/Village/Sawmill"}) {
    EXPECT_TRUE(s.active(site)) << site;
    EXPECT_EQ(s.stored(std::string(site).substr(std::string("island0/Village/").size()) + "Level"), 0) << site;
  }
  EXPECT_FALSE(s.active("island0/Village/Hut")) << "the sawmill unlocks the hut";
  EXPECT_EQ(s.playerHolds("Wood"), 4);

  // The tour: the campfire itself, then each unlocked site through its delivery zone, then home.
  const std::vector<std::pair<double, std::string>> tour = {
      {finished + 1.7, kCampfire},
      {finished + 3.5, "island0/Village/Workbench/Area"},
      {finished + 5.5, "island0/Village/Sawmill/Area"},
      {finished + 7.5, "Player"}};
  for (const auto& [when, shown] : tour) EXPECT_EQ(at(when).cameraFollows(), shown) << "at " << when;
}

TEST_F(CampfireScenario, ARestartShowsTheBuiltCampfireAtOnceWithoutATour) {
  const std::string save = "restart.db";
  const Site end = play(save, "island-build-campfire.jsonl", 40);
  ASSERT_TRUE(end.built());

  // The same save started again: the opening scene is idle for its first seconds.
  for (double seconds : {0.2, 3.0}) {
    SCOPED_TRACE("restarted for " + std::to_string(seconds) + " s");
    const Site again = play(save, "island-new-game.jsonl", seconds);
    EXPECT_TRUE(again.built());
    EXPECT_EQ(again.placed(), kPrice);
    EXPECT_EQ(again.flyingModels(), 0);
    EXPECT_EQ(again.stored("CampfireLevel"), 1);
    EXPECT_FALSE(again.has(kCampfire + "/Footprint"));
    EXPECT_FALSE(again.active(kCampfire + "/Area"));
    EXPECT_TRUE(again.active("island0/Village/Workbench"));
    EXPECT_TRUE(again.active("island0/Village/Sawmill"));
    EXPECT_EQ(again.cameraFollows(), "Player") << "no tour after a restart";
    for (const std::string& piece : kPieces) {
      const std::string path = kCampfire + "/Model/" + piece;
      EXPECT_TRUE(again.active(path)) << piece;
      EXPECT_EQ(again.object(path)["position"], end.object(path)["position"]) << piece << " stands where it landed";
    }
  }
}

}  // namespace
}  // namespace dw::testing
