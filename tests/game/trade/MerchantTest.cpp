#include "game/trade/Merchant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUtil.h"
#include "game/trade/MerchantTrade.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "support/GameHooks.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using Json = nlohmann::json;

constexpr glm::vec3 kCage{19, 0.905972f, 58};
const glm::vec3 kStand{33.73f, 0.905972f, 105.76f};
const glm::vec3 kWaiting{15.97f, 0.905972f, 71.82f};

float flatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The merchant with the shipped run animation, standing in his cage, and a locked village door
/// ("VillageDoorBroken" in the store once open).
class MerchantTest : public ::testing::Test {
protected:
  void load() {
    const Json scene = {
        {"objects",
         Json::array({{{"name", "Door"}, {"components", Json::array({{{"component", "DoorOnePiece"}, {"uniqueId", "VillageDoorBroken"}}})}},
                      {{"name", "Merchant"},
                       {"position", {{"x", kCage.x}, {"y", kCage.y}, {"z", kCage.z}}},
                       {"components", Json::array({{{"component", "Animator"}, {"controller", "Animation/Merchant"}},
                                                   {{"component", "Merchant"}, {"bubble", "Merchant/Bubble"}, {"villageDoor", "Door"}}})},
                       {"children", Json::array({{{"name", "Bubble"}}})}}})}};
    ASSERT_TRUE(world().loadScene(scene.dump())) << logged();
    merchant = world().engine().findObjectOfType<Merchant>();
    ASSERT_TRUE(merchant);
    world().stepFrames(1);
  }
  glm::vec3 at() const { return merchant->transform().position(); }
  int stored() const { return world().store().getInt(Merchant::kStateKey, 0); }
  std::string animation() const { return merchant->getComponent<Animator>()->currentStateName(); }
  float speed() const { return merchant->getComponent<Animator>()->getFloat("Speed"); }
  /// Runs until the stored state is `state` (and he has stopped, for the stand), at most a minute.
  bool runUntilStopped(int state) {
    return world().stepUntil([&] { return stored() == state && speed() == 0; }, 60);
  }

  HeadlessWorld& world() const { return *world_; }
  std::string logged() const {
    std::string all;
    for (const auto& line : world().log().lines()) all += line.message + "\n";
    return all;
  }
  /// A new game: a world of its own with an empty store.
  void newGame() { world_ = std::make_unique<HeadlessWorld>(); }

  std::unique_ptr<HeadlessWorld> world_ = std::make_unique<HeadlessWorld>();
  Merchant* merchant = nullptr;
};

TEST_F(MerchantTest, FreedHeRunsToTheWaitingSpotAndTheDoorSendsHimToHisStandWhicheverComesFirst) {
  // When the village door opens: before he is freed, on his way to the gate, or while he waits.
  enum class Door { BeforeFreeing, OnTheWay, WhileWaiting };
  for (Door door : {Door::BeforeFreeing, Door::OnTheWay, Door::WhileWaiting}) {
    SCOPED_TRACE(int(door));
    newGame();
    load();
    EXPECT_EQ(animation(), "Caged");
    if (door == Door::BeforeFreeing) merchant->OpenVillageDoor();
    merchant->MerchantOutOfCage();
    EXPECT_EQ(stored(), Merchant::RunningToGate);
    if (door == Door::OnTheWay) {
      world().runFor(2);
      ASSERT_EQ(animation(), "Run");
      merchant->OpenVillageDoor();
      EXPECT_EQ(stored(), Merchant::RunningToGate) << "nothing at once";
    }
    if (door == Door::WhileWaiting) {
      ASSERT_TRUE(runUntilStopped(Merchant::Waiting));
      EXPECT_LT(flatDistance(at(), kWaiting), Merchant::kGateReach);
      world().runFor(5);
      EXPECT_LT(flatDistance(at(), kWaiting), Merchant::kGateReach) << "he waits for the door";
      merchant->OpenVillageDoor();
    }
    ASSERT_TRUE(runUntilStopped(Merchant::AtStand)) << "at " << at().x << ", " << at().z;
    EXPECT_LT(flatDistance(at(), kStand), Merchant::kStandReach);
    EXPECT_NEAR(merchant->transform().eulerAngles().y, 360 - 36, 0.01f);
    EXPECT_FALSE(merchant->gameObject().findChild("Bubble")->activeSelf());
    world().runFor(3);
    EXPECT_LT(flatDistance(at(), kStand), Merchant::kStandReach) << "and stays there";
  }
}

TEST_F(MerchantTest, OnTheWayToTheGateHeCheersAtTheApproachBeforeGoingOnToTheWaitingSpot) {
  load();
  merchant->MerchantOutOfCage();
  ASSERT_TRUE(world().stepUntil([&] { return animation() == "Victory1"; }, 20));
  EXPECT_LT(flatDistance(at(), Merchant::kGateApproach), Merchant::kGateReach + 0.1f);
  ASSERT_TRUE(world().stepUntil([&] { return animation() == "Victory2"; }, 3));
  world().runFor(4);
  EXPECT_LT(flatDistance(at(), Merchant::kGateApproach), Merchant::kGateReach + 0.1f) << "still cheering";
  EXPECT_EQ(stored(), Merchant::RunningToGate);
  ASSERT_TRUE(runUntilStopped(Merchant::Waiting));
}

TEST_F(MerchantTest, ARestartPutsHimWhereHisStateSays) {
  struct Case {
    int state;  // 0: nothing stored
    bool doorOpen;
    glm::vec3 where;
    const char* animation;
    int storedAfter;
  };
  const std::vector<Case> cases = {
      {0, false, kCage, "Caged", 0},
      // Stopped on his way to the gate: he waits at the spot, now stored as waiting, so the door
      // still sends him on.
      {Merchant::RunningToGate, false, kWaiting, "Idle", Merchant::Waiting},
      {Merchant::Waiting, false, kWaiting, "Idle", Merchant::Waiting},
      {Merchant::AtStand, false, kStand, "Idle", Merchant::AtStand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    newGame();
    if (c.state) world().store().setInt(Merchant::kStateKey, c.state);
    load();
    EXPECT_LT(flatDistance(at(), c.where), 1e-3f);
    EXPECT_EQ(animation(), c.animation);
    EXPECT_EQ(stored(), c.storedAfter);
    world().runFor(2);
    EXPECT_LT(flatDistance(at(), c.where), 1e-3f) << "and stays";
    if (c.state == Merchant::AtStand) {
      EXPECT_NEAR(merchant->transform().eulerAngles().y, 360 - 36, 0.01f);
      EXPECT_FALSE(merchant->gameObject().findChild("Bubble")->activeSelf());
    }
    if (c.storedAfter == Merchant::Waiting) {
      merchant->OpenVillageDoor();
      EXPECT_TRUE(runUntilStopped(Merchant::AtStand));
      EXPECT_LT(flatDistance(at(), kStand), Merchant::kStandReach);
    }
  }
}

TEST_F(MerchantTest, StoppedOnTheWayWithTheDoorOpenedMeanwhileHeGoesOnToTheStandAfterARestart) {
  world().store().setInt(Merchant::kStateKey, Merchant::RunningToGate);
  world().store().setInt("VillageDoorBroken", 1);  // the door swings open silently at the restart
  load();
  EXPECT_TRUE(runUntilStopped(Merchant::AtStand));
  EXPECT_LT(flatDistance(at(), kStand), Merchant::kStandReach);
}

// --- trading ---

Json trade(const char* get, int getAmount, const char* cost, int costAmount) {
  return {{"purchaseItem", std::string("Items/") + get}, {"purchaseAmount", getAmount},
          {"costItem", std::string("Items/") + cost}, {"costAmount", costAmount}};
}

Json slot(int i, bool active) {
  const std::string at = "Window/Slot" + std::to_string(i);
  return {{"name", "Slot" + std::to_string(i)},
          {"active", active},
          {"components", Json::array({{{"component", "RectTransform"}}, {{"component", "PurchaseItem"}, {"purchasePanel", at + "/Trade"}}})},
          {"children", Json::array({{{"name", "Trade"}, {"components", Json::array({{{"component", "RectTransform"}}, {{"component", "Button"}}})}}})}};
}

/// A trade window of three slots and two more unlocked after the second trade, over a player whose
/// wood lies in stacks given per test.
class MerchantTradeTest : public ::testing::Test {
protected:
  void load(const std::vector<int>& woodStacks, int gold = 0) {
    Json stacks = Json::array();
    for (size_t i = 0; i < woodStacks.size(); ++i)
      stacks.push_back({{"uniqueId", "PlayerWood" + std::to_string(i)}, {"item", "Items/Wood"}, {"amount", woodStacks[i]}});
    stacks.push_back({{"uniqueId", "PlayerGold"}, {"item", "Items/Gold"}, {"amount", gold}});
    stacks.push_back({{"uniqueId", "PlayerScroll"}, {"item", "Items/Scroll"}, {"amount", 0}});
    const Json scene = {
        {"objects", Json::array({{{"name", "Player"}, {"components", Json::array({{{"component", "InventorySystem"}, {"containers", stacks}}})}},
                                 {{"name", "Window"},
                                  {"components", Json::array({{{"component", "RectTransform"}},
                                                              {{"component", "MerchantWindow"},
                                                               {"purchasePossibilityList",
                                                                Json::array({trade("Gold", 5, "Wood", 10), trade("Gold", 5, "Wood", 5),
                                                                             trade("Gold", 1, "Wood", 1), trade("Scroll", 2, "Gold", 20),
                                                                             trade("Gold", 12, "Wood", 3)})},
                                                               {"unlockPurchases", Json::array({"Window/Slot3", "Window/Slot4"})}}})},
                                  {"children", Json::array({slot(0, true), slot(1, true), slot(2, true), slot(3, false), slot(4, false)})}}})}};
    hooks = &testing::GameHooks::install(world.engine());
    ASSERT_TRUE(world.loadScene(scene.dump()));
    InventoryUtil::playerInventory = world.engine().find("Player")->getComponent<InventorySystem>();
    MerchantPanel::ShowPanel(true);
  }
  PurchaseItem& item(int i) { return *world.scene().findPath("Window/Slot" + std::to_string(i))->getComponent<PurchaseItem>(); }
  bool payable(int i) { return world.scene().findPath("Window/Slot" + std::to_string(i) + "/Trade")->getComponent<Button>()->interactable; }
  bool shown(int i) { return world.scene().findPath("Window/Slot" + std::to_string(i))->activeSelf(); }
  int holds(const std::string& uniqueId) {
    for (auto& s : InventoryUtil::playerInventory->containers)
      if (s.uniqueId == uniqueId) return s.amount;
    return -1;
  }

  HeadlessWorld world;
  testing::GameHooks* hooks = nullptr;
};

TEST_F(MerchantTradeTest, APriceIsPaidFromOneStackNeverFromSeveralAddedUp) {
  load({3, 4});  // 7 wood in two stacks
  EXPECT_FALSE(payable(1)) << "5 wood";
  EXPECT_TRUE(payable(2)) << "1 wood";
  item(1).onClick();
  EXPECT_EQ(holds("PlayerWood0") + holds("PlayerWood1"), 7);
  EXPECT_EQ(holds("PlayerGold"), 0);
  EXPECT_EQ(world.store().getInt("finishedPurchases", 0), 0);
  EXPECT_TRUE(hooks->quests.empty());
}

TEST_F(MerchantTradeTest, TradesPayCountAndTheSecondRevealsTheFurtherSlots) {
  load({25});
  EXPECT_EQ(item(0).currentPurchase().costAmount, 10);
  EXPECT_FALSE(shown(3));
  item(0).onClick();  // 10 wood -> 5 gold
  EXPECT_EQ(holds("PlayerWood0"), 15);
  EXPECT_EQ(holds("PlayerGold"), 5);
  EXPECT_EQ(world.store().getInt("finishedPurchases", 0), 1);
  EXPECT_EQ(hooks->quests.back(), (testing::QuestReport{"GoldPurchase", 5, true}));
  EXPECT_FALSE(shown(3)) << "one trade is not enough";
  EXPECT_FALSE(shown(4));

  item(0).onClick();  // a slot can be used again while the player holds the price
  EXPECT_EQ(holds("PlayerWood0"), 5);
  EXPECT_EQ(holds("PlayerGold"), 10);
  EXPECT_TRUE(shown(3)) << "revealed by the refresh after the second trade";
  EXPECT_TRUE(shown(4));
  EXPECT_EQ(item(3).id, 3);
  EXPECT_FALSE(payable(3)) << "20 gold";
  EXPECT_TRUE(payable(4)) << "3 wood";
  EXPECT_FALSE(payable(0)) << "10 wood: the refresh greys what can no longer be paid";
  item(0).onClick();
  EXPECT_EQ(holds("PlayerWood0"), 5);

  item(4).onClick();
  EXPECT_EQ(hooks->quests.back(), (testing::QuestReport{"GoldPurchase", 12, true}));
  EXPECT_EQ(world.store().getInt("finishedPurchases", 0), 3);
}

TEST_F(MerchantTradeTest, AStoredTradeIndexChangesWhatASlotOffers) {
  world.store().setInt("purchasePossibility_0", 2);
  load({5});
  EXPECT_EQ(item(0).currentPurchase().costAmount, 1);
  EXPECT_EQ(item(1).currentPurchase().costAmount, 5);
}

}  // namespace
}  // namespace dw
