// Work menus and their entries: which entries a menu makes, their usable, unusable, working and hidden
// states, the bulk amount, the menu following the player's inventory after a transfer, a research
// entry going when it starts, the cooking queue and the advert entry.

#include <gtest/gtest.h>

#include "game/production/StationTesting.h"
#include "game/trade/MyAdManager.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace dw::testing_inventory {
namespace {

class WorkMenuTest : public StationTest {
protected:
  Json saw(const Json& extra = Json::object()) {
    Json fields = {{"resources", Json::array({req(kWood, 2), req(kStone, 1)})},
                   {"product", kPlank}, {"amount", 1}, {"duration", 2}, {"bulkAmount", 5}};
    fields.update(extra);
    return crafterObject("Saw", fields);
  }
  Json cooker(const std::string& name, const std::string& item, int cooldown = 10) {
    return {{"name", name},
            {"components", Json::array({{{"component", "Cooker"}, {"uniqueId", name}, {"title", name},
                                          {"resources", Json::array({req(item, 1)})}, {"duration", 1},
                                          {"cooldownSeconds", cooldown}}})}};
  }
};

TEST_F(WorkMenuTest, ACrafterGetsASingleABulkAndAnAdvertEntry) {
  load({{kWood, 10}, {kStone, 10}}, {saw()});
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"Craft-Saw", "Craft-Saw-Bulk", "WatchAd-Saw"}));
  menu().sync();
  EXPECT_EQ(entryNames().size(), 3u) << "a sync makes no second set";
}

TEST_F(WorkMenuTest, EntryStatesFollowThePlayerTheGateAndTheRunningJob) {
  Json gated = saw({{"dependentObjectiveId", "MissionDone"}});
  gated["name"] = "Gated";
  gated["components"][0]["uniqueId"] = "Gated";
  Json other = saw();
  other["name"] = "Other";
  other["components"][0]["uniqueId"] = "Other";
  load({{kWood, 2}, {kStone, 1}}, {saw(), other, gated});
  auto& single = *entry<ObjectMenuCraftItemUI>("Craft-Saw");

  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool shown, usable;
  };
  const std::vector<Case> cases = {
      {"holds one recipe: usable", [] {}, true, true},
      {"missing a stone: unusable, the row red",
       [&] { inventory("Player").addInventory(type(kStone), -1); }, true, false},
      {"working on another station: unusable",
       [&] {
         inventory("Player").addInventory(type(kStone), 1);
         menu().isWorking = true;
         menu().workingObject = world.scene().findPath("Shop/Other");
       },
       true, false},
      {"working on this station: usable, a click adds units",
       [&] { menu().workingObject = world.scene().findPath("Shop/Saw"); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    menu().sync();
    EXPECT_EQ(single.gameObject().activeSelf(), c.shown);
    EXPECT_EQ(single.usable(), c.usable);
    EXPECT_EQ(background(single), c.usable ? kUsable : kUnusable);
  }
  EXPECT_EQ(rows(single), (std::vector<std::pair<std::string, bool>>{{"2", true}, {"1", true}}));
  inventory("Player").addInventory(type(kStone), -1);
  menu().sync();
  EXPECT_EQ(rows(single), (std::vector<std::pair<std::string, bool>>{{"2", true}, {"1", false}}));

  // Hidden: a station whose objective has not completed yet, and a bulk entry for one recipe at most.
  EXPECT_FALSE(entry("Craft-Gated")->gameObject().activeSelf());
  EXPECT_FALSE(entry("Craft-Saw-Bulk")->gameObject().activeSelf());
  world.store().setInt("MissionDone", 1);
  menu().sync();
  EXPECT_TRUE(entry("Craft-Gated")->gameObject().activeSelf());
}

TEST_F(WorkMenuTest, TheBulkEntryOffersWhatThePlayerCanPayUpToItsAmount) {
  load({{kWood, 7}, {kStone, 9}}, {saw()});
  auto& bulk = *entry<ObjectMenuCraftItemUI>("Craft-Saw-Bulk");
  EXPECT_TRUE(bulk.gameObject().activeSelf());
  EXPECT_EQ(bulk.bulkAmountText->text, "3") << "seven wood pay three recipes of two";
  EXPECT_EQ(rows(bulk), (std::vector<std::pair<std::string, bool>>{{"6", true}, {"3", true}}));
  EXPECT_EQ(entry<ObjectMenuCraftItemUI>("Craft-Saw")->bulkAmountText->text, "1");

  bulk.selfButton->click();
  EXPECT_EQ(station<Crafter>("Saw")->remainingAmount(), 3);
  EXPECT_EQ(held(kWood), 1);
  EXPECT_EQ(held(kStone), 6);
  EXPECT_TRUE(menu().isWorking);
  world.stepFrames(20);
  EXPECT_EQ(workingAmount(), "3");

  inventory("Player").addInventory(type(kWood), 20);
  menu().sync();
  EXPECT_EQ(bulk.bulkAmountText->text, "5") << "never more than the crafter's bulk amount";
}

TEST_F(WorkMenuTest, ATransferResynchronisesTheMenu) {
  load({{kWood, 0}, {kStone, 1}}, {saw()});
  auto& single = *entry<ObjectMenuCraftItemUI>("Craft-Saw");
  EXPECT_FALSE(single.usable());
  // Wood arriving raises the change notification, as every transfer does.
  inventory("Player").addInventory(type(kWood), 2);
  EXPECT_TRUE(single.usable()) << "the change notification synced every menu";
  EXPECT_EQ(rows(single), (std::vector<std::pair<std::string, bool>>{{"2", true}, {"1", true}}));
}

TEST_F(WorkMenuTest, AnUnusableClickOnlyShakesTheEntry) {
  load({{kWood, 1}, {kStone, 1}}, {saw()});
  auto& single = *entry<ObjectMenuCraftItemUI>("Craft-Saw");
  ASSERT_FALSE(single.usable());
  single.selfButton->click();
  EXPECT_FALSE(menu().isWorking) << "no job starts";
  EXPECT_EQ(held(kWood), 1);
  EXPECT_FALSE(single.selfButton->interactable) << "not clickable while it shakes";
  world.runFor(0.4);
  EXPECT_TRUE(single.selfButton->interactable);
}

TEST_F(WorkMenuTest, AStoredJobIsResumedByTheMenuOnce) {
  load({{kWood, 0}, {kStone, 0}, {kPlank, 0}}, {saw()});
  world.store().setInt("SawremainingAmount", 2);
  reload();
  EXPECT_TRUE(menu().isWorking);
  EXPECT_TRUE(menu().remainingChecked);
  EXPECT_EQ(workingAmount(), "2");
  world.runFor(2.1);
  EXPECT_EQ(workingAmount(), "1");
  world.runFor(2.5);
  EXPECT_FALSE(menu().isWorking);
  EXPECT_EQ(held(kPlank), 2);
  world.store().setInt("SawremainingAmount", 1);
  menu().sync();
  EXPECT_FALSE(menu().isWorking) << "resumed once per run";
}

TEST_F(WorkMenuTest, AResearchEntryGoesWhenItStartsAndDoesNotComeBack) {
  Json site = {{"name", "Site"}, {"active", false}};
  load({{kScroll, 3}}, {crafterObject("Plans", {{"resources", Json::array({req(kScroll, 3)})},
                                                 {"unlockObject", "Shop/Site"}, {"duration", 1}}),
                        site});
  EXPECT_TRUE(menu().hasResearcher());
  auto* research = entry<ObjectMenuCraftItemUI>("Craft-Plans");
  ASSERT_NE(research, nullptr);
  EXPECT_EQ(research->titleText->text, "RESEARCH");
  EXPECT_EQ(entryNames(), (std::vector<std::string>{"Craft-Plans"})) << "no bulk and no advert entry";
  research->selfButton->click();
  EXPECT_TRUE(entryNames().empty());
  world.runFor(1.5);
  EXPECT_TRUE(world.scene().findPath("Shop/Site")->activeSelf());
  EXPECT_FALSE(menu().hasResearcher());
  EXPECT_TRUE(entryNames().empty()) << "an unlocked research gets no entry";
}

TEST_F(WorkMenuTest, DishesOrderedWhileOneCooksQueueAndShowTheirPlaceInLine) {
  load({{kFish, 5}, {kWood, 5}, {kStone, 5}, {kPlank, 5}},
       {cooker("Stew", kFish), cooker("Roast", kWood), cooker("Pie", kStone), cooker("Tart", kPlank)});
  entry("Cook-Stew")->selfButton->click();
  EXPECT_EQ(workingAmount(), "1");
  std::vector<std::string> shown;
  for (const char* dish : {"Cook-Roast", "Cook-Pie", "Cook-Tart"}) {
    menu().work(*entry<ObjectMenuCookItemUI>(dish)->cooker);
    shown.push_back(workingAmount());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "4"}));
  menu().work(*station<Cooker>("Pie"));
  EXPECT_EQ(menu().cookingQueue.size(), 3u) << "the same dish is queued once";

  world.runFor(1.4);  // the stew is done and the panel gone: the first queued dish starts
  EXPECT_EQ(menu().workingObject.get(), world.scene().findPath("Shop/Roast"));
  EXPECT_EQ(held(kWood), 4);
  EXPECT_EQ(menu().cookingQueue.size(), 2u);
  EXPECT_FALSE(entry<ObjectMenuCookItemUI>("Cook-Stew")->usable()) << "waiting after its dish, even with fish held";
}

TEST_F(WorkMenuTest, TheAdvertEntryGivesItsRewardOnlyForAWatchedAdvert) {
  load({{kWood, 0}, {kStone, 0}, {kPlank, 0}}, {saw()});
  auto& advert = *entry<ObjectMenuItemWatchAd>("WatchAd-Saw");
  EXPECT_EQ(advert.placement(), "BuildingNotFound");
  advert.selfButton->click();  // no advert is shown here: nothing is given
  EXPECT_EQ(held(kPlank), 0);
  advert.RewardedResultAction(false);
  EXPECT_EQ(held(kPlank), 0);
  advert.RewardedResultAction(true);
  EXPECT_EQ(held(kPlank), 10);
}

TEST(CookEntryTimeTest, MinutesAndSecondsWithoutHours) {
  const std::vector<std::pair<double, std::string>> cases = {{0, "00:00"}, {9, "00:09"}, {75, "01:15"},
                                                             {3725, "02:05"}, {59.9, "00:59"}};
  for (auto& [seconds, text] : cases) EXPECT_EQ(ObjectMenuCookItemUI::convertTime(seconds), text) << seconds;
}

}  // namespace
}  // namespace dw::testing_inventory
