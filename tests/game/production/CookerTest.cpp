// Cooking and tailoring: a dish, its waiting time shown second by second and kept as a wall-clock end
// across restarts and clock changes, the "Cook" counter, one-time tailoring and the clothes levels.

#include "game/production/Cooker.h"

#include <gtest/gtest.h>

#include "game/production/ClothesSystem.h"
#include "game/production/StationTesting.h"
#include "game/production/Tailor.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace dw::testing_inventory {
namespace {

class CookerTest : public StationTest {
protected:
  void loadStew(int fish) {
    load({{kFish, fish}},
         {{{"name", "Stew"},
           {"components", Json::array({{{"component", "Cooker"}, {"uniqueId", "Stew"}, {"title", "Fish stew"},
                                         {"resources", Json::array({req(kFish, 2)})}, {"duration", 3},
                                         {"cooldownSeconds", 10}}})}}});
  }
  Cooker& stew() { return *station<Cooker>("Stew"); }
  ObjectMenuCookItemUI& stewEntry() { return *entry<ObjectMenuCookItemUI>("Cook-Stew"); }
  std::string timer() {
    const Text& t = *stewEntry().timerText;
    return t.gameObject().activeSelf() ? t.text : "hidden";
  }
};

TEST_F(CookerTest, ADishStartsAWaitShownSecondBySecondWithTheCookCounterSetMeanwhile) {
  load({{kFish, 4}},
       {{{"name", "Stew"},
         {"components", Json::array({{{"component", "Cooker"}, {"uniqueId", "Stew"}, {"title", "Fish stew"},
                                       {"resources", Json::array({req(kFish, 2)})}, {"duration", 3},
                                       {"cooldownSeconds", 10}}})}}});
  stewEntry().selfButton->click();
  EXPECT_EQ(held(kFish), 2);
  EXPECT_FALSE(stew().completed(MissionObjective{}));
  clearHooks();
  world.runFor(3.05);
  EXPECT_TRUE(stew().completed(MissionObjective{}));
  EXPECT_EQ(quests, (std::vector<QuestReport>{{"StewCook", 1, false}}));
  std::vector<std::string> shown;
  for (int s = 0; s < 10; ++s) {
    shown.push_back(timer());
    EXPECT_FALSE(stewEntry().usable()) << "unusable while waiting, with fish held";
    world.runFor(1.0);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"00:10", "00:09", "00:08", "00:07", "00:06", "00:05", "00:04", "00:03",
                                              "00:02", "00:01"}));
  world.runFor(0.2);
  EXPECT_EQ(timer(), "hidden");
  EXPECT_EQ(quests.back(), (QuestReport{"StewCook", 0, false}));
  EXPECT_TRUE(stewEntry().usable());
  EXPECT_EQ(stew().remainingSeconds(), 0);
}

TEST_F(CookerTest, TheWaitFollowsTheWallClockAcrossARestartAndNeverGoesNegativeOrLonger) {
  loadStew(6);
  stewEntry().selfButton->click();
  world.runFor(3.05);
  ASSERT_EQ(stew().remainingSeconds(), 10);
  world.runFor(2.0);

  // Closed for 3 s: the restart finds 5 s left, and the entry, once made, shows the wait going on.
  shiftClock(3);
  reload();
  EXPECT_EQ(stew().remainingSeconds(), 5);
  EXPECT_TRUE(stew().isWaiting) << "the entry resumes a pending wait as it is made";
  EXPECT_EQ(timer(), "00:05");
  EXPECT_EQ(held(kFish), 4) << "a resumed wait costs nothing";

  struct Move {
    const char* what;
    int seconds;
    int left;
  };
  const std::vector<Move> moves = {{"set back a day: never longer than its length", -86400, 10},
                                   {"a day on: over, never negative", 2 * 86400, 0}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    shiftClock(m.seconds);
    EXPECT_EQ(stew().remainingSeconds(), m.left);
  }
  world.runFor(1.1);
  EXPECT_FALSE(stew().isWaiting);
  EXPECT_EQ(timer(), "hidden");
}

TEST_F(CookerTest, AnOrderThePlayerCannotPayEndsAtOnce) {
  loadStew(1);
  int completes = 0;
  stew().cook(nullptr, [] {}, [] {}, [&] { ++completes; });
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(stew().cooking());
  EXPECT_EQ(held(kFish), 1);
}

class TailorTest : public StationTest {
protected:
  void loadTailor() {
    Json clothes = {{"name", "Clothes"},
                    {"components", Json::array({{{"component", "ClothesSystem"},
                                                  {"definitions", Json::array({{{"speedIncrease", 0}},
                                                                               {{"relatedObject", "Shop/Clothes/Cloak"}, {"speedIncrease", 0.15}},
                                                                               {{"relatedObject", "Shop/Clothes/Coat"}, {"speedIncrease", 0.3}}})}}})},
                    {"children", Json::array({{{"name", "Cloak"}}, {{"name", "Coat"}}})}};
    Json cloak = {{"name", "Cloak"},
                  {"components", Json::array({{{"component", "Tailor"}, {"uniqueId", "Cloak"}, {"title", "Cloak"},
                                                {"effect", "+15% speed"}, {"resources", Json::array({req(kPlank, 6)})},
                                                {"duration", 8},
                                                {"onEnd", Json::array({{{"target", "Shop/Clothes"}, {"component", "ClothesSystem"},
                                                                        {"operation", "Upgrade"}, {"arg", 1}}})}}})}};
    load({{kPlank, 6}}, {cloak, clothes});
    ClothesSystem& holder = *station<ClothesSystem>("Clothes");
    added_ = holder.OnUpgrade.addListener([this](float added) { speed += added; });
  }
  float speed = 0;
  Subscription added_;
};

TEST_F(TailorTest, ACloakIsMadeOnceRaisesTheClothesLevelAndItsEntryGoesForGood) {
  loadTailor();
  auto& entryUI = *entry<ObjectMenuTailorItemUI>("Tailor-Cloak");
  EXPECT_EQ(entryUI.effectText->text, "+15% speed");
  entryUI.selfButton->click();
  EXPECT_EQ(workingAmount(), "1");
  world.runFor(8.05);
  ClothesSystem& holder = *station<ClothesSystem>("Clothes");
  EXPECT_EQ(holder.currentLevel(), 1);
  EXPECT_NEAR(speed, 0.15f, 1e-6);
  EXPECT_TRUE(world.scene().findPath("Shop/Clothes/Cloak")->activeSelf());
  EXPECT_TRUE(world.store().getInt("Cloak_isCompleted", 0) == 1);
  world.runFor(0.5);
  EXPECT_FALSE(entryUI.gameObject().activeSelf()) << "a finished tailor's entry stays hidden";
}

TEST_F(TailorTest, ClothesLevelsOnlyRiseAndTheirBonusIsNotCountedTwice) {
  loadTailor();
  ClothesSystem& holder = *station<ClothesSystem>("Clothes");
  holder.Upgrade(2);
  holder.Upgrade(1);
  EXPECT_EQ(holder.currentLevel(), 2);
  EXPECT_TRUE(world.scene().findPath("Shop/Clothes/Coat")->activeSelf());
  EXPECT_FALSE(world.scene().findPath("Shop/Clothes/Cloak")->activeSelf());
  holder.Upgrade(1);
  holder.Setup();
  EXPECT_NEAR(speed, 0.3f, 1e-6) << "the listeners together got exactly the level's bonus";
}

}  // namespace
}  // namespace dw::testing_inventory
