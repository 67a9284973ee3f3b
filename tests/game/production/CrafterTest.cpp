// Crafting stations: units made one after another on physics time, units added to a running job, a
// stored job finished after a restart with or without its menu, and researches that unlock for good.

#include "game/production/Crafter.h"

#include <gtest/gtest.h>

#include "game/production/StationTesting.h"
#include "game/production/UpgradeSystem.h"
#include "platform/store/Store.h"

namespace dw::testing_inventory {
namespace {

class CrafterTest : public StationTest {
protected:
  /// A sawmill: 2 wood make a plank in 2 s, no menu entry is clicked by these tests.
  void loadSaw(int wood) {
    load({{kWood, wood}, {kPlank, 0}},
         {crafterObject("Saw", {{"resources", Json::array({req(kWood, 2)})},
                                {"product", kPlank},
                                {"amount", 1},
                                {"duration", 2}})});
  }
  Crafter& saw() { return *station<Crafter>("Saw"); }
  int stored() { return world.store().getInt("SawremainingAmount", 0); }
};

TEST_F(CrafterTest, AJobOfThreeUnitsYieldsAProductEveryTwoSecondsAndReportsEachUnit) {
  loadSaw(10);
  menu().isWorking = true;  // keeps the menu from resuming anything of its own
  std::vector<bool> completions;
  int starts = 0;
  saw().craft([&] { ++starts; }, [] {}, [&](bool finished) { completions.push_back(finished); }, false, 3);
  EXPECT_EQ(held(kWood), 4) << "three recipes are paid at once";
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(starts, 1);
  clearHooks();

  const double begun = world.engine().time().time();
  auto runTo = [&](double seconds) {
    while (world.engine().time().time() - begun < seconds) world.stepFrames(1);
  };
  for (int unit = 1; unit <= 3; ++unit) {
    runTo(2.0 * unit - 0.05);
    EXPECT_EQ(held(kPlank), unit - 1) << "not yet at unit " << unit;
    runTo(2.0 * unit + 0.05);
    EXPECT_EQ(held(kPlank), unit) << "unit " << unit << " at " << 2 * unit << " s";
    EXPECT_EQ(stored(), 3 - unit);
  }
  EXPECT_EQ(completions, (std::vector<bool>{false, false, true}));
  const std::vector<QuestReport> expected(3, QuestReport{"PlankCraft", 1, true});
  std::vector<QuestReport> crafts;
  for (const QuestReport& r : quests)
    if (r.key == "PlankCraft") crafts.push_back(r);
  EXPECT_EQ(crafts, expected);
}

TEST_F(CrafterTest, UnitsOrderedDuringAJobJoinItWithoutRestartingTheCurrentUnit) {
  loadSaw(10);
  menu().isWorking = true;
  int starts = 0;
  saw().craft([&] { ++starts; }, [] {}, [](bool) {}, false, 1);
  world.runFor(1.0);
  saw().craft([&] { ++starts; }, [] {}, [](bool) {}, false, 2);
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(starts, 1) << "no second start";
  EXPECT_NEAR(saw().workingProgress, 1.0f, 0.05f) << "the running unit goes on";
  world.runFor(1.05);
  EXPECT_EQ(held(kPlank), 1) << "the first unit finishes on its own time";

  saw().craft([&] { ++starts; }, [] {}, [](bool) {}, false, 5);
  EXPECT_EQ(stored(), 2) << "a job the player cannot pay is ignored";
  EXPECT_EQ(held(kWood), 4);
}

TEST_F(CrafterTest, AStoredJobIsFinishedAfterARestartEvenWithoutItsMenu) {
  loadSaw(10);
  world.store().setInt("SawremainingAmount", 2);
  reload();
  // The menu's first sync resumed the job; take it away to show the station works alone.
  world.engine().destroy(world.scene().findPath("Shop/Menu"));
  world.runFor(4.1);
  EXPECT_EQ(held(kPlank), 2);
  EXPECT_EQ(held(kWood), 10) << "a resumed job is not paid again";
  EXPECT_EQ(stored(), 0);
}

TEST_F(CrafterTest, AResearchUnlocksItsObjectForGoodAndReportsIt) {
  Json site = {{"name", "Site"}, {"active", false}, {"components", Json::array({{{"component", "UpgradeSystem"}, {"uniqueId", "SiteLevel"}}})}};
  load({{kScroll, 3}}, {crafterObject("Plans", {{"resources", Json::array({req(kScroll, 3)})},
                                                 {"unlockObject", "Shop/Site"},
                                                 {"duration", 10}}),
                         site});
  Crafter& plans = *station<Crafter>("Plans");
  EXPECT_FALSE(plans.completed(MissionObjective{}));
  clearHooks();
  plans.craft({}, {}, {}, false, 1);
  world.runFor(10.05);
  EXPECT_TRUE(plans.isUnlocked());
  EXPECT_TRUE(plans.completed(MissionObjective{}));
  EXPECT_EQ(world.store().getInt("Plans", 0), 1);
  EXPECT_EQ(world.store().getInt("PlansremainingAmount", -1), 0);
  EXPECT_TRUE(world.scene().findPath("Shop/Site")->activeSelf());
  EXPECT_EQ(world.scene().findPath("Shop/Site")->getComponent<UpgradeSystem>()->currentLevel, 0);
  EXPECT_NE(std::find(quests.begin(), quests.end(), QuestReport{"SiteResearch", 1, false}), quests.end());
  EXPECT_GT(missionChecks, 0);

  reload();
  EXPECT_TRUE(world.scene().findPath("Shop/Site")->activeSelf()) << "unlocked again at every start";
}

TEST_F(CrafterTest, ACraftObjectiveCountsFinishedUnitsAgainstItsAmount) {
  loadSaw(0);
  MissionObjective objective;
  objective.amount = 3;
  objective.counter = 2;
  EXPECT_FALSE(saw().completed(objective));
  objective.counter = 3;
  EXPECT_TRUE(saw().completed(objective));
}

}  // namespace
}  // namespace dw::testing_inventory
