#include "game/trade/OrderBoard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"
#include "support/Timestamps.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "platform/core/GameObject.h"
#include "platform/system/SystemClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dw {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kSlots = 6;
constexpr int kCooldown = 120;

Json order(const char* give, int giveAmount, const char* get, int getAmount) {
  return {{"offerItem", std::string("Items/") + give}, {"offerAmount", giveAmount},
          {"rewardItem", std::string("Items/") + get}, {"rewardAmount", getAmount}};
}

/// Six orders of `give`, told apart by their amounts 1..6 (A: 1..4).
Json list(const char* give, int count) {
  Json out = Json::array();
  for (int i = 1; i <= count; ++i) out.push_back(order(give, i, "Gold", 10 * i));
  return out;
}

Json slot(int i) {
  const std::string n = "Slot" + std::to_string(i);
  const std::string at = "Board/" + n;
  auto rect = [] { return Json{{"component", "RectTransform"}}; };
  return {{"name", n},
          {"components", Json::array({rect(), {{"component", "OrderItem"}, {"cd", kCooldown},
                                               {"purchasePanel", at + "/Purchase"}, {"timerPanel", at + "/Timer"},
                                               {"itemToGiveText", at + "/Purchase/Give"}, {"itemToGetText", at + "/Purchase/Get"},
                                               {"checkmarkIcon", at + "/Purchase/Check"},
                                               {"orderDurationText", at + "/Timer/Left"}}})},
          {"children", Json::array({{{"name", "Purchase"}, {"components", Json::array({rect()})},
                                     {"children", Json::array({{{"name", "Give"}, {"components", Json::array({rect(), {{"component", "Text"}}})}},
                                                               {{"name", "Get"}, {"components", Json::array({rect(), {{"component", "Text"}}})}},
                                                               {{"name", "Check"}, {"components", Json::array({rect()})}},
                                                               {{"name", "Complete"}, {"components", Json::array({rect(), {{"component", "Button"}}})}}})}},
                                    {{"name", "Timer"}, {"components", Json::array({rect()})},
                                     {"children", Json::array({{{"name", "Left"}, {"components", Json::array({rect(), {{"component", "Text"}}})}}})}}})}};
}

/// A board of six slots over lists of Wood (A), Stone (B) and Fish (C) orders, and a player holding
/// plenty of each; the clock is pinned.
class OrderBoardTest : public ::testing::Test {
protected:
  void SetUp() override { world.engine().service<SystemClock>().set(::at("2026-12-23T10:00:00Z")); }

  /// `show`: the window fills its slots at once, as when the player walks up to it.
  void load(bool show = true) {
    Json slots = Json::array();
    for (int i = 0; i < kSlots; ++i) slots.push_back(slot(i));
    Json stacks = Json::array();
    for (const char* item : {"Wood", "Stone", "Fish", "Gold"})
      stacks.push_back({{"uniqueId", std::string("Player") + item}, {"item", std::string("Items/") + item}, {"amount", 100}});
    const Json scene = {
        {"objects", Json::array({{{"name", "Player"}, {"components", Json::array({{{"component", "InventorySystem"}, {"containers", stacks}}})}},
                                 {{"name", "Board"},
                                  {"components", Json::array({{{"component", "Canvas"}},
                                                              {{"component", "RectTransform"}},
                                                              {{"component", "OrderBoardWindow"},
                                                               {"offerListA", list("Wood", 4)},
                                                               {"offerListB", list("Stone", kSlots)},
                                                               {"offerListC", list("Fish", kSlots)}}})},
                                  {"children", slots}}})}};
    hooks = &testing::GameHooks::install(world.engine());  // first: the board's window replaces its recorder
    ASSERT_TRUE(world.loadScene(scene.dump()));
    InventoryUtil::playerInventory = world.engine().find("Player")->getComponent<InventorySystem>();
    board = world.engine().findObjectOfType<OrderBoardWindow>();
    ASSERT_TRUE(board);
    if (show) OrderBoardPanel::ShowPanel(true);
  }
  OrderItem& item(int i) { return *world.scene().findPath("Board/Slot" + std::to_string(i))->getComponent<OrderItem>(); }
  /// "Wood 3" for the order a slot shows, "cooling" while it cools down.
  std::string shown(int i) {
    OrderItem& s = item(i);
    if (s.coolingDown()) return "cooling";
    const OfferItemData& o = s.currentOrder();
    return (o.offerItem ? o.offerItem->title : std::string("none")) + " " + std::to_string(o.offerAmount);
  }
  int units(const char* item) {
    for (auto& s : InventoryUtil::playerInventory->containers)
      if (s.item && s.item->title == item) return s.amount;
    return -1;
  }
  void shiftClock(std::chrono::seconds by) { world.engine().service<SystemClock>().shift(by); }

  HeadlessWorld world;
  testing::GameHooks* hooks = nullptr;
  OrderBoardWindow* board = nullptr;
};

TEST_F(OrderBoardTest, ANewGameShowsListAInTheFirstFourSlotsAndDrawsFromBThenCAfterQuest250) {
  load();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(i), "Wood " + std::to_string(i + 1)) << "slot " << i;
  for (int i = 4; i < kSlots; ++i) EXPECT_EQ(shown(i).rfind("Stone ", 0), 0u) << "slot " << i << ": " << shown(i);

  // Refreshed, a first slot draws from B and keeps that order when the window opens again.
  item(0).onWatchADRefresh();
  const std::string refreshed = shown(0);
  EXPECT_EQ(refreshed.rfind("Stone ", 0), 0u) << refreshed;
  OrderBoardPanel::ShowPanel(true);
  EXPECT_EQ(shown(0), refreshed);
  EXPECT_EQ(shown(1), "Wood 2") << "the others keep list A";

  // Quest 250 claimed: a stored B index reads as the C order at the same index, and draws come from C.
  world.store().setInt("quest_250", 1);
  OrderBoardPanel::ShowPanel(false);
  EXPECT_EQ(shown(0), "Fish " + refreshed.substr(6));
  EXPECT_EQ(shown(1), "Wood 2");
  item(1).onWatchADRefresh();
  EXPECT_EQ(shown(1).rfind("Fish ", 0), 0u) << shown(1);
}

TEST_F(OrderBoardTest, OrdersDrawnInOneRunAreNeverShownByTwoSlots) {
  world.store().setInt("quest_250", 1);
  load();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < kSlots; ++i) item(i).onWatchADRefresh();
    std::set<std::string> seen;
    for (int i = 0; i < kSlots; ++i) EXPECT_TRUE(seen.insert(shown(i)).second) << shown(i) << " twice";
  }
}

TEST_F(OrderBoardTest, ACompletedOrderPaysCountsAndCoolsDownOnTheWallClockAcrossARestart) {
  load();
  item(2).onClick();  // 3 Wood -> 30 Gold
  EXPECT_EQ(units("Wood"), 97);
  EXPECT_EQ(units("Gold"), 130);
  EXPECT_EQ(world.store().getInt("finishedOffers", 0), 1);
  EXPECT_EQ(world.store().getInt("OrderCompleteCount", 0), 1);
  EXPECT_EQ(hooks->quests.back(), (testing::QuestReport{"CompleteOffer", 1, false}));
  EXPECT_EQ(shown(2), "cooling");
  EXPECT_EQ(world.scene().findPath("Board/Slot2/Timer/Left")->getComponent<Text>()->text, "02:00");
  EXPECT_FALSE(world.scene().findPath("Board/Slot2/Purchase")->activeSelf());
  world.runFor(30.5);  // the display counts down in real time
  EXPECT_EQ(world.scene().findPath("Board/Slot2/Timer/Left")->getComponent<Text>()->text, "01:30");

  // Closed with 90 s left, reopened ten minutes later: a fresh order from B at the first filling.
  shiftClock(10min);
  OrderBoardPanel::ShowPanel(true);
  EXPECT_EQ(shown(2).rfind("Stone ", 0), 0u) << shown(2);
  EXPECT_EQ(shown(1), "Wood 2");
}

TEST_F(OrderBoardTest, AClockMovedBackNeitherLengthensNorBreaksACooldownAndLosesNoSlot) {
  load();
  item(0).onClick();
  shiftClock(-std::chrono::seconds(48h));
  OrderBoardPanel::ShowPanel(true);
  ASSERT_EQ(shown(0), "cooling");
  EXPECT_GT(item(0).remainingSeconds(), 0);
  EXPECT_LE(item(0).remainingSeconds(), kCooldown);
  world.runFor(kCooldown + 1.5);  // the display runs out and fills the slot anew
  EXPECT_EQ(shown(0).rfind("Stone ", 0), 0u) << shown(0);
  for (int i = 1; i < kSlots; ++i) EXPECT_NE(shown(i).rfind("none", 0), 0u) << "slot " << i;
}

TEST_F(OrderBoardTest, AWatchedVideoSkipsTheCooldownAndAnUnwatchedOneDoesNot) {
  load();
  item(3).onClick();
  item(3).onWatchADSkipTimer();
  ASSERT_EQ(hooks->rewardedPlacements, std::vector<std::string>{"OrderSkipAd"});
  auto handler = hooks->advertOffer;
  ASSERT_TRUE(handler);
  handler(false);
  EXPECT_EQ(shown(3), "cooling");
  EXPECT_EQ(world.store().getInt("OrderSkipCount", 0), 0);
  handler(true);
  EXPECT_EQ(shown(3).rfind("Stone ", 0), 0u) << shown(3);
  EXPECT_FALSE(world.store().hasKey("offerItemTimer_3"));
  EXPECT_EQ(world.store().getInt("OrderSkipCount", 0), 1);
}

TEST_F(OrderBoardTest, AnOrderThePlayerCannotPayCannotBeCompleted) {
  load();
  InventoryUtil::playerInventory->containers[0].amount = 3;  // Wood
  OrderBoardPanel::ShowPanel(false);
  EXPECT_FALSE(world.scene().findPath("Board/Slot3/Purchase/Check")->activeSelf());
  EXPECT_EQ(world.scene().findPath("Board/Slot3/Purchase/Give")->getComponent<Text>()->color, (Color{1, 0, 0, 1}));
  item(3).onClick();  // 4 Wood
  EXPECT_EQ(units("Wood"), 3);
  EXPECT_EQ(shown(3), "Wood 4");
  EXPECT_TRUE(world.scene().findPath("Board/Slot2/Purchase/Check")->activeSelf());
}

TEST_F(OrderBoardTest, ACompleteButtonHeldUpOutsideItsSlotStillFollowsTheSlot) {
  load(false);
  world.stepFrames(1);
  EXPECT_FALSE(world.scene().findPath("Board/Slot0/Purchase/Complete")->getComponent<Button>()->interactable)
      << "a slot the window has not filled has nothing to complete";
  // The mission chain lifts the first slot's complete button out of the board to highlight it.
  GameObject& highlight = world.scene().createObject("Highlight");
  highlight.addComponent<Canvas>();
  highlight.addComponent<RectTransform>();
  GameObject& complete = *world.scene().findPath("Board/Slot0/Purchase/Complete");
  RectTransform& rect = *complete.getComponent<RectTransform>();
  world.stepFrames(1);
  const glm::vec3 home = rect.position();
  complete.setParent(&highlight);
  Button& button = *complete.getComponent<Button>();
  // The slot slides away with its window: the held-up button goes with it.
  RectTransform& slot = *world.scene().findPath("Board/Slot0")->getComponent<RectTransform>();
  slot.setAnchoredPosition(slot.anchoredPosition + glm::vec2(0, 500));
  world.stepFrames(2);
  EXPECT_NEAR(rect.position().y, home.y + 500, 0.01f);
  EXPECT_NEAR(rect.position().x, home.x, 0.01f);

  InventoryUtil::playerInventory->containers[0].amount = 0;  // Wood
  OrderBoardPanel::ShowPanel(true);
  EXPECT_FALSE(button.interactable) << "nothing to pay with";
  InventoryUtil::playerInventory->containers[0].amount = 10;
  OrderBoardPanel::ShowPanel(true);
  EXPECT_TRUE(button.interactable);

  item(0).onClick();  // 1 Wood -> 10 Gold
  ASSERT_EQ(shown(0), "cooling");
  EXPECT_FALSE(button.interactable) << "the order it showed is over";
  item(0).onClick();  // a click on the held-up button while cooling
  EXPECT_EQ(units("Wood"), 9);
  EXPECT_EQ(units("Gold"), 110);
  EXPECT_EQ(world.store().getInt("OrderCompleteCount", 0), 1);
}

TEST(OrderItemFormat, ShowsMinutesAndSecondsWithinTheHour) {
  EXPECT_EQ(OrderItem::formatRemaining(3700), "01:40");
  EXPECT_EQ(OrderItem::formatRemaining(59), "00:59");
  EXPECT_EQ(OrderItem::formatRemaining(600), "10:00");
  EXPECT_EQ(OrderItem::formatRemaining(-5), "00:00");
}

}  // namespace
}  // namespace dw
